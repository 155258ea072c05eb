// Number validation and conversion of argument text.
#include "shell/lib/number_text.h"

#include <gtest/gtest.h>

namespace {

// Checks how argument text is judged and turned into numbers, mostly through tables that pair a
// text and its flags with the expected answer. Validation and conversion have separate tables
// because they disagree on purpose: a minus sign passes validation but conversion refuses it. The
// last tests cover a conversion without an output pointer and a shorthand that has no status and
// reports failure in its value.
struct VALID_CASE {
  const CHAR16* Text;
  BOOLEAN ForceHex;
  BOOLEAN StopAtSpace;
  BOOLEAN AllowColon;
  BOOLEAN Valid;
};

TEST(NUMBER_TEXT_TEST, IsValidNumber) {
  // A bare "0x" passes although no digit follows, while "-" alone does not. "12 a" is valid only
  // with StopAtSpace, which ends the check at the blank, so the "a" is not judged.
  const VALID_CASE Cases[] = {
      {u"0", FALSE, FALSE, FALSE, TRUE},       {u"00", FALSE, FALSE, FALSE, TRUE},
      {u"0x", FALSE, FALSE, FALSE, TRUE},      {u"-0", FALSE, FALSE, FALSE, TRUE},
      {u"-0x3FFF", FALSE, FALSE, FALSE, TRUE}, {u"123", FALSE, FALSE, FALSE, TRUE},
      {u"-", FALSE, FALSE, FALSE, FALSE},      {u"", FALSE, FALSE, FALSE, FALSE},
      {nullptr, FALSE, FALSE, FALSE, FALSE},   {u"x5", FALSE, FALSE, FALSE, FALSE},
      {u"1x", FALSE, FALSE, FALSE, FALSE},     {u"12a", FALSE, FALSE, FALSE, FALSE},
      {u"12a", TRUE, FALSE, FALSE, TRUE},      {u"12g", TRUE, FALSE, FALSE, FALSE},
      {u"12 a", FALSE, TRUE, FALSE, TRUE},     {u"12 a", FALSE, FALSE, FALSE, FALSE},
      {u"-5:00", FALSE, FALSE, TRUE, TRUE},    {u"-5:00", FALSE, FALSE, FALSE, FALSE},
  };
  for (UINTN Index = 0; Index < sizeof(Cases) / sizeof(Cases[0]); ++Index) {
    const VALID_CASE& Case = Cases[Index];
    // These rows have no name, so a failure is found by its position in the table, counted from 0.
    EXPECT_EQ(IsValidNumber(Case.Text, Case.ForceHex, Case.StopAtSpace, Case.AllowColon), Case.Valid)
        << "case " << Index;
  }
}

struct CONVERT_CASE {
  const char* What;
  const CHAR16* Text;
  BOOLEAN ForceHex;
  BOOLEAN StopAtSpace;
  EFI_STATUS Status;
  UINT64 Value;
};

TEST(NUMBER_TEXT_TEST, TextToUint64) {
  // "1F" has neither prefix nor ForceHex and still reads as 0x1F, because its digits decide.
  // Overflow depends on the value and not on the length: 25 digits that are mostly zeros give 1,
  // but 18446744073709551616, one more than 64 bits hold, gives EFI_DEVICE_ERROR. Leading blanks
  // are skipped before StopAtSpace counts, so "  42" gives 42 and not an empty number.
  const CONVERT_CASE Cases[] = {
      {"decimal", u"10", FALSE, FALSE, EFI_SUCCESS, 10},
      {"leading zeros", u"007", FALSE, FALSE, EFI_SUCCESS, 7},
      {"zero", u"0", FALSE, FALSE, EFI_SUCCESS, 0},
      {"hex prefix", u"0x1f", FALSE, FALSE, EFI_SUCCESS, 0x1F},
      {"hex prefix upper", u"0X1F", FALSE, FALSE, EFI_SUCCESS, 0x1F},
      {"hex by its digits", u"1F", FALSE, FALSE, EFI_SUCCESS, 0x1F},
      {"forced hex", u"10", TRUE, FALSE, EFI_SUCCESS, 0x10},
      {"forced hex with prefix", u"0x10", TRUE, FALSE, EFI_SUCCESS, 0x10},
      {"largest decimal", u"18446744073709551615", FALSE, FALSE, EFI_SUCCESS, ~0ULL},
      {"two to the 64", u"18446744073709551616", FALSE, FALSE, EFI_DEVICE_ERROR, 0},
      {"largest hex", u"0xFFFFFFFFFFFFFFFF", FALSE, FALSE, EFI_SUCCESS, ~0ULL},
      {"seventeen F digits", u"FFFFFFFFFFFFFFFFF", TRUE, FALSE, EFI_DEVICE_ERROR, 0},
      {"long zero run", u"0000000000000000000000001", FALSE, FALSE, EFI_SUCCESS, 1},
      {"leading blanks", u"   42", FALSE, FALSE, EFI_SUCCESS, 42},
      {"leading blanks, stop at space", u"  42", FALSE, TRUE, EFI_SUCCESS, 42},
      {"stop at space", u"42 7", FALSE, TRUE, EFI_SUCCESS, 42},
      {"inner space", u"42 7", FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"trailing blank", u"42 ", FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"blanks only", u"   ", FALSE, TRUE, EFI_INVALID_PARAMETER, 0},
      {"empty", u"", FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"null", nullptr, FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"invalid character", u"12z", FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"invalid in forced hex", u"1G", TRUE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"x without zero", u"x12", FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"negative", u"-5", FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"negative hex", u"-0x5", FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
      {"negative zero", u"-0", FALSE, FALSE, EFI_INVALID_PARAMETER, 0},
  };
  for (const CONVERT_CASE& Case : Cases) {
    // No row expects 0xDEAD, so a call that reports success without writing its output fails the
    // comparison, even in the row that expects 0.
    UINT64 Value = 0xDEAD;
    EXPECT_EQ(TextToUint64(Case.Text, &Value, Case.ForceHex, Case.StopAtSpace), Case.Status) << Case.What;
    // On failure the content of Value is left open, so the 0 in the failing rows is only a filler.
    if (Case.Status == EFI_SUCCESS) {
      EXPECT_EQ(Value, Case.Value) << Case.What;
    }
  }
}

TEST(NUMBER_TEXT_TEST, TextToUint64WithoutOutputAnswersNotFound) {
  EXPECT_EQ(TextToUint64(u"12", nullptr, FALSE, FALSE), EFI_NOT_FOUND);
  // The text is judged before the missing output: bad text is still EFI_INVALID_PARAMETER, and
  // only good text gets as far as EFI_NOT_FOUND.
  EXPECT_EQ(TextToUint64(u"1q", nullptr, FALSE, FALSE), EFI_INVALID_PARAMETER);
}

TEST(NUMBER_TEXT_TEST, TextToUintn) {
  EXPECT_EQ(TextToUintn(u"10"), 10u);
  EXPECT_EQ(TextToUintn(u"1A"), 0x1Au);
  EXPECT_EQ(TextToUintn(u"0x10"), 0x10u);
  // The shorthand stops at a space without being asked to.
  EXPECT_EQ(TextToUintn(u"12 34"), 12u);
  // All bits set stands for failure, whether the cause is bad text, overflow or null.
  EXPECT_EQ(TextToUintn(u"zz"), ~static_cast<UINTN>(0));
  EXPECT_EQ(TextToUintn(u"18446744073709551616"), ~static_cast<UINTN>(0));
  EXPECT_EQ(TextToUintn(nullptr), ~static_cast<UINTN>(0));
}

}  // namespace
