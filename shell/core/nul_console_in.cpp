/*
 * Swaps the system table's console input for a text input over the NUL file and later swaps it
 * back. The saved pointers live in file-wide variables, and a non-null gNulConIn marks the swap as
 * active, so a second restore does nothing.
 */
#include "shell/core/nul_console_in.h"

#include "platform/runtime/firmware.h"
#include "shell/core/nul_file.h"
#include "shell/core/system_table_crc.h"
#include "shell/core/text_adapters.h"

namespace {

constinit EFI_SIMPLE_TEXT_INPUT_PROTOCOL* gSavedConIn = nullptr;
constinit EFI_HANDLE gSavedConsoleInHandle = nullptr;
constinit EFI_SIMPLE_TEXT_INPUT_PROTOCOL* gNulConIn = nullptr;

}  // namespace

EFI_STATUS ReplaceConsoleInWithNul() {
  EFI_HANDLE Handle = nullptr;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* Input = CreateTextInOnFile(NulFile(), &Handle);
  if (Input == nullptr) return EFI_OUT_OF_RESOURCES;
  gSavedConIn = gST->ConIn;
  gSavedConsoleInHandle = gST->ConsoleInHandle;
  gNulConIn = Input;
  // Reached only once the adapter exists, so a failure leaves the table untouched.
  gST->ConIn = Input;
  gST->ConsoleInHandle = Handle;
  UpdateSystemTableCrc();
  return EFI_SUCCESS;
}

void RestoreConsoleIn() {
  if (gNulConIn == nullptr) return;
  gST->ConIn = gSavedConIn;
  gST->ConsoleInHandle = gSavedConsoleInHandle;
  UpdateSystemTableCrc();
  // Freed last, when the table no longer points to it.
  CloseTextInOnFile(gNulConIn);
  gNulConIn = nullptr;
}
