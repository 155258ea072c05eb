/*
 * Installs SMBIOS tables from dump files, or the built-in dump when none are given.
 * PrepareSmbiosDump recognises the entry point, patches in the address where the structures will
 * lie and repairs the checksums; Install then allocates pages at that fixed address, copies the
 * dump and publishes it as a configuration table. The order matters: the address is written into
 * the dump before the memory is obtained, so the allocation must succeed exactly there. Teardown
 * is registered through AtUninstall.
 */
#include "hostfw/devices/smbios_install.h"

#include <algorithm>
#include <cstring>

#include "hostfw/core/host_file.h"
#include "hostfw/devices/installer.h"
#include "platform/uefi/configuration_tables.h"
#include "platform/uefi/smbios_tables.h"

namespace hostfw {
namespace {

// The entry points' fields the host rewrites (DSP0134 5.2.1 and 5.2.2).
constexpr size_t SMBIOS2_CHECKSUM = 0x04;
constexpr size_t SMBIOS2_LENGTH = 0x05;
constexpr size_t SMBIOS2_INTERMEDIATE = 0x10;
constexpr size_t SMBIOS2_INTERMEDIATE_CHECKSUM = 0x15;
constexpr size_t SMBIOS2_TABLE_LENGTH = 0x16;
constexpr size_t SMBIOS2_TABLE_ADDRESS = 0x18;
constexpr size_t SMBIOS3_CHECKSUM = 0x05;
constexpr size_t SMBIOS3_LENGTH = 0x06;
// The 3.x entry point gives an upper bound here, while the 2.x field at 0x16 is the structures'
// length.
constexpr size_t SMBIOS3_MAXIMUM_SIZE = 0x0C;
constexpr size_t SMBIOS3_TABLE_ADDRESS = 0x10;

uint64_t ReadLittle(const std::vector<uint8_t>& Bytes, size_t At, size_t Size) {
  uint64_t Value = 0;
  // Goes from the last byte to the first: 34 12 gives 0x12, then 0x1234. The caller ensures that
  // the range lies inside Bytes.
  for (size_t I = Size; I-- > 0;) Value = Value << 8 | Bytes[At + I];
  return Value;
}

void WriteLittle(std::vector<uint8_t>& Bytes, size_t At, size_t Size, uint64_t Value) {
  for (size_t I = 0; I < Size; ++I) Bytes[At + I] = static_cast<uint8_t>(Value >> (8 * I));
}

// Makes the bytes [Start, Start + Length) sum to zero through the byte at
// Field, when the range holds it.
void FixChecksum(std::vector<uint8_t>& Bytes, size_t Start, size_t Length, size_t Field) {
  // The length can come from the dump itself: a stated length of 3 does not reach a checksum at 5,
  // and the dump is then left as it is.
  if (Field < Start || Field >= Start + Length) return;
  // The old checksum must not count towards the new sum.
  Bytes[Field] = 0;
  uint8_t Sum = 0;
  for (size_t I = Start; I < Start + Length; ++I) Sum = static_cast<uint8_t>(Sum + Bytes[I]);
  // A sum of 0x30 gives 0xD0; a sum of 0 gives 0x100, which the cast cuts to 0.
  Bytes[Field] = static_cast<uint8_t>(0x100 - Sum);
}

// "_SM_" and "_SM3_" differ in their fourth character, so a dump can match only one of them.
bool HasAnchor(const std::vector<uint8_t>& Dump, const char* Anchor) {
  const size_t Size = std::strlen(Anchor);
  return Dump.size() >= Size && std::memcmp(Dump.data(), Anchor, Size) == 0;
}

// Rounds up: with 4096-byte pages, 4096 bytes take one page and 4097 take two.
UINTN PagesFor(uint64_t Bytes) { return static_cast<UINTN>((Bytes + EFI_PAGE_SIZE - 1) / EFI_PAGE_SIZE); }

EFI_STATUS Install(const std::vector<uint8_t>& Dump, SMBIOS_KIND Kind, uint64_t Bytes, std::string* Error) {
  const UINTN Pages = PagesFor(Bytes);
  EFI_PHYSICAL_ADDRESS Address = SmbiosTablesBase(Kind);
  EFI_BOOT_SERVICES* BS = BootServices();
  // AllocateAddress, because the prepared entry point already names its location. Runtime services
  // data stays reserved after the boot services end.
  EFI_STATUS Status = BS->AllocatePages(AllocateAddress, EfiRuntimeServicesData, Pages, &Address);
  if (EFI_ERROR(Status)) {
    *Error = "the host has no free memory at the table's address";
    return Status;
  }
  // The pages beyond the file's bytes stay zero.
  std::copy(Dump.begin(), Dump.end(), reinterpret_cast<uint8_t*>(Address));
  const EFI_GUID* Guid = Kind == SMBIOS_KIND::SMBIOS2 ? &SMBIOS_TABLE_GUID : &SMBIOS3_TABLE_GUID;
  Status = BS->InstallConfigurationTable(const_cast<EFI_GUID*>(Guid), reinterpret_cast<void*>(Address));
  if (EFI_ERROR(Status)) {
    (void)BS->FreePages(Address, Pages);
    *Error = "the configuration table is full";
    return Status;
  }
  // Captured by value, as this runs long after Install returns. The table entry is removed before
  // its pages are freed, so that it never points at freed memory.
  AtUninstall([Guid, Address, Pages] {
    (void)BootServices()->InstallConfigurationTable(const_cast<EFI_GUID*>(Guid), nullptr);
    (void)BootServices()->FreePages(Address, Pages);
  });
  return EFI_SUCCESS;
}

}  // namespace

bool PrepareSmbiosDump(std::vector<uint8_t>& Dump, SMBIOS_KIND* Kind, uint64_t* Bytes, std::string* Error) {
  if (Dump.size() > SMBIOS_TABLES_SLOT_SIZE) {
    *Error = "larger than 1 MiB";
    return false;
  }
  // The size the entry point states, counted from the start of the dump: a maximum of 0x1000 makes
  // 0x1020. The larger of this and the file's size is reserved, up to the slot's size, so a reader
  // going by the stated size stays within the pages.
  uint64_t Claimed = 0;
  // The size test guarantees that the entry point fields read and written below exist.
  if (HasAnchor(Dump, "_SM3_") && Dump.size() >= SMBIOS_DUMP_TABLE_OFFSET) {
    *Kind = SMBIOS_KIND::SMBIOS3;
    WriteLittle(Dump, SMBIOS3_TABLE_ADDRESS, 8, SMBIOS3_TABLES_BASE + SMBIOS_DUMP_TABLE_OFFSET);
    // The stated length is capped at the structure's size, so a large value cannot take the sum
    // past the entry point.
    FixChecksum(Dump, 0, std::min<size_t>(Dump[SMBIOS3_LENGTH], sizeof(SMBIOS_TABLE_3_0_ENTRY_POINT)),
                SMBIOS3_CHECKSUM);
    Claimed = SMBIOS_DUMP_TABLE_OFFSET + ReadLittle(Dump, SMBIOS3_MAXIMUM_SIZE, 4);
  } else if (HasAnchor(Dump, "_SM_") && Dump.size() >= SMBIOS_DUMP_TABLE_OFFSET) {
    *Kind = SMBIOS_KIND::SMBIOS2;
    WriteLittle(Dump, SMBIOS2_TABLE_ADDRESS, 4, SMBIOS2_TABLES_BASE + SMBIOS_DUMP_TABLE_OFFSET);
    // The intermediate part ("_DMI_" on) first: the entry point's own sum covers it.
    FixChecksum(Dump, SMBIOS2_INTERMEDIATE, sizeof(SMBIOS_TABLE_ENTRY_POINT) - SMBIOS2_INTERMEDIATE,
                SMBIOS2_INTERMEDIATE_CHECKSUM);
    FixChecksum(Dump, 0, std::min<size_t>(Dump[SMBIOS2_LENGTH], sizeof(SMBIOS_TABLE_ENTRY_POINT)),
                SMBIOS2_CHECKSUM);
    Claimed = SMBIOS_DUMP_TABLE_OFFSET + ReadLittle(Dump, SMBIOS2_TABLE_LENGTH, 2);
  } else {
    *Error = "not an SMBIOS dump: no \"_SM_\" or \"_SM3_\" entry point at offset 0, structures at 0x20";
    return false;
  }
  *Bytes = std::min<uint64_t>(std::max<uint64_t>(Dump.size(), Claimed), SMBIOS_TABLES_SLOT_SIZE);
  return true;
}

EFI_STATUS InstallSmbiosTables(const std::vector<std::string>& Files, std::string* Error) {
  if (Files.empty()) {
    std::vector<uint8_t> Dump = BuiltInSmbiosDump();
    SMBIOS_KIND Kind;
    uint64_t Bytes = 0;
    if (!PrepareSmbiosDump(Dump, &Kind, &Bytes, Error)) return EFI_INVALID_PARAMETER;
    return Install(Dump, Kind, Bytes, Error);
  }
  bool Installed[2] = {false, false};
  for (const std::string& File : Files) {
    std::string Text;
    if (!ReadHostFile(File, Text)) {
      *Error = File + ": cannot read it";
      return EFI_NOT_FOUND;
    }
    std::vector<uint8_t> Dump(Text.begin(), Text.end());
    SMBIOS_KIND Kind;
    uint64_t Bytes = 0;
    if (!PrepareSmbiosDump(Dump, &Kind, &Bytes, Error)) {
      *Error = File + ": " + *Error;
      return EFI_INVALID_PARAMETER;
    }
    // Each kind has one fixed address and one table GUID, so there is room for only one of each.
    bool& Done = Installed[Kind == SMBIOS_KIND::SMBIOS2 ? 0 : 1];
    if (Done) {
      *Error = File + ": a table of this kind is given already (one 2.x and one 3.x at most)";
      return EFI_INVALID_PARAMETER;
    }
    Done = true;
    const EFI_STATUS Status = Install(Dump, Kind, Bytes, Error);
    // Tables from earlier files stay installed when a later one fails; their AtUninstall steps
    // remove them.
    if (EFI_ERROR(Status)) {
      *Error = File + ": " + *Error;
      return Status;
    }
  }
  return EFI_SUCCESS;
}

}  // namespace hostfw
