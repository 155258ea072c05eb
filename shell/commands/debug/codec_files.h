// What eficompress and efidecompress share: the checks of their two files
// before anything is read, and writing the output once the whole result is
// in memory, so that a failure never touches an existing output and the
// input can never be its own output.
#pragma once

#include "platform/runtime/pool.h"
#include "shell/commands/debug/file_contents.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/lib/arg_parser.h"
#include "shell/lib/shell_file.h"

struct CODEC_FILES {
  // As typed, for the messages.
  const CHAR16* InputName = nullptr;
  const CHAR16* OutputName = nullptr;
  // Where the input was found (as given, in the current directory or along
  // "path").
  POOL_PTR<CHAR16> InputPath;
  FILE_CONTENTS Input;
};

// Finds the input, refuses directories and an output that is the input,
// opens the input and reads it whole. SHELL_SUCCESS, or what the command
// ends with after the message printed here. A read failure (other than a
// file too large) is left to the caller through *ReadStatus.
SHELL_STATUS LoadCodecInput(const CHAR16* Command, const ARG_PACKAGE_PTR& Args, CODEC_FILES* Files,
                            EFI_STATUS* ReadStatus);

// Replaces the output's contents with Size bytes of Data. The open's failure
// and the write's come back apart, as the commands report them differently.
struct CODEC_WRITE {
  EFI_STATUS Open;
  EFI_STATUS Write;
};
CODEC_WRITE WriteCodecOutput(const CODEC_FILES& Files, const UINT8* Data, UINT64 Size);
