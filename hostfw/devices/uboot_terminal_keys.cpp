// Terminal bytes read the way U-Boot 2023.01 reads its serial console, as seen
// on it under QEMU: a few xterm sequences are keys, the rest comes out in
// pieces. Once a sequence has begun, U-Boot waits for each next byte.
#include "hostfw/devices/keys.h"
#include "hostfw/devices/terminal_keys.h"
#include "hostfw/devices/utf8.h"

namespace hostfw {

namespace {

constexpr char ESC = 0x1B;
// U-Boot numbers the keys after ESC O from 'P' (F1) on, whatever follows.
constexpr int SS3_FIRST = 'P';

EFI_KEY_DATA Modified(UINT16 Scan, char Modifier) {
  return ScanKey(Scan, Modifier >= '0' && Modifier <= '9' ? ModifierShift(static_cast<UINT32>(Modifier - '0')) : 0);
}

UINT16 Ss3Scan(char Final) { return static_cast<UINT16>(Final - SS3_FIRST + SCAN_F1); }

size_t DecodeControl(UINT8 Byte, std::vector<EFI_KEY_DATA>* Keys) {
  switch (Byte) {
    case 0x08:
    case 0x7F:
      Keys->push_back(CharKey(CHAR_BACKSPACE));
      break;
    case 0x09:
    case 0x0A:
    case 0x0D:
      // Line feed is a character of its own here, not Enter.
      Keys->push_back(CharKey(Byte));
      break;
    default:
      Keys->push_back(Byte >= 0x01 && Byte <= 0x1A ? CtrlKey(static_cast<char>('a' + Byte - 1)) : CharKey(Byte));
      break;
  }
  return 1;
}

// ESC [ 1, 2, 3, 5 or 6 and what follows: the digit after "1" or "2" picks a
// function key, ";m" gives modifiers and a closing "~" is taken along.
// Returns 0 while bytes are missing.
size_t DecodeNumbered(std::string_view Bytes, std::vector<EFI_KEY_DATA>* Keys) {
  char Lead = Bytes[2];
  size_t At = 3;
  UINT16 Scan = Lead == '3' ? SCAN_DELETE : Lead == '5' ? SCAN_PAGE_UP : Lead == '6' ? SCAN_PAGE_DOWN : SCAN_NULL;
  if (Lead == '1' || Lead == '2') {
    if (At >= Bytes.size()) return 0;
    char Digit = Bytes[At];
    if (Lead == '1' && Digit == ';') {
      // ESC [ 1 ; m X: a cursor key with modifiers.
      if (At + 2 >= Bytes.size()) return 0;
      char Modifier = Bytes[At + 1];
      char Final = Bytes[At + 2];
      UINT16 Cursor = Final >= 'A' && Final <= 'D' ? static_cast<UINT16>(SCAN_UP + (Final - 'A'))
                      : Final == 'H'               ? SCAN_HOME
                      : Final == 'F'               ? SCAN_END
                                                   : SCAN_NULL;
      if (Cursor != SCAN_NULL) Keys->push_back(Modified(Cursor, Modifier));
      return At + 3;
    }
    ++At;
    if (Digit == '~') {
      Keys->push_back(ScanKey(Lead == '1' ? SCAN_HOME : SCAN_INSERT));
      return At;
    }
    if (Lead == '1' && Digit >= '1' && Digit <= '5') {
      Scan = static_cast<UINT16>(SCAN_F1 + (Digit - '1'));
    } else if (Lead == '1' && Digit >= '6' && Digit <= '9') {
      Scan = static_cast<UINT16>(SCAN_F5 + (Digit - '6'));
    } else if (Lead == '2' && (Digit == '0' || Digit == '1')) {
      Scan = static_cast<UINT16>(SCAN_F9 + (Digit - '0'));
    } else if (Lead == '2' && (Digit == '3' || Digit == '4')) {
      Scan = static_cast<UINT16>(SCAN_F11 + (Digit - '3'));
    } else {
      Keys->push_back(CharKey(static_cast<CHAR16>(Digit)));
      return At;
    }
  }
  char Modifier = 0;
  if (At < Bytes.size() && Bytes[At] == ';') {
    if (At + 1 >= Bytes.size()) return 0;
    Modifier = Bytes[At + 1];
    At += 2;
  }
  if (At >= Bytes.size()) return 0;
  if (Bytes[At] == '~') ++At;
  Keys->push_back(Modified(Scan, Modifier));
  return At;
}

}  // namespace

size_t DecodeUBootTerminalKey(std::string_view Bytes, bool Flush, std::vector<EFI_KEY_DATA>* Keys) {
  auto First = static_cast<UINT8>(Bytes[0]);
  if (First != static_cast<UINT8>(ESC)) {
    if (First < 0x20 || First == 0x7F) return DecodeControl(First, Keys);
    if (First >= 0x80) {
      size_t Need = (First & 0xE0) == 0xC0 ? 2 : (First & 0xF0) == 0xE0 ? 3 : (First & 0xF8) == 0xF0 ? 4 : 1;
      if (Bytes.size() < Need && !Flush) return 0;
    }
    size_t Offset = 0;
    Keys->push_back(CharKey(NextUtf8(Bytes, &Offset)));
    return Offset;
  }
  // A lone ESC is the Escape key once no byte follows in time.
  if (Bytes.size() == 1) {
    if (!Flush) return 0;
    Keys->push_back(ScanKey(SCAN_ESC));
    return 1;
  }
  char Second = Bytes[1];
  if (Second == ESC) {
    Keys->push_back(ScanKey(SCAN_ESC));
    return 2;
  }
  if (Second == 'O') {
    if (Bytes.size() < 3) return 0;
    char Third = Bytes[2];
    if (Third == 'F') {
      Keys->push_back(ScanKey(SCAN_END));
      return 3;
    }
    if (Third >= SS3_FIRST) {
      Keys->push_back(ScanKey(Ss3Scan(Third)));
      return 3;
    }
    // Below 'P' it counts as a modifier, and the byte after it as the key.
    if (Bytes.size() < 4) return 0;
    Keys->push_back(Modified(Ss3Scan(Bytes[3]), Third));
    return 4;
  }
  if (Second != '[') {
    size_t Offset = 1;
    Keys->push_back(CharKey(NextUtf8(Bytes, &Offset), EFI_LEFT_ALT_PRESSED));
    return Offset;
  }
  if (Bytes.size() < 3) return 0;
  char Third = Bytes[2];
  if (Third >= 'A' && Third <= 'D') {
    Keys->push_back(ScanKey(static_cast<UINT16>(SCAN_UP + (Third - 'A'))));
    return 3;
  }
  if (Third == 'H' || Third == 'F') {
    Keys->push_back(ScanKey(Third == 'H' ? SCAN_HOME : SCAN_END));
    return 3;
  }
  if (Third == '1' || Third == '2' || Third == '3' || Third == '5' || Third == '6') return DecodeNumbered(Bytes, Keys);
  // Anything else after ESC [ is typed as itself; ESC [ is lost.
  Keys->push_back(CharKey(static_cast<CHAR16>(static_cast<UINT8>(Third))));
  return 3;
}

}  // namespace hostfw
