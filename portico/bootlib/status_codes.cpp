/*
 * Sends progress and error values to the status-code protocol, looked up anew for each report. The
 * service's result is dropped, so reporting cannot fail a caller.
 */
#include "portico/bootlib/status_codes.h"

#include "platform/runtime/protocol_lookup.h"

namespace {

void Report(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value) {
  if (auto* StatusCode = LocateOrNull<EFI_STATUS_CODE_PROTOCOL>()) {
    (void)StatusCode->ReportStatusCode(Type, Value, 0, nullptr, nullptr);
  }
}

}  // namespace

void ReportProgress(EFI_STATUS_CODE_VALUE Value) { Report(EFI_PROGRESS_CODE, Value); }

void ReportError(EFI_STATUS_CODE_VALUE Value) { Report(EFI_ERROR_CODE | EFI_ERROR_MINOR, Value); }
