/*
 * Turns the text of one setvar data item into bytes. ParseDataItem picks the form from the leading
 * characters and passes the rest to one converter; the converters validate first and then go
 * through Room, directly or by way of Deliver, which settles whether the bytes are written or only
 * their count returned. The same call therefore serves for measuring and for filling.
 */
#include "shell/commands/debug/setvar_data_item.h"

#include "devpath/devpath.h"
#include "platform/runtime/str16.h"

namespace {

// Sixteen digits of 4 bits fill a UINT64; one more would shift the first digit out.
constexpr UINTN MAX_NUMBER_DIGITS = 16;

int HexValue(CHAR16 Char) {
  if (Char >= u'0' && Char <= u'9') return Char - u'0';
  if (Char >= u'a' && Char <= u'f') return Char - u'a' + 10;
  if (Char >= u'A' && Char <= u'F') return Char - u'A' + 10;
  return -1;
}

// True for the empty text as well, which is how a lone "=" becomes zero hex bytes.
bool IsHexText(const CHAR16* Text) {
  for (; *Text != u'\0'; ++Text)
    if (HexValue(*Text) < 0) return false;
  return true;
}

// EFI_SUCCESS when Count bytes fit the caller's buffer (and *Size becomes
// Count), else EFI_BUFFER_TOO_SMALL asking for Count.
EFI_STATUS Room(UINTN Count, const UINT8* Buffer, UINTN* Size) {
  // A null buffer does not fit even a Count of 0, so a measuring call gets the same answer for
  // empty items.
  const bool Fits = Buffer != nullptr && *Size >= Count;
  *Size = Count;
  return Fits ? EFI_SUCCESS : EFI_BUFFER_TOO_SMALL;
}

EFI_STATUS Deliver(const void* Bytes, UINTN Count, UINT8* Buffer, UINTN* Size) {
  const EFI_STATUS Status = Room(Count, Buffer, Size);
  if (Status == EFI_SUCCESS && Count != 0) CopyMem(Buffer, Bytes, Count);
  return Status;
}

EFI_STATUS NumberItem(const CHAR16* Digits, UINT8* Buffer, UINTN* Size) {
  const UINTN Count = StrLen(Digits);
  if (Count > MAX_NUMBER_DIGITS || !IsHexText(Digits)) return EFI_INVALID_PARAMETER;
  UINT64 Value = 0;
  for (UINTN I = 0; I < Count; ++I) Value = Value << 4 | static_cast<UINT64>(HexValue(Digits[I]));
  // The digits typed set the width, not the value: 0x1234 gives 2 bytes, 34 12, while 0x0001 also
  // gives 2, 01 00. A bare 0x gives none.
  const UINTN Bytes = Count == 0 ? 0 : Count <= 2 ? 1 : Count <= 4 ? 2 : Count <= 8 ? 4 : 8;
  UINT8 Little[8];
  for (UINTN I = 0; I < 8; ++I) Little[I] = static_cast<UINT8>(Value >> (8 * I));
  return Deliver(Little, Bytes, Buffer, Size);
}

EFI_STATUS HexBytesItem(const CHAR16* Digits, UINT8* Buffer, UINTN* Size) {
  const UINTN Count = StrLen(Digits);
  if (Count % 2 != 0 || !IsHexText(Digits)) return EFI_INVALID_PARAMETER;
  const UINTN Bytes = Count / 2;
  const EFI_STATUS Status = Room(Bytes, Buffer, Size);
  if (Status != EFI_SUCCESS) return Status;
  for (UINTN I = 0; I < Bytes; ++I) {
    // Both digits have passed IsHexText, so HexValue cannot return -1 here: "0A" becomes 0 << 4 |
    // 10 = 0x0A.
    Buffer[I] = static_cast<UINT8>(HexValue(Digits[2 * I]) << 4 | HexValue(Digits[2 * I + 1]));
  }
  return EFI_SUCCESS;
}

EFI_STATUS NarrowTextItem(const CHAR16* Text, UINT8* Buffer, UINTN* Size) {
  const UINTN Bytes = StrLen(Text);
  const EFI_STATUS Status = Room(Bytes, Buffer, Size);
  if (Status != EFI_SUCCESS) return Status;
  for (UINTN I = 0; I < Bytes; ++I) Buffer[I] = static_cast<UINT8>(Text[I] & 0xFF);
  return EFI_SUCCESS;
}

EFI_STATUS DevicePathItem(const CHAR16* Text, UINT8* Buffer, UINTN* Size) {
  if (*Text == u'\0') return EFI_INVALID_PARAMETER;
  EFI_DEVICE_PATH_PROTOCOL* Converted = nullptr;
  const EFI_STATUS Status = ConvertTextToDevicePath(Text, &Converted);
  if (Status == EFI_OUT_OF_RESOURCES) return Status;
  // Every other conversion failure counts as a bad item, so the caller can report it as one.
  if (EFI_ERROR(Status)) return EFI_INVALID_PARAMETER;
  // Owns the converted path until return; Deliver copies it out before it is freed. The conversion
  // is repeated in the filling pass.
  const DEVICE_PATH_PTR Path(Converted);
  return Deliver(Path.Get(), GetDevicePathSize(Path.Get()), Buffer, Size);
}

}  // namespace

// Item[1] is read only after a "-", so an empty item is not read past its NUL.
BOOLEAN IsDevicePathItem(const CHAR16* Item) { return Item[0] == u'P' || (Item[0] == u'-' && Item[1] == u'-'); }

// The prefix letters H, S, L and P are not hex digits, so bare hex text never lands in their
// cases. Without a prefix, 0A0B gives the bytes 0A 0B, but ABC has an odd count and gives the
// characters 41 42 43.
EFI_STATUS ParseDataItem(const CHAR16* Item, UINT8* Buffer, UINTN* Size) {
  if (Item[0] == u'0' && (Item[1] == u'x' || Item[1] == u'X')) return NumberItem(Item + 2, Buffer, Size);
  switch (Item[0]) {
    case u'H': return HexBytesItem(Item + 1, Buffer, Size);
    case u'S': return NarrowTextItem(Item + 1, Buffer, Size);
    case u'L': return Deliver(Item + 1, StrLen(Item + 1) * sizeof(CHAR16), Buffer, Size);
    case u'P': return DevicePathItem(Item + 1, Buffer, Size);
    default: break;
  }
  // Items with P have returned above, so this is the "--" form and two characters are skipped.
  if (IsDevicePathItem(Item)) return DevicePathItem(Item + 2, Buffer, Size);
  if (StrLen(Item) % 2 == 0 && IsHexText(Item)) return HexBytesItem(Item, Buffer, Size);
  return NarrowTextItem(Item, Buffer, Size);
}
