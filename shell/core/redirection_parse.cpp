/*
 * Turns the redirection operators of a command line into a REDIRECTION_PLAN without changing the
 * line. ParseRedirections makes a copy with quoted text blanked, FindOperators searches that copy
 * for each entry of OPERATORS, and ReadTarget takes the names from the original line at the same
 * offsets. The two strings must therefore stay equal in length, which is why text is overwritten
 * with blanks and not removed. CheckPlan then refuses combinations that cannot work together. The
 * names in a successful plan are pool strings that FreeRedirectionPlan releases.
 */
#include "shell/core/redirection_parse.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

// One operator as it must appear in the line, blanks included, and the plan entry it fills: "ls
// >a" with nothing behind it does not match, since the blank after the "a" is part of the text.
struct REDIRECT_OPERATOR {
  const CHAR16* Text;
  REDIRECT_STREAM Stream;
  REDIRECT_KIND Kind;
  BOOLEAN Append;
  BOOLEAN Ascii;
};

// Also the search order: a longer operator is found before the shorter one
// that its text contains once the blanks are counted.
constexpr REDIRECT_OPERATOR OPERATORS[] = {
    {u" 2>>v ", REDIRECT_ERROR, REDIRECT_VARIABLE, TRUE, FALSE},
    {u" 1>>v ", REDIRECT_OUTPUT, REDIRECT_VARIABLE, TRUE, FALSE},
    {u" >>v ", REDIRECT_OUTPUT, REDIRECT_VARIABLE, TRUE, FALSE},
    {u" >v ", REDIRECT_OUTPUT, REDIRECT_VARIABLE, FALSE, FALSE},
    {u" 1>>a ", REDIRECT_OUTPUT, REDIRECT_FILE, TRUE, TRUE},
    {u" 1>> ", REDIRECT_OUTPUT, REDIRECT_FILE, TRUE, FALSE},
    {u" >> ", REDIRECT_OUTPUT, REDIRECT_FILE, TRUE, FALSE},
    {u" >>a ", REDIRECT_OUTPUT, REDIRECT_FILE, TRUE, TRUE},
    {u" 1>a ", REDIRECT_OUTPUT, REDIRECT_FILE, FALSE, TRUE},
    {u" >a ", REDIRECT_OUTPUT, REDIRECT_FILE, FALSE, TRUE},
    {u" 2>> ", REDIRECT_ERROR, REDIRECT_FILE, TRUE, FALSE},
    {u" 2>v ", REDIRECT_ERROR, REDIRECT_VARIABLE, FALSE, FALSE},
    {u" 1>v ", REDIRECT_OUTPUT, REDIRECT_VARIABLE, FALSE, FALSE},
    {u" 2>a ", REDIRECT_ERROR, REDIRECT_FILE, FALSE, TRUE},
    {u" 2> ", REDIRECT_ERROR, REDIRECT_FILE, FALSE, FALSE},
    {u" 1> ", REDIRECT_OUTPUT, REDIRECT_FILE, FALSE, FALSE},
    {u" > ", REDIRECT_OUTPUT, REDIRECT_FILE, FALSE, FALSE},
    {u" < ", REDIRECT_INPUT, REDIRECT_FILE, FALSE, FALSE},
    {u" <a ", REDIRECT_INPUT, REDIRECT_FILE, FALSE, TRUE},
    {u" <v ", REDIRECT_INPUT, REDIRECT_VARIABLE, FALSE, FALSE},
};
constexpr UINTN OPERATOR_COUNT = sizeof(OPERATORS) / sizeof(OPERATORS[0]);
// These are indexes into OPERATORS, used by Skipped; moving an entry in the table means changing
// them as well.
constexpr UINTN OUTPUT_VARIABLE_APPEND_ONE = 1;  // " 1>>v "
constexpr UINTN OUTPUT_VARIABLE_APPEND = 2;      // " >>v "
constexpr UINTN OUTPUT_VARIABLE_REPLACE = 3;     // " >v "

// The line with every quoted character (quotes included) blanked.
CHAR16* BlankQuotedText(const CHAR16* Line) {
  CHAR16* Copy = StrDup(Line);
  if (Copy == nullptr) return nullptr;
  bool Quoted = false;
  for (UINTN Index = 0; Copy[Index] != 0; ++Index) {
    // The caret is looked up in Line because the copy may already have it blanked: in "a^"b" the
    // middle quote does not end the quoted text.
    const bool IsQuote = Copy[Index] == u'"' && (Index == 0 || Line[Index - 1] != u'^');
    if (IsQuote) Quoted = !Quoted;
    if (IsQuote || Quoted) Copy[Index] = u' ';
  }
  return Copy;
}

// The target after Start: a quoted name runs to the closing quote, any other
// to the next blank. A variable may be written between "%" signs.
CHAR16* ReadTarget(const CHAR16* Start, REDIRECT_KIND Kind) {
  while (*Start == u' ') ++Start;
  CHAR16_VIEW Name;
  // "%name%" gives "name". Without a closing sign the rest of the line is taken, and in both cases
  // the name then ends at its first blank.
  if (Kind == REDIRECT_VARIABLE && *Start == u'%') {
    const CHAR16* Close = StrChr(Start + 1, u'%');
    Name = Close == nullptr ? CHAR16_VIEW(Start + 1) : CHAR16_VIEW(Start + 1, static_cast<UINTN>(Close - Start - 1));
    while (Name.Length != 0 && Name[0] == u' ') Name = Name.From(1);
    UINTN End = 0;
    while (End < Name.Length && Name[End] != u' ') ++End;
    Name.Length = End;
  } else if (Kind == REDIRECT_FILE && *Start == u'"') {
    // Blanks inside the quotes belong to the name, so "my file.txt" stays whole.
    const CHAR16* Close = StrChr(Start + 1, u'"');
    Name = Close == nullptr ? CHAR16_VIEW(Start + 1) : CHAR16_VIEW(Start + 1, static_cast<UINTN>(Close - Start - 1));
  } else {
    const CHAR16* End = Start;
    while (*End != 0 && *End != u' ') ++End;
    Name = CHAR16_VIEW(Start, static_cast<UINTN>(End - Start));
  }
  return Name.Dup();
}

bool SameName(const CHAR16* Left, const CHAR16* Right) {
  // Streams that are not redirected have no name, and two missing names must not count as equal.
  return Left != nullptr && Right != nullptr && StrAsciiICmp(Left, Right) == 0;
}

// Compares the streams pairwise within one kind, ignoring ASCII case, so "ls > out 2> OUT" is
// refused. A file and a variable may have the same name.
bool SharesTarget(const REDIRECTION_PLAN* Plan, REDIRECT_KIND Kind) {
  for (UINTN First = 0; First < REDIRECT_STREAM_COUNT; ++First) {
    for (UINTN Second = First + 1; Second < REDIRECT_STREAM_COUNT; ++Second) {
      if (SameName(Plan->Targets[First][Kind].Name, Plan->Targets[Second][Kind].Name)) return true;
    }
  }
  return false;
}

EFI_STATUS CheckPlan(const CHAR16* Line, const REDIRECTION_PLAN* Plan) {
  for (UINTN Stream = 0; Stream < REDIRECT_STREAM_COUNT; ++Stream) {
    const REDIRECT_TARGET* Targets = Plan->Targets[Stream];
    for (UINTN Kind = 0; Kind < REDIRECT_KIND_COUNT; ++Kind) {
      // An operator with nothing behind it leaves an empty name.
      if (Targets[Kind].Name != nullptr && Targets[Kind].Name[0] == 0) return EFI_INVALID_PARAMETER;
    }
    // One stream cannot go to a file and a variable at once.
    if (Targets[REDIRECT_FILE].Name != nullptr && Targets[REDIRECT_VARIABLE].Name != nullptr) {
      return EFI_INVALID_PARAMETER;
    }
  }
  if (SharesTarget(Plan, REDIRECT_FILE) || SharesTarget(Plan, REDIRECT_VARIABLE)) return EFI_INVALID_PARAMETER;
  bool RedirectsOutput = false;
  for (UINTN Kind = 0; Kind < REDIRECT_KIND_COUNT; ++Kind) {
    RedirectsOutput = RedirectsOutput || Plan->Targets[REDIRECT_OUTPUT][Kind].Name != nullptr ||
                      Plan->Targets[REDIRECT_ERROR][Kind].Name != nullptr;
  }
  // Reconnecting every controller restarts the consoles under a redirected
  // file, so the two are not allowed together.
  if (RedirectsOutput && StrStr(Line, u"connect -r") != nullptr) return EFI_INVALID_PARAMETER;
  return EFI_SUCCESS;
}

// Once the "1>>v" form is found, the plain ">>v" and ">v" are no longer searched for; a found
// ">>v" likewise rules out ">v". This relies on the table listing them in that order.
bool Skipped(UINTN Index, const bool* Found) {
  if (Index == OUTPUT_VARIABLE_APPEND) return Found[OUTPUT_VARIABLE_APPEND_ONE];
  if (Index == OUTPUT_VARIABLE_REPLACE) return Found[OUTPUT_VARIABLE_APPEND_ONE] || Found[OUTPUT_VARIABLE_APPEND];
  return false;
}

// Every operator has its "<" or ">" within its first three characters, so no
// operator starts more than two characters before the line's first one; the
// searches start there, and a line without either has nothing to search.
UINTN FirstPossibleOperator(const CHAR16* Line) {
  UINTN Index = 0;
  while (Line[Index] != 0 && Line[Index] != u'<' && Line[Index] != u'>') ++Index;
  // In "ls 2> f" the angle is at 4 and the search starts at 2, the blank that begins the operator.
  return Index < 2 ? 0 : Index - 2;
}

bool HasAngle(const CHAR16* Line) { return StrChr(Line, u'<') != nullptr || StrChr(Line, u'>') != nullptr; }

EFI_STATUS FindOperators(const CHAR16* Line, CHAR16* Search, REDIRECTION_PLAN* Plan) {
  bool Found[OPERATOR_COUNT] = {};
  // Blanking operators out only removes angles, so the start stays valid.
  const UINTN From = FirstPossibleOperator(Search);
  for (UINTN Index = 0; Index < OPERATOR_COUNT; ++Index) {
    if (Skipped(Index, Found)) continue;
    const REDIRECT_OPERATOR& Operator = OPERATORS[Index];
    CHAR16* At = const_cast<CHAR16*>(StrStr(Search + From, Operator.Text));
    if (At == nullptr) continue;
    Found[Index] = true;
    const UINTN Position = static_cast<UINTN>(At - Search);
    const UINTN Length = StrLen(Operator.Text);
    // The match is wiped so that the next search can only hit a second use of the same operator.
    // It also keeps later entries from matching this text.
    for (UINTN Blank = 0; Blank < Length; ++Blank) At[Blank] = u' ';
    // The same operator twice gets a status of its own, which ApplyRedirections passes on to its
    // caller. Different operators for one stream and kind, such as ">" and ">>", give
    // EFI_INVALID_PARAMETER below.
    if (StrStr(Search + From, Operator.Text) != nullptr) return EFI_NOT_FOUND;
    REDIRECT_TARGET& Target = Plan->Targets[Operator.Stream][Operator.Kind];
    if (Target.Name != nullptr) return EFI_INVALID_PARAMETER;
    // The target is read from the line as typed, quotes and all.
    Target.Name = ReadTarget(Line + Position + Length, Operator.Kind);
    if (Target.Name == nullptr) return EFI_OUT_OF_RESOURCES;
    Target.Append = Operator.Append;
    Target.Ascii = Operator.Ascii;
    // Operators are found in table order, not line order, so the smallest position wins: in "ls >
    // a 2> b" the "2>" at 6 is found first, then ">" at 2 moves the cut to 2.
    if (Position < Plan->CommandLength) Plan->CommandLength = Position;
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS ParseRedirections(const CHAR16* Line, REDIRECTION_PLAN* Plan) {
  // Names already in the plan are overwritten without being freed, so it must not own any when it
  // comes in.
  ZeroMem(Plan, sizeof(*Plan));
  Plan->CommandLength = StrLen(Line);
  // Most of the work is skipped for a plain line: the plan has no targets and the command spans
  // the whole line.
  if (!HasAngle(Line)) return EFI_SUCCESS;
  POOL_PTR<CHAR16> Search(BlankQuotedText(Line));
  if (!Search) return EFI_OUT_OF_RESOURCES;
  EFI_STATUS Status = FindOperators(Line, Search.Get(), Plan);
  if (!EFI_ERROR(Status)) Status = CheckPlan(Line, Plan);
  // A failure may come after some names were read; they are freed here, so the caller has nothing
  // to release.
  if (EFI_ERROR(Status)) FreeRedirectionPlan(Plan);
  return Status;
}

void FreeRedirectionPlan(REDIRECTION_PLAN* Plan) {
  for (auto& Stream : Plan->Targets) {
    for (REDIRECT_TARGET& Target : Stream) FreePool(Target.Name);
  }
  // The command length survives the clearing, while the names become null and cannot be used after
  // their release.
  const UINTN Length = Plan->CommandLength;
  ZeroMem(Plan, sizeof(*Plan));
  Plan->CommandLength = Length;
}

BOOLEAN HasRedirections(const REDIRECTION_PLAN* Plan) {
  for (const auto& Stream : Plan->Targets) {
    for (const REDIRECT_TARGET& Target : Stream) {
      if (Target.Name != nullptr) return TRUE;
    }
  }
  return FALSE;
}
