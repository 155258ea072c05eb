// Builds IFR opcode streams (UEFI 2.10, 33.3.8) at run time: the forms of a
// form set that code assembles itself, and the fixtures of the tests that
// parse or display them. Each call appends one opcode with its length filled
// in; opcodes that open a scope are closed by End().
//
// Growth is fallible and failures are sticky: after the first failure (out of
// memory, an opcode longer than the 127 bytes its header can count, a value
// type without a fixed width, End() with no scope open) every later call does
// nothing and Status() keeps that first failure, so a form is built with a
// straight run of calls and checked once.
#pragma once

#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/hii_ifr.h"

// The header fields every question opcode starts with.
struct IFR_QUESTION {
  EFI_STRING_ID Prompt;
  EFI_STRING_ID Help;
  EFI_QUESTION_ID QuestionId;
  EFI_VARSTORE_ID VarStoreId;
  UINT16 VarOffset;  // the offset in a buffer store, or the name's string id in a name/value store
  UINT8 Flags;       // EFI_IFR_FLAG_*
};

// Whether a statement or question opens a scope for nested opcodes (options,
// defaults, checks, refresh); the caller closes it with End().
enum class IFR_SCOPE : UINT8 { NONE, OPEN };

// The width in bytes of a value of an EFI_IFR_TYPE_* type inside an opcode; 0
// for the types without a fixed width (buffer, other, undefined).
UINTN IfrTypeValueSize(UINT8 Type);

class IFR_BUILDER {
 public:
  IFR_BUILDER() = default;
  IFR_BUILDER(const IFR_BUILDER&) = delete;
  IFR_BUILDER& operator=(const IFR_BUILDER&) = delete;
  ~IFR_BUILDER();

  // The first failure, or EFI_SUCCESS.
  EFI_STATUS Status() const { return Status_; }
  // Status(), or EFI_INVALID_PARAMETER while a scope is still open.
  EFI_STATUS Finish() const;
  UINTN OpenScopes() const { return Depth_; }
  // The opcodes so far; valid until the next call.
  const UINT8* Data() const { return Bytes_; }
  UINTN Size() const { return Size_; }
  // Hands the bytes to the caller (pool memory); the builder is empty afterwards.
  [[nodiscard]] UINT8* Release();

  // Form sets, stores and forms. ClassGuids has ClassGuidCount (0 to 3) entries.
  void FormSet(const EFI_GUID& Guid, EFI_STRING_ID Title, EFI_STRING_ID Help, const EFI_GUID* ClassGuids,
               UINT8 ClassGuidCount);
  void DefaultStore(EFI_STRING_ID Name, EFI_DEFAULT_ID DefaultId);
  void VarStore(const EFI_GUID& Guid, EFI_VARSTORE_ID VarStoreId, UINT16 Size, const CHAR8* Name);
  void VarStoreEfi(EFI_VARSTORE_ID VarStoreId, const EFI_GUID& Guid, UINT32 Attributes, UINT16 Size,
                   const CHAR8* Name);
  void VarStoreNameValue(EFI_VARSTORE_ID VarStoreId, const EFI_GUID& Guid);
  void Form(EFI_FORM_ID FormId, EFI_STRING_ID Title);

  // Statements.
  void Subtitle(EFI_STRING_ID Prompt, EFI_STRING_ID Help, UINT8 Flags = 0, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void Text(EFI_STRING_ID Prompt, EFI_STRING_ID Help, EFI_STRING_ID TextTwo = 0, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void ResetButton(EFI_STRING_ID Prompt, EFI_STRING_ID Help, EFI_DEFAULT_ID DefaultId,
                   IFR_SCOPE Scope = IFR_SCOPE::NONE);

  // Questions. Min, Max and Step of a one-of or numeric are stored in the size
  // that Flags (EFI_IFR_NUMERIC_SIZE) gives; one-of and ordered list always
  // open a scope for their options.
  void OneOf(const IFR_QUESTION& Question, UINT8 Flags, UINT64 Min = 0, UINT64 Max = 0, UINT64 Step = 0);
  void CheckBox(const IFR_QUESTION& Question, UINT8 Flags = 0, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void Numeric(const IFR_QUESTION& Question, UINT8 Flags, UINT64 Min, UINT64 Max, UINT64 Step,
               IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void String(const IFR_QUESTION& Question, UINT8 MinSize, UINT8 MaxSize, UINT8 Flags = 0,
              IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void Password(const IFR_QUESTION& Question, UINT16 MinSize, UINT16 MaxSize, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void OrderedList(const IFR_QUESTION& Question, UINT8 MaxContainers, UINT8 Flags = 0);
  void Date(const IFR_QUESTION& Question, UINT8 Flags = 0, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void Time(const IFR_QUESTION& Question, UINT8 Flags = 0, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  // QuestionConfig 0 gives the short form without a configuration string.
  void Action(const IFR_QUESTION& Question, EFI_STRING_ID QuestionConfig = 0, IFR_SCOPE Scope = IFR_SCOPE::NONE);

  // References: to a form, to a question of a form, to a form of another form
  // set, to a form set of a device path, and the empty one whose target a
  // callback supplies.
  void Ref(const IFR_QUESTION& Question, EFI_FORM_ID FormId, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void RefQuestion(const IFR_QUESTION& Question, EFI_FORM_ID FormId, EFI_QUESTION_ID TargetQuestion,
                   IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void RefFormSet(const IFR_QUESTION& Question, EFI_FORM_ID FormId, EFI_QUESTION_ID TargetQuestion,
                  const EFI_GUID& FormSetId, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void RefDevicePath(const IFR_QUESTION& Question, EFI_FORM_ID FormId, EFI_QUESTION_ID TargetQuestion,
                     const EFI_GUID& FormSetId, EFI_STRING_ID DevicePath, IFR_SCOPE Scope = IFR_SCOPE::NONE);
  void RefEmpty(const IFR_QUESTION& Question, IFR_SCOPE Scope = IFR_SCOPE::NONE);

  // Options and defaults: the value is as wide as Type needs (IfrTypeValueSize).
  void Option(EFI_STRING_ID Text, UINT8 Flags, UINT8 Type, const EFI_IFR_TYPE_VALUE& Value);
  void Option(EFI_STRING_ID Text, UINT8 Flags, UINT8 Type, UINT64 Number);
  void Default(EFI_DEFAULT_ID DefaultId, UINT8 Type, const EFI_IFR_TYPE_VALUE& Value);
  void Default(EFI_DEFAULT_ID DefaultId, UINT8 Type, UINT64 Number);
  // The default of an ordered list: its array, as EFI_IFR_TYPE_BUFFER.
  void DefaultBuffer(EFI_DEFAULT_ID DefaultId, const void* Bytes, UINTN Size);

  // Conditions and checks: each opens a scope that holds its expression
  // first, then (for the conditions) what it governs.
  void SuppressIf();
  void GrayOutIf();
  void DisableIf();
  void NoSubmitIf(EFI_STRING_ID Error);
  void InconsistentIf(EFI_STRING_ID Error);
  void WarningIf(EFI_STRING_ID Warning, UINT8 TimeOutSeconds);

  // Expressions, in prefix order as IFR writes them: operands before their operator.
  void EqIdVal(EFI_QUESTION_ID QuestionId, UINT16 Value);
  void EqIdId(EFI_QUESTION_ID First, EFI_QUESTION_ID Second);
  void EqIdValList(EFI_QUESTION_ID QuestionId, const UINT16* Values, UINT16 Count);
  void QuestionRef(EFI_QUESTION_ID QuestionId);
  void StringRef(EFI_STRING_ID StringId);
  void Uint8(UINT8 Value);
  void Uint16(UINT16 Value);
  void Uint32(UINT32 Value);
  void Uint64(UINT64 Value);
  // An opcode that is only its header: TRUE, FALSE, NOT, AND, OR, EQUAL, ...
  void Operator(UINT8 OpCode);

  // Markers.
  void Locked();
  void ModalTag();
  void Refresh(UINT8 IntervalSeconds);
  void RefreshId(const EFI_GUID& EventGroup);
  // A GUID opcode with vendor data after the GUID.
  void Guid(const EFI_GUID& Guid, const void* Data, UINTN DataSize);
  // The vendor extensions of the form code (platform/browser/ifr_extensions.h).
  void Label(UINT16 Number);
  void Banner(EFI_STRING_ID Title, UINT16 LineNumber, UINT8 Alignment);
  void SubClass(UINT16 SubClass);

  void End();

  // Any opcode with any length byte, body bytes as given: for opcodes this
  // class has no call for and for damaged input in tests. Length is what the
  // header claims (it need not match BodySize + 2).
  void Raw(UINT8 OpCode, UINT8 Length, bool OpensScope, const void* Body, UINTN BodySize);

 private:
  void Fail(EFI_STATUS Status);
  // Appends the header and Body; BodySize + 2 must fit the length field.
  void Emit(UINT8 OpCode, bool OpensScope, const void* Body, UINTN BodySize);
  void EmitQuestion(UINT8 OpCode, const IFR_QUESTION& Question, const void* Tail, UINTN TailSize, bool OpensScope);
  void EmitRange(UINT8 OpCode, const IFR_QUESTION& Question, UINT8 Flags, UINT64 Min, UINT64 Max, UINT64 Step,
                 bool OpensScope);
  void EmitTypedValue(UINT8 OpCode, const void* Head, UINTN HeadSize, UINT8 Type, const EFI_IFR_TYPE_VALUE& Value);
  bool Reserve(UINTN More);

  UINT8* Bytes_ = nullptr;
  UINTN Size_ = 0;
  UINTN Capacity_ = 0;
  UINTN Depth_ = 0;
  EFI_STATUS Status_ = EFI_SUCCESS;
};
