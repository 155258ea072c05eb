/*
 * Prints the options that the request's order list names. The listing walks the order by position,
 * turns each entry into a variable name, reads the variable's bytes and has them parsed into a
 * layout before anything is shown. A fault in one option is remembered rather than returned at
 * once, so the later ones still get their turn.
 */
#include "devpath/devpath.h"
#include "portico/bootlib/option_variables.h"
#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/commands/bcfg/bcfg_operations.h"
#include "shell/lib/hex_dump.h"

namespace {

// Layout holds the parts of a validated option, so nothing here reads past
// the variable.
void ShowOption(UINTN Position, const CHAR16* Name, const LOAD_OPTION_LAYOUT& Layout, bool Verbose) {
  POOL_PTR<CHAR16> PathText(
      ConvertDevicePathToTextBounded(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Layout.FilePathList),
                                     Layout.FilePathListLength, TRUE, FALSE));
  // The description starts at an even offset of a pool buffer: CHAR16-aligned.
  PrintBcfg(STR_BCFG_OPTION, static_cast<UINT32>(Position), Name,
            reinterpret_cast<const CHAR16*>(Layout.Description), PathText.Get(),
            static_cast<UINT32>(Layout.OptionalData != nullptr ? u'Y' : u'N'));
  if (Verbose && Layout.OptionalData != nullptr) (void)HexDump(2, 0, Layout.OptionalDataSize, Layout.OptionalData);
}

}  // namespace

SHELL_STATUS BcfgListOptions(const BCFG_REQUEST& Request) {
  // An empty order is a plain answer, not a fault, so it ends with success.
  if (Request.Order.Count() == 0) {
    PrintBcfg(STR_BCFG_NO_OPTIONS);
    return SHELL_SUCCESS;
  }
  bool Faulty = false;
  for (UINTN Position = 0; Position < Request.Order.Count(); ++Position) {
    OPTION_NAME Name;
    // Position counts places in the order; the entry there is the option number. With an order of
    // 3, 1, position 0 shows option 3.
    FormatOptionName(Request.Target, Request.Order[Position], Name);
    auto Bytes = ReadGlobalVariable(Name);
    if (Bytes.IsError()) {
      ReportBcfg(STR_BCFG_READ_FAILED, Name);
      Faulty = true;
      continue;
    }
    // Layout points into the buffer that Bytes owns, so Bytes has to live until ShowOption
    // returns.
    auto Layout = ParseLoadOption(Bytes.Value().Data.Get(), Bytes.Value().Size);
    if (Layout.IsError()) {
      ReportBcfg(STR_BCFG_CORRUPT, Name);
      Faulty = true;
      continue;
    }
    ShowOption(Position, Name, Layout.Value(), Request.Verbose);
  }
  return Faulty ? SHELL_INVALID_PARAMETER : SHELL_SUCCESS;
}
