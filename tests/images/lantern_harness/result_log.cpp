/*
 * Keeps one open file in gLog and writes formatted lines to it as 16-bit text. OpenResultLog must
 * come first and CloseResultLog last; while gLog is null, LogLine still formats its line but
 * writes nothing.
 */
#include "tests/images/lantern_harness/result_log.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/runtime/var_args.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/lib/formatter.h"

namespace {

constinit EFI_FILE_PROTOCOL* gLog = nullptr;
constexpr UINTN LINE_CHARACTERS = 512;

// Size is a copy because the file protocol takes its address and writes the count back.
void Write(const void* Bytes, UINTN Size) {
  if (gLog != nullptr) (void)gLog->Write(gLog, &Size, Bytes);
}

}  // namespace

EFI_STATUS OpenResultLog() {
  EFI_HANDLE* Handles = nullptr;
  UINTN Count = 0;
  EFI_STATUS Status =
      gBS->LocateHandleBuffer(ByProtocol, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, nullptr, &Count, &Handles);
  // Success means at least one handle was found, so Handles[0] below exists.
  if (EFI_ERROR(Status)) return Status;
  VOID* Interface = nullptr;
  Status = gBS->HandleProtocol(Handles[0], &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Interface);
  (void)gBS->FreePool(Handles);
  if (EFI_ERROR(Status)) return Status;
  auto* Volume = static_cast<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*>(Interface);
  EFI_FILE_PROTOCOL* Root = nullptr;
  Status = Volume->OpenVolume(Volume, &Root);
  if (EFI_ERROR(Status)) return Status;
  Status = Root->Open(Root, &gLog, u"result.txt", EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE, 0);
  (void)Root->Close(Root);
  if (EFI_ERROR(Status)) return Status;
  const CHAR16 Mark = 0xFEFF;
  Write(&Mark, sizeof(Mark));
  return EFI_SUCCESS;
}

void LogLine(const CHAR16* Format, ...) {
  // The formatter is given this buffer's size in bytes, 1024 for 512 characters.
  CHAR16 Line[LINE_CHARACTERS];
  VA_LIST Marker;
  VA_START(Marker, Format);
  (void)FormatTextV(Line, sizeof(Line), Format, Marker);
  VA_END(Marker);
  // StrLen leaves the terminator out, so no NUL lands between lines.
  Write(Line, StrLen(Line) * sizeof(CHAR16));
  Write(u"\n", sizeof(CHAR16));
}

void CloseResultLog() {
  if (gLog != nullptr) (void)gLog->Close(gLog);
  gLog = nullptr;
}
