#include "shell/core/last_error.h"

#include "shell/core/environment.h"
#include "shell/lib/formatter.h"

EFI_STATUS RecordLastError(UINT64 Status) {
  // "0x" and eight hexadecimal digits at most, and the terminator.
  CHAR16 Text[12];
  (void)FormatText(Text, sizeof(Text), u"0x%Lx", Status & 0xFFFFFFFFULL);
  return SetEnvInternal(u"lasterror", Text, TRUE);
}
