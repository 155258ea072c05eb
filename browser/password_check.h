// The renderer's check of a typed password: DISPLAY_STATEMENT.PasswordCheck
// of password questions. The driver decides, through its Callback with the
// text as a string of its package (changing action); null resets the driver's
// state. Without a driver or without the callback flag the question cannot
// check passwords: EFI_UNSUPPORTED.
#pragma once

#include "platform/browser/display_records.h"

EFI_STATUS EFIAPI PasswordCheck(DISPLAY_FORM* Form, DISPLAY_STATEMENT* Statement, CHAR16* Password);
