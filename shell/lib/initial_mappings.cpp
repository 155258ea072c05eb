/*
 * Rebuilds the mapping table from the handle database: it empties the table, adds the file systems
 * in sorted order, selects the current mapping again and then adds the block devices. Whether an
 * inherited search path is kept has to be decided before the table is emptied, because the answer
 * depends on whether the table already held entries. An error in any step ends the rebuild there
 * and leaves the entries added so far.
 */
#include "shell/lib/initial_mappings.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/lib/consistent_names.h"
#include "shell/lib/formatter.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"

namespace {

// The device paths of every handle with Protocol, sorted by their texts. The
// array and its entries point into the handle database: valid while the
// handles stay.
struct SORTED_DEVICES {
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL*> Paths;
  UINTN Count = 0;
};

// Collects the paths by insertion sort, so the filled part of the array is in order after every
// step. A failed handle lookup counts as no devices: the result is success with Count 0.
EFI_STATUS FindSortedDevices(const EFI_GUID* Protocol, SORTED_DEVICES* Devices) {
  UINTN HandleCount = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, Protocol, nullptr, &HandleCount, &Handles))) return EFI_SUCCESS;
  POOL_PTR<EFI_HANDLE> HandleOwner(Handles);
  Devices->Paths = AllocateArray<EFI_DEVICE_PATH_PROTOCOL*>(HandleCount);
  if (!Devices->Paths) return EFI_OUT_OF_RESOURCES;
  for (UINTN I = 0; I < HandleCount; ++I) {
    VOID* Interface = nullptr;
    // A handle without a device path is skipped, so Count may end below HandleCount.
    if (EFI_ERROR(gBS->HandleProtocol(Handles[I], &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) continue;
    auto* Path = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface);
    UINTN J = Devices->Count++;
    // Larger paths move up one slot to make room. With B and D stored and C arriving, J starts at
    // 2, D moves to slot 2 and C lands in slot 1.
    for (; J > 0 && CompareDevicePaths(Devices->Paths[J - 1], Path) > 0; --J) Devices->Paths[J] = Devices->Paths[J - 1];
    Devices->Paths[J] = Path;
  }
  return EFI_SUCCESS;
}

// Names the entry after the counter's old value and then advances it: a counter of 0 gives "FS0:"
// and becomes 1.
EFI_STATUS AddNumbered(const CHAR16* Format, UINTN* Counter, const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN UpdatePath) {
  CHAR16 Name[50];
  (void)FormatText(Name, sizeof(Name), Format, static_cast<UINT32>((*Counter)++));
  return AddMapEntry(Name, Path, UpdatePath);
}

EFI_STATUS MapFileSystems(const SORTED_DEVICES& FileSystems, BOOLEAN UpdatePath) {
  EFI_DEVICE_PATH_PROTOCOL** Table = BuildConsistentTable();
  if (Table == nullptr) return EFI_OUT_OF_RESOURCES;
  // Frees the table on every way out, including the early returns inside TRY_STATUS.
  SCOPE_EXIT FreeTable([Table] { FreeConsistentTable(Table); });
  UINTN NextFsNumber = 0;
  for (UINTN I = 0; I < FileSystems.Count; ++I) {
    TRY_STATUS(AddNumbered(u"FS%d:", &NextFsNumber, FileSystems.Paths[I], UpdatePath));
    POOL_PTR<CHAR16> Consistent(ConsistentName(FileSystems.Paths[I], Table));
    // Only the numbered name may extend "path"; passing FALSE here keeps a volume's directories
    // from being listed a second time under its consistent name.
    if (Consistent) TRY_STATUS(AddMapEntry(Consistent.Get(), FileSystems.Paths[I], FALSE));
  }
  return EFI_SUCCESS;
}

// The mapping that "cwd" names, after the table was rebuilt under it. A shell
// started by another one finds the outer shell's "cwd" and starts there.
EFI_STATUS FindCurrentMappingAgain() {
  const CHAR16* Cwd = gEfiShellProtocol == nullptr ? nullptr : gEfiShellProtocol->GetEnv(u"cwd");
  if (Cwd == nullptr) return EFI_SUCCESS;
  const CHAR16* Colon = StrChr(Cwd, u':');
  if (Colon == nullptr) return EFI_UNSUPPORTED;
  // The copy includes the colon because mapping names are stored with it: "FS0:\efi" splits into
  // the name "FS0:" and the directory "\efi".
  POOL_PTR<CHAR16> Name(StrnDup(Cwd, static_cast<UINTN>(Colon - Cwd) + 1));
  if (!Name) return EFI_OUT_OF_RESOURCES;
  MAP_ENTRY* Entry = FindMapEntry(Name.Get());
  SetCurrentMapping(Entry);
  // The text after the colon becomes the entry's directory, unless the entry already has one or
  // nothing follows the colon.
  if (Entry != nullptr && Entry->CurrentDir == nullptr && Colon[1] != 0) {
    Entry->CurrentDir = StrDup(Colon + 1);
    if (Entry->CurrentDir == nullptr) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

// A shell started by another one (Execute) shares the volatile "path" with it:
// its first table keeps the user's search path instead of rebuilding it.
bool KeepsInheritedPath() {
  if (gEfiShellProtocol == nullptr || gEfiShellProtocol->IsRootShell() || !IsListEmpty(GetMapList())) return false;
  const CHAR16* Path = gEfiShellProtocol->GetEnv(u"path");
  return Path != nullptr && *Path != 0;
}

}  // namespace

EFI_STATUS CreateInitialMappings() {
  const bool KeepPath = KeepsInheritedPath();
  // AddMapEntry appends to whatever "path" holds, so without this reset a rebuild would repeat the
  // directories of each volume.
  if (gEfiShellProtocol != nullptr && !KeepPath) (void)gEfiShellProtocol->SetEnv(u"path", u"", TRUE);
  FreeMappings();

  SORTED_DEVICES FileSystems;
  TRY_STATUS(FindSortedDevices(&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &FileSystems));
  TRY_STATUS(MapFileSystems(FileSystems, KeepPath ? FALSE : TRUE));
  // Runs before the block devices are added, so "cwd" can only match a name given to a file
  // system.
  TRY_STATUS(FindCurrentMappingAgain());

  SORTED_DEVICES BlockDevices;
  TRY_STATUS(FindSortedDevices(&EFI_BLOCK_IO_PROTOCOL::GUID, &BlockDevices));
  UINTN NextBlkNumber = 0;
  for (UINTN I = 0; I < BlockDevices.Count; ++I) {
    TRY_STATUS(AddNumbered(u"BLK%d:", &NextBlkNumber, BlockDevices.Paths[I], FALSE));
  }
  return FileSystems.Count == 0 && BlockDevices.Count == 0 ? EFI_NOT_FOUND : EFI_SUCCESS;
}
