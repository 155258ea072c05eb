/*
 * Turns buffered terminal bytes into EFI keys, one key or sequence at a time. Feed appends bytes
 * and notes their time; Take decodes from the front until the buffer is empty or its front is
 * unfinished. Once the timeout has passed since the last byte, Take asks for a flush, which
 * settles a waiting ESC. The profile picks the PC or the U-Boot decoder.
 */
#include "hostfw/devices/terminal_keys.h"

#include "hostfw/devices/keys.h"
#include "hostfw/devices/utf8.h"

namespace hostfw {

UINT32 ModifierShift(UINT32 Parameter) {
  // A missing parameter (0) and 1 both mean no modifier. 6 gives bits 5, Shift and Ctrl.
  if (Parameter < 2) return 0;
  UINT32 Bits = Parameter - 1;
  UINT32 Shift = 0;
  if ((Bits & 1) != 0) Shift |= EFI_LEFT_SHIFT_PRESSED;
  if ((Bits & 2) != 0) Shift |= EFI_LEFT_ALT_PRESSED;
  if ((Bits & 4) != 0) Shift |= EFI_LEFT_CONTROL_PRESSED;
  return Shift;
}

namespace {

constexpr char ESC = 0x1B;

struct SEQUENCE_KEY {
  UINT32 Code;
  UINT16 Scan;
};

// ESC [ n ~, as xterm, VT220 and rxvt send them.
constexpr SEQUENCE_KEY TILDE_KEYS[] = {
    {1, SCAN_HOME},      {2, SCAN_INSERT}, {3, SCAN_DELETE}, {4, SCAN_END},  {5, SCAN_PAGE_UP},
    {6, SCAN_PAGE_DOWN}, {7, SCAN_HOME},   {8, SCAN_END},    {11, SCAN_F1},  {12, SCAN_F2},
    {13, SCAN_F3},       {14, SCAN_F4},    {15, SCAN_F5},    {17, SCAN_F6},  {18, SCAN_F7},
    {19, SCAN_F8},       {20, SCAN_F9},    {21, SCAN_F10},   {23, SCAN_F11}, {24, SCAN_F12},
};

// ESC [ X and ESC O X.
constexpr SEQUENCE_KEY FINAL_KEYS[] = {
    {'A', SCAN_UP},  {'B', SCAN_DOWN}, {'C', SCAN_RIGHT}, {'D', SCAN_LEFT}, {'H', SCAN_HOME},
    {'F', SCAN_END}, {'P', SCAN_F1},   {'Q', SCAN_F2},    {'R', SCAN_F3},   {'S', SCAN_F4},
};

template <size_t N>
UINT16 Lookup(const SEQUENCE_KEY (&Table)[N], UINT32 Code) {
  for (const SEQUENCE_KEY& Entry : Table) {
    if (Entry.Code == Code) return Entry.Scan;
  }
  return SCAN_NULL;
}

// Maps 0x01 to 0x1A to Ctrl with a letter, 0x03 being Ctrl-C, apart from the bytes with keys of
// their own. The caller filters out 0 and 0x1B to 0x1F.
EFI_KEY_DATA ControlByte(UINT8 Byte) {
  switch (Byte) {
    case 0x0D:
    case 0x0A:
      return CharKey(CHAR_CARRIAGE_RETURN);
    case 0x09:
      return CharKey(CHAR_TAB);
    case 0x08:
    case 0x7F:
      return CharKey(CHAR_BACKSPACE);
    default:
      return CtrlKey(static_cast<char>('a' + Byte - 1));
  }
}

// What a PC firmware makes of terminal bytes: xterm, VT220 and the Linux
// console sequences.
size_t DecodePcTerminalKey(std::string_view Bytes, bool Flush, std::vector<EFI_KEY_DATA>* Keys) {
  auto Byte = [&](size_t I) { return static_cast<UINT8>(Bytes[I]); };
  // Bytes must not be empty; Take's loop sees to that.
  UINT8 First = Byte(0);
  if (First != static_cast<UINT8>(ESC)) {
    if (First < 0x20 || First == 0x7F) {
      // Used up without a key, so the bytes behind them can be decoded.
      if (First == 0 || (First >= 0x1C && First <= 0x1F)) return 1;
      Keys->push_back(ControlByte(First));
      return 1;
    }
    if (First >= 0x80) {
      // The lead byte tells the length of the UTF-8 character: 0xE2 needs 3 bytes. A character cut
      // short waits unless flushing.
      size_t Need = (First & 0xE0) == 0xC0 ? 2 : (First & 0xF0) == 0xE0 ? 3 : (First & 0xF8) == 0xF0 ? 4 : 1;
      if (Bytes.size() < Need && !Flush) return 0;
    }
    size_t Offset = 0;
    Keys->push_back(CharKey(NextUtf8(Bytes, &Offset)));
    return Offset;
  }
  if (Bytes.size() == 1) {
    if (!Flush) return 0;
    Keys->push_back(ScanKey(SCAN_ESC));
    return 1;
  }
  char Second = Bytes[1];
  if (Second != '[' && Second != 'O') {
    if (Second == ESC) {
      Keys->push_back(ScanKey(SCAN_ESC));
      // Only the first ESC is used; the second may begin a sequence.
      return 1;
    }
    // ESC before a character is how terminals send Alt with it.
    size_t Offset = 1;
    CHAR16 Char = NextUtf8(Bytes, &Offset);
    // A control character after ESC is not Alt: the ESC counts alone and the character is decoded
    // next.
    Keys->push_back(Char < 0x20 ? ScanKey(SCAN_ESC) : CharKey(Char, EFI_LEFT_ALT_PRESSED));
    return Char < 0x20 ? 1 : Offset;
  }
  // The Linux console's F1-F5: ESC [ [ A..E.
  if (Second == '[' && Bytes.size() >= 3 && Bytes[2] == '[') {
    if (Bytes.size() < 4) {
      if (!Flush) return 0;
      Keys->push_back(ScanKey(SCAN_ESC));
      return 1;
    }
    char Final = Bytes[3];
    if (Final >= 'A' && Final <= 'E') Keys->push_back(ScanKey(static_cast<UINT16>(SCAN_F1 + (Final - 'A'))));
    return 4;
  }
  // CSI / SS3: parameters (digits and ';'), then one final byte.
  size_t I = 2;
  UINT32 Parameters[2] = {0, 0};
  size_t Count = 0;
  bool Any = false;
  // ESC [ 1 ; 5 C gives parameters 1 and 5 and the final 'C', so Right with Ctrl, 6 bytes used.
  // Parameters past the second are skipped.
  while (I < Bytes.size() && Byte(I) >= 0x30 && Byte(I) <= 0x3F) {
    char C = Bytes[I];
    if (C == ';') {
      if (Count < 2) ++Count;
    } else if (C >= '0' && C <= '9' && Count < 2) {
      Parameters[Count] = Parameters[Count] * 10 + static_cast<UINT32>(C - '0');
      Any = true;
    }
    ++I;
  }
  if (I >= Bytes.size()) {
    if (!Flush) return 0;
    Keys->push_back(ScanKey(SCAN_ESC));
    return 1;
  }
  char Final = Bytes[I];
  size_t Used = I + 1;
  if (Byte(I) < 0x40 || Byte(I) > 0x7E) {
    // Not a sequence after all: the ESC stands alone.
    Keys->push_back(ScanKey(SCAN_ESC));
    return 1;
  }
  UINT32 Shift = ModifierShift(Count >= 1 ? Parameters[1] : 0);
  if (Final == '~') {
    UINT16 Scan = Any ? Lookup(TILDE_KEYS, Parameters[0]) : SCAN_NULL;
    // An unknown number gives no key, but its bytes are still used so they do not show up as text.
    if (Scan != SCAN_NULL) Keys->push_back(ScanKey(Scan, Shift));
    return Used;
  }
  if (Final == 'Z') {
    Keys->push_back(CharKey(CHAR_TAB, EFI_LEFT_SHIFT_PRESSED));
    return Used;
  }
  UINT16 Scan = Lookup(FINAL_KEYS, static_cast<UINT8>(Final));
  if (Scan != SCAN_NULL) Keys->push_back(ScanKey(Scan, Shift));
  return Used;
}

}  // namespace

void TERMINAL_KEY_DECODER::Feed(std::string_view Bytes, UINT64 NowNs) {
  if (Bytes.empty()) return;
  Buffer.append(Bytes);
  LastByteNs = NowNs;
}

std::vector<EFI_KEY_DATA> TERMINAL_KEY_DECODER::Take(UINT64 NowNs) {
  std::vector<EFI_KEY_DATA> Keys;
  // The times are unsigned, so NowNs must not be earlier than the last Feed, or the difference
  // wraps and flushes at once.
  bool Flush = NowNs - LastByteNs >= ESC_TIMEOUT_NS;
  while (!Buffer.empty()) {
    size_t Used = DecodeTerminalKey(Buffer, Profile, Flush, &Keys);
    // 0 means an unfinished front, which stays for the next call.
    if (Used == 0) break;
    Buffer.erase(0, Used);
  }
  return Keys;
}

size_t DecodeTerminalKey(std::string_view Bytes, KEY_PROFILE Profile, bool Flush, std::vector<EFI_KEY_DATA>* Keys) {
  if (Profile == KEY_PROFILE::UBOOT) return DecodeUBootTerminalKey(Bytes, Flush, Keys);
  return DecodePcTerminalKey(Bytes, Flush, Keys);
}

}  // namespace hostfw
