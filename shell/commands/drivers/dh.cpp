/*
 * Implements the dh command, which shows handles with their protocols and translates between
 * protocol names and GUIDs. CommandDh reads the options and picks one of three ways: Decode for
 * the word "decode", DisplayHandle for a single handle, or DisplayHandleList for all handles or
 * those with one protocol. The list prints a header and calls DisplayHandle for each entry, so
 * both ways share the same output code. Language and output switches travel in one settings
 * structure.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "shell/commands/drivers/dh_messages.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/driver_model_info.h"
#include "shell/commands/drivers/handle_argument.h"
#include "shell/commands/drivers/language_option.h"
#include "shell/commands/drivers/protocol_list_text.h"
#include "shell/lib/break_request.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/guid_text.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/protocol_names.h"

namespace {

// The two spellings -v and -verbose are separate entries and are joined into one setting in
// CommandDh.
constexpr ARG_SPEC DH_OPTIONS[] = {{u"-p", ARG_VALUE},       {u"-d", ARG_FLAG},   {u"-v", ARG_FLAG},
                                   {u"-verbose", ARG_FLAG}, {u"-sfo", ARG_FLAG}, {u"-l", ARG_VALUE},
                                   {nullptr, ARG_FLAG}};
// The one argument allowed is either a handle number or the word "decode".
constexpr COMMAND_SHAPE DH_SHAPE = {.Name = u"dh", .Options = DH_OPTIONS, .MaxArguments = 1};

constexpr HII_STRING DH_STRINGS[] = {
    STR_DH_DECODE,           STR_DH_NAME_UNKNOWN,       STR_DH_GUID_UNKNOWN,     STR_DH_LIST_LINE,
    STR_DH_HEADER,           STR_DH_HEADER_GUID,        STR_DH_HEADER_NAME,      STR_DH_ONE_LINE,
    STR_DH_ONE_VERBOSE,      STR_DH_SFO_LINE,           STR_DH_CONTROLLER_NAME,  STR_DH_CONTROLLER,
    STR_DH_MANAGED_BY,       STR_DH_MANAGED_BY_DRIVER,  STR_DH_PARENTS,          STR_DH_PARENT,
    STR_DH_CHILDREN,         STR_DH_CHILD,              STR_DH_MANAGED_CHILD,    STR_DH_DRIVER_NAME,
    STR_DH_DRIVER_IMAGE,     STR_DH_DRIVER,             STR_DH_MANAGING,         STR_DH_MANAGED_CONTROLLER,
};

// The switches of one run. Language is borrowed and must outlive the structure.
struct DH_SETTINGS {
  const CHAR8* Language;
  BOOLEAN Verbose;
  BOOLEAN Sfo;
  BOOLEAN DriverInfo;
};

// Prints one handle in one of three layouts: standard format, one line, or the long verbose form.
// Several tells whether it is part of a list, which changes the format even where the facts are
// the same.
void DisplayHandle(EFI_HANDLE Handle, const DH_SETTINGS& Settings, BOOLEAN Several) {
  const UINTN Number = HandleToIndex(Handle);
  if (Settings.Sfo) {
    // The protocols are joined by semicolons here, by spaces in the one-line form and by line
    // breaks in the long form.
    POOL_PTR<CHAR16> List(BuildProtocolListText(Handle, Settings.Language, u";", FALSE, FALSE));
    PrintDriver1(STR_DH_SFO_LINE, Several ? u"HandlesInfo" : u"HandleInfo", u"DriverName", u"ControllerName", Number,
                 u"DevPath", List ? List.Get() : u"");
    // Standard-format output ends here, so -d adds nothing to it.
    return;
  }
  // The long form is kept for a single handle. In a list, -v still reaches the protocol text, but
  // each handle keeps the list's line format.
  if (Several || !Settings.Verbose) {
    POOL_PTR<CHAR16> List(BuildProtocolListText(Handle, Settings.Language, u" ", Settings.Verbose, TRUE));
    // A protocol text that could not be built prints as empty, so the handle's number is still
    // shown.
    PrintDriver1(Several ? STR_DH_LIST_LINE : STR_DH_ONE_LINE, Number, List ? List.Get() : u"");
  } else {
    POOL_PTR<CHAR16> List(BuildProtocolListText(Handle, Settings.Language, u"\r\n", TRUE, TRUE));
    PrintDriver1(STR_DH_ONE_VERBOSE, Number, Handle, List ? List.Get() : u"");
  }
  // The driver-model part follows the handle's own lines, in both the one-line and the long form.
  if (Settings.DriverInfo) DisplayDriverModelInfo(Handle, Settings.Language);
}

// Lists the handles that carry Protocol, or all handles when it is null.
SHELL_STATUS DisplayHandleList(const EFI_GUID* Protocol, const DH_SETTINGS& Settings) {
  // The header is left out of standard-format output. Otherwise it names the protocol, or shows
  // its GUID when no name is known.
  if (!Settings.Sfo) {
    if (Protocol == nullptr) {
      PrintDriver1(STR_DH_HEADER);
    } else {
      POOL_PTR<CHAR16> Name(GetProtocolName(Protocol, Settings.Language));
      if (Name) {
        PrintDriver1(STR_DH_HEADER_NAME, Name.Get());
      } else {
        PrintDriver1(STR_DH_HEADER_GUID, Protocol);
      }
    }
  }
  POOL_PTR<EFI_HANDLE> Handles(GetHandleList(Protocol));
  // The list ends with a null handle. Without a list the loop does not run and the status is still
  // success.
  for (UINTN I = 0; Handles && Handles[I] != nullptr; ++I) {
    DisplayHandle(Handles[I], Settings, TRUE);
    // The check comes after the handle is shown, so a break never cuts one handle's output in two
    // here.
    if (IsBreakRequested()) return SHELL_ABORTED;
  }
  return SHELL_SUCCESS;
}

// With -p translates the one value given, in either direction; without it prints all known
// protocols.
SHELL_STATUS Decode(const ARG_PACKAGE_PTR& Args, const CHAR8* Language) {
  if (Args.Flag(u"-p")) {
    const CHAR16* Value = Args.Value(u"-p");
    if (Value == nullptr) {
      PrintDriver1(STR_DRV_MISSING_VALUE, u"dh", u"-p");
      return SHELL_INVALID_PARAMETER;
    }
    EFI_GUID Guid;
    // The value is tried as a GUID first and as a name only if it does not parse as one. Guid has
    // no value until one of the two calls succeeds, which is why the last branch prints the text
    // given instead.
    if (!EFI_ERROR(TextToGuid(Value, &Guid))) {
      POOL_PTR<CHAR16> Name(GetProtocolName(&Guid, Language));
      if (Name) {
        PrintDriver1(STR_DH_DECODE, Name.Get(), &Guid);
      } else {
        PrintDriver1(STR_DH_GUID_UNKNOWN, &Guid);
      }
    } else if (!EFI_ERROR(GetProtocolGuidByName(Value, Language, &Guid))) {
      PrintDriver1(STR_DH_DECODE, Value, &Guid);
    } else {
      PrintDriver1(STR_DH_NAME_UNKNOWN, Value);
    }
    return SHELL_SUCCESS;
  }
  // The GUIDs are fetched in two steps: the first call has no buffer and only sets Count, the
  // second fills an array of that size. The status of the first is ignored because the second is
  // checked.
  UINTN Count = 0;
  (void)GetAllProtocolGuids(nullptr, &Count);
  POOL_PTR<EFI_GUID> Guids = AllocateArray<EFI_GUID>(Count);
  if (!Guids || EFI_ERROR(GetAllProtocolGuids(Guids.Get(), &Count))) return SHELL_OUT_OF_RESOURCES;
  for (UINTN I = 0; I < Count; ++I) {
    POOL_PTR<CHAR16> Name(GetProtocolName(&Guids[I], Language));
    if (Name) {
      PrintDriver1(STR_DH_DECODE, Name.Get(), &Guids[I]);
    } else {
      // A GUID without a name is still listed, so no entry is dropped.
      PrintDriver1(STR_DH_GUID_UNKNOWN, &Guids[I]);
    }
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandDh(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, DH_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  POOL_PTR<CHAR8> Language;
  // Names are asked for in en-us when -l is not given.
  if (!ReadLanguageOption(Args, u"dh", "en-us", &Language)) return SHELL_INVALID_PARAMETER;
  const DH_SETTINGS Settings = {Language.Get(), static_cast<BOOLEAN>(Args.Flag(u"-v") || Args.Flag(u"-verbose")),
                                Args.Flag(u"-sfo"), Args.Flag(u"-d")};
  const CHAR16* First = Args.Positional(1);
  // This must come before the handle branch, which would otherwise try to read "decode" as a
  // handle number and would refuse the -p that decode accepts.
  if (First != nullptr && NamesEqual(First, u"decode")) return Decode(Args, Settings.Language);

  if (First != nullptr) {
    // A handle and -p are two different ways to choose what is shown, so giving both is refused.
    if (Args.Flag(u"-p")) {
      PrintDriver1(STR_DRV_TOO_MANY, u"dh");
      return SHELL_INVALID_PARAMETER;
    }
    EFI_HANDLE Handle = HandleFromArgument(First);
    if (Handle == nullptr) {
      PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, u"dh", First);
      return SHELL_INVALID_PARAMETER;
    }
    DisplayHandle(Handle, Settings, FALSE);
    return SHELL_SUCCESS;
  }
  // A null protocol stands for no filter: every handle is listed.
  if (!Args.Flag(u"-p")) return DisplayHandleList(nullptr, Settings);
  const CHAR16* Value = Args.Value(u"-p");
  // The option can be present without its value, so the flag and the value are tested separately.
  if (Value == nullptr) {
    PrintDriver1(STR_DRV_MISSING_VALUE, u"dh", u"-p");
    return SHELL_INVALID_PARAMETER;
  }
  EFI_GUID Guid;
  // The name lookup runs only when the text is not a GUID. The error branch needs both to fail, so
  // past this point Guid has been filled by one of them.
  if (EFI_ERROR(TextToGuid(Value, &Guid)) && EFI_ERROR(GetProtocolGuidByName(Value, Settings.Language, &Guid))) {
    PrintDriver1(STR_DH_NAME_UNKNOWN, Value);
    return SHELL_NOT_FOUND;
  }
  return DisplayHandleList(&Guid, Settings);
}

// The synopsis mirrors the choices made in CommandDh, with handle and -p as alternatives, so a
// change to those checks belongs here as well.
constexpr HELP_PAGE DH_HELP = {90,
                                ".TH dh 0 \"displays list of handles\"\r\n"
                                ".SH NAME\r\n"
                                "Displays the handles of the system, their protocols and their relations.\r\n"
                                ".SH SYNOPSIS\r\n"
                                "dh [-l <lang>] [handle | -p <prot_id>] [-d] [-v] [-sfo]\r\n"
                                "dh decode [-p <prot_id>]\r\n"
                                ".SH OPTIONS\r\n"
                                "  -p <prot_id> - Lists only the handles with this protocol (a name or a GUID).\r\n"
                                "  -d           - Adds the driver-model relations of each handle.\r\n"
                                "  -v, -verbose - Shows the interfaces' addresses and each protocol's details.\r\n"
                                "  -sfo         - Prints in standard-format output.\r\n"
                                "  -l <lang>    - The language names are asked in (default en-us).\r\n"
                                "  handle       - The handle number to show (hexadecimal).\r\n"
                                "  decode       - Shows the GUID of protocol names, or every known one.\r\n"
                                ".SH DESCRIPTION\r\n"
                                "dh lists the handles by number with the names of their protocols; a\r\n"
                                "protocol without a name shows as its GUID. Handle numbers stay with their\r\n"
                                "handles: a removed handle's number is never given to another.\r\n"
                                ".SH EXAMPLES\r\n"
                                "  Shell> dh\r\n"
                                "  Shell> dh -p BlockIO\r\n"
                                "  Shell> dh -d -v 1F\r\n"
                                "  Shell> dh decode -p 964E5B21-6459-11D2-8E39-00A0C969723B\r\n"
                                ".SH RETURNVALUES\r\n"
                                "  SHELL_SUCCESS            The handles were shown.\r\n"
                                "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                "  SHELL_NOT_FOUND          The protocol is not known.\r\n"
                                "  SHELL_ABORTED            The listing was broken off.\r\n"};

}  // namespace

// Ties the name, the handler, the help page and the message table together for the shell.
constinit const SHELL_COMMAND_DEFINITION DH_COMMAND = {u"dh", CommandDh, 0, TRUE, DH_HELP, DH_STRINGS};
