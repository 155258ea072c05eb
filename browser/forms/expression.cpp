/*
 * Evaluates form expressions, which are opcodes in postfix order, on a small stack of typed
 * values. Run reads the opcodes one by one and Step pops the operands and pushes the result; a
 * rule reference calls Run again on the same stack. Operands of the wrong kind give Undefined,
 * which mostly passes on through later operators, while a stack that runs over or under ends the
 * evaluation. The functions at the end wrap this for callers: a condition holds only for a nonzero
 * number or TRUE, so one that cannot be evaluated does not hold.
 */
#include "browser/forms/expression.h"

#include "browser/forms/ifr_reader.h"
#include "browser/forms/question_value.h"
#include "browser/forms/package_text.h"

namespace {

// Shared by an expression and the rules it refers to, so a rule has only the room its callers
// left.
constexpr UINTN STACK_DEPTH = 32;
// Counted over one whole evaluation, rules included; a ninth string becomes Undefined.
constexpr UINTN MAX_FETCHED_STRINGS = 8;
constexpr UINTN MAX_RULE_NESTING = 8;

enum class KIND : UINT8 { UNDEFINED, NUMBER, BOOLEAN, STRING, BUFFER };

// Bytes is borrowed, either from a question's edit buffer or from a string the evaluator fetched,
// so a VALUE must not outlive its evaluator.
struct VALUE {
  KIND Kind;
  UINT64 Number;       // NUMBER, and BOOLEAN as 0 or 1
  const UINT8* Bytes;  // STRING: UCS-2 at any alignment; BUFFER: its bytes
  UINTN Size;          // STRING: characters; BUFFER: bytes
};

constexpr VALUE UNDEFINED = {KIND::UNDEFINED, 0, nullptr, 0};
VALUE Number(UINT64 N) { return {KIND::NUMBER, N, nullptr, 0}; }
VALUE Boolean(bool B) { return {KIND::BOOLEAN, B ? 1u : 0u, nullptr, 0}; }

// Assembled byte by byte because the text may sit at an odd address: the bytes 0x41 0x00 give
// 0x0041. Index must be below Size.
UINT16 CharAt(const VALUE& String, UINTN Index) {
  return static_cast<UINT16>(String.Bytes[2 * Index] | (String.Bytes[2 * Index + 1] << 8));
}

// -1, 0 or 1; false when the two cannot be compared.
bool Compare(const VALUE& Left, const VALUE& Right, int* Order) {
  // Numbers and booleans mix, so TRUE equals 1. Every other pairing needs two strings or two
  // buffers.
  const bool LeftNumeric = Left.Kind == KIND::NUMBER || Left.Kind == KIND::BOOLEAN;
  const bool RightNumeric = Right.Kind == KIND::NUMBER || Right.Kind == KIND::BOOLEAN;
  if (LeftNumeric && RightNumeric) {
    *Order = Left.Number < Right.Number ? -1 : Left.Number > Right.Number ? 1 : 0;
    return true;
  }
  if (Left.Kind != Right.Kind || (Left.Kind != KIND::STRING && Left.Kind != KIND::BUFFER)) return false;
  // The first difference decides; without one the shorter is less, so "AB" comes before "ABC".
  // Characters are compared by code, with no regard to language or case.
  const UINTN Common = Left.Size < Right.Size ? Left.Size : Right.Size;
  for (UINTN I = 0; I < Common; ++I) {
    const UINT16 A = Left.Kind == KIND::STRING ? CharAt(Left, I) : Left.Bytes[I];
    const UINT16 B = Right.Kind == KIND::STRING ? CharAt(Right, I) : Right.Bytes[I];
    if (A != B) {
      *Order = A < B ? -1 : 1;
      return true;
    }
  }
  *Order = Left.Size < Right.Size ? -1 : Left.Size > Right.Size ? 1 : 0;
  return true;
}

// Holds the state of one evaluation and owns the strings fetched for it, which the destructor
// frees. A copy would free them twice, hence the deleted copy operations.
class EVALUATOR {
 public:
  EVALUATOR(FORM_SET* FormSet, STATEMENT* This) : FormSet_(FormSet), This_(This) {}
  EVALUATOR(const EVALUATOR&) = delete;
  EVALUATOR& operator=(const EVALUATOR&) = delete;
  ~EVALUATOR() {
    for (UINTN I = 0; I < FetchedCount_; ++I) FreePool(Fetched_[I]);
  }

  VALUE Run(const EXPRESSION& Expression, UINTN Nesting);

 private:
  VALUE QuestionValue(EFI_QUESTION_ID Id);
  VALUE PackageString(EFI_STRING_ID Id);
  bool Step(const IFR_OPCODE& Op, UINTN Nesting);
  // A full stack refuses the value, and the false travels through Step to Run, which gives up on
  // the expression.
  bool Push(const VALUE& Value) {
    if (Top_ == STACK_DEPTH) return false;
    Stack_[Top_++] = Value;
    return true;
  }
  bool Pop(VALUE* Value) {
    if (Top_ == 0) return false;
    *Value = Stack_[--Top_];
    return true;
  }

  FORM_SET* FormSet_;
  STATEMENT* This_;
  VALUE Stack_[STACK_DEPTH];
  UINTN Top_ = 0;
  CHAR16* Fetched_[MAX_FETCHED_STRINGS];
  UINTN FetchedCount_ = 0;
};

// Reads the edit value, not the saved one, so conditions follow what the user has entered but not
// yet saved. A missing question, or one without a buffer, is Undefined. Types without a case of
// their own are compared as raw bytes.
VALUE ValueOf(const STATEMENT* Question) {
  const UINT8* Bytes = Question == nullptr ? nullptr : EditBytes(Question);
  if (Bytes == nullptr) return UNDEFINED;
  switch (Question->ValueType) {
    case EFI_IFR_TYPE_NUM_SIZE_8:
    case EFI_IFR_TYPE_NUM_SIZE_16:
    case EFI_IFR_TYPE_NUM_SIZE_32:
    case EFI_IFR_TYPE_NUM_SIZE_64:
      return Number(ReadNumber(Bytes, Question->Width));
    case EFI_IFR_TYPE_BOOLEAN:
      return Boolean(Bytes[0] != 0);
    case EFI_IFR_TYPE_STRING:
      return {KIND::STRING, 0, Bytes, StringValueLength(Bytes, Question->Width)};
    default:
      return {KIND::BUFFER, 0, Bytes, Question->Width};
  }
}

VALUE EVALUATOR::QuestionValue(EFI_QUESTION_ID Id) { return ValueOf(FindQuestion(FormSet_, Id)); }

VALUE EVALUATOR::PackageString(EFI_STRING_ID Id) {
  if (FetchedCount_ == MAX_FETCHED_STRINGS) return UNDEFINED;
  CHAR16* Text = PackageText(FormSet_, Id);
  if (Text == nullptr) return UNDEFINED;
  // Kept until the evaluator is destroyed, because the returned value points into the text.
  Fetched_[FetchedCount_++] = Text;
  UINTN Length = 0;
  while (Text[Length] != 0) ++Length;
  return {KIND::STRING, 0, reinterpret_cast<const UINT8*>(Text), Length};
}

// False stops the evaluation: the stack ran over or under.
bool EVALUATOR::Step(const IFR_OPCODE& Op, UINTN Nesting) {
  // Operands are read at fixed offsets after the two-byte header. IsEvaluatedOpCode lists the
  // shortest length at which those reads stay inside the opcode.
  const UINT8* B = Op.Bytes;
  VALUE Left;
  VALUE Right;
  VALUE Third;
  switch (Op.OpCode) {
    case EFI_IFR_TRUE_OP:
      return Push(Boolean(true));
    case EFI_IFR_FALSE_OP:
      return Push(Boolean(false));
    case EFI_IFR_ZERO_OP:
      return Push(Number(0));
    case EFI_IFR_ONE_OP:
      return Push(Number(1));
    case EFI_IFR_ONES_OP:
      return Push(Number(~static_cast<UINT64>(0)));
    case EFI_IFR_UNDEFINED_OP:
      return Push(UNDEFINED);
    case EFI_IFR_UINT8_OP:
      return Push(Number(B[2]));
    case EFI_IFR_UINT16_OP:
      return Push(Number(IfrUint16(B, 2)));
    case EFI_IFR_UINT32_OP:
      return Push(Number(IfrUint32(B, 2)));
    case EFI_IFR_UINT64_OP:
      return Push(Number(IfrUint64(B, 2)));
    case EFI_IFR_QUESTION_REF1_OP:
      return Push(QuestionValue(IfrUint16(B, 2)));
    case EFI_IFR_THIS_OP:
      return Push(ValueOf(This_));
    case EFI_IFR_STRING_REF1_OP:
      return Push(PackageString(IfrUint16(B, 2)));
    case EFI_IFR_EQ_ID_VAL_OP:
    case EFI_IFR_EQ_ID_ID_OP:
    case EFI_IFR_EQ_ID_VAL_LIST_OP: {
      Left = QuestionValue(IfrUint16(B, 2));
      // These opcodes compare numbers only: a string or buffer question gives Undefined, not
      // FALSE.
      if (Left.Kind != KIND::NUMBER && Left.Kind != KIND::BOOLEAN) return Push(UNDEFINED);
      if (Op.OpCode == EFI_IFR_EQ_ID_VAL_OP) return Push(Boolean(Left.Number == IfrUint16(B, 4)));
      if (Op.OpCode == EFI_IFR_EQ_ID_ID_OP) {
        Right = QuestionValue(IfrUint16(B, 4));
        int Order;
        return Push(Compare(Left, Right, &Order) ? Boolean(Order == 0) : UNDEFINED);
      }
      const UINT16 Count = IfrUint16(B, 4);
      // The list begins at byte 6 with two bytes an entry, so a Count of 3 needs a Length of at
      // least 12. A count that claims more would be read beyond the opcode.
      if (6 + 2 * static_cast<UINTN>(Count) > Op.Length) return Push(UNDEFINED);
      bool Listed = false;
      for (UINT16 I = 0; I < Count; ++I) Listed = Listed || Left.Number == IfrUint16(B, 6 + 2 * I);
      return Push(Boolean(Listed));
    }
    case EFI_IFR_DUP_OP:
      if (!Pop(&Left)) return false;
      // The popped value goes back twice, so one free slot is needed.
      return Push(Left) && Push(Left);
    case EFI_IFR_RULE_REF_OP: {
      // Stays Undefined when no rule has the id or the nesting limit is reached. The loop does not
      // stop at a match, so of several rules with one id the last decides.
      VALUE Result = UNDEFINED;
      for (LIST_ENTRY* Link : ListLinks(&FormSet_->Rules)) {
        RULE* Rule = BASE_CR(Link, RULE, Link);
        // A rule that refers to itself, directly or not, ends as Undefined.
        if (Rule->Id == B[2] && Nesting < MAX_RULE_NESTING) Result = Run(Rule->Expression, Nesting + 1);
      }
      return Push(Result);
    }
    case EFI_IFR_NOT_OP:
    case EFI_IFR_BITWISE_NOT_OP:
    case EFI_IFR_TO_BOOLEAN_OP:
    case EFI_IFR_TO_UINT_OP:
    case EFI_IFR_LENGTH_OP:
    case EFI_IFR_QUESTION_REF2_OP:
    case EFI_IFR_QUESTION_REF3_OP:
    case EFI_IFR_STRING_REF2_OP:
      // One operand is popped for all of these. Each case checks its kind, and an Undefined
      // operand fits none of them, so it stays Undefined.
      if (!Pop(&Left)) return false;
      switch (Op.OpCode) {
        case EFI_IFR_NOT_OP:
          // Takes booleans only: NOT of the number 0 is Undefined, not TRUE.
          return Push(Left.Kind == KIND::BOOLEAN ? Boolean(Left.Number == 0) : UNDEFINED);
        case EFI_IFR_BITWISE_NOT_OP:
          return Push(Left.Kind == KIND::NUMBER ? Number(~Left.Number) : UNDEFINED);
        case EFI_IFR_TO_BOOLEAN_OP:
          return Push(Left.Kind == KIND::NUMBER || Left.Kind == KIND::BOOLEAN ? Boolean(Left.Number != 0) : UNDEFINED);
        case EFI_IFR_TO_UINT_OP:
          return Push(Left.Kind == KIND::NUMBER || Left.Kind == KIND::BOOLEAN ? Number(Left.Number) : UNDEFINED);
        case EFI_IFR_LENGTH_OP:
          return Push(Left.Kind == KIND::STRING || Left.Kind == KIND::BUFFER ? Number(Left.Size) : UNDEFINED);
        case EFI_IFR_STRING_REF2_OP:
          // Ids are 16 bits wide. Without the range test the cast would cut 0x10005 down to 5 and
          // fetch an unrelated string.
          return Push(Left.Kind == KIND::NUMBER && Left.Number <= 0xFFFF
                          ? PackageString(static_cast<EFI_STRING_ID>(Left.Number))
                          : UNDEFINED);
        default:  // a question named by the number on the stack
          return Push(Left.Kind == KIND::NUMBER && Left.Number <= 0xFFFF
                          ? QuestionValue(static_cast<EFI_QUESTION_ID>(Left.Number))
                          : UNDEFINED);
      }
    case EFI_IFR_CONDITIONAL_OP:
      // The last value pushed is the one for FALSE, then the one for TRUE,
      // then the condition.
      if (!Pop(&Third) || !Pop(&Right) || !Pop(&Left)) return false;
      return Push(Left.Kind != KIND::BOOLEAN ? UNDEFINED : Left.Number != 0 ? Right : Third);
    default:
      break;
  }
  // The binary operators: the right operand is on top.
  if (!Pop(&Right) || !Pop(&Left)) return false;
  // Comes before the operators, so an Undefined side is never ignored: FALSE AND Undefined is
  // Undefined, not FALSE.
  if (Left.Kind == KIND::UNDEFINED || Right.Kind == KIND::UNDEFINED) return Push(UNDEFINED);
  int Order = 0;
  switch (Op.OpCode) {
    case EFI_IFR_AND_OP:
    case EFI_IFR_OR_OP:
      // Numbers are not taken as truth values here; an expression has to convert them first.
      if (Left.Kind != KIND::BOOLEAN || Right.Kind != KIND::BOOLEAN) return Push(UNDEFINED);
      return Push(Boolean(Op.OpCode == EFI_IFR_AND_OP ? (Left.Number & Right.Number) != 0
                                                      : (Left.Number | Right.Number) != 0));
    case EFI_IFR_EQUAL_OP:
    case EFI_IFR_NOT_EQUAL_OP:
    case EFI_IFR_GREATER_THAN_OP:
    case EFI_IFR_GREATER_EQUAL_OP:
    case EFI_IFR_LESS_THAN_OP:
    case EFI_IFR_LESS_EQUAL_OP:
      // Values that cannot be compared give Undefined for all six operators, so a string and a
      // number are neither equal nor unequal.
      if (!Compare(Left, Right, &Order)) return Push(UNDEFINED);
      switch (Op.OpCode) {
        case EFI_IFR_EQUAL_OP:
          return Push(Boolean(Order == 0));
        case EFI_IFR_NOT_EQUAL_OP:
          return Push(Boolean(Order != 0));
        case EFI_IFR_GREATER_THAN_OP:
          return Push(Boolean(Order > 0));
        case EFI_IFR_GREATER_EQUAL_OP:
          return Push(Boolean(Order >= 0));
        case EFI_IFR_LESS_THAN_OP:
          return Push(Boolean(Order < 0));
        default:
          return Push(Boolean(Order <= 0));
      }
    default:
      break;
  }
  // Whatever is left is arithmetic, which takes numbers only. An opcode without a case below also
  // ends as Undefined, with its two operands gone.
  if (Left.Kind != KIND::NUMBER || Right.Kind != KIND::NUMBER) return Push(UNDEFINED);
  const UINT64 L = Left.Number;
  const UINT64 R = Right.Number;
  switch (Op.OpCode) {
    case EFI_IFR_BITWISE_AND_OP:
      return Push(Number(L & R));
    case EFI_IFR_BITWISE_OR_OP:
      return Push(Number(L | R));
    case EFI_IFR_SHIFT_LEFT_OP:
      // C++ leaves a shift by 64 or more undefined, so the result that all bits were shifted out
      // is given explicitly.
      return Push(Number(R >= 64 ? 0 : L << R));
    case EFI_IFR_SHIFT_RIGHT_OP:
      return Push(Number(R >= 64 ? 0 : L >> R));
    case EFI_IFR_ADD_OP:
      // Arithmetic is unsigned and wraps at 64 bits: 3 minus 5 gives 0xFFFFFFFFFFFFFFFE, which
      // then compares greater than 3.
      return Push(Number(L + R));
    case EFI_IFR_SUBTRACT_OP:
      return Push(Number(L - R));
    case EFI_IFR_MULTIPLY_OP:
      return Push(Number(L * R));
    case EFI_IFR_DIVIDE_OP:
      // A zero divisor would fault the processor; it makes the result Undefined instead.
      return Push(R == 0 ? UNDEFINED : Number(L / R));
    case EFI_IFR_MODULO_OP:
      return Push(R == 0 ? UNDEFINED : Number(L % R));
    default:
      return Push(UNDEFINED);
  }
}

VALUE EVALUATOR::Run(const EXPRESSION& Expression, UINTN Nesting) {
  if (Expression.Broken || Expression.Start == nullptr) return UNDEFINED;
  // A rule starts with its caller's operands already on the stack, so the result is judged
  // relative to this depth, not to zero.
  const UINTN Base = Top_;
  IFR_READER Reader(Expression.Start, Expression.Size);
  IFR_OPCODE Op;
  while (Reader.Next(&Op)) {
    if (!Step(Op, Nesting)) {
      // Puts the depth back to where it began, so a failed rule costs its caller only an Undefined
      // operand and not the whole evaluation.
      Top_ = Base;
      return UNDEFINED;
    }
  }
  // A well-formed expression leaves exactly its result.
  if (Top_ != Base + 1) {
    Top_ = Base;
    return UNDEFINED;
  }
  // With Base 0, the opcodes for 2, 3 and ADD leave the single value 5 at depth 1. It is taken off
  // here, and a referring rule opcode pushes it again itself.
  return Stack_[--Top_];
}

}  // namespace

// Wider than IsEvaluatedOpCode: EFI_IFR_TO_LOWER_OP, for one, belongs to an expression but cannot
// be evaluated. The ranges rely on the numbering of the IFR opcodes.
bool IsExpressionOpCode(UINT8 OpCode) {
  return (OpCode >= EFI_IFR_EQ_ID_VAL_OP && OpCode <= EFI_IFR_NOT_OP) ||
         (OpCode >= EFI_IFR_TO_LOWER_OP && OpCode <= EFI_IFR_MAP_OP) || OpCode == EFI_IFR_VERSION_OP ||
         (OpCode >= EFI_IFR_MATCH_OP && OpCode <= EFI_IFR_SPAN_OP) || OpCode == EFI_IFR_CATENATE_OP ||
         OpCode == EFI_IFR_SECURITY_OP || OpCode == EFI_IFR_MATCH2_OP;
}

// The lengths are the two-byte header plus the operands Step reads: 2 + 1 for a rule id, 2 + 8 for
// a 64-bit number. An opcode added to Step belongs here too, with its length.
bool IsEvaluatedOpCode(UINT8 OpCode, UINT8 Length) {
  switch (OpCode) {
    case EFI_IFR_EQ_ID_VAL_OP:
    case EFI_IFR_EQ_ID_ID_OP:
    case EFI_IFR_EQ_ID_VAL_LIST_OP:
      return Length >= 6;
    case EFI_IFR_UINT8_OP:
    case EFI_IFR_RULE_REF_OP:
      return Length >= 3;
    case EFI_IFR_UINT16_OP:
    case EFI_IFR_QUESTION_REF1_OP:
    case EFI_IFR_STRING_REF1_OP:
      return Length >= 4;
    case EFI_IFR_UINT32_OP:
      return Length >= 6;
    case EFI_IFR_UINT64_OP:
      return Length >= 10;
    // Only the plain form: the others name questions of other form sets.
    case EFI_IFR_QUESTION_REF3_OP:
      return Length == 2;
    // These carry nothing that Step reads beyond the header, so any length will do.
    case EFI_IFR_AND_OP:
    case EFI_IFR_OR_OP:
    case EFI_IFR_NOT_OP:
    case EFI_IFR_EQUAL_OP:
    case EFI_IFR_NOT_EQUAL_OP:
    case EFI_IFR_GREATER_THAN_OP:
    case EFI_IFR_GREATER_EQUAL_OP:
    case EFI_IFR_LESS_THAN_OP:
    case EFI_IFR_LESS_EQUAL_OP:
    case EFI_IFR_BITWISE_AND_OP:
    case EFI_IFR_BITWISE_OR_OP:
    case EFI_IFR_BITWISE_NOT_OP:
    case EFI_IFR_SHIFT_LEFT_OP:
    case EFI_IFR_SHIFT_RIGHT_OP:
    case EFI_IFR_ADD_OP:
    case EFI_IFR_SUBTRACT_OP:
    case EFI_IFR_MULTIPLY_OP:
    case EFI_IFR_DIVIDE_OP:
    case EFI_IFR_MODULO_OP:
    case EFI_IFR_QUESTION_REF2_OP:
    case EFI_IFR_TRUE_OP:
    case EFI_IFR_FALSE_OP:
    case EFI_IFR_TO_UINT_OP:
    case EFI_IFR_TO_BOOLEAN_OP:
    case EFI_IFR_STRING_REF2_OP:
    case EFI_IFR_CONDITIONAL_OP:
    case EFI_IFR_ZERO_OP:
    case EFI_IFR_ONE_OP:
    case EFI_IFR_ONES_OP:
    case EFI_IFR_UNDEFINED_OP:
    case EFI_IFR_LENGTH_OP:
    case EFI_IFR_DUP_OP:
    case EFI_IFR_THIS_OP:
      return true;
    default:
      return false;
  }
}

// Any nonzero number holds, so 2 counts as true. Undefined, strings and buffers do not, which
// leaves a statement visible when its suppress-if cannot be evaluated.
bool ExpressionHolds(const EXPRESSION& Expression, FORM_SET* FormSet, STATEMENT* This) {
  EVALUATOR Evaluator(FormSet, This);
  const VALUE Result = Evaluator.Run(Expression, 0);
  return (Result.Kind == KIND::BOOLEAN || Result.Kind == KIND::NUMBER) && Result.Number != 0;
}

// The return value tells a result of 0 from no result at all; Value is left untouched when it is
// false.
bool EvaluateNumber(const EXPRESSION& Expression, FORM_SET* FormSet, STATEMENT* This, UINT64* Value) {
  EVALUATOR Evaluator(FormSet, This);
  const VALUE Result = Evaluator.Run(Expression, 0);
  if (Result.Kind != KIND::BOOLEAN && Result.Kind != KIND::NUMBER) return false;
  *Value = Result.Number;
  return true;
}

// Conditions of another kind are stepped over without ending the walk: asked for SUPPRESS, a
// gray-out inside a suppress-if is skipped and the outer condition evaluated. Nothing is cached,
// so each call sees the current edit values. A null Innermost means no condition, hence false.
bool ConditionHolds(CONDITION* Innermost, CONDITION_KIND Kind, FORM_SET* FormSet, STATEMENT* This) {
  for (CONDITION* Condition = Innermost; Condition != nullptr; Condition = Condition->Outer) {
    if (Condition->Kind == Kind && ExpressionHolds(Condition->Expression, FormSet, This)) return true;
  }
  return false;
}
