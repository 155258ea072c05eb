// The text of a variable's attributes in dmpstore's lines: "NV+RT+BS" and the
// like, "Invalid" when no attribute has a piece.
#pragma once

#include "platform/uefi/base.h"

struct ATTRIBUTE_TEXT {
  CHAR16 Text[sizeof("NV+RT+BS+HR+AW+AT")];
};

ATTRIBUTE_TEXT AttributeText(UINT32 Attributes);
