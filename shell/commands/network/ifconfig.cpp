/*
 * Runs the shell command ifconfig: it checks the flags, gathers the IPv4 interfaces concerned,
 * then lists them, switches them to DHCP or applies set commands to one of them. The flags are
 * settled before any handle is looked up, so a conflicting or incomplete choice of flags touches
 * no interface. For -s the value is cut into words, of which the first selects the interface and
 * the rest go to RunSetCommands. The words and the interface list are locals of the command
 * handler, so what it hands on is valid only until it returns.
 */
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/service_binding.h"
#include "shell/commands/network/ifconfig_interfaces.h"
#include "shell/commands/network/ifconfig_listing.h"
#include "shell/commands/network/ifconfig_messages.h"
#include "shell/commands/network/ifconfig_set.h"
#include "shell/commands/network/network1_commands.h"
#include "shell/commands/network/network1_group.h"

namespace {

constexpr ARG_SPEC IFCONFIG_OPTIONS[] = {{u"-b", ARG_FLAG},  {u"-l", ARG_VALUE},      {u"-r", ARG_VALUE},
                                         {u"-c", ARG_VALUE}, {u"-s", ARG_ALL_VALUES}, {nullptr, ARG_FLAG}};
// No arguments are accepted outside the options, so an interface name has to follow the flag it
// belongs to.
constexpr COMMAND_SHAPE IFCONFIG_SHAPE = {.Name = u"ifconfig", .Options = IFCONFIG_OPTIONS, .MaxArguments = 0};

enum IFCONFIG_OPERATION : UINT8 { IFCONFIG_LIST, IFCONFIG_SET, IFCONFIG_RENEW };

// The words of -s's value, split at blanks, in place: a pool copy of the text
// with a NUL at each blank, and the start of each word.
struct SET_WORDS {
  POOL_PTR<CHAR16> Text;
  POOL_PTR<const CHAR16*> Starts;
  UINTN Count = 0;
};

// Expects a fresh SET_WORDS, since Count goes on from its present value. "eth0 dhcp" becomes two
// words, starting at offsets 0 and 5, with a NUL at offset 4.
EFI_STATUS SplitWords(const CHAR16* Value, SET_WORDS* Words) {
  const UINTN Length = StrLen(Value);
  Words->Text.Reset(StrDup(Value));
  // Words are at least one blank apart, so this is enough in the worst case: "a b c" has length 5
  // and gives 5 / 2 + 1 = 3 slots for 3 words.
  Words->Starts = AllocateArray<const CHAR16*>(Length / 2 + 1);
  if (!Words->Text || !Words->Starts) return EFI_OUT_OF_RESOURCES;
  CHAR16* Text = Words->Text.Get();
  // Bounded by the length taken beforehand, because the text gains NULs on the way.
  for (UINTN I = 0; I < Length; ++I) {
    if (Text[I] == u' ') {
      // The blank has to be overwritten before the next character is looked at: the test below
      // knows a word start by the NUL in front of it. Of several blanks in a row each becomes a
      // NUL and none starts a word.
      Text[I] = u'\0';
    } else if (I == 0 || Text[I - 1] == u'\0') {
      Words->Starts[Words->Count++] = Text + I;
    }
  }
  return EFI_SUCCESS;
}

// Stops at the first interface that refuses; those before it keep the policy already set.
SHELL_STATUS Renew(const IFCONFIG_INTERFACES& Interfaces, const CHAR16* Name) {
  for (const IFCONFIG_INTERFACE* I = Interfaces.First(); I != nullptr; I = Interfaces.After(I)) {
    // Going through static makes an interface already under DHCP ask for a
    // new lease.
    UINT32 Policy = Ip4Config2PolicyStatic;
    EFI_STATUS Status = EFI_SUCCESS;
    // Only a named interface takes the detour through static. Without a name Status stays
    // EFI_SUCCESS and the DHCP policy is set directly.
    if (Name != nullptr) Status = I->Config->SetData(I->Config, Ip4Config2DataTypePolicy, sizeof(Policy), &Policy);
    Policy = Ip4Config2PolicyDhcp;
    if (!EFI_ERROR(Status)) Status = I->Config->SetData(I->Config, Ip4Config2DataTypePolicy, sizeof(Policy), &Policy);
    if (EFI_ERROR(Status)) {
      PrintNetwork1(STR_NET_ACCESS_DENIED, u"ifconfig");
      return SHELL_ACCESS_DENIED;
    }
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandIfconfig(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(NETWORK1_GROUP, IFCONFIG_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // The option table knows -c, so it gets past the parser and is turned down here with its own
  // message.
  if (Args.Flag(u"-c")) {
    PrintNetwork1(STR_IFC_UNSUPPORTED, u"-c");
    return SHELL_INVALID_PARAMETER;
  }
  // Exactly one operation may be asked for: "-l -r" counts 2 and is a conflict, while -b is not
  // counted.
  const UINTN Operations = (Args.Flag(u"-l") ? 1 : 0) + (Args.Flag(u"-s") ? 1 : 0) + (Args.Flag(u"-r") ? 1 : 0);
  if (Operations == 0) {
    PrintNetwork1(STR_IFC_NO_FLAG);
    return SHELL_INVALID_PARAMETER;
  }
  if (Operations > 1) {
    PrintNetwork1(STR_IFC_CONFLICT, u"ifconfig");
    return SHELL_INVALID_PARAMETER;
  }
  IFCONFIG_OPERATION Operation = IFCONFIG_LIST;
  // Stays nullptr when -l has no name, which Collect takes as every interface.
  const CHAR16* Name = Args.Value(u"-l");
  // Declared at this level because Name and the span for RunSetCommands point into it until the
  // end.
  SET_WORDS Words;
  if (Args.Flag(u"-r")) {
    Operation = IFCONFIG_RENEW;
    Name = Args.Value(u"-r");
  } else if (Args.Flag(u"-s")) {
    Operation = IFCONFIG_SET;
    const CHAR16* Value = Args.Value(u"-s");
    if (Value == nullptr) {
      PrintNetwork1(STR_IFC_NO_NAME);
      return SHELL_INVALID_PARAMETER;
    }
    if (EFI_ERROR(SplitWords(Value, &Words))) {
      PrintNetwork1(STR_NET_OUT_OF_MEMORY, u"ifconfig");
      return SHELL_OUT_OF_RESOURCES;
    }
    // An all-blank value gives 0 words and lacks the name; "eth0" gives 1 and lacks a command.
    if (Words.Count < 2) {
      PrintNetwork1(Words.Count == 0 ? STR_IFC_NO_NAME : STR_IFC_NO_OPTION);
      return SHELL_INVALID_PARAMETER;
    }
    Name = Words.Starts[0];
  }

  STATUS_OR<HANDLE_BUFFER> Nics = LocateHandlesWith<EFI_IP4_SERVICE_BINDING_PROTOCOL>();
  if (Nics.IsError()) {
    if (Nics.Status() == EFI_NOT_FOUND) PrintNetwork1(STR_NET_NO_INTERFACE, u"ifconfig");
    return SHELL_NOT_FOUND;
  }
  IFCONFIG_INTERFACES Interfaces;
  const EFI_STATUS Collected = Interfaces.Collect(Nics.Value(), Name);
  if (Collected == EFI_OUT_OF_RESOURCES) {
    PrintNetwork1(STR_NET_OUT_OF_MEMORY, u"ifconfig");
    return SHELL_OUT_OF_RESOURCES;
  }
  if (EFI_ERROR(Collected)) return SHELL_NOT_FOUND;
  // Without a name Collect adds each handle it reads, so a list left empty after success means
  // that no interface had the name.
  if (Interfaces.IsEmpty()) {
    PrintNetwork1(STR_IFC_BAD_NAME);
    return SHELL_INVALID_PARAMETER;
  }
  switch (Operation) {
    case IFCONFIG_LIST:
      PrintInterfaces(Interfaces);
      return SHELL_SUCCESS;
    case IFCONFIG_RENEW:
      return Renew(Interfaces, Name);
    case IFCONFIG_SET:
      // The list is not empty here, and with a name Collect stops at the first match, so First is
      // the one interface. Count is at least 2, which leaves one word or more after the name.
      return RunSetCommands(*Interfaces.First(), SPAN<const CHAR16*>(Words.Starts.Get() + 1, Words.Count - 1));
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE IFCONFIG_HELP = {
    52,
    ".TH ifconfig 0 \"Modifies the default IP address of the UEFI IPv4 Network Stack.\"\r\n"
    ".SH NAME\r\n"
    "Shows and changes the IPv4 settings of the network interfaces.\r\n"
    ".SH SYNOPSIS\r\n"
    "ifconfig [-r [Name]] [-l [Name]]\r\n"
    "ifconfig -s Name dhcp | static IP SubnetMask Gateway | dns IP...\r\n"
    ".SH OPTIONS\r\n"
    "  -l  - Lists every interface, or the one called Name.\r\n"
    "  -r  - Asks DHCP for new settings, of every interface or of Name.\r\n"
    "  -s  - Sets the settings of interface Name: dhcp (obtained through\r\n"
    "        DHCP), static (address, subnet mask and gateway given here) or\r\n"
    "        dns (DNS server addresses, none to clear them). Several may\r\n"
    "        follow one another; a repeated or contradicting one is skipped.\r\n"
    ".SH DESCRIPTION\r\n"
    "ifconfig works on every interface that has an IPv4 stack. A static\r\n"
    "address that is still being checked on the link is waited for, for at\r\n"
    "most five seconds. DNS servers can be set only under the static policy.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> ifconfig -l eth0\r\n"
    "  Shell> ifconfig -s eth0 static 192.0.2.10 255.255.255.0 192.0.2.1\r\n"
    "  Shell> ifconfig -s eth0 dns 192.0.2.53 198.51.100.53\r\n"
    "  Shell> ifconfig -s eth0 dhcp\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The settings were shown or changed.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
    "  SHELL_ACCESS_DENIED      The interface refused a setting.\r\n"
    "  SHELL_NOT_FOUND          There is no network interface to work on.\r\n"};

}  // namespace

// constinit makes the compiler reject an initializer that would need code to run at start-up.
constinit const SHELL_COMMAND_DEFINITION IFCONFIG_COMMAND = {u"ifconfig", CommandIfconfig, 0, TRUE, IFCONFIG_HELP,
                                                            IFCONFIG_STRINGS};
