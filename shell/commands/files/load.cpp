/*
 * Loads driver images from files, starts them and, unless -nc is given, connects drivers to
 * controllers. CommandLoad opens the matches of each file argument and hands their full names to
 * LoadDriverImage, which takes one image through loading, a type check and its start. A failure
 * does not end the run: it sets one of two flags, which become a single shell status after the
 * last argument. LOAD_COMMAND ties the handler to its messages and help page, all of them
 * compile-time constants.
 */
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/arg_parser.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

namespace {

constexpr HII_STRING STR_LOAD_NOT_IMAGE = {101, "Image '%s' is not an image.\r\n"};
constexpr HII_STRING STR_LOAD_NOT_DRIVER = {102, "Image '%s' is not a driver.\r\n"};
// Takes the name, the image base and the start status, in that order; PrintLevel2 must be given
// arguments that fit these placeholders.
constexpr HII_STRING STR_LOAD_LOADED = {103, "Image '%s' loaded at %p - %r\r\n"};
constexpr HII_STRING STR_LOAD_START_ERROR = {104, "Image '%s' error in StartImage: %r\r\n"};
constexpr HII_STRING LOAD_STRINGS[] = {STR_LOAD_NOT_IMAGE, STR_LOAD_NOT_DRIVER, STR_LOAD_LOADED, STR_LOAD_START_ERROR};

constexpr ARG_SPEC LOAD_OPTIONS[] = {{u"-nc", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE LOAD_SHAPE = {.Name = u"load", .Options = LOAD_OPTIONS, .MinArguments = 1};

// load starts as every level-2 command, except that a failed parse is a
// device error.
constexpr COMMAND_GROUP LoadRules() {
  // Changes a copy, so the shared LEVEL2_GROUP stays as it is for its other users.
  COMMAND_GROUP Rules = LEVEL2_GROUP;
  Rules.OtherParseFailure = SHELL_DEVICE_ERROR;
  return Rules;
}
constexpr COMMAND_GROUP LOAD_RULES = LoadRules();

void ConnectEverything() {
  // Takes every handle in the system, not just those the new driver could manage. Connecting fails
  // on many of them as a matter of course, so the results are dropped. The final TRUE also
  // connects the child controllers below each handle.
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandles(AllHandles, nullptr);
  if (Handles.IsError()) return;
  for (EFI_HANDLE Handle : Handles.Value()) (void)gBS->ConnectController(Handle, nullptr, nullptr, TRUE);
}

// Loads and starts one driver; reports its own failures.
EFI_STATUS LoadDriverImage(const CHAR16* Name, BOOLEAN Connect) {
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> Path(gEfiShellProtocol->GetDevicePathFromFilePath(Name));
  if (Path.Get() == nullptr) return EFI_INVALID_PARAMETER;
  EFI_HANDLE Image = nullptr;
  // With no source buffer, the firmware reads the file itself through the device path. FALSE says
  // that this load does not come from the boot manager.
  EFI_STATUS Status = gBS->LoadImage(FALSE, gImageHandle, Path.Get(), nullptr, 0, &Image);
  if (EFI_ERROR(Status)) {
    // A refused image may still have been loaded, to be looked at.
    if (Status == EFI_SECURITY_VIOLATION && Image != nullptr) (void)gBS->UnloadImage(Image);
    PrintLevel2(STR_LOAD_NOT_IMAGE, Name);
    return Status;
  }
  VOID* Interface = nullptr;
  Status = gBS->HandleProtocol(Image, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface);
  const auto* Loaded = static_cast<const EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
  // The status is tested first because Interface is usable only after success. The code memory
  // type tells drivers from applications: an application is loaded as EfiLoaderCode, matches
  // neither driver type and is refused before it is started.
  if (EFI_ERROR(Status) ||
      (Loaded->ImageCodeType != EfiBootServicesCode && Loaded->ImageCodeType != EfiRuntimeServicesCode)) {
    PrintLevel2(STR_LOAD_NOT_DRIVER, Name);
    // Exit of an image that was never started unloads it; a firmware that
    // accepts Exit only from the running image still takes UnloadImage.
    if (EFI_ERROR(gBS->Exit(Image, EFI_INVALID_PARAMETER, 0, nullptr))) (void)gBS->UnloadImage(Image);
    return EFI_INVALID_PARAMETER;
  }
  // Read before the start, since the firmware unloads a driver whose entry point returns an error,
  // and its loaded-image record goes with it.
  VOID* Base = Loaded->ImageBase;
  Status = gBS->StartImage(Image, nullptr, nullptr);
  if (EFI_ERROR(Status)) {
    PrintLevel2(STR_LOAD_START_ERROR, Name, Status);
    return Status;
  }
  // Warning codes pass the EFI_ERROR test, so the status printed here may be a warning even though
  // the caller gets EFI_SUCCESS.
  PrintLevel2(STR_LOAD_LOADED, Name, Base, Status);
  // Runs after each started image, so a later file on the same command line is loaded with the
  // earlier drivers already connected.
  if (Connect) ConnectEverything();
  return EFI_SUCCESS;
}

SHELL_STATUS CommandLoad(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LOAD_RULES, LOAD_SHAPE);
  if (Start.Ended()) return Start.Result();
  // Refers to the arguments through Start, which must therefore stay in scope for the rest of the
  // function.
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const UINTN Count = Args.PositionalCount();
  const BOOLEAN Connect = !Args.Flag(u"-nc");
  BOOLEAN Missing = FALSE;
  BOOLEAN Failed = FALSE;
  // Starts at 1, so positional 0 is not taken as a file: with three positionals, two are opened.
  for (UINTN Position = 1; Position < Count; ++Position) {
    const CHAR16* Argument = Args.Positional(Position);
    EFI_SHELL_FILE_INFO* List = nullptr;
    const EFI_STATUS OpenStatus = OpenMatchingFiles(Argument, EFI_FILE_MODE_READ, &List);
    // A failed open can still leave the matches it did open in List.
    SCOPE_EXIT CloseList([&List] { (void)CloseMatchingFiles(&List); });
    if (EFI_ERROR(OpenStatus) || List == nullptr) {
      PrintLevel2(STR_L2_FILE_NOT_FOUND, u"load", Argument);
      Missing = TRUE;
      continue;
    }
    for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
      const EFI_SHELL_FILE_INFO* File = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
      if (EFI_ERROR(LoadDriverImage(File->FullName, Connect))) Failed = TRUE;
    }
  }
  // A missing file outranks a failed image: if one argument matches nothing and another fails to
  // start, the result is SHELL_NOT_FOUND.
  if (Missing) return SHELL_NOT_FOUND;
  return Failed ? SHELL_DEVICE_ERROR : SHELL_SUCCESS;
}

constexpr HELP_PAGE LOAD_HELP = {149,
                                  ".TH load 0 \"Loads a UEFI driver into memory.\"\r\n"
                                  ".SH NAME\r\n"
                                  "Loads and starts driver images.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "load [-nc] file [file...]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  -nc   - Does not connect the driver to the devices after loading it.\r\n"
                                  "  file  - A driver image; wildcards are allowed.\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "load loads each driver image, starts it, and then connects the drivers to\r\n"
                                  "every device unless -nc is given. Images that are not drivers are refused.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  fs0:\\> load driver.efi\r\n"
                                  "  fs0:\\> load -nc *.efi\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            Every image was loaded.\r\n"
                                  "  SHELL_INVALID_PARAMETER  No file was given.\r\n"
                                  "  SHELL_NOT_FOUND          A file was not found.\r\n"
                                  "  SHELL_DEVICE_ERROR       An image could not be loaded or started.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION LOAD_COMMAND = {u"load", CommandLoad, 2, TRUE, LOAD_HELP, LOAD_STRINGS};
