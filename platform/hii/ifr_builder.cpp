/*
 * Builds a stream of IFR opcodes, the binary form language of UEFI HII, in a growing pool buffer.
 * The opcode methods lay out their fields in a BODY and pass it through Emit to Raw, which adds
 * the header and appends; question opcodes go through EmitQuestion first. Errors are sticky: the
 * first one is kept in Status_, later calls append nothing, and Finish reports it, so callers need
 * not check each step. Depth_ counts open scopes, and each one must be closed with End before
 * Finish succeeds.
 */
#include "platform/hii/ifr_builder.h"

#include "platform/browser/ifr_extensions.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

// The length field of an opcode header has seven bits.
constexpr UINTN MAX_OPCODE_LENGTH = 0x7F;
constexpr UINTN HEADER_SIZE = sizeof(EFI_IFR_OP_HEADER);
constexpr UINTN FIRST_CAPACITY = 256;
// The form set's Flags hold the count in their low two bits, so three is the highest it can
// express.
constexpr UINTN MAX_CLASS_GUIDS = 3;

// Bodies are assembled here before they are appended; no opcode is longer.
struct BODY {
  // Left uninitialized; only the first Size bytes are ever read.
  UINT8 Bytes[MAX_OPCODE_LENGTH];
  UINTN Size = 0;
  bool Overflow = false;

  // Adds all of Data or none of it. After an overflow Size is unchanged and a later, smaller item
  // could still fit, leaving a body with a hole in it. Callers whose input has no small fixed
  // bound must therefore test Overflow before they emit.
  void Put(const void* Data, UINTN Count) {
    if (Count == 0) return;
    // Size never exceeds the array, so the subtraction cannot wrap, whereas Size + Count could.
    if (Count > sizeof(Bytes) - Size) {
      Overflow = true;
      return;
    }
    CopyMem(Bytes + Size, Data, Count);
    Size += Count;
  }
  // Writes as many bytes as T has, so the declared type of the argument decides the layout.
  // Passing a wider integer or an untyped constant shifts every field after it.
  template <typename T>
  void PutValue(T Value) {
    Put(&Value, sizeof(Value));
  }
};

// The size bits hold the exponent: 0, 1, 2 and 3 give 1, 2, 4 and 8 bytes.
UINTN NumericDataSize(UINT8 Flags) { return static_cast<UINTN>(1) << (Flags & EFI_IFR_NUMERIC_SIZE); }

// The common start of every question opcode, 11 bytes in the packed UEFI layout: five 16-bit
// fields and the flags byte.
void PutQuestion(BODY& Body, const IFR_QUESTION& Question) {
  EFI_IFR_QUESTION_HEADER Header = {};
  Header.Header.Prompt = Question.Prompt;
  Header.Header.Help = Question.Help;
  Header.QuestionId = Question.QuestionId;
  Header.VarStoreId = Question.VarStoreId;
  // VarStoreInfo is a union in the UEFI definition; for a name/value store the same 16 bits are
  // read as the string ID of the name.
  Header.VarStoreInfo.VarOffset = Question.VarOffset;
  Header.Flags = Question.Flags;
  Body.Put(&Header, sizeof(Header));
}

}  // namespace

// How many bytes of the value union go into the stream for a type. Zero means there is no fixed
// width, as for buffers, and makes EmitTypedValue refuse the type; buffers go through
// DefaultBuffer.
UINTN IfrTypeValueSize(UINT8 Type) {
  switch (Type) {
    case EFI_IFR_TYPE_NUM_SIZE_8:
    case EFI_IFR_TYPE_BOOLEAN:
      return 1;
    case EFI_IFR_TYPE_NUM_SIZE_16:
    case EFI_IFR_TYPE_STRING:
    case EFI_IFR_TYPE_ACTION:
      return 2;
    case EFI_IFR_TYPE_NUM_SIZE_32:
      return 4;
    case EFI_IFR_TYPE_NUM_SIZE_64:
      return 8;
    case EFI_IFR_TYPE_TIME:
      return sizeof(EFI_HII_TIME);
    case EFI_IFR_TYPE_DATE:
      return sizeof(EFI_HII_DATE);
    case EFI_IFR_TYPE_REF:
      return sizeof(EFI_HII_REF);
    default:
      return 0;
  }
}

IFR_BUILDER::~IFR_BUILDER() { FreePool(Bytes_); }

// An earlier error takes precedence over an unclosed scope. Nothing is changed, so the call can be
// repeated.
EFI_STATUS IFR_BUILDER::Finish() const {
  if (EFI_ERROR(Status_)) return Status_;
  return Depth_ == 0 ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

// Hands the buffer to the caller and forgets it, so that the destructor does not free it as well.
// The size is cleared too and has to be read beforehand. Status_ stays as it is: a builder that
// has failed remains failed.
UINT8* IFR_BUILDER::Release() {
  UINT8* Bytes = Bytes_;
  Bytes_ = nullptr;
  Size_ = 0;
  Capacity_ = 0;
  Depth_ = 0;
  return Bytes;
}

void IFR_BUILDER::Fail(EFI_STATUS Status) {
  // The first error is the cause; later ones must not hide it.
  if (!EFI_ERROR(Status_)) Status_ = Status;
}

// Makes room for More bytes after Size_. With 250 of 256 bytes used, a request for 17 doubles the
// capacity to 512. Doubling keeps the number of reallocations low over many small opcodes.
bool IFR_BUILDER::Reserve(UINTN More) {
  // Capacity_ is never below Size_, so this difference cannot wrap.
  if (More <= Capacity_ - Size_) return true;
  UINTN Capacity = Capacity_ == 0 ? FIRST_CAPACITY : Capacity_;
  while (Capacity - Size_ < More) {
    // Another doubling would wrap around and the loop might not end.
    if (Capacity > static_cast<UINTN>(-1) / 2) return false;
    Capacity *= 2;
  }
  auto* Grown = static_cast<UINT8*>(ReallocatePool(Bytes_, Size_, Capacity));
  if (Grown == nullptr) return false;
  // Members change only once the new buffer exists, so a failed growth leaves the builder still
  // owning the old one.
  Bytes_ = Grown;
  Capacity_ = Capacity;
  return true;
}

// The one place where bytes enter the stream. Length is written to the header as given, while
// BodySize is what gets copied; Emit derives the one from the other, and a direct caller supplies
// both.
void IFR_BUILDER::Raw(UINT8 OpCode, UINT8 Length, bool OpensScope, const void* Body, UINTN BodySize) {
  if (EFI_ERROR(Status_)) return;
  if (Length > MAX_OPCODE_LENGTH) return Fail(EFI_INVALID_PARAMETER);
  if (!Reserve(HEADER_SIZE + BodySize)) return Fail(EFI_OUT_OF_RESOURCES);
  EFI_IFR_OP_HEADER Header = {};
  Header.Set(OpCode, Length, OpensScope);
  CopyMem(Bytes_ + Size_, &Header, HEADER_SIZE);
  if (BodySize != 0) CopyMem(Bytes_ + Size_ + HEADER_SIZE, Body, BodySize);
  Size_ += HEADER_SIZE + BodySize;
  // Counted after the append, so that a refused opcode leaves no scope to close.
  if (OpensScope) ++Depth_;
}

void IFR_BUILDER::Emit(UINT8 OpCode, bool OpensScope, const void* Body, UINTN BodySize) {
  // The limit is 125 bytes of body. It must be tested before the cast below: a body of 300 bytes
  // would give 302, which a UINT8 cuts to 46.
  if (BodySize > MAX_OPCODE_LENGTH - HEADER_SIZE) return Fail(EFI_INVALID_PARAMETER);
  Raw(OpCode, static_cast<UINT8>(HEADER_SIZE + BodySize), OpensScope, Body, BodySize);
}

// Assembles the question header and the opcode's own fields in Tail, which may be null when
// TailSize is 0 because Put returns before touching it.
void IFR_BUILDER::EmitQuestion(UINT8 OpCode, const IFR_QUESTION& Question, const void* Tail, UINTN TailSize,
                               bool OpensScope) {
  BODY Body;
  PutQuestion(Body, Question);
  Body.Put(Tail, TailSize);
  // BODY holds 127 bytes but Emit accepts 125, so a body of 126 or 127 passes here and is refused
  // there.
  if (Body.Overflow) return Fail(EFI_INVALID_PARAMETER);
  Emit(OpCode, OpensScope, Body.Bytes, Body.Size);
}

// Flags choose the width of all three numbers. A 16-bit range has a tail of 1 + 3 * 2 = 7 bytes, a
// 64-bit one 25, so Tail cannot overflow. Higher bytes are dropped without an error: a Max of
// 0x1234 at width 1 is stored as 0x34.
void IFR_BUILDER::EmitRange(UINT8 OpCode, const IFR_QUESTION& Question, UINT8 Flags, UINT64 Min, UINT64 Max,
                            UINT64 Step, bool OpensScope) {
  // Little-endian firmware: the low bytes of each number are the narrow value.
  const UINTN Width = NumericDataSize(Flags);
  BODY Tail;
  Tail.PutValue(Flags);
  Tail.Put(&Min, Width);
  Tail.Put(&Max, Width);
  Tail.Put(&Step, Width);
  EmitQuestion(OpCode, Question, Tail.Bytes, Tail.Size, OpensScope);
}

// Appends Head, the type byte and just the bytes that the type uses. A boolean option takes 2
// header bytes, 3 of Head, 1 of type and 1 of value, 7 in all.
void IFR_BUILDER::EmitTypedValue(UINT8 OpCode, const void* Head, UINTN HeadSize, UINT8 Type,
                                 const EFI_IFR_TYPE_VALUE& Value) {
  const UINTN Width = IfrTypeValueSize(Type);
  if (Width == 0) return Fail(EFI_INVALID_PARAMETER);
  BODY Body;
  Body.Put(Head, HeadSize);
  Body.PutValue(Type);
  Body.Put(&Value, Width);
  Emit(OpCode, false, Body.Bytes, Body.Size);
}

// Opens the scope that holds the whole form set. With three class GUIDs the body is 16 + 2 + 2 + 1
// + 48 = 69 bytes, so it needs no overflow test.
void IFR_BUILDER::FormSet(const EFI_GUID& Guid, EFI_STRING_ID Title, EFI_STRING_ID Help, const EFI_GUID* ClassGuids,
                          UINT8 ClassGuidCount) {
  if (ClassGuidCount > MAX_CLASS_GUIDS || (ClassGuidCount != 0 && ClassGuids == nullptr)) {
    return Fail(EFI_INVALID_PARAMETER);
  }
  BODY Body;
  Body.PutValue(Guid);
  Body.PutValue(Title);
  Body.PutValue(Help);
  Body.PutValue(ClassGuidCount);  // Flags: the number of class GUIDs
  for (UINT8 I = 0; I < ClassGuidCount; ++I) Body.PutValue(ClassGuids[I]);
  Emit(EFI_IFR_FORM_SET_OP, true, Body.Bytes, Body.Size);
}

void IFR_BUILDER::DefaultStore(EFI_STRING_ID Name, EFI_DEFAULT_ID DefaultId) {
  BODY Body;
  Body.PutValue(Name);
  Body.PutValue(DefaultId);
  Emit(EFI_IFR_DEFAULTSTORE_OP, false, Body.Bytes, Body.Size);
}

void IFR_BUILDER::VarStore(const EFI_GUID& Guid, EFI_VARSTORE_ID VarStoreId, UINT16 Size, const CHAR8* Name) {
  if (Name == nullptr) return Fail(EFI_INVALID_PARAMETER);
  BODY Body;
  Body.PutValue(Guid);
  Body.PutValue(VarStoreId);
  Body.PutValue(Size);
  // The terminator is part of the opcode. The fixed fields take 20 bytes, which leaves room for a
  // name of 104 characters.
  Body.Put(Name, AsciiStrLen(Name) + 1);
  if (Body.Overflow) return Fail(EFI_INVALID_PARAMETER);
  Emit(EFI_IFR_VARSTORE_OP, false, Body.Bytes, Body.Size);
}

// The ID comes before the GUID here, the reverse of VarStore; the two layouts are not
// interchangeable. The fixed fields take 24 bytes, so a name can have 100 characters.
void IFR_BUILDER::VarStoreEfi(EFI_VARSTORE_ID VarStoreId, const EFI_GUID& Guid, UINT32 Attributes, UINT16 Size,
                              const CHAR8* Name) {
  if (Name == nullptr) return Fail(EFI_INVALID_PARAMETER);
  BODY Body;
  Body.PutValue(VarStoreId);
  Body.PutValue(Guid);
  Body.PutValue(Attributes);
  Body.PutValue(Size);
  Body.Put(Name, AsciiStrLen(Name) + 1);
  if (Body.Overflow) return Fail(EFI_INVALID_PARAMETER);
  Emit(EFI_IFR_VARSTORE_EFI_OP, false, Body.Bytes, Body.Size);
}

void IFR_BUILDER::VarStoreNameValue(EFI_VARSTORE_ID VarStoreId, const EFI_GUID& Guid) {
  BODY Body;
  Body.PutValue(VarStoreId);
  Body.PutValue(Guid);
  Emit(EFI_IFR_VARSTORE_NAME_VALUE_OP, false, Body.Bytes, Body.Size);
}

// Opens a scope: the form's statements follow, then End.
void IFR_BUILDER::Form(EFI_FORM_ID FormId, EFI_STRING_ID Title) {
  BODY Body;
  Body.PutValue(FormId);
  Body.PutValue(Title);
  Emit(EFI_IFR_FORM_OP, true, Body.Bytes, Body.Size);
}

// With IFR_SCOPE::OPEN the following opcodes nest inside the subtitle until End; otherwise it
// stands alone and no End belongs to it. The other methods with a Scope argument work the same
// way.
void IFR_BUILDER::Subtitle(EFI_STRING_ID Prompt, EFI_STRING_ID Help, UINT8 Flags, IFR_SCOPE Scope) {
  BODY Body;
  Body.PutValue(Prompt);
  Body.PutValue(Help);
  Body.PutValue(Flags);
  Emit(EFI_IFR_SUBTITLE_OP, Scope == IFR_SCOPE::OPEN, Body.Bytes, Body.Size);
}

void IFR_BUILDER::Text(EFI_STRING_ID Prompt, EFI_STRING_ID Help, EFI_STRING_ID TextTwo, IFR_SCOPE Scope) {
  BODY Body;
  Body.PutValue(Prompt);
  Body.PutValue(Help);
  Body.PutValue(TextTwo);
  Emit(EFI_IFR_TEXT_OP, Scope == IFR_SCOPE::OPEN, Body.Bytes, Body.Size);
}

void IFR_BUILDER::ResetButton(EFI_STRING_ID Prompt, EFI_STRING_ID Help, EFI_DEFAULT_ID DefaultId, IFR_SCOPE Scope) {
  BODY Body;
  Body.PutValue(Prompt);
  Body.PutValue(Help);
  Body.PutValue(DefaultId);
  Emit(EFI_IFR_RESET_BUTTON_OP, Scope == IFR_SCOPE::OPEN, Body.Bytes, Body.Size);
}

// Has no Scope argument because the choices are nested opcodes: Option calls follow, then End.
void IFR_BUILDER::OneOf(const IFR_QUESTION& Question, UINT8 Flags, UINT64 Min, UINT64 Max, UINT64 Step) {
  EmitRange(EFI_IFR_ONE_OF_OP, Question, Flags, Min, Max, Step, true);
}

void IFR_BUILDER::CheckBox(const IFR_QUESTION& Question, UINT8 Flags, IFR_SCOPE Scope) {
  EmitQuestion(EFI_IFR_CHECKBOX_OP, Question, &Flags, sizeof(Flags), Scope == IFR_SCOPE::OPEN);
}

void IFR_BUILDER::Numeric(const IFR_QUESTION& Question, UINT8 Flags, UINT64 Min, UINT64 Max, UINT64 Step,
                          IFR_SCOPE Scope) {
  EmitRange(EFI_IFR_NUMERIC_OP, Question, Flags, Min, Max, Step, Scope == IFR_SCOPE::OPEN);
}

// The sizes are single bytes here but 16-bit in Password, so the tails differ in length.
void IFR_BUILDER::String(const IFR_QUESTION& Question, UINT8 MinSize, UINT8 MaxSize, UINT8 Flags, IFR_SCOPE Scope) {
  const UINT8 Tail[] = {MinSize, MaxSize, Flags};
  EmitQuestion(EFI_IFR_STRING_OP, Question, Tail, sizeof(Tail), Scope == IFR_SCOPE::OPEN);
}

void IFR_BUILDER::Password(const IFR_QUESTION& Question, UINT16 MinSize, UINT16 MaxSize, IFR_SCOPE Scope) {
  const UINT16 Tail[] = {MinSize, MaxSize};
  EmitQuestion(EFI_IFR_PASSWORD_OP, Question, Tail, sizeof(Tail), Scope == IFR_SCOPE::OPEN);
}

// Opens a scope, as OneOf does, for the options of the list.
void IFR_BUILDER::OrderedList(const IFR_QUESTION& Question, UINT8 MaxContainers, UINT8 Flags) {
  const UINT8 Tail[] = {MaxContainers, Flags};
  EmitQuestion(EFI_IFR_ORDERED_LIST_OP, Question, Tail, sizeof(Tail), true);
}

void IFR_BUILDER::Date(const IFR_QUESTION& Question, UINT8 Flags, IFR_SCOPE Scope) {
  EmitQuestion(EFI_IFR_DATE_OP, Question, &Flags, sizeof(Flags), Scope == IFR_SCOPE::OPEN);
}

void IFR_BUILDER::Time(const IFR_QUESTION& Question, UINT8 Flags, IFR_SCOPE Scope) {
  EmitQuestion(EFI_IFR_TIME_OP, Question, &Flags, sizeof(Flags), Scope == IFR_SCOPE::OPEN);
}

void IFR_BUILDER::Action(const IFR_QUESTION& Question, EFI_STRING_ID QuestionConfig, IFR_SCOPE Scope) {
  // Without a configuration string the field is left out, not written as zero. The opcode is then
  // 13 bytes long instead of 15, and a reader tells the two forms apart by that length.
  const UINTN TailSize = QuestionConfig == 0 ? 0 : sizeof(QuestionConfig);
  EmitQuestion(EFI_IFR_ACTION_OP, Question, &QuestionConfig, TailSize, Scope == IFR_SCOPE::OPEN);
}

// The Ref methods share one opcode, and its length alone tells a reader which fields are present:
// 13 bytes for RefEmpty, 15 here, 17 with a question, 33 with a form set and 35 with a device
// path. Each form extends the one before it, so the field order must stay the same.
void IFR_BUILDER::Ref(const IFR_QUESTION& Question, EFI_FORM_ID FormId, IFR_SCOPE Scope) {
  EmitQuestion(EFI_IFR_REF_OP, Question, &FormId, sizeof(FormId), Scope == IFR_SCOPE::OPEN);
}

void IFR_BUILDER::RefQuestion(const IFR_QUESTION& Question, EFI_FORM_ID FormId, EFI_QUESTION_ID TargetQuestion,
                              IFR_SCOPE Scope) {
  const UINT16 Tail[] = {FormId, TargetQuestion};
  EmitQuestion(EFI_IFR_REF_OP, Question, Tail, sizeof(Tail), Scope == IFR_SCOPE::OPEN);
}

void IFR_BUILDER::RefFormSet(const IFR_QUESTION& Question, EFI_FORM_ID FormId, EFI_QUESTION_ID TargetQuestion,
                             const EFI_GUID& FormSetId, IFR_SCOPE Scope) {
  BODY Tail;
  Tail.PutValue(FormId);
  Tail.PutValue(TargetQuestion);
  Tail.PutValue(FormSetId);
  EmitQuestion(EFI_IFR_REF_OP, Question, Tail.Bytes, Tail.Size, Scope == IFR_SCOPE::OPEN);
}

void IFR_BUILDER::RefDevicePath(const IFR_QUESTION& Question, EFI_FORM_ID FormId, EFI_QUESTION_ID TargetQuestion,
                                const EFI_GUID& FormSetId, EFI_STRING_ID DevicePath, IFR_SCOPE Scope) {
  BODY Tail;
  Tail.PutValue(FormId);
  Tail.PutValue(TargetQuestion);
  Tail.PutValue(FormSetId);
  Tail.PutValue(DevicePath);
  EmitQuestion(EFI_IFR_REF_OP, Question, Tail.Bytes, Tail.Size, Scope == IFR_SCOPE::OPEN);
}

// Names no target in the opcode; the question's value supplies it.
void IFR_BUILDER::RefEmpty(const IFR_QUESTION& Question, IFR_SCOPE Scope) {
  EmitQuestion(EFI_IFR_REF_OP, Question, nullptr, 0, Scope == IFR_SCOPE::OPEN);
}

void IFR_BUILDER::Option(EFI_STRING_ID Text, UINT8 Flags, UINT8 Type, const EFI_IFR_TYPE_VALUE& Value) {
  BODY Head;
  Head.PutValue(Text);
  Head.PutValue(Flags);
  EmitTypedValue(EFI_IFR_ONE_OF_OPTION_OP, Head.Bytes, Head.Size, Type, Value);
}

// For the integer and boolean types. The number fills the union from its lowest byte, so the
// narrower types pick up its low bytes.
void IFR_BUILDER::Option(EFI_STRING_ID Text, UINT8 Flags, UINT8 Type, UINT64 Number) {
  EFI_IFR_TYPE_VALUE Value = {};
  Value.u64 = Number;
  Option(Text, Flags, Type, Value);
}

void IFR_BUILDER::Default(EFI_DEFAULT_ID DefaultId, UINT8 Type, const EFI_IFR_TYPE_VALUE& Value) {
  EmitTypedValue(EFI_IFR_DEFAULT_OP, &DefaultId, sizeof(DefaultId), Type, Value);
}

void IFR_BUILDER::Default(EFI_DEFAULT_ID DefaultId, UINT8 Type, UINT64 Number) {
  EFI_IFR_TYPE_VALUE Value = {};
  Value.u64 = Number;
  Default(DefaultId, Type, Value);
}

// The data follows the type byte with no count of its own; its size follows from the opcode
// length. Up to 122 bytes fit after the ID and the type.
void IFR_BUILDER::DefaultBuffer(EFI_DEFAULT_ID DefaultId, const void* Bytes, UINTN Size) {
  if (Size != 0 && Bytes == nullptr) return Fail(EFI_INVALID_PARAMETER);
  BODY Body;
  Body.PutValue(DefaultId);
  Body.PutValue(EFI_IFR_TYPE_BUFFER);
  Body.Put(Bytes, Size);
  if (Body.Overflow) return Fail(EFI_INVALID_PARAMETER);
  Emit(EFI_IFR_DEFAULT_OP, false, Body.Bytes, Body.Size);
}

// The conditional opcodes open a scope that takes the condition's expression first, then, for
// these three, the statements it governs, and ends with End.
void IFR_BUILDER::SuppressIf() { Emit(EFI_IFR_SUPPRESS_IF_OP, true, nullptr, 0); }
void IFR_BUILDER::GrayOutIf() { Emit(EFI_IFR_GRAY_OUT_IF_OP, true, nullptr, 0); }
void IFR_BUILDER::DisableIf() { Emit(EFI_IFR_DISABLE_IF_OP, true, nullptr, 0); }
void IFR_BUILDER::NoSubmitIf(EFI_STRING_ID Error) { Emit(EFI_IFR_NO_SUBMIT_IF_OP, true, &Error, sizeof(Error)); }

void IFR_BUILDER::InconsistentIf(EFI_STRING_ID Error) {
  Emit(EFI_IFR_INCONSISTENT_IF_OP, true, &Error, sizeof(Error));
}

// Unlike the other conditions with a message, this one also carries a timeout byte after the
// string ID.
void IFR_BUILDER::WarningIf(EFI_STRING_ID Warning, UINT8 TimeOutSeconds) {
  BODY Body;
  Body.PutValue(Warning);
  Body.PutValue(TimeOutSeconds);
  Emit(EFI_IFR_WARNING_IF_OP, true, Body.Bytes, Body.Size);
}

void IFR_BUILDER::EqIdVal(EFI_QUESTION_ID QuestionId, UINT16 Value) {
  // Two 16-bit values in an array have no padding between them, so the array is already the wire
  // layout.
  const UINT16 Body[] = {QuestionId, Value};
  Emit(EFI_IFR_EQ_ID_VAL_OP, false, Body, sizeof(Body));
}

void IFR_BUILDER::EqIdId(EFI_QUESTION_ID First, EFI_QUESTION_ID Second) {
  const UINT16 Body[] = {First, Second};
  Emit(EFI_IFR_EQ_ID_ID_OP, false, Body, sizeof(Body));
}

// At most 60 values fit: 4 + 60 * 2 = 124 bytes. With 61 the body is 126 bytes and Emit refuses
// it; from 62 on Put overflows.
void IFR_BUILDER::EqIdValList(EFI_QUESTION_ID QuestionId, const UINT16* Values, UINT16 Count) {
  if (Count != 0 && Values == nullptr) return Fail(EFI_INVALID_PARAMETER);
  BODY Body;
  Body.PutValue(QuestionId);
  Body.PutValue(Count);
  // Count is 16 bits, so this product cannot wrap; Put refuses what does not fit.
  Body.Put(Values, static_cast<UINTN>(Count) * sizeof(UINT16));
  if (Body.Overflow) return Fail(EFI_INVALID_PARAMETER);
  Emit(EFI_IFR_EQ_ID_VAL_LIST_OP, false, Body.Bytes, Body.Size);
}

void IFR_BUILDER::QuestionRef(EFI_QUESTION_ID QuestionId) {
  Emit(EFI_IFR_QUESTION_REF1_OP, false, &QuestionId, sizeof(QuestionId));
}

void IFR_BUILDER::StringRef(EFI_STRING_ID StringId) {
  Emit(EFI_IFR_STRING_REF1_OP, false, &StringId, sizeof(StringId));
}

// Constants for an expression. IFR expressions are postfix: operands are emitted first and the
// operator after them, as in Uint8, Uint8, Operator.
void IFR_BUILDER::Uint8(UINT8 Value) { Emit(EFI_IFR_UINT8_OP, false, &Value, sizeof(Value)); }
void IFR_BUILDER::Uint16(UINT16 Value) { Emit(EFI_IFR_UINT16_OP, false, &Value, sizeof(Value)); }
void IFR_BUILDER::Uint32(UINT32 Value) { Emit(EFI_IFR_UINT32_OP, false, &Value, sizeof(Value)); }
void IFR_BUILDER::Uint64(UINT64 Value) { Emit(EFI_IFR_UINT64_OP, false, &Value, sizeof(Value)); }
// Takes an opcode that has no body and opens no scope; one that needs either must go through its
// own method.
void IFR_BUILDER::Operator(UINT8 OpCode) { Emit(OpCode, false, nullptr, 0); }

void IFR_BUILDER::Locked() { Emit(EFI_IFR_LOCKED_OP, false, nullptr, 0); }
void IFR_BUILDER::ModalTag() { Emit(EFI_IFR_MODAL_TAG_OP, false, nullptr, 0); }
void IFR_BUILDER::Refresh(UINT8 IntervalSeconds) {
  Emit(EFI_IFR_REFRESH_OP, false, &IntervalSeconds, sizeof(IntervalSeconds));
}
void IFR_BUILDER::RefreshId(const EFI_GUID& EventGroup) {
  Emit(EFI_IFR_REFRESH_ID_OP, false, &EventGroup, sizeof(EventGroup));
}

// A GUID-tagged extension opcode. Its data can be up to 109 bytes long, the 125 of a body less the
// 16 of the GUID.
void IFR_BUILDER::Guid(const EFI_GUID& Guid, const void* Data, UINTN DataSize) {
  if (DataSize != 0 && Data == nullptr) return Fail(EFI_INVALID_PARAMETER);
  BODY Body;
  Body.PutValue(Guid);
  Body.Put(Data, DataSize);
  if (Body.Overflow) return Fail(EFI_INVALID_PARAMETER);
  Emit(EFI_IFR_GUID_OP, false, Body.Bytes, Body.Size);
}

// Label, Banner and SubClass are extensions under one shared GUID; the first data byte says which,
// so it has to be written before the other fields.
void IFR_BUILDER::Label(UINT16 Number) {
  BODY Data;
  Data.PutValue(IFR_EXTEND_OP_LABEL);
  Data.PutValue(Number);
  Guid(IFR_VENDOR_EXTENSION_GUID, Data.Bytes, Data.Size);
}

void IFR_BUILDER::Banner(EFI_STRING_ID Title, UINT16 LineNumber, UINT8 Alignment) {
  BODY Data;
  Data.PutValue(IFR_EXTEND_OP_BANNER);
  Data.PutValue(Title);
  Data.PutValue(LineNumber);
  Data.PutValue(Alignment);
  Guid(IFR_VENDOR_EXTENSION_GUID, Data.Bytes, Data.Size);
}

void IFR_BUILDER::SubClass(UINT16 SubClass) {
  BODY Data;
  Data.PutValue(IFR_EXTEND_OP_SUBCLASS);
  Data.PutValue(SubClass);
  Guid(IFR_VENDOR_EXTENSION_GUID, Data.Bytes, Data.Size);
}

void IFR_BUILDER::End() {
  // Opcodes refused after an error did not raise Depth_, so their End calls must not be counted
  // either.
  if (EFI_ERROR(Status_)) return;
  // An End without an open scope would close one that the stream never opened.
  if (Depth_ == 0) return Fail(EFI_INVALID_PARAMETER);
  Emit(EFI_IFR_END_OP, false, nullptr, 0);
  // The scope counts as closed only if the opcode was really appended; Emit can fail when memory
  // runs out.
  if (!EFI_ERROR(Status_)) --Depth_;
}
