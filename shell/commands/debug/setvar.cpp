/*
 * Shows, writes or deletes one UEFI variable from the shell. CommandSetvar takes the parsed
 * arguments, settles the GUID and then branches: a name alone goes to ShowVariable, which reads
 * the variable and prints it as hex, while a name with data items goes through AttributesFor and
 * BuildData to a single SetVariable call. BuildData runs ParseDataItem over the items twice, first
 * to check and measure them, then to fill one buffer. No state is kept between runs; the buffers
 * belong to POOL_PTR locals and are freed on return.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/global_variable.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/guid_argument.h"
#include "shell/commands/debug/setvar_data_item.h"
#include "shell/commands/debug/variable_read.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/print.h"

namespace {

// Only -guid takes a value; the other three are plain flags. The nullptr entry ends the table, so
// a new option goes before it.
constexpr ARG_SPEC SETVAR_OPTIONS[] = {
    {u"-guid", ARG_VALUE}, {u"-bs", ARG_FLAG}, {u"-rt", ARG_FLAG}, {u"-nv", ARG_FLAG}, {nullptr, ARG_FLAG}};

constexpr HII_STRING STR_DUPLICATE_FLAG = {500, "%H%s%N: Duplicate flag - '%H%s%N'\r\n"};
// Unlike the messages around it, this one does not start with the command name: its arguments are
// the GUID's address, the name and the size.
constexpr HII_STRING STR_VARIABLE_HEADER = {501, "%g - %s - %04x Bytes\r\n"};
constexpr HII_STRING STR_UNABLE_TO_GET = {502, "%H%s%N: Unable to get - %H%g%N - %H%s%N\r\n"};
constexpr HII_STRING STR_UNABLE_TO_SET = {503, "%H%s%N: Unable to set - %H%g%N - %H%s%N\r\n"};
constexpr HII_STRING STR_DEVICE_PATH_FAILED = {504, "%H%s%N: DevicePathFromText conversion was not successful.\r\n"};
// SETVAR_COMMAND hands this table over with the command, so a message added above belongs here as
// well.
constexpr HII_STRING SETVAR_STRINGS[] = {STR_DUPLICATE_FLAG, STR_VARIABLE_HEADER, STR_UNABLE_TO_GET,
                                         STR_UNABLE_TO_SET, STR_DEVICE_PATH_FAILED};

// An option given twice is refused before anything else is looked at.
SHELL_STATUS CheckDuplicates(const ARG_PACKAGE_PTR& Args) {
  if (Args.Get() == nullptr) return SHELL_SUCCESS;
  const LIST_ENTRY* Head = &Args.Get()->Entries;
  // The list is circular and Head is not an entry itself, so coming back to Head ends the walk.
  for (const LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    const ARG_ENTRY* Entry = BASE_CR(const_cast<LIST_ENTRY*>(Link), ARG_ENTRY, Link);
    if (Entry->Name == nullptr) continue;
    // Starting after Link compares each pair once and keeps an entry from matching itself.
    for (const LIST_ENTRY* Other = Link->ForwardLink; Other != Head; Other = Other->ForwardLink) {
      const ARG_ENTRY* Later = BASE_CR(const_cast<LIST_ENTRY*>(Other), ARG_ENTRY, Link);
      if (Later->Name != nullptr && NamesEqual(Entry->Name, Later->Name)) {
        PrintDebug1(STR_DUPLICATE_FLAG, u"setvar", Entry->Name);
        return SHELL_INVALID_PARAMETER;
      }
    }
  }
  return SHELL_SUCCESS;
}

constexpr COMMAND_SHAPE SETVAR_SHAPE = {
    .Name = u"setvar", .Options = SETVAR_OPTIONS, .MinArguments = 1, .CheckFirst = CheckDuplicates};

// The data as "%02x " a byte, built in one buffer: a variable may be far
// longer than one print call carries.
EFI_STATUS PrintDataBytes(const UINT8* Data, UINTN Size) {
  static constexpr CHAR16 DIGITS[] = u"0123456789ABCDEF";
  // Refuses a Size for which (3 * Size + 3) * sizeof(CHAR16) would wrap around and yield a buffer
  // too small for the loop below.
  if (Size > (static_cast<UINTN>(-1) / sizeof(CHAR16) - 3) / 3) return EFI_OUT_OF_RESOURCES;
  // Three characters a byte, plus CR, LF and NUL: the bytes 34 12 take 3 * 2 + 3 = 9 characters.
  const POOL_PTR<CHAR16> Text(static_cast<CHAR16*>(AllocatePool((3 * Size + 3) * sizeof(CHAR16))));
  if (!Text) return EFI_OUT_OF_RESOURCES;
  CHAR16* At = Text.Get();
  for (UINTN I = 0; I < Size; ++I) {
    *At++ = DIGITS[Data[I] >> 4];
    *At++ = DIGITS[Data[I] & 0xF];
    *At++ = u' ';
  }
  *At++ = u'\r';
  *At++ = u'\n';
  *At = u'\0';
  return PrintText(Text.Get());
}

// An empty variable leaves Data null; with Size 0 PrintDataBytes does not touch the pointer and
// prints just the line end.
SHELL_STATUS ShowVariable(const CHAR16* Name, const EFI_GUID& Guid) {
  UINT32 Attributes = 0;
  POOL_PTR<UINT8> Data;
  UINTN Size = 0;
  if (EFI_ERROR(ReadVariable(Name, Guid, &Attributes, &Data, &Size))) {
    PrintDebug1(STR_UNABLE_TO_GET, u"setvar", &Guid, Name);
    return SHELL_ACCESS_DENIED;
  }
  PrintDebug1(STR_VARIABLE_HEADER, &Guid, Name, Size);
  if (EFI_ERROR(PrintDataBytes(Data.Get(), Size))) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"setvar");
    return SHELL_OUT_OF_RESOURCES;
  }
  return SHELL_SUCCESS;
}

// The text after an item's "=", or nullptr (reported) for an item without it.
const CHAR16* ItemText(const CHAR16* Item) {
  if (Item[0] == u'=') return Item + 1;
  PrintDebug1(STR_D1_INVALID_ARGUMENT, u"setvar", Item);
  return nullptr;
}

// Every item is checked and measured before any byte is written, so a bad
// item leaves the variable as it was.
EFI_STATUS BuildData(const ARG_PACKAGE_PTR& Args, POOL_PTR<UINT8>* Data, UINTN* Size) {
  UINTN Total = 0;
  // Position 1 is the variable name, so the data items start at 2.
  for (UINTN Position = 2; Position <= Args.ArgumentCount(); ++Position) {
    const CHAR16* Text = ItemText(Args.Positional(Position));
    if (Text == nullptr) return EFI_INVALID_PARAMETER;
    UINTN ItemSize = 0;
    // Without a buffer the parser only measures, and a good item answers EFI_BUFFER_TOO_SMALL with
    // its length in ItemSize, even when that length is 0.
    const EFI_STATUS Status = ParseDataItem(Text, nullptr, &ItemSize);
    if (Status == EFI_INVALID_PARAMETER) {
      // The device-path form gets its own line first, then the general message that every rejected
      // item gets.
      if (IsDevicePathItem(Text)) PrintDebug1(STR_DEVICE_PATH_FAILED, u"setvar");
      PrintDebug1(STR_D1_INVALID_ARGUMENT, u"setvar", Text);
      return Status;
    }
    // What is left here is a failure that says nothing about the item's form, such as
    // EFI_OUT_OF_RESOURCES; the caller reports it.
    if (Status != EFI_BUFFER_TOO_SMALL) return Status;
    // Checked before adding, because a wrapped Total would make the buffer smaller than the items.
    if (ItemSize > static_cast<UINTN>(-1) - Total) return EFI_BAD_BUFFER_SIZE;
    Total += ItemSize;
  }
  // An empty total still gets one byte: with a null buffer ParseDataItem would answer
  // EFI_BUFFER_TOO_SMALL in the second pass, and a lone "=" would fail instead of deleting.
  POOL_PTR<UINT8> Buffer(static_cast<UINT8*>(AllocateZeroPool(Total == 0 ? 1 : Total)));
  if (!Buffer) return EFI_OUT_OF_RESOURCES;
  UINTN Filled = 0;
  for (UINTN Position = 2; Position <= Args.ArgumentCount(); ++Position) {
    // In: the room left. Out: the bytes this item took. For =LAB =0x0000 Total is 4 + 2 = 6; the
    // first item is offered 6 and takes 4, the second is offered 2 and takes 2.
    UINTN ItemSize = Total - Filled;
    // The + 1 skips the "=", which the first pass has already found on each item.
    const EFI_STATUS Status = ParseDataItem(Args.Positional(Position) + 1, Buffer.Get() + Filled, &ItemSize);
    if (EFI_ERROR(Status)) return Status;
    Filled += ItemSize;
  }
  *Data = static_cast<POOL_PTR<UINT8>&&>(Buffer);
  *Size = Total;
  return EFI_SUCCESS;
}

// A variable that exists keeps its attributes; a new one takes the flags'.
UINT32 AttributesFor(const CHAR16* Name, const EFI_GUID& Guid, const ARG_PACKAGE_PTR& Args) {
  UINT32 Attributes = 0;
  UINTN Size = 0;
  // A size of 0 and no buffer make this a question about existence: a variable with data answers
  // EFI_BUFFER_TOO_SMALL. Any other failure is treated as a new variable.
  const EFI_STATUS Status = gRT->GetVariable(Name, &Guid, &Attributes, &Size, nullptr);
  if (Status == EFI_BUFFER_TOO_SMALL || Status == EFI_SUCCESS) return Attributes;
  // Cleared again so that nothing the failed call may have stored mixes with the flags.
  Attributes = 0;
  if (Args.Flag(u"-bs")) Attributes |= EFI_VARIABLE_BOOTSERVICE_ACCESS;
  // UEFI requires boot-service access wherever runtime access is set, so -rt alone gives both
  // bits.
  if (Args.Flag(u"-rt")) Attributes |= EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
  if (Args.Flag(u"-nv")) Attributes |= EFI_VARIABLE_NON_VOLATILE;
  return Attributes;
}

SHELL_STATUS CommandSetvar(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, SETVAR_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // The default namespace, in force unless -guid replaces it below.
  EFI_GUID Guid = EFI_GLOBAL_VARIABLE;
  if (Args.Flag(u"-guid")) {
    const CHAR16* Text = Args.Value(u"-guid");
    if (Text == nullptr) {
      PrintDebug1(STR_D1_MISSING_ARGUMENT, u"setvar", u"-guid");
      return SHELL_INVALID_PARAMETER;
    }
    if (!ParseGuidArgument(Text, &Guid)) {
      PrintDebug1(STR_D1_INVALID_ARGUMENT, u"setvar", Text);
      return SHELL_INVALID_PARAMETER;
    }
  }
  const CHAR16* Name = Args.Positional(1);
  // A lone "=" counts as a second argument, so a deletion does not end up here.
  if (Args.ArgumentCount() == 1) return ShowVariable(Name, Guid);

  const UINT32 Attributes = AttributesFor(Name, Guid, Args);
  POOL_PTR<UINT8> Data;
  UINTN Size = 0;
  EFI_STATUS Status = BuildData(Args, &Data, &Size);
  // A total of no bytes (a lone "=") deletes the variable.
  if (!EFI_ERROR(Status)) Status = gRT->SetVariable(Name, &Guid, Attributes, Size, Data.Get());
  if (EFI_ERROR(Status)) {
    // Running out of memory gets its own line before the general one, which is printed for
    // failures of both BuildData and SetVariable.
    if (Status == EFI_OUT_OF_RESOURCES) PrintDebug1(STR_D1_OUT_OF_MEMORY, u"setvar");
    PrintDebug1(STR_UNABLE_TO_SET, u"setvar", &Guid, Name);
    return SHELL_ACCESS_DENIED;
  }
  return SHELL_SUCCESS;
}

// The forms listed under =data follow the branches of ParseDataItem, and the flags follow
// SETVAR_OPTIONS and AttributesFor; a change there needs one here.
constexpr HELP_PAGE SETVAR_HELP = {
    809,
    ".TH setvar 0 \"Displays or modifies a UEFI variable.\"\r\n"
    ".SH NAME\r\n"
    "Displays or modifies a UEFI variable.\r\n"
    ".SH SYNOPSIS\r\n"
    "setvar variable-name [-guid guid] [-bs] [-rt] [-nv] [=data ...]\r\n"
    ".SH OPTIONS\r\n"
    "  variable-name - The name of the variable.\r\n"
    "  -guid         - Its vendor GUID (registry form, or a name the shell knows).\r\n"
    "                  The default is the global variable GUID.\r\n"
    "  -bs           - A new variable is reachable by boot services.\r\n"
    "  -rt           - A new variable is reachable at runtime too.\r\n"
    "  -nv           - A new variable is non-volatile.\r\n"
    "  =data         - The data, in one or more items joined in their order:\r\n"
    "                  =0x1234  a number, little-endian, in 1, 2, 4 or 8 bytes\r\n"
    "                  =H0A0B   hexadecimal bytes\r\n"
    "                  =Stext   the text as 8-bit characters\r\n"
    "                  =Ltext   the text as UCS-2 characters\r\n"
    "                  =Ppath   a device path in its text form (=--path too)\r\n"
    "                  =0A0B    hexadecimal bytes; other text as 8-bit characters\r\n"
    "                  A lone = deletes the variable.\r\n"
    ".SH DESCRIPTION\r\n"
    "With a name only, setvar shows the variable's GUID, name, size and bytes.\r\n"
    "With data it writes the variable: one that exists keeps its attributes and\r\n"
    "the attribute flags are ignored. Nothing is written when any item is bad.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> setvar Timeout\r\n"
    "  Shell> setvar Test -guid 158DEF5A-F656-419C-B027-7A3192C079D2 -bs =0x1234\r\n"
    "  Shell> setvar Name -nv -bs =LTessel =0x0000\r\n"
    "  Shell> setvar Test =\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The variable was shown or written.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
    "  SHELL_ACCESS_DENIED      The variable could not be read or written.\r\n"};

}  // namespace

// Ties the command name to its handler, help page and messages. As constinit it is initialised
// statically, so it does not depend on constructors having run.
constinit const SHELL_COMMAND_DEFINITION SETVAR_COMMAND = {u"setvar",    CommandSetvar, 0, TRUE,
                                                           SETVAR_HELP, SETVAR_STRINGS};
