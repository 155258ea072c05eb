#include "shell/core/redirection.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "shell/core/ascii_file.h"
#include "shell/core/env_var_file.h"
#include "shell/core/environment.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/nul_file.h"
#include "shell/core/pipes.h"
#include "shell/core/redirection_parse.h"
#include "shell/core/text_adapters.h"
#include "shell/core/watched_output.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"

namespace {

bool HasTarget(const REDIRECTION_PLAN& Plan, REDIRECT_STREAM Stream) {
  return Plan.Targets[Stream][REDIRECT_FILE].Name != nullptr || Plan.Targets[Stream][REDIRECT_VARIABLE].Name != nullptr;
}

// The shell's own variables (lasterror, cwd, ...) may not be written through
// redirection any more than through SetEnv; nor may a non-volatile one, which
// the volatile variable file would turn volatile.
EFI_STATUS CheckWritableVariable(const CHAR16* Name) {
  if (IsProtectedName(Name)) return EFI_INVALID_PARAMETER;
  UINT32 Attributes = 0;
  POOL_PTR<CHAR16> Value(GetEnvEx(Name, &Attributes));
  return Value && (Attributes & EFI_VARIABLE_NON_VOLATILE) != 0 ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

EFI_STATUS CheckPlanAgainstShell(const REDIRECTION_PLAN& Plan, const PIPE_STAGE* Stage) {
  const CHAR16* const Written[] = {Plan.Targets[REDIRECT_OUTPUT][REDIRECT_VARIABLE].Name,
                                   Plan.Targets[REDIRECT_ERROR][REDIRECT_VARIABLE].Name};
  for (const CHAR16* Name : Written) {
    if (Name != nullptr) TRY_STATUS(CheckWritableVariable(Name));
  }
  if (Stage != nullptr) {
    if (Stage->PipeInput != nullptr && HasTarget(Plan, REDIRECT_INPUT)) return EFI_INVALID_PARAMETER;
    if (Stage->PipeOutput != nullptr && HasTarget(Plan, REDIRECT_OUTPUT)) return EFI_INVALID_PARAMETER;
  }
  const CHAR16* Input = Plan.Targets[REDIRECT_INPUT][REDIRECT_VARIABLE].Name;
  if (Input != nullptr) {
    POOL_PTR<CHAR16> Value(GetEnv(Input));
    if (!Value || Value[0] == 0) return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}

// The mark tells readers a UCS-2 file from an ASCII one.
EFI_STATUS WriteByteOrderMark(SHELL_FILE_HANDLE File) {
  const CHAR16 Bom = UNICODE_BOM;
  UINTN BomSize = sizeof(Bom);
  return gEfiShellProtocol->WriteFile(File, &BomSize, const_cast<CHAR16*>(&Bom));
}

// For an append: the encoding the file already has must be the one asked
// for. An empty file has none yet, and a UCS-2 append gives it the mark.
EFI_STATUS PrepareAppend(SHELL_FILE_HANDLE File, BOOLEAN Ascii) {
  UINT64 Size = 0;
  TRY_STATUS(gEfiShellProtocol->GetFileSize(File, &Size));
  if (Size == 0) {
    return Ascii ? EFI_SUCCESS : WriteByteOrderMark(File);
  }
  UINT8 Head[2] = {};
  UINTN HeadSize = Size >= sizeof(Head) ? sizeof(Head) : 1;
  TRY_STATUS(gEfiShellProtocol->SetFilePosition(File, 0));
  TRY_STATUS(gEfiShellProtocol->ReadFile(File, &HeadSize, Head));
  const bool Unicode = HeadSize == 2 && Head[0] == 0xFF && Head[1] == 0xFE;
  if (Unicode == static_cast<bool>(Ascii)) return EFI_INVALID_PARAMETER;
  return gEfiShellProtocol->SetFilePosition(File, Size);
}

// The ASCII wrapper takes the file over; its path entry goes, since the file
// is now closed through the wrapper.
EFI_STATUS WrapAscii(SHELL_FILE_HANDLE* File) {
  EFI_FILE_PROTOCOL* Wrapper = CreateAsciiFileWrapper(FileFromShellHandle(*File));
  if (Wrapper == nullptr) {
    (void)gEfiShellProtocol->CloseFile(*File);
    *File = nullptr;
    return EFI_OUT_OF_RESOURCES;
  }
  RemoveHandlePath(*File);
  *File = Wrapper;
  return EFI_SUCCESS;
}

EFI_STATUS OpenOutputFile(const REDIRECT_TARGET& Target, SHELL_FILE_HANDLE* File) {
  const bool Nul = IsNulName(Target.Name);
  // Output cannot go into a directory, and replacing one would delete it:
  // the redirection fails before anything is touched. NUL is a device, never
  // a file: nothing on a volume is looked up for it.
  if (!Nul && IsDirectoryPath(Target.Name) == EFI_SUCCESS) return EFI_ACCESS_DENIED;
  if (!Target.Append && !Nul) (void)gEfiShellProtocol->DeleteFileByName(Target.Name);
  TRY_STATUS(gEfiShellProtocol->OpenFileByName(Target.Name, File,
                                               EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE));
  // The NUL device has no encoding to match and takes no mark.
  EFI_STATUS Status = EFI_SUCCESS;
  if (!Nul && Target.Append) {
    Status = PrepareAppend(*File, Target.Ascii);
  } else if (!Nul && !Target.Ascii) {
    Status = WriteByteOrderMark(*File);
  }
  if (EFI_ERROR(Status)) {
    (void)gEfiShellProtocol->CloseFile(*File);
    *File = nullptr;
    return Status;
  }
  return Target.Ascii ? WrapAscii(File) : EFI_SUCCESS;
}

EFI_STATUS OpenOutputVariable(const REDIRECT_TARGET& Target, SHELL_FILE_HANDLE* File) {
  if (!Target.Append) (void)SetEnvInternal(Target.Name, nullptr, TRUE);
  *File = CreateEnvFile(Target.Name);
  return *File == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

// The system table's console output for the stream (ConOut or StdErr) goes
// to an adapter over the stream's new handle.
EFI_STATUS RouteConsoleOutput(REDIRECT_STREAM Stream, SHELL_FILE_HANDLE File) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Original = Stream == REDIRECT_ERROR ? gST->StdErr : gST->ConOut;
  EFI_HANDLE Handle = nullptr;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Adapter = CreateTextOutOnFile(FileFromShellHandle(File), &Handle, Original);
  if (Adapter == nullptr) return EFI_OUT_OF_RESOURCES;
  if (Stream == REDIRECT_ERROR) {
    gST->StdErr = Adapter;
    gST->StandardErrorHandle = Handle;
  } else {
    gST->ConOut = Adapter;
    gST->ConsoleOutHandle = Handle;
  }
  return EFI_SUCCESS;
}

EFI_STATUS RouteConsoleInput(SHELL_FILE_HANDLE File) {
  EFI_HANDLE Handle = nullptr;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* Adapter = CreateTextInOnFile(FileFromShellHandle(File), &Handle);
  if (Adapter == nullptr) return EFI_OUT_OF_RESOURCES;
  gST->ConIn = Adapter;
  gST->ConsoleInHandle = Handle;
  return EFI_SUCCESS;
}

SHELL_FILE_HANDLE* StreamSlot(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, REDIRECT_STREAM Stream) {
  if (Stream == REDIRECT_INPUT) return &Parameters->StdIn;
  return Stream == REDIRECT_OUTPUT ? &Parameters->StdOut : &Parameters->StdErr;
}

// Every write to the target goes through a watch, so that a write that fails
// (a full volume, a device error, a variable store that refuses) fails the
// command instead of leaving a cut-off file behind a success.
EFI_STATUS WatchOutput(SHELL_FILE_HANDLE* File) {
  EFI_FILE_PROTOCOL* Watched = CreateWatchedOutput(FileFromShellHandle(*File));
  if (Watched == nullptr) {
    (void)gEfiShellProtocol->CloseFile(*File);
    *File = nullptr;
    return EFI_OUT_OF_RESOURCES;
  }
  RemoveHandlePath(*File);
  *File = Watched;
  return EFI_SUCCESS;
}

EFI_STATUS InstallOutput(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, REDIRECT_STREAM Stream, REDIRECT_KIND Kind,
                         const REDIRECT_TARGET& Target) {
  SHELL_FILE_HANDLE File = nullptr;
  TRY_STATUS(Kind == REDIRECT_FILE ? OpenOutputFile(Target, &File) : OpenOutputVariable(Target, &File));
  TRY_STATUS(WatchOutput(&File));
  // Set before the adapter, so that a failing adapter still gets the file closed.
  *StreamSlot(Parameters, Stream) = File;
  return RouteConsoleOutput(Stream, File);
}

// Closes a handle that redirection opened; for an output, the first write
// that failed, else the failure of the close (where a file system may write
// its last data).
EFI_STATUS CloseRedirected(SHELL_FILE_HANDLE Handle) {
  const EFI_STATUS Failure = WatchedOutputFailure(Handle);
  const EFI_STATUS Closed = gEfiShellProtocol->CloseFile(Handle);
  return EFI_ERROR(Failure) ? Failure : Closed;
}

EFI_STATUS InstallInput(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, REDIRECT_KIND Kind, const REDIRECT_TARGET& Target) {
  SHELL_FILE_HANDLE File = nullptr;
  if (Kind == REDIRECT_VARIABLE) {
    File = CreateEnvFile(Target.Name);
    if (File == nullptr) return EFI_OUT_OF_RESOURCES;
  } else {
    TRY_STATUS(gEfiShellProtocol->OpenFileByName(Target.Name, &File, EFI_FILE_MODE_READ));
    if (Target.Ascii) TRY_STATUS(WrapAscii(&File));
  }
  Parameters->StdIn = File;
  return RouteConsoleInput(File);
}

EFI_STATUS InstallTargets(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const REDIRECTION_PLAN& Plan) {
  struct STEP {
    REDIRECT_STREAM Stream;
    REDIRECT_KIND Kind;
  };
  static constexpr STEP ORDER[] = {{REDIRECT_ERROR, REDIRECT_FILE},      {REDIRECT_OUTPUT, REDIRECT_FILE},
                                   {REDIRECT_OUTPUT, REDIRECT_VARIABLE}, {REDIRECT_ERROR, REDIRECT_VARIABLE},
                                   {REDIRECT_INPUT, REDIRECT_VARIABLE},  {REDIRECT_INPUT, REDIRECT_FILE}};
  for (const STEP& Step : ORDER) {
    const REDIRECT_TARGET& Target = Plan.Targets[Step.Stream][Step.Kind];
    if (Target.Name == nullptr) continue;
    if (Step.Stream == REDIRECT_INPUT) {
      TRY_STATUS(InstallInput(Parameters, Step.Kind, Target));
    } else {
      TRY_STATUS(InstallOutput(Parameters, Step.Stream, Step.Kind, Target));
    }
  }
  return EFI_SUCCESS;
}

// The stage's memory files stand for the console on their side of the pipe,
// for commands that print through ConOut or read keys from ConIn as well.
EFI_STATUS InstallPipeStage(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const PIPE_STAGE* Stage) {
  if (Stage->PipeInput != nullptr) {
    Parameters->StdIn = Stage->PipeInput;
    TRY_STATUS(RouteConsoleInput(Stage->PipeInput));
  }
  if (Stage->PipeOutput != nullptr) {
    Parameters->StdOut = Stage->PipeOutput;
    TRY_STATUS(RouteConsoleOutput(REDIRECT_OUTPUT, Stage->PipeOutput));
  }
  return EFI_SUCCESS;
}

bool BelongsToStage(SHELL_FILE_HANDLE Handle, const PIPE_STAGE* Stage) {
  return Stage != nullptr && (Handle == Stage->PipeInput || Handle == Stage->PipeOutput);
}

}  // namespace

EFI_STATUS ApplyRedirections(CHAR16* Line, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const STANDARD_HANDLES* Saved) {
  if (Line == nullptr || Parameters == nullptr || Saved == nullptr) return EFI_INVALID_PARAMETER;
  REDIRECTION_PLAN Plan;
  TRY_STATUS(ParseRedirections(Line, &Plan));
  SCOPE_EXIT FreePlan([&Plan] { FreeRedirectionPlan(&Plan); });
  const PIPE_STAGE* Stage = ActivePipeStage();
  EFI_STATUS Status = CheckPlanAgainstShell(Plan, Stage);
  if (EFI_ERROR(Status)) return Status;
  if (Stage != nullptr) Status = InstallPipeStage(Parameters, Stage);
  if (!EFI_ERROR(Status) && HasRedirections(&Plan)) {
    Status = gEfiShellProtocol == nullptr ? EFI_UNSUPPORTED : InstallTargets(Parameters, Plan);
    // EFI_NOT_FOUND tells the caller the redirection was redundant; a target
    // that cannot be opened is a plain failure to redirect.
    if (Status == EFI_NOT_FOUND) Status = EFI_INVALID_PARAMETER;
  }
  if (EFI_ERROR(Status)) {
    (void)CloseRedirections(Parameters, Saved);
    return Status;
  }
  Line[Plan.CommandLength] = 0;
  return EFI_SUCCESS;
}

EFI_STATUS CloseRedirections(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const STANDARD_HANDLES* Saved) {
  const PIPE_STAGE* Stage = ActivePipeStage();
  const SHELL_FILE_HANDLE Current[] = {Parameters->StdIn, Parameters->StdOut, Parameters->StdErr};
  const SHELL_FILE_HANDLE Before[] = {Saved->ShellStdIn, Saved->ShellStdOut, Saved->ShellStdErr};
  EFI_STATUS Lost = EFI_SUCCESS;
  for (UINTN Index = 0; Index < 3; ++Index) {
    SHELL_FILE_HANDLE Handle = Current[Index];
    if (Handle == nullptr || Handle == Before[Index] || BelongsToStage(Handle, Stage)) continue;
    const EFI_STATUS Status = CloseRedirected(Handle);
    if (!EFI_ERROR(Lost)) Lost = Status;
  }
  if (gST->ConIn != Saved->ConIn) CloseTextInOnFile(gST->ConIn);
  if (gST->ConOut != Saved->ConOut) CloseTextOutOnFile(gST->ConOut);
  if (gST->StdErr != Saved->StdErr) CloseTextOutOnFile(gST->StdErr);
  RestoreStandardHandles(Parameters, Saved);
  return Lost;
}
