// The console logger: the shell's own text output in front of the firmware's.
// Every call goes on to the firmware's console, and what is printed is also
// recorded, text and colours, in a history several screens high, so that the
// line editor can scroll back with Page Up and Page Down. It also holds output
// on Ctrl-S, stops after each screen in page-break mode, and swallows output
// under "-noconsoleout".
#pragma once

#include "platform/uefi/protocols/simple_text_output.h"

constexpr UINT32 CONSOLE_LOGGER_SIGNATURE = 0x44506F63;  // "coPD" in memory order

struct CONSOLE_LOGGER {
  UINT32 Signature;
  // Installed on the image handle; its Mode is the firmware console's record.
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL OurConOut;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* OldConOut;
  EFI_HANDLE OldConHandle;
  UINTN ScreenCount;
  // ScreenCount x RowsPerScreen lines of ColsPerScreen + 2 characters; the
  // spare two hold a terminator when a line is printed whole. The lines are a
  // ring: history line 0 is stored at OldestLine, so a full history drops its
  // oldest line by moving OldestLine instead of the text.
  CHAR16* Buffer;
  UINTN BufferSize;
  // One attribute per cell of the history.
  UINT32* Attributes;
  UINTN AttribSize;
  UINTN OldestLine;
  UINTN HomeStartRow;     // history line on screen row 0 when not scrolled back
  UINTN CurrentStartRow;  // history line on screen row 0 now
  UINTN RowsPerScreen;
  UINTN ColsPerScreen;
  // The recorded cursor: CursorRow counts history lines, not screen rows.
  SIMPLE_TEXT_OUTPUT_MODE HistoryMode;
  // The last character printed filled the last column: the console is on
  // the next row already (DropLineEndsAfterWraps).
  BOOLEAN AtWrap;
  BOOLEAN Enabled;   // FALSE once the user quit at a page break
  UINTN RowCounter;  // lines printed since the last page-break prompt
};

// Start-up: allocates the logger with gShellCore.HistoryScreens screens,
// installs its text output on the image handle and makes it the system
// table's ConOut with the image handle as ConsoleOutHandle (checksum renewed).
// The result is kept in gShellCore.ConsoleLogger. EFI_OUT_OF_RESOURCES when
// the allocation fails; nothing is left installed on failure.
EFI_STATUS InstallConsoleLogger();
// Clean-up: frees the history, puts the firmware's ConOut and its handle back,
// renews the checksum, uninstalls the logger's protocol and frees it.
void UninstallConsoleLogger();
// Before each command line: output is allowed again and a page starts.
void ResumeConsoleLogger();

CONSOLE_LOGGER* ConsoleLoggerFromProtocol(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This);
