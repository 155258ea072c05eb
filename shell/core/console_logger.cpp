/*
 * Takes the place of the system table's text output: accepted calls go on to the firmware's
 * console in OldConOut, and text, colour and cursor changes that succeed there are mirrored in the
 * logger's history. Each protocol function finds its logger from the embedded OurConOut through
 * ConsoleLoggerFromProtocol. Printed text passes the halt check, the Enabled flag and the line-end
 * filter before it reaches the page-break printer or the firmware. InstallConsoleLogger saves the
 * firmware's console and handle, and UninstallConsoleLogger puts them back.
 */
#include "shell/core/console_logger.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/panic.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "shell/core/core_state.h"
#include "shell/core/page_break.h"
#include "shell/core/screen_history.h"
#include "shell/core/system_table_crc.h"
#include "shell/core/wrap_line_end.h"

namespace {

bool ConsoleOutputRefused() { return HasStartOption(gShellCore.StartOptions, START_OPTION_NO_CONSOLE_OUT); }

bool IsCtrlS(const EFI_KEY_DATA& Key) {
  // The shift state is compared for equality, so Ctrl-S with Shift or Alt held as well, or with
  // both Control keys down, does not count.
  const UINT32 Shift = Key.KeyState.KeyShiftState;
  return Key.Key.UnicodeChar == u's' && (Shift == (EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED) ||
                                         Shift == (EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED));
}

// Ctrl-S stops output until another key comes; the key that resumes is used
// up here. Without Simple Text Input Ex no Ctrl-S was ever registered.
void WaitWhileHalted() {
  while (gShellCore.OutputHalted) {
    // Cleared before the wait, so that a halt requested meanwhile is not lost but sends the loop
    // round again. If the wait cannot be done, output simply goes on.
    gShellCore.OutputHalted = FALSE;
    VOID* Interface = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(gST->ConsoleInHandle, &EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::GUID, &Interface))) {
      return;
    }
    auto* Input = static_cast<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*>(Interface);
    EFI_KEY_DATA Key = {};
    EFI_STATUS Status = EFI_NOT_READY;
    // The event can fire for a partial key stroke, for which the read gives EFI_NOT_READY; the
    // loop then waits again.
    while (Status == EFI_NOT_READY) {
      UINTN Index = 0;
      if (EFI_ERROR(gBS->WaitForEvent(1, &Input->WaitForKeyEx, &Index))) return;
      Status = Input->ReadKeyStrokeEx(Input, &Key);
    }
    if (!EFI_ERROR(Status) && IsCtrlS(Key)) gShellCore.OutputHalted = TRUE;
  }
}

EFI_STATUS EFIAPI LoggerReset(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, BOOLEAN ExtendedVerification) {
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  TRY_STATUS(Logger->OldConOut->Reset(Logger->OldConOut, ExtendedVerification));
  Logger->AtWrap = FALSE;
  TRY_STATUS(ResetBuffers(Logger));
  if (ExtendedVerification) {
    Logger->HomeStartRow = 0;
    Logger->CurrentStartRow = 0;
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI LoggerOutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const CHAR16* String) {
  // Tested before the halt check, so refused output never waits for a key.
  if (ConsoleOutputRefused()) return EFI_UNSUPPORTED;
  if (String == nullptr) return EFI_INVALID_PARAMETER;
  WaitWhileHalted();
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  // Once the user has quit at a page break, output fails here until ResumeConsoleLogger sets the
  // flag again.
  if (!Logger->Enabled) return EFI_DEVICE_ERROR;
  POOL_PTR<CHAR16> Kept;
  const UINTN Column = static_cast<UINTN>(Logger->OldConOut->Mode->CursorColumn);
  TRY_STATUS(DropLineEndsAfterWraps(String, Column, Logger->ColsPerScreen, &Logger->AtWrap, &Kept));
  // Kept stays empty when the string can be printed as it is. If the filter dropped everything,
  // Text is empty and the call succeeds without printing.
  const CHAR16* Text = Kept ? Kept.Get() : String;
  if (Text[0] == 0) return EFI_SUCCESS;
  if (gShellCore.PageBreakActive) return PrintWithPageBreaks(Logger, Text);
  const EFI_STATUS Status = Logger->OldConOut->OutputString(Logger->OldConOut, Text);
  // Recorded only after the firmware reported success; the page-break path above returns before
  // this and leaves the recording to PrintWithPageBreaks.
  if (!EFI_ERROR(Status)) AppendToHistory(Logger, Text);
  return Status;
}

EFI_STATUS EFIAPI LoggerTestString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const CHAR16* String) {
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  return Logger->OldConOut->TestString(Logger->OldConOut, String);
}

EFI_STATUS EFIAPI LoggerQueryMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN ModeNumber, UINTN* Columns,
                                  UINTN* Rows) {
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  return Logger->OldConOut->QueryMode(Logger->OldConOut, ModeNumber, Columns, Rows);
}

EFI_STATUS EFIAPI LoggerClearScreen(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This) {
  if (ConsoleOutputRefused()) return EFI_UNSUPPORTED;
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  TRY_STATUS(Logger->OldConOut->ClearScreen(Logger->OldConOut));
  Logger->AtWrap = FALSE;
  Logger->HistoryMode.Attribute = Logger->OldConOut->Mode->Attribute;
  ClearHistoryScreen(Logger);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI LoggerSetMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN ModeNumber) {
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  TRY_STATUS(Logger->OldConOut->SetMode(Logger->OldConOut, ModeNumber));
  // OurConOut shares the firmware's mode record by pointer, so the pointer is fetched again in
  // case SetMode replaced the record.
  Logger->OurConOut.Mode = Logger->OldConOut->Mode;
  TRY_STATUS(ResetBuffers(Logger));
  Logger->HomeStartRow = 0;
  Logger->CurrentStartRow = 0;
  // The clear also resets AtWrap and takes the current attribute into the history.
  return LoggerClearScreen(This);
}

EFI_STATUS EFIAPI LoggerSetAttribute(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Attribute) {
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  TRY_STATUS(Logger->OldConOut->SetAttribute(Logger->OldConOut, Attribute));
  Logger->HistoryMode.Attribute = static_cast<INT32>(Attribute);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI LoggerSetCursorPosition(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Column, UINTN Row) {
  if (ConsoleOutputRefused()) return EFI_UNSUPPORTED;
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  TRY_STATUS(Logger->OldConOut->SetCursorPosition(Logger->OldConOut, Column, Row));
  Logger->AtWrap = FALSE;
  Logger->HistoryMode.CursorColumn = static_cast<INT32>(Column);
  Logger->HistoryMode.CursorRow = static_cast<INT32>(Row + Logger->HomeStartRow);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI LoggerEnableCursor(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, BOOLEAN Visible) {
  CONSOLE_LOGGER* Logger = ConsoleLoggerFromProtocol(This);
  TRY_STATUS(Logger->OldConOut->EnableCursor(Logger->OldConOut, Visible));
  Logger->HistoryMode.CursorVisible = Visible;
  return EFI_SUCCESS;
}

}  // namespace

CONSOLE_LOGGER* ConsoleLoggerFromProtocol(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This) {
  CONSOLE_LOGGER* Logger = BASE_CR(This, CONSOLE_LOGGER, OurConOut);
  // The pointer arithmetic accepts whatever it is given; the signature catches a protocol that is
  // not embedded in a logger.
  RT_ASSERT(Logger->Signature == CONSOLE_LOGGER_SIGNATURE);
  return Logger;
}

EFI_STATUS InstallConsoleLogger() {
  POOL_PTR<CONSOLE_LOGGER> Logger(PoolNew<CONSOLE_LOGGER>());
  if (!Logger) return EFI_OUT_OF_RESOURCES;
  Logger->Signature = CONSOLE_LOGGER_SIGNATURE;
  Logger->OurConOut = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL{
      LoggerReset,        LoggerOutputString, LoggerTestString,        LoggerQueryMode,    LoggerSetMode,
      LoggerSetAttribute, LoggerClearScreen,  LoggerSetCursorPosition, LoggerEnableCursor, gST->ConOut->Mode};
  Logger->OldConOut = gST->ConOut;
  Logger->OldConHandle = gST->ConsoleOutHandle;
  // At least one screen is kept, even when the setting is 0.
  Logger->ScreenCount = gShellCore.HistoryScreens == 0 ? 1 : gShellCore.HistoryScreens;
  Logger->Enabled = TRUE;
  TRY_STATUS(ResetBuffers(Logger.Get()));
  // Passing an existing handle adds the protocol to it; a null handle would make the firmware
  // create a new one.
  EFI_HANDLE Handle = gImageHandle;
  const EFI_STATUS Status = gBS->InstallProtocolInterface(&Handle, &EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::GUID,
                                                          EFI_NATIVE_INTERFACE, &Logger->OurConOut);
  if (EFI_ERROR(Status)) {
    // POOL_PTR frees only the logger itself on this path, so its history buffers need a call of
    // their own.
    FreeHistoryBuffers(Logger.Get());
    return Status;
  }
  // The system table is switched only when nothing can fail any more, so each error return leaves
  // it untouched. The checksum covers both fields and is therefore renewed after them.
  gST->ConOut = &Logger->OurConOut;
  gST->ConsoleOutHandle = Handle;
  UpdateSystemTableCrc();
  gShellCore.ConsoleLogger = Logger.Release();
  return EFI_SUCCESS;
}

void UninstallConsoleLogger() {
  CONSOLE_LOGGER* Logger = gShellCore.ConsoleLogger;
  if (Logger == nullptr) return;
  FreeHistoryBuffers(Logger);
  // The logger's handle is the image handle, kept as ConsoleOutHandle while
  // the logger is the console.
  EFI_HANDLE Handle = gST->ConsoleOutHandle;
  // The table is switched back before the logger is freed, so ConOut never points at released
  // memory.
  gST->ConOut = Logger->OldConOut;
  gST->ConsoleOutHandle = Logger->OldConHandle;
  UpdateSystemTableCrc();
  (void)gBS->UninstallProtocolInterface(Handle, &EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::GUID, &Logger->OurConOut);
  gShellCore.ConsoleLogger = nullptr;
  FreePool(Logger);
}

void ResumeConsoleLogger() {
  CONSOLE_LOGGER* Logger = gShellCore.ConsoleLogger;
  if (Logger == nullptr) return;
  Logger->Enabled = TRUE;
  Logger->RowCounter = 0;
}
