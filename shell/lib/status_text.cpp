#include "shell/lib/status_text.h"

namespace {

// Indexed by the code without the error bit (UEFI 2.10, appendix D).
constexpr const CHAR16* WARNING_TEXTS[] = {
    u"Success",
    u"Warning Unknown Glyph",
    u"Warning Delete Failure",
    u"Warning Write Failure",
    u"Warning Buffer Too Small",
    u"Warning Stale Data",
    u"Warning File System",
    u"Warning Reset Required",
};

constexpr const CHAR16* ERROR_TEXTS[] = {
    nullptr,
    u"Load Error",
    u"Invalid Parameter",
    u"Unsupported",
    u"Bad Buffer Size",
    u"Buffer Too Small",
    u"Not Ready",
    u"Device Error",
    u"Write Protected",
    u"Out of Resources",
    u"Volume Corrupt",
    u"Volume Full",
    u"No Media",
    u"Media changed",
    u"Not Found",
    u"Access Denied",
    u"No Response",
    u"No mapping",
    u"Time out",
    u"Not started",
    u"Already started",
    u"Aborted",
    u"ICMP Error",
    u"TFTP Error",
    u"Protocol Error",
    u"Incompatible Version",
    u"Security Violation",
    u"CRC Error",
    u"End of Media",
    u"Reserved (29)",
    u"Reserved (30)",
    u"End of File",
    u"Invalid Language",
    u"Compromised Data",
    u"IP Address Conflict",
    u"HTTP Error",
};

constexpr UINTN WARNING_COUNT = sizeof(WARNING_TEXTS) / sizeof(WARNING_TEXTS[0]);
constexpr UINTN ERROR_COUNT = sizeof(ERROR_TEXTS) / sizeof(ERROR_TEXTS[0]);

}  // namespace

const CHAR16* StatusText(EFI_STATUS Status) {
  if (EFI_ERROR(Status)) {
    const UINTN Code = Status & ~EFI_ERROR_BIT;
    return Code < ERROR_COUNT ? ERROR_TEXTS[Code] : nullptr;
  }
  return Status < WARNING_COUNT ? WARNING_TEXTS[Status] : nullptr;
}
