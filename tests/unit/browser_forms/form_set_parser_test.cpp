// Reading form sets: what a well-formed one becomes, every malformed shape the
// parser must refuse with its fault, and damaged bytes that must never be read
// past.
#include "browser/forms/form_set_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "browser/forms/expression.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/hii/ifr_builder.h"
#include "platform/hii/string_package.h"
#include "platform/runtime/pool.h"

namespace {

constexpr EFI_GUID FORM_SET_GUID = {0x51c8a6d0, 0x0e6b, 0x4f3e, {0x8a, 0x1b, 0x7c, 0x2d, 0x90, 0x11, 0x22, 0x01}};
constexpr EFI_GUID STORE_GUID = {0x51c8a6d0, 0x0e6b, 0x4f3e, {0x8a, 0x1b, 0x7c, 0x2d, 0x90, 0x11, 0x22, 0x02}};
constexpr EFI_GUID LIST_GUID = {0x51c8a6d0, 0x0e6b, 0x4f3e, {0x8a, 0x1b, 0x7c, 0x2d, 0x90, 0x11, 0x22, 0x03}};

using BODY = std::function<void(IFR_BUILDER&)>;

// A form set with a 4-byte buffer store and one form around Body.
void Wrap(IFR_BUILDER& B, const BODY& Body) {
  // The two Ends below close the form and the form set, so Body has to close every scope it opens.
  // Questions in Body may use store 1, with offsets and widths that stay within its 4 bytes.
  B.FormSet(FORM_SET_GUID, 1, 0, nullptr, 0);
  B.VarStore(STORE_GUID, 1, 4, "Store");
  B.Form(0x100, 1);
  Body(B);
  B.End();
  B.End();
}

class FORM_SET_PARSER_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  // The package list of the opcodes, in pool memory (what the browser exports).
  std::vector<UINT8> ListOf(IFR_BUILDER& Builder) {
    // Copies the list into a vector so that tests can cut and alter the bytes, and gives the pool
    // block back at once.
    EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
    EXPECT_EQ(BuildFormPackageList(LIST_GUID, Builder.Data(), Builder.Size(), nullptr, 0, &List), EFI_SUCCESS);
    const auto* Bytes = reinterpret_cast<const UINT8*>(List);
    std::vector<UINT8> Copy(Bytes, Bytes + List->PackageLength);
    FreePool(List);
    return Copy;
  }
  // Parses a pool copy of Bytes; the form set (when made) owns it.
  EFI_STATUS Parse(const std::vector<UINT8>& Bytes, FORM_SET** FormSet, FORM_SET_FAULT* Fault,
                   const EFI_GUID* Guid = &FORM_SET_GUID) {
    // The copy has exactly the size of Bytes, which lets a sanitizer see a read of even one byte
    // beyond it. After a failure the copy still belongs to this helper and is freed here; after a
    // success FreeFormSet releases it, so the caller must not free it separately.
    auto* Copy = static_cast<UINT8*>(AllocateCopyPool(Bytes.data(), Bytes.size()));
    const EFI_STATUS Status = ParseFormSet(Copy, Bytes.size(), Guid, nullptr, FormSet, Fault);
    if (EFI_ERROR(Status)) FreePool(Copy);
    return Status;
  }
};

TEST_F(FORM_SET_PARSER_TEST, AWellFormedFormSetBecomesItsModel) {
  IFR_BUILDER B;
  Wrap(B, [](IFR_BUILDER& B) {
    // The subtitle opens a scope, the suppress-if opens another inside it, and the checkbox sits
    // in both. The two Ends after the checkbox close them from the inside out, so the one-of and
    // the numeric are neither children of the subtitle nor suppressed.
    B.Subtitle(2, 0, 0, IFR_SCOPE::OPEN);
    B.SuppressIf();
    B.EqIdVal(0x10, 1);
    B.CheckBox({3, 0, 0x10, 1, 0, 0});
    B.End();
    B.End();
    // The question is two bytes wide at offset 1, so it covers bytes 1 and 2 of the 4-byte store,
    // next to the checkbox in byte 0. A one-of opens its own scope for its options, which the End
    // below closes.
    B.OneOf({4, 0, 0x11, 1, 1, 0}, EFI_IFR_NUMERIC_SIZE_2, 0, 9, 0);
    B.Option(5, EFI_IFR_OPTION_DEFAULT, EFI_IFR_TYPE_NUM_SIZE_16, 7);
    B.End();
    // The scope has to be asked for here, because the default value that follows must lie inside
    // the numeric.
    B.Numeric({6, 0, 0x12, 0, 0, 0}, EFI_IFR_NUMERIC_SIZE_4, 1, 1000, 5, IFR_SCOPE::OPEN);
    B.Default(EFI_HII_DEFAULT_CLASS_MANUFACTURING, EFI_IFR_TYPE_NUM_SIZE_32, 500);
    B.End();
  });
  FORM_SET* FormSet = nullptr;
  FORM_SET_FAULT Fault;
  ASSERT_EQ(Parse(ListOf(B), &FormSet, &Fault), EFI_SUCCESS);
  EXPECT_TRUE(FormSet->Guid == FORM_SET_GUID);
  FORM* Form = FindForm(FormSet, 0x100);
  ASSERT_NE(Form, nullptr);
  STATEMENT* Subtitle = StatementOf(Form->Statements.ForwardLink);
  EXPECT_EQ(Subtitle->Operand, EFI_IFR_SUBTITLE_OP);
  // The checkbox is the subtitle's child, governed by the suppress-if.
  STATEMENT* CheckBox = FindQuestion(FormSet, 0x10);
  ASSERT_NE(CheckBox, nullptr);
  // The suppress-if between the two does not count as a parent: it becomes an entry in Conditions,
  // while Parent names the enclosing statement.
  EXPECT_EQ(CheckBox->Parent, Subtitle);
  ASSERT_NE(CheckBox->Conditions, nullptr);
  EXPECT_EQ(CheckBox->Conditions->Kind, CONDITION_KIND::SUPPRESS);
  STATEMENT* OneOf = FindQuestion(FormSet, 0x11);
  EXPECT_EQ(OneOf->Storage, FindStorage(FormSet, 1));
  EXPECT_EQ(OneOf->Width, 2);
  EXPECT_EQ(OptionOf(OneOf->Options.ForwardLink)->Value, 7u);
  STATEMENT* Numeric = FindQuestion(FormSet, 0x12);
  // The numeric was declared with store 0, so it has no storage and keeps its value in a local
  // edit buffer instead.
  EXPECT_EQ(Numeric->Storage, nullptr);
  EXPECT_NE(Numeric->LocalEdit, nullptr);
  EXPECT_EQ(Numeric->Maximum, 1000u);
  EXPECT_EQ(Numeric->Step, 5u);
  EXPECT_EQ(DefaultOf(Numeric->Defaults.ForwardLink)->Id, EFI_HII_DEFAULT_CLASS_MANUFACTURING);
  FreeFormSet(FormSet);
}

TEST_F(FORM_SET_PARSER_TEST, MalformedFormSetsAreRefusedWithTheirFault) {
  struct CASE {
    const char* What;
    BODY Body;
    bool Wrapped;  // inside a well-formed form set and form
    EFI_STATUS Status;
    IFR_FAULT Fault;
  };
  // Each row breaks one rule, and the numbers are chosen to miss narrowly. The numeric past its
  // store starts at offset 3 and is 2 bytes wide, so it ends at 5 in a store of 4. The password
  // has a minimum of 9 and a maximum of 8. The short numeric has 14 bytes, the header and 12 more,
  // and stops before its range is complete.
  const CASE Cases[] = {
      {"an opcode longer than its package", [](IFR_BUILDER& B) { B.Raw(EFI_IFR_TEXT_OP, 60, false, "\x01", 1); },
       true, EFI_INVALID_PARAMETER, IFR_FAULT::TRUNCATED},
      {"an opcode shorter than its header", [](IFR_BUILDER& B) { B.Raw(EFI_IFR_TEXT_OP, 1, false, nullptr, 0); },
       true, EFI_INVALID_PARAMETER, IFR_FAULT::TOO_SHORT},
      {"a numeric shorter than its range",
       [](IFR_BUILDER& B) { B.Raw(EFI_IFR_NUMERIC_OP, 14, false, "\x01\x00\x00\x00\x20\x00\x00\x00\x00\x00\x00\x00", 12); },
       true, EFI_INVALID_PARAMETER, IFR_FAULT::TOO_SHORT},
      {"an end with no scope open", [](IFR_BUILDER& B) {
         // The first End closes the form set, so the raw one finds no scope left to close.
         B.FormSet(FORM_SET_GUID, 1, 0, nullptr, 0);
         B.End();
         B.Raw(EFI_IFR_END_OP, 2, false, nullptr, 0);
       },
       false, EFI_INVALID_PARAMETER, IFR_FAULT::STRAY_END},
      {"a scope that never closes", [](IFR_BUILDER& B) { B.Subtitle(2, 0, 0, IFR_SCOPE::OPEN); }, true,
       EFI_INVALID_PARAMETER, IFR_FAULT::UNCLOSED_SCOPE},
      {"two questions with one id", [](IFR_BUILDER& B) {
         B.CheckBox({2, 0, 0x10, 0, 0, 0});
         B.CheckBox({3, 0, 0x10, 0, 0, 0});
       },
       true, EFI_INVALID_PARAMETER, IFR_FAULT::BAD_FIELD},
      {"a question of a store the form set lacks", [](IFR_BUILDER& B) { B.CheckBox({2, 0, 0x10, 9, 0, 0}); }, true,
       EFI_INVALID_PARAMETER, IFR_FAULT::MISSING},
      {"a question past the end of its store",
       [](IFR_BUILDER& B) { B.Numeric({2, 0, 0x10, 1, 3, 0}, EFI_IFR_NUMERIC_SIZE_2, 0, 9, 1); }, true,
       EFI_INVALID_PARAMETER, IFR_FAULT::PAST_STORE},
      {"a store name with no end inside its opcode",
       [](IFR_BUILDER& B) {
         // The opcode is 24 bytes long, 2 of header and the 22 given here, and the last two are
         // the letters of the name. The terminator would lie in the next opcode, so the search for
         // it has to stop at the opcode's own length. Its store id differs from the 1 of the
         // wrapper, so a duplicate id cannot be the cause of the refusal.
         B.Raw(EFI_IFR_VARSTORE_OP, 24, false,
               "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x05\x00\x04\x00\x41\x42", 22);
       },
       true, EFI_INVALID_PARAMETER, IFR_FAULT::BAD_FIELD},
      {"an option outside a one-of", [](IFR_BUILDER& B) { B.Option(2, 0, EFI_IFR_TYPE_NUM_SIZE_8, 1); }, true,
       EFI_INVALID_PARAMETER, IFR_FAULT::BAD_FIELD},
      {"a check outside a question", [](IFR_BUILDER& B) {
         // The check stands directly in the form, with no question around it that it could belong
         // to.
         B.NoSubmitIf(2);
         B.Operator(EFI_IFR_TRUE_OP);
         B.End();
       },
       true, EFI_INVALID_PARAMETER, IFR_FAULT::BAD_FIELD},
      {"a password longer than its minimum allows", [](IFR_BUILDER& B) { B.Password({2, 0, 0x10, 0, 0, 0}, 9, 8); },
       true, EFI_INVALID_PARAMETER, IFR_FAULT::BAD_FIELD},
      {"no form set of that GUID", [](IFR_BUILDER& B) { B.FormSet(LIST_GUID, 1, 0, nullptr, 0); B.End(); }, false,
       EFI_NOT_FOUND, IFR_FAULT::NONE},
  };
  for (const CASE& Case : Cases) {
    IFR_BUILDER B;
    if (Case.Wrapped) {
      B.FormSet(FORM_SET_GUID, 1, 0, nullptr, 0);
      B.VarStore(STORE_GUID, 1, 4, "Store");
      B.Form(0x100, 1);
      Case.Body(B);
      // These two rows leave out the closing Ends: one is about scopes still open when the package
      // ends, and in the other the overlong opcode stays the last thing in the package.
      if (Case.Fault != IFR_FAULT::UNCLOSED_SCOPE && Case.Fault != IFR_FAULT::TRUNCATED) {
        B.End();
        B.End();
      }
    } else {
      Case.Body(B);
    }
    // The builder must have accepted the malformed bytes; otherwise the refusal below would say
    // nothing about the parser.
    ASSERT_EQ(B.Status(), EFI_SUCCESS) << Case.What;
    FORM_SET* FormSet = nullptr;
    FORM_SET_FAULT Fault;
    EXPECT_EQ(Parse(ListOf(B), &FormSet, &Fault), Case.Status) << Case.What;
    // The fault is compared along with the status, since most rows share one status. A form set
    // that is merely absent is no damage, so that row expects EFI_NOT_FOUND with no fault.
    EXPECT_EQ(Fault.Fault, Case.Fault) << Case.What;
    EXPECT_EQ(FormSet, nullptr) << Case.What;
  }
}

TEST_F(FORM_SET_PARSER_TEST, ListHeadersThatClaimMoreThanTheBytesAreRefused) {
  IFR_BUILDER B;
  Wrap(B, [](IFR_BUILDER& B) { B.CheckBox({2, 0, 0x10, 1, 0, 0}); });
  std::vector<UINT8> List = ListOf(B);
  FORM_SET* FormSet = nullptr;
  FORM_SET_FAULT Fault;
  // The list header keeps its old length, so it now promises 6 bytes more than are present.
  std::vector<UINT8> Short(List.begin(), List.end() - 6);
  EXPECT_EQ(Parse(Short, &FormSet, &Fault), EFI_INVALID_PARAMETER) << "the list claims more than there is";
  std::vector<UINT8> Bad = List;
  Bad[20] = 0xFF;  // the forms package claims 0xFF bytes more
  // The list header takes 20 bytes, so this is the second byte of the package header, whose length
  // is a 24-bit little-endian number. With both bytes changed it reads 0x7FFF, far more than the
  // list holds.
  Bad[21] = 0x7F;
  EXPECT_EQ(Parse(Bad, &FormSet, &Fault), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Fault.Fault, IFR_FAULT::TRUNCATED);
}

TEST_F(FORM_SET_PARSER_TEST, DamagedFormSetsNeverReadOutsideTheirBytes) {
  // Every cut of the list and every single-byte change is either parsed or
  // refused; what parses has its conditions evaluated. The sanitizers catch
  // any read past the copy.
  IFR_BUILDER B;
  // The body mixes the two kinds of expression, an opcode with a counted list inside it and a
  // sequence of stack operators, so that damage can reach both the counts and the operands. The
  // gray-out asks whether question 0x10 plus 1 equals 2.
  Wrap(B, [](IFR_BUILDER& B) {
    B.SuppressIf();
    B.EqIdValList(0x10, std::vector<UINT16>{1, 2}.data(), 2);
    B.CheckBox({2, 0, 0x10, 1, 0, 0});
    B.End();
    B.GrayOutIf();
    B.QuestionRef(0x10);
    B.Uint8(1);
    B.Operator(EFI_IFR_ADD_OP);
    B.Uint16(2);
    B.Operator(EFI_IFR_EQUAL_OP);
    B.OneOf({3, 0, 0x11, 1, 1, 0}, EFI_IFR_NUMERIC_SIZE_1, 0, 3, 0);
    B.Option(4, 0, EFI_IFR_TYPE_NUM_SIZE_8, 1);
    B.End();
    B.End();
    B.String({5, 0, 0x12, 0, 0, 0}, 0, 4);
  });
  const std::vector<UINT8> Good = ListOf(B);
  auto Try = [&](std::vector<UINT8> Bytes) {
    FORM_SET* FormSet = nullptr;
    FORM_SET_FAULT Fault;
    const EFI_STATUS Status = Parse(Bytes, &FormSet, &Fault);
    // EFI_NOT_FOUND is allowed because a change can hit the form set's GUID, after which the bytes
    // are well formed but no longer the form set asked for.
    EXPECT_TRUE(Status == EFI_SUCCESS || Status == EFI_INVALID_PARAMETER || Status == EFI_NOT_FOUND);
    if (Status != EFI_SUCCESS) return;
    for (LIST_ENTRY* Link : ListLinks(&FormSet->Forms)) {
      // The results do not matter, only that evaluation stays inside the bytes. Parsing alone
      // would not exercise the operands of the expressions.
      ForEachStatement(&FormOf(Link)->Statements, [&](STATEMENT* Statement) {
        (void)ConditionHolds(Statement->Conditions, CONDITION_KIND::SUPPRESS, FormSet, Statement);
        (void)ConditionHolds(Statement->Conditions, CONDITION_KIND::GRAY_OUT, FormSet, Statement);
      });
    }
    FreeFormSet(FormSet);
  };
  // Starts with a bare list header, because the length patched below must fit in the cut, and runs
  // up to and including the undamaged list.
  for (size_t Length = sizeof(EFI_HII_PACKAGE_LIST_HEADER); Length <= Good.size(); ++Length) {
    std::vector<UINT8> Cut(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Length));
    const UINT32 ListLength = static_cast<UINT32>(Length);
    // The list length at offset 16 is set to the length of the cut. Otherwise the check of the
    // list header would refuse each shortened list at once, and the package and opcode checks
    // behind it would not be reached.
    std::memcpy(Cut.data() + 16, &ListLength, 4);
    Try(Cut);
  }
  for (size_t At = sizeof(EFI_HII_PACKAGE_LIST_HEADER); At < Good.size(); ++At) {
    // In an opcode's length byte the low seven bits are the length and the top bit opens a scope.
    // These values therefore give a length of zero, a bare header, the longest length, a scope
    // with length zero, and the longest length with a scope.
    for (UINT8 Value : {UINT8{0x00}, UINT8{0x02}, UINT8{0x7F}, UINT8{0x80}, UINT8{0xFF}}) {
      std::vector<UINT8> Bad = Good;
      Bad[At] = Value;
      Try(Bad);
    }
  }
}

}  // namespace
