/*
 * Evaluates one condition of an `if` line, given as separate words. EvaluateExpression strips a
 * leading "not", offers the words to EvaluateFunction and, if no test function claims them, hands
 * them to EvaluateComparison; the negation comes last. A comparison turns each side into text with
 * ItemText and then compares numbers or strings. Syntax faults are printed where they are found
 * and travel up as EFI_INVALID_PARAMETER, while running out of memory is passed up without a
 * message from here.
 */
#include "shell/commands/flow/condition_expression.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/flow/condition_number.h"
#include "shell/commands/flow/leading_word.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/find_file.h"
#include "shell/lib/formatter.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"

namespace {

// The OP_U forms compare numbers as unsigned, and OP_INVALID stands for a word that is no
// operator.
enum COMPARE_OPERATOR { OP_GT, OP_LT, OP_EQ, OP_NE, OP_GE, OP_LE, OP_UGT, OP_ULT, OP_UGE, OP_ULE, OP_INVALID };

struct OPERATOR_WORD {
  const CHAR16* Word;
  COMPARE_OPERATOR Operator;
};

// Tested in this order: the first prefix that matches wins.
constexpr OPERATOR_WORD OPERATORS[] = {
    {u"gt", OP_GT}, {u"lt", OP_LT},   {u"eq", OP_EQ},   {u"ne", OP_NE},   {u"ge", OP_GE},   {u"le", OP_LE},
    {u"==", OP_EQ}, {u"ugt", OP_UGT}, {u"ult", OP_ULT}, {u"uge", OP_UGE}, {u"ule", OP_ULE},
};

// TopBits replaces the top four bits of the number given to the function of that name; see
// ItemText.
struct ERROR_CLASS {
  const CHAR16* Word;
  UINT32 TopBits;
};

// The status classes in the 32-bit form that lasterror records.
constexpr ERROR_CLASS ERROR_CLASSES[] = {
    {u"efierror", 0x80000000U},
    {u"pierror", 0xA0000000U},
    {u"oemerror", 0xC0000000U},
};

void SyntaxError(const CHAR16* Word) { PrintLevel1(STR_L1_SYNTAX_ANALYZING, Word); }

// The text between "(" and a final ")" after a function word, as a new
// string in *Inner; EFI_INVALID_PARAMETER when the form is wrong.
EFI_STATUS Parenthesised(const CHAR16* Rest, POOL_PTR<CHAR16>* Inner) {
  const UINTN Length = StrLen(Rest);
  // Only the first and the last character are checked. "(12)" has length 4, so 2 characters are
  // copied from index 1, giving "12"; "()" gives an empty string.
  if (Length < 2 || Rest[0] != u'(' || Rest[Length - 1] != u')') return EFI_INVALID_PARAMETER;
  Inner->Reset(StrnDup(Rest + 1, Length - 2));
  return *Inner ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

// Looks Name up in the "profiles" variable, where an entry counts when it has a semicolon on both
// sides. In ";network1;", "network1" is found but "net" is not, because the character after the
// match is "w".
bool ProfileListed(const CHAR16* Name) {
  if (gEfiShellProtocol == nullptr) return false;
  const CHAR16* Profiles = gEfiShellProtocol->GetEnv(u"profiles");
  if (Profiles == nullptr) return false;
  const UINTN Length = StrLen(Name);
  for (const CHAR16* Semicolon = StrChr(Profiles, u';'); Semicolon != nullptr;
       Semicolon = StrChr(Semicolon + 1, u';')) {
    if (StrnCmp(Semicolon + 1, Name, Length) == 0 && Semicolon[Length + 1] == u';') return true;
  }
  return false;
}

// One of the test functions, when Arguments[0] starts with one: *Handled then
// says so and *Result holds its value.
EFI_STATUS EvaluateFunction(CHAR16* const* Arguments, UINTN Count, bool* Handled, bool* Result) {
  *Handled = true;
  // A match moves Cursor past the word, to the parenthesis if there is one. Each test therefore
  // starts again from the whole argument.
  const CHAR16* Cursor = Arguments[0];
  POOL_PTR<CHAR16> Inner;
  if (MatchLeadingWord(&Cursor, u"isint")) {
    const EFI_STATUS Status = Count == 1 ? Parenthesised(Cursor, &Inner) : EFI_INVALID_PARAMETER;
    if (Status == EFI_INVALID_PARAMETER) SyntaxError(u"isint");
    if (EFI_ERROR(Status)) return Status;
    *Result = IsConditionNumber(Inner.Get());
    return EFI_SUCCESS;
  }
  Cursor = Arguments[0];
  // The longer word has to be tried first: "exist" would also match "exists(x)" and leave "s(x)",
  // which Parenthesised refuses.
  if (MatchLeadingWord(&Cursor, u"exists") || MatchLeadingWord(&Cursor, u"exist")) {
    const CHAR16* Name = nullptr;
    EFI_STATUS Status = EFI_INVALID_PARAMETER;
    // Two spellings are accepted: the name as a second argument, or in parentheses within the
    // first. Any other mix keeps the preset EFI_INVALID_PARAMETER.
    if (*Cursor == 0 && Count == 2) {
      Name = Arguments[1];
      Status = EFI_SUCCESS;
    } else if (*Cursor != 0 && Count == 1) {
      Status = Parenthesised(Cursor, &Inner);
      Name = Inner.Get();
    }
    if (Status == EFI_INVALID_PARAMETER) SyntaxError(u"exist(s)");
    if (EFI_ERROR(Status)) return Status;
    *Result = !EFI_ERROR(PathExists(Name));
    return EFI_SUCCESS;
  }
  Cursor = Arguments[0];
  if (MatchLeadingWord(&Cursor, u"available")) {
    const EFI_STATUS Status = Count == 1 ? Parenthesised(Cursor, &Inner) : EFI_INVALID_PARAMETER;
    if (Status == EFI_INVALID_PARAMETER) SyntaxError(u"available");
    if (EFI_ERROR(Status)) return Status;
    // The result matters only as found or not found; the POOL_PTR releases the string.
    POOL_PTR<CHAR16> Found(FindFile(Inner.Get()));
    *Result = static_cast<bool>(Found);
    return EFI_SUCCESS;
  }
  Cursor = Arguments[0];
  if (MatchLeadingWord(&Cursor, u"profile")) {
    const EFI_STATUS Status = Count == 1 ? Parenthesised(Cursor, &Inner) : EFI_INVALID_PARAMETER;
    if (Status == EFI_INVALID_PARAMETER) SyntaxError(u"profile");
    if (EFI_ERROR(Status)) return Status;
    *Result = ProfileListed(Inner.Get());
    return EFI_SUCCESS;
  }
  *Handled = false;
  return EFI_SUCCESS;
}

// An item's text: the argument itself, or the value of a status-class
// function such as efierror(8), written into Buffer.
EFI_STATUS ItemText(const CHAR16* Argument, CHAR16* Buffer, UINTN BufferSize, const CHAR16** Text, bool* IsFunction) {
  *IsFunction = false;
  // On success *Text points either into Argument or into Buffer, so both must outlive its use.
  for (const ERROR_CLASS& Class : ERROR_CLASSES) {
    const CHAR16* Cursor = Argument;
    if (!MatchLeadingWord(&Cursor, Class.Word)) continue;
    *IsFunction = true;
    POOL_PTR<CHAR16> Inner;
    const EFI_STATUS Status = Parenthesised(Cursor, &Inner);
    if (Status == EFI_INVALID_PARAMETER || (!EFI_ERROR(Status) && !IsConditionNumber(Inner.Get()))) {
      SyntaxError(Class.Word);
      return EFI_INVALID_PARAMETER;
    }
    if (EFI_ERROR(Status)) return Status;
    // efierror(8) gives 8 | 0x80000000 = 0x80000008, and pierror(1) gives 0xA0000001. Top bits
    // already present in the number are masked off first. The result is written as hexadecimal
    // text so that it passes IsConditionNumber later.
    const UINT32 Value = (static_cast<UINT32>(ConditionNumberValue(Inner.Get())) & 0x0FFFFFFFU) | Class.TopBits;
    (void)FormatText(Buffer, BufferSize, u"0x%X", Value);
    *Text = Buffer;
    return EFI_SUCCESS;
  }
  *Text = Argument;
  return EFI_SUCCESS;
}

COMPARE_OPERATOR FindOperator(const CHAR16* Argument) {
  for (const OPERATOR_WORD& Entry : OPERATORS) {
    const CHAR16* Cursor = Argument;
    if (MatchLeadingWord(&Cursor, Entry.Word)) return Entry.Operator;
  }
  return OP_INVALID;
}

// Both sides arrive as 64-bit patterns and the operator decides how they are read. "-1" has all
// bits set, so it is below 1 for OP_LT but above 1 for OP_UGT. Equality is the same either way.
bool CompareNumbers(UINT64 Left, UINT64 Right, COMPARE_OPERATOR Operator) {
  const auto SignedLeft = static_cast<INT64>(Left);
  const auto SignedRight = static_cast<INT64>(Right);
  switch (Operator) {
    case OP_GT:
      return SignedLeft > SignedRight;
    case OP_LT:
      return SignedLeft < SignedRight;
    case OP_GE:
      return SignedLeft >= SignedRight;
    case OP_LE:
      return SignedLeft <= SignedRight;
    case OP_EQ:
      return Left == Right;
    case OP_NE:
      return Left != Right;
    case OP_UGT:
      return Left > Right;
    case OP_ULT:
      return Left < Right;
    case OP_UGE:
      return Left >= Right;
    case OP_ULE:
      return Left <= Right;
    case OP_INVALID:
      break;
  }
  return false;
}

// Applies the operator to the sign of a string comparison. Texts have no signedness, so the signed
// and unsigned forms share their cases.
bool CompareOrder(INTN Order, COMPARE_OPERATOR Operator) {
  switch (Operator) {
    case OP_GT:
    case OP_UGT:
      return Order > 0;
    case OP_LT:
    case OP_ULT:
      return Order < 0;
    case OP_GE:
    case OP_UGE:
      return Order >= 0;
    case OP_LE:
    case OP_ULE:
      return Order <= 0;
    case OP_EQ:
      return Order == 0;
    case OP_NE:
      return Order != 0;
    case OP_INVALID:
      break;
  }
  return false;
}

// The longest text ItemText writes is "0x" with 8 digits and a terminator, 11 characters.
constexpr UINTN ITEM_BUFFER_CHARACTERS = 24;

EFI_STATUS EvaluateComparison(CHAR16* const* Arguments, UINTN Count, CONDITION_FLAGS Flags, bool* Result) {
  *Result = false;
  // A comparison needs left item, operator and right item. Arguments[0] can be printed because
  // EvaluateExpression passes on at least one word.
  if (Count < 3) {
    SyntaxError(Arguments[0]);
    return EFI_INVALID_PARAMETER;
  }
  CHAR16 LeftBuffer[ITEM_BUFFER_CHARACTERS];
  CHAR16 RightBuffer[ITEM_BUFFER_CHARACTERS];
  const CHAR16* Left = nullptr;
  const CHAR16* Right = nullptr;
  bool LeftIsFunction = false;
  bool RightIsFunction = false;
  // The operator and the right item are still looked at after a bad left
  // item, so that every fault of the expression is reported.
  EFI_STATUS Status = ItemText(Arguments[0], LeftBuffer, sizeof(LeftBuffer), &Left, &LeftIsFunction);
  if (Status == EFI_OUT_OF_RESOURCES) return Status;
  if (!EFI_ERROR(Status) && !LeftIsFunction && Count > 3) {
    PrintLevel1(STR_L1_SYNTAX_AFTER, Arguments[2]);
    Status = EFI_INVALID_PARAMETER;
  }
  const COMPARE_OPERATOR Operator = FindOperator(Arguments[1]);
  if (Operator == OP_INVALID) {
    PrintLevel1(STR_L1_NO_OPERATOR, Arguments[1]);
    Status = EFI_INVALID_PARAMETER;
  }
  const EFI_STATUS RightStatus = ItemText(Arguments[2], RightBuffer, sizeof(RightBuffer), &Right, &RightIsFunction);
  if (EFI_ERROR(RightStatus)) return RightStatus;
  // After a failed left item Left is still null, so this return must come before the texts are
  // used.
  if (EFI_ERROR(Status)) return Status;
  // Both sides must be numbers, otherwise both are compared as text. "10" lt "9" is false as
  // numbers but true with ForceString, since "1" sorts before "9".
  if (!Flags.ForceString && IsConditionNumber(Left) && IsConditionNumber(Right)) {
    *Result = CompareNumbers(ConditionNumberValue(Left), ConditionNumberValue(Right), Operator);
  } else {
    *Result = CompareOrder(Flags.IgnoreCase ? CompareNames(Left, Right) : StrCmp(Left, Right), Operator);
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS EvaluateExpression(CHAR16* const* Arguments, UINTN Count, CONDITION_FLAGS Flags, bool* Result) {
  *Result = false;
  if (Count == 0) return EFI_INVALID_PARAMETER;
  bool Negate = false;
  const CHAR16* Cursor = Arguments[0];
  if (MatchLeadingWord(&Cursor, u"not")) {
    Negate = true;
    // A "not" with nothing after it is refused here, so the functions below can read Arguments[0].
    if (Count == 1) {
      SyntaxError(Arguments[0]);
      return EFI_INVALID_PARAMETER;
    }
    ++Arguments;
    --Count;
  }
  bool Handled = false;
  EFI_STATUS Status = EvaluateFunction(Arguments, Count, &Handled, Result);
  // A function that failed has already reported its fault, so its words are not tried as a
  // comparison as well.
  if (!EFI_ERROR(Status) && !Handled) Status = EvaluateComparison(Arguments, Count, Flags, Result);
  if (EFI_ERROR(Status)) return Status;
  // Negation is applied to a valid result only; the error return above comes first.
  if (Negate) *Result = !*Result;
  return EFI_SUCCESS;
}
