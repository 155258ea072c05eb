// Writes the text of one node: "Name(" then arguments, each preceded by a comma
// after the first, then ")". Running out of memory is sticky and checked once by
// the caller at the end, so node writers stay straight-line code.
#pragma once

#include "devpath/nodes.h"
#include "platform/runtime/str16.h"

// A keyword of the text form and the field value it stands for.
struct DEVPATH_KEYWORD {
  const CHAR16* Name;
  UINT64 Value;
};

template <UINTN N>
constexpr UINTN CountOf(const DEVPATH_KEYWORD (&)[N]) {
  return N;
}

// The keyword for Value in Words, nullptr when there is none.
const CHAR16* KeywordFor(const DEVPATH_KEYWORD* Words, UINTN Count, UINT64 Value);

// Whether a string from a node can be written as an argument and read back the
// same: printable ASCII without the separators of the text form, and no blank at
// either end (the reader trims them). AllowSeparators admits "," "/" and balanced
// parentheses, for a node whose whole argument list is the string.
bool IsPlainArgument(const UINT8* Bytes, UINTN Count, bool AllowSeparators);
bool IsPlainArgument16(const CHAR16* Chars, UINTN Count, bool AllowSeparators);

bool IsZeroBytes(const UINT8* Bytes, UINTN Count);

class TEXT_WRITER {
 public:
  TEXT_WRITER(BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts)
      : DisplayOnly(DisplayOnly != FALSE), AllowShortcuts(AllowShortcuts != FALSE) {}

  const bool DisplayOnly;
  const bool AllowShortcuts;

  void Open(const CHAR16* Name);
  void Close();
  // Raw text outside an argument list (a file path, separators between nodes).
  void Text(CHAR16_VIEW Text);

  // One argument each.
  void Hex(UINT64 Value);        // 0x1F
  void Decimal(UINT64 Value);    // 31
  void Word(const CHAR16* Word);
  void Keyword(const DEVPATH_KEYWORD* Words, UINTN Count, UINT64 Value);  // the word, else hex
  void Guid(const EFI_GUID& Guid);
  void GuidBytes(const UINT8* Bytes);  // 16 bytes laid out as an EFI_GUID
  void HexBytes(const UINT8* Bytes, UINTN Count);         // 0A1B2C, no prefix
  void HexByteNumber(const UINT8* Bytes, UINTN Count);    // 0x0A1B2C, bytes in order
  void DashedBytes(const UINT8* Bytes, UINTN Count);      // 0A-1B-2C
  void Ipv4(const UINT8* Address, UINT16 Port);           // a.b.c.d[:port]
  void Ipv6(const UINT8* Address, UINT16 Port);           // x:x:x:x:x:x:x:x or [..]:port
  void Ascii(const UINT8* Bytes, UINTN Count);
  void Chars(const CHAR16* Chars, UINTN Count, bool Quoted);
  void EisaId(UINT32 Id);  // PNP0A03 for EISA identifiers, hex otherwise

  // Pieces inside one argument.
  void BeginArgument();
  void PutChar(CHAR16 Char);
  void PutHexDigits(UINT64 Value, UINTN MinDigits);
  void PutDecimal(UINT64 Value);

  bool OutOfMemory() const { return OutOfMemory_; }
  void MarkOutOfMemory() { OutOfMemory_ = true; }
  CHAR16_VIEW Written() const { return CHAR16_VIEW(Node_.Text(), Node_.Length()); }
  void Clear();

 private:
  STRING_BUILDER Node_;
  bool FirstArgument_ = true;
  bool OutOfMemory_ = false;
};
