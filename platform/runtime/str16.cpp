/*
 * Scans, compares and copies NUL-terminated CHAR16 text, slices it through views and builds it up
 * in a growing pool buffer. The duplicating functions return pool memory that the caller must
 * free. Both appends of the builder go through Reserve, which secures room for the terminator
 * before anything is written, so a failed append leaves the earlier text intact.
 */
#include "platform/runtime/str16.h"

UINTN StrLen(const CHAR16* String) {
  UINTN Length = 0;
  while (String[Length] != 0) ++Length;
  return Length;
}

UINTN StrSize(const CHAR16* String) { return (StrLen(String) + 1) * sizeof(CHAR16); }

INTN StrCmp(const CHAR16* Left, const CHAR16* Right) {
  while (*Left != 0 && *Left == *Right) {
    ++Left;
    ++Right;
  }
  return static_cast<INTN>(*Left) - static_cast<INTN>(*Right);
}

INTN StrnCmp(const CHAR16* Left, const CHAR16* Right, UINTN Count) {
  for (UINTN I = 0; I < Count; ++I) {
    // Two equal NULs end the comparison here, so nothing past a terminator is read even when Count
    // is larger.
    if (Left[I] != Right[I] || Left[I] == 0) return static_cast<INTN>(Left[I]) - static_cast<INTN>(Right[I]);
  }
  return 0;
}

CHAR16 CharToUpperAscii(CHAR16 Char) {
  return (Char >= u'a' && Char <= u'z') ? static_cast<CHAR16>(Char - u'a' + u'A') : Char;
}

INTN StrAsciiICmp(const CHAR16* Left, const CHAR16* Right) {
  while (*Left != 0 && CharToUpperAscii(*Left) == CharToUpperAscii(*Right)) {
    ++Left;
    ++Right;
  }
  return static_cast<INTN>(CharToUpperAscii(*Left)) - static_cast<INTN>(CharToUpperAscii(*Right));
}

const CHAR16* StrStr(const CHAR16* Haystack, const CHAR16* Needle) {
  if (*Needle == 0) return Haystack;
  const UINTN NeedleLength = StrLen(Needle);
  for (; *Haystack != 0; ++Haystack) {
    // Near the end of Haystack fewer than NeedleLength characters remain; StrnCmp stops at the
    // NUL, which differs from the needle, so no length check is needed.
    if (StrnCmp(Haystack, Needle, NeedleLength) == 0) return Haystack;
  }
  return nullptr;
}

const CHAR16* StrChr(const CHAR16* String, CHAR16 Char) {
  for (; *String != 0; ++String) {
    if (*String == Char) return String;
  }
  return Char == 0 ? String : nullptr;
}

// Copies exactly Length characters without looking for a NUL, so Source may be an unterminated
// slice but must have that many readable.
CHAR16* StrnDup(const CHAR16* Source, UINTN Length) {
  if (Source == nullptr) return nullptr;
  auto* Copy = static_cast<CHAR16*>(AllocatePool((Length + 1) * sizeof(CHAR16)));
  if (Copy == nullptr) return nullptr;
  CopyMem(Copy, Source, Length * sizeof(CHAR16));
  Copy[Length] = 0;
  return Copy;
}

CHAR16* StrDup(const CHAR16* Source) { return Source == nullptr ? nullptr : StrnDup(Source, StrLen(Source)); }

UINTN AsciiStrLen(const CHAR8* String) {
  UINTN Length = 0;
  while (String[Length] != 0) ++Length;
  return Length;
}

CHAR16* AsciiToStrDup(const CHAR8* Source) {
  if (Source == nullptr) return nullptr;
  const UINTN Length = AsciiStrLen(Source);
  auto* Copy = static_cast<CHAR16*>(AllocatePool((Length + 1) * sizeof(CHAR16)));
  if (Copy == nullptr) return nullptr;
  // Going through UINT8 keeps a byte above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not
  // 0xFFE9.
  for (UINTN I = 0; I < Length; ++I) Copy[I] = static_cast<CHAR16>(static_cast<UINT8>(Source[I]));
  Copy[Length] = 0;
  return Copy;
}

CHAR16_VIEW CHAR16_VIEW::Sub(UINTN Start, UINTN Count) const {
  // Start is clamped first so that Length - Start cannot wrap. On a view of 5 characters, Sub(3,
  // 9) yields the last 2 and Sub(8, 1) an empty view at the end.
  if (Start > Length) Start = Length;
  if (Count > Length - Start) Count = Length - Start;
  return CHAR16_VIEW(Data + Start, Count);
}

bool CHAR16_VIEW::Equals(CHAR16_VIEW Other) const {
  if (Length != Other.Length) return false;
  for (UINTN I = 0; I < Length; ++I) {
    if (Data[I] != Other.Data[I]) return false;
  }
  return true;
}

bool CHAR16_VIEW::StartsWith(CHAR16_VIEW Prefix) const {
  return Prefix.Length <= Length && Sub(0, Prefix.Length).Equals(Prefix);
}

bool STRING_BUILDER::Reserve(UINTN Characters) {
  // The extra one is the terminator: a capacity of 64 holds 63 characters, while 64 characters
  // need 65 and double the buffer to 128.
  if (Characters + 1 <= Capacity_) return true;
  UINTN NewCapacity = Capacity_ == 0 ? 64 : Capacity_;
  while (NewCapacity < Characters + 1) NewCapacity *= 2;
  auto* Grown = static_cast<CHAR16*>(ReallocatePool(Buffer_, Capacity_ * sizeof(CHAR16), NewCapacity * sizeof(CHAR16)));
  if (Grown == nullptr) return false;
  Buffer_ = Grown;
  Capacity_ = NewCapacity;
  return true;
}

bool STRING_BUILDER::TryAppend(CHAR16_VIEW Text) {
  // A view of this builder's own text must follow the buffer when growth moves it.
  const auto Base = reinterpret_cast<UINTN>(Buffer_);
  const auto Start = reinterpret_cast<UINTN>(Text.Data);
  const bool OwnText = Buffer_ != nullptr && Start >= Base && Start < Base + Capacity_ * sizeof(CHAR16);
  const UINTN OwnOffset = OwnText ? (Start - Base) / sizeof(CHAR16) : 0;
  if (!Reserve(Length_ + Text.Length)) return false;
  CopyMem(Buffer_ + Length_, OwnText ? Buffer_ + OwnOffset : Text.Data, Text.Length * sizeof(CHAR16));
  Length_ += Text.Length;
  Buffer_[Length_] = 0;
  return true;
}

bool STRING_BUILDER::TryAppendChar(CHAR16 Char) { return TryAppend(CHAR16_VIEW(&Char, 1)); }

void STRING_BUILDER::Clear() {
  Length_ = 0;
  if (Buffer_ != nullptr) Buffer_[0] = 0;
}

// Forgetting the buffer keeps the destructor from freeing what the caller now owns, and the
// builder can be filled again from scratch.
CHAR16* STRING_BUILDER::Release() {
  CHAR16* Result = Buffer_;
  Buffer_ = nullptr;
  Length_ = 0;
  Capacity_ = 0;
  return Result;
}
