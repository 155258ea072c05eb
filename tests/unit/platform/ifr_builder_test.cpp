// The IFR builder, checked by walking the opcode stream it produces the way a
// form browser reads it: header lengths chain the opcodes, scope bits nest them.
#include "platform/hii/ifr_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/browser/ifr_extensions.h"
#include "platform/runtime/pool.h"

namespace {

// An arbitrary identity for the form sets and variable stores built here; no test depends on its
// value.
constexpr EFI_GUID FORMSET_GUID = {0x2a8c9f10, 0x1b2c, 0x4d3e, {0x8f, 0x90, 0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6}};
// Shared by the question opcodes below. Its ID, 0x1001, is read back from the stream at byte 6.
constexpr IFR_QUESTION QUESTION = {0x10, 0x11, 0x1001, 1, 4, EFI_IFR_FLAG_CALLBACK};

// One opcode taken from the stream. Bytes holds the whole of it, header included, so the offsets
// passed to Field count from the opcode byte.
struct OPCODE {
  UINT8 Code;
  UINT8 Length;
  bool Scope;
  UINTN Depth;  // how many scopes enclose it
  std::vector<UINT8> Bytes;
};

// Walks the stream; fails the test when a length is 0 or runs past the end.
std::vector<OPCODE> Walk(const IFR_BUILDER& Builder) {
  std::vector<OPCODE> Opcodes;
  UINTN Depth = 0;
  for (UINTN At = 0; At < Builder.Size();) {
    EFI_IFR_OP_HEADER Header;
    // Opcodes are packed with no padding and may start at odd offsets, so the header is copied out
    // and not read through a cast pointer.
    std::memcpy(&Header, Builder.Data() + At, sizeof(Header));
    EXPECT_GE(Header.Length(), sizeof(Header)) << "at " << At;
    EXPECT_LE(At + Header.Length(), Builder.Size()) << "at " << At;
    // The EXPECTs above record a failure but carry on. This break is what ends the walk, since a
    // length of 0 would leave At where it is for ever.
    if (Header.Length() < sizeof(Header) || At + Header.Length() > Builder.Size()) break;
    // Depth drops before an END is recorded and rises after an opening opcode is, so both ends of
    // a scope get the same depth: the form set and its END are both at 0.
    if (Header.OpCode == EFI_IFR_END_OP) --Depth;
    Opcodes.push_back({Header.OpCode, Header.Length(), Header.Scope(), Depth,
                       std::vector<UINT8>(Builder.Data() + At, Builder.Data() + At + Header.Length())});
    if (Header.Scope()) ++Depth;
    At += Header.Length();
  }
  return Opcodes;
}

// Reads a T at Offset, which may be unaligned, as fields of packed opcodes often are. Offset +
// sizeof(T) must stay within the opcode's length; nothing here checks it.
template <typename T>
T Field(const OPCODE& Opcode, UINTN Offset) {
  T Value;
  std::memcpy(&Value, Opcode.Bytes.data() + Offset, sizeof(T));
  return Value;
}

// The builder takes its buffer from the firmware's memory, so even tests that install nothing need
// the firmware running. It also lets one of them make an allocation fail.
class IFR_BUILDER_TEST : public hostfw::FIRMWARE_TEST {};

TEST_F(IFR_BUILDER_TEST, AFormSetNestsItsFormsQuestionsAndOptions) {
  IFR_BUILDER Ifr;
  Ifr.FormSet(FORMSET_GUID, 2, 3, &FRONT_PAGE_FORMSET_CLASS_GUID, 1);
  Ifr.DefaultStore(4, EFI_HII_DEFAULT_CLASS_STANDARD);
  Ifr.VarStore(FORMSET_GUID, 1, 16, "Data");
  Ifr.Form(1, 5);
  // A one-of opens its scope by itself, to hold its options, and needs an End. The checkbox
  // further down does so only because it is given IFR_SCOPE::OPEN.
  Ifr.OneOf(QUESTION, EFI_IFR_NUMERIC_SIZE_2, 0, 9, 0);
  Ifr.Option(6, EFI_IFR_OPTION_DEFAULT, EFI_IFR_TYPE_NUM_SIZE_16, 0x1234);
  Ifr.Option(7, 0, EFI_IFR_TYPE_NUM_SIZE_16, 2);
  Ifr.End();
  Ifr.CheckBox(QUESTION, EFI_IFR_CHECKBOX_DEFAULT, IFR_SCOPE::OPEN);
  Ifr.Default(EFI_HII_DEFAULT_CLASS_STANDARD, EFI_IFR_TYPE_BOOLEAN, 1);
  Ifr.End();
  Ifr.End();
  EXPECT_EQ(Ifr.OpenScopes(), 1U);
  // An open scope makes Finish fail without spoiling the builder: after the missing End the same
  // stream finishes with success. Errors from the building calls, in contrast, stick.
  EXPECT_EQ(Ifr.Finish(), EFI_INVALID_PARAMETER);  // the form set is still open
  Ifr.End();
  ASSERT_EQ(Ifr.Finish(), EFI_SUCCESS);

  const std::vector<OPCODE> Ops = Walk(Ifr);
  // The expected opcodes in stream order, each with the number of scopes around it. An END carries
  // the depth of the opcode it closes.
  const std::vector<std::pair<UINT8, UINTN>> SHAPE = {
      {EFI_IFR_FORM_SET_OP, 0}, {EFI_IFR_DEFAULTSTORE_OP, 1}, {EFI_IFR_VARSTORE_OP, 1},   {EFI_IFR_FORM_OP, 1},
      {EFI_IFR_ONE_OF_OP, 2},   {EFI_IFR_ONE_OF_OPTION_OP, 3}, {EFI_IFR_ONE_OF_OPTION_OP, 3}, {EFI_IFR_END_OP, 2},
      {EFI_IFR_CHECKBOX_OP, 2}, {EFI_IFR_DEFAULT_OP, 3},       {EFI_IFR_END_OP, 2},         {EFI_IFR_END_OP, 1},
      {EFI_IFR_END_OP, 0}};
  // Fatal on a mismatch, because the loop and the checks after it index Ops directly.
  ASSERT_EQ(Ops.size(), SHAPE.size());
  for (UINTN I = 0; I < SHAPE.size(); ++I) {
    EXPECT_EQ(Ops[I].Code, SHAPE[I].first) << "opcode " << I;
    EXPECT_EQ(Ops[I].Depth, SHAPE[I].second) << "opcode " << I;
  }
  // The form set counts its class GUID in Flags and carries it at byte 23.
  EXPECT_EQ(Ops[0].Length, sizeof(EFI_IFR_FORM_SET));
  EXPECT_EQ(Field<UINT8>(Ops[0], 22), 1);
  EXPECT_TRUE(Field<EFI_GUID>(Ops[0], 23) == FRONT_PAGE_FORMSET_CLASS_GUID);
  // The store's name follows 22 bytes of fixed fields and is read as a C string, so this relies on
  // the builder writing its terminating NUL.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Ops[2].Bytes.data() + 22)), "Data");
  // A 2-byte one-of stores min, max and step as UINT16s; its options hold UINT16 values.
  EXPECT_EQ(Ops[4].Length, 14 + 3 * 2);
  EXPECT_EQ(Field<UINT16>(Ops[4], 6), 0x1001);  // the question id
  EXPECT_EQ(Field<UINT16>(Ops[4], 16), 9);      // the maximum
  // The value's type sets its width: 6 fixed bytes and a UINT16 here, 5 fixed bytes and a single
  // BOOLEAN byte for the default checked last.
  EXPECT_EQ(Ops[5].Length, 6 + 2);
  EXPECT_EQ(Field<UINT8>(Ops[5], 4), EFI_IFR_OPTION_DEFAULT);
  EXPECT_EQ(Field<UINT16>(Ops[5], 6), 0x1234);
  EXPECT_EQ(Ops[9].Length, 5 + 1);
}

TEST_F(IFR_BUILDER_TEST, EveryOpcodeHasItsStandardLength) {
  struct CASE {
    const char* Name;
    // A plain function pointer takes only lambdas without captures. That is why VALUES is static
    // and the question and GUID are at namespace scope.
    void (*Build)(IFR_BUILDER&);
    UINT8 Code;
    UINTN Length;
  };
  static const UINT16 VALUES[] = {1, 2, 3};
  // Where a length is a sum, the second part is the variable data. "Setup" takes 6 bytes with its
  // NUL, so that store has 26 + 6 = 32, and a numeric of 8-byte values has 14 + 3 x 8 = 38. The
  // five kinds of reference share one opcode and a reader tells them apart by length alone, so a
  // wrong length there would change the meaning.
  const CASE CASES[] = {
      {"subtitle", [](IFR_BUILDER& B) { B.Subtitle(1, 2); }, EFI_IFR_SUBTITLE_OP, sizeof(EFI_IFR_SUBTITLE)},
      {"text", [](IFR_BUILDER& B) { B.Text(1, 2, 3); }, EFI_IFR_TEXT_OP, sizeof(EFI_IFR_TEXT)},
      {"reset", [](IFR_BUILDER& B) { B.ResetButton(1, 2, 0); }, EFI_IFR_RESET_BUTTON_OP,
       sizeof(EFI_IFR_RESET_BUTTON)},
      {"checkbox", [](IFR_BUILDER& B) { B.CheckBox(QUESTION); }, EFI_IFR_CHECKBOX_OP, sizeof(EFI_IFR_CHECKBOX)},
      {"numeric 1", [](IFR_BUILDER& B) { B.Numeric(QUESTION, EFI_IFR_NUMERIC_SIZE_1, 0, 255, 1); },
       EFI_IFR_NUMERIC_OP, 14 + 3},
      {"numeric 8", [](IFR_BUILDER& B) { B.Numeric(QUESTION, EFI_IFR_NUMERIC_SIZE_8, 0, ~0ULL, 1); },
       EFI_IFR_NUMERIC_OP, 14 + 24},
      {"string", [](IFR_BUILDER& B) { B.String(QUESTION, 1, 20); }, EFI_IFR_STRING_OP, sizeof(EFI_IFR_STRING)},
      {"password", [](IFR_BUILDER& B) { B.Password(QUESTION, 6, 20); }, EFI_IFR_PASSWORD_OP,
       sizeof(EFI_IFR_PASSWORD)},
      {"date", [](IFR_BUILDER& B) { B.Date(QUESTION); }, EFI_IFR_DATE_OP, sizeof(EFI_IFR_DATE)},
      {"time", [](IFR_BUILDER& B) { B.Time(QUESTION); }, EFI_IFR_TIME_OP, sizeof(EFI_IFR_TIME)},
      {"action", [](IFR_BUILDER& B) { B.Action(QUESTION, 9); }, EFI_IFR_ACTION_OP, sizeof(EFI_IFR_ACTION)},
      {"action short", [](IFR_BUILDER& B) { B.Action(QUESTION); }, EFI_IFR_ACTION_OP, sizeof(EFI_IFR_ACTION_1)},
      {"ref", [](IFR_BUILDER& B) { B.Ref(QUESTION, 2); }, EFI_IFR_REF_OP, sizeof(EFI_IFR_REF)},
      {"ref question", [](IFR_BUILDER& B) { B.RefQuestion(QUESTION, 2, 3); }, EFI_IFR_REF_OP, sizeof(EFI_IFR_REF2)},
      {"ref form set", [](IFR_BUILDER& B) { B.RefFormSet(QUESTION, 2, 3, FORMSET_GUID); }, EFI_IFR_REF_OP,
       sizeof(EFI_IFR_REF3)},
      {"ref device path", [](IFR_BUILDER& B) { B.RefDevicePath(QUESTION, 2, 3, FORMSET_GUID, 4); },
       EFI_IFR_REF_OP, sizeof(EFI_IFR_REF4)},
      {"ref empty", [](IFR_BUILDER& B) { B.RefEmpty(QUESTION); }, EFI_IFR_REF_OP, sizeof(EFI_IFR_REF5)},
      {"default date", [](IFR_BUILDER& B) { B.Default(0, EFI_IFR_TYPE_DATE, 0); }, EFI_IFR_DEFAULT_OP, 5 + 4},
      {"default buffer", [](IFR_BUILDER& B) { B.DefaultBuffer(0, VALUES, sizeof(VALUES)); }, EFI_IFR_DEFAULT_OP,
       5 + sizeof(VALUES)},
      {"option ref", [](IFR_BUILDER& B) { B.Option(1, 0, EFI_IFR_TYPE_REF, 0); }, EFI_IFR_ONE_OF_OPTION_OP,
       6 + sizeof(EFI_HII_REF)},
      {"efi store", [](IFR_BUILDER& B) { B.VarStoreEfi(2, FORMSET_GUID, 7, 4, "Setup"); },
       EFI_IFR_VARSTORE_EFI_OP, 26 + 6},
      {"name/value store", [](IFR_BUILDER& B) { B.VarStoreNameValue(3, FORMSET_GUID); },
       EFI_IFR_VARSTORE_NAME_VALUE_OP, sizeof(EFI_IFR_VARSTORE_NAME_VALUE)},
      {"suppress-if", [](IFR_BUILDER& B) { B.SuppressIf(); }, EFI_IFR_SUPPRESS_IF_OP, 2},
      {"no-submit-if", [](IFR_BUILDER& B) { B.NoSubmitIf(5); }, EFI_IFR_NO_SUBMIT_IF_OP,
       sizeof(EFI_IFR_NO_SUBMIT_IF)},
      {"warning-if", [](IFR_BUILDER& B) { B.WarningIf(5, 3); }, EFI_IFR_WARNING_IF_OP, sizeof(EFI_IFR_WARNING_IF)},
      {"eq-id-val", [](IFR_BUILDER& B) { B.EqIdVal(1, 2); }, EFI_IFR_EQ_ID_VAL_OP, sizeof(EFI_IFR_EQ_ID_VAL)},
      {"eq-id-id", [](IFR_BUILDER& B) { B.EqIdId(1, 2); }, EFI_IFR_EQ_ID_ID_OP, sizeof(EFI_IFR_EQ_ID_ID)},
      {"eq-id-list", [](IFR_BUILDER& B) { B.EqIdValList(1, VALUES, 3); }, EFI_IFR_EQ_ID_VAL_LIST_OP, 6 + 3 * 2},
      {"question ref", [](IFR_BUILDER& B) { B.QuestionRef(1); }, EFI_IFR_QUESTION_REF1_OP,
       sizeof(EFI_IFR_QUESTION_REF1)},
      {"uint64", [](IFR_BUILDER& B) { B.Uint64(1); }, EFI_IFR_UINT64_OP, sizeof(EFI_IFR_UINT64)},
      {"true", [](IFR_BUILDER& B) { B.Operator(EFI_IFR_TRUE_OP); }, EFI_IFR_TRUE_OP, 2},
      {"refresh", [](IFR_BUILDER& B) { B.Refresh(1); }, EFI_IFR_REFRESH_OP, sizeof(EFI_IFR_REFRESH)},
      {"refresh id", [](IFR_BUILDER& B) { B.RefreshId(FORMSET_GUID); }, EFI_IFR_REFRESH_ID_OP,
       sizeof(EFI_IFR_REFRESH_ID)},
      {"label", [](IFR_BUILDER& B) { B.Label(0x1000); }, EFI_IFR_GUID_OP, sizeof(IFR_GUID_LABEL)},
      {"banner", [](IFR_BUILDER& B) { B.Banner(1, 2, IFR_BANNER_ALIGN_RIGHT); }, EFI_IFR_GUID_OP,
       sizeof(IFR_GUID_BANNER)},
      {"subclass", [](IFR_BUILDER& B) { B.SubClass(IFR_SUBCLASS_FRONT_PAGE); }, EFI_IFR_GUID_OP,
       sizeof(IFR_GUID_SUBCLASS)},
  };
  for (const CASE& Case : CASES) {
    IFR_BUILDER Ifr;
    Case.Build(Ifr);
    // Status is asked and not Finish, because an opcode such as suppress-if stands here without
    // its End and Finish refuses an open scope.
    ASSERT_EQ(Ifr.Status(), EFI_SUCCESS) << Case.Name;
    const std::vector<OPCODE> Ops = Walk(Ifr);
    // One call must add exactly one opcode, with no END or helper opcode of its own.
    ASSERT_EQ(Ops.size(), 1U) << Case.Name;
    EXPECT_EQ(Ops[0].Code, Case.Code) << Case.Name;
    EXPECT_EQ(Ops[0].Length, Case.Length) << Case.Name;
  }
}

TEST_F(IFR_BUILDER_TEST, TheVendorExtensionsCarryTheirFields) {
  IFR_BUILDER Ifr;
  Ifr.Banner(0x22, 5, IFR_BANNER_ALIGN_CENTER);
  const std::vector<OPCODE> Ops = Walk(Ifr);
  ASSERT_EQ(Ops.size(), 1U);
  // The vendor GUID follows the 2-byte header and ends at byte 17. The extension's own opcode is
  // at 18 and the banner's fields start at 19, an odd offset that holds because the structure is
  // packed.
  EXPECT_TRUE(Field<EFI_GUID>(Ops[0], 2) == IFR_VENDOR_EXTENSION_GUID);
  EXPECT_EQ(Field<UINT8>(Ops[0], 18), IFR_EXTEND_OP_BANNER);
  EXPECT_EQ(Field<UINT16>(Ops[0], 19), 0x22);
  EXPECT_EQ(Field<UINT16>(Ops[0], 21), 5);
  EXPECT_EQ(Field<UINT8>(Ops[0], 23), IFR_BANNER_ALIGN_CENTER);
}

TEST_F(IFR_BUILDER_TEST, TheFirstFailureSticksAndLaterCallsDoNothing) {
  // An opcode's length field has 7 bits, so 127 is the limit. The name alone reaches it with its
  // NUL: 126 + 1, before the store's fixed fields are added.
  const std::string LongName(126, 'n');
  // Four GUIDs would make 23 + 4 x 16 = 87 bytes, which the length field could hold. It is the
  // count that is refused: the form set's Flags have two bits for it, so at most 3.
  const EFI_GUID FourGuids[4] = {};
  static constexpr UINT8 GUID_DATA[110] = {};  // 18 + 110 bytes
  struct CASE {
    const char* Name;
    // Some of these lambdas capture the name or the GUIDs by reference, so a plain function
    // pointer would not do.
    std::function<void(IFR_BUILDER&)> Fault;
  };
  const CASE CASES[] = {
      {"end without a scope", [](IFR_BUILDER& B) { B.End(); }},
      {"a value type without a width", [](IFR_BUILDER& B) { B.Option(1, 0, EFI_IFR_TYPE_BUFFER, 0); }},
      {"a store name past 127 bytes", [&](IFR_BUILDER& B) { B.VarStore(FORMSET_GUID, 1, 1, LongName.c_str()); }},
      {"four class GUIDs", [&](IFR_BUILDER& B) { B.FormSet(FORMSET_GUID, 1, 2, FourGuids, 4); }},
      {"GUID data past 127 bytes", [](IFR_BUILDER& B) { B.Guid(FORMSET_GUID, GUID_DATA, sizeof(GUID_DATA)); }},
      {"a raw length past 127", [](IFR_BUILDER& B) { B.Raw(EFI_IFR_TEXT_OP, 0x80, false, nullptr, 0); }},
  };
  for (const CASE& Case : CASES) {
    IFR_BUILDER Ifr;
    // A good opcode goes in first, so Before isn't 0 and the size check shows that the stream
    // written so far is kept.
    Ifr.Subtitle(1, 2);
    const UINTN Before = Ifr.Size();
    Case.Fault(Ifr);
    EXPECT_EQ(Ifr.Status(), EFI_INVALID_PARAMETER) << Case.Name;
    // Both calls are valid in themselves. They must add nothing, because the builder already holds
    // an error.
    Ifr.Text(1, 2);
    Ifr.Form(1, 2);
    EXPECT_EQ(Ifr.Size(), Before) << Case.Name;
    EXPECT_EQ(Ifr.Finish(), EFI_INVALID_PARAMETER) << Case.Name;
  }
}

TEST_F(IFR_BUILDER_TEST, RunningOutOfMemoryIsReportedOnce) {
  IFR_BUILDER Ifr;
  // This makes the builder allocate its first buffer before the failure is armed; otherwise that
  // allocation would be the one to fail.
  Ifr.Subtitle(1, 2);
  // The first buffer holds 256 bytes; growing it is the next allocation.
  Firmware().Memory().FailAllocation(1);
  // Forty texts of 8 bytes after a 7-byte subtitle need 327 bytes, more than the first buffer
  // holds. The 32nd text would reach 263, so growth fails there and the remaining calls do
  // nothing.
  for (int I = 0; I < 40; ++I) Ifr.Text(1, 2, 3);
  EXPECT_EQ(Ifr.Status(), EFI_OUT_OF_RESOURCES);
  EXPECT_LE(Ifr.Size(), 256U);
  // With 31 texts the size is 7 + 31 x 8 = 255, and 255 / 8 + 1 = 32 opcodes: the texts and the
  // subtitle. A text cut short would make the walk fail.
  EXPECT_EQ(Walk(Ifr).size(), Ifr.Size() / 8 + 1);  // whole opcodes only
}

TEST_F(IFR_BUILDER_TEST, RawOpcodesMayLieAboutTheirLength) {
  IFR_BUILDER Ifr;
  const UINT8 Prompt[] = {0x05, 0x00};
  // Raw writes the length it is given, without comparing it with the opcode's usual size. Four
  // bytes are just the header and the prompt, far short of a complete checkbox, which is useful
  // for feeding malformed forms to a reader.
  Ifr.Raw(EFI_IFR_CHECKBOX_OP, 4, true, Prompt, sizeof(Prompt));
  ASSERT_EQ(Ifr.Status(), EFI_SUCCESS);
  EXPECT_EQ(Ifr.Size(), 4U);
  EXPECT_EQ(Ifr.OpenScopes(), 1U);
  // The second header byte holds the scope flag in its top bit and the length in the other seven:
  // 0x80 | 4.
  EXPECT_EQ(Ifr.Data()[1], 0x84);

  // Release hands the pool buffer to the caller, and POOL_PTR frees it when the test ends.
  POOL_PTR<UINT8> Taken(Ifr.Release());
  ASSERT_TRUE(Taken);
  EXPECT_EQ(Taken[0], EFI_IFR_CHECKBOX_OP);
  EXPECT_EQ(Ifr.Size(), 0U);
  // The checkbox had left a scope open. Finish succeeds now because Release put the builder back
  // to its empty state, the scope count included.
  EXPECT_EQ(Ifr.Finish(), EFI_SUCCESS);
}

}  // namespace
