// The adapter-information detail: every information type the adapter
// supports, each with its block.
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/adapter_information.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/protocol_name_formats.h"
#include "shell/lib/protocol_names.h"

namespace {

// The block's fields are read only as far as the block the adapter gave.
template <typename BLOCK>
bool ReadBlock(const VOID* Block, UINTN Size, BLOCK* Out) {
  // A block that is too short is refused whole, and Out stays untouched. A longer one is accepted,
  // and its extra bytes are ignored.
  if (Size < sizeof(BLOCK)) return false;
  CopyMem(Out, Block, sizeof(BLOCK));
  return true;
}

// A branch returns only once it has printed its fields, so a known type with a short block falls
// through to the last line, just like an unknown type.
void AddInformation(DETAIL_TEXT& Text, const EFI_GUID& Type, const VOID* Block, UINTN Size) {
  if (Type == EFI_ADAPTER_INFO_MEDIA_STATE::GUID) {
    EFI_ADAPTER_INFO_MEDIA_STATE State;
    if (ReadBlock(Block, Size, &State)) {
      Text.Add(STR_PN_ADAPTER_MEDIA_STATE, State.MediaState, State.MediaState);
      return;
    }
  } else if (Type == EFI_ADAPTER_INFO_NETWORK_BOOT::GUID) {
    EFI_ADAPTER_INFO_NETWORK_BOOT Boot;
    if (ReadBlock(Block, Size, &Boot)) {
      // The fields are narrower than UINTN and are widened because they travel as arguments of a
      // format string.
      Text.Add(STR_PN_ADAPTER_NETWORK_BOOT, static_cast<UINTN>(Boot.iScsiIpv4BootCapablity),
               static_cast<UINTN>(Boot.iScsiIpv6BootCapablity), static_cast<UINTN>(Boot.FCoeBootCapablity),
               static_cast<UINTN>(Boot.OffloadCapability), static_cast<UINTN>(Boot.iScsiMpioCapability),
               static_cast<UINTN>(Boot.iScsiIpv4Boot), static_cast<UINTN>(Boot.iScsiIpv6Boot),
               static_cast<UINTN>(Boot.FCoeBoot));
      return;
    }
  } else if (Type == EFI_ADAPTER_INFO_SAN_MAC_ADDRESS::GUID) {
    EFI_ADAPTER_INFO_SAN_MAC_ADDRESS Mac;
    if (ReadBlock(Block, Size, &Mac)) {
      const UINT8* A = Mac.SanMacAddress.Addr;
      Text.Add(STR_PN_ADAPTER_SAN_MAC, static_cast<UINTN>(A[0]), static_cast<UINTN>(A[1]), static_cast<UINTN>(A[2]),
               static_cast<UINTN>(A[3]), static_cast<UINTN>(A[4]), static_cast<UINTN>(A[5]));
      return;
    }
  } else if (Type == EFI_ADAPTER_INFO_UNDI_IPV6_SUPPORT::GUID) {
    EFI_ADAPTER_INFO_UNDI_IPV6_SUPPORT Ipv6;
    if (ReadBlock(Block, Size, &Ipv6)) {
      Text.Add(STR_PN_ADAPTER_UNDI_IPV6, static_cast<UINTN>(Ipv6.Ipv6Support));
      return;
    }
  }
  Text.Add(STR_PN_ADAPTER_UNKNOWN_TYPE, &Type);
}

// These names are literals and must not be freed, unlike the result of GetProtocolName, which the
// caller below keeps in a POOL_PTR.
const CHAR16* StandardTypeName(const EFI_GUID& Type) {
  if (Type == EFI_ADAPTER_INFO_MEDIA_STATE::GUID) return u"gEfiAdapterInfoMediaStateGuid";
  if (Type == EFI_ADAPTER_INFO_NETWORK_BOOT::GUID) return u"gEfiAdapterInfoNetworkBootGuid";
  if (Type == EFI_ADAPTER_INFO_SAN_MAC_ADDRESS::GUID) return u"gEfiAdapterInfoSanMacAddressGuid";
  if (Type == EFI_ADAPTER_INFO_UNDI_IPV6_SUPPORT::GUID) return u"gEfiAdapterInfoUndiIpv6SupportGuid";
  return nullptr;
}

}  // namespace

// Gives null only for a handle without the protocol or when no text could be made. The short form
// is a pool copy of the literal, so the caller can own and free either form in the same way.
CHAR16* AdapterInfoDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  auto* Adapter = PeekProtocol<EFI_ADAPTER_INFORMATION_PROTOCOL>(Handle);
  if (Adapter == nullptr) return nullptr;
  if (!Verbose) return StrDup(u"AdapterInfo");
  EFI_GUID* Types = nullptr;
  UINTN Count = 0;
  DETAIL_TEXT Text;
  const EFI_STATUS Status = Adapter->GetSupportedTypes(Adapter, &Types, &Count);
  if (EFI_ERROR(Status)) {
    // A failed type query still yields a text, which shows the status in place of the list.
    Text.Add(STR_PN_ADAPTER_NO_TYPES, Status);
    return Text.Release();
  }
  // The adapter allocates the type array and leaves freeing it to the caller; the owner does so
  // when the function returns.
  POOL_PTR<EFI_GUID> TypesOwner(Types);
  Text.Add(STR_PN_ADAPTER_TYPES);
  for (UINTN I = 0; I < Count && Types != nullptr; ++I) {
    Text.Add(STR_PN_ADAPTER_TYPE_GUID, I + 1, &Types[I]);
    // The name is looked for first among the standard types, then in the protocol names, and last
    // falls back to UnknownInfoType. Known must live as long as Name, which may point into it.
    POOL_PTR<CHAR16> Known(StandardTypeName(Types[I]) == nullptr ? GetProtocolName(&Types[I], nullptr) : nullptr);
    const CHAR16* Name = StandardTypeName(Types[I]);
    if (Name == nullptr) Name = Known ? Known.Get() : u"UnknownInfoType";
    Text.Add(STR_PN_ADAPTER_TYPE_NAME, Name);
    VOID* Block = nullptr;
    UINTN Size = 0;
    const EFI_STATUS InfoStatus = Adapter->GetInformation(Adapter, &Types[I], &Block, &Size);
    // The block is owned before the status is checked, so the early continue releases it as well.
    POOL_PTR<UINT8> BlockOwner(static_cast<UINT8*>(Block));
    if (EFI_ERROR(InfoStatus)) {
      Text.Add(STR_PN_ADAPTER_NO_INFO, InfoStatus);
      // One type without information does not end the list; the next type is still asked.
      continue;
    }
    AddInformation(Text, Types[I], Block, Size);
  }
  return Text.Release();
}
