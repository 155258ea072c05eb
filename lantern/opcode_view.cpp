/*
 * Reads bytes, numbers and GUIDs from an opcode in place. The constructor takes the length from
 * the header, and U8, Number and Guid check against it through Has before touching a byte. The
 * view holds a bare pointer, so the opcode must outlive it.
 */
#include "lantern/opcode_view.h"

#include "platform/runtime/pool.h"

OPCODE_VIEW::OPCODE_VIEW(const UINT8* Bytes) : Bytes_(Bytes) {
  // Length_ stays 0 here, so Has refuses every non-empty read.
  if (Bytes == nullptr) return;
  EFI_IFR_OP_HEADER Header;
  CopyMem(&Header, Bytes, sizeof(Header));
  Length_ = Header.Length() < sizeof(Header) ? sizeof(Header) : Header.Length();
}

UINT8 OPCODE_VIEW::U8(UINTN Offset) const { return Has(Offset, 1) ? Bytes_[Offset] : 0; }

UINT16 OPCODE_VIEW::U16(UINTN Offset) const { return static_cast<UINT16>(Number(Offset, 2)); }

UINT64 OPCODE_VIEW::Number(UINTN Offset, UINTN Width) const {
  if (Width == 0 || Width > 8 || !Has(Offset, Width)) return 0;
  UINT64 Value = 0;
  // Starts at the highest byte: 34 12 gives 0x12, then 0x1234.
  for (UINTN I = Width; I > 0; --I) Value = (Value << 8) | Bytes_[Offset + I - 1];
  return Value;
}

EFI_GUID OPCODE_VIEW::Guid(UINTN Offset) const {
  EFI_GUID Value = {};
  if (Has(Offset, sizeof(Value))) CopyMem(&Value, Bytes_ + Offset, sizeof(Value));
  return Value;
}

bool IsQuestionOpCode(UINT8 Code) {
  switch (Code) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_CHECKBOX_OP:
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
    case EFI_IFR_STRING_OP:
    case EFI_IFR_ORDERED_LIST_OP:
      return true;
    default:
      return false;
  }
}
