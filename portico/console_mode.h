// The console's modes: setup runs in 80 x 25 characters on an 800 x 600
// screen; whatever the console had when Portico started is the boot mode it
// is put back to, for the images it boots and when it returns.
#pragma once

#include "platform/uefi/base.h"

struct CONSOLE_MODE {
  UINT32 HorizontalResolution;  // 0: the console has no graphics output
  UINT32 VerticalResolution;
  UINTN Columns;
  UINTN Rows;
};

inline constexpr CONSOLE_MODE SETUP_CONSOLE_MODE = {800, 600, 80, 25};

// The console-out handle's current graphics resolution and text size.
CONSOLE_MODE CaptureConsoleMode();

// The boot mode: captured once, when Portico starts, and kept for the run.
void RememberBootConsoleMode();
const CONSOLE_MODE& BootConsoleMode();

// Puts the console in Wanted. A graphics mode of that resolution is set when
// there is one (and every text output is reconnected so that it takes the new
// size); without one the graphics mode stays and only the text mode is
// chosen; without that text mode either, nothing changes. EFI_UNSUPPORTED
// when the console-out handle has neither protocol or no such text mode.
EFI_STATUS SwitchConsoleMode(const CONSOLE_MODE& Wanted);
