#include "shell/core/device_names.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/component_name.h"

namespace {

// Handles of the agents that opened any protocol of Handle with one of the
// Attributes bits, and (for BY_CHILD_CONTROLLER) the controller they name.
// Calls Visit(Agent, Controller) until it answers true.
template <typename VISIT>
bool ForEachOpener(EFI_HANDLE Handle, UINT32 Attributes, VISIT Visit) {
  EFI_GUID** Protocols = nullptr;
  UINTN ProtocolCount = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(Handle, &Protocols, &ProtocolCount))) return false;
  POOL_PTR<EFI_GUID*> ProtocolOwner(Protocols);
  for (UINTN P = 0; P < ProtocolCount; ++P) {
    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Entries = nullptr;
    UINTN EntryCount = 0;
    if (EFI_ERROR(gBS->OpenProtocolInformation(Handle, Protocols[P], &Entries, &EntryCount))) continue;
    POOL_PTR<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> EntryOwner(Entries);
    for (UINTN E = 0; E < EntryCount; ++E) {
      if ((Entries[E].Attributes & Attributes) != 0 && Visit(Entries[E].AgentHandle, Entries[E].ControllerHandle)) {
        return true;
      }
    }
  }
  return false;
}

// The language of Supported that best fits Wanted: an exact match, else one
// sharing its primary tag, else the first one. Version 1 lists 3-letter codes
// without separators. A new ASCII string, or nullptr.
CHAR8* BestLanguage(const CHAR8* Supported, const CHAR8* Wanted, bool Iso639) {
  if (Supported == nullptr || *Supported == 0) return nullptr;
  const CHAR8* Best = Supported;
  UINTN BestLength = 0;
  int BestScore = -1;
  for (const CHAR8* Cursor = Supported; *Cursor != 0;) {
    UINTN Length = 0;
    if (Iso639) {
      while (Length < 3 && Cursor[Length] != 0) ++Length;
    } else {
      while (Cursor[Length] != 0 && Cursor[Length] != ';') ++Length;
    }
    int Score = 0;
    if (Wanted != nullptr) {
      UINTN Same = 0;
      while (Same < Length && Wanted[Same] != 0 && (Cursor[Same] | 0x20) == (Wanted[Same] | 0x20)) ++Same;
      if (Same == Length && Wanted[Same] == 0) {
        Score = 2;
      } else if (Same >= 2 && (Same == Length || Cursor[Same] == '-') && (Wanted[Same] == 0 || Wanted[Same] == '-')) {
        Score = 1;
      }
    }
    if (Score > BestScore) {
      Best = Cursor;
      BestLength = Length;
      BestScore = Score;
    }
    Cursor += Length;
    if (*Cursor == ';') ++Cursor;
    if (Length == 0) break;
  }
  auto* Result = static_cast<CHAR8*>(AllocateZeroPool(BestLength + 1));
  if (Result != nullptr) CopyMem(Result, Best, BestLength);
  return Result;
}

// What the component-name protocol of Driver calls Controller (or its Child).
CHAR16* AskDriver(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child, const CHAR8* Language) {
  VOID* Interface = nullptr;
  CHAR16* Name = nullptr;
  if (!EFI_ERROR(gBS->HandleProtocol(Driver, &EFI_COMPONENT_NAME2_PROTOCOL::GUID, &Interface))) {
    auto* ComponentName = static_cast<EFI_COMPONENT_NAME2_PROTOCOL*>(Interface);
    POOL_PTR<CHAR8> Best(BestLanguage(ComponentName->SupportedLanguages, Language, false));
    if (Best && !EFI_ERROR(ComponentName->GetControllerName(ComponentName, Controller, Child, Best.Get(), &Name)) &&
        Name != nullptr) {
      return StrDup(Name);
    }
    return nullptr;
  }
  if (!EFI_ERROR(gBS->HandleProtocol(Driver, &EFI_COMPONENT_NAME_PROTOCOL::GUID, &Interface))) {
    auto* ComponentName = static_cast<EFI_COMPONENT_NAME_PROTOCOL*>(Interface);
    POOL_PTR<CHAR8> Best(BestLanguage(ComponentName->SupportedLanguages, Language, true));
    if (Best && !EFI_ERROR(ComponentName->GetControllerName(ComponentName, Controller, Child, Best.Get(), &Name)) &&
        Name != nullptr) {
      return StrDup(Name);
    }
  }
  return nullptr;
}

CHAR16* NameFromDrivers(EFI_HANDLE Device, const CHAR8* Language) {
  CHAR16* Name = nullptr;
  (void)ForEachOpener(Device, EFI_OPEN_PROTOCOL_BY_DRIVER, [&](EFI_HANDLE Driver, EFI_HANDLE) {
    Name = AskDriver(Driver, Device, nullptr, Language);
    return Name != nullptr;
  });
  if (Name != nullptr) return Name;
  // A child names itself through the drivers of the controllers it came from:
  // they opened a protocol of their controller on its behalf.
  UINTN HandleCount = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(AllHandles, nullptr, nullptr, &HandleCount, &Handles))) return nullptr;
  POOL_PTR<EFI_HANDLE> HandleOwner(Handles);
  for (UINTN I = 0; I < HandleCount && Name == nullptr; ++I) {
    const EFI_HANDLE Parent = Handles[I];
    if (Parent == Device) continue;
    const bool IsParent = ForEachOpener(Parent, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER,
                                        [&](EFI_HANDLE, EFI_HANDLE Controller) { return Controller == Device; });
    if (!IsParent) continue;
    (void)ForEachOpener(Parent, EFI_OPEN_PROTOCOL_BY_DRIVER, [&](EFI_HANDLE Driver, EFI_HANDLE) {
      Name = AskDriver(Driver, Parent, Device, Language);
      return Name != nullptr;
    });
  }
  return Name;
}

}  // namespace

EFI_STATUS EFIAPI ShellGetDeviceName(EFI_HANDLE DeviceHandle, EFI_SHELL_DEVICE_NAME_FLAGS Flags, CHAR8* Language,
                                     CHAR16** BestDeviceName) {
  if (BestDeviceName == nullptr || DeviceHandle == nullptr ||
      (Flags & (EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME | EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH)) == 0) {
    return EFI_INVALID_PARAMETER;
  }
  *BestDeviceName = nullptr;
  if ((Flags & EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME) != 0) {
    *BestDeviceName = NameFromDrivers(DeviceHandle, Language);
  }
  if (*BestDeviceName == nullptr && (Flags & EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH) != 0) {
    VOID* Interface = nullptr;
    if (!EFI_ERROR(gBS->HandleProtocol(DeviceHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) {
      *BestDeviceName = ConvertDevicePathToText(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface), TRUE, TRUE);
    }
  }
  return *BestDeviceName == nullptr ? EFI_NOT_FOUND : EFI_SUCCESS;
}
