// The expressions of conditions and checks, over question values set by hand.
#include "browser/forms/expression.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/forms/form_set_parser.h"
#include "browser/forms/question_value.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/hii/ifr_builder.h"
#include "platform/hii/string_package.h"
#include "platform/runtime/pool.h"

namespace {

constexpr EFI_GUID FORM_SET_GUID = {0x51c8a6d0, 0x0e6b, 0x4f3e, {0x8a, 0x1b, 0x7c, 0x2d, 0x90, 0x11, 0x22, 0x11}};
constexpr EFI_GUID LIST_GUID = {0x51c8a6d0, 0x0e6b, 0x4f3e, {0x8a, 0x1b, 0x7c, 0x2d, 0x90, 0x11, 0x22, 0x12}};

// The questions the expressions read: a checkbox (on), a byte (5), another
// byte (5), a string ("Boot"), and the text statement the condition governs.
constexpr EFI_QUESTION_ID FLAG = 0x10;
constexpr EFI_QUESTION_ID FIVE = 0x11;
constexpr EFI_QUESTION_ID ALSO_FIVE = 0x12;
constexpr EFI_QUESTION_ID NAME = 0x13;
// No statement built by Holds has this id, so looking it up must fail.
constexpr EFI_QUESTION_ID MISSING = 0x99;

using EXPRESSION_BODY = std::function<void(IFR_BUILDER&)>;

class EXPRESSION_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  // Whether the expression holds as the condition of a question (FIVE is
  // the one it belongs to, for THIS).
  bool Holds(const EXPRESSION_BODY& Expression) {
    // Each call builds, parses and frees a form set of its own, so no row of the table can affect
    // another. The expression sits inside a suppress-if around FIVE, travels through the real
    // parser, and is evaluated from the conditions attached to that question.
    IFR_BUILDER B;
    B.FormSet(FORM_SET_GUID, 1, 0, nullptr, 0);
    B.Form(1, 1);
    // The store field of these questions is 0, so no variable store is needed and their values
    // live in edit buffers of their own, which are filled in by hand after parsing.
    B.CheckBox({2, 0, FLAG, 0, 0, 0});
    B.Numeric({2, 0, ALSO_FIVE, 0, 0, 0}, EFI_IFR_NUMERIC_SIZE_1, 0, 9, 1);
    B.String({2, 0, NAME, 0, 0, 0}, 0, 8);
    // A rule that refers to itself never ends: its value is Undefined.
    B.Raw(EFI_IFR_RULE_OP, 3, true, "\x07", 1);
    // The reference names rule 7 while inside rule 7. Evaluation must notice the cycle and give up
    // instead of recursing until the stack runs out.
    B.Raw(EFI_IFR_RULE_REF_OP, 3, false, "\x07", 1);
    B.End();
    B.SuppressIf();
    Expression(B);
    // FIVE is the only question inside the suppress-if, so it alone carries the expression. The
    // three Ends after it close the suppress-if, the form and the form set.
    B.Numeric({2, 0, FIVE, 0, 0, 0}, EFI_IFR_NUMERIC_SIZE_1, 0, 9, 1);
    B.End();
    B.End();
    B.End();
    EXPECT_EQ(B.Finish(), EFI_SUCCESS);
    EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
    EXPECT_EQ(BuildFormPackageList(LIST_GUID, B.Data(), B.Size(), nullptr, 0, &List), EFI_SUCCESS);
    FORM_SET* FormSet = nullptr;
    FORM_SET_FAULT Fault;
    EXPECT_EQ(ParseFormSet(reinterpret_cast<UINT8*>(List), List->PackageLength, &FORM_SET_GUID, nullptr, &FormSet,
                           &Fault),
              EFI_SUCCESS);
    // The failed expectations above have already been recorded; returning here only keeps the
    // lines below from using a null form set.
    if (FormSet == nullptr) return false;
    EditBytes(FindQuestion(FormSet, FLAG))[0] = 1;
    EditBytes(FindQuestion(FormSet, FIVE))[0] = 5;
    EditBytes(FindQuestion(FormSet, ALSO_FIVE))[0] = 5;
    // Eight bytes are the four characters of "Boot" without a terminator. The length of 4 expected
    // further down relies on the rest of the edit buffer being zero.
    CopyMem(EditBytes(FindQuestion(FormSet, NAME)), u"Boot", 8);
    STATEMENT* This = FindQuestion(FormSet, FIVE);
    // The answer is a plain bool, so an undefined result and a false one look alike here. Rows
    // that expect false for an undefined value show that the condition does not hold, not why.
    const bool Result = ConditionHolds(This->Conditions, CONDITION_KIND::SUPPRESS, FormSet, This);
    FreeFormSet(FormSet);
    return Result;
  }
};

void Op(IFR_BUILDER& B, UINT8 OpCode) { B.Operator(OpCode); }

TEST_F(EXPRESSION_TEST, OperatorsTypesAndUndefinedValues) {
  struct CASE {
    const char* What;
    EXPRESSION_BODY Expression;
    bool Holds;
  };
  // One row captures this array by reference, so it has to stay in scope until the loop has run
  // the whole table.
  const UINT16 List[] = {1, 5, 9};
  const CASE Cases[] = {
      {"true", [](IFR_BUILDER& B) { Op(B, EFI_IFR_TRUE_OP); }, true},
      {"false", [](IFR_BUILDER& B) { Op(B, EFI_IFR_FALSE_OP); }, false},
      {"a question equal to a value", [](IFR_BUILDER& B) { B.EqIdVal(FIVE, 5); }, true},
      {"a question not equal to a value", [](IFR_BUILDER& B) { B.EqIdVal(FIVE, 4); }, false},
      {"a checkbox that is on", [](IFR_BUILDER& B) { B.EqIdVal(FLAG, 1); }, true},
      {"a question in a list", [&](IFR_BUILDER& B) { B.EqIdValList(FIVE, List, 3); }, true},
      {"two questions alike", [](IFR_BUILDER& B) { B.EqIdId(FIVE, ALSO_FIVE); }, true},
      {"a question the form set lacks", [](IFR_BUILDER& B) { B.EqIdVal(MISSING, 0); }, false},
      {"greater than: the right operand is on top", [](IFR_BUILDER& B) {
         // Pushes 5, then 3, and asks whether 5 > 3. Swapped operands would ask 3 > 5 and fail.
         B.QuestionRef(FIVE);
         B.Uint8(3);
         Op(B, EFI_IFR_GREATER_THAN_OP);
       },
       true},
      {"arithmetic", [](IFR_BUILDER& B) {
         // 5 * 2 = 10, 10 - 3 = 7, 7 == 7. The constants are 16, 32 and 64 bits wide on purpose of
         // the check: numbers of different widths must mix and compare by value.
         B.QuestionRef(FIVE);
         B.Uint16(2);
         Op(B, EFI_IFR_MULTIPLY_OP);
         B.Uint32(3);
         Op(B, EFI_IFR_SUBTRACT_OP);
         B.Uint64(7);
         Op(B, EFI_IFR_EQUAL_OP);
       },
       true},
      {"bits and shifts", [](IFR_BUILDER& B) {
         // 0x0C >> 2 = 3, then 3 | 1 = 3, which equals the 3 pushed last.
         B.Uint8(0x0C);
         B.Uint8(2);
         Op(B, EFI_IFR_SHIFT_RIGHT_OP);
         B.Uint8(1);
         Op(B, EFI_IFR_BITWISE_OR_OP);
         B.Uint8(3);
         Op(B, EFI_IFR_EQUAL_OP);
       },
       true},
      {"division by zero is undefined", [](IFR_BUILDER& B) {
         B.Uint8(1);
         Op(B, EFI_IFR_ZERO_OP);
         Op(B, EFI_IFR_DIVIDE_OP);
       },
       false},
      {"not of a number is undefined", [](IFR_BUILDER& B) {
         // If the 0 were taken as a boolean, its negation would be true and the condition would
         // hold. A number does count as a boolean when it is the final result, as the row with a
         // lone 2 shows, but not as the operand of NOT.
         B.Uint8(0);
         Op(B, EFI_IFR_NOT_OP);
       },
       false},
      {"and with undefined", [](IFR_BUILDER& B) {
         Op(B, EFI_IFR_TRUE_OP);
         Op(B, EFI_IFR_UNDEFINED_OP);
         Op(B, EFI_IFR_AND_OP);
       },
       false},
      {"or of a false and a true", [](IFR_BUILDER& B) {
         Op(B, EFI_IFR_FALSE_OP);
         Op(B, EFI_IFR_TRUE_OP);
         Op(B, EFI_IFR_OR_OP);
       },
       true},
      {"a conditional picks the middle for true", [](IFR_BUILDER& B) {
         // The operands are pushed as condition, value for true, value for false, so the value for
         // false is on top. True selects the 1, which then holds as a non-zero number.
         Op(B, EFI_IFR_TRUE_OP);
         Op(B, EFI_IFR_ONE_OP);
         Op(B, EFI_IFR_ZERO_OP);
         Op(B, EFI_IFR_CONDITIONAL_OP);
       },
       true},
      {"a conditional picks the last for false", [](IFR_BUILDER& B) {
         Op(B, EFI_IFR_FALSE_OP);
         Op(B, EFI_IFR_ONE_OP);
         Op(B, EFI_IFR_ZERO_OP);
         Op(B, EFI_IFR_CONDITIONAL_OP);
       },
       false},
      {"the length of a string question", [](IFR_BUILDER& B) {
         B.QuestionRef(NAME);
         Op(B, EFI_IFR_LENGTH_OP);
         B.Uint8(4);
         Op(B, EFI_IFR_EQUAL_OP);
       },
       true},
      {"a string does not compare with a number", [](IFR_BUILDER& B) {
         // 4 is also the length of "Boot", so a comparison that reduced the string to its length
         // would wrongly hold.
         B.QuestionRef(NAME);
         B.Uint8(4);
         Op(B, EFI_IFR_EQUAL_OP);
       },
       false},
      {"this question", [](IFR_BUILDER& B) {
         Op(B, EFI_IFR_THIS_OP);
         B.Uint8(5);
         Op(B, EFI_IFR_EQUAL_OP);
       },
       true},
      {"dup", [](IFR_BUILDER& B) {
         B.Uint8(9);
         Op(B, EFI_IFR_DUP_OP);
         Op(B, EFI_IFR_EQUAL_OP);
       },
       true},
      {"a question named by the stack", [](IFR_BUILDER& B) {
         // The id 0x11 itself is pushed; the operator replaces it with the value of that question,
         // 5.
         B.Uint16(FIVE);
         Op(B, EFI_IFR_QUESTION_REF2_OP);
         B.Uint8(5);
         Op(B, EFI_IFR_EQUAL_OP);
       },
       true},
      {"a non-zero number holds", [](IFR_BUILDER& B) { B.Uint8(2); }, true},
      {"an operator without operands", [](IFR_BUILDER& B) { Op(B, EFI_IFR_AND_OP); }, false},
      {"two values left over", [](IFR_BUILDER& B) {
         // Both values are true, yet the result is refused: an expression must leave exactly one
         // value on the stack.
         Op(B, EFI_IFR_TRUE_OP);
         Op(B, EFI_IFR_TRUE_OP);
       },
       false},
      {"a rule that refers to itself", [](IFR_BUILDER& B) { B.Raw(EFI_IFR_RULE_REF_OP, 3, false, "\x07", 1); }, false},
      {"an opcode the evaluator does not know", [](IFR_BUILDER& B) {
         // The TRUE underneath must not survive as the result when a later opcode cannot be
         // evaluated.
         Op(B, EFI_IFR_TRUE_OP);
         Op(B, EFI_IFR_TO_UPPER_OP);
       },
       false},
  };
  for (const CASE& Case : Cases) EXPECT_EQ(Holds(Case.Expression), Case.Holds) << Case.What;
}

}  // namespace
