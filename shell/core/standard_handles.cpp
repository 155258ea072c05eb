/*
 * Copies the six console slots of gST and the three handles of the parameters protocol into a
 * snapshot, and writes them back later. Only the pointers and handles are copied, so nothing is
 * opened, closed or freed here. Restoring needs a snapshot filled by an earlier save.
 */
#include "shell/core/standard_handles.h"

#include "platform/runtime/firmware.h"
#include "shell/core/system_table_crc.h"

void SaveStandardHandles(const EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, STANDARD_HANDLES* Saved) {
  Saved->ConsoleInHandle = gST->ConsoleInHandle;
  Saved->ConIn = gST->ConIn;
  Saved->ConsoleOutHandle = gST->ConsoleOutHandle;
  Saved->ConOut = gST->ConOut;
  Saved->StandardErrorHandle = gST->StandardErrorHandle;
  Saved->StdErr = gST->StdErr;
  Saved->ShellStdIn = Parameters->StdIn;
  Saved->ShellStdOut = Parameters->StdOut;
  Saved->ShellStdErr = Parameters->StdErr;
}

void RestoreStandardHandles(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const STANDARD_HANDLES* Saved) {
  Parameters->StdIn = Saved->ShellStdIn;
  Parameters->StdOut = Saved->ShellStdOut;
  Parameters->StdErr = Saved->ShellStdErr;
  // Compared before the slots are written, since afterwards no difference would be left to find.
  // One changed slot, such as ConOut, is enough to write all six back.
  const bool Changed = gST->ConsoleInHandle != Saved->ConsoleInHandle || gST->ConIn != Saved->ConIn ||
                       gST->ConsoleOutHandle != Saved->ConsoleOutHandle || gST->ConOut != Saved->ConOut ||
                       gST->StandardErrorHandle != Saved->StandardErrorHandle || gST->StdErr != Saved->StdErr;
  if (!Changed) return;
  gST->ConsoleInHandle = Saved->ConsoleInHandle;
  gST->ConIn = Saved->ConIn;
  gST->ConsoleOutHandle = Saved->ConsoleOutHandle;
  gST->ConOut = Saved->ConOut;
  gST->StandardErrorHandle = Saved->StandardErrorHandle;
  gST->StdErr = Saved->StdErr;
  // Must come last, so that the checksum covers the restored slots.
  UpdateSystemTableCrc();
}
