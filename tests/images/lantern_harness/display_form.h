// DISPLAY_FORM records made from IFR bytes, as a form browser makes them for
// the display engine: the statements of one form in order (those inside a
// subtitle's scope nested under it), the options of one-ofs and ordered
// lists, the form-set opcode and vendor extensions outside the form as
// out-of-form statements. Conditions are not evaluated: every statement shows.
#pragma once

#include "platform/browser/display_records.h"

// A question's value, by question id; Buffer is copied.
struct QUESTION_VALUE {
  EFI_QUESTION_ID QuestionId;
  UINT8 Type;
  UINT64 Number;  // numbers, booleans, and the bytes of a date or time
  const void* Buffer;
  UINT16 BufferLen;
};

struct HARNESS_FORM {
  DISPLAY_FORM Form;
  DISPLAY_STATEMENT** Statements;  // the form's statements, in IFR order
  UINTN StatementCount;
};

// Builds the records for form FormId of Ifr; EFI_NOT_FOUND when the stream has
// no such form, EFI_OUT_OF_RESOURCES. Opcodes are walked by their own lengths
// and never past IfrSize.
EFI_STATUS BuildHarnessForm(const UINT8* Ifr, UINTN IfrSize, EFI_FORM_ID FormId, const QUESTION_VALUE* Values,
                            UINTN ValueCount, EFI_HII_HANDLE HiiHandle, HARNESS_FORM* Out);
void FreeHarnessForm(HARNESS_FORM* Form);

// The index in Statements, or -1.
INTN StatementIndex(const HARNESS_FORM& Form, const DISPLAY_STATEMENT* Statement);
