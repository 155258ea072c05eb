// The console's option syntax (described in devices.h): key scripts of --keys
// and --keys-file, --screen sizes and --console options.
#include <array>
#include <cctype>
#include <string>

#include "hostfw/devices/devices.h"
#include "hostfw/devices/keys.h"
#include "hostfw/devices/screen.h"
#include "hostfw/devices/terminal_keys.h"
#include "hostfw/devices/utf8.h"

namespace hostfw {

namespace {

// Name is in lower case because ParseEscape lowers the script's text before comparing. Make builds
// the record on lookup, which lets the table be constexpr although CharKey and ScanKey are not.
struct NAMED_KEY {
  const char* Name;
  EFI_KEY_DATA (*Make)();
};

// The key code is a template argument so that the result is a function without parameters, as Make
// needs.
template <UINT16 SCAN>
EFI_KEY_DATA Scan() {
  return ScanKey(SCAN);
}
template <CHAR16 CHAR>
EFI_KEY_DATA Char() {
  return CharKey(CHAR);
}

// Packs a pointer step into a key record: Dx in the low half of KeyShiftState, Dy in the high
// half, the button in UnicodeChar. The casts through UINT16 keep a negative Dx from spreading its
// sign into Dy's half: -1 and 2 give 0x0002FFFF.
EFI_KEY_DATA PointerStep(INT16 Dx, INT16 Dy, bool Held) {
  EFI_KEY_DATA Step{};
  Step.Key.ScanCode = KEY_SCRIPT_POINTER_SCAN;
  Step.Key.UnicodeChar = Held ? 1 : 0;
  Step.KeyState.KeyShiftState = static_cast<UINT16>(Dx) | (static_cast<UINT32>(static_cast<UINT16>(Dy)) << 16);
  return Step;
}

// The array size must equal the number of rows. With fewer rows the rest would have a null Name,
// which the lookup in ParseEscape would compare against.
constexpr std::array<NAMED_KEY, 27> NAMED_KEYS = {{
    {"enter", Char<CHAR_CARRIAGE_RETURN>},
    {"esc", Scan<SCAN_ESC>},
    {"tab", Char<CHAR_TAB>},
    {"bs", Char<CHAR_BACKSPACE>},
    {"up", Scan<SCAN_UP>},
    {"down", Scan<SCAN_DOWN>},
    {"left", Scan<SCAN_LEFT>},
    {"right", Scan<SCAN_RIGHT>},
    {"home", Scan<SCAN_HOME>},
    {"end", Scan<SCAN_END>},
    {"pgup", Scan<SCAN_PAGE_UP>},
    {"pgdn", Scan<SCAN_PAGE_DOWN>},
    {"ins", Scan<SCAN_INSERT>},
    {"del", Scan<SCAN_DELETE>},
    {"f1", Scan<SCAN_F1>},
    {"f2", Scan<SCAN_F2>},
    {"f3", Scan<SCAN_F3>},
    {"f4", Scan<SCAN_F4>},
    {"f5", Scan<SCAN_F5>},
    {"f6", Scan<SCAN_F6>},
    {"f7", Scan<SCAN_F7>},
    {"f8", Scan<SCAN_F8>},
    {"f9", Scan<SCAN_F9>},
    {"f10", Scan<SCAN_F10>},
    {"f11", Scan<SCAN_F11>},
    {"f12", Scan<SCAN_F12>},
    {"space", Char<u' '>},
}};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of UTF-8 text can be.
std::string Lower(std::string_view Text) {
  std::string Out(Text);
  for (char& C : Out) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return Out;
}

// A signed pointer count, -32768 to 32767.
bool ParseCount(std::string_view Text, INT32* Count) {
  const bool Negative = !Text.empty() && Text[0] == '-';
  if (Negative) Text.remove_prefix(1);
  // A lone '-' is empty by now and fails. Five digits keep Value below 100000, so the sum cannot
  // overflow.
  if (Text.empty() || Text.size() > 5) return false;
  INT32 Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + (C - '0');
  }
  // The range is uneven: -32768 passes, 32768 does not.
  if (Value > (Negative ? 32768 : 32767)) return false;
  *Count = Negative ? -Value : Value;
  return true;
}

// {move DX DY}, {press}, {release} and {click}: steps of the scripted
// pointer, each recorded with the left button's state after it (Held).
bool ParsePointerStep(const std::string& Lowered, bool* Held, std::vector<EFI_KEY_DATA>* Out) {
  // A name that is no pointer step returns false with Held and Out untouched, so the caller can
  // still try it as a key.
  INT32 Dx = 0;
  INT32 Dy = 0;
  if (Lowered == "press" || Lowered == "release" || Lowered == "click") {
    *Held = Lowered == "press";
    // A click is two records: this one with the button down, and the one pushed at the end with it
    // up. The button is up afterwards even if an earlier {press} held it.
    if (Lowered == "click") Out->push_back(PointerStep(0, 0, true));
  } else if (Lowered.compare(0, 5, "move ") == 0) {
    std::string_view Rest = std::string_view(Lowered).substr(5);
    const size_t Space = Rest.find(' ');
    // For "move 10 -5" the counts are "10" and "-5". A second space would become part of DY and
    // fail there.
    if (Space == std::string_view::npos || !ParseCount(Rest.substr(0, Space), &Dx) ||
        !ParseCount(Rest.substr(Space + 1), &Dy)) {
      return false;
    }
  } else {
    return false;
  }
  Out->push_back(PointerStep(static_cast<INT16>(Dx), static_cast<INT16>(Dy), *Held));
  return true;
}

// Turns the text between the braces, in either case, into one key record. Key is written only when
// the result is true.
bool ParseEscape(std::string_view Name, EFI_KEY_DATA* Key) {
  std::string Lowered = Lower(Name);
  for (const NAMED_KEY& Named : NAMED_KEYS) {
    if (Lowered == Named.Name) {
      *Key = Named.Make();
      return true;
    }
  }
  if (Lowered == "screen") {
    *Key = EFI_KEY_DATA{};
    Key->Key.ScanCode = KEY_SCRIPT_SCREEN_SCAN;
    return true;
  }
  // Exactly one letter may follow the prefix, as in "ctrl-c", which is six characters.
  if (Lowered.size() == 6 && Lowered.compare(0, 5, "ctrl-") == 0 && Lowered[5] >= 'a' && Lowered[5] <= 'z') {
    *Key = CtrlKey(Lowered[5]);
    return true;
  }
  // Both words take a time in milliseconds, which travels in KeyShiftState; the scan code tells a
  // reader that the field is no shift state here. {wait 500} stores 500.
  for (auto [Word, Scan] : {std::pair{"wait ", KEY_SCRIPT_WAIT_SCAN}, std::pair{"after ", KEY_SCRIPT_AFTER_SCAN}}) {
    std::string_view Prefix = Word;
    if (Lowered.size() <= Prefix.size() || Lowered.compare(0, Prefix.size(), Prefix) != 0) continue;
    UINT32 Milliseconds = 0;
    std::string_view Digits = std::string_view(Lowered).substr(Prefix.size());
    // Seven digits are enough for the limit of 3600000, one hour, and 9999999 still fits a UINT32.
    if (Digits.size() > 7) return false;
    for (char C : Digits) {
      if (C < '0' || C > '9') return false;
      Milliseconds = Milliseconds * 10 + static_cast<UINT32>(C - '0');
    }
    if (Milliseconds == 0 || Milliseconds > 3600000) return false;
    *Key = EFI_KEY_DATA{};
    Key->Key.ScanCode = Scan;
    Key->KeyState.KeyShiftState = Milliseconds;
    return true;
  }
  // One to four hex digits, so the code fits a CHAR16: "u+e9" is 14 * 16 + 9 = 0xE9. Zero is
  // refused below.
  if (Lowered.size() >= 3 && Lowered.size() <= 6 && Lowered.compare(0, 2, "u+") == 0) {
    UINT32 Code = 0;
    for (size_t I = 2; I < Lowered.size(); ++I) {
      char C = Lowered[I];
      if (!std::isxdigit(static_cast<unsigned char>(C))) return false;
      Code = Code * 16 + static_cast<UINT32>(C <= '9' ? C - '0' : C - 'a' + 10);
    }
    if (Code == 0) return false;
    *Key = CharKey(static_cast<CHAR16>(Code));
    return true;
  }
  return false;
}

}  // namespace

// Reads the script from left to right into Out and hands it to Keys only at the end, so an error
// leaves the caller's keys as they were. ButtonHeld lives across the loop because a {move} records
// the button state left by an earlier {press} or {release}.
bool ParseKeyScript(std::string_view Script, KEY_SCRIPT_SYNTAX Syntax, std::vector<EFI_KEY_DATA>* Keys,
                    std::string* Error, KEY_PROFILE Profile) {
  std::vector<EFI_KEY_DATA> Out;
  bool ButtonHeld = false;
  size_t I = 0;
  // Editors may start a UTF-8 file with a byte-order mark; it is no key.
  if (Syntax == KEY_SCRIPT_SYNTAX::FILE && Script.substr(0, 3) == "\xEF\xBB\xBF") I = 3;
  while (I < Script.size()) {
    char C = Script[I];
    if (C == '{') {
      // Tested before the search for '}', since "{{" stands for a literal brace and needs no
      // closing one.
      if (I + 1 < Script.size() && Script[I + 1] == '{') {
        Out.push_back(CharKey(u'{'));
        I += 2;
        continue;
      }
      size_t Close = Script.find('}', I + 1);
      if (Close == std::string_view::npos) {
        *Error = "unterminated '{' at offset " + std::to_string(I);
        return false;
      }
      std::string_view Name = Script.substr(I + 1, Close - I - 1);
      // Pointer steps are tried first and add their records themselves, because a click makes two
      // and ParseEscape can return only one.
      if (ParsePointerStep(Lower(Name), &ButtonHeld, &Out)) {
        I = Close + 1;
        continue;
      }
      EFI_KEY_DATA Key;
      if (!ParseEscape(Name, &Key)) {
        *Error = "unknown key {" + std::string(Name) + "} at offset " + std::to_string(I);
        return false;
      }
      I = Close + 1;
      CHAR16 Code = Key.Key.UnicodeChar;
      bool CodeEscape = Name.size() > 2 && (Name[0] == 'u' || Name[0] == 'U') && Name[1] == '+';
      if (CodeEscape && (Code < 0x20 || Code == 0x7F)) {
        // A control code is a byte from the terminal, read with the bytes
        // after it ({u+1b}[A is Up).
        std::string Bytes = static_cast<char>(Code) + std::string(Script.substr(I));
        size_t Used = DecodeTerminalKey(Bytes, Profile, true, &Out);
        I += Used == 0 ? Script.size() - I : Used - 1;
        continue;
      }
      Out.push_back(Key);
      continue;
    }
    if (C == '\r' || C == '\n') {
      Out.push_back(CharKey(CHAR_CARRIAGE_RETURN));
      // CR LF is one Enter; a CR or LF alone is one too.
      I += (C == '\r' && I + 1 < Script.size() && Script[I + 1] == '\n') ? 2 : 1;
      continue;
    }
    // Control bytes are what a terminal sends; the whole script is there, so
    // a sequence it leaves unfinished never becomes a key.
    if ((static_cast<UINT8>(C) < 0x20 && C != '\t') || C == 0x7F) {
      size_t Used = DecodeTerminalKey(Script.substr(I), Profile, true, &Out);
      I += Used == 0 ? Script.size() - I : Used;
      continue;
    }
    // Only TEXT syntax has backslash escapes. In a FILE a backslash is an ordinary character, and
    // real line breaks give Enter.
    if (C == '\\' && Syntax == KEY_SCRIPT_SYNTAX::TEXT && I + 1 < Script.size()) {
      char Next = Script[I + 1];
      if (Next == 'r' || Next == 'n') {
        Out.push_back(CharKey(CHAR_CARRIAGE_RETURN));
        I += 2;
        continue;
      }
      if (Next == '\\') {
        Out.push_back(CharKey(u'\\'));
        I += 2;
        continue;
      }
    }
    Out.push_back(CharKey(NextUtf8(Script, &I)));
  }
  *Keys = std::move(Out);
  return true;
}

// "80x25" gives 80 columns and 25 rows. The outputs are written only when both numbers are good.
bool ParseScreenSize(std::string_view Text, UINTN* Columns, UINTN* Rows) {
  size_t X = Text.find_first_of("xX");
  if (X == std::string_view::npos) return false;
  auto Number = [](std::string_view Digits, UINTN* Value) {
    // Four digits are enough for the limit of 1000 and rule out overflow.
    if (Digits.empty() || Digits.size() > 4) return false;
    UINTN N = 0;
    for (char C : Digits) {
      if (C < '0' || C > '9') return false;
      N = N * 10 + static_cast<UINTN>(C - '0');
    }
    if (N < 1 || N > 1000) return false;
    *Value = N;
    return true;
  };
  UINTN C = 0;
  UINTN R = 0;
  // The split is at the first x, so in "80x25x1" the second one lands among the row digits and
  // fails.
  if (!Number(Text.substr(0, X), &C) || !Number(Text.substr(X + 1), &R)) return false;
  *Columns = C;
  *Rows = R;
  return true;
}

// Applies the options in order to a copy, so Config is unchanged when one of them is bad.
bool ParseConsoleSpec(std::string_view Spec, CONSOLE_CONFIG* Config, std::string* Error) {
  CONSOLE_CONFIG Parsed = *Config;
  size_t Start = 0;
  // The equal case matters: after "pc," Start equals the size, and the empty option that remains
  // is reported as bad. An empty Spec fails the same way.
  while (Start <= Spec.size()) {
    size_t Comma = Spec.find(',', Start);
    std::string_view Option = Spec.substr(Start, Comma == std::string_view::npos ? std::string_view::npos : Comma - Start);
    UINT64 Baud = 0;
    // Thirteen characters are "baud=" and eight digits, which is enough for 10000000.
    bool Number = Option.size() > 5 && Option.size() <= 13 && Option.compare(0, 5, "baud=") == 0;
    for (size_t I = 5; Number && I < Option.size(); ++I) {
      Number = Option[I] >= '0' && Option[I] <= '9';
      // A wrong character also spoils Baud, but it has cleared Number, and Baud is used only when
      // Number is set.
      Baud = Baud * 10 + static_cast<UINT64>(Option[I] - '0');
    }
    const size_t Equals = Option.find('=');
    // Keeps the '=' in Key, so that Key.size() is where the value starts. Without a '=' Key is
    // empty and matches neither fault option.
    const std::string_view Key = Option.substr(0, Equals == std::string_view::npos ? 0 : Equals + 1);
    if (Key == "no-mode=" || Key == "bad-mode=") {
      const std::string_view Digit = Option.substr(Key.size());
      // The probe screen only answers whether this mode can fail; the fault itself is kept in
      // BrokenModes.
      const MODE_FAULT Fault = Key == "no-mode=" ? MODE_FAULT::UNSUPPORTED : MODE_FAULT::DEVICE_ERROR;
      // A screen of the size asked for knows its modes and its start mode.
      SCREEN Probe(Parsed.Columns, Parsed.Rows);
      if (Digit.size() != 1 || Digit[0] < '0' || Digit[0] > '9' ||
          !Probe.BreakMode(static_cast<UINTN>(Digit[0] - '0'), Fault)) {
        *Error = "'" + std::string(Option) + "': not a mode that can fail (mode 0 and the start mode cannot)";
        return false;
      }
      Parsed.BrokenModes.emplace_back(static_cast<UINTN>(Digit[0] - '0'), Fault);
    } else if (Option == "uboot") {
      Parsed.Profile = KEY_PROFILE::UBOOT;
    } else if (Option == "pc") {
      Parsed.Profile = KEY_PROFILE::PC;
    } else if (Number && Baud >= 50 && Baud <= 10000000) {
      Parsed.Baud = Baud;
    } else {
      *Error = "bad console option '" + std::string(Option) + "'";
      return false;
    }
    if (Comma == std::string_view::npos) break;
    Start = Comma + 1;
  }
  *Config = Parsed;
  return true;
}

}  // namespace hostfw
