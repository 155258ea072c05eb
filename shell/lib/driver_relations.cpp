/*
 * Derives the relationships between handles from the protocols on each handle and the records of
 * who opened them. ClassifyHandles lists all handles and builds a mask for each, while
 * MarkByRecords turns open records into bits on the handle being read and on other handles the
 * records name. GetRelatedHandles filters that result by mask. GetChildHandles uses it once to
 * find the drivers of a controller and then once per driver to collect the children. GetHandleList
 * and HandleHasProtocol work without masks.
 */
#include "shell/lib/driver_relations.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/driver_configuration.h"
#include "platform/uefi/protocols/driver_diagnostics.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "shell/lib/protocol_peek.h"

namespace {

// Handles and Masks are parallel arrays of Count entries owned by ClassifyHandles; Masks[I]
// describes Handles[I]. Masks is a pointer, so marks can be added through a const CLASSIFIER.
struct CLASSIFIER {
  EFI_HANDLE* Handles;
  UINTN* Masks;
  UINTN Count;

  // Marks whichever handle of the list equals Handle.
  void Mark(EFI_HANDLE Handle, UINTN Bits) const {
    if (Handle == nullptr) return;
    for (UINTN I = 0; I < Count; ++I) {
      if (Handles[I] == Handle) Masks[I] |= Bits;
    }
  }
};

UINTN MaskOfProtocol(const EFI_GUID& Guid) {
  if (Guid == EFI_LOADED_IMAGE_PROTOCOL::GUID) return REL_IMAGE;
  if (Guid == EFI_DRIVER_BINDING_PROTOCOL::GUID) return REL_DRIVER_BINDING;
  if (Guid == EFI_DRIVER_CONFIGURATION2_PROTOCOL::GUID || Guid == EFI_DRIVER_CONFIGURATION_PROTOCOL::GUID) {
    return REL_DRIVER_CONFIGURATION;
  }
  if (Guid == EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::GUID || Guid == EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID) {
    return REL_DRIVER_DIAGNOSTICS;
  }
  if (Guid == EFI_COMPONENT_NAME2_PROTOCOL::GUID || Guid == EFI_COMPONENT_NAME_PROTOCOL::GUID) {
    return REL_COMPONENT_NAME;
  }
  if (Guid == EFI_DEVICE_PATH_PROTOCOL::GUID) return REL_DEVICE;
  return 0;
}

bool ByDriver(const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& Record) {
  // The bit is tested, not the whole value, because a driver may combine it with
  // EFI_OPEN_PROTOCOL_EXCLUSIVE.
  return (Record.Attributes & EFI_OPEN_PROTOCOL_BY_DRIVER) != 0;
}
bool ByChild(const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& Record) {
  return (Record.Attributes & EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER) != 0;
}

// The marks that the open records of one protocol of H give, for the driver
// and controller asked about.
void MarkByRecords(const CLASSIFIER& Table, UINTN H, EFI_HANDLE Driver, EFI_HANDLE Controller,
                   const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Records, UINTN RecordCount) {
  const EFI_HANDLE Handle = Table.Handles[H];
  // With no controller named, Driver is set, since ClassifyHandles skips the records when both are
  // nullptr. H then counts as managed if Driver opened one of its protocols by driver or for a
  // child.
  if (Controller == nullptr) {
    for (UINTN R = 0; R < RecordCount; ++R) {
      const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& Record = Records[R];
      if (Record.AgentHandle != Driver) continue;
      if (ByDriver(Record)) {
        Table.Masks[H] |= REL_CONTROLLER | REL_DEVICE;
        Table.Mark(Driver, REL_DEVICE_DRIVER);
      }
      if (ByChild(Record)) {
        Table.Masks[H] |= REL_CONTROLLER | REL_DEVICE;
        Table.Mark(Driver, REL_DEVICE_DRIVER | REL_BUS_DRIVER);
        // In such a record ControllerHandle is the child on whose behalf AgentHandle opened the
        // protocol on H.
        Table.Mark(Record.ControllerHandle, REL_CHILD | REL_DEVICE);
      }
    }
    return;
  }
  if (Handle != Controller) {
    // H opened a protocol of its own on behalf of Controller: H is its parent.
    for (UINTN R = 0; R < RecordCount; ++R) {
      // Driver plays no part here: a parent is marked whichever driver opened the protocol.
      if (ByChild(Records[R]) && Records[R].ControllerHandle == Controller) Table.Masks[H] |= REL_PARENT | REL_DEVICE;
    }
    return;
  }
  Table.Masks[H] |= REL_CONTROLLER | REL_DEVICE;
  for (UINTN R = 0; R < RecordCount; ++R) {
    const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& Record = Records[R];
    if (ByDriver(Record) && (Driver == nullptr || Record.AgentHandle == Driver)) {
      Table.Mark(Record.AgentHandle, REL_DEVICE_DRIVER);
    }
    if (ByChild(Record)) {
      // The driver filter covers only the child mark. When driver A is asked about, a record by
      // driver B leaves B's child unmarked, yet B still gains REL_DEVICE_DRIVER | REL_BUS_DRIVER,
      // 0x018.
      if (Driver == nullptr || Record.AgentHandle == Driver) Table.Mark(Record.ControllerHandle, REL_CHILD | REL_DEVICE);
      Table.Mark(Record.AgentHandle, REL_DEVICE_DRIVER | REL_BUS_DRIVER);
    }
  }
}

}  // namespace

EFI_STATUS ClassifyHandles(EFI_HANDLE Driver, EFI_HANDLE Controller, UINTN* Count, EFI_HANDLE** Handles,
                           UINTN** Masks) {
  *Count = 0;
  *Handles = nullptr;
  *Masks = nullptr;
  UINTN HandleCount = 0;
  EFI_HANDLE* AllHandleList = nullptr;
  const EFI_STATUS Status = gBS->LocateHandleBuffer(AllHandles, nullptr, nullptr, &HandleCount, &AllHandleList);
  if (EFI_ERROR(Status)) return Status;
  POOL_PTR<EFI_HANDLE> HandleOwner(AllHandleList);
  // Masks are only ORed into, so this relies on AllocateArray returning zeroed memory.
  POOL_PTR<UINTN> MaskOwner = AllocateArray<UINTN>(HandleCount);
  if (!MaskOwner) return EFI_OUT_OF_RESOURCES;

  const CLASSIFIER Table = {AllHandleList, MaskOwner.Get(), HandleCount};
  for (UINTN H = 0; H < HandleCount; ++H) {
    EFI_GUID** Protocols = nullptr;
    UINTN ProtocolCount = 0;
    // The handle may have gone since the list was taken; it keeps its place, with whatever marks
    // the records of other handles give it.
    if (EFI_ERROR(gBS->ProtocolsPerHandle(AllHandleList[H], &Protocols, &ProtocolCount))) continue;
    POOL_PTR<EFI_GUID*> ProtocolOwner(Protocols);
    for (UINTN P = 0; P < ProtocolCount; ++P) {
      Table.Masks[H] |= MaskOfProtocol(*Protocols[P]);
      // Open records matter only relative to a driver or controller; without either, the protocol
      // bits are the whole mask.
      if (Driver == nullptr && Controller == nullptr) continue;
      EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Records = nullptr;
      UINTN RecordCount = 0;
      if (EFI_ERROR(gBS->OpenProtocolInformation(AllHandleList[H], Protocols[P], &Records, &RecordCount))) continue;
      POOL_PTR<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> RecordOwner(Records);
      MarkByRecords(Table, H, Driver, Controller, Records, RecordCount);
    }
  }
  *Count = HandleCount;
  *Handles = HandleOwner.Release();
  *Masks = MaskOwner.Release();
  return EFI_SUCCESS;
}

EFI_STATUS GetRelatedHandles(EFI_HANDLE Driver, EFI_HANDLE Controller, UINTN Mask, UINTN* Count,
                             EFI_HANDLE** Handles) {
  if (Count == nullptr) return EFI_INVALID_PARAMETER;
  *Count = 0;
  if (Handles != nullptr) *Handles = nullptr;
  if ((Mask & REL_CHILD) != 0 && Driver == nullptr) return EFI_INVALID_PARAMETER;

  UINTN HandleCount = 0;
  EFI_HANDLE* AllHandleList = nullptr;
  UINTN* Masks = nullptr;
  const EFI_STATUS Status = ClassifyHandles(Driver, Controller, &HandleCount, &AllHandleList, &Masks);
  if (EFI_ERROR(Status)) return Status;
  POOL_PTR<EFI_HANDLE> HandleOwner(AllHandleList);
  POOL_PTR<UINTN> MaskOwner(Masks);

  UINTN Matching = 0;
  for (UINTN I = 0; I < HandleCount; ++I) {
    // All bits of Mask must be present: for 0x00C a handle with 0x086 fails, as only 0x004
    // remains. A Mask of 0 matches every handle.
    if ((Masks[I] & Mask) == Mask) ++Matching;
  }
  if (Matching == 0) return EFI_NOT_FOUND;
  if (Handles != nullptr) {
    POOL_PTR<EFI_HANDLE> Result = AllocateArray<EFI_HANDLE>(Matching + 1);
    if (!Result) return EFI_OUT_OF_RESOURCES;
    UINTN Filled = 0;
    for (UINTN I = 0; I < HandleCount; ++I) {
      if ((Masks[I] & Mask) == Mask) Result[Filled++] = AllHandleList[I];
    }
    *Handles = Result.Release();
  }
  *Count = Matching;
  return EFI_SUCCESS;
}

EFI_STATUS GetChildHandles(EFI_HANDLE Controller, UINTN* Count, EFI_HANDLE** Handles) {
  if (Count == nullptr) return EFI_INVALID_PARAMETER;
  *Count = 0;
  if (Handles != nullptr) *Handles = nullptr;
  UINTN DriverCount = 0;
  EFI_HANDLE* Drivers = nullptr;
  // With a nullptr driver, any agent that manages Controller counts; REL_DRIVER_BINDING then
  // leaves out agents whose handle carries no Driver Binding.
  EFI_STATUS Status =
      GetRelatedHandles(nullptr, Controller, REL_DRIVER_BINDING | REL_DEVICE_DRIVER, &DriverCount, &Drivers);
  if (EFI_ERROR(Status)) return Status;
  POOL_PTR<EFI_HANDLE> DriverOwner(Drivers);

  UINTN HandleCount = 0;
  EFI_HANDLE* AllHandleList = nullptr;
  Status = gBS->LocateHandleBuffer(AllHandles, nullptr, nullptr, &HandleCount, &AllHandleList);
  if (EFI_ERROR(Status)) return Status;
  FreePool(AllHandleList);
  // No handle can be a child more than once, so the whole list bounds the result.
  POOL_PTR<EFI_HANDLE> Result = AllocateArray<EFI_HANDLE>(HandleCount + 1);
  if (!Result) return EFI_OUT_OF_RESOURCES;

  UINTN Filled = 0;
  for (UINTN D = 0; D < DriverCount; ++D) {
    UINTN ChildCount = 0;
    EFI_HANDLE* Children = nullptr;
    // A driver that manages Controller without creating children ends here with EFI_NOT_FOUND,
    // which must not stop the search through the others.
    if (EFI_ERROR(GetRelatedHandles(Drivers[D], Controller, REL_CHILD | REL_DEVICE, &ChildCount, &Children))) {
      continue;
    }
    POOL_PTR<EFI_HANDLE> ChildOwner(Children);
    for (UINTN C = 0; C < ChildCount; ++C) {
      if (Children[C] == Controller) continue;
      bool Listed = false;
      // Two drivers may have opened Controller for the same child, so each candidate is checked
      // against those already kept.
      for (UINTN I = 0; I < Filled && !Listed; ++I) Listed = Result[I] == Children[C];
      // Handles may have come since the list was taken: never write past it.
      if (!Listed && Filled < HandleCount) Result[Filled++] = Children[C];
    }
  }
  *Count = Filled;
  if (Handles != nullptr && Filled != 0) *Handles = Result.Release();
  return EFI_SUCCESS;
}

EFI_HANDLE* GetHandleList(const EFI_GUID* Protocol) {
  const EFI_LOCATE_SEARCH_TYPE Search = Protocol == nullptr ? AllHandles : ByProtocol;
  UINTN Size = 0;
  // Asked with size 0, LocateHandle reports EFI_BUFFER_TOO_SMALL and the bytes needed. With no
  // handles to report it returns EFI_NOT_FOUND, and the loop is skipped.
  EFI_STATUS Status = gBS->LocateHandle(Search, Protocol, nullptr, &Size, nullptr);
  // Handles may arrive between the size query and the read: ask again then.
  for (int Attempt = 0; Attempt < 4 && Status == EFI_BUFFER_TOO_SMALL; ++Attempt) {
    // The extra zeroed entry ends the list, even when fewer handles come back than were measured:
    // with 8-byte handles, the 40 bytes for five become 48.
    POOL_PTR<EFI_HANDLE> Buffer(static_cast<EFI_HANDLE*>(AllocateZeroPool(Size + sizeof(EFI_HANDLE))));
    if (!Buffer) return nullptr;
    // LocateHandle overwrites Read with the size it needs; if the buffer proved too small, the
    // next attempt allocates by that size.
    UINTN Read = Size;
    Status = gBS->LocateHandle(Search, Protocol, nullptr, &Read, Buffer.Get());
    if (!EFI_ERROR(Status)) return Buffer.Release();
    Size = Read;
  }
  return nullptr;
}

bool HandleHasProtocol(EFI_HANDLE Handle, const EFI_GUID& Protocol) { return PeekProtocol(Handle, Protocol) != nullptr; }
