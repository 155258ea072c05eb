/*
 * Converts UEFI variables between three forms: the binary file the host reads and writes, the
 * "var:" lines of a case, and a readable description for comparison. ParseVariableSpec makes a
 * variable from a line, WriteVariableFile and ReadVariableFile store and load lists of them, and
 * DescribeGlobalVariables prints those of the global vendor. Boot options are decoded down to
 * their device path nodes; whatever does not fit the expected layout is printed as hexadecimal, so
 * a difference still shows. The functions share no state beyond constants.
 */
#include "tests/system/variable_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace systest {
namespace {

// Eight characters without a closing NUL, so sizeof is the length written and the first record
// starts at offset 8.
constexpr char MAGIC[8] = {'T', 'S', 'L', 'V', 'A', 'R', 'S', '1'};
// 8BE4DF61-93CA-11D2-AA0D-00E098032B8C in memory layout.
constexpr std::array<uint8_t, 16> GLOBAL = {0x61, 0xDF, 0xE4, 0x8B, 0xCA, 0x93, 0xD2, 0x11,
                                           0xAA, 0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C};

// Reads a little-endian number of at most four bytes: D0 41 gives 0x41D0. It checks no bounds; the
// caller must know that the bytes are there.
uint32_t Get(const std::vector<uint8_t>& Bytes, size_t At, size_t Size) {
  uint32_t Value = 0;
  for (size_t I = 0; I < Size; ++I) Value |= static_cast<uint32_t>(Bytes[At + I]) << (8 * I);
  return Value;
}

void Put32(std::string& Out, uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<char>(Value >> (8 * I)));
}

std::string Hex(const uint8_t* Bytes, size_t Size) {
  std::string Text;
  char Pair[3];
  for (size_t I = 0; I < Size; ++I) {
    std::snprintf(Pair, sizeof(Pair), "%02X", Bytes[I]);
    Text += Pair;
  }
  return Text;
}

// Encodes each 16-bit unit by itself in one to three bytes, so the halves of a surrogate pair are
// not joined.
std::string Utf8(const std::u16string& Text) {
  std::string Out;
  for (char16_t Unit : Text) {
    if (Unit < 0x80) {
      Out += static_cast<char>(Unit);
    } else if (Unit < 0x800) {
      Out += static_cast<char>(0xC0 | (Unit >> 6));
      Out += static_cast<char>(0x80 | (Unit & 0x3F));
    } else {
      Out += static_cast<char>(0xE0 | (Unit >> 12));
      Out += static_cast<char>(0x80 | ((Unit >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Unit & 0x3F));
    }
  }
  return Out;
}

// Cuts its result at 95 characters. Texts of open length, such as descriptions, file paths and
// data, are therefore appended by the callers and not passed through here.
__attribute__((format(printf, 1, 2))) std::string Format(const char* Pattern, ...) {
  char Text[96];
  va_list Arguments;
  va_start(Arguments, Pattern);
  std::vsnprintf(Text, sizeof(Text), Pattern, Arguments);
  va_end(Arguments);
  return Text;
}

// The first three fields are stored little-endian, the last eight bytes in reading order: 61 DF E4
// 8B prints as 8BE4DF61. Needs 16 readable bytes; the 36 characters and the NUL fit the buffer.
std::string GuidText(const uint8_t* G) {
  char Text[40];
  std::snprintf(Text, sizeof(Text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(G[0] | G[1] << 8 | G[2] << 16 | static_cast<unsigned>(G[3]) << 24),
                static_cast<unsigned>(G[4] | G[5] << 8), static_cast<unsigned>(G[6] | G[7] << 8), G[8], G[9], G[10],
                G[11], G[12], G[13], G[14], G[15]);
  return Text;
}

// The display text of the nodes the host firmware's paths are made of, and
// the generic form for any other.
std::string NodeText(const std::vector<uint8_t>& B, size_t At, size_t Length) {
  // OptionText has already checked that the whole node lies inside the variable. The length test
  // in each branch then keeps the fixed offsets inside the node.
  const uint8_t Type = B[At];
  const uint8_t SubType = B[At + 1];
  const auto U = [&](size_t Offset, size_t Size) -> unsigned long long { return Get(B, At + Offset, Size); };
  // Get yields four bytes at most, so a 64-bit field is put together from its low and high halves.
  const auto U64 = [&](size_t Offset) { return U(Offset, 4) | (U(Offset + 4, 4) << 32); };
  // Has to come before the general ACPI case: the low half of 0x0A0341D0 is 0x41D0 as well, and
  // the node would print as Acpi(PNP0A03,...).
  if (Type == 2 && SubType == 1 && Length == 12 && U(4, 4) == 0x0A0341D0) return Format("PciRoot(0x%llX)", U(8, 4));
  if (Type == 2 && SubType == 1 && Length == 12 && U(4, 2) == 0x41D0) {
    return Format("Acpi(PNP%04llX,0x%llX)", U(6, 2), U(8, 4));
  }
  // The function is stored before the device but displayed after it, hence offset 5 before offset
  // 4.
  if (Type == 1 && SubType == 1 && Length == 6) return Format("Pci(0x%llX,0x%llX)", U(5, 1), U(4, 1));
  if (Type == 1 && SubType == 3 && Length == 24) {
    return Format("MemoryMapped(0x%llX,0x%llX,0x%llX)", U(4, 4), U64(8), U64(16));
  }
  if (Type == 3 && SubType == 18 && Length == 10) return Format("Sata(0x%llX,0x%llX,0x%llX)", U(4, 2), U(6, 2), U(8, 2));
  if (Type == 3 && SubType == 5 && Length == 6) return Format("USB(0x%llX,0x%llX)", U(4, 1), U(5, 1));
  // A partition with its start and size, which the display form leaves out.
  if (Type == 4 && SubType == 1 && Length == 42 && (U(41, 1) == 1 || U(41, 1) == 2)) {
    // Byte 41 tells the kind of signature: 2 is a GUID of 16 bytes at offset 24, 1 a 32-bit number
    // at the same place.
    const std::string Signature = U(41, 1) == 2 ? "GPT," + GuidText(&B[At + 24]) : Format("MBR,0x%08llX", U(24, 4));
    return Format("HD(%llu,", U(4, 4)) + Signature + Format(",0x%llX,0x%llX)", U64(8), U64(16));
  }
  if (Type == 4 && (SubType == 6 || SubType == 7) && Length == 20) {
    return std::string(SubType == 7 ? "Fv(" : "FvFile(") + GuidText(&B[At + 4]) + ")";
  }
  // A file path is its text and the NUL, nothing more.
  if (Type == 4 && SubType == 4 && Length % 2 == 0 && Length >= 6 && U(Length - 2, 2) == 0) {
    // Reading stops at the first NUL, and the size test then demands that it was the last unit. A
    // node of 8 bytes must hold one character and the NUL; an earlier NUL leads to the generic
    // form below.
    std::u16string Path;
    for (size_t I = 4; I + 2 < Length && U(I, 2) != 0; I += 2) Path += static_cast<char16_t>(U(I, 2));
    if (4 + 2 * (Path.size() + 1) == Length) return Utf8(Path);
  }
  return Format("Path(%u,%u,", Type, SubType) + Hex(&B[At + 4], Length - 4) + ")";
}

// An option's bytes read by their layout: the head, a description ending
// with a NUL, a file path list of whole nodes inside the variable, each path
// ending with an end node. Empty when anything does not hold.
std::string OptionText(const std::vector<uint8_t>& B) {
  // The head is four bytes of attributes and two of list length, so the description starts at
  // offset 6.
  if (B.size() <= 6) return "";
  const size_t ListLength = Get(B, 4, 2);
  size_t At = 6;
  std::u16string Description;
  for (;; At += 2) {
    if (At + 2 > B.size()) return "";
    if (Get(B, At, 2) == 0) break;
    Description += static_cast<char16_t>(Get(B, At, 2));
  }
  At += 2;
  // The loop above proved that its NUL lies inside the data, so At is at most the size and the
  // subtraction cannot wrap.
  if (ListLength == 0 || B.size() - At < ListLength) return "";
  const size_t ListEnd = At + ListLength;
  std::string Text = Format("option 0x%X \"", Get(B, 0, 4)) + Utf8(Description) + "\" ";
  // Paths joined by " + ", instances of one path by ",", nodes by "/"; a path
  // of only its end node is "End".
  std::string Path;
  bool Ended = false;
  while (At < ListEnd) {
    if (ListEnd - At < 4) return "";
    const size_t Length = Get(B, At + 2, 2);
    // A length below the four head bytes would let the loop stand still or misread the next node;
    // one beyond the list would read past it.
    if (Length < 4 || Length > ListEnd - At) return "";
    if (B[At] == 0x7F && B[At + 1] == 0xFF) {
      // Ended also tells whether a path came before, so " + " stands between paths and not in
      // front of the first.
      Text += (Ended ? " + " : "") + (Path.empty() ? "End" : Path);
      Path.clear();
      Ended = true;
    } else if (B[At] == 0x7F && B[At + 1] == 0x01) {
      Path += ",";
    } else {
      // No slash at the start of a path or of a new instance: two nodes, an instance end and a
      // third node read "A/B,C".
      if (!Path.empty() && Path.back() != ',') Path += "/";
      Path += NodeText(B, At, Length);
    }
    At += Length;
  }
  // Text left in Path means that the list stopped without an end node, so the option counts as
  // malformed.
  if (!Ended || !Path.empty()) return "";
  if (At < B.size()) Text += " data " + Hex(&B[At], B.size() - At);
  return Text;
}

bool EndsWith(const std::u16string& Text, const std::u16string& End) {
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// The four characters after the prefix must be digits or capital A to F. "Boot0001" passes, while
// "BootNext" has the right length but fails on its letters, and "BootOrder" is too long.
bool IsOptionName(const std::u16string& Name) {
  for (const std::u16string Prefix : {u"Boot", u"Driver", u"SysPrep", u"PlatformRecovery"}) {
    if (Name.size() != Prefix.size() + 4 || Name.compare(0, Prefix.size(), Prefix) != 0) continue;
    bool Digits = true;
    for (size_t I = Prefix.size(); I < Name.size(); ++I) {
      Digits = Digits && ((Name[I] >= u'0' && Name[I] <= u'9') || (Name[I] >= u'A' && Name[I] <= u'F'));
    }
    if (Digits) return true;
  }
  return false;
}

// Reverses Utf8: the first byte gives the length and its top bits, each further byte adds six. C3
// A9 becomes 3 << 6 | 0x29, which is 0xE9. A sequence running past the end throws.
std::u16string FromUtf8(const std::string& Text) {
  std::u16string Out;
  for (size_t I = 0; I < Text.size();) {
    const auto Byte = static_cast<uint8_t>(Text[I]);
    const size_t Length = Byte < 0x80 ? 1 : Byte < 0xE0 ? 2 : 3;
    if (I + Length > Text.size()) throw std::runtime_error("var: broken UTF-8 in a text");
    unsigned Unit = Length == 1 ? Byte : Length == 2 ? Byte & 0x1F : Byte & 0x0F;
    for (size_t K = 1; K < Length; ++K) Unit = (Unit << 6) | (static_cast<uint8_t>(Text[I + K]) & 0x3F);
    Out += static_cast<char16_t>(Unit);
    I += Length;
  }
  return Out;
}

}  // namespace

// A missing or empty file means no variables. Any other content must start with the magic and
// consist of whole records up to its end, or the function throws.
std::vector<STORED_VARIABLE> ReadVariableFile(const std::string& Path) {
  std::ifstream Input(Path, std::ios::binary);
  if (!Input) return {};
  const std::vector<uint8_t> B((std::istreambuf_iterator<char>(Input)), std::istreambuf_iterator<char>());
  if (B.empty()) return {};
  if (B.size() < 8 || std::memcmp(B.data(), MAGIC, 8) != 0) throw std::runtime_error(Path + ": not a variable file");
  std::vector<STORED_VARIABLE> Variables;
  for (size_t At = 8; At < B.size();) {
    // A record's head takes 28 bytes: 16 of vendor GUID, then four each for attributes, name size
    // and data size.
    if (B.size() - At < 28) throw std::runtime_error(Path + ": truncated");
    STORED_VARIABLE V;
    std::memcpy(V.Vendor.data(), &B[At], 16);
    V.Attributes = Get(B, At + 16, 4);
    const size_t NameSize = Get(B, At + 20, 4);
    const size_t DataSize = Get(B, At + 24, 4);
    At += 28;
    if (NameSize < 2 || NameSize % 2 != 0 || B.size() - At < NameSize + DataSize) {
      throw std::runtime_error(Path + ": truncated");
    }
    // Stops one unit early to leave out the closing NUL: a name size of 10 bytes gives four
    // characters.
    for (size_t I = 0; I + 2 < NameSize; I += 2) V.Name += static_cast<char16_t>(Get(B, At + I, 2));
    At += NameSize;
    V.Data.assign(B.begin() + static_cast<long>(At), B.begin() + static_cast<long>(At + DataSize));
    At += DataSize;
    Variables.push_back(std::move(V));
  }
  return Variables;
}

void WriteVariableFile(const std::string& Path, const std::vector<STORED_VARIABLE>& Variables) {
  std::string Out(MAGIC, sizeof(MAGIC));
  for (const STORED_VARIABLE& V : Variables) {
    Out.append(reinterpret_cast<const char*>(V.Vendor.data()), V.Vendor.size());
    Put32(Out, V.Attributes);
    // The size is in bytes and includes the NUL, as the reader expects: "Boot0001" is stored as
    // 18.
    Put32(Out, static_cast<uint32_t>((V.Name.size() + 1) * 2));
    Put32(Out, static_cast<uint32_t>(V.Data.size()));
    for (char16_t C : V.Name) Out.append({static_cast<char>(C), static_cast<char>(C >> 8)});
    Out.append(2, '\0');
    Out.append(reinterpret_cast<const char*>(V.Data.data()), V.Data.size());
  }
  // The temporary stream is closed at the end of the statement, so the host can read the file
  // right afterwards.
  std::ofstream(Path, std::ios::binary) << Out;
}

// The first word is the name; the rest is data, as pairs of hexadecimal digits or quoted text.
// Boot0001 01 "Hi" gives the bytes 01 48 00 69 00 00 00. Vendor and attributes are fixed, since
// the line has no place for them.
STORED_VARIABLE ParseVariableSpec(const std::string& Spec) {
  STORED_VARIABLE V;
  V.Vendor = GLOBAL;
  V.Attributes = 7;
  size_t At = 0;
  const auto Skip = [&] {
    while (At < Spec.size() && Spec[At] == ' ') ++At;
  };
  Skip();
  while (At < Spec.size() && Spec[At] != ' ') V.Name += static_cast<char16_t>(Spec[At++]);
  if (V.Name.empty()) throw std::runtime_error("var: wants a name");
  for (Skip(); At < Spec.size(); Skip()) {
    if (Spec[At] == '"') {
      const size_t Close = Spec.find('"', At + 1);
      if (Close == std::string::npos) throw std::runtime_error("var: a text without its closing quote");
      // Every quoted text gets its own closing NUL and is stored as little-endian 16-bit units.
      for (char16_t C : FromUtf8(Spec.substr(At + 1, Close - At - 1)) + u'\0') {
        V.Data.push_back(static_cast<uint8_t>(C));
        V.Data.push_back(static_cast<uint8_t>(C >> 8));
      }
      At = Close + 1;
      continue;
    }
    for (; At < Spec.size() && Spec[At] != ' '; At += 2) {
      // A quote directly after digits lands here too and throws, so a text needs a space before
      // it.
      if (At + 1 >= Spec.size() || !std::isxdigit(Spec[At]) || !std::isxdigit(Spec[At + 1])) {
        throw std::runtime_error("var: hexadecimal bytes go in pairs: " + Spec.substr(At));
      }
      V.Data.push_back(static_cast<uint8_t>(std::stoul(Spec.substr(At, 2), nullptr, 16)));
    }
  }
  return V;
}

// Gives one line per variable in the order of the list, without a line feed after the last.
// Variables of other vendors are passed over.
std::string DescribeGlobalVariables(const std::vector<STORED_VARIABLE>& Variables) {
  std::string Text;
  for (const STORED_VARIABLE& V : Variables) {
    if (V.Vendor != GLOBAL) continue;
    if (!Text.empty()) Text += '\n';
    Text += Utf8(V.Name) + " " + std::to_string(V.Attributes) + " ";
    // An empty text stands for both "not an option name" and "not a well-formed option"; either
    // way the branches below choose the form.
    const std::string Option = IsOptionName(V.Name) ? OptionText(V.Data) : "";
    if (!Option.empty()) {
      Text += Option;
    } else if (EndsWith(V.Name, u"Order") && V.Data.size() % 2 == 0) {
      Text += "order";
      // The bytes 01 00 00 00 print as "order 0001 0000". Data of an odd size is not a list of
      // numbers and goes to the hexadecimal form.
      for (size_t I = 0; I < V.Data.size(); I += 2) Text += Format(" %04X", Get(V.Data, I, 2));
    } else {
      Text += Hex(V.Data.data(), V.Data.size());
    }
  }
  return Text;
}

}  // namespace systest
