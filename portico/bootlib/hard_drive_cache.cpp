/*
 * Turns a boot path that starts at a partition node into full device paths, and keeps the ones
 * found in a variable, most recently used first. Expanding reads the cache, drops entries for that
 * partition that no longer resolve, then adds matching block devices and appends the rest of the
 * short path to each. Remembering goes the other way: it cuts a full path after its partition node
 * and moves that part to the front. The variable holds the paths as instances of one
 * multi-instance device path.
 */
#include "portico/bootlib/hard_drive_cache.h"

#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/block_io.h"

namespace {

constexpr UINT32 CACHE_ATTRIBUTES = 0x7;  // non-volatile, boot service, runtime
// Enough devices for any machine; an older entry falls off the end.
constexpr UINTN MAX_CACHED = 16;

bool IsHardDriveNode(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  // The length test is what lets SamePartition copy a whole HARDDRIVE_DEVICE_PATH from the node.
  return DevicePathType(Node) == MEDIA_DEVICE_PATH && DevicePathSubType(Node) == MEDIA_HARDDRIVE_DP &&
         DevicePathNodeLength(Node) >= sizeof(HARDDRIVE_DEVICE_PATH);
}

// The same partition: number, table kind and signature (where it lies on
// the disk is not compared: that is what the full path adds).
bool SamePartition(const EFI_DEVICE_PATH_PROTOCOL* Left, const EFI_DEVICE_PATH_PROTOCOL* Right) {
  // Both nodes must have passed IsHardDriveNode, for the copies take the full structure without
  // looking at its length.
  HARDDRIVE_DEVICE_PATH A;
  HARDDRIVE_DEVICE_PATH B;
  CopyMem(&A, Left, sizeof(A));
  CopyMem(&B, Right, sizeof(B));
  return A.PartitionNumber == B.PartitionNumber && A.MBRType == B.MBRType && A.SignatureType == B.SignatureType &&
         CompareMem(A.Signature, B.Signature, sizeof(A.Signature)) == 0;
}

// The path's last node before its end, or nullptr for an empty path.
const EFI_DEVICE_PATH_PROTOCOL* LastNode(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  const EFI_DEVICE_PATH_PROTOCOL* Last = nullptr;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    Last = Node;
  }
  return Last;
}

// Only the last node counts, so the whole disk, or a path that goes on behind the partition, does
// not match.
bool EndsInPartition(const EFI_DEVICE_PATH_PROTOCOL* Device, const EFI_DEVICE_PATH_PROTOCOL* Short) {
  const EFI_DEVICE_PATH_PROTOCOL* Last = LastNode(Device);
  return Last != nullptr && IsHardDriveNode(Last) && SamePartition(Last, Short);
}

// Whether a block device has exactly this path now.
bool Resolves(const EFI_DEVICE_PATH_PROTOCOL* Device) {
  // LocateDevicePath moves this pointer past the part it matched and leaves the path itself alone.
  // If the disk is there but the partition is gone, the disk's handle is found with the partition
  // node left over, so only a pointer at the end node means an exact match.
  auto* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Device);
  EFI_HANDLE Handle = nullptr;
  return !EFI_ERROR(gBS->LocateDevicePath(&EFI_BLOCK_IO_PROTOCOL::GUID, &Remaining, &Handle)) &&
         IsDevicePathEnd(Remaining);
}

// A cache that is missing, unreadable or damaged comes back empty and without an error; only
// running out of memory is a failure.
STATUS_OR<PATH_LIST> ReadCache() {
  PATH_LIST Cache;
  UINTN Size = 0;
  if (gRT->GetVariable(u"HDDP", &HARD_DRIVE_CACHE_GUID, nullptr, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) return Cache;
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocatePool(Size)));
  if (!Bytes) return STATUS_OR<PATH_LIST>::Failure(EFI_OUT_OF_RESOURCES);
  if (EFI_ERROR(gRT->GetVariable(u"HDDP", &HARD_DRIVE_CACHE_GUID, nullptr, &Size, Bytes.Get()))) return Cache;
  const auto* Paths = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes.Get());
  // A damaged cache is as good as none.
  if (EFI_ERROR(ValidateDevicePath(Paths, Size))) return Cache;
  const EFI_DEVICE_PATH_PROTOCOL* Next = Paths;
  while (Next != nullptr) {
    UINTN InstanceSize = 0;
    // Each call copies one instance and moves Next to the one behind it, or to nullptr after the
    // last.
    EFI_DEVICE_PATH_PROTOCOL* Instance = GetNextDevicePathInstance(&Next, &InstanceSize);
    if (Instance == nullptr) break;
    if (EFI_ERROR(Cache.TryAppend(Instance))) return STATUS_OR<PATH_LIST>::Failure(EFI_OUT_OF_RESOURCES);
  }
  return Cache;
}

EFI_STATUS WriteCache(const PATH_LIST& Cache) {
  DEVICE_PATH_PTR All;
  for (UINTN I = 0; I < Cache.Count() && I < MAX_CACHED; ++I) {
    // With nothing in All yet, the result is just a copy of the first entry. Every append builds a
    // new path, and the old one is freed when All takes it over.
    DEVICE_PATH_PTR Longer(AppendDevicePathInstance(All.Get(), Cache[I]));
    // Leaving here, before SetVariable, keeps the stored cache as it was.
    if (!Longer) return EFI_OUT_OF_RESOURCES;
    All = static_cast<DEVICE_PATH_PTR&&>(Longer);
  }
  if (!All) {
    // Size 0 deletes the variable. That it was not there to begin with is the wanted outcome too.
    const EFI_STATUS Status = gRT->SetVariable(u"HDDP", &HARD_DRIVE_CACHE_GUID, 0, 0, nullptr);
    return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;
  }
  return gRT->SetVariable(u"HDDP", &HARD_DRIVE_CACHE_GUID, CACHE_ATTRIBUTES, GetDevicePathSize(All.Get()), All.Get());
}

bool Contains(const PATH_LIST& List, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  for (UINTN I = 0; I < List.Count(); ++I) {
    if (IsDevicePathEqual(List[I], Path)) return true;
  }
  return false;
}

}  // namespace

bool IsHardDriveShortForm(const EFI_DEVICE_PATH_PROTOCOL* Path) { return Path != nullptr && IsHardDriveNode(Path); }

// Short must start with a partition node, as IsHardDriveShortForm checks. An empty list is a
// success: no device has the partition now.
STATUS_OR<PATH_LIST> ExpandHardDrivePath(const EFI_DEVICE_PATH_PROTOCOL* Short) {
  using RESULT = STATUS_OR<PATH_LIST>;
  // What follows the partition node, such as the file path to load; it is appended to each device
  // found.
  const EFI_DEVICE_PATH_PROTOCOL* Rest = NextDevicePathNode(Short);
  STATUS_OR<PATH_LIST> Read = ReadCache();
  if (Read.IsError()) return Read;
  PATH_LIST& Cache = Read.Value();
  PATH_LIST Devices;
  bool Dropped = false;
  for (UINTN I = 0; I < Cache.Count();) {
    if (!EndsInPartition(Cache[I], Short)) {
      ++I;
    } else if (Resolves(Cache[I])) {
      if (EFI_ERROR(Devices.TryAppend(DuplicateDevicePath(Cache[I])))) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
      ++I;
    } else {
      Cache.RemoveAt(I);
      Dropped = true;
    }
  }
  // The result of the write is ignored, because the paths found do not depend on it.
  if (Dropped) (void)WriteCache(Cache);
  STATUS_OR<HANDLE_BUFFER> Disks = LocateHandlesWith<EFI_BLOCK_IO_PROTOCOL>();
  if (!Disks.IsError()) {
    for (EFI_HANDLE Disk : Disks.Value()) {
      STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Disk);
      // Devices the cache already gave are skipped, so each path is offered once and the cached
      // ones keep their place in front.
      if (Path.IsError() || !EndsInPartition(Path.Value(), Short) || Contains(Devices, Path.Value())) continue;
      if (EFI_ERROR(Devices.TryAppend(DuplicateDevicePath(Path.Value())))) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
    }
  }
  PATH_LIST Full;
  for (UINTN I = 0; I < Devices.Count(); ++I) {
    if (EFI_ERROR(Full.TryAppend(AppendDevicePath(Devices[I], Rest)))) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  }
  return Full;
}

EFI_STATUS RememberHardDrivePath(const EFI_DEVICE_PATH_PROTOCOL* Short, const EFI_DEVICE_PATH_PROTOCOL* Full) {
  // The device part ends with the partition node.
  UINTN DeviceSize = 0;
  bool Found = false;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Full; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    // The matching node is counted before the loop stops. With 30 bytes of nodes before a 42-byte
    // partition node, DeviceSize is 72, and the end node's header is added behind it.
    DeviceSize += DevicePathNodeLength(Node);
    if (IsHardDriveNode(Node) && SamePartition(Node, Short)) {
      Found = true;
      break;
    }
  }
  // A full path without this partition leaves the cache untouched.
  if (!Found) return EFI_NOT_FOUND;
  POOL_PTR<UINT8> Device(static_cast<UINT8*>(AllocatePool(DeviceSize + DEVICE_PATH_NODE_HEADER_SIZE)));
  if (!Device) return EFI_OUT_OF_RESOURCES;
  CopyMem(Device.Get(), Full, DeviceSize);
  SetDevicePathEndNode(reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Device.Get() + DeviceSize));
  const auto* DevicePath = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Device.Get());
  STATUS_OR<PATH_LIST> Read = ReadCache();
  TRY_STATUS(Read.Status());
  PATH_LIST& Cache = Read.Value();
  for (UINTN I = 0; I < Cache.Count(); ++I) {
    if (!IsDevicePathEqual(Cache[I], DevicePath)) continue;
    // Booting the same partition again changes nothing, which spares a write to non-volatile
    // storage.
    if (I == 0) return EFI_SUCCESS;
    Cache.MoveToFront(I);
    return WriteCache(Cache);
  }
  TRY_STATUS(Cache.TryAppend(DuplicateDevicePath(DevicePath)));
  // The newest goes in front because WriteCache keeps the first 16: with 16 entries stored, a new
  // one makes 17 and the one used longest ago is lost.
  Cache.MoveToFront(Cache.Count() - 1);
  return WriteCache(Cache);
}
