/*
 * Runs a command line on behalf of an application, either inside this shell or by starting the
 * shell's own image again as a child. Both ways first take a nesting level, which is held until
 * the call returns, and both put back the state that the run may change: the environment list in
 * the first case, the "path" variable in the second. The command's own status travels through
 * StatusCode, apart from the returned status.
 */
#include "shell/core/shell_execute.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "shell/core/command_line_split.h"
#include "shell/core/core_state.h"
#include "shell/core/environment.h"
#include "shell/core/execute.h"
#include "shell/core/nesting.h"
#include "shell/core/run_image.h"

namespace {

bool NestingDisabled() {
  // Both are needed: the start option and a "nonesting" variable equal to "True" in any letter
  // case. Without the option the variable is not even read.
  if (!HasStartOption(gShellCore.StartOptions, START_OPTION_NO_NEST)) return false;
  POOL_PTR<CHAR16> Value(GetEnv(u"nonesting"));
  return Value && StrAsciiICmp(Value.Get(), u"True") == 0;
}

EFI_STATUS RunHere(const CHAR16* CommandLine, const CHAR16* const* Environment, EFI_STATUS* StatusCode) {
  const NESTING_LEVEL Level(NESTED_RUN_COST, CommandLine);
  if (EFI_ERROR(Level.Status())) return Level.Status();
  LIST_ENTRY Saved;
  InitializeListHead(&Saved);
  if (Environment != nullptr) {
    // The current environment is saved before the block is applied, because the block changes the
    // list this shell itself uses. If applying it fails, the saved list goes back before the
    // return.
    TRY_STATUS(LoadEnvironmentList(&Saved));
    const EFI_STATUS Status = ApplyEnvironmentBlock(Environment);
    if (EFI_ERROR(Status)) {
      (void)ReplaceEnvironment(&Saved);
      return Status;
    }
  }
  UINT64 CommandStatus = EFI_SUCCESS;
  const EFI_STATUS Status = RunCommandLine(CommandLine, &CommandStatus);
  if (StatusCode != nullptr) *StatusCode = static_cast<EFI_STATUS>(CommandStatus);
  // Put back whether or not the command succeeded. Without a block nothing was saved, so changes
  // the command made to the environment remain.
  if (Environment != nullptr) (void)ReplaceEnvironment(&Saved);
  return Status;
}

// The device path of this shell image's file: recorded at start-up, else
// read from its loaded-image protocol.
EFI_DEVICE_PATH_PROTOCOL* ShellImagePath() {
  // Both recorded parts are needed to form a full path; with only one of them, the loaded image is
  // asked instead.
  if (gShellCore.ImageDevicePath != nullptr && gShellCore.FileDevicePath != nullptr) {
    return AppendDevicePath(gShellCore.ImageDevicePath, gShellCore.FileDevicePath);
  }
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(gImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface))) return nullptr;
  const auto* Image = static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
  VOID* DeviceInterface = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Image->DeviceHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &DeviceInterface))) {
    // With no device path on the device handle, the file path alone is the best that can be given.
    // It is duplicated because the caller frees the result, while the original belongs to the
    // loaded image.
    return DuplicateDevicePath(Image->FilePath);
  }
  return AppendDevicePath(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(DeviceInterface), Image->FilePath);
}

EFI_STATUS RunNested(EFI_HANDLE Parent, const CHAR16* CommandLine, const CHAR16* const* Environment,
                     EFI_STATUS* StatusCode) {
  const NESTING_LEVEL Level(NESTED_IMAGE_COST, CommandLine);
  if (EFI_ERROR(Level.Status())) return Level.Status();
  DEVICE_PATH_PTR ImagePath(ShellImagePath());
  POOL_PTR<CHAR16> Escaped(EscapeForNestedShell(CommandLine));
  if (!ImagePath || !Escaped) return EFI_OUT_OF_RESOURCES;
  STRING_BUILDER Line;
  // The first word stands in the place of the program name. For "echo a^#b" the whole line becomes
  // "Shell.efi -exit echo a^^^^#b".
  if (!Line.TryAppend(u"Shell.efi -exit ") || !Line.TryAppend(Escaped.Get())) return EFI_OUT_OF_RESOURCES;
  // The nested shell rebuilds its mappings and with them "path", a volatile
  // variable both shells share: the caller's own search path comes back.
  POOL_PTR<CHAR16> SavedPath(GetEnv(u"path"));
  EFI_STATUS ExitStatus = EFI_SUCCESS;
  const EFI_STATUS Status = RunImage(Parent, ImagePath.Get(), Line.Text(), Environment, &ExitStatus);
  (void)SetEnvInternal(u"path", SavedPath.Get(), TRUE);
  if (StatusCode != nullptr) *StatusCode = ExitStatus;
  return Status;
}

}  // namespace

CHAR16* EscapeForNestedShell(const CHAR16* CommandLine) {
  STRING_BUILDER Text;
  for (const CHAR16* Char = CommandLine; *Char != 0; ++Char) {
    bool Appended = true;
    // A caret elsewhere is only doubled, so "a^b" becomes "a^^b".
    if (*Char == COMMAND_LINE_ESCAPE) {
      // "^#" must reach the nested shell's line as "^#": four carets, of which
      // the load options drop the one before "#" and the split halves the rest.
      Appended = Text.TryAppend(Char[1] == u'#' ? u"^^^^" : u"^^");
    } else {
      Appended = Text.TryAppendChar(*Char);
    }
    if (!Appended) return nullptr;
  }
  if (Text.Length() == 0) return StrDup(u"");
  return Text.Release();
}

EFI_STATUS EFIAPI ShellExecute(EFI_HANDLE* ParentImageHandle, CHAR16* CommandLine, CHAR16** Environment,
                               EFI_STATUS* StatusCode) {
  if (CommandLine == nullptr) return EFI_INVALID_PARAMETER;
  const CHAR16* const* Block = Environment;
  if (NestingDisabled()) return RunHere(CommandLine, Block, StatusCode);
  // Without a usable parent handle from the caller, this shell's image becomes the parent.
  const EFI_HANDLE Parent =
      ParentImageHandle != nullptr && *ParentImageHandle != nullptr ? *ParentImageHandle : gImageHandle;
  return RunNested(Parent, CommandLine, Block, StatusCode);
}
