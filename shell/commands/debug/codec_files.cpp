/*
 * Handles the files of a command that reads one file and writes another. Loading settles both
 * names, refuses directories and an output that is the input itself, and only then reads the whole
 * input into memory. Writing is a separate, later step that takes the finished data, so the output
 * is not opened while the input is still being checked.
 */
#include "shell/commands/debug/codec_files.h"

#include "devpath/devpath.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/find_file.h"
#include "shell/lib/library_state.h"

namespace {

// Whether two names lead to one file: the same volume and the same path on
// it, letters of either case.
BOOLEAN SameFile(const CHAR16* Left, const CHAR16* Right) {
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> LeftPath(gEfiShellProtocol->GetDevicePathFromFilePath(Left));
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> RightPath(gEfiShellProtocol->GetDevicePathFromFilePath(Right));
  // If either name yields no device path the answer is FALSE, so the two count as different files.
  return LeftPath && RightPath && CompareDevicePaths(LeftPath.Get(), RightPath.Get()) == 0;
}

}  // namespace

SHELL_STATUS LoadCodecInput(const CHAR16* Command, const ARG_PACKAGE_PTR& Args, CODEC_FILES* Files,
                            EFI_STATUS* ReadStatus) {
  *ReadStatus = EFI_SUCCESS;
  Files->InputName = Args.Positional(1);
  Files->OutputName = Args.Positional(2);
  Files->InputPath.Reset(FindFile(Files->InputName));
  if (!Files->InputPath) {
    // FindFile finds no directory; one by that name is reported as such.
    if (IsDirectoryPath(Files->InputName) != EFI_SUCCESS) {
      PrintDebug1(STR_D1_FILE_NOT_FOUND, Command, Files->InputName);
      return SHELL_NOT_FOUND;
    }
  }
  BOOLEAN Directories = FALSE;
  const CHAR16* const NAMES[] = {Files->InputName, Files->OutputName};
  // Both names are tested before returning, so two directories earn two messages.
  for (const CHAR16* Name : NAMES) {
    if (IsDirectoryPath(Name) == EFI_SUCCESS) {
      PrintDebug1(STR_D1_NO_DIRECTORIES, Command, Name);
      Directories = TRUE;
    }
  }
  if (Directories) return SHELL_INVALID_PARAMETER;
  if (SameFile(Files->InputPath.Get(), Files->OutputName)) {
    PrintDebug1(STR_D1_SAME_FILE, Command, Files->OutputName);
    return SHELL_INVALID_PARAMETER;
  }
  STATUS_OR<SHELL_FILE> Input = OpenShellFile(Files->InputPath.Get(), EFI_FILE_MODE_READ);
  if (Input.IsError()) {
    PrintDebug1(STR_D1_CANNOT_OPEN, Command, Files->InputName);
    return SHELL_NOT_FOUND;
  }
  STATUS_OR<FILE_CONTENTS> Contents = ReadWholeFile(Input.Value().Get());
  if (Contents.IsError()) {
    if (Contents.Status() == EFI_BAD_BUFFER_SIZE) {
      PrintDebug1(STR_D1_FILE_TOO_LARGE, Command, Files->InputName);
      return SHELL_BAD_BUFFER_SIZE;
    }
    *ReadStatus = Contents.Status();
    // Other read errors print nothing here and return SHELL_SUCCESS with the error in ReadStatus.
    // The caller must check ReadStatus as well before it uses Files->Input.
    return SHELL_SUCCESS;
  }
  Files->Input = Contents.TakeValue();
  return SHELL_SUCCESS;
}

// The first status tells whether the output opened, the second how the writing went; after a
// failed open the second is EFI_SUCCESS.
CODEC_WRITE WriteCodecOutput(const CODEC_FILES& Files, const UINT8* Data, UINT64 Size) {
  STATUS_OR<SHELL_FILE> Output = OpenReplacing(Files.OutputName);
  if (Output.IsError()) return CODEC_WRITE{Output.Status(), EFI_SUCCESS};
  EFI_STATUS Written = WriteAll(Output.Value().Get(), Data, Size);
  // The file is closed by hand because closing can fail too. That error is returned only if the
  // write succeeded, so the earlier failure wins.
  const EFI_STATUS Closed = Output.Value().Close();
  if (!EFI_ERROR(Written)) Written = Closed;
  return CODEC_WRITE{EFI_SUCCESS, Written};
}
