// The front page's banner texts from SMBIOS structures.
#include "portico/banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"

namespace {

// Checks the banner texts at two levels: the number formatters on their own, then ReadBannerTexts
// over SMBIOS tables built byte by byte in a vector. Processor and Mapped return formatted areas,
// Add appends one with its strings and terminators, and FromTable turns the finished bytes into
// records. The order of the Add calls is part of the input, because the processor texts come from
// the first populated entry.
class BANNER_TEST : public hostfw::FIRMWARE_TEST {};

std::u16string Taken(CHAR16* Text) {
  // Takes ownership of the pool text, so a formatter's result can be passed straight in; the
  // returned string is a separate copy. A null text reads as "(none)" and fails the comparison
  // instead of being dereferenced.
  POOL_PTR<CHAR16> Owner(Text);
  return Owner ? std::u16string(Owner.Get()) : u"(none)";
}

TEST_F(BANNER_TEST, SpeedsAreWholeGigahertzAndTwoDigits) {
  const struct {
    UINT16 Megahertz;
    const char16_t* Text;
  } CASES[] = {
      {1200, u"1.20 GHz"}, {3000, u"3.00 GHz"}, {2500, u"2.50 GHz"}, {999, u"0.99 GHz"}, {65535, u"65.53 GHz"},
  };
  // The fraction is cut, not rounded: 999 MHz gives 0.99 and 65535, the largest UINT16, gives
  // 65.53.
  for (const auto& Case : CASES) EXPECT_EQ(Taken(ProcessorSpeedText(Case.Megahertz)), Case.Text) << Case.Megahertz;
  EXPECT_EQ(Taken(MemorySizeText(5120)), u"5120       MB RAM");
}

// A structure: its formatted area (header included, length filled in), then
// its strings and the double NUL.
void Add(std::vector<UINT8>& Table, std::vector<UINT8> Formatted, std::vector<std::string> Strings) {
  // Callers leave byte 1 as 0, since the length is only known here; it has to fit in one byte.
  Formatted[1] = static_cast<UINT8>(Formatted.size());
  Table.insert(Table.end(), Formatted.begin(), Formatted.end());
  for (const std::string& Text : Strings) Table.insert(Table.end(), Text.begin(), Text.end() + 1);
  // With strings, the last one's NUL and the zero below form the double NUL. Without strings both
  // zeros have to be written here.
  if (Strings.empty()) Table.push_back(0);
  Table.push_back(0);
}

std::vector<UINT8> Processor(UINT8 Status, UINT16 Megahertz, UINT8 VersionString) {
  std::vector<UINT8> Area(0x1A, 0);
  Area[0] = 4;
  Area[0x10] = VersionString;
  // Low byte first: 1200 is 0x04B0, so 0xB0 goes to 0x16 and 0x04 to 0x17.
  Area[0x16] = static_cast<UINT8>(Megahertz);
  Area[0x17] = static_cast<UINT8>(Megahertz >> 8);
  Area[0x18] = Status;
  return Area;
}

void PutLe(std::vector<UINT8>& Area, size_t Offset, UINT64 Value, size_t Bytes) {
  for (size_t I = 0; I < Bytes; ++I) Area[Offset + I] = static_cast<UINT8>(Value >> (8 * I));
}

std::vector<UINT8> Mapped(UINT32 StartKb, UINT32 EndKb, UINT64 StartBytes = 0, UINT64 EndBytes = 0) {
  // Long enough for the last field, eight bytes from 0x17 to 0x1E.
  std::vector<UINT8> Area(0x1F, 0);
  Area[0] = 19;
  PutLe(Area, 0x04, StartKb, 4);
  PutLe(Area, 0x08, EndKb, 4);
  PutLe(Area, 0x0F, StartBytes, 8);
  PutLe(Area, 0x17, EndBytes, 8);
  return Area;
}

TEST_F(BANNER_TEST, TextsComeFromTheirStructuresAndMemoryAddsUp) {
  std::vector<UINT8> Table;
  Add(Table, {0, 0, 0, 0, 1, 2}, {"Vendor", "FW 1.2"});            // BIOS version: string 2
  Add(Table, {1, 0, 0, 0, 1, 2}, {"Maker", "Board X"});            // product name: string 2
  Add(Table, Processor(0x00, 1000, 1), {"Empty socket"});          // not populated: skipped
  Add(Table, Processor(0x41, 1200, 1), {"Core One"});              // the first populated one
  Add(Table, Processor(0x41, 3000, 1), {"Core Two"});              // later ones are not read
  Add(Table, Mapped(0x100000, 0x1FFFFF), {});                      // 1 GiB from 1 GiB, in KB
  Add(Table, Mapped(0xFFFFFFFF, 0, 0x100000000, 0x1FFFFFFFF), {});  // 4 GiB, in bytes
  Add(Table, Mapped(0x2000, 0x1000), {});                          // ends before it starts: nothing
  Add(Table, {127, 0, 0, 0}, {});
  const BANNER_TEXTS Texts = ReadBannerTexts(SMBIOS_RECORDS::FromTable(Table.data(), Table.size()));
  EXPECT_EQ(std::u16string(Texts.BiosVersion.Get()), u"FW 1.2");
  EXPECT_EQ(std::u16string(Texts.ProductName.Get()), u"Board X");
  EXPECT_EQ(std::u16string(Texts.ProcessorVersion.Get()), u"Core One");
  EXPECT_EQ(std::u16string(Texts.ProcessorSpeed.Get()), u"1.20 GHz");
  // Both ends of a range count: 0x1FFFFF - 0x100000 + 1 KB is 1024 MB, and the byte range adds
  // 4096 MB.
  EXPECT_EQ(std::u16string(Texts.MemorySize.Get()), u"5120       MB RAM");
}

TEST_F(BANNER_TEST, AMissingStringOrNoStructuresLeaveTheTextsUnset) {
  std::vector<UINT8> Table;
  Add(Table, {1, 0, 0, 0, 1, 7}, {"Maker"});  // product name names string 7 of 1
  Add(Table, {127, 0, 0, 0}, {});
  const BANNER_TEXTS Some = ReadBannerTexts(SMBIOS_RECORDS::FromTable(Table.data(), Table.size()));
  EXPECT_FALSE(Some.ProductName);
  EXPECT_FALSE(Some.ProcessorSpeed);
  // The size is a sum, so a table without memory ranges still gives a text, for 0 MB. Only a table
  // without structures leaves it unset.
  EXPECT_EQ(std::u16string(Some.MemorySize.Get()), u"0          MB RAM");
  const BANNER_TEXTS None = ReadBannerTexts(SMBIOS_RECORDS::FromTable(nullptr, 0));
  EXPECT_FALSE(None.MemorySize);
}

}  // namespace
