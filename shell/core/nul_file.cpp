/*
 * Provides one static file handle whose reads and writes succeed without moving data, and
 * recognises the names that stand for it. The handle keeps no state of its own, so its users can
 * share it.
 */
#include "shell/core/nul_file.h"

#include "platform/runtime/str16.h"

namespace {

EFI_STATUS EFIAPI NulRead(EFI_FILE_PROTOCOL*, UINTN* BufferSize, VOID*) {
  if (BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  *BufferSize = 0;
  return EFI_SUCCESS;
}

// *BufferSize is left alone, so the caller sees every byte as written.
EFI_STATUS EFIAPI NulWrite(EFI_FILE_PROTOCOL*, UINTN* BufferSize, const VOID*) {
  return BufferSize == nullptr ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

constexpr EFI_FILE_PROTOCOL MakeNulFile() {
  EFI_FILE_PROTOCOL File = MakeFileProtocol();
  File.Read = NulRead;
  File.Write = NulWrite;
  return File;
}

constinit EFI_FILE_PROTOCOL gNulFile = MakeNulFile();

}  // namespace

EFI_FILE_PROTOCOL* NulFile() { return &gNulFile; }

bool IsNulName(const CHAR16* Name) { return StrAsciiICmp(Name, u"NUL") == 0 || StrAsciiICmp(Name, u"NULL") == 0; }
