/*
 * Supplies two static file handles whose Write prints counted text on the console or on StdErr.
 * Both go through WriteCountedText, which makes a terminated copy because OutputString takes no
 * length. The target is looked up at each write, so the handles work before and after the logger
 * is installed.
 */
#include "shell/core/console_stdout.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/console_logger.h"
#include "shell/core/core_state.h"

namespace {

EFI_STATUS EFIAPI StdOutWrite(EFI_FILE_PROTOCOL*, UINTN* BufferSize, const VOID* Buffer) {
  // The logger refuses output too, but before it is installed the text would go straight to
  // gST->ConOut.
  if (HasStartOption(gShellCore.StartOptions, START_OPTION_NO_CONSOLE_OUT)) return EFI_UNSUPPORTED;
  return WriteCountedText(ConsoleTextOutput(), BufferSize, Buffer);
}

EFI_STATUS EFIAPI StdErrWrite(EFI_FILE_PROTOCOL*, UINTN* BufferSize, const VOID* Buffer) {
  return WriteCountedText(gST->StdErr, BufferSize, Buffer);
}

constexpr EFI_FILE_PROTOCOL MakeConsoleOutput(decltype(EFI_FILE_PROTOCOL::Write) Write) {
  EFI_FILE_PROTOCOL File = MakeFileProtocol();
  File.Write = Write;
  return File;
}

constinit EFI_FILE_PROTOCOL gConsoleStdOut = MakeConsoleOutput(StdOutWrite);
constinit EFI_FILE_PROTOCOL gConsoleStdErr = MakeConsoleOutput(StdErrWrite);

}  // namespace

EFI_FILE_PROTOCOL* ConsoleStdOut() { return &gConsoleStdOut; }

EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConsoleTextOutput() {
  // While redirected, ConOut is an adapter over a file: the console itself is
  // the logger, which stays in front of the firmware for the shell's lifetime.
  if (gShellCore.ConsoleLogger != nullptr) return &gShellCore.ConsoleLogger->OurConOut;
  return gST->ConOut;
}
EFI_FILE_PROTOCOL* ConsoleStdErr() { return &gConsoleStdErr; }

EFI_STATUS WriteCountedText(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Output, const UINTN* BufferSize, const VOID* Buffer) {
  // A null Buffer is accepted only with a byte count of 0.
  if (BufferSize == nullptr || (Buffer == nullptr && *BufferSize != 0)) return EFI_INVALID_PARAMETER;
  if (Output == nullptr) return EFI_UNSUPPORTED;
  const CHAR16_VIEW Text = WrittenText(*BufferSize, Buffer);
  if (Text.IsEmpty()) return EFI_SUCCESS;
  POOL_PTR<CHAR16> Copy(Text.Dup());
  if (!Copy) return EFI_OUT_OF_RESOURCES;
  // The copy lives until this call returns, so Output must not keep the pointer.
  return Output->OutputString(Output, Copy.Get());
}
