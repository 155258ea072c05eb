/*
 * Supplies a static file handle whose Read passes the buffer and its size to EditLine, with the
 * other operations left as MakeFileProtocol sets them.
 */
#include "shell/core/console_stdin.h"

#include "shell/core/line_editor.h"

namespace {

EFI_STATUS EFIAPI StdInRead(EFI_FILE_PROTOCOL*, UINTN* BufferSize, VOID* Buffer) {
  return EditLine(BufferSize, static_cast<CHAR16*>(Buffer));
}

constexpr EFI_FILE_PROTOCOL MakeConsoleStdIn() {
  EFI_FILE_PROTOCOL File = MakeFileProtocol();
  File.Read = StdInRead;
  return File;
}

constinit EFI_FILE_PROTOCOL gConsoleStdIn = MakeConsoleStdIn();

}  // namespace

EFI_FILE_PROTOCOL* ConsoleStdIn() { return &gConsoleStdIn; }
