/*
 * Implements the shell's mode command on the console output protocol from the system table.
 * Without arguments it lists the text modes the console reports; with a column and a row count it
 * looks for a mode of that size and switches to it. Both paths walk the mode numbers from 0 to
 * MaxMode - 1 and ask QueryMode for each size, because modes are chosen by number while the user
 * gives a size.
 */
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/lib/number_text.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
// Two is the upper limit; the shape alone does not rule out a single argument, which CommandMode
// turns away itself.
constexpr COMMAND_SHAPE MODE_SHAPE = {.Name = u"mode", .Options = NO_OPTIONS, .MaxArguments = 2};

constexpr HII_STRING STR_MODES = {1400, "Available modes for console output device.\r\n"};
constexpr HII_STRING STR_MODE_LINE = {1401, "  Col % 5d Row % 5d  %c\r\n"};
constexpr HII_STRING STR_NO_MATCHING_MODE = {1402, "%H%s%N: No matching mode found to set\r\n"};
constexpr HII_STRING STR_MODE_UNCHANGED = {1403, "%H%s%N: Unable to change the mode.\r\n"};
constexpr HII_STRING MODE_STRINGS[] = {STR_MODES, STR_MODE_LINE, STR_NO_MATCHING_MODE, STR_MODE_UNCHANGED};

// Mode numbers that fail QueryMode leave gaps in the list but do not end it, so later modes still
// show. The mark comes from comparing each number with the console's current one.
void ListModes(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out) {
  PrintDebug1(STR_MODES);
  for (INT32 Mode = 0; Mode < Out->Mode->MaxMode; ++Mode) {
    UINTN Columns = 0;
    UINTN Rows = 0;
    // A mode the console cannot answer for is left out.
    if (EFI_ERROR(Out->QueryMode(Out, static_cast<UINTN>(Mode), &Columns, &Rows))) continue;
    PrintDebug1(STR_MODE_LINE, static_cast<INT32>(Columns), static_cast<INT32>(Rows),
                static_cast<UINT32>(Mode == Out->Mode->Mode ? u'*' : u' '));
  }
}

// Zero arguments list, one is an error, two set. The count is settled before any argument is read,
// so the code below can use positions 1 and 2 freely.
SHELL_STATUS CommandMode(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, MODE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  if (Args.ArgumentCount() == 0) {
    ListModes(Out);
    return SHELL_SUCCESS;
  }
  if (Args.ArgumentCount() == 1) return ReportTooFewArguments(DEBUG1_GROUP, u"mode");

  BOOLEAN Valid = TRUE;
  // Both arguments are checked before giving up, so two bad values get a message each, followed by
  // one closing message.
  for (UINTN Index = 1; Index <= 2; ++Index) {
    if (!IsValidNumber(Args.Positional(Index), FALSE, FALSE, FALSE)) {
      PrintDebug1(STR_D1_INVALID_ARGUMENT, u"mode", Args.Positional(Index));
      Valid = FALSE;
    }
  }
  if (!Valid) {
    PrintDebug1(STR_NO_MATCHING_MODE, u"mode");
    return SHELL_INVALID_PARAMETER;
  }
  const UINTN WantedColumns = TextToUintn(Args.Positional(1));
  const UINTN WantedRows = TextToUintn(Args.Positional(2));
  for (INT32 Mode = 0; Mode < Out->Mode->MaxMode; ++Mode) {
    UINTN Columns = 0;
    UINTN Rows = 0;
    // Skipping a refused mode also matters for matching: its sizes would still be 0 and 0, which
    // "mode 0 0" would match.
    if (EFI_ERROR(Out->QueryMode(Out, static_cast<UINTN>(Mode), &Columns, &Rows))) continue;
    if (Columns != WantedColumns || Rows != WantedRows) continue;
    // The first mode of the right size decides. If the console refuses it, the command fails
    // without trying a later mode of the same size.
    if (EFI_ERROR(Out->SetMode(Out, static_cast<UINTN>(Mode)))) {
      PrintDebug1(STR_MODE_UNCHANGED, u"mode");
      return SHELL_INVALID_PARAMETER;
    }
    return SHELL_SUCCESS;
  }
  // Reached only when the loop found no mode of exactly this size; nearby sizes are not
  // considered, and the console keeps its current mode.
  PrintDebug1(STR_NO_MATCHING_MODE, u"mode");
  return SHELL_INVALID_PARAMETER;
}

constexpr HELP_PAGE MODE_HELP = {802,
                                  ".TH mode 0 \"lists or sets the console's text mode\"\r\n"
                                  ".SH NAME\r\n"
                                  "Lists the text modes of the console output, or sets one.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "mode [col row]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  col, row  - The size of the mode to set.\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "Without arguments every mode is listed, the current one marked with *.\r\n"
                                  "With columns and rows the first mode of that size is set.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  Shell> mode 80 25\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            The modes were listed, or the mode was set.\r\n"
                                  "  SHELL_INVALID_PARAMETER  Bad arguments, no such mode, or it failed.\r\n"};

}  // namespace

// Ties the name, handler, help page and strings together. constinit makes the compiler reject it
// if it would need initialization at run time.
constinit const SHELL_COMMAND_DEFINITION MODE_COMMAND = {u"mode", CommandMode, 0, TRUE, MODE_HELP, MODE_STRINGS};
