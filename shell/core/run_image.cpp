#include "shell/core/run_image.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/core/command_line_split.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/environment.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

// The comment sign reaches an application as an ordinary character: its
// escape only kept the shell from cutting the line there.
void DropCommentEscapes(CHAR16* Line) {
  CHAR16* Out = Line;
  for (const CHAR16* In = Line; *In != 0; ++In) {
    if (In[0] == COMMAND_LINE_ESCAPE && In[1] == u'#') continue;
    *Out++ = *In;
  }
  *Out = 0;
}

// The image's arguments, with Argv[0] naming its file when the device path
// tells it; owned here and freed after the image returns.
class IMAGE_ARGUMENTS {
 public:
  IMAGE_ARGUMENTS() = default;
  IMAGE_ARGUMENTS(const IMAGE_ARGUMENTS&) = delete;
  IMAGE_ARGUMENTS& operator=(const IMAGE_ARGUMENTS&) = delete;
  ~IMAGE_ARGUMENTS() { FreeArguments(Values, Count); }

  EFI_STATUS Build(const CHAR16* CommandLine, const EFI_DEVICE_PATH_PROTOCOL* DevicePath) {
    TRY_STATUS(SplitCommandLine(CommandLine, TRUE, &Values, &Count));
    CHAR16* FilePath =
        gEfiShellProtocol != nullptr ? gEfiShellProtocol->GetFilePathFromDevicePath(DevicePath) : nullptr;
    if (FilePath == nullptr) return EFI_SUCCESS;
    if (Count == 0) {
      Values = static_cast<CHAR16**>(AllocateZeroPool(sizeof(CHAR16*)));
      if (Values == nullptr) {
        FreePool(FilePath);
        return EFI_OUT_OF_RESOURCES;
      }
      Count = 1;
    }
    FreePool(Values[0]);
    Values[0] = FilePath;
    return EFI_SUCCESS;
  }

  CHAR16** Argv() const { return Values; }
  UINTN Argc() const { return Count; }
  // Leaves the arguments allocated for whoever still points at them.
  void Abandon() {
    Values = nullptr;
    Count = 0;
  }

 private:
  CHAR16** Values = nullptr;
  UINTN Count = 0;
};

// Holds the shell's environment while a child runs with a block of its own.
class TEMPORARY_ENVIRONMENT {
 public:
  TEMPORARY_ENVIRONMENT() { InitializeListHead(&Saved); }
  TEMPORARY_ENVIRONMENT(const TEMPORARY_ENVIRONMENT&) = delete;
  TEMPORARY_ENVIRONMENT& operator=(const TEMPORARY_ENVIRONMENT&) = delete;
  ~TEMPORARY_ENVIRONMENT() {
    if (Applied) (void)ReplaceEnvironment(&Saved);
  }

  EFI_STATUS Apply(const CHAR16* const* Block) {
    TRY_STATUS(LoadEnvironmentList(&Saved));
    Applied = true;
    return ApplyEnvironmentBlock(Block);
  }

 private:
  LIST_ENTRY Saved;
  bool Applied = false;
};

EFI_STATUS StartLoaded(EFI_HANDLE Image, EFI_LOADED_IMAGE_PROTOCOL* Loaded, EFI_DEVICE_PATH_PROTOCOL* DevicePath,
                       CHAR16* Options, const CHAR16* const* Environment, EFI_STATUS* ExitStatus, bool* Started) {
  // The options stay ours: the image may read them until it returns.
  Loaded->LoadOptions = Options;
  Loaded->LoadOptionsSize = static_cast<UINT32>(StrSize(Options));

  TEMPORARY_ENVIRONMENT Temporary;
  if (Environment != nullptr) TRY_STATUS(Temporary.Apply(Environment));

  IMAGE_ARGUMENTS Arguments;
  TRY_STATUS(Arguments.Build(Options, DevicePath));
  POOL_PTR<EFI_SHELL_PARAMETERS_PROTOCOL> Parameters(PoolNew<EFI_SHELL_PARAMETERS_PROTOCOL>());
  if (!Parameters) return EFI_OUT_OF_RESOURCES;
  if (gEfiShellParametersProtocol != nullptr) {
    Parameters->StdIn = gEfiShellParametersProtocol->StdIn;
    Parameters->StdOut = gEfiShellParametersProtocol->StdOut;
    Parameters->StdErr = gEfiShellParametersProtocol->StdErr;
  }
  Parameters->Argv = Arguments.Argv();
  Parameters->Argc = Arguments.Argc();

  EFI_HANDLE Handle = Image;
  TRY_STATUS(gBS->InstallProtocolInterface(&Handle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                           Parameters.Get()));
  UINTN ExitDataSize = 0;
  CHAR16* ExitData = nullptr;
  *Started = true;
  *ExitStatus = gBS->StartImage(Image, &ExitDataSize, &ExitData);
  FreePool(ExitData);
  const EFI_STATUS Status =
      gBS->UninstallProtocolInterface(Image, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID, Parameters.Get());
  // Some firmware (U-Boot) deletes an application's handle, with every
  // protocol on it, when the application exits; then nothing is left to
  // uninstall and nothing refers to the record any more.
  if (Status == EFI_INVALID_PARAMETER || Status == EFI_NOT_FOUND) return EFI_SUCCESS;
  if (EFI_ERROR(Status)) {
    // Someone still holds the protocol open: its record and the arguments it
    // points at must outlive this call, so they are left behind on purpose.
    (void)Parameters.Release();
    Arguments.Abandon();
  }
  return Status;
}

}  // namespace

EFI_STATUS RunImage(EFI_HANDLE ParentImageHandle, EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* CommandLine,
                    const CHAR16* const* Environment, EFI_STATUS* ExitStatus) {
  if (ParentImageHandle == nullptr || DevicePath == nullptr || ExitStatus == nullptr) return EFI_INVALID_PARAMETER;
  // Until the image runs there is no exit status; the caller must not read an
  // old one as the image's.
  *ExitStatus = EFI_NOT_STARTED;
  POOL_PTR<CHAR16> Options(StrDup(CommandLine != nullptr ? CommandLine : u""));
  if (!Options) return EFI_OUT_OF_RESOURCES;
  DropCommentEscapes(Options.Get());

  EFI_HANDLE Image = nullptr;
  EFI_STATUS Status = gBS->LoadImage(FALSE, ParentImageHandle, DevicePath, nullptr, 0, &Image);
  if (EFI_ERROR(Status)) {
    if (Image != nullptr) (void)gBS->UnloadImage(Image);
    return Status;
  }
  EFI_LOADED_IMAGE_PROTOCOL* Loaded = nullptr;
  Status = gBS->HandleProtocol(Image, &EFI_LOADED_IMAGE_PROTOCOL::GUID, reinterpret_cast<VOID**>(&Loaded));
  if (EFI_ERROR(Status)) {
    (void)gBS->UnloadImage(Image);
    return Status;
  }
  // A driver loads as well; starting it from here would leave it resident
  // with no one to report its status to.
  if (Loaded->ImageCodeType != EfiLoaderCode) {
    PrintCoreMessage(STR_SHELL_NOT_APPLICATION);
    (void)gBS->UnloadImage(Image);
    return EFI_UNSUPPORTED;
  }
  bool Started = false;
  Status = StartLoaded(Image, Loaded, DevicePath, Options.Get(), Environment, ExitStatus, &Started);
  // A set-up that failed before the start leaves a loaded image no one would
  // ever start or unload.
  if (!Started) (void)gBS->UnloadImage(Image);
  return Status;
}
