/*
 * Fills a question's edit bytes from its defaults. ApplyDefault first tries the question's default
 * entries for the wanted id, then the flags of one-of options or of a checkbox, and reports
 * whether a value was written. ApplyDefaults repeats this over a scope of questions, while
 * SetStartingValue asks for the standard default and otherwise makes up a value from the
 * question's minimum or options. Only the edit bytes are changed here.
 */
#include "browser/defaults.h"

#include "browser/forms/expression.h"
#include "browser/forms/question_value.h"
#include "browser/forms/package_text.h"
#include "browser/typed_value.h"
#include "platform/hii/ifr_builder.h"

namespace {

// Relies on the order of the IFR type codes: the four integer sizes come first, then boolean.
bool IsNumberType(UINT8 Type) { return Type <= EFI_IFR_TYPE_BOOLEAN; }

// A string default names a string of the package; its text becomes the value.
bool WriteStringDefault(FORM_SET* FormSet, STATEMENT* Question, EFI_STRING_ID Id) {
  POOL_PTR<CHAR16> Text(PackageText(FormSet, Id));
  return Text && TextToStringBytes(Question, Text.Get(), EditBytes(Question));
}

// False means this entry gave no value, and ApplyDefault then goes on to the next one with the
// same id.
bool WriteDefault(FORM_SET* FormSet, STATEMENT* Question, const DEFAULT& Default) {
  UINT8* Edit = EditBytes(Question);
  if (Default.FromExpression) {
    UINT64 Number;
    if (!EvaluateNumber(Default.Expression, FormSet, Question, &Number)) return false;
    WriteNumber(Edit, Question->Width, Number);
    return true;
  }
  if (IsNumberType(Default.Type)) {
    // Read at the width of the default's type but written at the question's, as the two may
    // differ: an 8-bit default can fill a 2-byte question.
    WriteNumber(Edit, Question->Width, ReadNumber(Default.Value, IfrTypeValueSize(Default.Type)));
    return true;
  }
  if (Default.Type == EFI_IFR_TYPE_STRING) {
    return Question->ValueType == EFI_IFR_TYPE_STRING &&
           WriteStringDefault(FormSet, Question, static_cast<EFI_STRING_ID>(ReadNumber(Default.Value, 2)));
  }
  // Dates, times, references and buffers are their bytes.
  ZeroMem(Edit, Question->Width);
  // A shorter default leaves zeros behind it and a longer one is cut: 4 bytes in a 10-byte
  // question leave 6 zeros.
  CopyMem(Edit, Default.Value, Default.ValueSize < Question->Width ? Default.ValueSize : Question->Width);
  return true;
}

// One-of options carry the standard and manufacturing defaults as flags.
bool OptionDefault(STATEMENT* Question, EFI_DEFAULT_ID DefaultId) {
  const UINT8 Flag = DefaultId == EFI_HII_DEFAULT_CLASS_STANDARD        ? EFI_IFR_OPTION_DEFAULT
                     : DefaultId == EFI_HII_DEFAULT_CLASS_MANUFACTURING ? EFI_IFR_OPTION_DEFAULT_MFG
                                                                        : 0;
  // Other default ids have no option flag, so no option can match them.
  if (Flag == 0) return false;
  for (LIST_ENTRY* Link : ListLinks(&Question->Options)) {
    const OPTION* Option = OptionOf(Link);
    // The first option with the flag wins.
    if ((Option->Flags & Flag) == 0) continue;
    WriteNumber(EditBytes(Question), Question->Width, Option->Value);
    return true;
  }
  return false;
}

}  // namespace

bool ApplyDefault(FORM_SET* FormSet, STATEMENT* Question, EFI_DEFAULT_ID DefaultId) {
  // Without edit bytes there is nowhere to write a value.
  if (EditBytes(Question) == nullptr) return false;
  for (LIST_ENTRY* Link : ListLinks(&Question->Defaults)) {
    if (DefaultOf(Link)->Id == DefaultId && WriteDefault(FormSet, Question, *DefaultOf(Link))) return true;
  }
  if (Question->Operand == EFI_IFR_ONE_OF_OP) return OptionDefault(Question, DefaultId);
  if (Question->Operand == EFI_IFR_CHECKBOX_OP) {
    // A checkbox always has the two standard defaults: set or clear by its flags.
    if (DefaultId == EFI_HII_DEFAULT_CLASS_STANDARD) {
      EditBytes(Question)[0] = (Question->Flags & EFI_IFR_CHECKBOX_DEFAULT) != 0;
      return true;
    }
    if (DefaultId == EFI_HII_DEFAULT_CLASS_MANUFACTURING) {
      EditBytes(Question)[0] = (Question->Flags & EFI_IFR_CHECKBOX_DEFAULT_MFG) != 0;
      return true;
    }
  }
  return false;
}

void ApplyDefaults(FORM_SET* FormSet, const QUESTION_SCOPE& Scope, EFI_DEFAULT_ID DefaultId) {
  // The result is ignored on purpose: a question with no default for this id keeps its edit value.
  ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) { (void)ApplyDefault(FormSet, Question, DefaultId); });
}

// Gives a question a value even when it has no standard default. Zero is the general fallback, and
// the cases below replace it where the question itself offers a better one.
void SetStartingValue(FORM_SET* FormSet, STATEMENT* Question) {
  UINT8* Edit = EditBytes(Question);
  if (Edit == nullptr || ApplyDefault(FormSet, Question, EFI_HII_DEFAULT_CLASS_STANDARD)) return;
  ZeroMem(Edit, Question->Width);
  if (Question->Operand == EFI_IFR_NUMERIC_OP) {
    // Zero may lie below the question's range; its minimum does not.
    WriteNumber(Edit, Question->Width, Question->Minimum);
  } else if (Question->Operand == EFI_IFR_ONE_OF_OP && !IsListEmpty(&Question->Options)) {
    // The first option is used, so the value is one the question offers.
    WriteNumber(Edit, Question->Width, OptionOf(Question->Options.ForwardLink)->Value);
  } else if (Question->Operand == EFI_IFR_ORDERED_LIST_OP && !IsListEmpty(&Question->Options)) {
    // The first option's type sets the element size for the whole list.
    const UINTN Element = IfrTypeValueSize(OptionOf(Question->Options.ForwardLink)->Type);
    UINTN At = 0;
    for (LIST_ENTRY* Link : ListLinks(&Question->Options)) {
      // Stops before an element that would run past the value. With 2-byte elements and a width of
      // 5, elements go to offsets 0 and 2, and 4 + 2 > 5 ends the loop.
      if (At + Element > Question->Width) break;
      WriteNumber(Edit + At, Element, OptionOf(Link)->Value);
      At += Element;
    }
  }
}
