/*
 * Implements the vol shell command, which prints a volume's label, access mode, sizes and block
 * size, and can set or clear the label first. CommandVol checks the options before it opens the
 * volume's root, so a refused label never gets as far as the disk. The root handle then goes to
 * WriteLabel when a change was asked for, and to ReadInfo for the record that is printed. Both
 * treat EFI_FILE_SYSTEM_INFO as raw bytes, because the label at its end has no fixed length.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"
#include "shell/lib/shell_file.h"

namespace {

// The placeholders are filled by CommandVol in this order: label, "r" or "rw", total size, free
// space, block size. Text and arguments have to be changed together.
constexpr HII_STRING STR_VOLUME = {114,
                                   "Volume %s (%s)\r\n%Ld bytes total disk space\r\n%Ld bytes available on disk\r\n"
                                   "%d bytes in each allocation unit\r\n"};
constexpr HII_STRING VOL_STRINGS[] = {STR_VOLUME};

// The entry with a null name ends the table.
constexpr ARG_SPEC VOL_OPTIONS[] = {{u"-d", ARG_FLAG}, {u"-n", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE VOL_SHAPE = {.Name = u"vol", .Options = VOL_OPTIONS, .MaxArguments = 1};
// FAT keeps 11 characters of label.
constexpr UINTN MAXIMUM_LABEL_LENGTH = 11;

// Refuses a label at the first character found in the set, which includes the blank. The loop
// stops before the terminator, so StrChr is not asked to look for 0. An empty label passes.
BOOLEAN IsValidLabel(const CHAR16* Label) {
  for (const CHAR16* C = Label; *C != 0; ++C) {
    if (StrChr(u"%^*+=[]|:;\"<>?/ ", *C) != nullptr) return FALSE;
  }
  return TRUE;
}

// The whole information record in a pool buffer of at least Extra more bytes.
POOL_PTR<UINT8> ReadInfo(EFI_FILE_PROTOCOL* Root, UINTN Extra, UINTN* Size) {
  *Size = 0;
  // With a size of 0 and no buffer the call can only tell how many bytes the record needs, so
  // EFI_BUFFER_TOO_SMALL is the one useful answer. Anything else gives the caller an empty
  // pointer.
  if (Root->GetInfo(Root, &EFI_FILE_SYSTEM_INFO::GUID, Size, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return POOL_PTR<UINT8>();
  }
  POOL_PTR<UINT8> Buffer(static_cast<UINT8*>(AllocateZeroPool(*Size + Extra)));
  // Size still holds the length from the first call, without Extra, so the record fills the front
  // of the buffer and the extra bytes stay zero.
  if (Buffer.Get() == nullptr || EFI_ERROR(Root->GetInfo(Root, &EFI_FILE_SYSTEM_INFO::GUID, Size, Buffer.Get()))) {
    return POOL_PTR<UINT8>();
  }
  return Buffer;
}

// Copies a field out byte by byte, so Record needs no particular alignment or type. The caller
// must make sure that Offset plus sizeof(T) lies inside the record.
template <typename T>
T FieldAt(const UINT8* Record, UINTN Offset) {
  T Value{};
  __builtin_memcpy(&Value, Record + Offset, sizeof(T));
  return Value;
}

// Changes the label by reading the current record, overwriting its tail and handing it back, so
// the other fields return as they were read. An empty Label clears: LabelSize is then 2, the
// terminator alone.
SHELL_STATUS WriteLabel(EFI_FILE_PROTOCOL* Root, const CHAR16* Label, const CHAR16* Path) {
  const UINTN LabelSize = StrSize(Label);
  UINTN Size = 0;
  // Room for the new label is added on top of the old record, so it fits even when the old label
  // was shorter.
  POOL_PTR<UINT8> Info = ReadInfo(Root, LabelSize, &Size);
  if (Info.Get() == nullptr) {
    PrintLevel2(STR_L2_ALLOCATION_FAILED, u"vol");
    return SHELL_OUT_OF_RESOURCES;
  }
  // Fixed part plus label with terminator: "DATA" adds 5 * 2 = 10 bytes. The same figure goes into
  // the record's leading Size field and into the SetInfo call, which must agree. What is left of a
  // longer old label lies beyond it and is not passed on.
  const UINT64 NewSize = SIZE_OF_EFI_FILE_SYSTEM_INFO + LabelSize;
  __builtin_memcpy(Info.Get() + SIZE_OF_EFI_FILE_SYSTEM_INFO, Label, LabelSize);
  __builtin_memcpy(Info.Get(), &NewSize, sizeof(NewSize));
  if (EFI_ERROR(Root->SetInfo(Root, &EFI_FILE_SYSTEM_INFO::GUID, static_cast<UINTN>(NewSize), Info.Get()))) {
    PrintLevel2(STR_L2_FILE_ACCESS_ERROR, u"vol", Path);
    return SHELL_ACCESS_DENIED;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandVol(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, VOL_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const CHAR16* Volume = Args.Positional(1);
  // Without an argument the volume is taken from the current directory, which is null when none is
  // set.
  if (Volume == nullptr) Volume = gEfiShellProtocol->GetCurDir(nullptr);
  if (Volume == nullptr) {
    PrintLevel2(STR_L2_NO_CURRENT_DIRECTORY, u"vol");
    return SHELL_NOT_FOUND;
  }
  // Keeps what stands before the first colon or backslash, so "fs1", "fs1:" and "fs1:\dir" all
  // become "fs1" and then the root path "fs1:\".
  UINTN Length = 0;
  while (Volume[Length] != 0 && Volume[Length] != u':' && Volume[Length] != u'\\') ++Length;
  POOL_PTR<CHAR16> Name(StrnDup(Volume, Length));
  POOL_PTR<CHAR16> Path(Name.Get() == nullptr ? nullptr : AppendFormatted(Name.Get(), u":\\"));
  if (Path.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;

  const BOOLEAN Clear = Args.Flag(u"-d");
  const BOOLEAN Rename = Args.Flag(u"-n");
  const CHAR16* Label = Args.Value(u"-n");
  if (Clear && Rename) {
    PrintLevel2(STR_L2_FLAGS_CONFLICT, u"vol", u"-d", u"-n");
    return SHELL_INVALID_PARAMETER;
  }
  // -n was given as the last word, without a label. After this check Rename implies a non-null
  // Label, which the WriteLabel call relies on.
  if (Rename && Label == nullptr) {
    PrintLevel2(STR_L2_MISSING_VALUE, u"vol", u"-n");
    return SHELL_INVALID_PARAMETER;
  }
  // The terminator is not counted: 11 characters pass, 12 are refused.
  if (Label != nullptr && StrLen(Label) > MAXIMUM_LABEL_LENGTH) {
    PrintLevel2(STR_L2_BAD_VALUE, u"vol", Label, u"-n");
    return SHELL_INVALID_PARAMETER;
  }
  if (Label != nullptr && !IsValidLabel(Label)) {
    PrintLevel2(STR_L2_INVALID_ARGUMENT, u"vol", Label);
    return SHELL_INVALID_PARAMETER;
  }

  // Write access is requested only for a label change, so a volume that cannot be written can
  // still be shown.
  const UINT64 Mode = Clear || Rename ? EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE : EFI_FILE_MODE_READ;
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Path.Get(), Mode);
  if (Opened.IsError()) {
    PrintLevel2(STR_L2_CANNOT_OPEN, u"vol", Path.Get());
    return SHELL_ACCESS_DENIED;
  }
  // Root below is a plain pointer taken from RootFile, so RootFile has to stay in scope for as
  // long as Root is used.
  const SHELL_FILE RootFile = Opened.TakeValue();
  // A volume's root is always a firmware file handle.
  auto* Root = static_cast<EFI_FILE_PROTOCOL*>(RootFile.Get());
  // The change comes before the read below, so the printed label is the one the volume reports
  // afterwards.
  if (Clear || Rename) {
    const SHELL_STATUS WriteResult = WriteLabel(Root, Clear ? u"" : Label, Path.Get());
    if (WriteResult != SHELL_SUCCESS) return WriteResult;
  }
  UINTN Size = 0;
  // One spare zeroed CHAR16 ends the label even if the record itself comes without a terminator.
  POOL_PTR<UINT8> Info = ReadInfo(Root, sizeof(CHAR16), &Size);
  if (Info.Get() == nullptr) {
    PrintLevel2(STR_L2_FILE_ACCESS_ERROR, u"vol", Path.Get());
    return SHELL_ACCESS_DENIED;
  }
  const UINT8* Record = Info.Get();
  // The record is read into a pool buffer, which is aligned for CHAR16.
  const auto* VolumeLabel = reinterpret_cast<const CHAR16*>(Record + SIZE_OF_EFI_FILE_SYSTEM_INFO);
  // The offsets follow the UEFI record layout: an 8-byte Size at 0, the read-only flag at 8,
  // padding up to 16, volume size at 16, free space at 24 and the 4-byte block size at 32.
  PrintLevel2At(0, gST->ConOut->Mode->CursorRow, STR_VOLUME, VolumeLabel, FieldAt<BOOLEAN>(Record, 8) ? u"r" : u"rw",
                FieldAt<UINT64>(Record, 16), FieldAt<UINT64>(Record, 24),
                static_cast<UINTN>(FieldAt<UINT32>(Record, 32)));
  return SHELL_SUCCESS;
}

// The length limit and the forbidden characters are repeated in this text, so a change to
// MAXIMUM_LABEL_LENGTH or IsValidLabel needs one here too.
constexpr HELP_PAGE VOL_HELP = {150,
                                 ".TH vol 0 \"Displays or modifies information about a disk volume.\"\r\n"
                                 ".SH NAME\r\n"
                                 "Shows a volume's label and sizes, or sets or clears its label.\r\n"
                                 ".SH SYNOPSIS\r\n"
                                 "vol [fs] [-n <VolumeLabel>] [-d]\r\n"
                                 ".SH OPTIONS\r\n"
                                 "  fs  - The mapping name of the volume; the current one when omitted.\r\n"
                                 "  -n  - Sets the label: at most 11 characters, without blanks or any of\r\n"
                                 "        % ^ * + = [ ] | : ; \" < > ? /.\r\n"
                                 "  -d  - Clears the label.\r\n"
                                 ".SH DESCRIPTION\r\n"
                                 "vol prints the label of a volume, whether it is read-only, its size, its\r\n"
                                 "free space and its block size.\r\n"
                                 ".SH EXAMPLES\r\n"
                                 "  fs0:\\> vol\r\n"
                                 "  fs0:\\> vol fs1: -n DATA\r\n"
                                 "  fs0:\\> vol -d\r\n"
                                 ".SH RETURNVALUES\r\n"
                                 "  SHELL_SUCCESS            The volume was shown or changed.\r\n"
                                 "  SHELL_INVALID_PARAMETER  The label was not valid.\r\n"
                                 "  SHELL_ACCESS_DENIED      The volume could not be opened or written.\r\n"
                                 "  SHELL_NOT_FOUND          There is no current directory.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION VOL_COMMAND = {u"vol", CommandVol, 2, TRUE, VOL_HELP, VOL_STRINGS};
