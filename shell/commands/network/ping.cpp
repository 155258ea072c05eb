/*
 * Checks the ping command line, settles which interface and source address to use, and hands the
 * finished request to RunEchoSession, whose status becomes the command's result. CommandPing fills
 * one PING_REQUEST step by step: the IP version first, since address parsing depends on it, then
 * the numbers, the source and the target. Bad arguments end the command before any interface is
 * looked up. Without a source option, the address of the interface ChoosePingInterface picks is
 * filled in as the source.
 */
#include "devpath/devpath.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/uefi/protocols/service_binding.h"
#include "shell/commands/network/echo_session.h"
#include "shell/commands/network/ip_addresses.h"
#include "shell/commands/network/network1_commands.h"
#include "shell/commands/network/network1_group.h"
#include "shell/commands/network/ping_interface.h"
#include "shell/commands/network/ping_messages.h"
#include "shell/lib/formatter.h"
#include "shell/lib/number_text.h"

namespace {

// -_s and -_ip6 are accepted but do not appear on the help page; -_s is read as a source only when
// -s is absent.
constexpr ARG_SPEC PING_OPTIONS[] = {{u"-l", ARG_VALUE},  {u"-n", ARG_VALUE},    {u"-s", ARG_VALUE},
                                     {u"-_s", ARG_VALUE}, {u"-_ip6", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE PING_SHAPE = {.Name = u"ping", .Options = PING_OPTIONS, .MinArguments = 1, .MaxArguments = 1};

// The help page repeats these defaults and limits as text, so a change here needs one there too.
constexpr UINT32 DEFAULT_COUNT = 10;
constexpr UINT32 MAX_COUNT = 10000;
constexpr UINT32 DEFAULT_SIZE = 16;
constexpr UINT32 MAX_SIZE = 32768;

// The decimal value of Option within Minimum..Maximum, Default when the
// option is absent; FALSE (after message 4) for anything else.
BOOLEAN ReadBoundedNumber(const ARG_PACKAGE_PTR& Args, const CHAR16* Option, UINT32 Default, UINT32 Minimum,
                          UINT32 Maximum, UINT32* Value) {
  *Value = Default;
  if (!Args.Flag(Option)) return TRUE;
  const CHAR16* Text = Args.Value(Option);
  UINT64 Number = 0;
  // The null test comes first because the later tests read Text. The range is checked on the
  // 64-bit value before it is narrowed: 4294967297 is refused for -n instead of turning into 1.
  if (Text == nullptr || !IsValidNumber(Text, FALSE, FALSE, FALSE) || Text[0] == u'-' ||
      EFI_ERROR(TextToUint64(Text, &Number, FALSE, FALSE)) || Number < Minimum || Number > Maximum) {
    // An option without a value has no text to quote, so the message names the option itself.
    PrintNetwork1(STR_NET_INVALID_ARGUMENT, u"ping", Text != nullptr ? Text : Option);
    return FALSE;
  }
  *Value = static_cast<UINT32>(Number);
  return TRUE;
}

// An address of the version, not the unspecified one (no target, no source).
BOOLEAN ParseAddress(const CHAR16* Text, UINT8 IpVersion, EFI_IP_ADDRESS* Address) {
  *Address = {};
  if (IpVersion == 6) return TextToIpv6Address(Text, &Address->v6) && !IsIpv6Unspecified(Address->v6);
  return TextToIpv4Address(Text, &Address->v4) && !IsIpv4Zero(Address->v4);
}

// A link-local target is ambiguous without the interface: it lies on every
// link.
BOOLEAN IsLinkLocalTarget(const EFI_IP_ADDRESS& Target, UINT8 IpVersion) {
  if (IpVersion == 6) return IsIpv6LinkLocal(Target.v6);
  const UINT8* A = Target.v4.Addr;
  return A[0] == 169 && A[1] == 254 && A[2] >= 1 && A[2] <= 254;
}

// The text of the source the interface chose, for the no-route message.
void FormatSource(const EFI_IP_ADDRESS& Source, UINT8 IpVersion, CHAR16* Text, UINTN Size) {
  if (IpVersion == 4) {
    const UINT8* A = Source.v4.Addr;
    (void)FormatText(Text, Size, u"%d.%d.%d.%d", UINTN{A[0]}, UINTN{A[1]}, UINTN{A[2]}, UINTN{A[3]});
    return;
  }
  // Each group joins two bytes, high byte first: 0x20 and 0x01 give 2001. Runs of zero groups are
  // written out, not shortened to "::".
  UINTN Words[8];
  for (UINTN I = 0; I < 8; ++I) Words[I] = static_cast<UINTN>(Source.v6.Addr[2 * I]) << 8 | Source.v6.Addr[2 * I + 1];
  (void)FormatText(Text, Size, u"%x:%x:%x:%x:%x:%x:%x:%x", Words[0], Words[1], Words[2], Words[3], Words[4], Words[5],
                   Words[6], Words[7]);
}

SHELL_STATUS CommandPing(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(NETWORK1_GROUP, PING_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  PING_REQUEST Request = {};
  Request.IpVersion = Args.Flag(u"-_ip6") ? 6 : 4;
  // The first bad option ends the check, so one message is printed even when both numbers are
  // wrong.
  if (!ReadBoundedNumber(Args, u"-n", DEFAULT_COUNT, 1, MAX_COUNT, &Request.SendNum) ||
      !ReadBoundedNumber(Args, u"-l", DEFAULT_SIZE, 16, MAX_SIZE, &Request.BufferSize)) {
    return SHELL_INVALID_PARAMETER;
  }
  // With both spellings given, -s wins and the value of -_s is not looked at.
  const CHAR16* SourceOption = Args.Flag(u"-s") ? u"-s" : Args.Flag(u"-_s") ? u"-_s" : nullptr;
  Request.SourceText = SourceOption != nullptr ? Args.Value(SourceOption) : nullptr;
  if (SourceOption != nullptr && (Request.SourceText == nullptr ||
                                  !ParseAddress(Request.SourceText, Request.IpVersion, &Request.Source))) {
    PrintNetwork1(STR_NET_INVALID_ARGUMENT, u"ping", Request.SourceText != nullptr ? Request.SourceText : SourceOption);
    return SHELL_INVALID_PARAMETER;
  }
  Request.TargetText = Args.Positional(1);
  if (!ParseAddress(Request.TargetText, Request.IpVersion, &Request.Target)) {
    PrintNetwork1(STR_NET_INVALID_ARGUMENT, u"ping", Request.TargetText);
    return SHELL_INVALID_PARAMETER;
  }
  // Comes after parsing, as it needs the target's bytes. Any source option lifts the restriction,
  // because it names the interface.
  if (SourceOption == nullptr && IsLinkLocalTarget(Request.Target, Request.IpVersion)) {
    PrintNetwork1(STR_PING_NEEDS_SOURCE);
    return SHELL_INVALID_PARAMETER;
  }

  STATUS_OR<HANDLE_BUFFER> Nics = Request.IpVersion == 6 ? LocateHandlesWith<EFI_IP6_SERVICE_BINDING_PROTOCOL>()
                                                         : LocateHandlesWith<EFI_IP4_SERVICE_BINDING_PROTOCOL>();
  // Whatever status the lookup failed with, the user is told that there is no network interface.
  if (Nics.IsError()) {
    PrintNetwork1(STR_NET_NO_INTERFACE, u"ping");
    return SHELL_ACCESS_DENIED;
  }
  STATUS_OR<PING_INTERFACE> Chosen =
      ChoosePingInterface(Nics.Value(), Request.IpVersion, SourceOption != nullptr ? &Request.Source : nullptr);
  if (Chosen.IsError()) {
    PrintNetwork1(STR_PING_NO_INTERFACE, u"ping");
    // A source no interface has is a bad argument; no usable interface at
    // all is the firmware's state.
    return SourceOption != nullptr ? SHELL_INVALID_PARAMETER : SHELL_ACCESS_DENIED;
  }
  // The longest IPv6 text, eight groups of four digits with seven colons and the terminator, takes
  // 40 characters. Request.SourceText may point into this array, so it has to stay in scope until
  // RunEchoSession returns.
  CHAR16 SourceText[48];
  if (SourceOption == nullptr) {
    // A source given by the user keeps the text as typed; only a chosen one is formatted.
    Request.Source = Chosen.Value().Source;
    FormatSource(Request.Source, Request.IpVersion, SourceText, sizeof(SourceText));
    Request.SourceText = SourceText;
  }
  return RunEchoSession(Chosen.Value().Nic, Request);
}

constexpr HELP_PAGE PING_HELP = {
    51,
    ".TH ping 0 \"Ping the target host with an IPv4 stack.\"\r\n"
    ".SH NAME\r\n"
    "Sends ICMP echo requests to a host and reports the replies.\r\n"
    ".SH SYNOPSIS\r\n"
    "ping [-n count] [-l size] [-s SourceIp] TargetIp\r\n"
    ".SH OPTIONS\r\n"
    "  -n  - Sends count requests, 1 to 10000 (10).\r\n"
    "  -l  - Sends size bytes in each request, 16 to 32768 (16).\r\n"
    "  -s  - Sends from the interface whose address is SourceIp.\r\n"
    ".SH DESCRIPTION\r\n"
    "ping sends one echo request a second and prints each reply with its\r\n"
    "sequence number, time to live and round-trip time; a request without a\r\n"
    "reply after five seconds has timed out. The counts and round-trip times\r\n"
    "follow at the end, also when Ctrl-C stops the run. Without -s the first\r\n"
    "connected interface with an address sends; a link-local target needs -s.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> ping 192.0.2.1\r\n"
    "  Shell> ping -n 3 -l 64 -s 192.0.2.10 198.51.100.7\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The requests were sent.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
    "  SHELL_ACCESS_DENIED      No interface could send them.\r\n"};

}  // namespace

// The extern declaration in network1_commands.h gives this const object external linkage; without
// that include it would be local to this file and NETWORK1_COMMANDS could not refer to it.
constinit const SHELL_COMMAND_DEFINITION PING_COMMAND = {u"ping", CommandPing, 0, TRUE, PING_HELP, PING_STRINGS};
