/*
 * Grows one pool string piece by piece, replacing it with a longer one at each append. The first
 * failure is remembered in a flag that later appends respect, so callers can add many pieces and
 * look at the result once, from Release.
 */
#include "shell/commands/drivers/detail_text.h"

#include "shell/lib/append_formatted.h"
#include "shell/lib/hex_dump.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/protocol_names.h"

// AppendFormattedV leaves the old text in place, and Reset swaps in the new one only on success.
void DETAIL_TEXT::AddV(const CHAR16* Format, VA_LIST Marker) {
  if (Failed_) return;
  CHAR16* Longer = AppendFormattedV(Text_.Get(), Format, Marker);
  if (Longer == nullptr) {
    Failed_ = true;
    return;
  }
  Text_.Reset(Longer);
}

void DETAIL_TEXT::Add(UINTN Format, ...) {
  POOL_PTR<CHAR16> Text(GetHiiString(ProtocolNamePackage(), static_cast<EFI_STRING_ID>(Format), nullptr));
  if (!Text) {
    Failed_ = true;
    return;
  }
  VA_LIST Marker;
  VA_START(Marker, Format);
  AddV(Text.Get(), Marker);
  VA_END(Marker);
}

void DETAIL_TEXT::AddLiteral(const CHAR16* Literal, ...) {
  VA_LIST Marker;
  VA_START(Marker, Literal);
  AddV(Literal, Marker);
  VA_END(Marker);
}

// Here the old text is handed over with Release before the call, unlike in AddV, and Text_ then
// owns whatever comes back.
void DETAIL_TEXT::AddHexDump(UINTN Size, const VOID* Bytes) {
  if (Failed_) return;
  CHAR16* Longer = HexDumpToString(Text_.Release(), Size, Bytes);
  if (Longer == nullptr) Failed_ = true;
  Text_.Reset(Longer);
}

CHAR16* DETAIL_TEXT::Release() {
  if (Failed_) return nullptr;
  return Text_.Release();
}
