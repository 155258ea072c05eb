/*
 * Holds the protocol pointers that the library works through and fills them at start-up.
 * InitializeShellLibrary locates the HII services, clears the two shell protocol pointers, resets
 * the shared state and picks a collation by the platform language. LocateUnicodeCollation can run
 * later to fill in a missing collation, and it leaves an earlier choice alone.
 */
#include "shell/lib/library_state.h"

#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_font.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/echo_state.h"
#include "shell/lib/exit_request.h"
#include "platform/hii/platform_language.h"

EFI_HII_STRING_PROTOCOL* gHiiString = nullptr;
EFI_HII_DATABASE_PROTOCOL* gHiiDatabase = nullptr;
EFI_HII_FONT_PROTOCOL* gHiiFont = nullptr;
EFI_UNICODE_COLLATION_PROTOCOL* gUnicodeCollation = nullptr;
EFI_SHELL_PROTOCOL* gEfiShellProtocol = nullptr;
EFI_SHELL_PARAMETERS_PROTOCOL* gEfiShellParametersProtocol = nullptr;

namespace {

// Folds ASCII letters only, which is enough for language codes and needs no collation, as none has
// been chosen yet.
CHAR8 AsciiLower(CHAR8 Char) { return (Char >= 'A' && Char <= 'Z') ? static_cast<CHAR8>(Char - 'A' + 'a') : Char; }

// Whether one of the ";"-separated RFC 4646 codes in Supported is
// PlatformLang or a prefix of it that ends at a subtag ("en" for "en-US").
bool SupportsLanguage(const CHAR8* Supported, const CHAR8* PlatformLang) {
  while (Supported != nullptr && *Supported != 0) {
    UINTN Length = 0;
    while (Supported[Length] != 0 && Supported[Length] != ';') ++Length;
    UINTN I = 0;
    while (I < Length && PlatformLang[I] != 0 && AsciiLower(Supported[I]) == AsciiLower(PlatformLang[I])) ++I;
    // The whole code must match and end at a subtag border: "en" fits "en-US" because "-" comes
    // next, but it does not fit "eng". The length test keeps an empty code from matching
    // everything.
    if (Length != 0 && I == Length && (PlatformLang[I] == 0 || PlatformLang[I] == '-')) return true;
    Supported += Length;
    // Steps over the separator if there is one; after the last code the text ends here and the
    // loop stops.
    if (*Supported == ';') ++Supported;
  }
  return false;
}

// The collation whose languages match "PlatformLang"; the first one found
// when none does.
EFI_UNICODE_COLLATION_PROTOCOL* LocateCollationForPlatformLanguage() {
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandlesWith<EFI_UNICODE_COLLATION2_PROTOCOL>();
  if (Handles.IsError()) return nullptr;
  POOL_PTR<CHAR8> PlatformLang(ReadPlatformLanguage());
  EFI_UNICODE_COLLATION_PROTOCOL* First = nullptr;
  for (EFI_HANDLE Handle : Handles.Value()) {
    STATUS_OR<EFI_UNICODE_COLLATION2_PROTOCOL*> Found = HandleProtocolOf<EFI_UNICODE_COLLATION2_PROTOCOL>(Handle);
    if (Found.IsError()) continue;
    EFI_UNICODE_COLLATION_PROTOCOL* Collation = Found.Value();
    // Remembered as the answer for when the platform language cannot be read or no collation
    // supports it.
    if (First == nullptr) First = Collation;
    if (PlatformLang && SupportsLanguage(Collation->SupportedLanguages, PlatformLang.Get())) return Collation;
  }
  return First;
}

}  // namespace

void InitializeShellLibrary() {
  gHiiString = LocateOrNull<EFI_HII_STRING_PROTOCOL>();
  gHiiDatabase = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  gHiiFont = LocateOrNull<EFI_HII_FONT_PROTOCOL>();
  gEfiShellProtocol = nullptr;
  gEfiShellParametersProtocol = nullptr;
  InitializeCommandRegistry();
  ResetExitRequest();
  SetEchoState(TRUE);
  gUnicodeCollation = LocateCollationForPlatformLanguage();
}

EFI_STATUS LocateUnicodeCollation() {
  // The constructor's choice by "PlatformLang" stands; this only fills the
  // gap when there was none, falling back to version 1.
  if (gUnicodeCollation != nullptr) return EFI_SUCCESS;
  // Takes whichever version 2 instance is located, without comparing languages.
  if (auto* Collation2 = LocateOrNull<EFI_UNICODE_COLLATION2_PROTOCOL>()) {
    gUnicodeCollation = Collation2;
    return EFI_SUCCESS;
  }
  if (auto* Collation1 = LocateOrNull<EFI_UNICODE_COLLATION_PROTOCOL>()) {
    gUnicodeCollation = Collation1;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}
