// The console slots of the system table and the standard handles of the
// shell's parameters protocol, saved around one command so that whatever
// redirection did to them is undone.
#pragma once

#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/system_table.h"

struct STANDARD_HANDLES {
  EFI_HANDLE ConsoleInHandle;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* ConIn;
  EFI_HANDLE ConsoleOutHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut;
  EFI_HANDLE StandardErrorHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* StdErr;
  SHELL_FILE_HANDLE ShellStdIn;
  SHELL_FILE_HANDLE ShellStdOut;
  SHELL_FILE_HANDLE ShellStdErr;
};

void SaveStandardHandles(const EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, STANDARD_HANDLES* Saved);
// Puts every saved handle back and, when a console slot changed, recomputes
// the system table's CRC32 (UEFI 2.10, 4.2: the header covers those slots).
void RestoreStandardHandles(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const STANDARD_HANDLES* Saved);
