/*
 * Shows which protocols a handle carries and which agents have each of them open. CommandOpeninfo
 * resolves the handle number, asks the boot services for the handle's protocols and then for the
 * open records of each, and prints one line per record. AttributeName supplies the word for how
 * the protocol was opened. Every array or name obtained on the way goes into a POOL_PTR in the
 * scope that uses it, so early exits from the loops free it.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/handle_argument.h"
#include "shell/lib/driver_names.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/protocol_names.h"

namespace {

// The command has no options of its own; the table holds just its end marker.
constexpr ARG_SPEC OPENINFO_OPTIONS[] = {{nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE OPENINFO_SHAPE = {.Name = u"openinfo", .Options = OPENINFO_OPTIONS, .MaxArguments = 1};

constexpr HII_STRING STR_OPENINFO_HEADER = {83, "Handle %H%02x%N (%H%0p%N)\r\n"};
constexpr HII_STRING STR_OPENINFO_RECORD = {84, "  Drv[%H%02x%N] Ctrl[%H%02x%N] Cnt(%H%02x%N) %H%s Image%N(%s)\r\n"};
// Used when a record names no controller: the blanks in "Ctrl[  ]" take the width of a two-digit
// number and keep the columns aligned.
constexpr HII_STRING STR_OPENINFO_NO_CONTROLLER = {85, "  Drv[%H%02x%N] Ctrl[  ] Cnt(%H%02x%N) %H%s Image%N(%s)\r\n"};
constexpr HII_STRING OPENINFO_STRINGS[] = {STR_OPENINFO_HEADER, STR_OPENINFO_RECORD, STR_OPENINFO_NO_CONTROLLER};

// Nine characters each, so that the driver names line up.
const CHAR16* AttributeName(UINT32 Attributes) {
  // Compares the whole value instead of testing bits, so a combination needs its own case:
  // BY_DRIVER (0x10) with EXCLUSIVE (0x20) is 0x30 and gives "DriverEx ". Combinations without a
  // case give "Unknown  ".
  switch (Attributes) {
    case EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL:
      return u"HandProt ";
    case EFI_OPEN_PROTOCOL_GET_PROTOCOL:
      return u"GetProt  ";
    case EFI_OPEN_PROTOCOL_TEST_PROTOCOL:
      return u"TestProt ";
    case EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER:
      return u"Child    ";
    case EFI_OPEN_PROTOCOL_BY_DRIVER:
      return u"Driver   ";
    case EFI_OPEN_PROTOCOL_EXCLUSIVE:
      return u"Exclusive";
    case EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE:
      return u"DriverEx ";
    default:
      return u"Unknown  ";
  }
}

SHELL_STATUS CommandOpeninfo(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, OPENINFO_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const CHAR16* Text = Args.Positional(1);
  // A missing argument, text that is no number and a number without a handle all come back as
  // nullptr and share one message.
  EFI_HANDLE Handle = HandleFromArgument(Text);
  if (Handle == nullptr) {
    // Text can be nullptr here, so an empty string stands in for it in the message.
    PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, u"openinfo", Text == nullptr ? u"" : Text);
    return SHELL_INVALID_PARAMETER;
  }
  PrintDriver1(STR_OPENINFO_HEADER, HandleToIndex(Handle), Handle);
  EFI_GUID** Protocols = nullptr;
  UINTN Count = 0;
  // On failure the count is forced to 0, so the loop never reads Protocols.
  if (EFI_ERROR(gBS->ProtocolsPerHandle(Handle, &Protocols, &Count))) Count = 0;
  // Frees the array only; the GUIDs it points to belong to the firmware.
  POOL_PTR<EFI_GUID*> ProtocolOwner(Protocols);
  EFI_STATUS Last = EFI_SUCCESS;
  for (UINTN P = 0; P < Count; ++P) {
    POOL_PTR<CHAR16> Name(GetProtocolName(Protocols[P], nullptr));
    // A protocol without a known name is left out together with its open records.
    if (!Name) continue;
    (void)PrintAt(-1, -1, u"%H%s%N\r\n", Name.Get());
    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Records = nullptr;
    UINTN RecordCount = 0;
    Last = gBS->OpenProtocolInformation(Handle, Protocols[P], &Records, &RecordCount);
    // Goes on with the next protocol, so one unreadable record list does not hide the others.
    if (EFI_ERROR(Last)) continue;
    POOL_PTR<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> RecordOwner(Records);
    for (UINTN R = 0; R < RecordCount; ++R) {
      // Stays nullptr when the lookup finds no name, and the line then ends in empty parentheses;
      // the lookup's status is therefore not needed.
      CHAR16* DriverName = nullptr;
      (void)LookupDriverName(Records[R].AgentHandle, nullptr, &DriverName);
      POOL_PTR<CHAR16> DriverOwner(DriverName);
      // An index of 0 stands for no controller, which is normal for opens that were not made on
      // behalf of one.
      const UINTN Controller = HandleToIndex(Records[R].ControllerHandle);
      const UINTN Agent = HandleToIndex(Records[R].AgentHandle);
      const CHAR16* Attribute = AttributeName(Records[R].Attributes);
      const CHAR16* Shown = DriverName == nullptr ? u"" : DriverName;
      if (Controller == 0) {
        // OpenCount is 32 bits wide and is widened to UINTN like the handle numbers printed beside
        // it.
        PrintDriver1(STR_OPENINFO_NO_CONTROLLER, Agent, static_cast<UINTN>(Records[R].OpenCount), Attribute, Shown);
      } else {
        PrintDriver1(STR_OPENINFO_RECORD, Agent, Controller, static_cast<UINTN>(Records[R].OpenCount), Attribute,
                     Shown);
      }
    }
  }
  if (EFI_ERROR(Last)) {
    PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, u"openinfo", Text);
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}

// The attribute words in the description repeat those returned by AttributeName, so the two have
// to be changed together.
constexpr HELP_PAGE OPENINFO_HELP = {94,
                                      ".TH openinfo 0 \"display info about a handle.\"\r\n"
                                      ".SH NAME\r\n"
                                      "Displays the protocols of a handle and who has each of them open.\r\n"
                                      ".SH SYNOPSIS\r\n"
                                      "openinfo Handle\r\n"
                                      ".SH OPTIONS\r\n"
                                      "  Handle - The handle number (hexadecimal).\r\n"
                                      ".SH DESCRIPTION\r\n"
                                      "For each named protocol of the handle, openinfo lists its open records:\r\n"
                                      "the agent that opened it, the controller named, the open count, how it\r\n"
                                      "was opened (HandProt, GetProt, TestProt, Child, Driver, Exclusive,\r\n"
                                      "DriverEx) and the agent's driver name.\r\n"
                                      ".SH EXAMPLES\r\n"
                                      "  Shell> openinfo 1F\r\n"
                                      ".SH RETURNVALUES\r\n"
                                      "  SHELL_SUCCESS            The records were shown.\r\n"
                                      "  SHELL_INVALID_PARAMETER  The handle was not valid.\r\n"
                                      "  SHELL_NOT_FOUND          The open records could not be read.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION OPENINFO_COMMAND = {u"openinfo", CommandOpeninfo, 0, TRUE, OPENINFO_HELP,
                                                             OPENINFO_STRINGS};
