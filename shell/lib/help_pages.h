// Help pages, stored compressed. A command's page is written beside the
// command (HELP_PAGE X_HELP = {40, ".TH x 0 ..."}), but only its number and a
// fingerprint of its text reach the image: the build packs the pages of each
// command folder into one compressed archive (tools/pack-help-pages), which
// the library's help package is built from when a page is first asked for.
// The pages are most of an image's text and seldom read.
#pragma once

#include "platform/uefi/base.h"

// FNV-1a over the page's UTF-8 bytes; the packer computes the same.
constexpr UINT32 HelpPageFingerprint(const CHAR8* Text, UINTN Length) {
  UINT32 Hash = 0x811C9DC5U;
  for (UINTN I = 0; I < Length; ++I) Hash = (Hash ^ static_cast<UINT8>(Text[I])) * 0x01000193U;
  return Hash;
}

struct HELP_PAGE {
  // The command's help string number.
  EFI_STRING_ID Id = 0;
  UINT32 Fingerprint = 0;

  constexpr HELP_PAGE() = default;
  // consteval, so that the text itself never becomes data of the image.
  template <UINTN N>
  consteval HELP_PAGE(EFI_STRING_ID Number, const CHAR8 (&Utf8)[N])  // NOLINT: a literal binds as in HII_STRING
      : Id(Number), Fingerprint(HelpPageFingerprint(Utf8, N - 1)) {}
};

// The pages of one command folder: a stream of the UEFI compression format
// holding the pages one after another, each ended by a NUL. An empty folder
// has a Size of 0.
struct HELP_ARCHIVE {
  const UINT8* Stream;
  UINT32 Size;
};
