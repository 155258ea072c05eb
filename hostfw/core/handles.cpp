/*
 * Keeps the table of handles and of the interfaces on them, and decides who may hold an interface
 * and when it may go. An EFI_HANDLE is simply the address of a record here, so look-ups test it
 * against the live set before using it. Installing stores the interface first and then queues it
 * for matching registrations. Removal has the holding drivers stopped, then erases the entry, and
 * the last entry to go retires the handle. The opens recorded on an interface settle whether a
 * later open, uninstall or reinstall succeeds. Stopping or connecting drivers can change these
 * lists, so interface pointers are looked up again afterwards.
 */
#include "hostfw/core/handles.h"

#include <algorithm>
#include <cstring>

#include "hostfw/core/device_path_nodes.h"

namespace hostfw {
namespace {

// Each of these is a separate bit, so an open entry can be tested with a mask. OpenProtocol
// compares whole values instead: it accepts each bit alone, and BY_DRIVER with EXCLUSIVE as the
// one combination.
constexpr UINT32 BY_HANDLE = EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL;
constexpr UINT32 GET = EFI_OPEN_PROTOCOL_GET_PROTOCOL;
constexpr UINT32 TEST = EFI_OPEN_PROTOCOL_TEST_PROTOCOL;
constexpr UINT32 BY_CHILD = EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER;
constexpr UINT32 BY_DRIVER = EFI_OPEN_PROTOCOL_BY_DRIVER;
constexpr UINT32 EXCLUSIVE = EFI_OPEN_PROTOCOL_EXCLUSIVE;

}  // namespace

// Only references are kept, so the memory and event services must outlive the database.
HANDLE_DATABASE::HANDLE_DATABASE(MEMORY& Memory, EVENTS& Events) : Memory(Memory), Events(Events) {}

HANDLE_DATABASE::~HANDLE_DATABASE() = default;

// The pointer is only compared with the live set, not dereferenced, until it is known to be ours.
// A null, invented or retired handle therefore gives nullptr, and callers turn that into an error
// status.
HANDLE_DATABASE::HANDLE* HANDLE_DATABASE::Find(EFI_HANDLE Handle) const {
  if (Handle == nullptr || Live.count(Handle) == 0) return nullptr;
  return static_cast<HANDLE*>(Handle);
}

// At most one entry can match, because InstallProtocolInterface refuses a GUID the handle already
// carries. The result stays valid while other interfaces come and go, since the list owns its
// records through pointers, but not once this interface itself is removed.
HANDLE_DATABASE::INTERFACE* HANDLE_DATABASE::FindInterface(EFI_HANDLE Handle, const EFI_GUID& Protocol) const {
  HANDLE* H = Find(Handle);
  if (H == nullptr) return nullptr;
  for (const auto& I : H->Interfaces)
    if (I->Protocol == Protocol) return I.get();
  return nullptr;
}

void* HANDLE_DATABASE::InterfaceOf(EFI_HANDLE Handle, const EFI_GUID& Protocol) const {
  INTERFACE* I = FindInterface(Handle, Protocol);
  return I == nullptr ? nullptr : I->Interface;
}

// The key is the address of the registration record. It comes from an image, so it is compared
// with the known records before anything is read through it; a cancelled key gives nullptr.
HANDLE_DATABASE::REGISTRATION* HANDLE_DATABASE::FindRegistration(void* Key) const {
  for (const auto& R : Registrations)
    if (R.get() == Key) return R.get();
  return nullptr;
}

void HANDLE_DATABASE::Notify(EFI_HANDLE Handle, const EFI_GUID& Protocol, void* Interface) {
  // The events are collected first and signalled after the loop, because a notify function may
  // register or cancel and so change the list being walked. By then the new entry is in every
  // matching queue, so the function can fetch it at once.
  std::vector<EFI_EVENT> ToSignal;
  for (const auto& R : Registrations) {
    if (R->Protocol == Protocol) {
      R->Fresh.emplace_back(Handle, Interface);
      ToSignal.push_back(R->Event);
    }
  }
  for (EFI_EVENT E : ToSignal) (void)Events.SignalEvent(E);
}

EFI_STATUS HANDLE_DATABASE::InstallProtocolInterface(EFI_HANDLE* Handle, const EFI_GUID* Protocol,
                                                     EFI_INTERFACE_TYPE Type, void* Interface) {
  if (Handle == nullptr || Protocol == nullptr || Type != EFI_NATIVE_INTERFACE) return EFI_INVALID_PARAMETER;
  HANDLE* H = nullptr;
  if (*Handle != nullptr) {
    H = Find(*Handle);
    if (H == nullptr) return EFI_INVALID_PARAMETER;
    // A handle carries a protocol once only; FindInterface and the removal by GUID both depend on
    // this.
    if (FindInterface(H, *Protocol) != nullptr) return EFI_INVALID_PARAMETER;
  }
  auto Entry = std::make_unique<INTERFACE>();
  Entry->Protocol = *Protocol;
  Entry->Interface = Interface;
  // The handle is created only after all checks have passed, so a refused call leaves no empty
  // record. A live handle thus has at least one interface from the end of this call on, which
  // DeleteHandle relies on when it takes the front one.
  if (H == nullptr) {
    Handles.push_back(std::make_unique<HANDLE>());
    H = Handles.back().get();
    Live.insert(H);
    *Handle = H;
  }
  H->Interfaces.push_back(std::move(Entry));
  // Comes last, so that a notify function already finds the interface on the handle and the
  // caller's handle variable filled in.
  Notify(H, *Protocol, Interface);
  return EFI_SUCCESS;
}

bool HANDLE_DATABASE::ReleaseInterface(EFI_HANDLE Handle, const EFI_GUID& Protocol) {
  // Stop each driver that holds the interface, then drop the opens that need
  // no consent (UEFI 2.10, 7.3.3: uninstall disconnects, and reconnects on failure).
  bool Stopped = false;
  // One driver is stopped per round and the search then starts afresh, because a disconnect may
  // alter the open list or remove the interface altogether. An interface that has vanished counts
  // as released.
  for (;;) {
    INTERFACE* I = FindInterface(Handle, Protocol);
    if (I == nullptr) return true;
    EFI_HANDLE Driver = nullptr;
    for (const OPEN& O : I->Opens) {
      if (O.Attributes & BY_DRIVER) {
        Driver = O.Agent;
        break;
      }
    }
    if (Driver == nullptr) break;
    if (EFI_ERROR(DisconnectController(Handle, Driver, nullptr))) break;
    Stopped = true;
    // A driver that returned success but kept its open would loop here forever.
    I = FindInterface(Handle, Protocol);
    if (I == nullptr) return true;
    bool StillHeld = std::any_of(I->Opens.begin(), I->Opens.end(),
                                 [&](const OPEN& O) { return O.Agent == Driver && (O.Attributes & BY_DRIVER); });
    if (StillHeld) break;
  }
  INTERFACE* I = FindInterface(Handle, Protocol);
  if (I == nullptr) return true;
  // What survives this are opens by child controllers, exclusive opens and drivers that would not
  // stop. Any one of them makes the release fail. For example, one GET and one BY_CHILD entry
  // leave the BY_CHILD entry, and the result is false.
  I->Opens.erase(std::remove_if(I->Opens.begin(), I->Opens.end(),
                                [](const OPEN& O) { return (O.Attributes & (BY_HANDLE | GET | TEST)) != 0; }),
                 I->Opens.end());
  if (I->Opens.empty()) return true;
  // Reconnects only if some driver was really stopped, so a refused uninstall leaves an untouched
  // controller alone. The plain opens dropped above are not put back.
  if (Stopped) (void)ConnectController(Handle, nullptr, nullptr, TRUE);
  return false;
}

// Erases without asking anyone; the callers run ReleaseInterface first. If that step already made
// the handle disappear, the look-up fails and nothing happens.
void HANDLE_DATABASE::RemoveInterface(EFI_HANDLE Handle, const EFI_GUID& Protocol) {
  HANDLE* H = Find(Handle);
  if (H == nullptr) return;
  auto& List = H->Interfaces;
  List.erase(std::remove_if(List.begin(), List.end(), [&](const auto& I) { return I->Protocol == Protocol; }),
             List.end());
  if (List.empty()) {
    // The handle goes with its last protocol; pending notify entries must not
    // hand it out afterwards.
    for (auto& R : Registrations)
      R->Fresh.erase(std::remove_if(R->Fresh.begin(), R->Fresh.end(), [&](const auto& F) { return F.first == Handle; }),
                     R->Fresh.end());
    // From here on Find rejects the handle, although its record still exists.
    Live.erase(H);
    // The record stays allocated, so no later handle can get its address: a
    // stale handle an image kept must never name a new one.
    auto Gone = std::find_if(Handles.begin(), Handles.end(), [&](const auto& P) { return P.get() == H; });
    Retired.push_back(std::move(*Gone));
    Handles.erase(Gone);
  }
}

EFI_STATUS HANDLE_DATABASE::UninstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Protocol, void* Interface) {
  if (Protocol == nullptr || Find(Handle) == nullptr) return EFI_INVALID_PARAMETER;
  INTERFACE* I = FindInterface(Handle, *Protocol);
  // The interface pointer must match as well as the GUID, so a caller cannot remove an interface
  // that has since been replaced by another.
  if (I == nullptr || I->Interface != Interface) return EFI_NOT_FOUND;
  if (!ReleaseInterface(Handle, *Protocol)) return EFI_ACCESS_DENIED;
  RemoveInterface(Handle, *Protocol);
  return EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::ReinstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Protocol,
                                                       void* OldInterface, void* NewInterface) {
  if (Protocol == nullptr || Find(Handle) == nullptr) return EFI_INVALID_PARAMETER;
  INTERFACE* I = FindInterface(Handle, *Protocol);
  if (I == nullptr || I->Interface != OldInterface) return EFI_NOT_FOUND;
  if (!ReleaseInterface(Handle, *Protocol)) return EFI_ACCESS_DENIED;
  // Looked up again because stopping the drivers may have removed the interface, which
  // ReleaseInterface also reports as success.
  I = FindInterface(Handle, *Protocol);
  if (I == nullptr) return EFI_NOT_FOUND;
  // The entry is changed in place, so the handle keeps its identity and the protocol its position.
  // The order matters: the new pointer is stored, then announced, and only then are drivers
  // connected, so none of them sees the old one.
  I->Interface = NewInterface;
  Notify(Handle, *Protocol, NewInterface);
  // Drivers that were stopped get the new interface.
  (void)ConnectController(Handle, nullptr, nullptr, TRUE);
  return EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::InstallMultiple(EFI_HANDLE* Handle, const std::vector<PAIR>& Pairs) {
  if (Handle == nullptr) return EFI_INVALID_PARAMETER;
  // A device path already on another handle would make two handles one device
  // (UEFI 2.10, 7.3.16).
  for (const PAIR& P : Pairs) {
    if (*P.Protocol == EFI_DEVICE_PATH_PROTOCOL::GUID && P.Interface != nullptr) {
      auto* Path = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(P.Interface);
      EFI_HANDLE Found = nullptr;
      EFI_DEVICE_PATH_PROTOCOL* Remaining = Path;
      // LocateDevicePath moves Remaining past the part that an existing handle covers. If only the
      // end node is left, the whole path is already taken; if a parent covers just the first
      // nodes, more remains and the install may go on. Remaining is a local copy, so the caller's
      // path pointer is unchanged.
      if (LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::GUID, &Remaining, &Found) == EFI_SUCCESS && IsEndNode(Remaining))
        return EFI_ALREADY_STARTED;
    }
  }
  // At TPL_NOTIFY the notify functions up to that level wait until RestoreTpl, so they see the
  // complete set of interfaces or, after a rollback, none of it. Every way out below this point
  // has to pass through RestoreTpl.
  EFI_TPL Old = Events.RaiseTpl(TPL_NOTIFY);
  EFI_HANDLE Original = *Handle;
  EFI_STATUS Status = EFI_SUCCESS;
  size_t Done = 0;
  // The first successful install fills in a null handle, and the later pairs then join it. Done
  // ends as the index of the pair that failed: if the third of four fails, Done is 2, and the
  // rollback removes pairs 1 and 0, newest first.
  for (; Done < Pairs.size(); ++Done) {
    Status = InstallProtocolInterface(Handle, Pairs[Done].Protocol, EFI_NATIVE_INTERFACE, Pairs[Done].Interface);
    if (EFI_ERROR(Status)) break;
  }
  if (EFI_ERROR(Status)) {
    while (Done-- > 0) (void)UninstallProtocolInterface(*Handle, Pairs[Done].Protocol, Pairs[Done].Interface);
    *Handle = Original;
  }
  Events.RestoreTpl(Old);
  return Status;
}

EFI_STATUS HANDLE_DATABASE::UninstallMultiple(EFI_HANDLE Handle, const std::vector<PAIR>& Pairs) {
  if (Find(Handle) == nullptr) return EFI_INVALID_PARAMETER;
  EFI_STATUS Status = EFI_SUCCESS;
  size_t Done = 0;
  for (; Done < Pairs.size(); ++Done) {
    Status = UninstallProtocolInterface(Handle, Pairs[Done].Protocol, Pairs[Done].Interface);
    if (EFI_ERROR(Status)) break;
  }
  // Whatever status the failing pair gave, the caller gets EFI_INVALID_PARAMETER.
  if (EFI_ERROR(Status)) {
    // All or nothing: put back what was removed. The handle may be gone by now.
    EFI_HANDLE Target = Find(Handle) != nullptr ? Handle : nullptr;
    // Puts the pairs back in reverse order of removal. With a null Target the first install
    // creates a new handle and stores it there, so the remaining pairs land on that same handle.
    while (Done-- > 0)
      (void)InstallProtocolInterface(&Target, Pairs[Done].Protocol, EFI_NATIVE_INTERFACE, Pairs[Done].Interface);
    return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::HandleProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, void** Interface) {
  // Recorded as a BY_HANDLE open without a controller, so repeated calls raise the count of one
  // entry. ReleaseInterface drops such opens, and they do not block an uninstall.
  return OpenProtocol(Handle, Protocol, Interface, FirmwareAgent, nullptr, BY_HANDLE);
}

EFI_STATUS HANDLE_DATABASE::RegisterProtocolNotify(const EFI_GUID* Protocol, EFI_EVENT Event, void** Registration) {
  if (Registration == nullptr) return EFI_INVALID_PARAMETER;
  if (Event == nullptr) {
    // UEFI 2.10: a null event cancels the registration given.
    auto It = std::find_if(Registrations.begin(), Registrations.end(),
                           [&](const auto& R) { return R.get() == *Registration; });
    if (It == Registrations.end()) return EFI_INVALID_PARAMETER;
    Registrations.erase(It);
    return EFI_SUCCESS;
  }
  if (Protocol == nullptr || !Events.IsEvent(Event)) return EFI_INVALID_PARAMETER;
  // The queue starts empty: interfaces installed earlier are not reported, only those that Notify
  // adds from now on. The record's address becomes the key the caller passes to the locate
  // services.
  auto R = std::make_unique<REGISTRATION>();
  R->Protocol = *Protocol;
  R->Event = Event;
  *Registration = R.get();
  Registrations.push_back(std::move(R));
  return EFI_SUCCESS;
}

void HANDLE_DATABASE::ForgetEvent(EFI_EVENT Event) {
  Registrations.erase(std::remove_if(Registrations.begin(), Registrations.end(),
                                     [&](const auto& R) { return R->Event == Event; }),
                      Registrations.end());
}

// The result follows handle creation order. The first two searches only read, but ByRegisterNotify
// takes an entry off the queue, so calling it twice gives two different answers. An empty result
// is reported as EFI_NOT_FOUND.
std::vector<EFI_HANDLE> HANDLE_DATABASE::Search(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol,
                                                void* SearchKey, EFI_STATUS& Status) {
  std::vector<EFI_HANDLE> Result;
  Status = EFI_SUCCESS;
  switch (SearchType) {
    case AllHandles:
      for (const auto& H : Handles) Result.push_back(H.get());
      break;
    case ByProtocol:
      if (Protocol == nullptr) {
        Status = EFI_INVALID_PARAMETER;
        return Result;
      }
      for (const auto& H : Handles)
        if (FindInterface(H.get(), *Protocol) != nullptr) Result.push_back(H.get());
      break;
    case ByRegisterNotify: {
      REGISTRATION* R = FindRegistration(SearchKey);
      if (R == nullptr) {
        Status = EFI_INVALID_PARAMETER;
        return Result;
      }
      // One handle per call, each new installation once.
      if (!R->Fresh.empty()) {
        Result.push_back(R->Fresh.front().first);
        R->Fresh.pop_front();
      }
      break;
    }
    default:
      Status = EFI_INVALID_PARAMETER;
      return Result;
  }
  if (Result.empty()) Status = EFI_NOT_FOUND;
  return Result;
}

EFI_STATUS HANDLE_DATABASE::LocateHandle(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol,
                                         void* SearchKey, UINTN* BufferSize, EFI_HANDLE* Buffer) {
  if (BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  if (SearchType == ByRegisterNotify) {
    // Peek first: a too-small buffer must not consume the notification.
    REGISTRATION* R = FindRegistration(SearchKey);
    if (R == nullptr) return EFI_INVALID_PARAMETER;
    if (R->Fresh.empty()) return EFI_NOT_FOUND;
    if (*BufferSize < sizeof(EFI_HANDLE)) {
      *BufferSize = sizeof(EFI_HANDLE);
      return EFI_BUFFER_TOO_SMALL;
    }
    if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  }
  EFI_STATUS Status;
  std::vector<EFI_HANDLE> Found = Search(SearchType, Protocol, SearchKey, Status);
  if (EFI_ERROR(Status)) return Status;
  UINTN Needed = Found.size() * sizeof(EFI_HANDLE);
  // The size is checked before the buffer pointer, so a caller may ask for the size with a null
  // buffer and a size of 0. With three handles of 8 bytes each, it gets EFI_BUFFER_TOO_SMALL and
  // 24, and the second call with 24 bytes succeeds.
  if (*BufferSize < Needed) {
    *BufferSize = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  std::copy(Found.begin(), Found.end(), Buffer);
  *BufferSize = Needed;
  return EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol,
                                               void* SearchKey, UINTN* Count, EFI_HANDLE** Buffer) {
  if (Count == nullptr || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  *Count = 0;
  *Buffer = nullptr;
  EFI_STATUS Status;
  std::vector<EFI_HANDLE> Found = Search(SearchType, Protocol, SearchKey, Status);
  if (EFI_ERROR(Status)) return Status;
  void* Out = nullptr;
  // The array comes from boot services pool and passes to the caller, who frees it with FreePool.
  // The outputs were zeroed above, so a failure leaves no stale pointer in them.
  Status = Memory.AllocatePool(EfiBootServicesData, Found.size() * sizeof(EFI_HANDLE), &Out);
  if (EFI_ERROR(Status)) return EFI_OUT_OF_RESOURCES;
  std::copy(Found.begin(), Found.end(), static_cast<EFI_HANDLE*>(Out));
  *Count = Found.size();
  *Buffer = static_cast<EFI_HANDLE*>(Out);
  return EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::LocateProtocol(const EFI_GUID* Protocol, void* Registration, void** Interface) {
  if (Interface == nullptr) return EFI_INVALID_PARAMETER;
  *Interface = nullptr;
  if (Protocol == nullptr) return EFI_INVALID_PARAMETER;
  // With a registration key the queue alone decides: Protocol must still be non-null, but its GUID
  // is not compared. Each successful call uses up one entry. Without a key, the first handle in
  // creation order that has the protocol wins.
  if (Registration != nullptr) {
    REGISTRATION* R = FindRegistration(Registration);
    if (R == nullptr || R->Fresh.empty()) return EFI_NOT_FOUND;
    *Interface = R->Fresh.front().second;
    R->Fresh.pop_front();
    return EFI_SUCCESS;
  }
  for (const auto& H : Handles) {
    if (INTERFACE* I = FindInterface(H.get(), *Protocol)) {
      *Interface = I->Interface;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS HANDLE_DATABASE::LocateDevicePath(const EFI_GUID* Protocol, EFI_DEVICE_PATH_PROTOCOL** DevicePath,
                                             EFI_HANDLE* Device) {
  if (Protocol == nullptr || DevicePath == nullptr || *DevicePath == nullptr || Device == nullptr)
    return EFI_INVALID_PARAMETER;
  if (DevicePathSize(*DevicePath) == 0) return EFI_INVALID_PARAMETER;
  // The handle whose device path is the longest node-wise prefix of the path.
  long Best = -1;
  EFI_HANDLE BestHandle = nullptr;
  for (const auto& H : Handles) {
    if (FindInterface(H.get(), *Protocol) == nullptr) continue;
    INTERFACE* Path = FindInterface(H.get(), EFI_DEVICE_PATH_PROTOCOL::GUID);
    if (Path == nullptr || Path->Interface == nullptr) continue;
    long Covered = MatchPrefix(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path->Interface), *DevicePath);
    // Since Best starts at -1, a result of 0 still counts as a match and a negative one does not.
    // The strict comparison keeps the earlier handle on a tie. With matches of 12 and 18 bytes,
    // the second handle is chosen and the caller's path pointer moves on by 18.
    if (Covered > Best) {
      Best = Covered;
      BestHandle = H.get();
    }
  }
  if (BestHandle == nullptr) return EFI_NOT_FOUND;
  *Device = BestHandle;
  *DevicePath = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<uint8_t*>(*DevicePath) + Best);
  return EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::ProtocolsPerHandle(EFI_HANDLE Handle, EFI_GUID*** Buffer, UINTN* Count) {
  HANDLE* H = Find(Handle);
  if (H == nullptr || Buffer == nullptr || Count == nullptr) return EFI_INVALID_PARAMETER;
  void* Out = nullptr;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers.
  if (EFI_ERROR(Memory.AllocatePool(EfiBootServicesData, H->Interfaces.size() * sizeof(EFI_GUID*), &Out)))
    return EFI_OUT_OF_RESOURCES;
  auto** List = static_cast<EFI_GUID**>(Out);
  // The GUIDs point into the database, as on real firmware; they live as long
  // as the interface does.
  for (size_t I = 0; I < H->Interfaces.size(); ++I) List[I] = &H->Interfaces[I]->Protocol;
  *Buffer = List;
  *Count = H->Interfaces.size();
  return EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::OpenProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, void** Interface,
                                         EFI_HANDLE Agent, EFI_HANDLE Controller, UINT32 Attributes) {
  if (Protocol == nullptr) return EFI_INVALID_PARAMETER;
  // TEST is the one mode that never writes to Interface, so a null pointer is accepted for it here
  // and the writes further down are guarded the same way.
  if (Attributes != TEST && Interface == nullptr) return EFI_INVALID_PARAMETER;
  if (Find(Handle) == nullptr) return EFI_INVALID_PARAMETER;
  // Checks which handles each mode needs. Those that tie a driver or a child to a controller want
  // both to be live, EXCLUSIVE needs only its agent, and the plain modes accept any agent, null
  // included.
  switch (Attributes) {
    case BY_CHILD:
      if (Find(Agent) == nullptr || Find(Controller) == nullptr || Handle == Controller) return EFI_INVALID_PARAMETER;
      break;
    case BY_DRIVER:
    case BY_DRIVER | EXCLUSIVE:
      if (Find(Agent) == nullptr || Find(Controller) == nullptr) return EFI_INVALID_PARAMETER;
      break;
    case EXCLUSIVE:
      if (Find(Agent) == nullptr) return EFI_INVALID_PARAMETER;
      break;
    case BY_HANDLE:
    case GET:
    case TEST:
      break;
    default:
      return EFI_INVALID_PARAMETER;
  }
  INTERFACE* I = FindInterface(Handle, *Protocol);
  if (I == nullptr) {
    if (Attributes != TEST) *Interface = nullptr;
    return EFI_UNSUPPORTED;
  }
  // UEFI 2.10, 7.3.9: the rules of BY_DRIVER and EXCLUSIVE against what is
  // already on the interface's open list.
  bool ByDriver = false, Exclusive = false, SameAgent = false;
  for (const OPEN& O : I->Opens) {
    if (O.Attributes & BY_DRIVER) ByDriver = true;
    if (O.Attributes & EXCLUSIVE) Exclusive = true;
    if (O.Agent == Agent && O.Attributes == Attributes && O.Controller == Controller) SameAgent = true;
  }
  if (Attributes == BY_DRIVER || Attributes == (BY_DRIVER | EXCLUSIVE) || Attributes == EXCLUSIVE) {
    // An exclusive open blocks all three of these modes, while an existing BY_DRIVER open blocks
    // only another plain BY_DRIVER. A request with EXCLUSIVE passes this check and then tries to
    // displace the drivers below.
    if (Exclusive || (Attributes == BY_DRIVER && ByDriver)) {
      // A driver repeating its own BY_DRIVER open for the same controller gets EFI_ALREADY_STARTED
      // together with the interface; another driver gets EFI_ACCESS_DENIED and a null pointer. A
      // repeated plain EXCLUSIVE open is denied even to its holder.
      if (SameAgent && Attributes != EXCLUSIVE) {
        *Interface = I->Interface;
        return EFI_ALREADY_STARTED;
      }
      *Interface = nullptr;
      return EFI_ACCESS_DENIED;
    }
    if (Attributes & EXCLUSIVE) {
      // Exclusive access takes the interface from the drivers that hold it.
      for (;;) {
        I = FindInterface(Handle, *Protocol);
        if (I == nullptr) return EFI_UNSUPPORTED;
        EFI_HANDLE Holder = nullptr;
        // The agent's own driver opens are passed over, so it is never disconnected to make room
        // for itself.
        for (const OPEN& O : I->Opens)
          if ((O.Attributes & BY_DRIVER) && O.Agent != Agent) Holder = O.Agent;
        if (Holder == nullptr) break;
        if (EFI_ERROR(DisconnectController(Handle, Holder, nullptr))) {
          *Interface = nullptr;
          return EFI_ACCESS_DENIED;
        }
        I = FindInterface(Handle, *Protocol);
        // A driver that reports success but keeps its open would be found again in every round, so
        // the request is denied instead of looping.
        if (I != nullptr && std::any_of(I->Opens.begin(), I->Opens.end(), [&](const OPEN& O) {
              return O.Agent == Holder && (O.Attributes & BY_DRIVER);
            })) {
          *Interface = nullptr;
          return EFI_ACCESS_DENIED;
        }
      }
    }
  }
  // An identical open, with the same agent, controller and attributes, raises the count of the
  // existing entry. Any difference in the three makes a new entry, so one agent can appear several
  // times on the list.
  for (OPEN& O : I->Opens) {
    if (O.Agent == Agent && O.Controller == Controller && O.Attributes == Attributes) {
      ++O.Count;
      if (Attributes != TEST) *Interface = I->Interface;
      return EFI_SUCCESS;
    }
  }
  I->Opens.push_back(OPEN{Agent, Controller, Attributes, 1});
  if (Attributes != TEST) *Interface = I->Interface;
  return EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::CloseProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, EFI_HANDLE Agent,
                                          EFI_HANDLE Controller) {
  if (Protocol == nullptr || Find(Handle) == nullptr || Find(Agent) == nullptr) return EFI_INVALID_PARAMETER;
  if (Controller != nullptr && Find(Controller) == nullptr) return EFI_INVALID_PARAMETER;
  INTERFACE* I = FindInterface(Handle, *Protocol);
  if (I == nullptr) return EFI_NOT_FOUND;
  size_t Before = I->Opens.size();
  // Neither attributes nor the count is looked at: one close removes all entries of this agent and
  // controller, even one opened five times. A second close then returns EFI_NOT_FOUND.
  I->Opens.erase(std::remove_if(I->Opens.begin(), I->Opens.end(),
                                [&](const OPEN& O) { return O.Agent == Agent && O.Controller == Controller; }),
                 I->Opens.end());
  return I->Opens.size() == Before ? EFI_NOT_FOUND : EFI_SUCCESS;
}

EFI_STATUS HANDLE_DATABASE::OpenProtocolInformation(EFI_HANDLE Handle, const EFI_GUID* Protocol,
                                                    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** Entries, UINTN* Count) {
  if (Protocol == nullptr || Entries == nullptr || Count == nullptr) return EFI_INVALID_PARAMETER;
  INTERFACE* I = FindInterface(Handle, *Protocol);
  if (I == nullptr) return EFI_NOT_FOUND;
  void* Out = nullptr;
  UINTN Size = I->Opens.size() * sizeof(EFI_OPEN_PROTOCOL_INFORMATION_ENTRY);
  if (EFI_ERROR(Memory.AllocatePool(EfiBootServicesData, Size, &Out))) return EFI_OUT_OF_RESOURCES;
  auto* List = static_cast<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY*>(Out);
  // The entries are copied by value, so the caller's list is a snapshot that later opens and
  // closes do not change.
  for (size_t N = 0; N < I->Opens.size(); ++N) {
    const OPEN& O = I->Opens[N];
    List[N] = EFI_OPEN_PROTOCOL_INFORMATION_ENTRY{O.Agent, O.Controller, O.Attributes, O.Count};
  }
  *Entries = List;
  *Count = I->Opens.size();
  return EFI_SUCCESS;
}

// Only the bookkeeping goes: no driver is asked to stop, and the counts do not matter.
void HANDLE_DATABASE::CloseAllOpensBy(EFI_HANDLE Agent) {
  for (const auto& H : Handles)
    for (const auto& I : H->Interfaces)
      I->Opens.erase(std::remove_if(I->Opens.begin(), I->Opens.end(), [&](const OPEN& O) { return O.Agent == Agent; }),
                     I->Opens.end());
}

void HANDLE_DATABASE::DeleteHandle(EFI_HANDLE Handle) {
  while (HANDLE* H = Find(Handle)) {
    // The GUID is copied because RemoveInterface destroys the record it lives in. The outcome of
    // the release is ignored, so an opener that refuses to let go cannot keep the protocol. The
    // loop ends when the last interface takes the handle with it.
    const EFI_GUID Protocol = H->Interfaces.front()->Protocol;
    (void)ReleaseInterface(Handle, Protocol);
    RemoveInterface(Handle, Protocol);
  }
}

// Handles come in creation order, each with its interfaces in list order. The entries are copies,
// so the result can be kept and compared after the database has changed.
std::vector<HANDLE_DATABASE::INSTALLED> HANDLE_DATABASE::Installed() const {
  std::vector<INSTALLED> Result;
  for (const auto& H : Handles)
    for (const auto& I : H->Interfaces) Result.push_back(INSTALLED{H.get(), I->Protocol, I->Interface});
  return Result;
}

}  // namespace hostfw
