// Reading the text form: splitting a path into nodes and a node into its name and
// arguments, and the conversions of numbers, GUIDs, addresses and byte strings
// that every node reader shares.
#pragma once

#include "devpath/text_writer.h"

// Numbers are decimal, or hexadecimal after "0x"; false on anything else and on
// values above Max.
bool ParseNumber(CHAR16_VIEW Text, UINT64 Max, UINT64* Value);
bool ParseGuid(CHAR16_VIEW Text, EFI_GUID* Guid);
// Hexadecimal bytes, an optional "0x" first, ":" or "-" allowed between bytes.
// With Bytes nullptr only counts; false when there are more than Capacity.
bool ParseHexBytes(CHAR16_VIEW Text, UINT8* Bytes, UINTN Capacity, UINTN* Count);
// Port (optional) receives a ":port" suffix ("[address]:port" for IPv6); with
// Port nullptr a port is refused.
bool ParseIpv4(CHAR16_VIEW Text, UINT8* Address, UINT16* Port);
bool ParseIpv6(CHAR16_VIEW Text, UINT8* Address, UINT16* Port);
// A 7-character EISA identifier (PNP0A03) or a number.
bool ParseAcpiId(CHAR16_VIEW Text, UINT32* Id);
// Text without blanks and tabs at either end.
CHAR16_VIEW TrimBlanks(CHAR16_VIEW Text);
bool EqualsIgnoringCase(CHAR16_VIEW Left, const CHAR16* Right);
// Stores a string argument as the ASCII bytes a node holds; false for any other character.
bool CopyAsciiArgument(CHAR16_VIEW Text, UINT8* Out);

// A node's text: Name(Arguments), or no parentheses at all.
struct NODE_TEXT {
  CHAR16_VIEW Name;
  CHAR16_VIEW Arguments;
  bool HasArguments = false;
};
// False for text that opens an argument list but does not close it at its end.
bool SplitNodeText(CHAR16_VIEW Text, NODE_TEXT* Node);

// The end of the segment of Text that starts at Start: the next "/" or "," outside
// parentheses and quotes, or the end. Separator receives the character found (0
// at the end). False when parentheses or quotes do not balance.
bool FindSegmentEnd(CHAR16_VIEW Text, UINTN Start, UINTN* End, CHAR16* Separator);

// Reads the arguments of one node. Every getter takes a default for an argument
// that is missing or empty, unless it says it is required; a malformed argument
// marks the reader failed, and Finish reports that (and too many arguments) once.
class ARG_READER {
 public:
  explicit ARG_READER(CHAR16_VIEW Arguments);

  UINTN Count() const { return Count_; }
  // The argument trimmed of blanks; empty when missing.
  CHAR16_VIEW Raw(UINTN Index) const;
  bool Has(UINTN Index) const { return !Raw(Index).IsEmpty(); }
  // The whole argument list as one string (for a node whose one argument may hold commas).
  CHAR16_VIEW All() const;
  // Raw with one pair of surrounding double quotes removed.
  CHAR16_VIEW Text(UINTN Index) const;

  UINT64 Number(UINTN Index, UINT64 Default, UINT64 Max);
  UINT8 U8(UINTN Index, UINT8 Default = 0) { return static_cast<UINT8>(Number(Index, Default, 0xFF)); }
  UINT16 U16(UINTN Index, UINT16 Default = 0) { return static_cast<UINT16>(Number(Index, Default, 0xFFFF)); }
  UINT32 U32(UINTN Index, UINT32 Default = 0) { return static_cast<UINT32>(Number(Index, Default, 0xFFFFFFFF)); }
  UINT64 U64(UINTN Index, UINT64 Default = 0) { return Number(Index, Default, ~0ULL); }
  // A keyword from Words (any case), else a number up to Max.
  UINT64 Keyword(UINTN Index, const DEVPATH_KEYWORD* Words, UINTN Count, UINT64 Default, UINT64 Max);
  UINT32 AcpiId(UINTN Index, UINT32 Default);
  EFI_GUID Guid(UINTN Index);  // required
  // A number of up to 8 bytes stored most significant byte first, as the byte
  // arrays of SCSI-style addresses and LUNs hold it (a missing argument gives zeros).
  void BigEndian(UINTN Index, UINT8* Out, UINTN Size);
  // Hexadecimal bytes filling at most Size bytes, the rest zero; Count (optional)
  // receives how many were given.
  void HexBytes(UINTN Index, UINT8* Out, UINTN Size, UINTN* Count = nullptr);
  // Port (optional) receives a ":port" suffix; without it a port is refused.
  void Ipv4(UINTN Index, UINT8* Address, UINT16* Port);
  void Ipv6(UINTN Index, UINT8* Address, UINT16* Port);

  void Fail() { Failed_ = true; }
  bool Failed() const { return Failed_; }
  // EFI_INVALID_PARAMETER when a getter failed or more than MaxArguments were given.
  EFI_STATUS Finish(UINTN MaxArguments) const;

 private:
  CHAR16_VIEW Arguments_;
  UINTN Count_ = 0;
  // Where the argument read last starts: readers go through their arguments in
  // order, so each lookup continues from there.
  mutable UINTN CachedIndex_ = 0;
  mutable UINTN CachedStart_ = 0;
  bool Failed_ = false;
};
