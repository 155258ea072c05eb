/*
 * Turns a status into fixed text by using its code as an array index. The error bit picks the
 * table, and a bounds check turns codes past its end into nullptr.
 */
#include "shell/lib/status_text.h"

namespace {

// Indexed by the code without the error bit (UEFI 2.10, appendix D).
constexpr const CHAR8* WARNING_TEXTS[] = {
    "Success",
    "Warning Unknown Glyph",
    "Warning Delete Failure",
    "Warning Write Failure",
    "Warning Buffer Too Small",
    "Warning Stale Data",
    "Warning File System",
    "Warning Reset Required",
};

// Position is meaning here: the reserved entries hold slots 29 and 30 so that "End of File" stays
// at 31. Slot 0 is nullptr, so an error bit without a code has no text.
constexpr const CHAR8* ERROR_TEXTS[] = {
    nullptr,
    "Load Error",
    "Invalid Parameter",
    "Unsupported",
    "Bad Buffer Size",
    "Buffer Too Small",
    "Not Ready",
    "Device Error",
    "Write Protected",
    "Out of Resources",
    "Volume Corrupt",
    "Volume Full",
    "No Media",
    "Media changed",
    "Not Found",
    "Access Denied",
    "No Response",
    "No mapping",
    "Time out",
    "Not started",
    "Already started",
    "Aborted",
    "ICMP Error",
    "TFTP Error",
    "Protocol Error",
    "Incompatible Version",
    "Security Violation",
    "CRC Error",
    "End of Media",
    "Reserved (29)",
    "Reserved (30)",
    "End of File",
    "Invalid Language",
    "Compromised Data",
    "IP Address Conflict",
    "HTTP Error",
};

constexpr UINTN WARNING_COUNT = sizeof(WARNING_TEXTS) / sizeof(WARNING_TEXTS[0]);
constexpr UINTN ERROR_COUNT = sizeof(ERROR_TEXTS) / sizeof(ERROR_TEXTS[0]);

}  // namespace

const CHAR8* StatusText(EFI_STATUS Status) {
  if (EFI_ERROR(Status)) {
    // Clearing the error bit leaves the index: EFI_NOT_FOUND is the error bit plus 14, and entry
    // 14 is "Not Found".
    const UINTN Code = Status & ~EFI_ERROR_BIT;
    return Code < ERROR_COUNT ? ERROR_TEXTS[Code] : nullptr;
  }
  return Status < WARNING_COUNT ? WARNING_TEXTS[Status] : nullptr;
}
