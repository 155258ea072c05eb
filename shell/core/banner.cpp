/*
 * Prints the three banner lines from the shell's own constants and the system table; the firmware
 * revision is split into its upper and lower 16 bits.
 */
#include "shell/core/banner.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/lib/print.h"

void PrintBanner() {
  // The first line is placed at column 0 of the current row.
  const INTN Row = gST->ConOut->Mode->CursorRow;
  (void)PrintMessageAt(0, Row, nullptr, gShellCore.ShellHiiHandle, STR_SHELL_BANNER_LEVEL, SHELL_SUPPORT_LEVEL_NAME,
                       SHELL_MAJOR_VERSION, SHELL_MINOR_VERSION);
  PrintCoreMessage(STR_SHELL_BANNER_SUPPLIER, SHELL_SUPPLIER);
  PrintCoreMessage(STR_SHELL_BANNER_FIRMWARE, gST->Hdr.Revision >> 16, gST->Hdr.Revision & 0xFFFF, gST->FirmwareVendor,
                   gST->FirmwareRevision);
}
