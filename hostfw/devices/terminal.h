// The terminal uefi-host runs at, for an interactive console: raw mode for the
// length of the run (restored on every way out, signals included), the screen
// model drawn with ANSI escapes, and the bytes the keyboard sends.
#pragma once

#include <string>

#include "hostfw/devices/screen.h"

namespace hostfw {

class TERMINAL {
 public:
  // Puts stdin in raw mode (reads return at once; Ctrl-C and Ctrl-Z are
  // keys, Ctrl-\ quits) and clears the terminal. False when stdin is not a
  // terminal.
  bool Enter();
  // Restores the saved mode, shows the cursor and leaves it below the drawing.
  // Safe to call more than once.
  void Leave();

  // Draws the rows that changed and places the cursor.
  void Paint(SCREEN& Screen);
  // What the keyboard sent since the last call; EndOfInput once stdin can no
  // longer be read.
  std::string ReadAvailable();
  bool EndOfInput() const { return Closed; }

  // The ANSI sequence that selects an EFI text attribute's colours.
  static std::string AttributeSequence(UINT8 Attribute);

 private:
  bool Active = false;
  bool Closed = false;
  int LastAttribute = -1;
  UINTN PaintedRows = 0;
};

}  // namespace hostfw
