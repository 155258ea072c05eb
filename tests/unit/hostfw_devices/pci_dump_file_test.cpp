// --pci: configuration space read from lspci -xxxx text.
#include "hostfw/devices/pci_dump_file.h"

#include <gtest/gtest.h>

namespace {

using namespace hostfw;

// Parses dump text into a PCI_CONFIG_SPACE and reads the bytes back, or checks the error text when
// the dump is refused. A function line opens a function and the offset rows after it fill in its
// bytes, so the order of lines matters.
TEST(PciDumpFile, FunctionsAndTheirRowsAreRead) {
  const std::string Text =
      "00:00.0 Host bridge: one\n"
      "00: 86 80 29 c0 07 00 00 00 02 00 00 06 00 00 00 00\n"
      "\n"
      "0000:02:1f.7 Other: the domain is not used\r\n"
      "00: 55 7e 01 00\n"
      "ff0: 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10\n";
  PCI_CONFIG_SPACE Space;
  std::string Error;
  ASSERT_TRUE(ParsePciDump(Text, &Space, &Error)) << Error;
  // The range runs from the lowest to the highest bus seen; bus 1 lies inside it without having a
  // function.
  EXPECT_EQ(Space.FirstBus, 0);
  EXPECT_EQ(Space.LastBus, 2);
  uint8_t Bytes[16] = {};
  ASSERT_TRUE(Space.Read({0, 0, 0}, 0, 4, Bytes));
  EXPECT_EQ(Bytes[0], 0x86);
  EXPECT_EQ(Bytes[3], 0xC0);
  ASSERT_TRUE(Space.Read({2, 0x1F, 7}, 0xFF0, 16, Bytes));
  EXPECT_EQ(Bytes[0], 0x01);
  EXPECT_EQ(Bytes[15], 0x10);
  // No row covers 0x10, yet the read succeeds and overwrites the 0x01 left in Bytes with zero.
  ASSERT_TRUE(Space.Read({2, 0x1F, 7}, 0x10, 4, Bytes));
  EXPECT_EQ(Bytes[0], 0x00);
  EXPECT_FALSE(Space.HasFunction({1, 0, 0}));
}

TEST(PciDumpFile, WhatIsNoDumpIsRefusedWithItsLine) {
  struct CASE {
    const char* Text;
    const char* Error;
  };
  // Among the rows refused are one that starts off a 16-byte boundary, one past 0xFFF and one of
  // 17 bytes. Device numbers end at 1F and function numbers at 7.
  const CASE CASES[] = {
      {"", "no function in the file"},
      {"00: 86 80\n", "line 1: expected a function"},
      {"00:00.0 x\n00: 86 80 2\n", "line 2: expected \"off: xx xx ...\""},
      {"00:00.0 x\n08: 86 80\n", "line 2:"},
      {"00:00.0 x\n1000: 86\n", "line 2:"},
      {"00:00.0 x\nff0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n", "line 2:"},
      {"00:20.0 x\n", "line 1: expected a function"},
      {"00:00.8 x\n", "line 1: expected a function"},
      {"00:00.0 x\n00:00.0 y\n", "line 2: this function is given twice"},
  };
  for (const CASE& Case : CASES) {
    PCI_CONFIG_SPACE Space;
    std::string Error;
    EXPECT_FALSE(ParsePciDump(Case.Text, &Space, &Error)) << Case.Text;
    EXPECT_EQ(Error.rfind(Case.Error, 0), 0U) << Case.Text << " gave " << Error;
  }
}

}  // namespace
