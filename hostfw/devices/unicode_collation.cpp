/*
 * Compares, matches and converts strings for the two Unicode collation protocols that the firmware
 * offers. The Collation functions hold the logic and keep no state; the EFIAPI functions between
 * them and the protocol tables only adapt arguments and results. InstallUnicodeCollation fills
 * both tables with the same functions, so that the versions differ only in their language list,
 * publishes each on a handle and registers their removal. Case is ignored by folding each
 * character to upper case just before it is compared.
 */
#include "hostfw/devices/unicode_collation.h"

#include "hostfw/devices/case_fold.h"
#include "hostfw/devices/devices.h"
#include "hostfw/devices/installer.h"

namespace hostfw {

// The terminator takes part in the comparison, so a string sorts before a longer one that it
// begins: "ab" against "ABC" gives 0 - 'C', which is -67. Only the sign and zero matter to
// callers.
INTN CollationCompare(const CHAR16* A, const CHAR16* B) {
  for (;; ++A, ++B) {
    CHAR16 UpperA = ToUpper16(*A);
    CHAR16 UpperB = ToUpper16(*B);
    if (UpperA != UpperB) return static_cast<INTN>(UpperA) - static_cast<INTN>(UpperB);
    if (UpperA == 0) return 0;
  }
}

namespace {

// Matches one character against the set that starts after '['; sets *End past
// the closing ']'. False (and *End null) for a set that never closes.
bool InSet(CHAR16 Char, const CHAR16* Set, const CHAR16** End) {
  CHAR16 Upper = ToUpper16(Char);
  bool Found = false;
  const CHAR16* P = Set;
  while (*P != 0 && *P != u']') {
    CHAR16 Low = ToUpper16(*P);
    // A '-' makes a range only with a character on both sides inside the set; in "[a-]" it stands
    // for itself. P[2] is read only after P[1] proved not to be the terminator. A reversed range
    // such as "[z-a]" matches nothing.
    if (P[1] == u'-' && P[2] != 0 && P[2] != u']') {
      CHAR16 High = ToUpper16(P[2]);
      if (Upper >= Low && Upper <= High) Found = true;
      P += 3;
    } else {
      if (Upper == Low) Found = true;
      ++P;
    }
  }
  if (*P != u']') {
    *End = nullptr;
    return false;
  }
  *End = P + 1;
  return Found;
}

}  // namespace

bool CollationMatch(const CHAR16* String, const CHAR16* Pattern) {
  for (;;) {
    CHAR16 P = *Pattern;
    if (P == 0) return *String == 0;
    if (P == u'*') {
      while (*Pattern == u'*') ++Pattern;
      if (*Pattern == 0) return true;
      // Tries the rest of the pattern at each position, the terminator included, so that '*' can
      // also take nothing. For "*.efi" on "a.efi" the first try fails at 'a' and the second, at
      // ".efi", matches.
      for (const CHAR16* S = String;; ++S) {
        if (CollationMatch(S, Pattern)) return true;
        if (*S == 0) return false;
      }
    }
    if (*String == 0) return false;
    if (P == u'?') {
      ++String;
      ++Pattern;
      continue;
    }
    if (P == u'[') {
      const CHAR16* End = nullptr;
      // An unclosed set leaves End null but also returns false, so Pattern does not become null
      // below.
      if (!InSet(*String, Pattern + 1, &End)) return false;
      ++String;
      Pattern = End;
      continue;
    }
    if (ToUpper16(P) != ToUpper16(*String)) return false;
    ++String;
    ++Pattern;
  }
}

namespace {

// The characters an 8.3 name may hold besides letters and digits.
bool FatValid(CHAR16 C) {
  if ((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9')) return true;
  for (CHAR16 Special : std::u16string_view(u"!#$%&'()-@^_`{}~")) {
    if (C == Special) return true;
  }
  return false;
}

}  // namespace

// Skipped characters use up no room: "boot.efi" with a FatSize of 11 writes the seven characters
// "BOOTEFI". No terminator is written, so the caller has to know the field's length.
void CollationToFat(const CHAR16* String, UINTN FatSize, CHAR8* Fat, bool* Substituted) {
  *Substituted = false;
  for (; *String != 0 && FatSize != 0; ++String) {
    // An 8.3 name keeps neither its dot nor blanks: they are implied by the layout.
    if (*String == u'.' || *String == u' ') continue;
    if (FatValid(*String)) {
      *Fat = static_cast<CHAR8>(ToUpper16(*String));
    } else {
      *Fat = '_';
      *Substituted = true;
    }
    ++Fat;
    --FatSize;
  }
}

void CollationFromFat(UINTN FatSize, const CHAR8* Fat, CHAR16* String) {
  // The OEM character set is taken as Latin-1, whose codes are Unicode's.
  for (; FatSize != 0 && *Fat != 0; --FatSize, ++Fat) *String++ = static_cast<CHAR16>(static_cast<UINT8>(*Fat));
  *String = 0;
}

namespace {

INTN EFIAPI StriColl(EFI_UNICODE_COLLATION_PROTOCOL*, const CHAR16* Str1, const CHAR16* Str2) {
  return CollationCompare(Str1, Str2);
}

BOOLEAN EFIAPI MetaiMatch(EFI_UNICODE_COLLATION_PROTOCOL*, const CHAR16* String, const CHAR16* Pattern) {
  return CollationMatch(String, Pattern) ? TRUE : FALSE;
}

VOID EFIAPI StrLwr(EFI_UNICODE_COLLATION_PROTOCOL*, CHAR16* Str) {
  for (; *Str != 0; ++Str) *Str = ToLower16(*Str);
}

VOID EFIAPI StrUpr(EFI_UNICODE_COLLATION_PROTOCOL*, CHAR16* Str) {
  for (; *Str != 0; ++Str) *Str = ToUpper16(*Str);
}

VOID EFIAPI FatToStr(EFI_UNICODE_COLLATION_PROTOCOL*, UINTN FatSize, const CHAR8* Fat, CHAR16* String) {
  CollationFromFat(FatSize, Fat, String);
}

BOOLEAN EFIAPI StrToFat(EFI_UNICODE_COLLATION_PROTOCOL*, const CHAR16* String, UINTN FatSize, CHAR8* Fat) {
  bool Substituted = false;
  CollationToFat(String, FatSize, Fat, &Substituted);
  return Substituted ? TRUE : FALSE;
}

char gLanguagesV2[] = "en";
char gLanguagesV1[] = "eng";

// The installed interfaces point into this object, so it has to outlive both installations.
struct COLLATION_DEVICE {
  EFI_UNICODE_COLLATION2_PROTOCOL Version2;
  EFI_UNICODE_COLLATION_PROTOCOL Version1;
  EFI_HANDLE Handle2 = nullptr;
  EFI_HANDLE Handle1 = nullptr;
};

void Fill(EFI_UNICODE_COLLATION_PROTOCOL* Protocol, char* Languages) {
  Protocol->StriColl = StriColl;
  Protocol->MetaiMatch = MetaiMatch;
  Protocol->StrLwr = StrLwr;
  Protocol->StrUpr = StrUpr;
  Protocol->FatToStr = FatToStr;
  Protocol->StrToFat = StrToFat;
  Protocol->SupportedLanguages = Languages;
}

}  // namespace

EFI_STATUS InstallUnicodeCollation() {
  auto* Device = new COLLATION_DEVICE{};
  Fill(&Device->Version2, gLanguagesV2);
  Fill(&Device->Version1, gLanguagesV1);
  EFI_STATUS Status = InstallProtocols(&Device->Handle2, {{&EFI_UNICODE_COLLATION2_PROTOCOL::GUID, &Device->Version2}});
  if (!EFI_ERROR(Status)) {
    Status = InstallProtocols(&Device->Handle1, {{&EFI_UNICODE_COLLATION_PROTOCOL::GUID, &Device->Version1}});
    // Version 2 is already published here and must be withdrawn before the delete below frees its
    // table.
    if (EFI_ERROR(Status)) {
      (void)UninstallProtocols(Device->Handle2, {{&EFI_UNICODE_COLLATION2_PROTOCOL::GUID, &Device->Version2}});
    }
  }
  if (EFI_ERROR(Status)) {
    delete Device;
    return Status;
  }
  // Device passes to this callback, which frees it only after both protocols are gone.
  AtUninstall([Device] {
    (void)UninstallProtocols(Device->Handle1, {{&EFI_UNICODE_COLLATION_PROTOCOL::GUID, &Device->Version1}});
    (void)UninstallProtocols(Device->Handle2, {{&EFI_UNICODE_COLLATION2_PROTOCOL::GUID, &Device->Version2}});
    delete Device;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
