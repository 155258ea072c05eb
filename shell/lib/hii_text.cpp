/*
 * Fetches one string of an HII package list in two rounds, each asking the firmware for a size
 * before reading. The first round gets the list's language codes, from which BestLanguage picks
 * one, and the second gets the text in that language. Failures leave through Missing, with
 * exhausted memory kept apart from a string that is not there.
 */
#include "shell/lib/hii_text.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/hii/best_language.h"
#include "shell/lib/library_state.h"

namespace {

// Reads a firmware-sized buffer with the usual size query first.
template <typename READ>
POOL_PTR<CHAR8> ReadSized(READ Read, EFI_STATUS* Failure) {
  UINTN Size = 0;
  const EFI_STATUS Query = Read(static_cast<CHAR8*>(nullptr), &Size);
  // Only EFI_BUFFER_TOO_SMALL with a size announces data; a query that succeeds with no buffer has
  // nothing to fetch.
  if (Query != EFI_BUFFER_TOO_SMALL || Size == 0) {
    *Failure = Query == EFI_OUT_OF_RESOURCES ? Query : EFI_NOT_FOUND;
    return {};
  }
  // One spare byte keeps the text terminated whatever the firmware wrote.
  POOL_PTR<CHAR8> Buffer(static_cast<CHAR8*>(AllocateZeroPool(Size + 1)));
  if (!Buffer) {
    *Failure = EFI_OUT_OF_RESOURCES;
    return {};
  }
  const EFI_STATUS Status = Read(Buffer.Get(), &Size);
  if (EFI_ERROR(Status)) {
    *Failure = Status == EFI_OUT_OF_RESOURCES ? Status : EFI_NOT_FOUND;
    return {};
  }
  return Buffer;
}

CHAR16* Missing(EFI_STATUS* Failure, EFI_STATUS Status) {
  if (Failure != nullptr) *Failure = Status;
  return nullptr;
}

}  // namespace

CHAR16* GetHiiString(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID StringId, const CHAR8* Language, EFI_STATUS* Failure) {
  if (gHiiString == nullptr || HiiHandle == nullptr) return Missing(Failure, EFI_NOT_FOUND);

  EFI_STATUS Status = EFI_SUCCESS;
  POOL_PTR<CHAR8> Supported = ReadSized(
      [&](CHAR8* Buffer, UINTN* Size) { return gHiiString->GetLanguages(gHiiString, HiiHandle, Buffer, Size); },
      &Status);
  if (!Supported) return Missing(Failure, Status);
  // With an empty language list ruled out here, a null result from BestLanguage is reported as
  // exhausted memory.
  if (Supported[0] == 0) return Missing(Failure, EFI_NOT_FOUND);
  POOL_PTR<CHAR8> Best(BestLanguage(Supported.Get(), LANGUAGE_LIST::RFC4646, Language));
  if (!Best) return Missing(Failure, EFI_OUT_OF_RESOURCES);

  UINTN Size = 0;
  Status = gHiiString->GetString(gHiiString, Best.Get(), HiiHandle, StringId, nullptr, &Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL || Size < sizeof(CHAR16)) {
    return Missing(Failure, Status == EFI_OUT_OF_RESOURCES ? Status : EFI_NOT_FOUND);
  }
  // Size counts bytes, and the second call is told Size without the spare CHAR16, so the zeroed
  // tail remains as a terminator.
  POOL_PTR<CHAR16> Text(static_cast<CHAR16*>(AllocateZeroPool(Size + sizeof(CHAR16))));
  if (!Text) return Missing(Failure, EFI_OUT_OF_RESOURCES);
  Status = gHiiString->GetString(gHiiString, Best.Get(), HiiHandle, StringId, Text.Get(), &Size, nullptr);
  if (EFI_ERROR(Status)) return Missing(Failure, Status == EFI_OUT_OF_RESOURCES ? Status : EFI_NOT_FOUND);
  if (Failure != nullptr) *Failure = EFI_SUCCESS;
  return Text.Release();
}

