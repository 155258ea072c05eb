// The boot-services table: every slot an EFIAPI function that calls into the
// firmware that is up.
#include <cstring>
#include <string>

#include "hostfw/core/crc32.h"
#include "hostfw/core/firmware.h"
#include "hostfw/core/firmware_log.h"

namespace hostfw {
namespace {

// Asks Current() on every call instead of keeping a reference, because the table holds plain
// function pointers with no room for an instance.
FIRMWARE& F() { return Current(); }

// The level returned here is what the caller must later hand to RestoreTpl, so nested raises have
// to be undone in reverse order.
EFI_TPL EFIAPI RaiseTpl(EFI_TPL NewTpl) { return F().Events().RaiseTpl(NewTpl); }
void EFIAPI RestoreTpl(EFI_TPL OldTpl) { F().Events().RestoreTpl(OldTpl); }

// Memory is read as well as written: for the allocation types that name an address or an upper
// limit, the caller puts it there first.
EFI_STATUS EFIAPI AllocatePages(EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                                EFI_PHYSICAL_ADDRESS* Memory) {
  return F().Memory().AllocatePages(Type, MemoryType, Pages, Memory);
}
EFI_STATUS EFIAPI FreePages(EFI_PHYSICAL_ADDRESS Memory, UINTN Pages) { return F().Memory().FreePages(Memory, Pages); }
// MapSize goes in as the buffer's size and comes back as the map's size, so a caller can learn the
// size from a first call with a small buffer. The MapKey belongs to that one state of the map.
EFI_STATUS EFIAPI GetMemoryMap(UINTN* MapSize, EFI_MEMORY_DESCRIPTOR* Map, UINTN* MapKey, UINTN* DescriptorSize,
                               UINT32* DescriptorVersion) {
  return F().Memory().GetMemoryMap(MapSize, Map, MapKey, DescriptorSize, DescriptorVersion);
}
EFI_STATUS EFIAPI AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, VOID** Buffer) {
  return F().Memory().AllocatePool(Type, Size, Buffer);
}
EFI_STATUS EFIAPI FreePool(VOID* Buffer) { return F().Memory().FreePool(Buffer); }

// The null before Event is the event group. Both creation services end in the same
// Events().CreateEvent, so a change there reaches grouped and ungrouped events alike.
EFI_STATUS EFIAPI CreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction, VOID* NotifyContext,
                              EFI_EVENT* Event) {
  return F().Events().CreateEvent(Type, NotifyTpl, NotifyFunction, NotifyContext, nullptr, Event);
}
// The same path as CreateEvent, with the caller's group passed through; a null EventGroup makes
// the two calls equal.
EFI_STATUS EFIAPI CreateEventEx(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction,
                                const VOID* NotifyContext, const EFI_GUID* EventGroup, EFI_EVENT* Event) {
  return F().Events().CreateEvent(Type, NotifyTpl, NotifyFunction, NotifyContext, EventGroup, Event);
}
// TriggerTime counts units of 100 ns, so 10,000,000 is one second. Stall below takes microseconds
// instead.
EFI_STATUS EFIAPI SetTimer(EFI_EVENT Event, EFI_TIMER_DELAY Type, UINT64 TriggerTime) {
  return F().Events().SetTimer(Event, Type, TriggerTime);
}
EFI_STATUS EFIAPI WaitForEvent(UINTN NumberOfEvents, EFI_EVENT* Event, UINTN* Index) {
  return F().Events().WaitForEvent(NumberOfEvents, Event, Index);
}
EFI_STATUS EFIAPI SignalEvent(EFI_EVENT Event) { return F().Events().SignalEvent(Event); }
EFI_STATUS EFIAPI CloseEvent(EFI_EVENT Event) { return F().Events().CloseEvent(Event); }
EFI_STATUS EFIAPI CheckEvent(EFI_EVENT Event) { return F().Events().CheckEvent(Event); }

// Handle is a pointer because it works both ways: when it points to a null handle, a new handle is
// made and stored there.
EFI_STATUS EFIAPI InstallProtocolInterface(EFI_HANDLE* Handle, const EFI_GUID* Protocol,
                                           EFI_INTERFACE_TYPE InterfaceType, VOID* Interface) {
  return F().Handles().InstallProtocolInterface(Handle, Protocol, InterfaceType, Interface);
}
EFI_STATUS EFIAPI ReinstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Protocol, VOID* OldInterface,
                                             VOID* NewInterface) {
  return F().Handles().ReinstallProtocolInterface(Handle, Protocol, OldInterface, NewInterface);
}
EFI_STATUS EFIAPI UninstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Protocol, VOID* Interface) {
  return F().Handles().UninstallProtocolInterface(Handle, Protocol, Interface);
}
EFI_STATUS EFIAPI HandleProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, VOID** Interface) {
  return F().Handles().HandleProtocol(Handle, Protocol, Interface);
}
// The Registration value handed out here is the key to give later to LocateHandle as SearchKey, or
// to LocateProtocol as Registration, to find new installations.
EFI_STATUS EFIAPI RegisterProtocolNotify(const EFI_GUID* Protocol, EFI_EVENT Event, VOID** Registration) {
  return F().Handles().RegisterProtocolNotify(Protocol, Event, Registration);
}
// BufferSize is in bytes, not handles: room for three handles on a 64-bit host is 24.
// LocateHandleBuffer reports a count instead.
EFI_STATUS EFIAPI LocateHandle(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol, VOID* SearchKey,
                               UINTN* BufferSize, EFI_HANDLE* Buffer) {
  return F().Handles().LocateHandle(SearchType, Protocol, SearchKey, BufferSize, Buffer);
}
// DevicePath is updated on success to point at the part of the path that the found handle does not
// cover, so callers should pass a copy of their pointer.
EFI_STATUS EFIAPI LocateDevicePath(const EFI_GUID* Protocol, EFI_DEVICE_PATH_PROTOCOL** DevicePath,
                                   EFI_HANDLE* Device) {
  return F().Handles().LocateDevicePath(Protocol, DevicePath, Device);
}
// Goes to the firmware object itself, since configuration tables hang off the system table and not
// off a handle.
EFI_STATUS EFIAPI InstallConfigurationTable(const EFI_GUID* Guid, VOID* Table) {
  return F().InstallConfigurationTable(Guid, Table);
}

EFI_STATUS EFIAPI LoadImage(BOOLEAN BootPolicy, EFI_HANDLE ParentImageHandle, EFI_DEVICE_PATH_PROTOCOL* DevicePath,
                            VOID* SourceBuffer, UINTN SourceSize, EFI_HANDLE* ImageHandle) {
  return F().Images().LoadImage(BootPolicy, ParentImageHandle, DevicePath, SourceBuffer, SourceSize, ImageHandle);
}
EFI_STATUS EFIAPI StartImage(EFI_HANDLE ImageHandle, UINTN* ExitDataSize, CHAR16** ExitData) {
  return F().Images().StartImage(ImageHandle, ExitDataSize, ExitData);
}
// The exit data given here comes out of the StartImage call that started the image, through that
// call's ExitDataSize and ExitData.
EFI_STATUS EFIAPI Exit(EFI_HANDLE ImageHandle, EFI_STATUS ExitStatus, UINTN ExitDataSize, CHAR16* ExitData) {
  return F().Images().Exit(ImageHandle, ExitStatus, ExitDataSize, ExitData);
}
EFI_STATUS EFIAPI UnloadImage(EFI_HANDLE ImageHandle) { return F().Images().UnloadImage(ImageHandle); }
// A host cannot hand the machine to an operating system.
EFI_STATUS EFIAPI ExitBootServices(EFI_HANDLE, UINTN) { return EFI_UNSUPPORTED; }

// The null check is made here because this function stores the result itself, where most of its
// neighbours pass the pointer on.
EFI_STATUS EFIAPI GetNextMonotonicCount(UINT64* Count) {
  if (Count == nullptr) return EFI_INVALID_PARAMETER;
  *Count = F().NextMonotonicCount();
  return EFI_SUCCESS;
}
// Routed to the event component rather than to a host sleep, so the wait is handled in the same
// place as timers and WaitForEvent.
EFI_STATUS EFIAPI Stall(UINTN Microseconds) { return F().Events().Stall(Microseconds); }
// Accepted and not counted down: no host run should be reset by a watchdog.
// Recorded, not enforced: a test run must not be reset by a slow host.
EFI_STATUS EFIAPI SetWatchdogTimer(UINTN Timeout, UINT64, UINTN, CHAR16*) {
  // Zero is the request to turn the watchdog off. A Timeout of 300 logs "watchdog 300 s"; the
  // other arguments are ignored.
  FirmwareLog(Timeout == 0 ? std::string("watchdog off") : "watchdog " + std::to_string(Timeout) + " s");
  return EFI_SUCCESS;
}

// DriverImageHandle is a list that ends with a null handle, despite its singular name; ConnectOne
// walks it until that null. A null pointer means the caller has no preferred drivers.
EFI_STATUS EFIAPI ConnectController(EFI_HANDLE ControllerHandle, EFI_HANDLE* DriverImageHandle,
                                    EFI_DEVICE_PATH_PROTOCOL* RemainingDevicePath, BOOLEAN Recursive) {
  return F().Handles().ConnectController(ControllerHandle, DriverImageHandle, RemainingDevicePath, Recursive);
}
// A null DriverImageHandle selects every driver managing the controller, and a null ChildHandle
// selects all the children of each.
EFI_STATUS EFIAPI DisconnectController(EFI_HANDLE ControllerHandle, EFI_HANDLE DriverImageHandle,
                                       EFI_HANDLE ChildHandle) {
  return F().Handles().DisconnectController(ControllerHandle, DriverImageHandle, ChildHandle);
}
// Agent, controller and attributes are what an open entry records. DriversOf and ChildrenOf read
// those entries to learn which drivers manage a controller and which children they made, so
// connecting and disconnecting depend on them.
EFI_STATUS EFIAPI OpenProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, VOID** Interface, EFI_HANDLE AgentHandle,
                               EFI_HANDLE ControllerHandle, UINT32 Attributes) {
  return F().Handles().OpenProtocol(Handle, Protocol, Interface, AgentHandle, ControllerHandle, Attributes);
}
EFI_STATUS EFIAPI CloseProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, EFI_HANDLE AgentHandle,
                                EFI_HANDLE ControllerHandle) {
  return F().Handles().CloseProtocol(Handle, Protocol, AgentHandle, ControllerHandle);
}
// The entry array comes from pool and is the caller's to release with FreePool.
EFI_STATUS EFIAPI OpenProtocolInformation(EFI_HANDLE Handle, const EFI_GUID* Protocol,
                                          EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** EntryBuffer, UINTN* EntryCount) {
  return F().Handles().OpenProtocolInformation(Handle, Protocol, EntryBuffer, EntryCount);
}
// The caller frees the array of pointers, but not the GUIDs it points to.
EFI_STATUS EFIAPI ProtocolsPerHandle(EFI_HANDLE Handle, EFI_GUID*** ProtocolBuffer, UINTN* ProtocolBufferCount) {
  return F().Handles().ProtocolsPerHandle(Handle, ProtocolBuffer, ProtocolBufferCount);
}
// Unlike LocateHandle, this allocates the result, so the caller needs no sizing call but must free
// Buffer.
EFI_STATUS EFIAPI LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol, VOID* SearchKey,
                                     UINTN* NoHandles, EFI_HANDLE** Buffer) {
  return F().Handles().LocateHandleBuffer(SearchType, Protocol, SearchKey, NoHandles, Buffer);
}
EFI_STATUS EFIAPI LocateProtocol(const EFI_GUID* Protocol, VOID* Registration, VOID** Interface) {
  return F().Handles().LocateProtocol(Protocol, Registration, Interface);
}

// The variable lists end with a null GUID pointer (UEFI 2.10, 7.3.16). On
// x86_64 these are ms_abi variadics, read with the matching builtins.
#if defined(__x86_64__)
#define MS_VA_LIST __builtin_ms_va_list
#define MS_VA_START __builtin_ms_va_start
#define MS_VA_END __builtin_ms_va_end
#else
// Elsewhere the compiler's ordinary variadic list fits, and the shared macro names let the
// functions below be written once.
#define MS_VA_LIST __builtin_va_list
#define MS_VA_START __builtin_va_start
#define MS_VA_END __builtin_va_end
#endif

// The (GUID, interface) pairs of a variadic call, up to the terminating null GUID.
std::vector<HANDLE_DATABASE::PAIR> CollectPairs(MS_VA_LIST& Args) {
  std::vector<HANDLE_DATABASE::PAIR> Pairs;
  for (;;) {
    const EFI_GUID* Protocol = __builtin_va_arg(Args, const EFI_GUID*);
    // The test comes before the interface is read because the list ends with a single null, not a
    // pair. Arguments A, a, B, b, null give two pairs, and reading a sixth would run past what the
    // caller passed.
    if (Protocol == nullptr) break;
    // A null interface does not end the list; it is kept as part of its pair.
    void* Interface = __builtin_va_arg(Args, void*);
    Pairs.push_back(HANDLE_DATABASE::PAIR{Protocol, Interface});
  }
  return Pairs;
}

EFI_STATUS EFIAPI InstallMultipleProtocolInterfaces(EFI_HANDLE* Handle, ...) {
  MS_VA_LIST Args;
  MS_VA_START(Args, Handle);
  // The list is passed by reference, so CollectPairs advances this function's own Args, and the
  // matching end call stays in the function that started it.
  const auto Pairs = CollectPairs(Args);
  MS_VA_END(Args);
  // The database receives all the pairs in one call, not one at a time, so it can treat them as a
  // single request.
  return F().Handles().InstallMultiple(Handle, Pairs);
}

// Handle is passed by value here, since removing protocols never has to hand a new handle back.
EFI_STATUS EFIAPI UninstallMultipleProtocolInterfaces(EFI_HANDLE Handle, ...) {
  MS_VA_LIST Args;
  MS_VA_START(Args, Handle);
  const auto Pairs = CollectPairs(Args);
  MS_VA_END(Args);
  return F().Handles().UninstallMultiple(Handle, Pairs);
}

// An empty range is an error here, although Crc32 itself would return 0 for it.
EFI_STATUS EFIAPI CalculateCrc32(const VOID* Data, UINTN DataSize, UINT32* Crc32Out) {
  if (Data == nullptr || DataSize == 0 || Crc32Out == nullptr) return EFI_INVALID_PARAMETER;
  *Crc32Out = Crc32(Data, DataSize);
  return EFI_SUCCESS;
}
// Source and destination may overlap, which memmove allows and memcpy does not. A zero length
// skips the call, as the C library does not permit null pointers even for zero bytes.
void EFIAPI CopyMem(VOID* Destination, const VOID* Source, UINTN Length) {
  if (Length != 0) std::memmove(Destination, Source, Length);
}
// Size comes before Value here, the reverse of memset, so the two are swapped in the call.
void EFIAPI SetMem(VOID* Buffer, UINTN Size, UINT8 Value) {
  if (Size != 0) std::memset(Buffer, Value, Size);
}

}  // namespace

// Sets the service slots only and leaves the table's header alone. A header checksum covers these
// pointers, so it has to be computed after this call, and again if a slot is changed later.
void FillBootServices(EFI_BOOT_SERVICES& T) {
  T.RaiseTPL = RaiseTpl;
  T.RestoreTPL = RestoreTpl;
  T.AllocatePages = AllocatePages;
  T.FreePages = FreePages;
  T.GetMemoryMap = GetMemoryMap;
  T.AllocatePool = AllocatePool;
  T.FreePool = FreePool;
  T.CreateEvent = CreateEvent;
  T.SetTimer = SetTimer;
  T.WaitForEvent = WaitForEvent;
  T.SignalEvent = SignalEvent;
  T.CloseEvent = CloseEvent;
  T.CheckEvent = CheckEvent;
  T.InstallProtocolInterface = InstallProtocolInterface;
  T.ReinstallProtocolInterface = ReinstallProtocolInterface;
  T.UninstallProtocolInterface = UninstallProtocolInterface;
  T.HandleProtocol = HandleProtocol;
  T.Reserved = nullptr;
  T.RegisterProtocolNotify = RegisterProtocolNotify;
  T.LocateHandle = LocateHandle;
  T.LocateDevicePath = LocateDevicePath;
  T.InstallConfigurationTable = InstallConfigurationTable;
  T.LoadImage = LoadImage;
  T.StartImage = StartImage;
  T.Exit = Exit;
  T.UnloadImage = UnloadImage;
  T.ExitBootServices = ExitBootServices;
  T.GetNextMonotonicCount = GetNextMonotonicCount;
  T.Stall = Stall;
  T.SetWatchdogTimer = SetWatchdogTimer;
  T.ConnectController = ConnectController;
  T.DisconnectController = DisconnectController;
  T.OpenProtocol = OpenProtocol;
  T.CloseProtocol = CloseProtocol;
  T.OpenProtocolInformation = OpenProtocolInformation;
  T.ProtocolsPerHandle = ProtocolsPerHandle;
  T.LocateHandleBuffer = LocateHandleBuffer;
  T.LocateProtocol = LocateProtocol;
  T.InstallMultipleProtocolInterfaces = InstallMultipleProtocolInterfaces;
  T.UninstallMultipleProtocolInterfaces = UninstallMultipleProtocolInterfaces;
  T.CalculateCrc32 = CalculateCrc32;
  T.CopyMem = CopyMem;
  T.SetMem = SetMem;
  T.CreateEventEx = CreateEventEx;
}

}  // namespace hostfw
