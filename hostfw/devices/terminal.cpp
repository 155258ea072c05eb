#include "hostfw/devices/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "hostfw/devices/utf8.h"

namespace hostfw {

namespace {

// What a signal handler needs to put the terminal back: plain data only.
struct SAVED_TERMINAL {
  bool Saved;
  termios Mode;
};
SAVED_TERMINAL gSaved;

// Leaves colours, cursor visibility and auto-wrap as the shell expects them.
constexpr char RESTORE_SEQUENCE[] = "\x1b[0m\x1b[?25h\x1b[?7h\r\n";

void RestoreSaved() {
  if (!gSaved.Saved) return;
  gSaved.Saved = false;
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &gSaved.Mode);
  (void)!write(STDOUT_FILENO, RESTORE_SEQUENCE, sizeof(RESTORE_SEQUENCE) - 1);
}

void OnFatalSignal(int Signal) {
  RestoreSaved();
  if (Signal == SIGQUIT) {
    static constexpr char MESSAGE[] = "uefi-host: quit (Ctrl-\\)\n";
    (void)!write(STDERR_FILENO, MESSAGE, sizeof(MESSAGE) - 1);
    _exit(128 + SIGQUIT);
  }
  (void)signal(Signal, SIG_DFL);
  (void)raise(Signal);
}

void WriteAll(const std::string& Text) {
  size_t Done = 0;
  while (Done < Text.size()) {
    ssize_t N = write(STDOUT_FILENO, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return;
    Done += static_cast<size_t>(N);
  }
}

// EFI colour numbers (blue 1, green 2, cyan 3, red 4, ...) in ANSI order
// (red 1, green 2, yellow 3, blue 4, ...).
constexpr int ANSI_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string TERMINAL::AttributeSequence(UINT8 Attribute) {
  int Foreground = Attribute & 0x0F;
  int Background = (Attribute >> 4) & 0x07;
  int Fg = Foreground >= 8 ? 90 + ANSI_COLOUR[Foreground - 8] : 30 + ANSI_COLOUR[Foreground];
  return "\x1b[0;" + std::to_string(Fg) + ";" + std::to_string(40 + ANSI_COLOUR[Background]) + "m";
}

bool TERMINAL::Enter() {
  if (Active) return true;
  termios Mode;
  if (tcgetattr(STDIN_FILENO, &Mode) != 0) return false;
  gSaved.Mode = Mode;
  gSaved.Saved = true;
  Mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | INPCK | ISTRIP);
  Mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // Ctrl-C and Ctrl-Z are keys for the image; Ctrl-\ still quits, so that an
  // image that never looks for keys can be left.
  Mode.c_cc[VINTR] = _POSIX_VDISABLE;
  Mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  // Reads return at once with what has arrived (0 bytes: nothing yet). Not
  // O_NONBLOCK: stdout usually shares the open file and would start failing
  // writes with EAGAIN.
  Mode.c_cc[VMIN] = 0;
  Mode.c_cc[VTIME] = 0;
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &Mode);
  for (int Signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
    (void)signal(Signal, OnFatalSignal);
  }
  std::atexit(RestoreSaved);
  Active = true;
  LastAttribute = -1;
  // Auto-wrap off: the model wraps by itself, and a write to the last cell of
  // the bottom row must not scroll the terminal.
  WriteAll("\x1b[?7l\x1b[0m\x1b[2J\x1b[H");
  return true;
}

void TERMINAL::Leave() {
  if (!Active) return;
  Active = false;
  std::string Text = "\x1b[" + std::to_string(PaintedRows) + ";1H";
  WriteAll(Text);
  RestoreSaved();
}

void TERMINAL::Paint(SCREEN& Screen) {
  if (!Active) return;
  SCREEN::DAMAGE Damage = Screen.TakeDamage();
  std::string Out;
  Out += "\x1b[?25l";
  UINTN Rows = Screen.Rows();
  if (Damage.Cleared) {
    Out += "\x1b[0m\x1b[2J";
    LastAttribute = -1;
    std::fill(Damage.Rows.begin(), Damage.Rows.end(), true);
  } else if (Damage.Scrolled >= Rows) {
    std::fill(Damage.Rows.begin(), Damage.Rows.end(), true);
  } else if (Damage.Scrolled > 0) {
    // Let the terminal move the rows itself inside a region of the model's
    // height; only the rows that changed are drawn after it.
    Out += "\x1b[1;" + std::to_string(Rows) + "r\x1b[" + std::to_string(Rows) + ";1H";
    Out.append(Damage.Scrolled, '\n');
    Out += "\x1b[r";
  }
  for (UINTN Row = 0; Row < Damage.Rows.size(); ++Row) {
    if (!Damage.Rows[Row]) continue;
    Out += "\x1b[" + std::to_string(Row + 1) + ";1H";
    for (UINTN Column = 0; Column < Screen.Columns(); ++Column) {
      const SCREEN_CELL& Cell = Screen.Cell(Column, Row);
      if (Cell.Attribute != LastAttribute) {
        Out += AttributeSequence(Cell.Attribute);
        LastAttribute = Cell.Attribute;
      }
      AppendUtf8(Out, Cell.Char);
    }
  }
  PaintedRows = Rows;
  const SIMPLE_TEXT_OUTPUT_MODE& Mode = Screen.Mode();
  Out += "\x1b[" + std::to_string(Mode.CursorRow + 1) + ";" + std::to_string(Mode.CursorColumn + 1) + "H";
  if (Mode.CursorVisible) Out += "\x1b[?25h";
  WriteAll(Out);
}

std::string TERMINAL::ReadAvailable() {
  std::string Bytes;
  if (!Active || Closed) return Bytes;
  char Chunk[256];
  for (;;) {
    ssize_t N = read(STDIN_FILENO, Chunk, sizeof(Chunk));
    if (N > 0) {
      Bytes.append(Chunk, static_cast<size_t>(N));
      continue;
    }
    // A terminal in this mode never reports end of input by a read: a hang-up
    // comes as SIGHUP.
    if (N < 0 && errno != EINTR && errno != EAGAIN) Closed = true;
    break;
  }
  return Bytes;
}

}  // namespace hostfw
