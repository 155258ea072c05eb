/*
 * Reduces device paths to their hardware nodes, ranks the distinct results in a sorted table, and
 * uses a path's rank as the number in its name. BuildConsistentTable has to run first;
 * ConsistentName then reduces its path through the same HardwareIdentifyingPath, so equal hardware
 * matches a table entry. The media prefix and the text after the number come from a walk over the
 * full path instead. A disk and its partitions therefore share a number and are told apart by that
 * text.
 */
#include "shell/lib/consistent_names.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/lib/consistent_name_nodes.h"
#include "shell/lib/formatter.h"

namespace {

// Leans towards keeping a node: an ACPI node is dropped only when its HID can be read and is one
// of the four listed.
bool IsHardwareIdentifying(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const UINT8 Type = DevicePathType(Node);
  if (Type == HARDWARE_DEVICE_PATH) return true;
  if (Type != ACPI_DEVICE_PATH) return false;
  const UINT8 SubType = DevicePathSubType(Node);
  if ((SubType != ACPI_DP && SubType != ACPI_EXTENDED_DP) ||
      DevicePathNodeLength(Node) < sizeof(ACPI_HID_DEVICE_PATH)) {
    return true;
  }
  ACPI_HID_DEVICE_PATH Acpi;
  // A node may sit at any byte offset in the path, so its fields are read from an aligned copy;
  // the length check above keeps the copy within the node.
  CopyMem(&Acpi, Node, sizeof(Acpi));
  if ((Acpi.HID & 0xFFFF) != PNP_EISA_ID_CONST) return true;
  // Keyboard, serial, parallel and floppy controllers move between boards
  // without changing what the storage behind them is.
  switch (Acpi.HID >> 16) {
    case 0x0301:
    case 0x0401:
    case 0x0501:
    case 0x0604:
      return false;
    default:
      return true;
  }
}

// Walks the path twice: once to size the result, once to fill it.
UINTN BuildHardwarePath(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, UINT8* Output) {
  UINTN Size = 0;
  UINTN Placeholders = 0;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = DevicePath; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    if (!IsHardwareIdentifying(Node)) {
      ++Placeholders;
      continue;
    }
    // Placeholders is not reset, so a kept node gets the full count so far: with one dropped node
    // between A and B and none between B and C, both B and C are preceded by one. Dropped nodes
    // after the last kept one leave no trace.
    for (UINTN I = 0; I < Placeholders; ++I) {
      if (Output != nullptr) {
        auto* End = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Output + Size);
        End->Type = END_DEVICE_PATH_TYPE;
        End->SubType = END_INSTANCE_DEVICE_PATH_SUBTYPE;
        SetDevicePathNodeLength(End, DEVICE_PATH_NODE_HEADER_SIZE);
      }
      Size += DEVICE_PATH_NODE_HEADER_SIZE;
    }
    const UINTN Length = DevicePathNodeLength(Node);
    // Only the writes depend on Output. Size must grow alike in both passes, or the second would
    // overrun the buffer sized by the first.
    if (Output != nullptr) CopyMem(Output + Size, Node, Length);
    Size += Length;
  }
  if (Output != nullptr) SetDevicePathEndNode(reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Output + Size));
  return Size + DEVICE_PATH_NODE_HEADER_SIZE;
}

bool HasProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol) {
  VOID* Interface = nullptr;
  return !EFI_ERROR(gBS->HandleProtocol(Handle, Protocol, &Interface));
}

bool IsInTable(EFI_DEVICE_PATH_PROTOCOL* const* Table, UINTN Count, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  for (UINTN I = 0; I < Count; ++I) {
    if (IsDevicePathEqual(Table[I], Path)) return true;
  }
  return false;
}

void SortTable(EFI_DEVICE_PATH_PROTOCOL** Table, UINTN Count) {
  for (UINTN I = 1; I < Count; ++I) {
    EFI_DEVICE_PATH_PROTOCOL* Path = Table[I];
    UINTN J = I;
    for (; J > 0 && CompareDevicePaths(Table[J - 1], Path) > 0; --J) Table[J] = Table[J - 1];
    Table[J] = Path;
  }
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL* HardwareIdentifyingPath(const EFI_DEVICE_PATH_PROTOCOL* DevicePath) {
  const UINTN Size = BuildHardwarePath(DevicePath, nullptr);
  auto* Output = static_cast<UINT8*>(AllocatePool(Size));
  if (Output == nullptr) return nullptr;
  (void)BuildHardwarePath(DevicePath, Output);
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Output);
}

EFI_DEVICE_PATH_PROTOCOL** BuildConsistentTable() {
  UINTN HandleCount = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(
          gBS->LocateHandleBuffer(ByProtocol, &EFI_DEVICE_PATH_PROTOCOL::GUID, nullptr, &HandleCount, &Handles))) {
    // Without a handle list the result is an empty table, not nullptr, which stands for running
    // out of memory.
    HandleCount = 0;
  }
  POOL_PTR<EFI_HANDLE> HandleOwner(Handles);
  // The spare zeroed slot keeps the table ended by nullptr at every stage, so FreeConsistentTable
  // also works on a half-filled one.
  auto* Table = static_cast<EFI_DEVICE_PATH_PROTOCOL**>(AllocateZeroPool((HandleCount + 1) * sizeof(VOID*)));
  if (Table == nullptr) return nullptr;
  UINTN Count = 0;
  for (UINTN I = 0; I < HandleCount; ++I) {
    if (!HasProtocol(Handles[I], &EFI_BLOCK_IO_PROTOCOL::GUID) &&
        !HasProtocol(Handles[I], &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID)) {
      continue;
    }
    VOID* Interface = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[I], &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) continue;
    DEVICE_PATH_PTR Hardware(HardwareIdentifyingPath(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface)));
    if (!Hardware) {
      FreeConsistentTable(Table);
      return nullptr;
    }
    if (!IsInTable(Table, Count, Hardware.Get())) Table[Count++] = Hardware.Release();
  }
  // The order in which the firmware lists handles may change between boots; after sorting, a rank
  // depends on the paths alone.
  SortTable(Table, Count);
  return Table;
}

void FreeConsistentTable(EFI_DEVICE_PATH_PROTOCOL** Table) {
  if (Table == nullptr) return;
  for (UINTN I = 0; Table[I] != nullptr; ++I) FreePool(Table[I]);
  FreePool(Table);
}

CHAR16* ConsistentName(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, EFI_DEVICE_PATH_PROTOCOL* const* Table) {
  if (DevicePath == nullptr || Table == nullptr) return nullptr;
  DEVICE_PATH_PTR Hardware(HardwareIdentifyingPath(DevicePath));
  if (!Hardware) return nullptr;
  UINTN Position = 0;
  while (Table[Position] != nullptr && CompareDevicePaths(Table[Position], Hardware.Get()) != 0) ++Position;
  if (Table[Position] == nullptr) return nullptr;

  CONSISTENT_NAME_TEXT Name;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = DevicePath; !IsDevicePathEnd(Node); Node = NextDevicePathNode(Node)) {
    if (!SerialiseConsistentNode(Node, DevicePath, &Name)) return nullptr;
  }
  // Indexed by CONSISTENT_MEDIA, so the order must follow its values: HARD_DISK is 2 and picks
  // "HD".
  static constexpr const CHAR16* PREFIXES[] = {u"F", u"FP", u"HD", u"CD"};
  const CHAR16* Prefix = PREFIXES[static_cast<UINT8>(Name.Media)];
  // The first call only measures. "HD0a65535a1:" is 12 characters, 13 with the terminator; the
  // second call is given that size in bytes, 26.
  const UINTN Size = FormatText(nullptr, 0, u"%s%d%s:", Prefix, static_cast<UINT32>(Position), Name.Text()) + 1;
  auto* Result = static_cast<CHAR16*>(AllocatePool(Size * sizeof(CHAR16)));
  if (Result == nullptr) return nullptr;
  (void)FormatText(Result, Size * sizeof(CHAR16), u"%s%d%s:", Prefix, static_cast<UINT32>(Position), Name.Text());
  return Result;
}
