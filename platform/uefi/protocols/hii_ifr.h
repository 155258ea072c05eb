// The Internal Forms Representation of HII forms packages (UEFI 2.10, 33.3.8):
// opcode numbers and the opcode records the form code builds and reads.
//
// Opcodes follow each other with no alignment, so every record is packed; read
// fields by copying bytes. Records whose last member is a value or a name are
// as long as their header says, not as long as sizeof.
#pragma once

#include "platform/uefi/protocols/hii_form_types.h"

#pragma pack(push, 1)

// OpCode, then Length (bits 0-6: the whole opcode, header included) and Scope
// (bit 7: the opcodes that follow, up to a matching EFI_IFR_END, are nested).
struct EFI_IFR_OP_HEADER {
  UINT8 OpCode;
  // Seven bits of length limit one opcode to 127 bytes, which also bounds every variable tail
  // below.
  UINT8 LengthAndScope;

  // For 0x8E this gives 14 and Scope() gives true. A reader has to check for at least 2 before
  // stepping by this value, because a step of 0 would stay on the same opcode forever.
  constexpr UINT8 Length() const { return static_cast<UINT8>(LengthAndScope & 0x7F); }
  constexpr bool Scope() const { return (LengthAndScope & 0x80) != 0; }
  // Writes both bytes, so it replaces any earlier scope bit. Set(EFI_IFR_FORM_OP, 6, true) stores
  // 0x01 0x86.
  constexpr void Set(UINT8 Code, UINT8 OpLength, bool OpensScope) {
    OpCode = Code;
    // The mask keeps an oversized length out of the scope bit but shortens it silently: 130 is
    // stored as 2. Callers must keep OpLength at 127 or less.
    LengthAndScope = static_cast<UINT8>((OpLength & 0x7F) | (OpensScope ? 0x80 : 0));
  }
};
static_assert(sizeof(EFI_IFR_OP_HEADER) == 2);

// Shared by plain statements and, through EFI_IFR_QUESTION_HEADER, by questions. Both members are
// string ids in the form's package list, not text.
struct EFI_IFR_STATEMENT_HEADER {
  EFI_STRING_ID Prompt;
  EFI_STRING_ID Help;
};
static_assert(sizeof(EFI_IFR_STATEMENT_HEADER) == 4);

// Follows the opcode header directly in each question record below, so QuestionId is at byte 6 of
// the opcode and Flags at byte 12, whatever the question type.
struct EFI_IFR_QUESTION_HEADER {
  EFI_IFR_STATEMENT_HEADER Header;
  EFI_QUESTION_ID QuestionId;
  // Names the variable store opcode that declares the storage; 0 means the question has none.
  EFI_VARSTORE_ID VarStoreId;
  // Nothing in this record tells which member is valid. A reader has to find the store that
  // VarStoreId names and look at its kind.
  union {
    EFI_STRING_ID VarName;  // name/value stores
    UINT16 VarOffset;       // buffer stores
  } VarStoreInfo;
  UINT8 Flags;  // EFI_IFR_FLAG_*
};
static_assert(sizeof(EFI_IFR_QUESTION_HEADER) == 11);
static_assert(__builtin_offsetof(EFI_IFR_QUESTION_HEADER, QuestionId) == 4);
static_assert(__builtin_offsetof(EFI_IFR_QUESTION_HEADER, Flags) == 10);

// Question flags.
constexpr UINT8 EFI_IFR_FLAG_READ_ONLY = 0x01;
// Question flags are bits and can be combined: 0x14 asks for the configuration access callback and
// also marks a change as needing a reset.
constexpr UINT8 EFI_IFR_FLAG_CALLBACK = 0x04;
constexpr UINT8 EFI_IFR_FLAG_RESET_REQUIRED = 0x10;
constexpr UINT8 EFI_IFR_FLAG_REST_STYLE = 0x20;
constexpr UINT8 EFI_IFR_FLAG_RECONNECT_REQUIRED = 0x40;
constexpr UINT8 EFI_IFR_FLAG_OPTIONS_ONLY = 0x80;

// Opcode numbers.
constexpr UINT8 EFI_IFR_FORM_OP = 0x01;
constexpr UINT8 EFI_IFR_SUBTITLE_OP = 0x02;
constexpr UINT8 EFI_IFR_TEXT_OP = 0x03;
constexpr UINT8 EFI_IFR_IMAGE_OP = 0x04;
constexpr UINT8 EFI_IFR_ONE_OF_OP = 0x05;
constexpr UINT8 EFI_IFR_CHECKBOX_OP = 0x06;
constexpr UINT8 EFI_IFR_NUMERIC_OP = 0x07;
constexpr UINT8 EFI_IFR_PASSWORD_OP = 0x08;
constexpr UINT8 EFI_IFR_ONE_OF_OPTION_OP = 0x09;
// Condition opcodes open a scope that holds first the expression and then the statements it
// governs, so the expression has to be read to its end before the affected statements are known.
constexpr UINT8 EFI_IFR_SUPPRESS_IF_OP = 0x0A;
constexpr UINT8 EFI_IFR_LOCKED_OP = 0x0B;
constexpr UINT8 EFI_IFR_ACTION_OP = 0x0C;
constexpr UINT8 EFI_IFR_RESET_BUTTON_OP = 0x0D;
constexpr UINT8 EFI_IFR_FORM_SET_OP = 0x0E;
constexpr UINT8 EFI_IFR_REF_OP = 0x0F;
constexpr UINT8 EFI_IFR_NO_SUBMIT_IF_OP = 0x10;
constexpr UINT8 EFI_IFR_INCONSISTENT_IF_OP = 0x11;
// The EQ_ID opcodes carry their operands in the record. Operators such as EFI_IFR_AND_OP instead
// take theirs from the expression stack, filled by the opcodes before them.
constexpr UINT8 EFI_IFR_EQ_ID_VAL_OP = 0x12;
constexpr UINT8 EFI_IFR_EQ_ID_ID_OP = 0x13;
constexpr UINT8 EFI_IFR_EQ_ID_VAL_LIST_OP = 0x14;
constexpr UINT8 EFI_IFR_AND_OP = 0x15;
constexpr UINT8 EFI_IFR_OR_OP = 0x16;
constexpr UINT8 EFI_IFR_NOT_OP = 0x17;
constexpr UINT8 EFI_IFR_RULE_OP = 0x18;
constexpr UINT8 EFI_IFR_GRAY_OUT_IF_OP = 0x19;
constexpr UINT8 EFI_IFR_DATE_OP = 0x1A;
constexpr UINT8 EFI_IFR_TIME_OP = 0x1B;
constexpr UINT8 EFI_IFR_STRING_OP = 0x1C;
constexpr UINT8 EFI_IFR_REFRESH_OP = 0x1D;
constexpr UINT8 EFI_IFR_DISABLE_IF_OP = 0x1E;
constexpr UINT8 EFI_IFR_ANIMATION_OP = 0x1F;
constexpr UINT8 EFI_IFR_TO_LOWER_OP = 0x20;
constexpr UINT8 EFI_IFR_TO_UPPER_OP = 0x21;
constexpr UINT8 EFI_IFR_MAP_OP = 0x22;
constexpr UINT8 EFI_IFR_ORDERED_LIST_OP = 0x23;
constexpr UINT8 EFI_IFR_VARSTORE_OP = 0x24;
constexpr UINT8 EFI_IFR_VARSTORE_NAME_VALUE_OP = 0x25;
constexpr UINT8 EFI_IFR_VARSTORE_EFI_OP = 0x26;
constexpr UINT8 EFI_IFR_VARSTORE_DEVICE_OP = 0x27;
constexpr UINT8 EFI_IFR_VERSION_OP = 0x28;
// Closes the innermost open scope. A reader that skips a nested block has to count scope bits and
// end opcodes, since the first end it meets may belong to an inner opcode.
constexpr UINT8 EFI_IFR_END_OP = 0x29;
constexpr UINT8 EFI_IFR_MATCH_OP = 0x2A;
constexpr UINT8 EFI_IFR_GET_OP = 0x2B;
constexpr UINT8 EFI_IFR_SET_OP = 0x2C;
constexpr UINT8 EFI_IFR_READ_OP = 0x2D;
constexpr UINT8 EFI_IFR_WRITE_OP = 0x2E;
constexpr UINT8 EFI_IFR_EQUAL_OP = 0x2F;
constexpr UINT8 EFI_IFR_NOT_EQUAL_OP = 0x30;
constexpr UINT8 EFI_IFR_GREATER_THAN_OP = 0x31;
constexpr UINT8 EFI_IFR_GREATER_EQUAL_OP = 0x32;
constexpr UINT8 EFI_IFR_LESS_THAN_OP = 0x33;
constexpr UINT8 EFI_IFR_LESS_EQUAL_OP = 0x34;
constexpr UINT8 EFI_IFR_BITWISE_AND_OP = 0x35;
constexpr UINT8 EFI_IFR_BITWISE_OR_OP = 0x36;
constexpr UINT8 EFI_IFR_BITWISE_NOT_OP = 0x37;
constexpr UINT8 EFI_IFR_SHIFT_LEFT_OP = 0x38;
constexpr UINT8 EFI_IFR_SHIFT_RIGHT_OP = 0x39;
constexpr UINT8 EFI_IFR_ADD_OP = 0x3A;
// Expressions are postfix, so for operators like this the order of the pushes matters: 5, then 3,
// then subtract gives 2. The right operand is popped first.
constexpr UINT8 EFI_IFR_SUBTRACT_OP = 0x3B;
constexpr UINT8 EFI_IFR_MULTIPLY_OP = 0x3C;
constexpr UINT8 EFI_IFR_DIVIDE_OP = 0x3D;
constexpr UINT8 EFI_IFR_MODULO_OP = 0x3E;
constexpr UINT8 EFI_IFR_RULE_REF_OP = 0x3F;
// This form names its question in the record; EFI_IFR_QUESTION_REF2_OP takes the question id from
// the stack, so the id can be computed.
constexpr UINT8 EFI_IFR_QUESTION_REF1_OP = 0x40;
constexpr UINT8 EFI_IFR_QUESTION_REF2_OP = 0x41;
constexpr UINT8 EFI_IFR_UINT8_OP = 0x42;
constexpr UINT8 EFI_IFR_UINT16_OP = 0x43;
constexpr UINT8 EFI_IFR_UINT32_OP = 0x44;
constexpr UINT8 EFI_IFR_UINT64_OP = 0x45;
constexpr UINT8 EFI_IFR_TRUE_OP = 0x46;
constexpr UINT8 EFI_IFR_FALSE_OP = 0x47;
constexpr UINT8 EFI_IFR_TO_UINT_OP = 0x48;
constexpr UINT8 EFI_IFR_TO_STRING_OP = 0x49;
constexpr UINT8 EFI_IFR_TO_BOOLEAN_OP = 0x4A;
constexpr UINT8 EFI_IFR_MID_OP = 0x4B;
constexpr UINT8 EFI_IFR_FIND_OP = 0x4C;
constexpr UINT8 EFI_IFR_TOKEN_OP = 0x4D;
constexpr UINT8 EFI_IFR_STRING_REF1_OP = 0x4E;
constexpr UINT8 EFI_IFR_STRING_REF2_OP = 0x4F;
constexpr UINT8 EFI_IFR_CONDITIONAL_OP = 0x50;
constexpr UINT8 EFI_IFR_QUESTION_REF3_OP = 0x51;
// Zero, one and all-ones constants need just the 2-byte header, where a 64-bit constant opcode
// takes 10 bytes.
constexpr UINT8 EFI_IFR_ZERO_OP = 0x52;
constexpr UINT8 EFI_IFR_ONE_OP = 0x53;
constexpr UINT8 EFI_IFR_ONES_OP = 0x54;
constexpr UINT8 EFI_IFR_UNDEFINED_OP = 0x55;
constexpr UINT8 EFI_IFR_LENGTH_OP = 0x56;
constexpr UINT8 EFI_IFR_DUP_OP = 0x57;
constexpr UINT8 EFI_IFR_THIS_OP = 0x58;
constexpr UINT8 EFI_IFR_SPAN_OP = 0x59;
// Introduces the nested expression that supplies a value, as used inside the scope of an
// EFI_IFR_DEFAULT_2.
constexpr UINT8 EFI_IFR_VALUE_OP = 0x5A;
constexpr UINT8 EFI_IFR_DEFAULT_OP = 0x5B;
constexpr UINT8 EFI_IFR_DEFAULTSTORE_OP = 0x5C;
constexpr UINT8 EFI_IFR_FORM_MAP_OP = 0x5D;
constexpr UINT8 EFI_IFR_CATENATE_OP = 0x5E;
constexpr UINT8 EFI_IFR_GUID_OP = 0x5F;
constexpr UINT8 EFI_IFR_SECURITY_OP = 0x60;
constexpr UINT8 EFI_IFR_MODAL_TAG_OP = 0x61;
constexpr UINT8 EFI_IFR_REFRESH_ID_OP = 0x62;
constexpr UINT8 EFI_IFR_WARNING_IF_OP = 0x63;
constexpr UINT8 EFI_IFR_MATCH2_OP = 0x64;

// Opcodes that are only a header: EFI_IFR_END and the condition, constant and
// operator opcodes without operands.
struct EFI_IFR_END {
  // With no scope of its own, an end opcode is the two bytes 0x29 0x02.
  EFI_IFR_OP_HEADER Header;
};
static_assert(sizeof(EFI_IFR_END) == 2);

// Flags bits 0-1 count the ClassGuid entries (up to 3).
struct EFI_IFR_FORM_SET {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Guid;
  EFI_STRING_ID FormSetTitle;
  EFI_STRING_ID Help;
  UINT8 Flags;
  // The opcode is 23 + 16 x count bytes long: 23 with no class GUID, 39 with one and 71 with
  // three. Only the one-entry case equals sizeof, so build and read by the count.
  EFI_GUID ClassGuid[1];
};
static_assert(__builtin_offsetof(EFI_IFR_FORM_SET, Guid) == 2);
static_assert(__builtin_offsetof(EFI_IFR_FORM_SET, FormSetTitle) == 18);
static_assert(__builtin_offsetof(EFI_IFR_FORM_SET, Flags) == 22);
static_assert(__builtin_offsetof(EFI_IFR_FORM_SET, ClassGuid) == 23);
static_assert(sizeof(EFI_IFR_FORM_SET) == 39);

// Opens a scope: the statements up to the matching end belong to this form. FormId is what
// references and callbacks use to name it.
struct EFI_IFR_FORM {
  EFI_IFR_OP_HEADER Header;
  EFI_FORM_ID FormId;
  EFI_STRING_ID FormTitle;
};
static_assert(sizeof(EFI_IFR_FORM) == 6);

struct EFI_IFR_SUBTITLE {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  // Belongs to the subtitle alone and is not a set of question flags, as a subtitle has no
  // question header.
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_SUBTITLE) == 7);
constexpr UINT8 EFI_IFR_FLAGS_HORIZONTAL = 0x01;

struct EFI_IFR_TEXT {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  // A second string shown beside the prompt, apart from the help text in the statement header.
  EFI_STRING_ID TextTwo;
};
static_assert(sizeof(EFI_IFR_TEXT) == 8);

struct EFI_IFR_IMAGE {
  EFI_IFR_OP_HEADER Header;
  // Placed inside the scope of a form, statement or option, it gives that enclosing item its
  // picture.
  UINT16 Id;  // an EFI_IMAGE_ID
};
static_assert(sizeof(EFI_IFR_IMAGE) == 4);

// The five forms of a reference, told apart by their length.
struct EFI_IFR_REF {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // Target form in the same form set. Check for a length of 15, 17, 33, 35 or 13 before reading
  // past the question header, because the opcode number is the same for all five.
  EFI_FORM_ID FormId;
};
static_assert(sizeof(EFI_IFR_REF) == 15);

struct EFI_IFR_REF2 {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  EFI_FORM_ID FormId;
  // The question to go to, not the link itself, whose own id is Question.QuestionId.
  EFI_QUESTION_ID QuestionId;
};
static_assert(sizeof(EFI_IFR_REF2) == 17);

struct EFI_IFR_REF3 {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  EFI_FORM_ID FormId;
  EFI_QUESTION_ID QuestionId;
  // Makes the target a form in another form set: 17 bytes before it plus 16 for the GUID give the
  // length 33.
  EFI_GUID FormSetId;
};
static_assert(sizeof(EFI_IFR_REF3) == 33);

struct EFI_IFR_REF4 {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  EFI_FORM_ID FormId;
  EFI_QUESTION_ID QuestionId;
  EFI_GUID FormSetId;
  // String id of a device path in text form, selecting the device whose form set is meant.
  EFI_STRING_ID DevicePath;
};
static_assert(sizeof(EFI_IFR_REF4) == 35);

// Carries no target at all. The target comes from the question's value, which has the layout of
// EFI_HII_REF.
struct EFI_IFR_REF5 {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
};
static_assert(sizeof(EFI_IFR_REF5) == 13);

struct EFI_IFR_ACTION {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // String id of a configuration string applied when the action is chosen. EFI_IFR_ACTION_1 is the
  // same opcode without it, told apart by length 13 instead of 15.
  EFI_STRING_ID QuestionConfig;
};
static_assert(sizeof(EFI_IFR_ACTION) == 15);

struct EFI_IFR_ACTION_1 {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
};
static_assert(sizeof(EFI_IFR_ACTION_1) == 13);

struct EFI_IFR_RESET_BUTTON {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  // Selects which set of defaults the button loads, matching the DefaultId of a default store.
  EFI_DEFAULT_ID DefaultId;
};
static_assert(sizeof(EFI_IFR_RESET_BUTTON) == 8);

struct EFI_IFR_CHECKBOX {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // Separate from Question.Flags one byte earlier: this byte holds the default bits below, that
  // one the general question flags.
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_CHECKBOX) == 14);
constexpr UINT8 EFI_IFR_CHECKBOX_DEFAULT = 0x01;
constexpr UINT8 EFI_IFR_CHECKBOX_DEFAULT_MFG = 0x02;

// Minimum, maximum and step of a numeric or one-of question, in its storage size.
union MINMAXSTEP_DATA {
  // The members start together but their fields do not line up, so pick the member by the size
  // flag. The bytes 00 00 64 00 01 00 are minimum 0, maximum 100, step 1 as u16, but minimum 0,
  // maximum 0, step 100 as u8.
  struct {
    UINT8 MinValue;
    UINT8 MaxValue;
    UINT8 Step;
  } u8;
  struct {
    UINT16 MinValue;
    UINT16 MaxValue;
    UINT16 Step;
  } u16;
  struct {
    UINT32 MinValue;
    UINT32 MaxValue;
    UINT32 Step;
  } u32;
  struct {
    UINT64 MinValue;
    UINT64 MaxValue;
    UINT64 Step;
  } u64;
};
static_assert(sizeof(MINMAXSTEP_DATA) == 24);

// Numeric and one-of flags: storage size and display form.
constexpr UINT8 EFI_IFR_NUMERIC_SIZE = 0x03;
// The size code is a power of two: the width in bytes is 1 << (Flags & EFI_IFR_NUMERIC_SIZE), so
// code 2 means 4 bytes.
constexpr UINT8 EFI_IFR_NUMERIC_SIZE_1 = 0x00;
constexpr UINT8 EFI_IFR_NUMERIC_SIZE_2 = 0x01;
constexpr UINT8 EFI_IFR_NUMERIC_SIZE_4 = 0x02;
constexpr UINT8 EFI_IFR_NUMERIC_SIZE_8 = 0x03;
// Mask before comparing, because the signed decimal form is 0 and cannot be tested as a bit. Flags
// 0x21 means a 2-byte value shown in hexadecimal.
constexpr UINT8 EFI_IFR_DISPLAY = 0x30;
constexpr UINT8 EFI_IFR_DISPLAY_INT_DEC = 0x00;
constexpr UINT8 EFI_IFR_DISPLAY_UINT_DEC = 0x10;
constexpr UINT8 EFI_IFR_DISPLAY_UINT_HEX = 0x20;

// Data is as wide as the flags' storage size says: the opcode is 14 + 3 x size.
struct EFI_IFR_NUMERIC {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  UINT8 Flags;
  // The real opcode lengths are 17, 20, 26 and 38 bytes. sizeof equals only the last, so copying a
  // whole struct from a 1-byte question would read into the following opcodes.
  MINMAXSTEP_DATA Data;
};
static_assert(__builtin_offsetof(EFI_IFR_NUMERIC, Flags) == 13);
static_assert(__builtin_offsetof(EFI_IFR_NUMERIC, Data) == 14);

// Laid out like EFI_IFR_NUMERIC, with the same size rule. The choices are not in the record: they
// follow as EFI_IFR_ONE_OF_OPTION opcodes in its scope.
struct EFI_IFR_ONE_OF {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  UINT8 Flags;
  MINMAXSTEP_DATA Data;
};
static_assert(__builtin_offsetof(EFI_IFR_ONE_OF, Flags) == 13);
static_assert(__builtin_offsetof(EFI_IFR_ONE_OF, Data) == 14);

struct EFI_IFR_STRING {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // Lengths are in characters, not bytes, and one byte each, so a string question allows at most
  // 255. EFI_IFR_PASSWORD uses 16-bit limits instead.
  UINT8 MinSize;
  UINT8 MaxSize;
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_STRING) == 16);
static_assert(__builtin_offsetof(EFI_IFR_STRING, MinSize) == 13);
static_assert(__builtin_offsetof(EFI_IFR_STRING, MaxSize) == 14);
constexpr UINT8 EFI_IFR_STRING_MULTI_LINE = 0x01;

struct EFI_IFR_PASSWORD {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // At odd offset 13, so a plain UINT16 pointer to it may be misaligned.
  UINT16 MinSize;
  UINT16 MaxSize;
};
static_assert(sizeof(EFI_IFR_PASSWORD) == 17);
static_assert(__builtin_offsetof(EFI_IFR_PASSWORD, MinSize) == 13);
static_assert(__builtin_offsetof(EFI_IFR_PASSWORD, MaxSize) == 15);

struct EFI_IFR_ORDERED_LIST {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  // The most entries the stored array can hold. The width of an entry is not given here; it
  // follows from the Type of the nested options.
  UINT8 MaxContainers;
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_ORDERED_LIST) == 15);
static_assert(__builtin_offsetof(EFI_IFR_ORDERED_LIST, MaxContainers) == 13);
constexpr UINT8 EFI_IFR_UNIQUE_SET = 0x01;
constexpr UINT8 EFI_IFR_NO_EMPTY_SET = 0x02;

struct EFI_IFR_DATE {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_DATE) == 14);
constexpr UINT8 EFI_QF_DATE_YEAR_SUPPRESS = 0x01;
constexpr UINT8 EFI_QF_DATE_MONTH_SUPPRESS = 0x02;
constexpr UINT8 EFI_QF_DATE_DAY_SUPPRESS = 0x04;
// A two-bit field, not two flags. Normal uses the question's own store, while the other two values
// use the system clock or its wakeup time.
constexpr UINT8 EFI_QF_DATE_STORAGE = 0x30;
constexpr UINT8 QF_DATE_STORAGE_NORMAL = 0x00;
constexpr UINT8 QF_DATE_STORAGE_TIME = 0x10;
constexpr UINT8 QF_DATE_STORAGE_WAKEUP = 0x20;

struct EFI_IFR_TIME {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_TIME) == 14);
constexpr UINT8 QF_TIME_HOUR_SUPPRESS = 0x01;
constexpr UINT8 QF_TIME_MINUTE_SUPPRESS = 0x02;
constexpr UINT8 QF_TIME_SECOND_SUPPRESS = 0x04;
// Same encoding as for dates: Flags 0x14 hides the seconds and works on the system clock.
constexpr UINT8 QF_TIME_STORAGE = 0x30;
constexpr UINT8 QF_TIME_STORAGE_NORMAL = 0x00;
constexpr UINT8 QF_TIME_STORAGE_TIME = 0x10;
constexpr UINT8 QF_TIME_STORAGE_WAKEUP = 0x20;

// Value is as wide as Type needs: the opcode is 6 + that width.
struct EFI_IFR_ONE_OF_OPTION {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID Option;
  UINT8 Flags;
  UINT8 Type;  // EFI_IFR_TYPE_*
  // A boolean option is 7 bytes long and a 64-bit one 14. The union always reserves 22 bytes for
  // EFI_HII_REF, so set the length from Type and copy only that many bytes.
  EFI_IFR_TYPE_VALUE Value;
};
static_assert(__builtin_offsetof(EFI_IFR_ONE_OF_OPTION, Option) == 2);
static_assert(__builtin_offsetof(EFI_IFR_ONE_OF_OPTION, Flags) == 4);
static_assert(__builtin_offsetof(EFI_IFR_ONE_OF_OPTION, Type) == 5);
static_assert(__builtin_offsetof(EFI_IFR_ONE_OF_OPTION, Value) == 6);
constexpr UINT8 EFI_IFR_OPTION_DEFAULT = 0x10;
constexpr UINT8 EFI_IFR_OPTION_DEFAULT_MFG = 0x20;

// Checks: the message string shown when the nested expression holds.
struct EFI_IFR_NO_SUBMIT_IF {
  EFI_IFR_OP_HEADER Header;
  // The expression follows in this opcode's scope. This check runs when the form is submitted,
  // whereas EFI_IFR_INCONSISTENT_IF checks as soon as the question's value is entered.
  EFI_STRING_ID Error;
};
static_assert(sizeof(EFI_IFR_NO_SUBMIT_IF) == 4);

struct EFI_IFR_INCONSISTENT_IF {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID Error;
};
static_assert(sizeof(EFI_IFR_INCONSISTENT_IF) == 4);

struct EFI_IFR_WARNING_IF {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID Warning;
  UINT8 TimeOut;  // seconds; 0 waits for a key
};
static_assert(sizeof(EFI_IFR_WARNING_IF) == 5);

struct EFI_IFR_REFRESH {
  EFI_IFR_OP_HEADER Header;
  UINT8 RefreshInterval;  // seconds
};
static_assert(sizeof(EFI_IFR_REFRESH) == 3);

struct EFI_IFR_REFRESH_ID {
  EFI_IFR_OP_HEADER Header;
  // Signalling this event group refreshes the enclosing question, where EFI_IFR_REFRESH works on a
  // timer.
  EFI_GUID RefreshEventGroupId;
};
static_assert(sizeof(EFI_IFR_REFRESH_ID) == 18);

// Vendor data follows the GUID up to the opcode length.
struct EFI_IFR_GUID {
  EFI_IFR_OP_HEADER Header;
  // The 127-byte opcode limit leaves at most 109 bytes for the data after this field.
  EFI_GUID Guid;
};
static_assert(sizeof(EFI_IFR_GUID) == 18);

// Variable stores. Name is NUL-terminated ASCII of any length.
struct EFI_IFR_VARSTORE {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Guid;
  EFI_VARSTORE_ID VarStoreId;
  // Bytes in the store. A question's VarOffset plus its width has to stay within it.
  UINT16 Size;
  // The opcode is 22 bytes plus the name and its NUL: "Setup" gives 28. The length limit allows
  // 104 characters.
  UINT8 Name[1];
};
static_assert(__builtin_offsetof(EFI_IFR_VARSTORE, VarStoreId) == 18);
static_assert(__builtin_offsetof(EFI_IFR_VARSTORE, Size) == 20);
static_assert(__builtin_offsetof(EFI_IFR_VARSTORE, Name) == 22);

struct EFI_IFR_VARSTORE_EFI {
  EFI_IFR_OP_HEADER Header;
  // Comes before the GUID here but after it in EFI_IFR_VARSTORE, at byte 2 instead of 18, so the
  // two records cannot be read through one type.
  EFI_VARSTORE_ID VarStoreId;
  EFI_GUID Guid;
  // The attributes of the UEFI variable behind the store, which is named by Guid and Name
  // together.
  UINT32 Attributes;
  UINT16 Size;
  UINT8 Name[1];
};
static_assert(__builtin_offsetof(EFI_IFR_VARSTORE_EFI, Guid) == 4);
static_assert(__builtin_offsetof(EFI_IFR_VARSTORE_EFI, Attributes) == 20);
static_assert(__builtin_offsetof(EFI_IFR_VARSTORE_EFI, Size) == 24);
static_assert(__builtin_offsetof(EFI_IFR_VARSTORE_EFI, Name) == 26);

struct EFI_IFR_VARSTORE_NAME_VALUE {
  EFI_IFR_OP_HEADER Header;
  EFI_VARSTORE_ID VarStoreId;
  EFI_GUID Guid;
};
static_assert(sizeof(EFI_IFR_VARSTORE_NAME_VALUE) == 20);

struct EFI_IFR_VARSTORE_DEVICE {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID DevicePath;
};
static_assert(sizeof(EFI_IFR_VARSTORE_DEVICE) == 4);

struct EFI_IFR_DEFAULTSTORE {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID DefaultName;
  EFI_DEFAULT_ID DefaultId;
};
static_assert(sizeof(EFI_IFR_DEFAULTSTORE) == 6);
// The classes are values, not bits, and each names one set of defaults.
constexpr EFI_DEFAULT_ID EFI_HII_DEFAULT_CLASS_STANDARD = 0x0000;
constexpr EFI_DEFAULT_ID EFI_HII_DEFAULT_CLASS_MANUFACTURING = 0x0001;
constexpr EFI_DEFAULT_ID EFI_HII_DEFAULT_CLASS_SAFE = 0x0002;

// Value is as wide as Type needs; EFI_IFR_DEFAULT_2 takes its value from a
// nested expression instead.
struct EFI_IFR_DEFAULT {
  EFI_IFR_OP_HEADER Header;
  EFI_DEFAULT_ID DefaultId;
  UINT8 Type;
  // The opcode is 5 bytes plus the value's width, so a 16-bit default takes 7. A length of exactly
  // 5 under the same opcode number means EFI_IFR_DEFAULT_2.
  EFI_IFR_TYPE_VALUE Value;
};
static_assert(__builtin_offsetof(EFI_IFR_DEFAULT, Type) == 4);
static_assert(__builtin_offsetof(EFI_IFR_DEFAULT, Value) == 5);

struct EFI_IFR_DEFAULT_2 {
  EFI_IFR_OP_HEADER Header;
  EFI_DEFAULT_ID DefaultId;
  UINT8 Type;
};
static_assert(sizeof(EFI_IFR_DEFAULT_2) == 5);

struct EFI_IFR_SECURITY {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Permissions;
};
static_assert(sizeof(EFI_IFR_SECURITY) == 18);

// Expression operands.
struct EFI_IFR_EQ_ID_VAL {
  EFI_IFR_OP_HEADER Header;
  EFI_QUESTION_ID QuestionId;
  // Only 16 bits wide. Comparing with anything above 65535 takes a question reference, a wider
  // constant and EFI_IFR_EQUAL_OP.
  UINT16 Value;
};
static_assert(sizeof(EFI_IFR_EQ_ID_VAL) == 6);

struct EFI_IFR_EQ_ID_ID {
  EFI_IFR_OP_HEADER Header;
  EFI_QUESTION_ID QuestionId1;
  EFI_QUESTION_ID QuestionId2;
};
static_assert(sizeof(EFI_IFR_EQ_ID_ID) == 6);

struct EFI_IFR_EQ_ID_VAL_LIST {
  EFI_IFR_OP_HEADER Header;
  EFI_QUESTION_ID QuestionId;
  // Counts entries, not bytes, so the opcode is 6 + 2 x ListLength long and can hold at most 60
  // values. Check the count against the header's length before walking the list.
  UINT16 ListLength;
  UINT16 ValueList[1];
};
static_assert(__builtin_offsetof(EFI_IFR_EQ_ID_VAL_LIST, ValueList) == 6);

struct EFI_IFR_QUESTION_REF1 {
  EFI_IFR_OP_HEADER Header;
  EFI_QUESTION_ID QuestionId;
};
static_assert(sizeof(EFI_IFR_QUESTION_REF1) == 4);

// EFI_IFR_QUESTION_REF3_OP has three lengths: 2 with everything taken from the stack, 4 with a
// device path, and 20 with a form set GUID as well.
struct EFI_IFR_QUESTION_REF3_2 {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID DevicePath;
};
static_assert(sizeof(EFI_IFR_QUESTION_REF3_2) == 4);

struct EFI_IFR_QUESTION_REF3_3 {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID DevicePath;
  EFI_GUID Guid;
};
static_assert(sizeof(EFI_IFR_QUESTION_REF3_3) == 20);

struct EFI_IFR_RULE {
  EFI_IFR_OP_HEADER Header;
  // Names the expression in this opcode's scope, which EFI_IFR_RULE_REF then evaluates by the same
  // id.
  UINT8 RuleId;
};
static_assert(sizeof(EFI_IFR_RULE) == 3);

struct EFI_IFR_RULE_REF {
  EFI_IFR_OP_HEADER Header;
  UINT8 RuleId;
};
static_assert(sizeof(EFI_IFR_RULE_REF) == 3);

struct EFI_IFR_STRING_REF1 {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID StringId;
};
static_assert(sizeof(EFI_IFR_STRING_REF1) == 4);

// The constant opcodes push an unsigned value and differ only in width, which the opcode number
// gives.
struct EFI_IFR_UINT8 {
  EFI_IFR_OP_HEADER Header;
  UINT8 Value;
};
static_assert(sizeof(EFI_IFR_UINT8) == 3);

struct EFI_IFR_UINT16 {
  EFI_IFR_OP_HEADER Header;
  UINT16 Value;
};
static_assert(sizeof(EFI_IFR_UINT16) == 4);

struct EFI_IFR_UINT32 {
  EFI_IFR_OP_HEADER Header;
  UINT32 Value;
};
static_assert(sizeof(EFI_IFR_UINT32) == 6);

struct EFI_IFR_UINT64 {
  EFI_IFR_OP_HEADER Header;
  UINT64 Value;
};
static_assert(sizeof(EFI_IFR_UINT64) == 10);

struct EFI_IFR_TO_STRING {
  EFI_IFR_OP_HEADER Header;
  UINT8 Format;
};
static_assert(sizeof(EFI_IFR_TO_STRING) == 3);

struct EFI_IFR_FIND {
  EFI_IFR_OP_HEADER Header;
  // 0 makes the search case-sensitive, 1 ignores case.
  UINT8 Format;
};
static_assert(sizeof(EFI_IFR_FIND) == 3);

struct EFI_IFR_SPAN {
  EFI_IFR_OP_HEADER Header;
  // 0 looks for the first character inside the given set, 1 for the first one outside it.
  UINT8 Flags;
};
static_assert(sizeof(EFI_IFR_SPAN) == 3);

#pragma pack(pop)
