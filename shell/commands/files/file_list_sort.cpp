/*
 * Sorts a linked file list by way of an array of entry pointers. SortFileListByName collects the
 * pointers, has MergeSort order them and relinks the same entries, so no entry is copied and
 * pointers to them stay valid.
 */
#include "shell/commands/files/file_list_sort.h"

#include "platform/runtime/pool.h"
#include "shell/lib/name_compare.h"

namespace {

EFI_SHELL_FILE_INFO* EntryOf(LIST_ENTRY* Link) { return BASE_CR(Link, EFI_SHELL_FILE_INFO, Link); }

// A merge sort, because listings of large directories must not be quadratic
// and the order of equal names must hold.
void MergeSort(EFI_SHELL_FILE_INFO** Items, EFI_SHELL_FILE_INFO** Scratch, UINTN Count) {
  if (Count < 2) return;
  const UINTN Half = Count / 2;
  MergeSort(Items, Scratch, Half);
  // Both halves may share Scratch, since each call has copied its result back to Items before it
  // returns. Five items split into 2 and 3.
  MergeSort(Items + Half, Scratch, Count - Half);
  UINTN Left = 0;
  UINTN Right = Half;
  UINTN Out = 0;
  while (Left < Half && Right < Count) {
    // The right item goes first only when strictly smaller; on a tie the left one wins, which
    // keeps equal names in order.
    if (CompareNames(Items[Right]->FileName, Items[Left]->FileName) < 0) {
      Scratch[Out++] = Items[Right++];
    } else {
      Scratch[Out++] = Items[Left++];
    }
  }
  while (Left < Half) Scratch[Out++] = Items[Left++];
  while (Right < Count) Scratch[Out++] = Items[Right++];
  CopyMem(Items, Scratch, Count * sizeof(Items[0]));  // NOLINT(bugprone-sizeof-expression): an array of pointers
}

}  // namespace

EFI_STATUS SortFileListByName(EFI_SHELL_FILE_INFO* List) {
  UINTN Count = 0;
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) ++Count;
  if (Count < 2) return EFI_SUCCESS;
  POOL_PTR<EFI_SHELL_FILE_INFO*> Items = AllocateArray<EFI_SHELL_FILE_INFO*>(Count);
  POOL_PTR<EFI_SHELL_FILE_INFO*> Scratch = AllocateArray<EFI_SHELL_FILE_INFO*>(Count);
  if (!Items || !Scratch) return EFI_OUT_OF_RESOURCES;
  UINTN Index = 0;
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    Items[Index++] = EntryOf(Link);
  }
  MergeSort(Items.Get(), Scratch.Get(), Count);
  // The old links are dropped only here, after both allocations succeeded and Items holds each
  // entry.
  InitializeListHead(&List->Link);
  for (Index = 0; Index < Count; ++Index) InsertTailList(&List->Link, &Items[Index]->Link);
  return EFI_SUCCESS;
}
