// A checked walk over an opcode stream (UEFI 2.10, 33.3.8). Every opcode is
// at least its header long and inside the stream, and every scope it opens
// closes before the stream ends; the first opcode that breaks a rule stops the
// walk with EFI_INVALID_PARAMETER and says what and where. Nothing past the
// stream's last byte is ever read.
#pragma once

#include "platform/uefi/protocols/hii_ifr.h"

struct IFR_OPCODE {
  const UINT8* Bytes;  // the whole opcode, header included
  UINT8 OpCode;
  UINT8 Length;
  bool OpensScope;
  UINTN Offset;  // from the start of the stream
  UINTN Depth;   // scopes open before this opcode
};

// Why a walk or a parse stopped.
enum class IFR_FAULT : UINT8 {
  NONE,
  TRUNCATED,       // an opcode runs past the end of its package
  TOO_SHORT,       // an opcode is shorter than its header or its fixed fields
  UNCLOSED_SCOPE,  // the package ends with scopes still open
  STRAY_END,       // an END with no scope open
  BAD_FIELD,       // a field holds a value its opcode cannot have
  PAST_STORE,      // a question's value reaches past the end of its store
  MISSING,         // something an opcode refers to is not there
};

class IFR_READER {
 public:
  IFR_READER(const UINT8* Stream, UINTN Size) : Stream_(Stream), Size_(Size) {}

  // The next opcode; false at the end of the stream or at a fault.
  bool Next(IFR_OPCODE* Opcode);
  // After Next gave false: NONE at a clean end.
  IFR_FAULT Fault() const { return Fault_; }
  UINTN FaultOffset() const { return FaultOffset_; }
  UINTN Depth() const { return Depth_; }

 private:
  const UINT8* Stream_;
  UINTN Size_;
  UINTN Offset_ = 0;
  UINTN Depth_ = 0;
  IFR_FAULT Fault_ = IFR_FAULT::NONE;
  UINTN FaultOffset_ = 0;
};

// A short text naming the fault, for logs ("scope never closed").
const CHAR16* IfrFaultText(IFR_FAULT Fault);

// Fields of an opcode at any alignment.
inline UINT16 IfrUint16(const UINT8* Bytes, UINTN Offset) {
  return static_cast<UINT16>(Bytes[Offset] | (Bytes[Offset + 1] << 8));
}
inline UINT32 IfrUint32(const UINT8* Bytes, UINTN Offset) {
  return static_cast<UINT32>(IfrUint16(Bytes, Offset)) | (static_cast<UINT32>(IfrUint16(Bytes, Offset + 2)) << 16);
}
inline UINT64 IfrUint64(const UINT8* Bytes, UINTN Offset) {
  return static_cast<UINT64>(IfrUint32(Bytes, Offset)) | (static_cast<UINT64>(IfrUint32(Bytes, Offset + 4)) << 32);
}
EFI_GUID IfrGuid(const UINT8* Bytes, UINTN Offset);
