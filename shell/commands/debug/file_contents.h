// Whole files in memory, for the commands that transform a file before they
// write anything (eficompress, efidecompress) or walk one (loadpcirom).
#pragma once

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/lib/shell_file.h"

struct FILE_CONTENTS {
  // At least one byte is allocated, so an empty file has a buffer too.
  POOL_PTR<UINT8> Data;
  UINT64 Size = 0;
};

// The largest file the compressed format's 32-bit sizes can describe.
inline constexpr UINT64 LARGEST_WHOLE_FILE = 0xFFFFFFFFULL;

// The file's bytes from its start. EFI_BAD_BUFFER_SIZE (before anything is
// read) for a file larger than LARGEST_WHOLE_FILE; EFI_OUT_OF_RESOURCES;
// the failure of getting the size or of a read; EFI_END_OF_FILE when the file
// holds fewer bytes than its size said.
STATUS_OR<FILE_CONTENTS> ReadWholeFile(SHELL_FILE_HANDLE File);

// Opens Name for writing, created when missing, emptied when present, for
// output that is already complete. An existing file that cannot be emptied
// in place (U-Boot's FAT resizes nothing) is deleted and made anew.
STATUS_OR<SHELL_FILE> OpenReplacing(const CHAR16* Name);

// Writes all Size bytes at the file's position.
EFI_STATUS WriteAll(SHELL_FILE_HANDLE File, const UINT8* Data, UINT64 Size);

// Sets the file's size through its information (GetFileInfo, SetFileInfo).
EFI_STATUS ResizeFile(SHELL_FILE_HANDLE File, UINT64 Size);

// ResizeFile, or where the file system refuses to resize through the
// information (U-Boot's FAT), growth by writing zeros at the end.
EFI_STATUS ChangeFileSize(SHELL_FILE_HANDLE File, UINT64 Size);
