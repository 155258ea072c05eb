// The interpretation of single structures: the counts a short Length would
// underflow, entries and records whose lengths would stop or run the walk,
// fields gated by version and Length, and texts that differ by type.
#include "shell/commands/smbios/structure_decoders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"

namespace {

using BYTES = std::vector<UINT8>;

// One structure: header, the formatted bytes after it, then its strings.
BYTES Structure(UINT8 Type, const BYTES& Formatted, const std::vector<std::string>& Strings = {}) {
  // The Length byte covers the 4 header bytes and the formatted area, not the strings. The handle
  // is little-endian: 0x34, 0x12 is 0x1234, printed as 4660 in decimal.
  BYTES Bytes = {Type, static_cast<UINT8>(4 + Formatted.size()), 0x34, 0x12};
  Bytes.insert(Bytes.end(), Formatted.begin(), Formatted.end());
  for (const std::string& Text : Strings) {
    Bytes.insert(Bytes.end(), Text.begin(), Text.end());
    Bytes.push_back(0);
  }
  // The string set ends in a double NUL. With strings, the last one's own NUL is the first of the
  // pair; without any, both have to be added, so an empty set takes 2 bytes.
  if (Strings.empty()) Bytes.push_back(0);
  Bytes.push_back(0);
  return Bytes;
}

class SMBIOS_DECODERS : public hostfw::FIRMWARE_TEST {
 protected:
  // What the interpretation prints for Bytes in a table of Version, after
  // its type, length and handle lines; the structure lies in a block of
  // exactly its size.
  std::string Interpret(const BYTES& Bytes, UINT8 Major = 3, UINT8 Minor = 3) {
    // Spare capacity behind the bytes would hide a read past the end, so the copy is trimmed to
    // its size.
    std::vector<UINT8> Exact(Bytes);
    Exact.shrink_to_fit();
    const SMBIOS_TABLE_BYTES Table = {Exact.data(), Exact.size(), SmbiosVersion(Major, Minor)};
    SMBIOS_STRUCTURE_VIEW View;
    EXPECT_TRUE(StructureAt(Table, 0, &View));
    // The transcript keeps growing over a test, and remembering its size isolates what this one
    // call prints.
    const size_t Before = Transcript().size();
    InterpretStructure(View);
    std::string Out = Transcript().substr(Before);
    const size_t Handle = Out.find("Handle: ");
    // Everything up to the end of the "Handle: " line is cut off. If that line is missing, the
    // whole output is returned so that the failed comparison shows it.
    return Handle == std::string::npos ? Out : Out.substr(Out.find('\n', Handle) + 1);
  }
};

TEST_F(SMBIOS_DECODERS, CountsTheLengthCannotHoldAreZero) {
  struct CASE {
    const char* Name;
    BYTES Structure;
    const char* Expected;
  };
  // Type 10 spends 2 bytes per device after the header: Length 5 leaves one byte and no device,
  // Length 8 gives two. In 0x85 the top bit means enabled and the remaining 5 is Ethernet. Type 14
  // has 3-byte items after 5 bytes: Length 9 leaves 4, one item and a cut one, whose handle 0x1122
  // prints as 4386. Type 37 claims 5 devices, but Length 10 less the 7 bytes before them holds
  // one.
  const CASE CASES[] = {
      {"type 10 without a whole device", Structure(10, {0x85}), ""},
      {"type 10 with two devices",
       Structure(10, {0x85, 1, 0x03, 0}, {"NIC"}),
       "Device Enabled\r\nDevice Type: Ethernet\r\nDescription String: NIC\r\n"
       "Device Disabled\r\nDevice Type: Video\r\nDescription String: \r\n"},
      {"type 14 without a whole item", Structure(14, {1, 4}, {"G"}), "GroupName: G\r\n"},
      {"type 14 with one item and a cut one", Structure(14, {1, 4, 0x22, 0x11, 7}, {"G"}),
       "GroupName: G\r\nItemType 1: 4\r\nItemHandle 1: 4386\r\n"},
      {"type 37 with more devices than it holds", Structure(37, {3, 8, 5, 4, 0x17, 0}),
       "Memory Channel Type: RamBus\r\nMaximumChannelLoad: 0x8\r\nMemoryDeviceCount: 0x5\r\n"
       "Memory Device 1:\r\nDevice Load: 0x04,Device Handle: 0x0017\r\n"},
  };
  for (const CASE& Case : CASES) EXPECT_EQ(Interpret(Case.Structure), Case.Expected) << Case.Name;
}

TEST_F(SMBIOS_DECODERS, AdditionalInformationEntriesEndAtABadLength) {
  struct CASE {
    const char* Name;
    BYTES Formatted;
    size_t Entries;
  };
  // The first byte is the entry count, and each entry starts with its own length, which includes
  // the 5 bytes before its value. A length of 4 is therefore too small, and the claimed 9 in the
  // fourth case exceeds the 5 bytes left. A length of 0 would keep the walk on the same entry.
  const CASE CASES[] = {
      {"two good entries", {2, 6, 1, 0, 5, 1, 0xAA, 5, 2, 0, 4, 1}, 2},
      {"an entry length of 0 stops", {2, 0, 1, 0, 5, 1, 0xAA}, 0},
      {"an entry length below its header stops", {2, 4, 1, 0, 5, 1}, 0},
      {"an entry longer than the structure stops", {2, 6, 1, 0, 5, 1, 0xAA, 9, 2, 0, 4, 1}, 1},
      {"more entries than the structure holds", {9, 5, 1, 0, 5, 1}, 1},
  };
  for (const CASE& Case : CASES) {
    const std::string Out = Interpret(Structure(40, Case.Formatted, {"value"}));
    size_t Entries = 0;
    // Resuming one character past each hit finds the next occurrence instead of the same one.
    for (size_t At = Out.find("Entry Length"); At != std::string::npos; At = Out.find("Entry Length", At + 1))
      ++Entries;
    EXPECT_EQ(Entries, Case.Entries) << Case.Name;
  }
}

TEST_F(SMBIOS_DECODERS, FieldsFollowTheVersionAndTheLength) {
  // Four string numbers and a zero serial are not all there is: the UUID's 16 bytes follow the
  // first four, then wake-up type 6, SKU string 3 and family string 0, which prints as empty.
  const BYTES System = Structure(1, {1, 2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 3, 0},
                                 {"Maker", "Box", "SKU"});
  EXPECT_NE(Interpret(System, 2, 4).find("SKUNumber: SKU\r\nFamily: \r\n"), std::string::npos);
  // The SKU bytes are present, but a 2.3 table predates the field, so the version alone hides it.
  EXPECT_EQ(Interpret(System, 2, 3).find("SKUNumber"), std::string::npos);
  EXPECT_NE(Interpret(System).find("System Wakeup Type: Power Switch\r\n"), std::string::npos);
  // Cut after the UUID: the wake-up type is not in the structure.
  const BYTES Short = Structure(1, {1, 2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  EXPECT_EQ(Interpret(Short).find("Wakeup"), std::string::npos);

  // A ROM size byte of 0xFF is read from the extended field from 3.1 on.
  const BYTES Bios = Structure(0, {1, 2, 0, 0xE8, 3, 0xFF, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0x10, 0x40});
  const std::string New = Interpret(Bios, 3, 1);
  // The leading newline matters, because "Extended BIOS ROM Size" contains the same words.
  EXPECT_EQ(New.find("\nBIOS ROM Size"), std::string::npos);
  EXPECT_NE(New.find("Extended BIOS ROM Size:  16 GB\r\n"), std::string::npos);
  const std::string Old = Interpret(Bios, 3, 0);
  EXPECT_NE(Old.find("BIOS ROM Size:  16384 KB\r\n"), std::string::npos);
  EXPECT_EQ(Old.find("Extended"), std::string::npos);
  EXPECT_NE(Old.find(" Bits 48:63 are reserved for System Vendor\r\n"), std::string::npos);
}

TEST_F(SMBIOS_DECODERS, EachProbeNamesItsOwnLocation) {
  // In 0x6F the top three bits hold the status, 3 for OK, and the low five the location, 15. The
  // same bytes are used for both probe types, so a differing text comes from the type.
  const BYTES Probe = {1, 0x6F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::string Temperature = Interpret(Structure(28, Probe, {"Board"}));
  EXPECT_NE(Temperature.find("Temperature Probe - Status: OK\r\nTemperature Probe - Location: Drive Back Plane\r\n"),
            std::string::npos);
  // Drive Back Plane is a temperature location only.
  const std::string Voltage = Interpret(Structure(26, Probe, {"Board"}));
  EXPECT_NE(Voltage.find("Voltage Probe - Location: Undefined Value\r\n"), std::string::npos);
}

TEST_F(SMBIOS_DECODERS, TypesWithoutANameAreStillInterpreted) {
  const size_t Before = Transcript().size();
  // Interpret would cut off the type line, which is what is checked here, so the structure is
  // walked directly. Length 9 is the header plus the 5 formatted bytes.
  BYTES Bytes = Structure(46, {1, 0, 1, 0x53, 0}, {"PciRoot(0x0)"});
  const SMBIOS_TABLE_BYTES Table = {Bytes.data(), Bytes.size(), SmbiosVersion(3, 5)};
  SMBIOS_STRUCTURE_VIEW View;
  ASSERT_TRUE(StructureAt(Table, 0, &View));
  InterpretStructure(View);
  EXPECT_EQ(Transcript().substr(Before),
            "Type:Undefined Value\r\nLength: 9\r\nHandle: 4660\r\nString Property ID: UEFI device path\r\n"
            "StringPropertyValue: PciRoot(0x0)\r\nParentHandle: 0x53\r\n");
  EXPECT_EQ(Interpret(Structure(200, {1, 2})), "Structure Type undefined!\r\n");
}

TEST_F(SMBIOS_DECODERS, TableStringsArePrintedAsText) {
  // The string must not be used as a print format: "%H" would be taken as a directive and "%s"
  // would fetch an argument that was not passed. The escape character comes out as a dot, so a
  // table cannot drive the console.
  EXPECT_EQ(Interpret(Structure(11, {2}, {"50%H %s", "\x1b[2J"})), "StringCount: 2\r\n50%H %s\r\n.[2J\r\n");
}

// The log of a type 15 structure with memory-mapped access, in pages the
// memory map lists below 4 GiB, where its 32-bit address can reach.
class SMBIOS_EVENT_LOG : public SMBIOS_DECODERS {
 protected:
  void SetUp() override {
    SMBIOS_DECODERS::SetUp();
    // AllocateMaxAddress reads this as the highest address allowed and replaces it with the page
    // it found.
    Log = 0xFFFFFFFF;
    ASSERT_EQ(BS()->AllocatePages(AllocateMaxAddress, EfiRuntimeServicesData, 1, &Log), EFI_SUCCESS);
    // Zeros behind the records read as a record length of 0, which ends the walk.
    std::memset(reinterpret_cast<void*>(Log), 0, EFI_PAGE_SIZE);
  }
  void TearDown() override {
    EXPECT_EQ(BS()->FreePages(Log, 1), EFI_SUCCESS);
    SMBIOS_DECODERS::TearDown();
  }
  // Records at 16 of a 64-byte area (cut to AreaLength), after a type 1 header.
  std::string Records(const BYTES& Records, UINT16 AreaLength = 64, UINT16 DataOffset = 16) {
    // The records go to offset 16 whatever DataOffset says, so a caller passing another offset
    // moves the structure's view and not the bytes.
    std::memcpy(reinterpret_cast<UINT8*>(Log) + 16, Records.data(), Records.size());
    // Area length, header offset 0 and data offset come first, then access method 3 for
    // memory-mapped, a status byte and a 4-byte change token. The log's address follows, lowest
    // byte first, and then header format 1 and one 2-byte descriptor.
    BYTES Formatted = {static_cast<UINT8>(AreaLength), static_cast<UINT8>(AreaLength >> 8), 0, 0,
                       static_cast<UINT8>(DataOffset), static_cast<UINT8>(DataOffset >> 8), 3, 1, 0, 0, 0, 0};
    for (int Shift = 0; Shift < 32; Shift += 8) Formatted.push_back(static_cast<UINT8>(Log >> Shift));
    Formatted.insert(Formatted.end(), {1, 1, 2, 0x01, 0x01});
    const std::string Out = Interpret(Structure(15, Formatted));
    const size_t Found = Out.find("System Event Log records:");
    EXPECT_NE(Found, std::string::npos) << Out;
    return Found == std::string::npos ? Out : Out.substr(Found);
  }
  EFI_PHYSICAL_ADDRESS Log = 0;
};

size_t RecordCount(const std::string& Out) {
  size_t Count = 0;
  for (size_t At = Out.find("Event Log Type:"); At != std::string::npos; At = Out.find("Event Log Type:", At + 1))
    ++Count;
  return Count;
}

TEST_F(SMBIOS_EVENT_LOG, RecordsEndAtTheLogsBounds) {
  // The six bytes after type and length are date and time in BCD, so 0x25, 0x04, 0x01 reads as
  // 25/04/01.
  const BYTES Boot = {0x17, 8, 0x25, 0x04, 0x01, 0x09, 0x30, 0x00};
  const BYTES Memory = {0x01, 10, 0x99, 0x12, 0x31, 0x23, 0x59, 0x59, 0x41, 0x00};
  BYTES Both = Boot;
  Both.insert(Both.end(), Memory.begin(), Memory.end());
  struct CASE {
    const char* Name;
    BYTES Log;
    UINT16 AreaLength;
    size_t Records;
  };
  // In the last case 33 bytes of area leave 17 for records: the first takes 8, and the second
  // needs 10 of the remaining 9. The page is not cleared between cases, so bytes of an earlier one
  // may lie behind a shorter log.
  const CASE CASES[] = {
      {"two records, then zeros: a length of 0 ends the walk", Both, 64, 2},
      {"a record shorter than its header ends it", {0x17, 3, 0, 0, 0, 0, 0, 0}, 64, 0},
      {"the end-of-log record ends it", {0xFF, 8, 0, 0, 0, 0, 0, 0, 0x17, 8}, 64, 0},
      {"a record past the area is not read", Both, 16 + 8 + 9, 1},
  };
  for (const CASE& Case : CASES) EXPECT_EQ(RecordCount(Records(Case.Log, Case.AreaLength)), Case.Records) << Case.Name;
  const std::string Out = Records(Both);
  EXPECT_NE(Out.find("Date/Time: 2025/04/01, 09:30:00\r\n"), std::string::npos);
  // Two-digit years fall in different centuries: 99 becomes 1999, while 25 above becomes 2025.
  EXPECT_NE(Out.find("Date/Time: 1999/12/31, 23:59:59\r\nStructure handle = 0x41\r\n"), std::string::npos);
}

TEST_F(SMBIOS_EVENT_LOG, ALogOutsideTheMemoryMapIsNotRead) {
  // The address 0x10000000 is written by hand instead of coming from AllocatePages. The
  // interpretation has to report it and must not follow it.
  const std::string Out =
      Interpret(Structure(15, {0x40, 0, 0, 0, 0x10, 0, 3, 1, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x10, 1, 0, 2}));
  EXPECT_NE(Out.find("Log area 0x10000000 (0x40 bytes) is not in memory the firmware describes\r\n"),
            std::string::npos);
}

TEST_F(SMBIOS_EVENT_LOG, AccessMethodsHaveTheStandardsTexts) {
  struct CASE {
    UINT8 Method;
    const char* Text;
  };
  // Method 3 is left out because the fixture's logs use it, and it is the one whose records are
  // read.
  const CASE CASES[] = {{0x00, "Indexed I/O: 1 8-bit index port, 1 8-bit data port"},
                        {0x02, "Indexed I/O: 1 16-bit index port, 1 8-bit data port"},
                        {0x04, "Available via General-Purpose NonVolatile Data functions"},
                        {0x05, "Available for future assignment via this specification"},
                        {0x80, "BIOS Vendor/OEM-specific"}};
  for (const CASE& Case : CASES) {
    // The structure stops right after the address, at Length 20, without descriptors. The method
    // text must be printed even though the records cannot be fetched.
    const std::string Out = Interpret(Structure(15, {0, 0, 0, 0, 0, 0, Case.Method, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_NE(Out.find(std::string("Access Method: ") + Case.Text + "\r\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find("is not supported"), std::string::npos);
  }
}

}  // namespace
