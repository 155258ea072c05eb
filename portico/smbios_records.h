// The platform's SMBIOS structures, one after the other: from the firmware's
// SMBIOS protocol where it has one, else from the SMBIOS 3 or SMBIOS 2 table
// it publishes (U-Boot has only the table). Every read stays inside the
// structure it belongs to.
#pragma once

#include "platform/uefi/base.h"

struct SMBIOS_RECORD {
  const UINT8* Data;     // the formatted area, starting at the header
  UINTN Length;          // of the formatted area
  const UINT8* Strings;  // the string set after it
  UINTN StringsSize;     // up to and including its closing double NUL
};

class SMBIOS_RECORDS {
 public:
  // The firmware's structures; none when it has neither service.
  static SMBIOS_RECORDS FromFirmware();
  // The structures of a table of Size bytes (what an entry point names).
  static SMBIOS_RECORDS FromTable(const UINT8* Table, UINTN Size);

  // The next structure; false at the end-of-table structure, at the end of
  // the table or at the first damaged structure.
  bool Next(SMBIOS_RECORD* Record);

 private:
  const void* Protocol_ = nullptr;
  UINT16 Handle_ = 0;
  const UINT8* Table_ = nullptr;
  UINTN Size_ = 0;
  UINTN At_ = 0;
};

// A byte, word or quad word of the formatted area; 0 past its end.
UINT8 SmbiosByte(const SMBIOS_RECORD& Record, UINTN Offset);
UINT16 SmbiosWord(const SMBIOS_RECORD& Record, UINTN Offset);
UINT32 SmbiosDword(const SMBIOS_RECORD& Record, UINTN Offset);
UINT64 SmbiosQword(const SMBIOS_RECORD& Record, UINTN Offset);

// The string that the byte at Offset numbers (from 1), widened; nullptr for
// number 0, a missing string, or when memory runs out. The caller frees it.
CHAR16* SmbiosString(const SMBIOS_RECORD& Record, UINTN Offset);
