/*
 * Converts a question's value between the raw bytes held at the question's width and the forms
 * handed to others: the IFR union, a NUL-terminated text or a package string. Numbers and booleans
 * are read and rewritten, so the two sides may differ in width, while dates, times and references
 * are copied byte for byte. CarryText keeps the id of the string it made in the question, so later
 * calls update that string.
 */
#include "browser/typed_value.h"

#include "browser/forms/question_value.h"
#include "platform/hii/ifr_builder.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_string.h"

void BytesToUnion(const STATEMENT* Question, const UINT8* Bytes, EFI_IFR_TYPE_VALUE* Value) {
  ZeroMem(Value, sizeof(*Value));
  if (Bytes == nullptr) return;
  // A value wider than the union is cut to the union's size, so the copy cannot run past Value.
  const UINTN Width = Question->Width < sizeof(*Value) ? Question->Width : sizeof(*Value);
  CopyMem(Value, Bytes, Width);
}

bool UnionToBytes(const STATEMENT* Question, UINT8 Type, const EFI_IFR_TYPE_VALUE& Value, UINT8* Bytes) {
  switch (Question->ValueType) {
    case EFI_IFR_TYPE_NUM_SIZE_8:
    case EFI_IFR_TYPE_NUM_SIZE_16:
    case EFI_IFR_TYPE_NUM_SIZE_32:
    case EFI_IFR_TYPE_NUM_SIZE_64:
    case EFI_IFR_TYPE_BOOLEAN: {
      // Options may be narrower or wider than their question's store.
      if (Type > EFI_IFR_TYPE_BOOLEAN) return false;
      // The number is read at the width of its own type and written at the question's: an 8-bit 5
      // becomes a 4-byte 5. For a boolean question 2 is stored as 1.
      const UINT64 Number = ReadNumber(reinterpret_cast<const UINT8*>(&Value), IfrTypeValueSize(Type));
      WriteNumber(Bytes, Question->Width, Question->ValueType == EFI_IFR_TYPE_BOOLEAN ? Number != 0 : Number);
      return true;
    }
    case EFI_IFR_TYPE_DATE:
    case EFI_IFR_TYPE_TIME:
    case EFI_IFR_TYPE_REF:
      if (Type != Question->ValueType) return false;
      CopyMem(Bytes, &Value, Question->Width);
      return true;
    default:
      return false;
  }
}

CHAR16* StringValueText(const STATEMENT* Question, const UINT8* Bytes) {
  const UINTN Length = StringValueLength(Bytes, Question->Width);
  auto* Text = static_cast<CHAR16*>(AllocateZeroPool((Length + 1) * sizeof(CHAR16)));
  if (Text != nullptr) CopyMem(Text, Bytes, Length * sizeof(CHAR16));
  return Text;
}

bool TextToStringBytes(const STATEMENT* Question, const CHAR16* Text, UINT8* Bytes) {
  const UINTN Length = StrLen(Text);
  // Maximum counts characters, Width counts bytes. With Width 8 a text of four characters fits and
  // leaves no NUL in Bytes, which is why StringValueText adds its own.
  if (Length > Question->Maximum || Length * sizeof(CHAR16) > Question->Width) return false;
  ZeroMem(Bytes, Question->Width);
  CopyMem(Bytes, Text, Length * sizeof(CHAR16));
  return true;
}

EFI_STRING_ID CarryText(FORM_SET* FormSet, STATEMENT* Question, const CHAR16* Text) {
  auto* Strings = LocateOrNull<EFI_HII_STRING_PROTOCOL>();
  if (Strings == nullptr || FormSet->Language == nullptr) return 0;
  // If the update fails, a new string is made below and its id replaces the old one.
  if (Question->ValueString != 0 &&
      !EFI_ERROR(Strings->SetString(Strings, FormSet->HiiHandle, Question->ValueString, FormSet->Language, Text,
                                    nullptr))) {
    return Question->ValueString;
  }
  EFI_STRING_ID Id = 0;
  if (EFI_ERROR(Strings->NewString(Strings, FormSet->HiiHandle, &Id, FormSet->Language, nullptr, Text, nullptr))) {
    return 0;
  }
  Question->ValueString = Id;
  return Id;
}
