/*
 * Creates, frees and thins out linked lists of file records. The head is a record of the same type
 * with no file in it, so one routine frees both heads and entries. Duplicates are found through a
 * temporary hash table that only points at entries still in the list; the hash narrows the
 * candidates and a case-blind name comparison decides.
 */
#include "shell/core/shell_file_list.h"

#include "platform/runtime/str16.h"
#include "shell/core/shell_file_services.h"
#include "shell/lib/name_compare.h"

namespace {

// Most names differ in an ASCII letter, which needs no collation call.
bool SameNameIgnoringCase(const CHAR16* Left, const CHAR16* Right) {
  UINTN I = 0;
  for (;; ++I) {
    const CHAR16 A = Left[I];
    const CHAR16 B = Right[I];
    // At least one name has ended here; they are equal only if both have, so "ab" and "abc"
    // differ.
    if (A == 0 || B == 0) {
      if (A != B) return false;
      break;
    }
    if (A == B) continue;
    if (A < 0x80 && B < 0x80) {
      if (CharToUpperAscii(A) != CharToUpperAscii(B)) return false;
      continue;
    }
    // From the first differing pair with a character outside ASCII, the whole names go to the
    // collation, whose answer is final.
    return NamesEqual(Left, Right);
  }
  return true;
}

// FNV-1a over the length and the ASCII-folded characters; characters outside
// ASCII, which the collation may fold in other ways, count only by position.
UINT32 NameHash(const CHAR16* Name) {
  UINT32 Hash = 2166136261u;
  for (; *Name != 0; ++Name) {
    // A character outside ASCII enters as 0 but still takes part in the multiplication, so names
    // that differ only in such characters share a hash and are left to the full comparison.
    const CHAR16 Char = *Name < 0x80 ? CharToUpperAscii(*Name) : 0;
    Hash = (Hash ^ Char) * 16777619u;
  }
  return Hash;
}

}  // namespace

EFI_SHELL_FILE_INFO* CreateFileList() {
  auto* Head = PoolNew<EFI_SHELL_FILE_INFO>();
  if (Head != nullptr) InitializeListHead(&Head->Link);
  return Head;
}

EFI_SHELL_FILE_INFO* CreateFileListEntry(const CHAR16* FullName, const CHAR16* FileName, const EFI_FILE_INFO* Info) {
  auto* Entry = PoolNew<EFI_SHELL_FILE_INFO>();
  if (Entry == nullptr) return nullptr;
  InitializeListHead(&Entry->Link);
  Entry->Status = EFI_SUCCESS;
  Entry->FullName = StrDup(FullName);
  Entry->FileName = StrDup(FileName);
  if (Info != nullptr)
    Entry->Info = static_cast<EFI_FILE_INFO*>(AllocateCopyPool(Info, static_cast<UINTN>(Info->Size)));
  // Checked once for all copies. Freeing a half-built entry relies on PoolNew having cleared the
  // fields not set above, Handle among them.
  if (Entry->FullName == nullptr || Entry->FileName == nullptr || (Info != nullptr && Entry->Info == nullptr)) {
    FreeFileListEntry(Entry);
    return nullptr;
  }
  return Entry;
}

void FreeFileListEntry(EFI_SHELL_FILE_INFO* Entry) {
  if (Entry->Handle != nullptr) (void)ShellCloseFile(Entry->Handle);
  FreePool(const_cast<CHAR16*>(Entry->FullName));
  FreePool(const_cast<CHAR16*>(Entry->FileName));
  FreePool(Entry->Info);
  FreePool(Entry);
}

EFI_STATUS EFIAPI ShellFreeFileList(EFI_SHELL_FILE_INFO** FileList) {
  if (FileList == nullptr || *FileList == nullptr) return EFI_INVALID_PARAMETER;
  LIST_ENTRY* Head = &(*FileList)->Link;
  while (!IsListEmpty(Head)) {
    LIST_ENTRY* Link = Head->ForwardLink;
    // Unlinked before it is freed, because the link lies inside the entry.
    RemoveEntryList(Link);
    FreeFileListEntry(BASE_CR(Link, EFI_SHELL_FILE_INFO, Link));
  }
  // The head goes last, since the loop reads its link until the list is empty.
  FreeFileListEntry(*FileList);
  *FileList = nullptr;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShellRemoveDupInFileList(EFI_SHELL_FILE_INFO** FileList) {
  if (FileList == nullptr || *FileList == nullptr) return EFI_INVALID_PARAMETER;
  LIST_ENTRY* Head = &(*FileList)->Link;
  UINTN Count = 0;
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) ++Count;
  // An open-addressing table of the names kept so far, at most half full, so
  // that a directory of ten thousand files is not compared pair by pair.
  const UINTN Slots = Count * 2 + 1;
  POOL_PTR<const EFI_SHELL_FILE_INFO*> Table = AllocateArray<const EFI_SHELL_FILE_INFO*>(Slots);
  POOL_PTR<UINT32> Hashes = AllocateArray<UINT32>(Slots);
  // Nothing has been removed yet, so the caller's list is unchanged on this failure.
  if (!Table || !Hashes) return EFI_OUT_OF_RESOURCES;
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head;) {
    // Read now, because the entry holding Link may be freed below.
    LIST_ENTRY* Next = Link->ForwardLink;
    EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    const UINT32 Hash = NameHash(Entry->FullName);
    UINTN Slot = Hash % Slots;
    bool Duplicate = false;
    // A null slot ends the search, and one always exists because there are more slots than
    // entries. With 3 entries there are 7 slots: hash 20 starts at slot 6 and, if that is taken,
    // goes on at slot 0.
    for (; Table[Slot] != nullptr; Slot = (Slot + 1) % Slots) {
      if (Hashes[Slot] == Hash && SameNameIgnoringCase(Table[Slot]->FullName, Entry->FullName)) {
        Duplicate = true;
        break;
      }
    }
    if (Duplicate) {
      RemoveEntryList(Link);
      FreeFileListEntry(Entry);
    } else {
      // The first entry of a name is the one kept. Removed entries never enter the table, so it
      // holds no pointer to freed memory.
      Table[Slot] = Entry;
      Hashes[Slot] = Hash;
    }
    Link = Next;
  }
  return EFI_SUCCESS;
}
