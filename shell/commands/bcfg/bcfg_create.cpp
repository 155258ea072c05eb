#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "portico/bootlib/option_variables.h"
#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/commands/bcfg/bcfg_new_path.h"
#include "shell/commands/bcfg/bcfg_operations.h"
#include "shell/lib/formatter.h"

namespace {

// 0xFFFF stays free for firmware that takes it to mean "no option".
constexpr UINT16 LAST_NEW_OPTION_NUMBER = 0xFFFE;

// The closing line goes to the console itself, not to a redirected output.
void ReportAdded(const CHAR16* Name, UINTN Position) {
  CHAR16 Line[48];
  (void)FormatText(Line, sizeof(Line), u"bcfg: Add %s as %x\n", Name, static_cast<UINT32>(Position));
  (void)gST->ConOut->OutputString(gST->ConOut, Line);
}

}  // namespace

SHELL_STATUS BcfgCreateOption(BCFG_REQUEST& Request) {
  DEVICE_PATH_PTR Path;
  const SHELL_STATUS Found = Request.Kind == BCFG_KIND::ADDH
                                 ? PathOfHandleToAdd(Request, &Path)
                                 : PathOfFile(Request.FileName, Request.Kind == BCFG_KIND::ADDP, &Path);
  if (Found != SHELL_SUCCESS) return Found;

  // A number is free only when no order entry and no variable has it: an
  // option reached only through BootNext, or not listed at all, stays.
  auto Free = FindFreeOptionNumber(Request.Target, Request.Order, false);
  if (Free.IsError() || Free.Value() > LAST_NEW_OPTION_NUMBER) {
    ReportBcfg(STR_BCFG_NO_FREE_NUMBER);
    return SHELL_OUT_OF_RESOURCES;
  }
  const UINT16 Number = Free.Value();
  PrintBcfg(STR_BCFG_TARGET, static_cast<UINT32>(Number));

  LOAD_OPTION_RECORD Record;
  Record.OptionType = Request.Target;
  Record.OptionNumber = Number;
  Record.Attributes = LOAD_OPTION_ACTIVE;
  Record.Description.Reset(StrDup(Request.Description));
  OPTION_NAME Name;
  FormatOptionName(Request.Target, Number, Name);
  if (!Record.Description || EFI_ERROR(SetFilePath(Record, Path.Get())) || EFI_ERROR(WriteLoadOption(Record))) {
    ReportBcfg(STR_BCFG_SET_FAILED, Name);
    return SHELL_INVALID_PARAMETER;
  }

  // The option stays written when the order cannot take it: it is whole, and
  // the next add will not reuse its number.
  const UINTN Position = Request.Number1 < Request.Order.Count() ? Request.Number1 : Request.Order.Count();
  if (EFI_ERROR(Request.Order.Insert(Position, Number)) || EFI_ERROR(WriteOrderList(Request.Target, Request.Order))) {
    ReportBcfg(STR_BCFG_WRITE_FAILED, OrderVariableName(Request.Target));
    return SHELL_INVALID_PARAMETER;
  }
  ReportAdded(Name, Position);
  return SHELL_SUCCESS;
}
