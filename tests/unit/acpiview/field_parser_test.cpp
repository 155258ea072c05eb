// The field walker and the raw dump: absent fields, offset checks, bit
// fields, the dump's layout.
#include <gtest/gtest.h>

#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/raw_dump.h"
#include "tests/unit/acpiview/acpiview_fixture.h"

namespace {

using namespace acpiview_test;

using FIELD_PARSER_TEST = ACPIVIEW_TEST;

// The walk stores in these, through FIELDS, where each field lies in the parsed data; a field it
// does not reach leaves its pointer null. They have static storage because a constexpr table can
// hold the addresses of such objects only.
const UINT8* gFirst = nullptr;
const UINT8* gSecond = nullptr;
const UINT8* gThird = nullptr;

// The fields are contiguous, 4 bytes at 0, 8 at 4 and 2 at 12, so complete data would take 14
// bytes.
constexpr ACPI_FIELD_DESCRIPTOR FIELDS[] = {
    {"First", 4, 0, "0x%x", nullptr, &gFirst, nullptr, nullptr},
    {"Second", 8, 4, "0x%lx", nullptr, &gSecond, nullptr, nullptr},
    {"Third", 2, 12, "%d", nullptr, &gThird, nullptr, nullptr},
};

// Data that ends inside "Second": "Third" would fit at the running offset,
// but it is not where the walk has got to.
TEST_F(FIELD_PARSER_TEST, AFieldThatDoesNotFitEndsTheWalkWithoutAnError) {
  ResetAcpiView(ACPI_VIEW_SETTINGS{});
  const UINT8 Data[10] = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0};
  const size_t Before = Transcript().size();
  // After First, 6 of the 10 bytes are left, too few for the 8 of Second. The walk returns the 4
  // bytes it consumed, although 2 bytes for Third would still fit.
  EXPECT_EQ(ParseFields(TRUE, 0, "T", Data, sizeof(Data), FIELDS), 4u);
  EXPECT_EQ(gFirst, Data);
  EXPECT_EQ(gSecond, nullptr);
  EXPECT_EQ(gThird, nullptr);
  EXPECT_EQ(gAcpiView.ErrorCount, 0u);
  EXPECT_EQ(Transcript().substr(Before),
            "T                                    :\r\n  First                              : 0x1\r\n");
}

TEST_F(FIELD_PARSER_TEST, AFieldAwayFromItsOffsetIsAnErrorWhenChecksAreOn) {
  constexpr ACPI_FIELD_DESCRIPTOR MISPLACED[] = {
      {"A", 2, 0, "%d", nullptr, nullptr, nullptr, nullptr},
      {"B", 2, 4, "%d", nullptr, nullptr, nullptr, nullptr},
  };
  const UINT8 Data[4] = {};
  // A ends at 2 but B claims offset 4. The data has room for both, so what is reported is the
  // offset alone, and only with ConsistencyChecks on.
  for (BOOLEAN Checks : {TRUE, FALSE}) {
    ACPI_VIEW_SETTINGS Settings;
    Settings.ConsistencyChecks = Checks;
    ResetAcpiView(Settings);
    const size_t Before = Transcript().size();
    (void)ParseFields(FALSE, 0, "T", Data, sizeof(Data), MISPLACED);
    EXPECT_EQ(gAcpiView.ErrorCount, Checks ? 1u : 0u);
    EXPECT_EQ(Transcript().substr(Before),
              Checks ? "\r\nERROR: T: Offset Mismatch for B\r\nCurrentOffset = 2 FieldOffset = 4\r\n" : "");
  }
}

TEST_F(FIELD_PARSER_TEST, BitFieldsShowEachPartOnItsOwnLine) {
  constexpr ACPI_FIELD_DESCRIPTOR BITS[] = {
      {"Low", 4, 0, "%d", nullptr, nullptr, nullptr, nullptr},
      {"High", 28, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
      {"Beyond", 1, 32, "%d", nullptr, nullptr, nullptr, nullptr},
  };
  ResetAcpiView(ACPI_VIEW_SETTINGS{});
  const size_t Before = Transcript().size();
  // The low 4 bits of 0x123456A5 give 5 and the 28 above them 0x123456A. Beyond starts at bit 32,
  // past both, and gets no line.
  ParseBitFields(0x123456A5, BITS);
  EXPECT_EQ(Transcript().substr(Before),
            "\r\n    Low                              : 5"
            "\r\n    High                             : 0x123456A");
}

TEST_F(FIELD_PARSER_TEST, TheRawDumpLinesUpAShortLastRow) {
  ResetAcpiView(ACPI_VIEW_SETTINGS{});
  UINT8 Data[20];
  for (UINT8 Index = 0; Index < 20; ++Index) Data[Index] = static_cast<UINT8>(0x41 + Index);
  // 0x07 is not printable, so the text column must show a dot for it.
  Data[3] = 0x07;
  const size_t Before = Transcript().size();
  DumpRawBytes(Data, sizeof(Data));
  const std::string Out = Transcript().substr(Before);
  EXPECT_EQ(Out.substr(Out.find("Length")),
            "Length   : 20\r\n"
            "  \r\n"
            "00000000 : 41 42 43 07 45 46 47 48 - 49 4A 4B 4C 4D 4E 4F 50   ABC.EFGHIJKLMNOP\r\n"
            "00000010 : 51 52 53 54                                         QRST\r\n\r\n");
}

}  // namespace
