// The hexadecimal dump layout, printed and built as a string.
#include "shell/lib/hex_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/str16.h"
#include "tests/unit/argfmt/argfmt_firmware.h"
#include "tests/unit/argfmt/shell_doubles.h"

namespace {

using namespace argfmt_test;

using HEX_DUMP_TEST = ARGFMT_TEST;

// Values count up from First and wrap past 0xFF to 0.
std::basic_string<UINT8> Bytes(UINTN Count, UINT8 First) {
  std::basic_string<UINT8> Data;
  for (UINTN I = 0; I < Count; ++I) Data.push_back(static_cast<UINT8>(First + I));
  return Data;
}

TEST_F(HEX_DUMP_TEST, TwentyBytesMakeTwoLinesWithThePartialOnePadded) {
  FAKE_SHELL Shell;
  // 16 bytes fill the first line, 3C to 4B, and 4 are left for the second, whose hex columns are
  // padded so that the text column lines up.
  const auto Data = Bytes(20, 0x3C);
  ASSERT_EQ(HexDump(2, 0x100, Data.size(), Data.data()), EFI_SUCCESS);
  EXPECT_EQ(Shell.Output(),
            u"  00000100: 3C 3D 3E 3F 40 41 42 43-44 45 46 47 48 49 4A 4B  *<=>?@ABCDEFGHIJK*\r\n"
            u"  00000110: 4C 4D 4E 4F                                      *LMNO*\r\n");
}

TEST_F(HEX_DUMP_TEST, UnprintableBytesShowAsDotsAndPercentStaysData) {
  FAKE_SHELL Shell;
  RECORDING_CONSOLE Console(0x07);
  // "%E" and "%N" could be taken for console attribute directives; the empty attribute list below
  // shows that they were printed as plain data.
  const UINT8 Data[] = {0x00, 0x1F, 0x20, 0x7E, 0x7F, 0xFF, '%', 'E', '^', '%', 'N'};
  ASSERT_EQ(HexDump(0, 0, sizeof(Data), Data), EFI_SUCCESS);
  EXPECT_EQ(Shell.Output(), u"00000000: 00 1F 20 7E 7F FF 25 45-5E 25 4E                 *.. ~..%E^%N*\r\n");
  EXPECT_TRUE(Console.AttributesSet().empty());
}

TEST_F(HEX_DUMP_TEST, OffsetsAboveFourGigabytesKeepTheirHighDigits) {
  FAKE_SHELL Shell;
  const UINT8 Data[] = {0xAB};
  ASSERT_EQ(HexDump(0, 0x123456789ULL, 1, Data), EFI_SUCCESS);
  // The offset grows to 9 digits instead of being cut to 8, so the prefix is 11 characters.
  EXPECT_EQ(Shell.Output().substr(0, 11), u"123456789: ");
}

TEST_F(HEX_DUMP_TEST, ToStringExtendsWithIndentFourAndShowsUpToZ) {
  const UINT8 Data[] = {'z', '{', '~', 'A'};
  CHAR16* Start = StrDup(u"head\r\n");
  // Start is handed over to the call and must not be used or freed afterwards; only the returned
  // text is freed.
  CHAR16* Text = HexDumpToString(Start, sizeof(Data), Data);
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(std::u16string(Text), u"head\r\n    00000000: 7A 7B 7E 41                                      *z..A*\r\n");
  FreePool(Text);

  // No text and no data still give an allocated empty string, which the caller has to free.
  CHAR16* Empty = HexDumpToString(nullptr, 0, nullptr);
  ASSERT_NE(Empty, nullptr);
  EXPECT_EQ(std::u16string(Empty), u"");
  FreePool(Empty);
}

}  // namespace
