// Adapters that let a file stand in for the firmware console while a command
// runs redirected: a text input that types the file's characters and a text
// output that writes into the file. Each is installed on a handle of its own,
// which becomes the system table's console handle.
#pragma once

#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/file_handle.h"

// ReadKeyStroke delivers the file's UCS-2 characters one at a time (scan code
// 0, byte-order marks skipped) and EFI_NOT_READY once the file has no more.
// WaitForKey is signalled while characters remain. The file stays the
// caller's. nullptr when out of memory or the installation fails.
EFI_SIMPLE_TEXT_INPUT_PROTOCOL* CreateTextInOnFile(EFI_FILE_PROTOCOL* File, EFI_HANDLE* Handle);
// OutputString writes the text into the file. Mode queries go to Original;
// attribute, cursor and visibility changes are kept in the adapter's own mode
// record, so that they never reach the screen. The file stays the caller's.
EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* CreateTextOutOnFile(EFI_FILE_PROTOCOL* File, EFI_HANDLE* Handle,
                                                     EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Original);

// Uninstall and free an adapter made above (the file is not closed).
void CloseTextInOnFile(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* Input);
void CloseTextOutOnFile(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Output);
