// The small tables of the variable and memory commands: attribute texts,
// setvar's data items, and the configuration tables dmem's decode finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/configuration_tables.h"
#include "shell/commands/debug/configuration_table_rows.h"
#include "shell/commands/debug/setvar_data_item.h"
#include "shell/commands/debug/variable_attributes.h"

namespace {

TEST(ATTRIBUTE_TEXT, PiecesInOrderAndInvalidForNone) {
  struct CASE {
    UINT32 Attributes;
    const char16_t* Text;
  };
  // The pieces come in a fixed order that is not the order of the bits: 0x07 puts RT (0x04) before
  // BS (0x02). Runtime access alone, 0x04, shows BS as well. 0x40 has none of the known bits and
  // reads as invalid, just as 0 does.
  const CASE CASES[] = {
      {0x07, u"NV+RT+BS"}, {0x03, u"NV+BS"}, {0x04, u"RT+BS"},   {0x02, u"BS"},
      {0x00, u"Invalid"},  {0x40, u"Invalid"}, {0x3F, u"NV+RT+BS+HR+AW+AT"}, {0x28, u"HR+AT"},
  };
  for (const CASE& C : CASES) EXPECT_EQ(std::u16string(AttributeText(C.Attributes).Text), C.Text) << C.Attributes;
}

using DATA_ITEM_TEST = hostfw::FIRMWARE_TEST;

TEST_F(DATA_ITEM_TEST, EveryFormGivesItsBytes) {
  struct CASE {
    const char16_t* Item;
    std::vector<UINT8> Bytes;
  };
  // A "0x" number is stored low byte first in 1, 2, 4 or 8 bytes, and leading zeros count: 0x1234
  // takes 2 bytes, 0x001234 with six digits takes 4. H gives bytes in the order written, S keeps
  // the low byte of each character, L keeps both, and P or "--" gives a device path. Without a
  // prefix, an even number of hex digits is bytes and other text is ASCII, so "abcd" gives 2 bytes
  // but "abc" gives 3.
  const CASE CASES[] = {
      {u"0x1234", {0x34, 0x12}},
      {u"0x001234", {0x34, 0x12, 0x00, 0x00}},
      {u"0X7", {0x07}},
      {u"0x", {}},
      {u"0x123456789", {0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0}},
      {u"0xFFFFFFFFFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {u"H0aFF", {0x0A, 0xFF}},
      {u"SAb\u0141", {'A', 'b', 0x41}},
      {u"LAB", {'A', 0, 'B', 0}},
      {u"0102", {0x01, 0x02}},
      {u"abcd", {0xAB, 0xCD}},
      {u"abc", {'a', 'b', 'c'}},
      {u"", {}},
      {u"hello", {'h', 'e', 'l', 'l', 'o'}},
      {u"PVenHw(11111111-2222-3333-4444-555555555555)",
       {0x01, 0x04, 0x14, 0x00, 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55,
        0x55, 0x55, 0x7F, 0xFF, 0x04, 0x00}},
      {u"--\\x.efi", {0x04, 0x04, 0x12, 0x00, '\\', 0, 'x', 0, '.', 0, 'e', 0, 'f', 0, 'i', 0, 0, 0, 0x7F, 0xFF, 0x04, 0x00}},
  };
  for (const CASE& C : CASES) {
    const auto* Item = reinterpret_cast<const CHAR16*>(C.Item);
    UINTN Size = 0;
    // The first call only asks for the size. It reports a buffer too small even for items of no
    // bytes, such as "0x", so a caller can't take that status to mean there is data.
    EXPECT_EQ(ParseDataItem(Item, nullptr, &Size), EFI_BUFFER_TOO_SMALL);
    const std::u16string Shown(C.Item);
    ASSERT_EQ(Size, C.Bytes.size()) << std::string(Shown.begin(), Shown.end());
    // One canary byte past the end shows an overrun.
    std::vector<UINT8> Buffer(Size + 1, 0xEE);
    ASSERT_EQ(ParseDataItem(Item, Buffer.data(), &Size), EFI_SUCCESS);
    EXPECT_EQ(std::vector<UINT8>(Buffer.begin(), Buffer.begin() + static_cast<long>(Size)), C.Bytes);
    EXPECT_EQ(Buffer.back(), 0xEE);
  }
}

TEST_F(DATA_ITEM_TEST, RejectedItems) {
  // Among these are 17 hex digits, one more than 8 bytes hold, an odd number of digits after H,
  // and device paths with no text. "Hello" fails because its H is a prefix, while "hello" is plain
  // text.
  for (const CHAR16* Item : {u"0x12345678901234567", u"0x12G4", u"Hello", u"H123", u"P", u"PNoSuch(1", u"--"}) {
    // Set anew for each item and with ample room, so a failure comes from the item's form and not
    // from the buffer.
    UINTN Size = 64;
    UINT8 Buffer[64];
    EXPECT_EQ(ParseDataItem(Item, Buffer, &Size), EFI_INVALID_PARAMETER);
  }
  // Only the prefix is looked at: "P" counts as a device path item although parsing it fails
  // above.
  EXPECT_TRUE(IsDevicePathItem(u"P"));
  EXPECT_TRUE(IsDevicePathItem(u"--x"));
  EXPECT_FALSE(IsDevicePathItem(u"-x"));
  // One byte short, with a real buffer this time: the size needed still comes back.
  UINTN Small = 1;
  UINT8 One;
  EXPECT_EQ(ParseDataItem(u"0x1234", &One, &Small), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Small, 2u);
}

TEST(CONFIGURATION_ROWS, EachTableInItsRowTheLaterSmbiosWins) {
  // The addresses are only markers to compare and are not read. The entries are out of row order,
  // one has a GUID without a row, and both SMBIOS entries belong to ROW_SMBIOS, where 0x2000 must
  // replace 0x3000.
  EFI_CONFIGURATION_TABLE Tables[] = {
      {SMBIOS3_TABLE_GUID, reinterpret_cast<void*>(0x3000)},
      {EFI_DTB_TABLE_GUID, reinterpret_cast<void*>(0x4000)},
      {{0x1, 0x2, 0x3, {}}, reinterpret_cast<void*>(0x5000)},
      {SMBIOS_TABLE_GUID, reinterpret_cast<void*>(0x2000)},
      {EFI_ACPI_20_TABLE_GUID, reinterpret_cast<void*>(0x1000)},
  };
  EFI_SYSTEM_TABLE System{};
  System.NumberOfTableEntries = 5;
  System.ConfigurationTable = Tables;
  // Left unset on purpose: the loop below expects 0 in each row without a table, so the function
  // has to write every row.
  UINT64 Rows[CONFIGURATION_TABLE_ROW_COUNT];
  FindConfigurationTables(System, Rows);
  for (UINTN Row = 0; Row < CONFIGURATION_TABLE_ROW_COUNT; ++Row) {
    const UINT64 Expected = Row == ROW_SMBIOS ? 0x2000 : Row == ROW_DTB ? 0x4000 : Row == ROW_ACPI_20 ? 0x1000 : 0;
    EXPECT_EQ(Rows[Row], Expected) << "row " << Row;
  }
}

}  // namespace
