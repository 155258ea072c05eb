/*
 * Starts the UEFI drivers held in PCI option ROM files and then, unless told not to, connects them
 * to the system's devices. The named files are opened into one list, and each is read whole into
 * memory. OPTION_ROM_WALK steps through the images in that buffer, and each loadable one is
 * expanded if compressed, loaded from memory and started. A failing image leaves the command's
 * status alone, while a file that cannot be read changes it. Connecting comes last, because it is
 * the drivers already started that get the devices.
 */
#include "devpath/devpath.h"
#include "platform/compression/decompress_protocol.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/handle_buffer.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/file_contents.h"
#include "shell/commands/debug/option_rom.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/break_request.h"
#include "shell/lib/open_matching_files.h"

namespace {

constexpr ARG_SPEC LOADPCIROM_OPTIONS[] = {{u"-nc", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE LOADPCIROM_SHAPE = {
    .Name = u"loadpcirom", .Options = LOADPCIROM_OPTIONS, .MinArguments = 1};

constexpr HII_STRING STR_CORRUPT = {1900, "%H%s%N: File '%B%s%N' Image %d is corrupt.\r\n"};
constexpr HII_STRING STR_NO_LOAD = {1901, "%H%s%N: File '%B%s%N' Image %d unable to load.\r\n"};
constexpr HII_STRING STR_NO_START = {1902, "%H%s%N: File '%B%s%N' Image %d unable to start.\r\n"};
constexpr HII_STRING STR_LOAD_RESULT = {1903, "Image '%B%s%N' load result: %r\r\n"};
constexpr HII_STRING STR_NO_FILE = {1904, "%H%s%N: File not specified\r\n"};
constexpr HII_STRING LOADPCIROM_STRINGS[] = {STR_CORRUPT, STR_NO_LOAD, STR_NO_START, STR_LOAD_RESULT, STR_NO_FILE};

// The image bytes LoadImage gets: the ROM's own, or the expansion of a
// compressed one (owned here).
struct DRIVER_BYTES {
  // Stays empty for an uncompressed image; Data then points into the ROM file's buffer, which has
  // to outlive this struct.
  POOL_PTR<UINT8> Expanded;
  VOID* Data = nullptr;
  UINT32 Size = 0;
};

BOOLEAN DriverBytes(const ROM_IMAGE& Image, DRIVER_BYTES* Bytes) {
  if (!Image.Compressed) {
    Bytes->Data = const_cast<UINT8*>(Image.Efi);
    Bytes->Size = Image.EfiSize;
    return TRUE;
  }
  EFI_DECOMPRESS_PROTOCOL* Decompress = DecompressService();
  VOID* Source = const_cast<UINT8*>(Image.Efi);
  UINT32 ScratchSize = 0;
  if (EFI_ERROR(Decompress->GetInfo(Decompress, Source, Image.EfiSize, &Bytes->Size, &ScratchSize))) return FALSE;
  // A size of zero still asks for one byte, so a null pointer here means that memory ran out. The
  // expansion belongs to Bytes and outlives this call, while the scratch buffer is freed on
  // return.
  Bytes->Expanded.Reset(static_cast<UINT8*>(AllocatePool(Bytes->Size == 0 ? 1 : Bytes->Size)));
  POOL_PTR<UINT8> Scratch(static_cast<UINT8*>(AllocatePool(ScratchSize == 0 ? 1 : ScratchSize)));
  if (!Bytes->Expanded || !Scratch ||
      EFI_ERROR(Decompress->Decompress(Decompress, Source, Image.EfiSize, Bytes->Expanded.Get(), Bytes->Size,
                                       Scratch.Get(), ScratchSize))) {
    return FALSE;
  }
  Bytes->Data = Bytes->Expanded.Get();
  return TRUE;
}

// Loads and starts one image under a file-path node "name[index]".
void StartRomImage(const ROM_IMAGE& Image, const CHAR16* FileName, EFI_STATUS* Result) {
  DRIVER_BYTES Bytes;
  // An image that cannot be expanded is passed over without a message, and Result stays as it was.
  if (!DriverBytes(Image, &Bytes)) return;
  // Image 1 of nic.rom becomes "nic.rom[1]", so the images of one file can be told apart by their
  // device paths.
  POOL_PTR<CHAR16> Text(AppendFormatted(nullptr, u"%s[%d]", FileName, static_cast<INT32>(Image.Index)));
  if (!Text) return;
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> Path(CreateFileDevicePath(nullptr, Text.Get()));
  if (!Path) return;
  // Starts as null so that the refusal check below can tell whether LoadImage produced a handle to
  // unload.
  EFI_HANDLE Driver = nullptr;
  const EFI_STATUS Loaded = gBS->LoadImage(TRUE, gImageHandle, Path.Get(), Bytes.Data, Bytes.Size, &Driver);
  if (EFI_ERROR(Loaded)) {
    // An image the platform's policy refuses is still loaded, and goes.
    if (Loaded == EFI_SECURITY_VIOLATION && Driver != nullptr) (void)gBS->UnloadImage(Driver);
    PrintDebug1(STR_NO_LOAD, u"loadpcirom", FileName, static_cast<INT32>(Image.Index));
    return;
  }
  const EFI_STATUS Started = gBS->StartImage(Driver, nullptr, nullptr);
  // Result is written only past this check. With image 0 started and image 1 failing, the caller
  // still sees the status of image 0.
  if (EFI_ERROR(Started)) {
    PrintDebug1(STR_NO_START, u"loadpcirom", FileName, static_cast<INT32>(Image.Index));
    return;
  }
  *Result = Started;
}

// The status of the last image started, EFI_NOT_FOUND when none was.
EFI_STATUS LoadRomImages(const UINT8* Rom, UINT64 Size, const CHAR16* FileName) {
  EFI_STATUS Result = EFI_NOT_FOUND;
  OPTION_ROM_WALK Walk(Rom, Size);
  ROM_IMAGE Image;
  for (ROM_STEP Step = Walk.Next(&Image); Step != ROM_END; Step = Walk.Next(&Image)) {
    // Images started before the corrupt one keep running and their status is still returned;
    // nothing after it is looked at.
    if (Step == ROM_CORRUPT) {
      PrintDebug1(STR_CORRUPT, u"loadpcirom", FileName, static_cast<INT32>(Walk.Index()));
      break;
    }
    if (Image.Loadable) StartRomImage(Image, FileName, &Result);
  }
  return Result;
}

SHELL_STATUS LoadRomFile(const EFI_SHELL_FILE_INFO& File) {
  if (EFI_ERROR(File.Status) || File.Handle == nullptr) {
    PrintDebug1(STR_D1_CANNOT_OPEN, u"loadpcirom", File.FullName);
    return SHELL_INVALID_PARAMETER;
  }
  if (File.Info != nullptr && (File.Info->Attribute & EFI_FILE_DIRECTORY) != 0) {
    PrintDebug1(STR_D1_NO_DIRECTORIES, u"loadpcirom", File.FullName);
    return SHELL_INVALID_PARAMETER;
  }
  STATUS_OR<FILE_CONTENTS> Rom = ReadWholeFile(File.Handle);
  if (Rom.IsError()) {
    if (Rom.Status() == EFI_OUT_OF_RESOURCES) {
      PrintDebug1(STR_D1_OUT_OF_MEMORY, u"loadpcirom");
      return SHELL_OUT_OF_RESOURCES;
    }
    PrintDebug1(STR_D1_READ_ERROR, u"loadpcirom", File.FullName);
    return SHELL_INVALID_PARAMETER;
  }
  // Rom owns the bytes that the walk's images point into, so it has to live until LoadRomImages is
  // done.
  const EFI_STATUS Result = LoadRomImages(Rom.Value().Data.Get(), Rom.Value().Size, File.FileName);
  PrintDebug1(STR_LOAD_RESULT, File.FileName, Result);
  // Success means that the file was read: a ROM without a loadable image prints EFI_NOT_FOUND as
  // its load result and still ends here.
  return SHELL_SUCCESS;
}

// Every handle connected recursively, so the drivers just started find
// their devices; a user break ends it early.
void ConnectEverything() {
  // The handles are a snapshot; those that appear while connecting are reached through the
  // recursive flag of ConnectController.
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandles(AllHandles, nullptr);
  if (Handles.IsError()) return;
  // The status of each connect is dropped, since many handles are not controllers and fail as a
  // matter of course.
  for (EFI_HANDLE Handle : Handles.Value()) {
    if (IsBreakRequested()) return;
    (void)gBS->ConnectController(Handle, nullptr, nullptr, TRUE);
  }
}

// Opens every name before loading anything, so a name that cannot be opened stops the command with
// no driver started.
SHELL_STATUS LoadRomFiles(const ARG_PACKAGE_PTR& Args) {
  EFI_SHELL_FILE_INFO* List = nullptr;
  // ROM files are only read.
  for (UINTN Index = 1; Index < Args.PositionalCount(); ++Index) {
    if (EFI_ERROR(OpenMatchingFiles(Args.Positional(Index), EFI_FILE_MODE_READ, &List))) {
      PrintDebug1(STR_D1_CANNOT_OPEN, u"loadpcirom", Args.Positional(Index));
      (void)CloseMatchingFiles(&List);
      return SHELL_ACCESS_DENIED;
    }
  }
  if (List == nullptr || IsListEmpty(&List->Link)) {
    PrintDebug1(STR_NO_FILE, u"loadpcirom");
    (void)CloseMatchingFiles(&List);
    return SHELL_NOT_FOUND;
  }
  SHELL_STATUS Result = SHELL_SUCCESS;
  // The head stands for no file, so the walk begins at the link after it and ends on coming back.
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (IsBreakRequested()) break;
    // Link is the first member of EFI_SHELL_FILE_INFO, so its address is also that of the record.
    const SHELL_STATUS One = LoadRomFile(*reinterpret_cast<const EFI_SHELL_FILE_INFO*>(Link));
    // The last failure wins: if the first of two files cannot be read and the second can, the
    // result is SHELL_INVALID_PARAMETER.
    if (One != SHELL_SUCCESS) Result = One;
  }
  (void)CloseMatchingFiles(&List);
  return Result;
}

SHELL_STATUS CommandLoadPciRom(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, LOADPCIROM_SHAPE);
  if (Start.Ended()) return Start.Result();
  const SHELL_STATUS Result = LoadRomFiles(Start.Arguments());
  // Runs even when LoadRomFiles failed, as an earlier file may already have started drivers; its
  // outcome does not change the status.
  if (!Start.Arguments().Flag(u"-nc")) ConnectEverything();
  return Result;
}

constexpr HELP_PAGE LOADPCIROM_HELP = {808,
                                        ".TH loadpcirom 0 \"loads the drivers of PCI option ROM files\"\r\n"
                                        ".SH NAME\r\n"
                                        "Loads and starts the UEFI drivers that PCI option ROM files hold.\r\n"
                                        ".SH SYNOPSIS\r\n"
                                        "loadpcirom [-nc] romfile [romfile ...]\r\n"
                                        ".SH OPTIONS\r\n"
                                        "  -nc  - Connects no controllers afterwards.\r\n"
                                        ".SH DESCRIPTION\r\n"
                                        "Every UEFI image of each ROM file is loaded and started, compressed ones\r\n"
                                        "expanded first; then every controller is connected.\r\n"
                                        ".SH EXAMPLES\r\n"
                                        "  Shell> loadpcirom fs0:\\nic.rom\r\n"
                                        ".SH RETURNVALUES\r\n"
                                        "  SHELL_SUCCESS            Every file was read and walked.\r\n"
                                        "  SHELL_INVALID_PARAMETER  A file could not be read, or is a directory.\r\n"
                                        "  SHELL_ACCESS_DENIED      A file could not be opened.\r\n"
                                        "  SHELL_NOT_FOUND          No file was given.\r\n"
                                        "  SHELL_OUT_OF_RESOURCES   Memory ran out.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION LOADPCIROM_COMMAND = {u"loadpcirom", CommandLoadPciRom, 0, TRUE,
                                                               LOADPCIROM_HELP, LOADPCIROM_STRINGS};
