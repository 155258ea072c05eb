// The fixture of the viewer's tests: the in-process host firmware with a set
// of ACPI tables in ACPI reclaim memory under the ACPI 2.0 configuration
// table, the viewer's parsers registered, and a run that returns what was
// printed. Tables are written with TABLE_BYTES, small enough to read.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hostfw/devices/acpi_table_set.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/configuration_tables.h"
#include "shell/commands/acpiview/parser_registry.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/table_walk.h"
#include "shell/commands/acpiview/view_state.h"

namespace acpiview_test {

// Little-endian bytes, appended field by field.
class TABLE_BYTES {
 public:
  TABLE_BYTES& U8(UINT64 Value) { return Put(Value, 1); }
  TABLE_BYTES& U16(UINT64 Value) { return Put(Value, 2); }
  TABLE_BYTES& U24(UINT64 Value) { return Put(Value, 3); }
  TABLE_BYTES& U32(UINT64 Value) { return Put(Value, 4); }
  TABLE_BYTES& U64(UINT64 Value) { return Put(Value, 8); }
  TABLE_BYTES& Zeros(size_t Count) {
    Bytes.insert(Bytes.end(), Count, 0);
    return *this;
  }
  TABLE_BYTES& Text(const char* Characters) {
    Bytes.insert(Bytes.end(), Characters, Characters + std::strlen(Characters));
    return *this;
  }
  TABLE_BYTES& Append(const std::vector<UINT8>& More) {
    Bytes.insert(Bytes.end(), More.begin(), More.end());
    return *this;
  }
  // A Generic Address Structure in system memory (space 0) or another space.
  TABLE_BYTES& Gas(UINT8 Space, UINT64 Address) { return U8(Space).U8(32).U8(0).U8(3).U64(Address); }
  size_t Size() const { return Bytes.size(); }
  std::vector<UINT8> Bytes;

 private:
  TABLE_BYTES& Put(UINT64 Value, int Count) {
    for (int Index = 0; Index < Count; ++Index) Bytes.push_back(static_cast<UINT8>(Value >> (8 * Index)));
    return *this;
  }
};

// A description table: the standard header (its length set to the whole
// table, the checksum left for the table set to compute), then Body.
inline std::vector<UINT8> Table(const char* Signature, UINT8 Revision, const TABLE_BYTES& Body) {
  TABLE_BYTES Header;
  Header.Text(Signature).U32(36 + Body.Size()).U8(Revision).U8(0).Text("TESSEL").Text("TESTTABL").U32(1).Text("TSL ").U32(1);
  return Header.Append(Body.Bytes).Bytes;
}

inline ACPI_VIEW_SETTINGS Selected(const char* Signature) {
  ACPI_VIEW_SETTINGS Settings;
  Settings.ViewMode = VIEW_SELECTED;
  Settings.SelectedSignature = SignatureOfName(std::u16string(Signature, Signature + 4).c_str());
  return Settings;
}

class ACPIVIEW_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    ClearTableParsers();
    ASSERT_EQ(RegisterTableParsers(), EFI_SUCCESS);
  }
  void TearDown() override {
    Uninstall();
    FIRMWARE_TEST::TearDown();
  }

  // Takes the tables away again, for a test that installs several sets.
  void Uninstall() {
    if (Pages_ == 0) return;
    (void)BS()->InstallConfigurationTable(const_cast<EFI_GUID*>(&EFI_ACPI_20_TABLE_GUID), nullptr);
    EXPECT_EQ(BS()->FreePages(Base_, Pages_), EFI_SUCCESS);
    Pages_ = 0;
  }

  // Publishes the tables as firmware would: an RSDP and XSDT made for them.
  void Install(const std::vector<std::vector<UINT8>>& Tables) {
    std::vector<ACPI_TABLE_BYTES> Set;
    for (const auto& Bytes : Tables) Set.push_back({Bytes.data(), static_cast<UINT32>(Bytes.size())});
    UINTN Bad = 0;
    ASSERT_EQ(CheckAcpiTables(Set.data(), Set.size(), &Bad), EFI_SUCCESS) << "table " << Bad;
    UINT8* Memory = Allocate(AcpiTableSetSize(Set.data(), Set.size()));
    BuildAcpiTableSet(Set.data(), Set.size(), Memory);
    Publish(Memory);
  }

  // Publishes exactly the bytes Make returns for the address they will have
  // (the RSDP first), in ACPI memory of Size bytes: for tables no firmware
  // would build.
  void InstallRaw(size_t Size, const std::function<std::vector<UINT8>(UINT64 Base)>& Make) {
    UINT8* Memory = Allocate(Size);
    const std::vector<UINT8> Bytes = Make(reinterpret_cast<UINTN>(Memory));
    ASSERT_LE(Bytes.size(), Pages_ * EFI_PAGE_SIZE);
    std::memcpy(Memory, Bytes.data(), Bytes.size());
    Publish(Memory);
  }

  // Runs the viewer; returns what it printed.
  std::string View(const ACPI_VIEW_SETTINGS& Settings = ACPI_VIEW_SETTINGS{}) {
    const size_t Before = Transcript().size();
    Status = ViewAcpiTables(Settings);
    return Transcript().substr(Before);
  }

  SHELL_STATUS Status = SHELL_SUCCESS;

 private:
  UINT8* Allocate(UINT64 Size) {
    Pages_ = static_cast<UINTN>((Size + EFI_PAGE_SIZE - 1) / EFI_PAGE_SIZE);
    EXPECT_EQ(BS()->AllocatePages(AllocateAnyPages, EfiACPIReclaimMemory, Pages_, &Base_), EFI_SUCCESS);
    return reinterpret_cast<UINT8*>(Base_);
  }
  void Publish(UINT8* Rsdp) {
    ASSERT_EQ(BS()->InstallConfigurationTable(const_cast<EFI_GUID*>(&EFI_ACPI_20_TABLE_GUID), Rsdp), EFI_SUCCESS);
  }

  EFI_PHYSICAL_ADDRESS Base_ = 0;
  UINTN Pages_ = 0;
};

// How many times Needle occurs in Text.
inline size_t Occurrences(const std::string& Text, const std::string& Needle) {
  size_t Count = 0;
  for (size_t At = Text.find(Needle); At != std::string::npos; At = Text.find(Needle, At + Needle.size())) ++Count;
  return Count;
}

}  // namespace acpiview_test
