/*
 * Implements the map shell command, which shows, adds, deletes and rebuilds the names by which the
 * shell knows its devices. The names live in the shell protocol, not here: changes go through
 * SetMap or CreateInitialMappings, and lookups ask the protocol again each time. CommandMap picks
 * one of three routes: deletion for -d, a plain listing or a new name when no listing flag is
 * given, and otherwise a media refresh, an optional rebuild, an optional update and then a
 * listing. That order matters, because the listing has to show the names that the earlier steps
 * made. Output of the table itself is left to ShowMappings.
 */
#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/map_listing.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/consistent_names.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/initial_mappings.h"
#include "shell/lib/library_state.h"
#include "shell/lib/number_text.h"
#include "shell/lib/print.h"

namespace {

constexpr HII_STRING STR_MAP_NO_TARGET = {42, "%H%s%N: No mappable target found - '%H%s%N'\r\n"};
constexpr HII_STRING MAP_STRINGS[] = {STR_MAP_NO_TARGET};

constexpr ARG_SPEC MAP_OPTIONS[] = {{u"-d", ARG_VALUE}, {u"-r", ARG_FLAG},    {u"-v", ARG_FLAG},
                                    {u"-c", ARG_FLAG},  {u"-f", ARG_FLAG},    {u"-u", ARG_FLAG},
                                    {u"-t", ARG_VALUE}, {u"-sfo", ARG_VALUE}, {nullptr, ARG_FLAG}};
// Two arguments at most, a new name and its target, which bounds the positional count that
// CommandMap tests.
constexpr COMMAND_SHAPE MAP_SHAPE = {.Name = u"map", .Options = MAP_OPTIONS, .MaxArguments = 2};

// Lets a caller print and return in one statement. Text is nullptr where the message has nothing
// to name.
SHELL_STATUS Report(const HII_STRING& Message, const CHAR16* Text, SHELL_STATUS Result) {
  PrintLevel2(Message, u"map", Text);
  return Result;
}

// Returns nullptr for a handle without a device path. The path belongs to the handle's protocol,
// so callers must not free it.
const EFI_DEVICE_PATH_PROTOCOL* DevicePathOf(EFI_HANDLE Handle) {
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) return nullptr;
  return static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Interface);
}

// Deletes every name of the device that matches Pattern; counts them.
EFI_STATUS DeleteMatchingNames(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* Pattern, UINTN* Deleted) {
  // GetMapFromDevicePath moves the pointer it is given along the path, so it gets a separate
  // variable and DevicePath keeps its start.
  auto* Walk = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(DevicePath);
  const CHAR16* Names = gEfiShellProtocol->GetMapFromDevicePath(&Walk);
  if (Names == nullptr) return EFI_SUCCESS;
  // The list belongs to the shell, and the loop both writes terminators into it and deletes names
  // from it, so it has to walk a private copy.
  POOL_PTR<CHAR16> Copy(StrDup(Names));
  if (Copy.Get() == nullptr) return EFI_OUT_OF_RESOURCES;
  CHAR16* Name = Copy.Get();
  while (*Name != 0) {
    CHAR16* End = Name;
    while (*End != 0 && *End != u';') ++End;
    // Has to be read before the separator is overwritten; afterwards the last name would look like
    // any other and the walk would run past the buffer. In "FS0:;HD0b:" the first End is index 4,
    // a semicolon, so the walk goes on at index 5.
    const BOOLEAN Last = *End == 0;
    *End = 0;
    // SetMap with a null device path removes the name. The match ignores case and sees the name
    // with its colon, so "fs1:" and "fs*" both match FS1:. Only removals that succeeded are
    // counted.
    if (*Name != 0 && gUnicodeCollation->MetaiMatch(gUnicodeCollation, Name, Pattern) &&
        !EFI_ERROR(gEfiShellProtocol->SetMap(nullptr, Name))) {
      ++*Deleted;
    }
    if (Last) break;
    Name = End + 1;
  }
  return EFI_SUCCESS;
}

// Visits every handle that has a device path, so one pattern can remove names from several
// devices. Finding nothing to delete is an error.
SHELL_STATUS DeleteMappings(const CHAR16* Pattern) {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  const EFI_STATUS Status =
      gBS->LocateHandleBuffer(ByProtocol, &EFI_DEVICE_PATH_PROTOCOL::GUID, nullptr, &Count, &Handles);
  if (Status == EFI_ACCESS_DENIED) return Report(STR_L2_ACCESS_DENIED, nullptr, SHELL_ACCESS_DENIED);
  if (Status == EFI_NOT_FOUND) return Report(STR_L2_MAP_NOT_FOUND, Pattern, SHELL_INVALID_PARAMETER);
  if (EFI_ERROR(Status)) {
    PrintLevel2(STR_L2_STATUS, u"map", Status);
    return SHELL_UNSUPPORTED;
  }
  // Frees the handle buffer on every return below.
  POOL_PTR<EFI_HANDLE> Owner(Handles);
  UINTN Deleted = 0;
  for (UINTN I = 0; I < Count; ++I) {
    // Names deleted before memory ran out stay deleted.
    if (DeleteMatchingNames(DevicePathOf(Handles[I]), Pattern, &Deleted) == EFI_OUT_OF_RESOURCES) {
      return SHELL_OUT_OF_RESOURCES;
    }
  }
  return Deleted != 0 ? SHELL_SUCCESS : Report(STR_L2_MAP_NOT_FOUND, Pattern, SHELL_INVALID_PARAMETER);
}

// Accepts ASCII letters and digits with one optional colon at the end: "data" and "data:" pass,
// while "", ":" and "a:b" do not.
BOOLEAN IsValidNewName(const CHAR16* Name) {
  UINTN Length = StrLen(Name);
  if (Length != 0 && Name[Length - 1] == u':') --Length;
  if (Length == 0) return FALSE;
  for (UINTN I = 0; I < Length; ++I) {
    const CHAR16 C = Name[I];
    if (!((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9'))) return FALSE;
  }
  return TRUE;
}

// Gives the device behind Target the extra name NewName, then lists that device. Target is tried
// as a handle number first and as an existing mapping name second.
SHELL_STATUS AddMapping(const CHAR16* NewName, const CHAR16* Target, BOOLEAN Sfo) {
  EFI_HANDLE Handle = nullptr;
  if (IsValidNumber(Target, TRUE, FALSE, FALSE)) {
    UINT64 Index = 0;
    if (!EFI_ERROR(TextToUint64(Target, &Index, TRUE, FALSE))) Handle = IndexToHandle(static_cast<UINTN>(Index));
  }
  const UINTN TargetLength = StrLen(Target);
  // A target that yielded no handle can only be a mapping name, which must carry its colon: "fs0:"
  // goes on to the lookup, "fs0" is refused.
  if (Handle == nullptr && (TargetLength == 0 || Target[TargetLength - 1] != u':')) {
    return Report(STR_L2_INVALID_ARGUMENT, Target, SHELL_INVALID_PARAMETER);
  }
  if (!IsValidNewName(NewName)) return Report(STR_L2_INVALID_ARGUMENT, NewName, SHELL_INVALID_PARAMETER);
  const UINTN NameLength = StrLen(NewName);
  // IsValidNewName has ruled out the empty string, so NameLength - 1 is a valid index. The name is
  // stored with a colon either way: "data" ends up as "DATA:".
  POOL_PTR<CHAR16> Name(NewName[NameLength - 1] == u':' ? StrDup(NewName) : AppendFormatted(NewName, u":"));
  if (Name.Get() == nullptr) {
    PrintLevel2(STR_L2_STATUS, u"map", EFI_OUT_OF_RESOURCES);
    return SHELL_OUT_OF_RESOURCES;
  }
  // Mapping names are shown in capitals, as the shell's own FS0: and BLK0: are.
  for (CHAR16* C = Name.Get(); *C != 0; ++C) *C = CharToUpperAscii(*C);
  const EFI_DEVICE_PATH_PROTOCOL* DevicePath =
      Handle != nullptr ? DevicePathOf(Handle) : gEfiShellProtocol->GetDevicePathFromMap(Target);
  // An unknown mapping name is the user's mistake and gets the argument error; a handle without a
  // device path, or a refused SetMap, gets the device error below.
  if (Handle == nullptr && DevicePath == nullptr)
    return Report(STR_L2_INVALID_ARGUMENT, Target, SHELL_INVALID_PARAMETER);
  if (DevicePath == nullptr || EFI_ERROR(gEfiShellProtocol->SetMap(DevicePath, Name.Get()))) {
    return Report(STR_MAP_NO_TARGET, Target, SHELL_DEVICE_ERROR);
  }
  // Only the name is set as a filter, so the listing shows just the device that received it. Name
  // keeps the text alive for the duration of the call.
  return ShowMappings({FALSE, FALSE, FALSE, nullptr, Sfo, Name.Get(), TRUE});
}

// Zero-length reads make the block drivers notice changed media.
void RefreshMedia() {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  // The refresh is best effort: without block devices, or on any other failure, the listing simply
  // goes ahead.
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &EFI_BLOCK_IO_PROTOCOL::GUID, nullptr, &Count, &Handles))) return;
  POOL_PTR<EFI_HANDLE> Owner(Handles);
  for (UINTN I = 0; I < Count; ++I) {
    VOID* Interface = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[I], &EFI_BLOCK_IO_PROTOCOL::GUID, &Interface))) continue;
    auto* BlockIo = static_cast<EFI_BLOCK_IO_PROTOCOL*>(Interface);
    // Logical partitions are skipped because the disk beneath them has a block device of its own,
    // and media changes are noticed there.
    if (BlockIo->Media == nullptr || BlockIo->Media->LogicalPartition) continue;
    // Gives ReadBlocks a real address to receive; with a length of 0 nothing is written to it.
    UINT8 Unused = 0;
    (void)BlockIo->ReadBlocks(BlockIo, BlockIo->Media->MediaId, 0, 0, &Unused);
  }
}

// The first "FS%d:" that is not yet a mapping name.
CHAR16* NextFreeFileSystemName() {
  // Starts from 0 each time, so gaps are reused: with FS0: and FS2: taken the result is FS1:. The
  // caller owns the returned string, and nullptr means that memory ran out.
  for (UINTN Number = 0;; ++Number) {
    CHAR16* Name = AppendFormatted(nullptr, u"FS%d:", Number);
    if (Name == nullptr || gEfiShellProtocol->GetDevicePathFromMap(Name) == nullptr) return Name;
    FreePool(Name);
  }
}

// Names the file systems that appeared since the table was built, keeping
// every existing name.
SHELL_STATUS UpdateMappings() {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(
          gBS->LocateHandleBuffer(ByProtocol, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, nullptr, &Count, &Handles))) {
    // Without file systems there is nothing to name, so this counts as success.
    return SHELL_SUCCESS;
  }
  POOL_PTR<EFI_HANDLE> Owner(Handles);
  EFI_DEVICE_PATH_PROTOCOL** Table = BuildConsistentTable();
  if (Table == nullptr) return SHELL_OUT_OF_RESOURCES;
  // Several returns follow, and each of them has to release the table that ConsistentName reads.
  SCOPE_EXIT FreeTable([Table] { FreeConsistentTable(Table); });
  // Sized for the case where every handle has a device path; PathCount tracks how many really do.
  POOL_PTR<const EFI_DEVICE_PATH_PROTOCOL*> Paths = AllocateArray<const EFI_DEVICE_PATH_PROTOCOL*>(Count);
  if (Paths.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
  UINTN PathCount = 0;
  for (UINTN I = 0; I < Count; ++I) {
    const EFI_DEVICE_PATH_PROTOCOL* Path = DevicePathOf(Handles[I]);
    if (Path == nullptr) continue;
    // Insertion sort by device path, so that new numbers follow the order of the paths and not
    // that of the handles. If paths B and A turn up in that order and FS0: is taken, A gets FS1:
    // and B gets FS2:.
    UINTN Place = PathCount;
    while (Place > 0 && CompareDevicePaths(Paths.Get()[Place - 1], Path) > 0) {
      Paths.Get()[Place] = Paths.Get()[Place - 1];
      --Place;
    }
    Paths.Get()[Place] = Path;
    ++PathCount;
  }
  for (UINTN I = 0; I < PathCount; ++I) {
    auto* Walk = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Paths.Get()[I]);
    // Skipping devices that already have a name is what preserves the existing names.
    if (gEfiShellProtocol->GetMapFromDevicePath(&Walk) != nullptr) continue;
    // The search must run after the previous round's SetMap, because it finds a free number by
    // asking the shell which names exist.
    POOL_PTR<CHAR16> Name(NextFreeFileSystemName());
    if (Name.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
    (void)gEfiShellProtocol->SetMap(Paths.Get()[I], Name.Get());
    // The consistent name is an extra: if none comes back, the device keeps its FS name alone.
    POOL_PTR<CHAR16> Consistent(ConsistentName(Paths.Get()[I], Table));
    if (Consistent.Get() != nullptr) (void)gEfiShellProtocol->SetMap(Paths.Get()[I], Consistent.Get());
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS ListByTypes(const ARG_PACKAGE_PTR& Args, BOOLEAN Sfo) {
  const BOOLEAN Verbose = Args.Flag(u"-v");
  const BOOLEAN Consistent = Args.Flag(u"-c");
  const BOOLEAN Normal = Args.Flag(u"-f");
  const CHAR16* Name = Args.Positional(1);
  if (!Args.Flag(u"-t")) {
    // With neither -c nor -f both kinds are requested, which gives the full table.
    if (!Consistent && !Normal) return ShowMappings({Verbose, TRUE, TRUE, nullptr, Sfo, nullptr, TRUE});
    return ShowMappings({Verbose, Consistent, Normal, nullptr, Sfo, Name, TRUE});
  }
  const CHAR16* Types = Args.Value(u"-t");
  if (Types == nullptr) {
    PrintLevel2(STR_L2_MISSING_VALUE, u"map", u"-t");
    return SHELL_INVALID_PARAMETER;
  }
  // The type list is cut up in place at its commas, so a copy is needed.
  POOL_PTR<CHAR16> Copy(StrDup(Types));
  if (Copy.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
  SHELL_STATUS First = SHELL_SUCCESS;
  BOOLEAN Header = TRUE;
  CHAR16* Type = Copy.Get();
  for (;;) {
    CHAR16* End = Type;
    while (*End != 0 && *End != u',') ++End;
    const BOOLEAN Last = *End == 0;
    *End = 0;
    // One listing per type: "hd,cd" calls ShowMappings with "hd" and a header, then with "cd" and
    // none, so the output reads as one table. The first call also sets the status that is
    // returned.
    const SHELL_STATUS Result = ShowMappings({Verbose, Consistent, Normal, Type, Sfo, Name, Header});
    if (Header) First = Result;
    Header = FALSE;
    if (Last) break;
    Type = End + 1;
  }
  return First;
}

SHELL_STATUS CommandMap(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, MAP_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const UINTN Count = Args.PositionalCount();
  const BOOLEAN Sfo = Args.Flag(u"-sfo");
  // -v and -sfo are left out because they only change how a listing looks; map -v on its own still
  // takes the short route below.
  const BOOLEAN Listing =
      Args.Flag(u"-r") || Args.Flag(u"-c") || Args.Flag(u"-f") || Args.Flag(u"-u") || Args.Flag(u"-t");
  if (Args.Flag(u"-d")) {
    // Deletion cannot be combined with any listing flag or with -v, and this is checked before
    // anything is changed.
    if (Listing || Args.Flag(u"-v")) return Report(STR_L2_PARAMETERS_CONFLICT, nullptr, SHELL_INVALID_PARAMETER);
    const CHAR16* Pattern = Args.Value(u"-d");
    if (Pattern == nullptr) return ReportTooFewArguments(LEVEL2_GROUP, u"map");
    return DeleteMappings(Pattern);
  }
  if (!Listing) {
    // Count includes the command's own name, so 1 is a bare map, 2 is map with a name to show, and
    // what remains is map with a new name and a target.
    if (Count == 1) return ShowMappings({Args.Flag(u"-v"), TRUE, TRUE, nullptr, Sfo, nullptr, TRUE});
    if (Count == 2) return ShowMappings({FALSE, FALSE, FALSE, nullptr, Sfo, Args.Positional(1), TRUE});
    return AddMapping(Args.Positional(1), Args.Positional(2), Sfo);
  }
  // Runs before the rebuild and the update so that both work on the devices' current media.
  RefreshMedia();
  if (Args.Flag(u"-r")) {
    const EFI_STATUS Status = CreateInitialMappings();
    if (EFI_ERROR(Status)) {
      PrintLevel2(STR_L2_STATUS, u"map", Status);
      return SHELL_UNSUPPORTED;
    }
  }
  // Comes after the rebuild, so with both flags only devices that the rebuild left unnamed receive
  // names here.
  if (Args.Flag(u"-u")) {
    const SHELL_STATUS UpdateResult = UpdateMappings();
    if (UpdateResult != SHELL_SUCCESS) return UpdateResult;
  }
  return ListByTypes(Args, Sfo);
}

constexpr HELP_PAGE MAP_HELP = {
    138,
    ".TH map 0 \"Displays or defines file system mappings\"\r\n"
    ".SH NAME\r\n"
    "Shows, creates, deletes or rebuilds the mapping names of devices.\r\n"
    ".SH SYNOPSIS\r\n"
    "map [-d <sname>]\r\n"
    "map [[-r][-v][-c][-f][-u][-t <type[,type...]>][sname]]\r\n"
    "map [sname handle | mapping] [-sfo]\r\n"
    ".SH OPTIONS\r\n"
    "  -d      - Deletes the mapping sname; wildcards are allowed.\r\n"
    "  -r      - Rebuilds every mapping.\r\n"
    "  -v      - Shows details of each device.\r\n"
    "  -c      - Shows the consistent names.\r\n"
    "  -f      - Shows the normal names (FS and BLK) and the consistent names.\r\n"
    "  -u      - Adds names for new devices and keeps the existing ones.\r\n"
    "  -t      - Shows only devices of these types: fp (floppy), hd (hard disk), cd (CD-ROM).\r\n"
    "  -sfo    - Prints in standard format.\r\n"
    "  sname   - A mapping name, with or without its \":\".\r\n"
    "  handle  - A handle number (hexadecimal) or a mapping name to map sname to.\r\n"
    ".SH DESCRIPTION\r\n"
    "map lists every file system and every block device without a file system\r\n"
    "with its names and its device path. With a name it shows that device. With\r\n"
    "a new name and a handle or an existing name it defines the new name.\r\n"
    "A name holds letters and digits only. The alias mount does the same.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> map\r\n"
    "  Shell> map -c\r\n"
    "  Shell> map -d fs1:\r\n"
    "  Shell> map data fs0:\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The mappings were shown or changed.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid, or the name was not found.\r\n"
    "  SHELL_DEVICE_ERROR       The name could not be defined.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION MAP_COMMAND = {u"map", CommandMap, 2, TRUE, MAP_HELP, MAP_STRINGS};
