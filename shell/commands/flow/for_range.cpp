#include "shell/commands/flow/for_range.h"

namespace {

constexpr UINTN MAX_DIGITS = 6;

class RANGE_CURSOR {
 public:
  explicit RANGE_CURSOR(CHAR16_VIEW Text) : Text(Text) {}
  bool AtEnd() const { return Position == Text.Length; }
  CHAR16 Peek() const { return AtEnd() ? 0 : Text.Data[Position]; }
  void Skip() { ++Position; }
  void SkipSpaces() {
    while (Peek() == u' ') Skip();
  }
  // An optional "-", then one to six decimal digits ending at a space or the end.
  bool ReadNumber(INTN* Value) {
    const bool Negative = Peek() == u'-';
    if (Negative) Skip();
    UINTN Digits = 0;
    INTN Magnitude = 0;
    while (!AtEnd() && Peek() != u' ') {
      const CHAR16 Char = Peek();
      if (Char < u'0' || Char > u'9' || ++Digits > MAX_DIGITS) return false;
      Magnitude = Magnitude * 10 + static_cast<INTN>(Char - u'0');
      Skip();
    }
    if (Digits == 0) return false;
    *Value = Negative ? -Magnitude : Magnitude;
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
  RANGE_CURSOR Cursor(Whole.Sub(1, Close - 1));
  Cursor.SkipSpaces();
  if (!Cursor.ReadNumber(&Range->Start) || Cursor.Peek() != u' ') return EFI_INVALID_PARAMETER;
  Cursor.SkipSpaces();
  if (!Cursor.ReadNumber(&Range->End)) return EFI_INVALID_PARAMETER;
  Range->Step = Range->Start < Range->End ? 1 : -1;
  if (Cursor.AtEnd()) return EFI_SUCCESS;
  Cursor.SkipSpaces();
  if (Cursor.AtEnd()) return EFI_SUCCESS;
  if (!Cursor.ReadNumber(&Range->Step)) return EFI_INVALID_PARAMETER;
  return Cursor.AtEnd() ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}
