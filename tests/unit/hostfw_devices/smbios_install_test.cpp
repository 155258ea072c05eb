// --smbios: dumps made ready for their address (table address, checksums,
// the memory they claim), refused when they are no dump, one per kind.
#include "hostfw/devices/smbios_install.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/configuration_tables.h"

namespace {

using namespace hostfw;

using BYTES = std::vector<uint8_t>;

// Checks that raw SMBIOS dumps are fixed up in place, measured and refused, first through
// PrepareSmbiosDump alone and then through InstallSmbiosTables with files on the host. Dump builds
// a minimal entry point whose checksums and table address are still zero, so the tests can see
// what the call filled in. Sum and Read look at the resulting raw bytes. The fixture writes dumps
// to temporary files, looks the published addresses up in the configuration table, and takes
// devices and files away after each test.
uint8_t Sum(const BYTES& Bytes, size_t Start, size_t Length) {
  uint8_t Total = 0;
  for (size_t I = Start; I < Start + Length; ++I) Total = static_cast<uint8_t>(Total + Bytes[I]);
  return Total;
}

// Little-endian: the loop starts at the highest byte and shifts the lower ones in, so bytes 20 01
// with Size 2 give 0x0120. The test I-- > 0 compares before it decrements, which lets the unsigned
// index reach 0 and still stop.
uint64_t Read(const BYTES& Bytes, size_t At, size_t Size) {
  uint64_t Value = 0;
  for (size_t I = Size; I-- > 0;) Value = Value << 8 | Bytes[At + I];
  return Value;
}

// An entry point of Anchor at 0 with the table's length field, then Table at 0x20.
BYTES Dump(const char* Anchor, uint32_t DeclaredLength, const BYTES& Table) {
  BYTES Bytes(SMBIOS_DUMP_TABLE_OFFSET, 0);
  std::memcpy(Bytes.data(), Anchor, std::strlen(Anchor));
  // The two kinds keep the table length in different places and widths: four bytes at 0x0C for
  // _SM3_, two bytes at 0x16 otherwise. 0x18 and 0x1F are the entry point lengths, the same ranges
  // the checksum tests add up.
  if (std::strcmp(Anchor, "_SM3_") == 0) {
    Bytes[6] = 0x18;
    std::memcpy(&Bytes[0x0C], &DeclaredLength, 4);
  } else {
    Bytes[5] = 0x1F;
    // The older entry point has a second anchor inside it, which starts a part with a checksum of
    // its own.
    std::memcpy(&Bytes[0x10], "_DMI_", 5);
    std::memcpy(&Bytes[0x16], &DeclaredLength, 2);
  }
  Bytes.insert(Bytes.end(), Table.begin(), Table.end());
  return Bytes;
}

// A lone end-of-table structure: type 127, length 4, a zero handle, and the two zero bytes that
// close its empty string set. It has six bytes, so a declared length of 6 fits exactly.
const BYTES END_OF_TABLE = {127, 4, 0, 0, 0, 0};

TEST(SmbiosDump, TheEntryPointNamesWhereTheTableLies) {
  BYTES Three = Dump("_SM3_", 6, END_OF_TABLE);
  SMBIOS_KIND Kind;
  uint64_t Bytes = 0;
  std::string Error;
  ASSERT_TRUE(PrepareSmbiosDump(Three, &Kind, &Bytes, &Error)) << Error;
  EXPECT_EQ(Kind, SMBIOS_KIND::SMBIOS3);
  // The table follows the 0x20 bytes of the entry point, so its address is the slot's base plus
  // that offset.
  EXPECT_EQ(Read(Three, 0x10, 8), SMBIOS3_TABLES_BASE + 0x20);
  EXPECT_EQ(Sum(Three, 0, 0x18), 0);
  EXPECT_EQ(Bytes, Three.size());

  BYTES Two = Dump("_SM_", 6, END_OF_TABLE);
  ASSERT_TRUE(PrepareSmbiosDump(Two, &Kind, &Bytes, &Error)) << Error;
  EXPECT_EQ(Kind, SMBIOS_KIND::SMBIOS2);
  EXPECT_EQ(Read(Two, 0x18, 4), SMBIOS2_TABLES_BASE + 0x20);
  // The inner part runs from 0x10 to 0x1F and so lies within the outer range. Both sums must be
  // zero at once, so a change to the inner bytes has to keep the outer sum right too.
  EXPECT_EQ(Sum(Two, 0x10, 0x0F), 0);
  EXPECT_EQ(Sum(Two, 0, 0x1F), 0);
}

TEST(SmbiosDump, ATableLongerThanTheFileClaimsItsLengthWithinItsSlot) {
  struct CASE {
    const char* Anchor;
    uint32_t Declared;
    uint64_t Claimed;
  };
  // The claim is the 0x20 bytes before the table plus the declared length: 0x20 + 0x1000 = 0x1020
  // and 0x20 + 0xFFFF = 0x1001F. A length that would run past the slot is cut to the slot's size.
  const CASE CASES[] = {{"_SM3_", 0x1000, 0x1020}, {"_SM3_", 0xFFFFFFFF, SMBIOS_TABLES_SLOT_SIZE}, {"_SM_", 0xFFFF, 0x1001F}};
  for (const CASE& Case : CASES) {
    BYTES Dumped = Dump(Case.Anchor, Case.Declared, END_OF_TABLE);
    SMBIOS_KIND Kind;
    uint64_t Bytes = 0;
    std::string Error;
    ASSERT_TRUE(PrepareSmbiosDump(Dumped, &Kind, &Bytes, &Error));
    EXPECT_EQ(Bytes, Case.Claimed) << Case.Anchor << " " << Case.Declared;
  }
}

TEST(SmbiosDump, WhatIsNoDumpIsRefused) {
  // An empty file, 0x20 bytes without an anchor, an anchor whose entry point is cut off after six
  // bytes, and one byte more than a slot holds.
  const BYTES CASES[] = {BYTES{}, BYTES(0x20, 0), BYTES{'_', 'S', 'M', '3', '_', 0}, BYTES(SMBIOS_TABLES_SLOT_SIZE + 1, 0)};
  // Taken by value because the call gets a dump it may change, while CASES is const.
  for (BYTES Case : CASES) {
    SMBIOS_KIND Kind;
    uint64_t Bytes = 0;
    std::string Error;
    EXPECT_FALSE(PrepareSmbiosDump(Case, &Kind, &Bytes, &Error)) << Case.size();
    EXPECT_FALSE(Error.empty());
  }
}

class SMBIOS_INSTALL : public FIRMWARE_TEST {
 protected:
  std::string Write(const std::string& Name, const BYTES& Bytes) {
    // The process id keeps test runs that go on at the same time from sharing a file.
    const std::string Path = (std::filesystem::temp_directory_path() / (Name + std::to_string(::getpid()))).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to anyone.
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                static_cast<std::streamsize>(Bytes.size()));
    Files.push_back(Path);
    return Path;
  }
  void TearDown() override {
    UninstallDevices();
    for (const std::string& Path : Files) std::remove(Path.c_str());
    FIRMWARE_TEST::TearDown();
  }
  // Returns the first entry with this GUID, or nullptr when none is published; the tests use
  // nullptr as proof of absence.
  const void* Table(const EFI_GUID& Guid) {
    for (UINTN I = 0; I < ST()->NumberOfTableEntries; ++I)
      if (std::memcmp(&ST()->ConfigurationTable[I].VendorGuid, &Guid, sizeof(Guid)) == 0)
        return ST()->ConfigurationTable[I].VendorTable;
    return nullptr;
  }
  std::vector<std::string> Files;
};

TEST_F(SMBIOS_INSTALL, BothKindsArePublishedAtTheirAddresses) {
  std::string Error;
  const std::string Two = Write("two", Dump("_SM_", 6, END_OF_TABLE));
  const std::string Three = Write("three", Dump("_SM3_", 6, END_OF_TABLE));
  ASSERT_EQ(InstallSmbiosTables({Two, Three}, &Error), EFI_SUCCESS) << Error;
  EXPECT_EQ(Table(SMBIOS_TABLE_GUID), reinterpret_cast<void*>(SMBIOS2_TABLES_BASE));
  EXPECT_EQ(Table(SMBIOS3_TABLE_GUID), reinterpret_cast<void*>(SMBIOS3_TABLES_BASE));
  // TearDown calls this again, so a second call with nothing left to remove has to be harmless.
  UninstallDevices();
  EXPECT_EQ(Table(SMBIOS3_TABLE_GUID), nullptr);
}

TEST_F(SMBIOS_INSTALL, ASecondTableOfAKindIsRefused) {
  std::string Error;
  const std::string First = Write("first", Dump("_SM3_", 6, END_OF_TABLE));
  const std::string Second = Write("second", Dump("_SM3_", 6, END_OF_TABLE));
  EXPECT_EQ(InstallSmbiosTables({First, Second}, &Error), EFI_INVALID_PARAMETER);
  // The message must name the refused file; "second" gets into it through the path that Write
  // builds from the name.
  EXPECT_NE(Error.find("second"), std::string::npos) << Error;
}

TEST_F(SMBIOS_INSTALL, WithoutFilesTheBuiltInTableIsASmbios3One) {
  std::string Error;
  ASSERT_EQ(InstallSmbiosTables({}, &Error), EFI_SUCCESS) << Error;
  const auto* Entry = static_cast<const uint8_t*>(Table(SMBIOS3_TABLE_GUID));
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(std::memcmp(Entry, "_SM3_", 5), 0);
  EXPECT_EQ(Table(SMBIOS_TABLE_GUID), nullptr);
}

}  // namespace
