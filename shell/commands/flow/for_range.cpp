/*
 * Parses a range such as "(10 1 -1)" into start, end and step. ParseForRange finds the brackets
 * and checks what surrounds them, then a RANGE_CURSOR walks the text between them and reads two
 * numbers and an optional third.
 */
#include "shell/commands/flow/for_range.h"

#include "shell/lib/number_text.h"

namespace {

constexpr UINTN MAX_CHARACTERS = 6;

class RANGE_CURSOR {
 public:
  explicit RANGE_CURSOR(CHAR16_VIEW Text) : Text(Text) {}
  bool AtEnd() const { return Position == Text.Length; }
  // Gives 0 at the end, so a loop that waits for a space to stop matching cannot run past the
  // text.
  CHAR16 Peek() const { return AtEnd() ? 0 : Text.Data[Position]; }
  void Skip() { ++Position; }
  void SkipSpaces() {
    while (Peek() == u' ') Skip();
  }
  // An optional "-", then one to six characters up to a space or the end, the
  // first a decimal digit, converted as every other number is ("0x10" is 16).
  bool ReadNumber(INTN* Value) {
    const bool Negative = Peek() == u'-';
    // The sign is not counted, so "-123456" still keeps to the six characters.
    if (Negative) Skip();
    const UINTN Start = Position;
    while (!AtEnd() && Peek() != u' ') Skip();
    const UINTN Length = Position - Start;
    // The length is tested first, so the character at Start is read only when there is one.
    if (Length == 0 || Length > MAX_CHARACTERS || Text.Data[Start] < u'0' || Text.Data[Start] > u'9') return false;
    // One longer than the longest number and filled with zeros, so the copy is terminated.
    CHAR16 Token[MAX_CHARACTERS + 1] = {};
    for (UINTN Index = 0; Index < Length; ++Index) Token[Index] = Text.Data[Start + Index];
    UINT64 Magnitude = 0;
    if (EFI_ERROR(TextToUint64(Token, &Magnitude, FALSE, FALSE))) return false;
    *Value = Negative ? -static_cast<INTN>(Magnitude) : static_cast<INTN>(Magnitude);
    return true;
  }

 private:
  CHAR16_VIEW Text;
  UINTN Position = 0;
};

}  // namespace

EFI_STATUS ParseForRange(const CHAR16* Text, FOR_RANGE* Range, CHAR16_VIEW* Shown) {
  CHAR16_VIEW Whole(Text);
  *Shown = Whole;
  if (Whole.Length == 0 || Whole.Data[0] != u'(') return EFI_INVALID_PARAMETER;
  UINTN Close = 0;
  while (Close < Whole.Length && Whole.Data[Close] != u')') ++Close;
  if (Close == Whole.Length) return EFI_INVALID_PARAMETER;
  *Shown = Whole.Sub(0, Close);
  for (UINTN Index = Close + 1; Index < Whole.Length; ++Index) {
    if (Whole.Data[Index] != u' ') return EFI_INVALID_PARAMETER;
  }
  // The text starts with "(", so Close is at least 1 and the length cannot wrap. For "(10 1 -1)"
  // Close is 8 and the cursor gets the 7 characters "10 1 -1".
  RANGE_CURSOR Cursor(Whole.Sub(1, Close - 1));
  Cursor.SkipSpaces();
  // A space must follow the first number, so "(5)" is refused for lack of an end.
  if (!Cursor.ReadNumber(&Range->Start) || Cursor.Peek() != u' ') return EFI_INVALID_PARAMETER;
  Cursor.SkipSpaces();
  if (!Cursor.ReadNumber(&Range->End)) return EFI_INVALID_PARAMETER;
  // Set before a third number is looked for, which then replaces it. Equal bounds get -1, and "(5
  // 5)" still runs one pass: 5 meets the downward test in NextPass and 4 does not.
  Range->Step = Range->Start < Range->End ? 1 : -1;
  if (Cursor.AtEnd()) return EFI_SUCCESS;
  Cursor.SkipSpaces();
  if (Cursor.AtEnd()) return EFI_SUCCESS;
  if (!Cursor.ReadNumber(&Range->Step)) return EFI_INVALID_PARAMETER;
  return Cursor.AtEnd() ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}
