// Reading the browser's records: the display style and banners over all
// statements, ordered-list arrays bounded by their buffers, option values
// bounded by their opcodes, and the question a hot key asks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "lantern/display_style.h"
#include "lantern/hot_key.h"
#include "lantern/messages.h"
#include "lantern/options.h"
#include "platform/browser/ifr_extensions.h"
#include "platform/hii/ifr_builder.h"

namespace {

// Feeds hand-built IFR opcodes to the code that reads display records and checks what it makes of
// them. For the display style, STATEMENTS lays a statement over each opcode of a builder, and
// MoveList passes the whole list to a form and back. The statements point into the builder's bytes
// and the list runs through the statements, so both must live as long as the form uses them. The
// option and hot key tests set up their input directly.
constexpr EFI_GUID FORMSET = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Statements over the opcodes of a builder, one per opcode, in one list.
class STATEMENTS {
 public:
  explicit STATEMENTS(const IFR_BUILDER& Ifr) {
    InitializeListHead(&Head);
    for (UINTN At = 0; At < Ifr.Size();) {
      auto& S = Records.emplace_back();
      S.OpCode = const_cast<UINT8*>(Ifr.Data() + At);
      // The low seven bits of an opcode's second byte are its length; the top bit is the scope
      // flag and must be masked off.
      At += Ifr.Data()[At + 1] & 0x7F;
    }
    // Linked in a second pass because emplace_back may move the records while the vector grows,
    // which would leave earlier links pointing at freed memory.
    for (DISPLAY_STATEMENT& S : Records) {
      InitializeListHead(&S.Nested);
      InitializeListHead(&S.Options);
      InsertTailList(&Head, &S.Link);
    }
  }
  LIST_ENTRY Head;
  std::vector<DISPLAY_STATEMENT> Records;
};

DISPLAY_FORM EmptyForm() {
  DISPLAY_FORM Form = {};
  InitializeListHead(&Form.Statements);
  InitializeListHead(&Form.OutOfFormStatements);
  InitializeListHead(&Form.HotKeys);
  return Form;
}

class DISPLAY_STYLE_TEST : public hostfw::FIRMWARE_TEST {};

TEST_F(DISPLAY_STYLE_TEST, BannersBeforeWhatAsksForTheFrontPageStillCount) {
  IFR_BUILDER Out;
  Out.Banner(0x20, 0, IFR_BANNER_ALIGN_LEFT);
  Out.Banner(0x21, 5, IFR_BANNER_ALIGN_RIGHT);
  Out.Banner(0x22, 6, IFR_BANNER_ALIGN_LEFT);  // past the banner rows
  Out.Banner(0x23, 1, 3);                      // no such alignment
  // The formset, whose class asks for the front page, comes after the banners, so they have to be
  // kept before the style is known.
  Out.FormSet(FORMSET, 1, 2, &FRONT_PAGE_FORMSET_CLASS_GUID, 1);
  STATEMENTS OutOfForm(Out);
  DISPLAY_FORM Form = EmptyForm();
  MoveList(&OutOfForm.Head, &Form.OutOfFormStatements);
  BANNERS Banners;
  ASSERT_EQ(DetectDisplayStyle(&Form, &Banners), DISPLAY_STYLE::FRONT_PAGE);
  EXPECT_EQ(Banners.Title[0][0], 0x20);
  // Title is indexed by row and then alignment: row 5, right.
  EXPECT_EQ(Banners.Title[5][2], 0x21);
  // Banner 0x23 names row 1 with an unknown alignment, so it must not end up in this slot.
  EXPECT_EQ(Banners.Title[1][0], 0);
  MoveList(&Form.OutOfFormStatements, &OutOfForm.Head);
}

TEST_F(DISPLAY_STYLE_TEST, OnlyTheFrontPageClassOrSubclassAsksForIt) {
  const EFI_GUID OtherClass = FORMSET;
  IFR_BUILDER Framed;
  Framed.Banner(0x20, 0, IFR_BANNER_ALIGN_LEFT);
  Framed.FormSet(FORMSET, 1, 2, &OtherClass, 1);
  Framed.SubClass(1);
  // A subclass opcode cut before its value asks for nothing.
  UINT8 Cut[sizeof(EFI_GUID) + 1];
  std::memcpy(Cut, &IFR_VENDOR_EXTENSION_GUID, sizeof(EFI_GUID));
  Cut[sizeof(EFI_GUID)] = IFR_EXTEND_OP_SUBCLASS;
  // The payload is the GUID and the extended opcode, 17 bytes, so the declared length of 19 ends
  // just where the subclass value would begin.
  Framed.Raw(EFI_IFR_GUID_OP, 2 + sizeof(Cut), false, Cut, sizeof(Cut));
  STATEMENTS Statements(Framed);
  DISPLAY_FORM Form = EmptyForm();
  MoveList(&Statements.Head, &Form.Statements);
  BANNERS Banners;
  EXPECT_EQ(DetectDisplayStyle(&Form, &Banners), DISPLAY_STYLE::FRAMED);
  EXPECT_EQ(Banners.Title[0][0], 0);  // banners belong to the front page only
  MoveList(&Form.Statements, &Statements.Head);

  IFR_BUILDER Subclass;
  Subclass.SubClass(IFR_SUBCLASS_FRONT_PAGE);
  STATEMENTS Nested(Subclass);
  STATEMENTS Parent(Framed);
  // Parent holds the same opcodes that were just found to be FRAMED, so a different answer can
  // only come from the statement nested below its first one.
  MoveList(&Nested.Head, &Parent.Records[0].Nested);
  MoveList(&Parent.Head, &Form.Statements);
  EXPECT_EQ(DetectDisplayStyle(&Form, &Banners), DISPLAY_STYLE::FRONT_PAGE);
  // Undone from the outside in, so that each list is back with its own head before the locals go
  // away.
  MoveList(&Form.Statements, &Parent.Head);
  MoveList(&Parent.Records[0].Nested, &Nested.Head);
}

class OPTIONS_TEST : public hostfw::FIRMWARE_TEST {};

TEST_F(OPTIONS_TEST, OrderedArraysStopAtTheBufferAndOptionValuesAtTheirOpcode) {
  IFR_BUILDER Ifr;
  Ifr.OrderedList({2, 3, 0x10, 0, 0, 0}, 200);  // claims 200 containers
  Ifr.Option(4, 0, EFI_IFR_TYPE_NUM_SIZE_16, 0x0302);
  const UINT8 Truncated[] = {5, 0, 0, EFI_IFR_TYPE_NUM_SIZE_64, 0x09};  // one value byte of eight
  Ifr.Raw(EFI_IFR_ONE_OF_OPTION_OP, 2 + sizeof(Truncated), false, Truncated, sizeof(Truncated));
  Ifr.End();
  DISPLAY_STATEMENT List = {};
  List.OpCode = const_cast<UINT8*>(Ifr.Data());
  InitializeListHead(&List.Options);
  DISPLAY_OPTION Options[2] = {};
  const UINTN OptionOffset = Ifr.Data()[1] & 0x7F;
  Options[0].OptionOpCode = const_cast<UINT8*>(Ifr.Data() + OptionOffset);
  // The second option's opcode begins where the first one's length ends.
  Options[1].OptionOpCode = Options[0].OptionOpCode + (Options[0].OptionOpCode[1] & 0x7F);
  InsertTailList(&List.Options, &Options[0].Link);
  InsertTailList(&List.Options, &Options[1].Link);
  UINT16 Values[3] = {0x0302, 9, 0};
  List.Value.Buffer = reinterpret_cast<UINT8*>(Values);
  // Five bytes at two bytes an element make 5 / 2 = 2 elements. This limit wins over the 200
  // containers the opcode claims, and the third value is left out.
  List.Value.BufferLen = 5;  // two whole elements and a stray byte

  const ORDERED_ARRAY Array = OrderedArrayOf(&List);
  EXPECT_EQ(Array.Width, 2U);
  EXPECT_EQ(Array.Count, 2U);
  EXPECT_EQ(ElementAt(Array, 1), 9U);
  // Only the byte 0x09 lies within the opcode, so the eight-byte value reads as 9 and takes
  // nothing from the opcode that follows.
  EXPECT_EQ(ReadOption(&Options[1]).Number, 9U);
  OPTION Found;
  EXPECT_TRUE(FindOptionByNumber(&List, 9, &Found));
  EXPECT_EQ(Found.Record, &Options[1]);
}

class HOT_KEY_TEST : public hostfw::FIRMWARE_TEST {};

TEST_F(HOT_KEY_TEST, TheQuestionHasTheFirstPartAsWrittenAndTheOthersInLowerCase) {
  // The words of the question come from the loaded messages, so this has to come before the first
  // BuildHotKeyQuestion.
  ASSERT_EQ(LoadMessages(), EFI_SUCCESS);
  struct CASE {
    UINT32 Action;
    const char16_t* Question;
  };
  // The parts are joined by "and", and only the first keeps its capital. FORM_ACTION_GOTO adds no
  // words: together with FORM_ACTION_EXIT the question is just "Exit?".
  const CASE CASES[] = {
      {FORM_ACTION_SUBMIT, u"Save configuration changes?"},
      {FORM_ACTION_SUBMIT | FORM_ACTION_EXIT, u"Save configuration changes and exit?"},
      {FORM_ACTION_DISCARD | FORM_ACTION_DEFAULT | FORM_ACTION_RESET,
       u"Discard configuration changes and load default configuration and reset?"},
      {FORM_ACTION_EXIT | FORM_ACTION_GOTO, u"Exit?"},
  };
  for (const CASE& Case : CASES) {
    STRING_BUILDER Question;
    ASSERT_TRUE(BuildHotKeyQuestion(Case.Action, &Question));
    EXPECT_EQ(std::u16string(Question.Text(), Question.Length()), Case.Question) << Case.Action;
  }
  UnloadMessages();
}

}  // namespace
