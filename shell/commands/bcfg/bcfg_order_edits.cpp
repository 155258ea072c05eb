#include "portico/bootlib/option_variables.h"
#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/commands/bcfg/bcfg_operations.h"

namespace {

SHELL_STATUS WriteOrder(const BCFG_REQUEST& Request) {
  if (!EFI_ERROR(WriteOrderList(Request.Target, Request.Order))) return SHELL_SUCCESS;
  ReportBcfg(STR_BCFG_WRITE_FAILED, OrderVariableName(Request.Target));
  return SHELL_INVALID_PARAMETER;
}

}  // namespace

SHELL_STATUS BcfgDeleteOption(BCFG_REQUEST& Request) {
  const UINT16 Number = Request.Order[Request.Number1];
  // An option that is gone already counts as deleted, so an order entry
  // whose variable vanished can still be removed.
  if (EFI_ERROR(DeleteLoadOption(Request.Target, Number))) {
    OPTION_NAME Name;
    FormatOptionName(Request.Target, Number, Name);
    ReportBcfg(STR_BCFG_WRITE_FAILED, Name);
    return SHELL_INVALID_PARAMETER;
  }
  Request.Order.RemoveAt(Request.Number1);
  return WriteOrder(Request);
}

SHELL_STATUS BcfgReorderOption(BCFG_REQUEST& Request) {
  Request.Order.Move(Request.Number1, Request.Number2);
  return WriteOrder(Request);
}
