/*
 * Turns the harness's load-option text into a HARNESS_OPTIONS. ParseHarnessOptions sets the
 * defaults, cuts the text at blanks, keeps the first word as the scenario name and hands each
 * later word to Word, which splits it at '=' and stores the value through Number, Numbers or
 * CopyWord where it is a number or free text. When a value option comes twice, the later one wins.
 * The first bad word ends the parse with false and leaves the options partly filled, so a caller
 * must not use them then.
 */
#include "tests/images/lantern_harness/harness_options.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_ifr.h"
#include "tests/images/lantern_harness/scenarios.h"

namespace {

// Copies a word, '_' standing for a blank so that texts fit in one word.
bool CopyWord(CHAR16_VIEW Word, CHAR16* Out, UINTN Capacity) {
  // Equality is refused too, because the terminator needs a slot: with OPTION_TEXT at 64 a word
  // may have up to 63 characters.
  if (Word.Length >= Capacity) return false;
  for (UINTN I = 0; I < Word.Length; ++I) Out[I] = Word[I] == u'_' ? u' ' : Word[I];
  Out[Word.Length] = 0;
  return true;
}

// Reads an unsigned decimal number, or a hexadecimal one after a lower-case 0x; signs and other
// characters are refused. 0x1F gives 1, then 1 * 16 + 15 = 31.
bool Number(CHAR16_VIEW Text, UINT64* Value) {
  UINT64 Base = 10;
  if (Text.StartsWith(u"0x")) {
    Base = 16;
    Text = Text.From(2);
  }
  // Catches both an empty value and a bare 0x, which would otherwise pass as 0.
  if (Text.IsEmpty()) return false;
  *Value = 0;
  for (UINTN I = 0; I < Text.Length; ++I) {
    const CHAR16 C = Text[I];
    UINT64 Digit;
    if (C >= u'0' && C <= u'9') {
      Digit = C - u'0';
    } else if (Base == 16 && C >= u'a' && C <= u'f') {
      Digit = C - u'a' + 10;
    } else if (Base == 16 && C >= u'A' && C <= u'F') {
      Digit = C - u'A' + 10;
    } else {
      return false;
    }
    *Value = *Value * Base + Digit;
  }
  return true;
}

// A comma-separated list of up to Count numbers.
bool Numbers(CHAR16_VIEW Text, UINTN* Values, UINTN Count) {
  for (UINTN I = 0; I < Count; ++I) {
    UINTN End = 0;
    while (End < Text.Length && Text[End] != u',') ++End;
    UINT64 Value = 0;
    if (!Number(Text.Sub(0, End), &Value)) return false;
    Values[I] = static_cast<UINTN>(Value);
    if (I + 1 < Count) {
      // A list with too few numbers ends here: 1,2 for four values fails after the 2.
      if (End >= Text.Length) return false;
      Text = Text.From(End + 1);
    } else if (End != Text.Length) {
      // After the last number the one tail accepted is ",quiet". It is not reported from here, so
      // the popup option looks for it again.
      return Text.From(End).Equals(u",quiet");
    }
  }
  return true;
}

bool Word(CHAR16_VIEW Word, HARNESS_OPTIONS* O) {
  UINTN Equals = 0;
  while (Equals < Word.Length && Word[Equals] != u'=') ++Equals;
  const CHAR16_VIEW Name = Word.Sub(0, Equals);
  const CHAR16_VIEW Value = Equals < Word.Length ? Word.From(Equals + 1) : CHAR16_VIEW();
  UINT64 N = 0;
  struct FLAG {
    const CHAR16* Name;
    bool HARNESS_OPTIONS::*Field;
  };
  static constexpr FLAG FLAGS[] = {{u"modal", &HARNESS_OPTIONS::Modal},
                                   {u"locked", &HARNESS_OPTIONS::Locked},
                                   {u"modified", &HARNESS_OPTIONS::Modified},
                                   {u"close", &HARNESS_OPTIONS::Close},
                                   {u"ask", &HARNESS_OPTIONS::Ask},
                                   {u"load", &HARNESS_OPTIONS::Load},
                                   {u"longtitle", &HARNESS_OPTIONS::LongTitle},
                                   {u"closeafter", &HARNESS_OPTIONS::CloseAfter}};
  for (const FLAG& Flag : FLAGS) {
    // A flag takes no value, so modal=1 matches nothing here and falls to the false at the end.
    if (Name.Equals(Flag.Name) && Value.IsEmpty()) {
      O->*Flag.Field = true;
      return true;
    }
  }
  struct NUMBER {
    const CHAR16* Name;
    INTN HARNESS_OPTIONS::*Field;
  };
  static constexpr NUMBER INDEXES[] = {{u"focus", &HARNESS_OPTIONS::Focus},
                                       {u"gray", &HARNESS_OPTIONS::Gray},
                                       {u"readonly", &HARNESS_OPTIONS::ReadOnly},
                                       {u"lock", &HARNESS_OPTIONS::Lock}};
  for (const NUMBER& Index : INDEXES) {
    if (Name.Equals(Index.Name)) {
      // Number takes no minus sign, so the text -1 is refused; leaving the option out keeps the
      // default of -1.
      if (!Number(Value, &N)) return false;
      O->*Index.Field = static_cast<INTN>(N);
      return true;
    }
  }
  if (Name.Equals(u"rounds") || Name.Equals(u"hotkeys") || Name.Equals(u"refresh") || Name.Equals(u"status")) {
    if (!Number(Value, &N)) return false;
    if (Name.Equals(u"rounds")) O->Rounds = static_cast<UINTN>(N);
    if (Name.Equals(u"hotkeys")) O->HotKeys = static_cast<UINTN>(N);
    if (Name.Equals(u"refresh")) O->RefreshSeconds = static_cast<UINTN>(N);
    if (Name.Equals(u"status")) O->Status = static_cast<UINT32>(N);
    return true;
  }
  if (Name.Equals(u"errortext")) return CopyWord(Value, O->ErrorText, OPTION_TEXT);
  if (Name.Equals(u"area")) return O->HasArea = Numbers(Value, O->Area, 4);
  if (Name.Equals(u"check")) {
    // An unknown kind leaves 0, which the return below turns into a refusal.
    O->CheckOpCode = Value.Equals(u"warning")        ? EFI_IFR_WARNING_IF_OP
                     : Value.Equals(u"nosubmit")     ? EFI_IFR_NO_SUBMIT_IF_OP
                     : Value.Equals(u"inconsistent") ? EFI_IFR_INCONSISTENT_IF_OP
                                                     : 0;
    return O->CheckOpCode != 0;
  }
  if (Name.Equals(u"password")) {
    if (Value.Equals(u"none")) {
      O->Password = PASSWORD_MODE::NONE;
    } else if (Value.Equals(u"unsupported")) {
      O->Password = PASSWORD_MODE::UNSUPPORTED;
    } else if (Value.Equals(u"handled")) {
      O->Password = PASSWORD_MODE::HANDLED;
    } else if (Value.StartsWith(u"old:")) {
      O->Password = PASSWORD_MODE::OLD;
      // Skips the four characters of "old:" so that just the password is copied; old:ab_c stores
      // "ab c".
      return CopyWord(Value.From(4), O->OldPassword, OPTION_TEXT);
    } else {
      return false;
    }
    return true;
  }
  if (Name.Equals(u"lang")) {
    // Language has 16 bytes, so at most 15 characters fit before the terminator.
    if (Value.Length >= sizeof(O->Language)) return false;
    for (UINTN I = 0; I < Value.Length; ++I) O->Language[I] = static_cast<CHAR8>(Value[I]);
    O->Language[Value.Length] = 0;
    return true;
  }
  if (Name.Equals(u"popup")) {
    UINTN Pair[2] = {};
    if (!Numbers(Value, Pair, 2)) return false;
    O->PopupStyle = Pair[0];
    O->PopupType = Pair[1];
    // Numbers has already accepted the list, so a matching tail can only be the suffix: 1,2,quiet
    // gives style 1, type 2 and quiet.
    O->PopupQuiet = Value.Length > 6 && Value.From(Value.Length - 6).Equals(u",quiet");
    return true;
  }
  if (Name.Equals(u"message")) {
    O->Message = Value.Equals(u"long") ? STRING_POPUP_LONG : Value.Equals(u"missing") ? STRING_MISSING : 0;
    // Message stays 0 both for "zero" and when the option is absent; this flag tells the two
    // apart.
    O->MessageZero = Value.Equals(u"zero");
    return O->Message != 0 || O->MessageZero;
  }
  return false;
}

}  // namespace

bool ParseHarnessOptions(const CHAR16* Text, UINTN Length, HARNESS_OPTIONS* O) {
  *O = {};
  O->Rounds = 1;
  // 0 is a value these options can be given, so -1 marks them as absent.
  O->Focus = O->Gray = O->ReadOnly = O->Lock = -1;
  O->PopupStyle = NO_POPUP;
  const CHAR16_VIEW All(Text == nullptr ? u"" : Text, Text == nullptr ? 0 : Length);
  bool First = true;
  // Ends at Length or at a NUL, whichever comes first, so a length that counts the terminator adds
  // no word.
  for (UINTN At = 0; At < All.Length && All[At] != 0;) {
    if (All[At] == u' ') {
      ++At;
      continue;
    }
    UINTN End = At;
    while (End < All.Length && All[End] != u' ' && All[End] != 0) ++End;
    const CHAR16_VIEW W = All.Sub(At, End - At);
    if (First) {
      if (!CopyWord(W, O->Scenario, OPTION_TEXT)) return false;
      First = false;
    } else if (!Word(W, O)) {
      return false;
    }
    At = End;
  }
  // First is still true when the text was null or blank, and a scenario name is required.
  return !First;
}
