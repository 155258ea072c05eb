// NUL-terminated CHAR16 strings at the edges, views inside.
#pragma once

#include "platform/runtime/pool.h"

UINTN StrLen(const CHAR16* String);
// Size in bytes including the terminator.
UINTN StrSize(const CHAR16* String);
INTN StrCmp(const CHAR16* Left, const CHAR16* Right);
INTN StrnCmp(const CHAR16* Left, const CHAR16* Right, UINTN Count);
// ASCII-only case folding; names that must follow the platform's language go
// through the Unicode collation protocol instead.
INTN StrAsciiICmp(const CHAR16* Left, const CHAR16* Right);
CHAR16 CharToUpperAscii(CHAR16 Char);
const CHAR16* StrStr(const CHAR16* Haystack, const CHAR16* Needle);
const CHAR16* StrChr(const CHAR16* String, CHAR16 Char);

// Pool copies; nullptr when out of memory (or when the source is nullptr).
CHAR16* StrDup(const CHAR16* Source);
CHAR16* StrnDup(const CHAR16* Source, UINTN Length);
CHAR16* AsciiToStrDup(const CHAR8* Source);

UINTN AsciiStrLen(const CHAR8* String);

// A string slice that does not own its characters.
struct CHAR16_VIEW {
  const CHAR16* Data = nullptr;
  UINTN Length = 0;

  constexpr CHAR16_VIEW() = default;
  constexpr CHAR16_VIEW(const CHAR16* Text, UINTN Size) : Data(Text), Length(Size) {}
  CHAR16_VIEW(const CHAR16* Text) : Data(Text), Length(Text == nullptr ? 0 : StrLen(Text)) {}  // NOLINT

  bool IsEmpty() const { return Length == 0; }
  CHAR16 operator[](UINTN Index) const { return Data[Index]; }
  CHAR16_VIEW Sub(UINTN Start, UINTN Count) const;
  CHAR16_VIEW From(UINTN Start) const { return Sub(Start, Length); }
  bool Equals(CHAR16_VIEW Other) const;
  bool StartsWith(CHAR16_VIEW Prefix) const;
  CHAR16* Dup() const { return StrnDup(Data, Length); }
};

// A growable pool string. Every growth is fallible and reported.
class STRING_BUILDER {
 public:
  STRING_BUILDER() = default;
  STRING_BUILDER(const STRING_BUILDER&) = delete;
  STRING_BUILDER& operator=(const STRING_BUILDER&) = delete;
  ~STRING_BUILDER() { FreePool(Buffer_); }

  [[nodiscard]] bool TryAppend(CHAR16_VIEW Text);
  [[nodiscard]] bool TryAppendChar(CHAR16 Char);
  const CHAR16* Text() const { return Buffer_ == nullptr ? u"" : Buffer_; }
  UINTN Length() const { return Length_; }
  void Clear();
  // Hands the terminated string to the caller (nullptr when empty and never grown).
  [[nodiscard]] CHAR16* Release();

 private:
  [[nodiscard]] bool Reserve(UINTN Characters);
  CHAR16* Buffer_ = nullptr;
  UINTN Length_ = 0;
  UINTN Capacity_ = 0;
};
