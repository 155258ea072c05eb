/*
 * Turns recorded text dumps into configuration spaces, one per file. LoadPciDumps reads each file
 * and hands its text to ParsePciDump, which goes line by line: a function line selects the current
 * function and a row fills that function's bytes. The small Take helpers share a cursor that moves
 * only on success.
 */
#include "hostfw/devices/pci_dump_file.h"

#include <algorithm>
#include <map>

#include "hostfw/core/host_file.h"

namespace hostfw {
namespace {

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Exactly Digits hexadecimal digits at Text[At], moving At past them.
bool TakeHex(std::string_view Text, size_t& At, size_t Digits, unsigned* Value) {
  // At stays where it was on failure. Callers ask for at most 4 digits, so Result cannot overflow.
  if (At + Digits > Text.size()) return false;
  unsigned Result = 0;
  for (size_t I = 0; I < Digits; ++I) {
    const int Digit = HexDigit(Text[At + I]);
    if (Digit < 0) return false;
    Result = Result * 16 + static_cast<unsigned>(Digit);
  }
  At += Digits;
  *Value = Result;
  return true;
}

bool TakeChar(std::string_view Text, size_t& At, char C) {
  if (At >= Text.size() || Text[At] != C) return false;
  ++At;
  return true;
}

// "[dddd:]bb:dd.f" followed by the end of the line or a blank.
bool ParseFunctionLine(std::string_view Line, PCI_LOCATION* Where) {
  size_t At = 0;
  unsigned Domain = 0, Bus = 0, Device = 0, Function = 0;
  // A colon at index 4 shows that a domain is present: "0000:00:1c.0" has one there, "00:1c.0" has
  // 'c'.
  if (Line.size() > 4 && Line[4] == ':' && !(TakeHex(Line, At, 4, &Domain) && TakeChar(Line, At, ':'))) return false;
  if (!TakeHex(Line, At, 2, &Bus) || !TakeChar(Line, At, ':') || !TakeHex(Line, At, 2, &Device) ||
      !TakeChar(Line, At, '.') || !TakeHex(Line, At, 1, &Function))
    return false;
  // Together with the digit checks this keeps rows out: "00: 86 80" fails earlier, at the blank
  // where the device should be.
  if (At < Line.size() && Line[At] != ' ') return false;
  if (Device > 0x1F || Function > 7) return false;
  *Where = {static_cast<uint8_t>(Bus), static_cast<uint8_t>(Device), static_cast<uint8_t>(Function)};
  return true;
}

// "off: xx xx ..." with a 2- or 3-digit offset that is a multiple of 16 and
// one to 16 bytes, all within 4 KiB.
bool ParseRow(std::string_view Line, std::vector<uint8_t>& Bytes) {
  const size_t Colon = Line.find(':');
  // The colon's position is also the number of offset digits: "40:" has 2, "ff0:" has 3.
  if (Colon != 2 && Colon != 3) return false;
  size_t At = 0;
  unsigned Offset = 0;
  if (!TakeHex(Line, At, Colon, &Offset) || Offset % 16 != 0) return false;
  // Steps over the colon, which Line.find has already located.
  ++At;
  size_t Count = 0;
  while (At < Line.size()) {
    unsigned Byte = 0;
    // A 17th byte is refused here. Bytes stored before a failure stay in Bytes, so the caller must
    // drop them.
    if (!TakeChar(Line, At, ' ') || !TakeHex(Line, At, 2, &Byte) || Count == 16) return false;
    if (Offset + Count >= PCI_CONFIG_SIZE) return false;
    Bytes[Offset + Count++] = static_cast<uint8_t>(Byte);
  }
  return Count != 0;
}

}  // namespace

bool ParsePciDump(std::string_view Text, PCI_CONFIG_SPACE* Space, std::string* Error) {
  // Functions are gathered here first, so Space stays untouched when any line is bad.
  std::map<PCI_LOCATION, std::vector<uint8_t>> Functions;
  // Points into a map value, which stays in place as further functions are added.
  std::vector<uint8_t>* Current = nullptr;
  size_t LineNumber = 0;
  while (!Text.empty()) {
    const size_t End = Text.find('\n');
    std::string_view Line = Text.substr(0, End);
    Text = End == std::string_view::npos ? std::string_view() : Text.substr(End + 1);
    // Counted before blank lines are skipped, so errors give the line's real position in the file.
    ++LineNumber;
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ')) Line.remove_suffix(1);
    if (Line.empty()) continue;
    const std::string Where = "line " + std::to_string(LineNumber) + ": ";
    PCI_LOCATION Location;
    if (ParseFunctionLine(Line, &Location)) {
      auto [Entry, Added] = Functions.emplace(Location, std::vector<uint8_t>(PCI_CONFIG_SIZE, 0));
      if (!Added) {
        *Error = Where + "this function is given twice";
        return false;
      }
      Current = &Entry->second;
      continue;
    }
    if (Current == nullptr) {
      *Error = Where + "expected a function, \"bb:dd.f name\"";
      return false;
    }
    if (!ParseRow(Line, *Current)) {
      *Error = Where + "expected \"off: xx xx ...\", up to 16 bytes of the function below 0x1000";
      return false;
    }
  }
  // Must come before the bus range below, which reads the first entry.
  if (Functions.empty()) {
    *Error = "no function in the file";
    return false;
  }
  // Functions on buses 0 and 2 give the range 0 to 2.
  Space->FirstBus = Functions.begin()->first.Bus;
  Space->LastBus = Functions.begin()->first.Bus;
  for (const auto& [Location, Bytes] : Functions) {
    Space->FirstBus = std::min(Space->FirstBus, Location.Bus);
    Space->LastBus = std::max(Space->LastBus, Location.Bus);
    Space->AddFunction(Location, Bytes);
  }
  return true;
}

// On failure Spaces keeps the bridges of the files before the bad one.
bool LoadPciDumps(const std::vector<std::string>& Files, std::vector<PCI_CONFIG_SPACE>* Spaces, std::string* Error) {
  const PCI_CONFIG_SPACE BuiltIn = BuiltInPciModel();
  for (const std::string& File : Files) {
    std::string Text;
    if (!ReadHostFile(File, Text)) {
      *Error = File + ": cannot read it";
      return false;
    }
    PCI_CONFIG_SPACE Space;
    // Equals the file's position only if Spaces was empty at the start.
    Space.Segment = static_cast<uint32_t>(Spaces->size());
    // A dump holds no bridge windows, so the built-in ones are used.
    Space.Memory = BuiltIn.Memory;
    Space.Io = BuiltIn.Io;
    if (!ParsePciDump(Text, &Space, Error)) {
      *Error = File + ": " + *Error;
      return false;
    }
    Spaces->push_back(std::move(Space));
  }
  return true;
}

}  // namespace hostfw
