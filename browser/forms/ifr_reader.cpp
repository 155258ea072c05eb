/*
 * Walks an opcode stream one header at a time, keeping the offset and the count of open scopes
 * between calls. A fault stays set, so later calls fail too and the offset does not move. Because
 * a length is accepted only when it fits in the bytes left, the offset never passes the size and
 * the subtractions here cannot wrap.
 */
#include "browser/forms/ifr_reader.h"

#include "platform/runtime/pool.h"

bool IFR_READER::Next(IFR_OPCODE* Opcode) {
  if (Fault_ != IFR_FAULT::NONE) return false;
  if (Offset_ == Size_) {
    if (Depth_ != 0) {
      Fault_ = IFR_FAULT::UNCLOSED_SCOPE;
      FaultOffset_ = Offset_;
    }
    return false;
  }
  auto Stop = [&](IFR_FAULT Fault) {
    Fault_ = Fault;
    FaultOffset_ = Offset_;
    return false;
  };
  if (Size_ - Offset_ < sizeof(EFI_IFR_OP_HEADER)) return Stop(IFR_FAULT::TRUNCATED);
  const UINT8* Bytes = Stream_ + Offset_;
  // The second header byte packs two things: 0x8E is a 14-byte opcode whose top bit opens a scope.
  const UINT8 Length = Bytes[1] & 0x7F;
  if (Length < sizeof(EFI_IFR_OP_HEADER)) return Stop(IFR_FAULT::TOO_SHORT);
  if (Length > Size_ - Offset_) return Stop(IFR_FAULT::TRUNCATED);
  Opcode->Bytes = Bytes;
  Opcode->OpCode = Bytes[0];
  Opcode->Length = Length;
  Opcode->OpensScope = (Bytes[1] & 0x80) != 0;
  Opcode->Offset = Offset_;
  // The count drops before Depth is recorded, so an END reports the same depth as the opcode that
  // opened its scope: opener 0, child 1, END 0.
  if (Opcode->OpCode == EFI_IFR_END_OP) {
    if (Depth_ == 0) return Stop(IFR_FAULT::STRAY_END);
    --Depth_;
  }
  Opcode->Depth = Depth_;
  if (Opcode->OpensScope) ++Depth_;
  Offset_ += Length;
  return true;
}

const CHAR16* IfrFaultText(IFR_FAULT Fault) {
  switch (Fault) {
    case IFR_FAULT::NONE:
      return u"no fault";
    case IFR_FAULT::TRUNCATED:
      return u"opcode runs past the end of its package";
    case IFR_FAULT::TOO_SHORT:
      return u"opcode shorter than its fields";
    case IFR_FAULT::UNCLOSED_SCOPE:
      return u"scope never closed";
    case IFR_FAULT::STRAY_END:
      return u"end of a scope that was never opened";
    case IFR_FAULT::BAD_FIELD:
      return u"field out of range";
    case IFR_FAULT::PAST_STORE:
      return u"question reaches past the end of its store";
    case IFR_FAULT::MISSING:
      return u"reference to something the form set lacks";
  }
  return u"fault";
}

EFI_GUID IfrGuid(const UINT8* Bytes, UINTN Offset) {
  EFI_GUID Guid;
  CopyMem(&Guid, Bytes + Offset, sizeof(Guid));
  return Guid;
}
