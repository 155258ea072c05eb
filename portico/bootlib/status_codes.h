// Progress and error codes for the platform's status-code service (a log, a
// port-80 display); firmware without one simply does not hear them.
#pragma once

#include "platform/uefi/protocols/status_code.h"

void ReportProgress(EFI_STATUS_CODE_VALUE Value);
void ReportError(EFI_STATUS_CODE_VALUE Value);
