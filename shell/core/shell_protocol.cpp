/*
 * Builds the table of function pointers through which other images call this shell, publishes it,
 * and withdraws it at exit. The small Protocol functions adapt the core's services to the table's
 * calling convention, and some also record the returned string for a later release. Installing
 * creates the break event if needed, fills the table, then tries to take the place of other
 * shells' instances before falling back to the image handle. The list of replaced instances in
 * gShellCore links the two halves: uninstalling walks it to put the others back, and an empty list
 * means that only the image handle is concerned.
 */
#include "shell/core/shell_protocol.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "shell/core/alias_store.h"
#include "shell/core/buffers_to_free.h"
#include "shell/core/core_state.h"
#include "shell/core/current_directories.h"
#include "shell/core/device_names.h"
#include "shell/core/environment.h"
#include "shell/core/file_device_paths.h"
#include "shell/core/find_files.h"
#include "shell/core/guid_names.h"
#include "shell/core/help_text.h"
#include "shell/core/shell_execute.h"
#include "shell/core/shell_file_list.h"
#include "shell/core/shell_file_services.h"
#include "shell/lib/map_list.h"
#include "shell/lib/script_control.h"

namespace {

// Members whose results the shell keeps owning: each string is recorded in
// BuffersToFree and released before the next prompt.
const CHAR16* EFIAPI ProtocolGetEnv(const CHAR16* Name) { return RecordBufferToFree(GetEnv(Name)); }
const CHAR16* EFIAPI ProtocolGetEnvEx(const CHAR16* Name, UINT32* Attributes) {
  return RecordBufferToFree(GetEnvEx(Name, Attributes));
}
const CHAR16* EFIAPI ProtocolGetAlias(const CHAR16* Alias, BOOLEAN* Volatile) {
  return RecordBufferToFree(GetAlias(Alias, Volatile));
}
const CHAR16* EFIAPI ProtocolGetCurDir(const CHAR16* FileSystemMapping) {
  return RecordBufferToFree(GetCurrentDirectory(FileSystemMapping));
}
const CHAR16* EFIAPI ProtocolGetMapFromDevicePath(EFI_DEVICE_PATH_PROTOCOL** DevicePath) {
  return RecordBufferToFree(GetMapFromDevicePath(DevicePath));
}

EFI_STATUS EFIAPI ProtocolSetEnv(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile) {
  return SetEnv(Name, Value, Volatile);
}
EFI_STATUS EFIAPI ProtocolSetAlias(const CHAR16* Command, const CHAR16* Alias, BOOLEAN Replace, BOOLEAN Volatile) {
  return SetAlias(Command, Alias, Replace, Volatile);
}
EFI_STATUS EFIAPI ProtocolGetHelpText(const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText) {
  // Command and HelpText are checked here because the output is cleared before the lookup; a
  // caller therefore finds nullptr there if GetHelpText fails without writing it. Sections is
  // passed on unchecked.
  if (Command == nullptr || HelpText == nullptr) return EFI_INVALID_PARAMETER;
  *HelpText = nullptr;
  return GetHelpText(Command, Sections, HelpText);
}
const EFI_DEVICE_PATH_PROTOCOL* EFIAPI ProtocolGetDevicePathFromMap(const CHAR16* Mapping) {
  return GetDevicePathFromMap(Mapping);
}
// The result is not recorded in BuffersToFree, so the release before the next prompt does not
// touch it. The same holds for ProtocolGetFilePathFromDevicePath.
EFI_DEVICE_PATH_PROTOCOL* EFIAPI ProtocolGetDevicePathFromFilePath(const CHAR16* Path) {
  return GetDevicePathFromFilePath(Path);
}
CHAR16* EFIAPI ProtocolGetFilePathFromDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  return GetFilePathFromDevicePath(Path);
}
EFI_STATUS EFIAPI ProtocolSetMap(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* Mapping) {
  return SetMap(DevicePath, Mapping);
}
EFI_STATUS EFIAPI ProtocolSetCurDir(const CHAR16* FileSystem, const CHAR16* Dir) {
  return SetCurrentDirectory(FileSystem, Dir);
}

BOOLEAN EFIAPI ProtocolBatchIsActive() { return IsScriptRunning(); }
BOOLEAN EFIAPI ProtocolIsRootShell() { return gShellCore.RootInstance; }
VOID EFIAPI ProtocolEnablePageBreak() { gShellCore.PageBreakActive = TRUE; }
VOID EFIAPI ProtocolDisablePageBreak() { gShellCore.PageBreakActive = FALSE; }
BOOLEAN EFIAPI ProtocolGetPageBreak() { return gShellCore.PageBreakActive; }

// The initialiser is positional, so its order must match the members of EFI_SHELL_PROTOCOL
// exactly. The compiler catches a swap only when the types differ: ProtocolEnablePageBreak and
// ProtocolDisablePageBreak have the same signature and could be exchanged unnoticed.
EFI_SHELL_PROTOCOL MakeShellProtocol(EFI_EVENT ExecutionBreak) {
  return EFI_SHELL_PROTOCOL{
      ShellExecute,
      ProtocolGetEnv,
      ProtocolSetEnv,
      ProtocolGetAlias,
      ProtocolSetAlias,
      ProtocolGetHelpText,
      ProtocolGetDevicePathFromMap,
      ProtocolGetMapFromDevicePath,
      ProtocolGetDevicePathFromFilePath,
      ProtocolGetFilePathFromDevicePath,
      ProtocolSetMap,
      ProtocolGetCurDir,
      ProtocolSetCurDir,
      ShellOpenFileList,
      ShellFreeFileList,
      ShellRemoveDupInFileList,
      ProtocolBatchIsActive,
      ProtocolIsRootShell,
      ProtocolEnablePageBreak,
      ProtocolDisablePageBreak,
      ProtocolGetPageBreak,
      ShellGetDeviceName,
      ShellGetFileInfo,
      ShellSetFileInfo,
      ShellOpenFileByName,
      ShellCloseFile,
      ShellCreateFile,
      ShellReadFile,
      ShellWriteFile,
      ShellDeleteFile,
      ShellDeleteFileByName,
      ShellGetFilePosition,
      ShellSetFilePosition,
      ShellFlushFile,
      ShellFindFiles,
      ShellFindFilesInDir,
      ShellGetFileSize,
      ShellOpenRoot,
      ShellOpenRootByHandle,
      ExecutionBreak,
      EFI_SHELL_MAJOR_VERSION,
      EFI_SHELL_MINOR_VERSION,
      ShellRegisterGuidName,
      ShellGetGuidName,
      ShellGetGuidFromName,
      ProtocolGetEnvEx,
  };
}

// Puts ours in place of every other shell's instance, recording each one.
EFI_STATUS ReplaceOtherShells(EFI_SHELL_PROTOCOL* Own, bool* Replaced) {
  *Replaced = false;
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  // A failed search counts as no other shell: Replaced stays false and the caller installs on the
  // image handle instead.
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &EFI_SHELL_PROTOCOL::GUID, nullptr, &Count, &Handles))) {
    return EFI_SUCCESS;
  }
  // LocateHandleBuffer allocates the array from pool and leaves it to the caller; the owner frees
  // it on every return below.
  POOL_PTR<EFI_HANDLE> HandleOwner(Handles);
  for (UINTN I = 0; I < Count; ++I) {
    VOID* Interface = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[I], &EFI_SHELL_PROTOCOL::GUID, &Interface))) continue;
    // Allocated before the protocol is replaced, so running out of memory cannot leave a handle
    // changed with no record of what it carried.
    auto* Entry = PoolNew<REPLACED_PROTOCOL_ENTRY>();
    if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
    Entry->Interface = static_cast<EFI_SHELL_PROTOCOL*>(Interface);
    Entry->Handle = Handles[I];
    const EFI_STATUS Status = gBS->ReinstallProtocolInterface(Handles[I], &EFI_SHELL_PROTOCOL::GUID, Interface, Own);
    if (EFI_ERROR(Status)) {
      FreePool(Entry);
      // Handles replaced earlier stay replaced and listed. With three handles and a failure on the
      // second, the list holds the first, Replaced is true, and UninstallShellProtocol later
      // restores that one.
      return Status;
    }
    // Linked only after the reinstall succeeded, so each entry stands for a handle that was given
    // Own.
    InsertTailList(&gShellCore.ReplacedShellProtocols, &Entry->Link);
    *Replaced = true;
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallShellProtocol() {
  // A null ForwardLink marks a list head that was never set up. Initialising it again later would
  // drop the entries it holds.
  if (gShellCore.ReplacedShellProtocols.ForwardLink == nullptr) {
    InitializeListHead(&gShellCore.ReplacedShellProtocols);
  }
  // The event must exist before MakeShellProtocol, which copies its handle into the table.
  if (gShellCore.ExecutionBreak == nullptr) {
    EFI_STATUS Status = gBS->CreateEvent(0, TPL_APPLICATION, nullptr, nullptr, &gShellCore.ExecutionBreak);
    if (EFI_ERROR(Status)) return Status;
  }
  auto* Own = PoolNew<EFI_SHELL_PROTOCOL>();
  if (Own == nullptr) return EFI_OUT_OF_RESOURCES;
  *Own = MakeShellProtocol(gShellCore.ExecutionBreak);
  // Stored before anything is published, because UninstallShellProtocol returns at once when this
  // is null and would then undo nothing.
  gShellCore.OwnShellProtocol = Own;
  bool Replaced = false;
  const EFI_STATUS Status = ReplaceOtherShells(Own, &Replaced);
  // Once another instance was replaced, ours is already published, so the image handle gets no
  // additional copy.
  if (EFI_ERROR(Status) || Replaced) return Status;
  EFI_HANDLE Handle = gImageHandle;
  return gBS->InstallProtocolInterface(&Handle, &EFI_SHELL_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, Own);
}

void UninstallShellProtocol() {
  EFI_SHELL_PROTOCOL* Own = gShellCore.OwnShellProtocol;
  if (Own == nullptr) return;
  // RootInstance is still valid here although clean-up runs UninstallShellParameters first, since
  // that function leaves it alone. A nested shell keeps the variable.
  if (gShellCore.RootInstance) (void)SetEnvInternal(u"cwd", nullptr, TRUE);
  LIST_ENTRY* Head = &gShellCore.ReplacedShellProtocols;
  // The null test comes first because installation may have failed before the list head was set
  // up, and IsListEmpty needs an initialised head.
  if (Head->ForwardLink == nullptr || IsListEmpty(Head)) {
    (void)gBS->UninstallProtocolInterface(gImageHandle, &EFI_SHELL_PROTOCOL::GUID, Own);
  } else {
    while (!IsListEmpty(Head)) {
      auto* Entry = BASE_CR(Head->ForwardLink, REPLACED_PROTOCOL_ENTRY, Link);
      // Unlinked before it is freed, so the head always points at a live entry and the loop ends
      // when the last one is gone.
      RemoveEntryList(&Entry->Link);
      (void)gBS->ReinstallProtocolInterface(Entry->Handle, &EFI_SHELL_PROTOCOL::GUID, Own, Entry->Interface);
      FreePool(Entry);
    }
  }
  if (gShellCore.ExecutionBreak != nullptr) (void)gBS->CloseEvent(gShellCore.ExecutionBreak);
  // Cleared because CleanUpShell tests the same field afterwards and would otherwise close the
  // event twice.
  gShellCore.ExecutionBreak = nullptr;
  gShellCore.OwnShellProtocol = nullptr;
  FreePool(Own);
}
