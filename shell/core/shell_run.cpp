#include "shell/core/shell_run.h"

#include "devpath/devpath.h"
#include "platform/hii/string_package.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/alias_store.h"
#include "shell/core/banner.h"
#include "shell/core/break_keys.h"
#include "shell/core/buffers_to_free.h"
#include "shell/core/command_line_split.h"
#include "shell/core/console_logger.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/environment.h"
#include "shell/core/execute.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/guid_names.h"
#include "shell/core/line_history.h"
#include "shell/core/load_options.h"
#include "shell/core/nesting.h"
#include "shell/core/nul_console_in.h"
#include "shell/core/prompt_loop.h"
#include "shell/core/redirection.h"
#include "shell/core/script_runner.h"
#include "shell/core/shell_parameters.h"
#include "shell/core/shell_protocol.h"
#include "shell/core/start_options.h"
#include "shell/core/startup_countdown.h"
#include "shell/core/startup_script.h"
#include "shell/lib/bind_command_library.h"
#include "shell/lib/command_library.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/formatter.h"
#include "shell/lib/initial_mappings.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"
#include "shell/lib/print.h"
#include "shell/lib/script_control.h"

namespace {

// What start-up set up and clean-up must undo, beyond the core state.
struct SHELL_RUN {
  CHAR16** Argv = nullptr;
  UINTN Argc = 0;
  EFI_HII_HANDLE CoreStrings = nullptr;
};

EFI_STATUS ReadArguments(SHELL_RUN& Run) {
  VOID* Interface = nullptr;
  TRY_STATUS(gBS->HandleProtocol(gImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface));
  CHAR16* CommandLine = nullptr;
  TRY_STATUS(ReadShellCommandLine(static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface), &CommandLine));
  POOL_PTR<CHAR16> Owner(CommandLine);
  return SplitCommandLine(CommandLine, TRUE, &Run.Argv, &Run.Argc);
}

EFI_STATUS ParseOptions(SHELL_RUN& Run) {
  TRY_STATUS(LocateUnicodeCollation());
  const CHAR16* BadArgument = nullptr;
  const EFI_STATUS Status = ParseStartOptions(Run.Argc, Run.Argv, &gShellCore.StartOptions, &BadArgument);
  if (Status == EFI_INVALID_PARAMETER && BadArgument != nullptr) {
    PrintCoreMessage(STR_SHELL_BAD_ARGUMENT, BadArgument);
  }
  return Status;
}

// Where the shell image came from: the device of its volume and the file path
// on it, for the search of startup.nsh beside the image.
EFI_STATUS RecordImageLocation() {
  VOID* Interface = nullptr;
  TRY_STATUS(gBS->HandleProtocol(gImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface));
  const auto* Image = static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
  VOID* DevicePath = nullptr;
  if (Image->DeviceHandle != nullptr &&
      !EFI_ERROR(gBS->HandleProtocol(Image->DeviceHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &DevicePath))) {
    gShellCore.ImageDevicePath = DuplicateDevicePath(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(DevicePath));
  }
  if (Image->FilePath != nullptr) gShellCore.FileDevicePath = DuplicateDevicePath(Image->FilePath);
  return EFI_SUCCESS;
}

// The built-in aliases become volatile aliases of the store; the
// registration list itself stays for IsOnBuiltInAliasList.
void PushBuiltInAliases() {
  const LIST_ENTRY* Head = GetBuiltInAliasList();
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    const SHELL_ALIAS_REGISTRATION* Alias = BASE_CR(Link, SHELL_ALIAS_REGISTRATION, Link);
    (void)SetAliasInternal(Alias->CommandText, Alias->AliasName, TRUE);
  }
}

// "profiles" and the version variables that scripts test.
EFI_STATUS SetVersionVariables() {
  if (const CHAR16* Profiles = GetProfileString()) TRY_STATUS(SetEnvInternal(u"profiles", Profiles, TRUE));
  constexpr UINTN VERSION_TEXT_SIZE = 100;
  CHAR16 Text[VERSION_TEXT_SIZE / sizeof(CHAR16)];
  (void)FormatText(Text, VERSION_TEXT_SIZE, u"%d", SHELL_SUPPORT_LEVEL);
  TRY_STATUS(SetEnvInternal(u"uefishellsupport", Text, TRUE));
  (void)FormatText(Text, VERSION_TEXT_SIZE, u"%d.%d", SHELL_MAJOR_VERSION, SHELL_MINOR_VERSION);
  TRY_STATUS(SetEnvInternal(u"uefishellversion", Text, TRUE));
  (void)FormatText(Text, VERSION_TEXT_SIZE, u"%d.%d", gST->Hdr.Revision >> 16, gST->Hdr.Revision & 0xFFFF);
  return SetEnvInternal(u"uefiversion", Text, TRUE);
}

// Steps after the screen is cleared, up to the choice of what runs first.
EFI_STATUS StartShell(SHELL_RUN& Run) {
  ResetShellCoreState();
  CountEnclosingImages();
  (void)gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  TRY_STATUS(InstallConsoleLogger());
  (void)gST->ConOut->EnableCursor(gST->ConOut, TRUE);
  if (EFI_ERROR(AddShellCoreStrings(&Run.CoreStrings))) return EFI_NOT_STARTED;
  gShellCore.ShellHiiHandle = Run.CoreStrings;
  TRY_STATUS(ReadArguments(Run));
  TRY_STATUS(InstallShellParameters(Run.Argv, Run.Argc));
  TRY_STATUS(gBS->CreateEvent(0, TPL_APPLICATION, nullptr, nullptr, &gShellCore.ExecutionBreak));
  TRY_STATUS(InstallShellProtocol());
  (void)BindCommandLibrary();
  TRY_STATUS(InitializeEnvironment());
  TRY_STATUS(ParseOptions(Run));
  const SHELL_START_OPTIONS& Options = gShellCore.StartOptions;
  // A machine without any storage still gets a shell.
  if (const EFI_STATUS Status = CreateInitialMappings(); Status != EFI_NOT_FOUND) TRY_STATUS(Status);
  TRY_STATUS(SetEnvInternal(u"nonesting", HasStartOption(Options, START_OPTION_NO_NEST) ? u"True" : u"False", TRUE));
  TRY_STATUS(RecordImageLocation());
  if (!HasStartOption(Options, START_OPTION_NO_VERSION)) PrintBanner();
  if (!HasStartOption(Options, START_OPTION_NO_MAP)) (void)RunCommandLine(u"map", nullptr);
  PushBuiltInAliases();
  TRY_STATUS(SetVersionVariables());
  if (!HasStartOption(Options, START_OPTION_NO_INTERRUPT)) {
    const EFI_STATUS Status = RegisterBreakKeys();
    if (Status == EFI_NOT_FOUND) {
      PrintCoreMessage(STR_SHELL_NO_INPUT_EX);
    } else {
      TRY_STATUS(Status);
    }
  }
  if (!HasStartOption(Options, START_OPTION_NO_CONSOLE_IN)) {
    if (RegisterHaltKeys() == EFI_NOT_FOUND) {
      PrintCoreMessage(STR_SHELL_NO_INPUT_EX);
    }
  } else {
    TRY_STATUS(ReplaceConsoleInWithNul());
  }
  return EFI_SUCCESS;
}

// The file named on the command line, with its options. With -exit its
// status becomes the shell's exit code; a file that itself ran `exit` already
// asked for the exit, and asking again would cancel it (the request toggles).
// A file that could not run at all (no memory for its line) has that failure
// as its status, reported as any line's.
void RunGivenFile(const SHELL_START_OPTIONS& Options) {
  STRING_BUILDER Line;
  bool Built = Line.TryAppend(Options.FileName);
  if (Options.FileOptions != nullptr) Built = Built && Line.TryAppendChar(u' ') && Line.TryAppend(Options.FileOptions);
  UINT64 FileStatus = EFI_SUCCESS;
  const EFI_STATUS Status =
      Built ? RunCommandLine(Line.Text(), &FileStatus) : ReportLineStatus(EFI_OUT_OF_RESOURCES);
  if (EFI_ERROR(Status) && FileStatus == EFI_SUCCESS) FileStatus = Status;
  if (HasStartOption(Options, START_OPTION_EXIT) && !IsExitRequested()) {
    RequestExit(IsScriptRunning(), FileStatus);
  }
}

void RunFirstWork() {
  const SHELL_START_OPTIONS& Options = gShellCore.StartOptions;
  const bool Startup = HasStartOption(Options, START_OPTION_STARTUP);
  if (!Startup && Options.FileName != nullptr) {
    RunGivenFile(Options);
    return;
  }
  if (HasStartOption(Options, START_OPTION_NO_STARTUP) && !Startup) return;
  if (RunStartupCountdown(Options.StartupDelay, !HasStartOption(Options, START_OPTION_NO_CONSOLE_IN))) {
    RunStartupScript();
  }
}

void CleanUpShell(SHELL_RUN& Run) {
  FreePool(gShellCore.ImageDevicePath);
  FreePool(gShellCore.FileDevicePath);
  gShellCore.ImageDevicePath = nullptr;
  gShellCore.FileDevicePath = nullptr;
  UninstallShellParameters();
  UninstallShellProtocol();
  UnregisterControlKeys();
  if (gShellCore.ExecutionBreak != nullptr) (void)gBS->CloseEvent(gShellCore.ExecutionBreak);
  gShellCore.ExecutionBreak = nullptr;
  FreeArguments(Run.Argv, Run.Argc);
  FreeStartOptions(&gShellCore.StartOptions);
  ReleaseBuffersToFree(&gShellCore.BuffersToFree);
  if (Run.CoreStrings != nullptr) RemoveStringPackages(Run.CoreStrings);
  FreeHistory(&gShellCore.CommandHistory);
  UninstallConsoleLogger();
  FreeEnvironment();
  FreeMappings();
  FreeHandlePaths();
  FreeGuidNames();
}

}  // namespace

EFI_STATUS RunShell(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable,
                    SPAN<const SHELL_COMMAND_LIBRARY*> Libraries) {
  BindFirmware(ImageHandle, SystemTable);
  InitializeShellLibrary();
  // Start-up fails whole rather than run a shell without some of its commands.
  EFI_STATUS Status = ConstructCommandLibraries(Libraries);
  if (!EFI_ERROR(Status)) Status = gST->ConOut->ClearScreen(gST->ConOut);
  if (EFI_ERROR(Status)) {
    DestructCommandLibraries(Libraries);
    return Status;
  }
  SHELL_RUN Run;
  Status = StartShell(Run);
  if (!EFI_ERROR(Status)) {
    RunFirstWork();
    const SHELL_START_OPTIONS& Options = gShellCore.StartOptions;
    // A failing file or startup.nsh is no reason to refuse the prompt.
    if (!IsExitRequested() && !HasStartOption(Options, START_OPTION_NO_CONSOLE_IN) &&
        !HasStartOption(Options, START_OPTION_EXIT)) {
      RunPromptLoop();
    }
  }
  RestoreConsoleIn();
  CleanUpShell(Run);
  DestructCommandLibraries(Libraries);
  return IsExitRequested() ? static_cast<EFI_STATUS>(GetExitCode()) : Status;
}
