// A form renderer for the browser's tests, installed as FORM_RENDERER_PROTOCOL
// in Lantern's place. It prints what the browser hands it and answers with
// what the key script says, one command a line, each echoed after "> ":
//
//   dump               print every statement of the form, then read on
//   show QID|#N...     print those statements, then read on
//   select QID|#N      select the statement with that question id, or the
//                      N-th one shown (from 1); ShowForm returns
//   set QID VALUE      a new value: a number, on/off, YYYY-MM-DD, HH:MM:SS,
//                      "text", or a,b,c for an ordered list; ShowForm returns
//   action NAME... [ID]  FORM_ACTION_* bits by name (discard default submit
//                      reset exit goto none leave), ID the default store
//   check QID TEXT|null  the password check of TEXT, its status printed
//
// ShowForm prints "form 0xID "Title"" with "modified" and "focus 0xQID" when
// they apply, an error report "report 0xSTATUS "message"" instead, and reads
// an answer for the reports that offer a choice ("goto", "discard", anything
// else for none). AskSaveChanges prints "ask save" and reads "save",
// "discard" or "cancel".
#include "platform/browser/form_browser_keys.h"
#include "platform/browser/form_renderer.h"
#include "platform/browser/ifr_extensions.h"
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_ifr.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/lib/formatter.h"

namespace {

// Counted in characters, so a CHAR16 buffer of this length takes 320 bytes; size arguments below
// are therefore passed as sizeof. Input lines and the words cut from them share this length, which
// is what keeps NextWord inside its output buffer.
constexpr UINTN LINE_SIZE = 160;

// Formats into a fixed stack buffer and writes it to the console. The size handed to the formatter
// is in bytes, and both status results are dropped because a failed print has no one to report to.
void Print(const CHAR16* Format, ...) {
  CHAR16 Line[512];
  VA_LIST Marker;
  VA_START(Marker, Format);
  (void)FormatTextV(Line, sizeof(Line), Format, Marker);
  VA_END(Marker);
  (void)gST->ConOut->OutputString(gST->ConOut, Line);
}

// One typed line, Enter ending it; false when no more keys come.
bool ReadLine(CHAR16* Line) {
  UINTN Length = 0;
  for (;;) {
    EFI_INPUT_KEY Key;
    // ReadKeyStroke does not block: it returns an error when no key is pending. The loop then
    // sleeps on the WaitForKey event and tries again, and only a failing wait ends the input.
    if (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) {
      UINTN Index;
      if (EFI_ERROR(gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index))) return false;
      continue;
    }
    if (Key.UnicodeChar == u'\r') break;
    // Keys without a character, such as arrows and function keys, arrive with UnicodeChar 0 and
    // are skipped. One place is kept for the terminator, so at most 159 characters are stored;
    // later ones are dropped until Enter.
    if (Key.UnicodeChar != 0 && Length + 1 < LINE_SIZE) Line[Length++] = Key.UnicodeChar;
  }
  Line[Length] = 0;
  // The echo puts each command into the output next to its answer, so a transcript reads in order.
  Print(u"> %s\n", Line);
  return true;
}

// The next blank-separated word of Line at *At; a quoted word keeps its blanks.
bool NextWord(const CHAR16* Line, UINTN* At, CHAR16* Word) {
  while (Line[*At] == u' ') ++*At;
  // Only the end of the line gives false. An empty quoted word "" still returns true with an empty
  // Word, so a set command can pass an empty text.
  if (Line[*At] == 0) return false;
  UINTN Length = 0;
  if (Line[*At] == u'"') {
    ++*At;
    while (Line[*At] != 0 && Line[*At] != u'"') Word[Length++] = Line[(*At)++];
    // Steps over the closing quote so the next call starts behind it. For the line set 0x12 "a b"
    // successive calls give set, 0x12 and a b. A quote that is never closed runs to the end of the
    // line.
    if (Line[*At] == u'"') ++*At;
  } else {
    while (Line[*At] != 0 && Line[*At] != u' ') Word[Length++] = Line[(*At)++];
  }
  Word[Length] = 0;
  return true;
}

// Reads decimal, or hexadecimal after 0x. The whole text must be digits: "0x1F" gives 1 * 16 + 15
// = 31, while "1F", "0x" and an empty text are refused. Value is written only on success, so
// ShowForm can also use this to tell a store id from an action name.
bool ParseNumber(const CHAR16* Text, UINT64* Value) {
  UINT64 Number = 0;
  const bool Hex = Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X');
  const CHAR16* At = Hex ? Text + 2 : Text;
  if (*At == 0) return false;
  for (; *At != 0; ++At) {
    const CHAR16 C = CharToUpperAscii(*At);
    UINT64 Digit;
    if (C >= u'0' && C <= u'9') {
      Digit = C - u'0';
    } else if (Hex && C >= u'A' && C <= u'F') {
      Digit = C - u'A' + 10;
    } else {
      return false;
    }
    Number = Number * (Hex ? 16 : 10) + Digit;
  }
  *Value = Number;
  return true;
}

// Joins two little-endian bytes, so 34 12 gives 0x1234. Reading bytewise matters because IFR
// fields are packed and may sit at odd addresses, as the label number at offset 19 does.
UINT16 Field16(const UINT8* Bytes, UINTN Offset) { return static_cast<UINT16>(Bytes[Offset] | (Bytes[Offset + 1] << 8)); }

// The words printed at the start of each statement line. An opcode without an entry prints as the
// plain word "opcode".
const CHAR16* OpcodeName(UINT8 OpCode) {
  switch (OpCode) {
    case EFI_IFR_SUBTITLE_OP: return u"subtitle";
    case EFI_IFR_TEXT_OP: return u"text";
    case EFI_IFR_ONE_OF_OP: return u"one-of";
    case EFI_IFR_CHECKBOX_OP: return u"checkbox";
    case EFI_IFR_NUMERIC_OP: return u"numeric";
    case EFI_IFR_PASSWORD_OP: return u"password";
    case EFI_IFR_ACTION_OP: return u"action";
    case EFI_IFR_RESET_BUTTON_OP: return u"reset";
    case EFI_IFR_FORM_SET_OP: return u"form-set";
    case EFI_IFR_REF_OP: return u"ref";
    case EFI_IFR_DATE_OP: return u"date";
    case EFI_IFR_TIME_OP: return u"time";
    case EFI_IFR_STRING_OP: return u"string";
    case EFI_IFR_ORDERED_LIST_OP: return u"ordered-list";
    case EFI_IFR_GUID_OP: return u"guid";
    default: return u"opcode";
  }
}

// Tells which opcodes carry a question header. QuestionIdOf reads offset 6 on the strength of this
// answer, so an opcode added here must have that header.
bool IsQuestionOpCode(UINT8 OpCode) {
  switch (OpCode) {
    case EFI_IFR_ONE_OF_OP: case EFI_IFR_CHECKBOX_OP: case EFI_IFR_NUMERIC_OP: case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP: case EFI_IFR_REF_OP: case EFI_IFR_DATE_OP: case EFI_IFR_TIME_OP:
    case EFI_IFR_STRING_OP: case EFI_IFR_ORDERED_LIST_OP:
      return true;
    default:
      return false;
  }
}

UINT16 QuestionIdOf(const DISPLAY_STATEMENT* Statement) {
  // The question header follows the two-byte opcode header with the prompt id at 2, the help id at
  // 4 and the question id at 6. Statements that are not questions report 0.
  return IsQuestionOpCode(Statement->OpCode[0]) ? Field16(Statement->OpCode, 6) : 0;
}

// The text of a string of the form's package, "" when it has none.
void StringOf(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, CHAR16* Text, UINTN Size) {
  // Text is a valid empty string on each early return.
  Text[0] = 0;
  VOID* Interface = nullptr;
  if (Id == 0 || EFI_ERROR(gBS->LocateProtocol(&EFI_HII_STRING_PROTOCOL::GUID, nullptr, &Interface))) return;
  auto* Strings = static_cast<EFI_HII_STRING_PROTOCOL*>(Interface);
  // Size is in bytes and is this function's own copy, so GetString may write the needed size back
  // without touching the caller. A string too long for the buffer is an error as well and ends as
  // "", which is why Text is cleared again.
  if (EFI_ERROR(Strings->GetString(Strings, "en-US", Handle, Id, Text, &Size, nullptr))) Text[0] = 0;
}

// Bytes per element in an ordered list's value buffer, taken from the type of the first option.
// PrintValue and ParseValue both use it, so lists are printed and read with the same layout.
// Without options the width is 1.
UINTN ElementWidth(const DISPLAY_STATEMENT* Statement) {
  if (IsListEmpty(&Statement->Options)) return 1;
  const UINT8 Type = BASE_CR(Statement->Options.ForwardLink, DISPLAY_OPTION, Link)->OptionOpCode[5];
  return Type == EFI_IFR_TYPE_NUM_SIZE_16 ? 2 : Type == EFI_IFR_TYPE_NUM_SIZE_32 ? 4 : Type == EFI_IFR_TYPE_NUM_SIZE_64 ? 8 : 1;
}

// Goes from the highest byte down, as the number is stored little-endian: bytes 34 12 with Width 2
// give 0x12 first and then 0x1234. Width may be at most 8.
UINT64 ReadNumber(const UINT8* Bytes, UINTN Width) {
  UINT64 Value = 0;
  for (UINTN I = Width; I > 0; --I) Value = (Value << 8) | Bytes[I - 1];
  return Value;
}

// Appends the current value in the form the set command accepts for most kinds, so a printed date
// or list can be typed back. Passwords fall to the default case and print no value.
void PrintValue(const DISPLAY_STATEMENT* Statement) {
  const DISPLAY_VALUE& Value = Statement->Value;
  switch (Statement->OpCode[0]) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP:
      // The value is a union, so only the bytes that belong to the type are kept: type 0 is one
      // byte, 1 two, 2 four, and others use all eight. With type 1, a u64 of 0xABCD0005 prints as
      // 5.
      Print(u" = %ld", Value.Value.u64 & (Value.Type == 0 ? 0xFF : Value.Type == 1 ? 0xFFFF : Value.Type == 2 ? 0xFFFFFFFF : ~0ULL));
      return;
    case EFI_IFR_CHECKBOX_OP:
      Print(u" = %s", Value.Value.b ? u"on" : u"off");
      return;
    case EFI_IFR_DATE_OP:
      Print(u" = %04d-%02d-%02d", Value.Value.date.Year, Value.Value.date.Month, Value.Value.date.Day);
      return;
    case EFI_IFR_TIME_OP:
      Print(u" = %02d:%02d:%02d", Value.Value.time.Hour, Value.Value.time.Minute, Value.Value.time.Second);
      return;
    case EFI_IFR_STRING_OP:
      Print(u" = \"%s\"", Value.Buffer == nullptr ? u"" : reinterpret_cast<const CHAR16*>(Value.Buffer));
      return;
    case EFI_IFR_ORDERED_LIST_OP: {
      const UINTN Width = ElementWidth(Statement);
      Print(u" =");
      // A missing buffer prints no elements, and a remainder shorter than one element is left out:
      // 5 bytes at width 2 print two numbers.
      for (UINTN At = 0; Value.Buffer != nullptr && At + Width <= Value.BufferLen; At += Width) {
        Print(At == 0 ? u" %ld" : u",%ld", ReadNumber(Value.Buffer + At, Width));
      }
      return;
    }
    case EFI_IFR_REF_OP:
      Print(u" -> form 0x%x", Value.Value.ref.FormId);
      // A question id of 0 means the reference names only a form.
      if (Value.Value.ref.QuestionId != 0) Print(u" question 0x%x", Value.Value.ref.QuestionId);
      return;
    default:
      return;
  }
}

// Prints one statement on one line: kind, question id, prompt, value, label, options and state
// flags, in that order. The scripts' expected output depends on the order and the blanks.
void PrintStatement(const DISPLAY_FORM* Form, const DISPLAY_STATEMENT* Statement, const CHAR16* Indent) {
  CHAR16 Prompt[LINE_SIZE];
  const UINT8 OpCode = Statement->OpCode[0];
  Print(u"%s%s", Indent, OpcodeName(OpCode));
  if (IsQuestionOpCode(OpCode)) Print(u" 0x%x", QuestionIdOf(Statement));
  // The low seven bits of the second byte are the opcode's length; the top bit marks a scope.
  // Offset 2 is a prompt id only when the opcode is long enough, and GUID and form-set opcodes
  // hold a GUID there instead.
  if (OpCode != EFI_IFR_GUID_OP && OpCode != EFI_IFR_FORM_SET_OP && (Statement->OpCode[1] & 0x7F) >= 4) {
    StringOf(Form->HiiHandle, Field16(Statement->OpCode, 2), Prompt, sizeof(Prompt));
    Print(u" \"%s\"", Prompt);
  }
  PrintValue(Statement);
  // The length is tested first so the later reads stay inside the opcode. The vendor GUID fills
  // offsets 2 to 17, the extended opcode is at 18 and the label number at 19.
  if (OpCode == EFI_IFR_GUID_OP && (Statement->OpCode[1] & 0x7F) >= sizeof(IFR_GUID_LABEL) &&
      CompareMem(Statement->OpCode + 2, &IFR_VENDOR_EXTENSION_GUID, sizeof(EFI_GUID)) == 0 &&
      Statement->OpCode[18] == IFR_EXTEND_OP_LABEL) {
    Print(u" label 0x%x", Field16(Statement->OpCode, 19));
  }
  if (!IsListEmpty(&Statement->Options)) {
    Print(u" <");
    for (const LIST_ENTRY* Link = Statement->Options.ForwardLink; Link != &Statement->Options; Link = Link->ForwardLink) {
      const UINT8* Option = BASE_CR(const_cast<LIST_ENTRY*>(Link), DISPLAY_OPTION, Link)->OptionOpCode;
      StringOf(Form->HiiHandle, Field16(Option, 2), Prompt, sizeof(Prompt));
      // The option's type code at offset 5 gives the width of its value at offset 6: 1, 2 and 3
      // stand for two, four and eight bytes, and anything else is read as one byte.
      const UINTN Width = Option[5] == 1 ? 2 : Option[5] == 2 ? 4 : Option[5] == 3 ? 8 : 1;
      Print(u"%s%s=%ld", Link == Statement->Options.ForwardLink ? u"" : u" ", Prompt, ReadNumber(Option + 6, Width));
    }
    Print(u">");
  }
  if ((Statement->Attributes & DISPLAY_STATEMENT_GRAY_OUT) != 0) Print(u" gray");
  if ((Statement->Attributes & DISPLAY_STATEMENT_LOCKED) != 0) Print(u" locked");
  if ((Statement->Attributes & DISPLAY_STATEMENT_READ_ONLY) != 0) Print(u" read-only");
  Print(u"\n");
}

// Visits each statement of the form and, right after it, the statements nested in it. This order
// defines the #N positions: with A holding B and C, followed by D, they are 1 to 4 for A, B, C, D.
// The link is followed after Visit returns, so Visit must not unlink or free the statement.
template <typename VISIT>
void ForEachShown(DISPLAY_FORM* Form, VISIT Visit) {
  for (LIST_ENTRY* Link = Form->Statements.ForwardLink; Link != &Form->Statements; Link = Link->ForwardLink) {
    auto* Statement = BASE_CR(Link, DISPLAY_STATEMENT, Link);
    Visit(Statement, false);
    for (LIST_ENTRY* Child = Statement->Nested.ForwardLink; Child != &Statement->Nested; Child = Child->ForwardLink) {
      Visit(BASE_CR(Child, DISPLAY_STATEMENT, Link), true);
    }
  }
}

void Dump(DISPLAY_FORM* Form) {
  ForEachShown(Form, [&](DISPLAY_STATEMENT* Statement, bool Nested) {
    PrintStatement(Form, Statement, Nested ? u"    " : u"  ");
  });
  // These statements are printed but not visited by ForEachShown, so they have no #N position and
  // cannot be found by FindStatement.
  for (LIST_ENTRY* Link = Form->OutOfFormStatements.ForwardLink; Link != &Form->OutOfFormStatements;
       Link = Link->ForwardLink) {
    PrintStatement(Form, BASE_CR(Link, DISPLAY_STATEMENT, Link), u"  outside ");
  }
  for (LIST_ENTRY* Link = Form->HotKeys.ForwardLink; Link != &Form->HotKeys; Link = Link->ForwardLink) {
    const auto* Key = BASE_CR(Link, DISPLAY_HOT_KEY, Link);
    Print(u"  hot key 0x%x action 0x%x \"%s\"\n", Key->Key->ScanCode, Key->Action, Key->HelpText);
  }
}

// Looks a statement up by position when the word starts with #, else by question id. Returns null
// when the number does not read or nothing matches; #0 matches nothing, as positions start at 1.
DISPLAY_STATEMENT* FindStatement(DISPLAY_FORM* Form, const CHAR16* Word) {
  UINT64 Wanted = 0;
  const bool ByPosition = Word[0] == u'#';
  if (!ParseNumber(ByPosition ? Word + 1 : Word, &Wanted)) return nullptr;
  DISPLAY_STATEMENT* Found = nullptr;
  UINT64 Position = 0;
  ForEachShown(Form, [&](DISPLAY_STATEMENT* Statement, bool) {
    ++Position;
    // The walk cannot be stopped early, so the test on Found keeps the first match when several
    // statements carry the same question id.
    if (Found == nullptr && (ByPosition ? Position == Wanted : QuestionIdOf(Statement) == Wanted)) Found = Statement;
  });
  return Found;
}

// A new value for Statement from its text; false when it does not read.
bool ParseValue(DISPLAY_STATEMENT* Statement, const CHAR16* Text, DISPLAY_VALUE* Input) {
  *Input = {};
  // The type comes from the current value, so the browser gets the answer in the type it handed
  // out. Clearing Input first leaves Buffer null for the kinds that need none.
  Input->Type = Statement->Value.Type;
  UINT64 A = 0;
  UINT64 B = 0;
  UINT64 C = 0;
  switch (Statement->OpCode[0]) {
    case EFI_IFR_CHECKBOX_OP:
      Input->Value.b = StrCmp(Text, u"on") == 0;
      // Only the two exact words are accepted; any other text leaves the box false but is refused.
      return StrCmp(Text, u"on") == 0 || StrCmp(Text, u"off") == 0;
    case EFI_IFR_STRING_OP:
    case EFI_IFR_PASSWORD_OP:
      // The copy is needed because Text lives on ShowForm's stack, while the browser reads the
      // value after ShowForm has returned. ShowForm keeps the pointer in gLastBuffer and frees it
      // later.
      Input->Buffer = reinterpret_cast<UINT8*>(StrDup(Text));
      Input->BufferLen = static_cast<UINT16>(StrSize(Text));
      return Input->Buffer != nullptr;
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP: {
      CHAR16 Part[3][8];
      const CHAR16 Separator = Statement->OpCode[0] == EFI_IFR_DATE_OP ? u'-' : u':';
      UINTN Index = 0;
      UINTN Length = 0;
      // The terminator closes the last part just as a separator does. "2024-05-17" fills the three
      // parts 2024, 05 and 17; "2024-05" stops with Index at 2 and is refused below. Each part
      // holds seven characters and a terminator.
      for (const CHAR16* At = Text; Index < 3; ++At) {
        if (*At == Separator || *At == 0) {
          Part[Index++][Length] = 0;
          Length = 0;
          if (*At == 0) break;
        } else if (Length < 7) {
          Part[Index][Length++] = *At;
        }
      }
      if (Index != 3 || !ParseNumber(Part[0], &A) || !ParseNumber(Part[1], &B) || !ParseNumber(Part[2], &C)) return false;
      if (Statement->OpCode[0] == EFI_IFR_DATE_OP) {
        Input->Value.date = {static_cast<UINT16>(A), static_cast<UINT8>(B), static_cast<UINT8>(C)};
      } else {
        Input->Value.time = {static_cast<UINT8>(A), static_cast<UINT8>(B), static_cast<UINT8>(C)};
      }
      return true;
    }
    case EFI_IFR_ORDERED_LIST_OP: {
      const UINTN Width = ElementWidth(Statement);
      // The new list keeps the byte length of the current one. Fewer numbers leave zeros at the
      // end: "3,1" for a 4-byte list of width 1 gives 03 01 00 00. More numbers than fit are
      // refused.
      Input->BufferLen = Statement->Value.BufferLen;
      Input->Buffer = static_cast<UINT8*>(AllocateZeroPool(Input->BufferLen));
      if (Input->Buffer == nullptr) return false;
      UINTN At = 0;
      CHAR16 Number[24];
      UINTN Length = 0;
      for (const CHAR16* Char = Text;; ++Char) {
        if (*Char == u',' || *Char == 0) {
          Number[Length] = 0;
          Length = 0;
          if (!ParseNumber(Number, &A) || At + Width > Input->BufferLen) return false;
          // Stores the low byte first, the reverse of ReadNumber: 0x1234 at width 2 becomes 34 12.
          for (UINTN I = 0; I < Width; ++I) Input->Buffer[At + I] = static_cast<UINT8>(A >> (8 * I));
          At += Width;
          if (*Char == 0) break;
        } else if (Length < 23) {
          Number[Length++] = *Char;
        }
      }
      return true;
    }
    default:
      // One-of and numeric questions come here. The number is not compared with the options or
      // limits, so a script can hand the browser a value that the form does not offer.
      if (!ParseNumber(Text, &A)) return false;
      Input->Value.u64 = A;
      return true;
  }
}

// Maps an action word of the script to its bit. An unknown word gives 0, which leaves the action
// unchanged when ShowForm ORs it in.
UINT32 ActionBit(const CHAR16* Name) {
  struct NAMED {
    const CHAR16* Name;
    UINT32 Bit;
  };
  static constexpr NAMED BITS[] = {
      {u"discard", FORM_ACTION_DISCARD}, {u"default", FORM_ACTION_DEFAULT}, {u"submit", FORM_ACTION_SUBMIT},
      {u"reset", FORM_ACTION_RESET},     {u"exit", FORM_ACTION_EXIT},       {u"goto", FORM_ACTION_GOTO},
      {u"none", FORM_ACTION_NONE},       {u"leave", FORM_ACTION_LEAVE_FORM},
  };
  for (const NAMED& Bit : BITS) {
    if (StrCmp(Bit.Name, Name) == 0) return Bit.Bit;
  }
  return 0;
}

void PrintHeader(DISPLAY_FORM* Form) {
  CHAR16 Title[LINE_SIZE];
  StringOf(Form->HiiHandle, Form->TitleId, Title, sizeof(Title));
  Print(u"form 0x%x \"%s\"", Form->FormId, Title);
  if (Form->Modified) Print(u" modified");
  if ((Form->Flags & DISPLAY_FORM_MODAL) != 0) Print(u" modal");
  if ((Form->Flags & DISPLAY_FORM_LOCKED) != 0) Print(u" locked");
  // The focus can be a statement that is not a question; its id is then 0 and nothing is printed
  // for it.
  if (Form->Focus != nullptr && QuestionIdOf(Form->Focus) != 0) Print(u" focus 0x%x", QuestionIdOf(Form->Focus));
  if (Form->RefreshEvent != nullptr) Print(u" refreshing");
  Print(u"\n");
}

// An error report: the check's message when the focus is the failing check,
// else the browser's text.
void Report(DISPLAY_FORM* Form, DISPLAY_RESULT* Result) {
  // Zero-filled, so the message is empty when there is no text, and the copy loop below, which
  // stops one short of the end, needs no terminator of its own.
  CHAR16 Message[LINE_SIZE] = {};
  const UINT8* Check = Form->Focus != nullptr ? Form->Focus->OpCode : nullptr;
  if (Check != nullptr && (Check[0] == EFI_IFR_NO_SUBMIT_IF_OP || Check[0] == EFI_IFR_INCONSISTENT_IF_OP ||
                           Check[0] == EFI_IFR_WARNING_IF_OP)) {
    // These three condition opcodes hold their message's string id at offset 2, directly after the
    // opcode header.
    StringOf(Form->HiiHandle, Field16(Check, 2), Message, sizeof(Message));
  } else if (Form->ErrorText != nullptr) {
    for (UINTN I = 0; I + 1 < LINE_SIZE && Form->ErrorText[I] != 0; ++I) Message[I] = Form->ErrorText[I];
  }
  Print(u"report 0x%x \"%s\"\n", Form->Status, Message);
  // Only these three statuses wait for an answer. Reading a line for another status would swallow
  // the script's next command.
  if (Form->Status != DISPLAY_STATUS_SAVE_FAILED && Form->Status != DISPLAY_STATUS_SUBMIT_REFUSED &&
      Form->Status != DISPLAY_STATUS_RECONNECT_CHANGES_PENDING) {
    return;
  }
  CHAR16 Line[LINE_SIZE];
  if (!ReadLine(Line)) return;
  Result->Action = StrCmp(Line, u"goto") == 0 ? FORM_ACTION_GOTO : StrCmp(Line, u"discard") == 0 ? FORM_ACTION_DISCARD : 0;
}

// The buffer of the last result's value: the renderer's until the next call.
constinit UINT8* gLastBuffer = nullptr;

// Clearing the pointer keeps the same buffer from being freed twice, as ShowForm, its set command
// and CloseDisplay all come through here.
void ForgetLastBuffer() {
  FreePool(gLastBuffer);
  gLastBuffer = nullptr;
}

EFI_STATUS EFIAPI ShowForm(DISPLAY_FORM* Form, DISPLAY_RESULT* Result) {
  // Runs before the arguments are checked, so every call ends the life of the previous result's
  // buffer. The browser must have taken the value over by then.
  ForgetLastBuffer();
  if (Form == nullptr || Result == nullptr) return EFI_INVALID_PARAMETER;
  // A nonzero status makes this call an error report: no header is printed and no commands are
  // read.
  if (Form->Status != 0) {
    Report(Form, Result);
    return EFI_SUCCESS;
  }
  PrintHeader(Form);
  for (;;) {
    CHAR16 Line[LINE_SIZE];
    CHAR16 Command[LINE_SIZE];
    CHAR16 Word[LINE_SIZE];
    CHAR16 Text[LINE_SIZE];
    // Without further keys the loop could never end, so the call fails instead.
    if (!ReadLine(Line)) return EFI_ABORTED;
    UINTN At = 0;
    if (!NextWord(Line, &At, Command)) continue;
    if (StrCmp(Command, u"dump") == 0) {
      Dump(Form);
      continue;
    }
    if (StrCmp(Command, u"show") == 0) {
      while (NextWord(Line, &At, Word)) {
        DISPLAY_STATEMENT* Shown = FindStatement(Form, Word);
        if (Shown == nullptr) {
          Print(u"  %s not shown\n", Word);
        } else {
          PrintStatement(Form, Shown, u"  ");
        }
      }
      continue;
    }
    if (StrCmp(Command, u"action") == 0) {
      while (NextWord(Line, &At, Word)) {
        UINT64 Id;
        // Numbers and names may come in any order. "action default submit 1" sets both bits and
        // DefaultId 1. The bits are added to what Result->Action already holds.
        if (ParseNumber(Word, &Id)) {
          Result->DefaultId = static_cast<UINT16>(Id);
        } else {
          Result->Action |= ActionBit(Word);
        }
      }
      return EFI_SUCCESS;
    }
    // The commands from here on need a statement as their first word, so it is looked up once,
    // before the command itself is told apart.
    DISPLAY_STATEMENT* Statement = NextWord(Line, &At, Word) ? FindStatement(Form, Word) : nullptr;
    if (Statement == nullptr) {
      Print(u"no such statement\n");
      continue;
    }
    if (StrCmp(Command, u"select") == 0) {
      Result->Selected = Statement;
      return EFI_SUCCESS;
    }
    // The word null passes a null pointer instead of a text. A statement without a password check
    // falls through to "not understood".
    if (StrCmp(Command, u"check") == 0 && Statement->PasswordCheck != nullptr && NextWord(Line, &At, Text)) {
      Print(u"check: %r\n", Statement->PasswordCheck(Form, Statement, StrCmp(Text, u"null") == 0 ? nullptr : Text));
      continue;
    }
    if (StrCmp(Command, u"set") == 0 && NextWord(Line, &At, Text)) {
      // An earlier set in this same call may have failed and left its buffer behind; it is
      // released before the pointer is overwritten.
      ForgetLastBuffer();
      const bool Parsed = ParseValue(Statement, Text, &Result->Input);
      // Recorded before Parsed is tested, because an ordered list can be refused after its buffer
      // was allocated. That buffer is then freed by the next ForgetLastBuffer.
      gLastBuffer = Result->Input.Buffer;
      if (Parsed) {
        Result->Selected = Statement;
        return EFI_SUCCESS;
      }
    }
    Print(u"not understood\n");
  }
}

VOID EFIAPI CloseDisplay() {
  ForgetLastBuffer();
  Print(u"close display\n");
}

// "cancel", any other answer and the end of input all give FORM_ACTION_NONE, so changes are saved
// or discarded only on the exact word.
UINTN EFIAPI AskSaveChanges() {
  Print(u"ask save\n");
  CHAR16 Line[LINE_SIZE];
  if (!ReadLine(Line)) return FORM_ACTION_NONE;
  if (StrCmp(Line, u"save") == 0) return FORM_ACTION_SUBMIT;
  if (StrCmp(Line, u"discard") == 0) return FORM_ACTION_DISCARD;
  return FORM_ACTION_NONE;
}

// The protocol database keeps a pointer to this table, not a copy, so it needs static storage. The
// entries must follow the order of the protocol's fields.
constinit FORM_RENDERER_PROTOCOL gRenderer = {ShowForm, CloseDisplay, AskSaveChanges};

}  // namespace

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  VOID* Interface = nullptr;
  // The hot keys are optional: without the keys protocol the renderer is still installed.
  if (!EFI_ERROR(gBS->LocateProtocol(&FORM_BROWSER_KEYS_PROTOCOL::GUID, nullptr, &Interface))) {
    auto* Keys = static_cast<FORM_BROWSER_KEYS_PROTOCOL*>(Interface);
    // 0x14 and 0x13 are the UEFI scan codes of F10 and F9; function keys have no character, hence
    // the 0.
    EFI_INPUT_KEY F10 = {0x14, 0};
    EFI_INPUT_KEY F9 = {0x13, 0};
    (void)Keys->AddHotKey(&F10, FORM_ACTION_SUBMIT, 0, u"F10=Save");
    (void)Keys->AddHotKey(&F9, FORM_ACTION_DEFAULT, 0, u"F9=Reset to Defaults");
  }
  // A null handle makes the firmware create a new one for the protocol.
  EFI_HANDLE Handle = nullptr;
  return gBS->InstallProtocolInterface(&Handle, &FORM_RENDERER_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &gRenderer);
}
