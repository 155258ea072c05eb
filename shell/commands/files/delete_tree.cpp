/*
 * Removes a file or a whole directory tree through the shell protocol. DeleteTree hands a
 * directory to EmptyDirectory, which opens each child and passes it back to DeleteTree; the
 * directory itself goes last. With b.txt and an empty directory c listed in that order below a,
 * the order is b.txt, c, a. The handle travels by pointer, so its opener can tell from nullptr
 * that the delete has closed it.
 */
#include "shell/commands/files/delete_tree.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/files/file_paths.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/shell_status_of.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"
#include "shell/lib/prompt_response.h"

namespace {

// A directory listing only "." and ".." counts as empty, as does a null list, and is deleted
// without the subtree question.
BOOLEAN HasRealChildren(EFI_SHELL_FILE_INFO* Children) {
  if (Children == nullptr) return FALSE;
  for (LIST_ENTRY* Link = Children->Link.ForwardLink; Link != &Children->Link; Link = Link->ForwardLink) {
    if (!IsDotEntry(BASE_CR(Link, EFI_SHELL_FILE_INFO, Link)->FileName)) return TRUE;
  }
  return FALSE;
}

BOOLEAN AnswersYes() {
  VOID* Response = nullptr;
  const EFI_STATUS Status = PromptForResponse(SHELL_PROMPT_REQUEST_YES_NO, nullptr, &Response);
  // Owned before the status is looked at, so the response is freed on either outcome; a failed
  // prompt counts as no.
  POOL_PTR<SHELL_PROMPT_RESPONSE> Answer(static_cast<SHELL_PROMPT_RESPONSE*>(Response));
  return !EFI_ERROR(Status) && Answer && *Answer == SHELL_PROMPT_RESPONSE_YES;
}

// A child that FindFilesInDir names without its mapping opens through the
// parent's mapping.
EFI_STATUS OpenChild(const CHAR16* ParentName, const CHAR16* ChildName, SHELL_FILE_HANDLE* Handle) {
  POOL_PTR<CHAR16> Full;
  if (MappingLength(ChildName) == 0) {
    POOL_PTR<CHAR16> Mapping(StrnDup(ParentName, MappingLength(ParentName)));
    if (!Mapping) return EFI_OUT_OF_RESOURCES;
    Full = JoinPath(Mapping.Get(), ChildName);
    if (!Full) return EFI_OUT_OF_RESOURCES;
  }
  const CHAR16* Names[] = {ChildName, Full.Get()};
  EFI_STATUS Status = EFI_NOT_FOUND;
  for (const CHAR16* Name : Names) {
    if (Name == nullptr) continue;
    Status = gEfiShellProtocol->OpenFileByName(Name, Handle, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
    if (!EFI_ERROR(Status)) return Status;
    // A read-only child opens for reading only, and DeleteTree then reports
    // it as read-only instead of failing without a word.
    if (!EFI_ERROR(gEfiShellProtocol->OpenFileByName(Name, Handle, EFI_FILE_MODE_READ))) return EFI_SUCCESS;
  }
  return Status;
}

SHELL_STATUS EmptyDirectory(const DELETE_ITEM& Item, BOOLEAN Quiet) {
  EFI_SHELL_FILE_INFO* Children = nullptr;
  if (EFI_ERROR(gEfiShellProtocol->FindFilesInDir(*Item.Handle, &Children))) return SHELL_DEVICE_ERROR;
  SCOPE_EXIT FreeChildren([&Children] {
    if (Children != nullptr) (void)gEfiShellProtocol->FreeFileList(&Children);
  });
  if (!HasRealChildren(Children)) return SHELL_SUCCESS;
  if (!Quiet) {
    PrintLevel2(STR_L2_RM_SUBTREE_PROMPT, Item.FullName);
    // Quiet is passed down unchanged, so each non-empty directory below asks again, and one
    // refusal ends the whole run.
    if (!AnswersYes()) return SHELL_ABORTED;
  }
  for (LIST_ENTRY* Link = Children->Link.ForwardLink; Link != &Children->Link; Link = Link->ForwardLink) {
    EFI_SHELL_FILE_INFO* Child = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (IsDotEntry(Child->FileName) || Child->FullName == nullptr) continue;
    SHELL_FILE_HANDLE Handle = nullptr;
    const EFI_STATUS Status = OpenChild(Item.FullName, Child->FullName, &Handle);
    if (EFI_ERROR(Status)) return Status == EFI_OUT_OF_RESOURCES ? SHELL_OUT_OF_RESOURCES : ShellStatusOf(Status);
    const DELETE_ITEM ChildItem = {Child->FullName, Child->FileName, &Handle, Child->Info};
    const SHELL_STATUS Result = DeleteTree(ChildItem, Quiet);
    // Still set when DeleteTree returned before DeleteFile, as for a read-only child; otherwise
    // nullptr.
    if (Handle != nullptr) (void)gEfiShellProtocol->CloseFile(Handle);
    if (Result != SHELL_SUCCESS) return Result;
  }
  return SHELL_SUCCESS;
}

}  // namespace

SHELL_STATUS DeleteTree(const DELETE_ITEM& Item, BOOLEAN Quiet) {
  // Without Info the entry is treated as a writable plain file.
  const UINT64 Attribute = Item.Info == nullptr ? 0 : Item.Info->Attribute;
  // Tested before descending, so a read-only directory is refused with its contents untouched. The
  // message appears even with Quiet.
  if ((Attribute & EFI_FILE_READ_ONLY) != 0) {
    PrintLevel2(STR_L2_READ_ONLY, u"rm", Item.FullName);
    return SHELL_ACCESS_DENIED;
  }
  if ((Attribute & EFI_FILE_DIRECTORY) != 0) {
    const SHELL_STATUS Emptied = EmptyDirectory(Item, Quiet);
    if (Emptied != SHELL_SUCCESS) return Emptied;
  }
  // A dot directory is emptied above but not deleted itself, and its handle stays open for the
  // caller.
  if (IsDotEntry(Item.FileName)) return SHELL_SUCCESS;
  if (!Quiet) PrintLevel2(STR_L2_RM_DELETING, Item.FullName);
  // DeleteFile closes the handle whether or not the delete worked.
  const EFI_STATUS Status = gEfiShellProtocol->DeleteFile(*Item.Handle);
  *Item.Handle = nullptr;
  // The real cause shows only in the message; the caller gets SHELL_ACCESS_DENIED for any error.
  if (EFI_ERROR(Status)) {
    PrintLevel2(STR_L2_RM_DELETE_ERROR, Status);
    return SHELL_ACCESS_DENIED;
  }
  if (!Quiet) PrintLevel2(STR_L2_RM_DELETED);
  return SHELL_SUCCESS;
}

SHELL_STATUS DeleteListEntry(EFI_SHELL_FILE_INFO* Entry, BOOLEAN Quiet) {
  const DELETE_ITEM Item = {Entry->FullName, Entry->FileName, &Entry->Handle, Entry->Info};
  return DeleteTree(Item, Quiet);
}
