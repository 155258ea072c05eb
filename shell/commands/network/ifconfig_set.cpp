#include "shell/commands/network/ifconfig_set.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware_event.h"
#include "platform/runtime/str16.h"
#include "shell/commands/network/ifconfig_messages.h"
#include "shell/commands/network/ip_addresses.h"
#include "shell/commands/network/network1_group.h"

namespace {

enum SET_WORD : UINT8 { SET_STATIC, SET_DHCP, SET_DNS };

// The bits are accumulated over one command line: a command whose
// duplicate bit is set already repeats one, whose conflict bit is set
// contradicts one.
struct SET_COMMAND {
  const CHAR16* Word;
  SET_WORD Kind;
  UINT32 DuplicateBit;
  UINT32 ConflictBit;
};

constexpr SET_COMMAND SET_COMMANDS[] = {
    {u"static", SET_STATIC, 0x1, 0x1},
    {u"dhcp", SET_DHCP, 0x2, 0x1},
    {u"dns", SET_DNS, 0x8, 0x4},
};

// How long an address that is being checked on the link may take.
constexpr UINT64 ADDRESS_WAIT_100NS = 5ULL * 10'000'000ULL;
constexpr UINTN STATIC_WORDS = 3;

const SET_COMMAND* FindSetCommand(const CHAR16* Word) {
  for (const SET_COMMAND& Command : SET_COMMANDS)
    if (StrCmp(Command.Word, Word) == 0) return &Command;
  return nullptr;
}

// The words a command takes after itself, of Remaining.
UINTN WordsOf(SET_WORD Kind, UINTN Remaining) {
  if (Kind == SET_DNS) return Remaining;
  if (Kind == SET_STATIC) return Remaining < STATIC_WORDS ? Remaining : STATIC_WORDS;
  return 0;
}

EFI_STATUS SetPolicy(const IFCONFIG_INTERFACE& Interface, UINT32 Policy) {
  return Interface.Config->SetData(Interface.Config, Ip4Config2DataTypePolicy, sizeof(Policy), &Policy);
}

// A usable gateway, unless the mask leaves no room for one (0.0.0.0, a
// host route): not 0.0.0.0 or 255.255.255.255, and on subnets with host
// numbers, not the subnet's own number or its broadcast.
BOOLEAN IsValidGateway(const EFI_IPv4_ADDRESS& Gateway, const EFI_IPv4_ADDRESS& Mask) {
  if (IsIpv4Zero(Mask) || IsIpv4Broadcast(Mask)) return TRUE;
  if (IsIpv4Zero(Gateway) || IsIpv4Broadcast(Gateway)) return FALSE;
  const INTN Prefix = Ipv4PrefixLength(Mask);
  if (Prefix < 0 || Prefix >= 31) return TRUE;
  const UINT32 HostBits = ~Ipv4Number(Mask);
  const UINT32 Host = Ipv4Number(Gateway) & HostBits;
  return Host != 0 && Host != HostBits ? TRUE : FALSE;
}

void EFIAPI IgnoreCheck(EFI_EVENT, VOID*) {}

// Sets the manual address and, when the interface answers that it will apply
// it later, waits for its notify, at most five seconds. A wait that runs out
// is a failure: the address is not usable when the command ends.
EFI_STATUS SetManualAddress(const IFCONFIG_INTERFACE& Interface, EFI_IP4_CONFIG2_MANUAL_ADDRESS* Address) {
  EFI_IP4_CONFIG2_PROTOCOL* Config = Interface.Config;
  FIRMWARE_EVENT Changed;
  FIRMWARE_EVENT Timer;
  // A wait-type event: only those and timers may be waited for.
  TRY_STATUS(Changed.Create(EVT_NOTIFY_WAIT, TPL_CALLBACK, IgnoreCheck, nullptr));
  TRY_STATUS(Timer.Create(EVT_TIMER, 0, nullptr, nullptr));
  TRY_STATUS(Config->RegisterDataNotify(Config, Ip4Config2DataTypeManualAddress, Changed.Get()));
  EFI_STATUS Status = Config->SetData(Config, Ip4Config2DataTypeManualAddress, sizeof(*Address), Address);
  if (Status == EFI_NOT_READY) {
    Status = gBS->SetTimer(Timer.Get(), TimerRelative, ADDRESS_WAIT_100NS);
    EFI_EVENT Events[] = {Changed.Get(), Timer.Get()};
    UINTN Index = 0;
    if (!EFI_ERROR(Status)) Status = gBS->WaitForEvent(2, Events, &Index);
    if (!EFI_ERROR(Status) && Index != 0) Status = EFI_TIMEOUT;
  }
  (void)Config->UnregisterDataNotify(Config, Ip4Config2DataTypeManualAddress, Changed.Get());
  return Status;
}

SHELL_STATUS SetStatic(const IFCONFIG_INTERFACE& Interface, SPAN<const CHAR16*> Words) {
  if (Words.Count < STATIC_WORDS) {
    PrintNetwork1(STR_IFC_NO_OPTION);
    return SHELL_INVALID_PARAMETER;
  }
  EFI_IPv4_ADDRESS Addresses[STATIC_WORDS];
  for (UINTN I = 0; I < STATIC_WORDS; ++I) {
    if (!TextToIpv4Address(Words[I], &Addresses[I])) {
      PrintNetwork1(STR_IFC_BAD_ADDRESS, Words[I]);
      return SHELL_INVALID_PARAMETER;
    }
  }
  EFI_IP4_CONFIG2_MANUAL_ADDRESS Manual = {Addresses[0], Addresses[1]};
  const EFI_IPv4_ADDRESS& Gateway = Addresses[2];
  if (!IsValidGateway(Gateway, Manual.SubnetMask)) {
    PrintNetwork1(STR_IFC_BAD_GATEWAY, Words[2]);
    return SHELL_INVALID_PARAMETER;
  }
  if (EFI_ERROR(SetPolicy(Interface, Ip4Config2PolicyStatic))) {
    PrintNetwork1(STR_NET_ACCESS_DENIED, u"ifconfig");
    return SHELL_ACCESS_DENIED;
  }
  EFI_STATUS Status = SetManualAddress(Interface, &Manual);
  // 0.0.0.0, which only a mask without host numbers lets through, is no
  // gateway: the interface is left without one.
  EFI_IPv4_ADDRESS GatewayCopy = Gateway;
  const BOOLEAN None = IsIpv4Zero(Gateway);
  if (!EFI_ERROR(Status)) {
    Status = Interface.Config->SetData(Interface.Config, Ip4Config2DataTypeGateway, None ? 0 : sizeof(GatewayCopy),
                                       None ? nullptr : &GatewayCopy);
  }
  if (EFI_ERROR(Status)) {
    PrintNetwork1(STR_IFC_SET_FAILED);
    return SHELL_ACCESS_DENIED;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS SetDns(const IFCONFIG_INTERFACE& Interface, SPAN<const CHAR16*> Words) {
  POOL_PTR<EFI_IPv4_ADDRESS> Servers = AllocateArray<EFI_IPv4_ADDRESS>(Words.Count == 0 ? 1 : Words.Count);
  if (!Servers) {
    PrintNetwork1(STR_NET_OUT_OF_MEMORY, u"ifconfig");
    return SHELL_OUT_OF_RESOURCES;
  }
  for (UINTN I = 0; I < Words.Count; ++I) {
    if (!TextToIpv4Address(Words[I], &Servers[I])) {
      PrintNetwork1(STR_IFC_BAD_ADDRESS, Words[I]);
      return SHELL_INVALID_PARAMETER;
    }
  }
  // No address clears the list.
  const UINTN Size = Words.Count * sizeof(EFI_IPv4_ADDRESS);
  if (EFI_ERROR(Interface.Config->SetData(Interface.Config, Ip4Config2DataTypeDnsServer, Size,
                                          Size == 0 ? nullptr : Servers.Get()))) {
    PrintNetwork1(STR_NET_ACCESS_DENIED, u"ifconfig");
    return SHELL_ACCESS_DENIED;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS RunOne(const IFCONFIG_INTERFACE& Interface, SET_WORD Kind, SPAN<const CHAR16*> Words) {
  switch (Kind) {
    case SET_DHCP:
      if (EFI_ERROR(SetPolicy(Interface, Ip4Config2PolicyDhcp))) {
        PrintNetwork1(STR_NET_ACCESS_DENIED, u"ifconfig");
        return SHELL_ACCESS_DENIED;
      }
      return SHELL_SUCCESS;
    case SET_STATIC:
      return SetStatic(Interface, Words);
    case SET_DNS:
      return SetDns(Interface, Words);
  }
  return SHELL_INVALID_PARAMETER;
}

}  // namespace

SHELL_STATUS RunSetCommands(const IFCONFIG_INTERFACE& Interface, SPAN<const CHAR16*> Words) {
  UINT32 Duplicates = 0;
  UINT32 Conflicts = 0;
  UINTN Index = 0;
  while (Index < Words.Count) {
    const CHAR16* Word = Words[Index++];
    const SET_COMMAND* Command = FindSetCommand(Word);
    if (Command == nullptr) {
      if (StrAsciiICmp(Word, u"permanent") == 0) {
        PrintNetwork1(STR_IFC_UNSUPPORTED, Word);
        return SHELL_INVALID_PARAMETER;
      }
      PrintNetwork1(STR_IFC_UNKNOWN, Word);
      continue;
    }
    const UINTN Taken = WordsOf(Command->Kind, Words.Count - Index);
    const SPAN<const CHAR16*> Own(Words.Data + Index, Taken);
    // A skipped command takes its words with it: they are not commands.
    Index += Taken;
    if ((Duplicates & Command->DuplicateBit) != 0) {
      PrintNetwork1(STR_IFC_DUPLICATE, Word);
      continue;
    }
    if ((Conflicts & Command->ConflictBit) != 0) {
      PrintNetwork1(STR_IFC_CONFLICTING, Word);
      continue;
    }
    Duplicates |= Command->DuplicateBit;
    Conflicts |= Command->ConflictBit;
    const SHELL_STATUS Result = RunOne(Interface, Command->Kind, Own);
    if (Result != SHELL_SUCCESS) return Result;
  }
  return SHELL_SUCCESS;
}
