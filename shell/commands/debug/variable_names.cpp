/*
 * Takes a snapshot of the names and GUIDs of the firmware's variables. CollectVariableNames steps
 * GetNextVariableName with one growing name buffer and has AddName copy each result into a list
 * entry. The caller releases the list with FreeVariableNames, also after a failure, since entries
 * gathered by then stay in it.
 */
#include "shell/commands/debug/variable_names.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "shell/lib/break_request.h"

namespace {

// Room for most names at once; longer ones grow the buffer.
constexpr UINTN FIRST_NAME_BUFFER_SIZE = 128;

// Copies the name, because the caller's buffer is overwritten by the next enumeration step.
EFI_STATUS AddName(LIST_ENTRY* Names, const CHAR16* Name, const EFI_GUID& Guid) {
  const UINTN Size = StrSize(Name);
  auto* Entry = static_cast<VARIABLE_NAME*>(AllocatePool(sizeof(VARIABLE_NAME) + Size));
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  auto* Copy = reinterpret_cast<CHAR16*>(Entry + 1);
  CopyMem(Copy, Name, Size);
  Entry->Guid = Guid;
  Entry->Name = Copy;
  InsertTailList(Names, &Entry->Link);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS CollectVariableNames(LIST_ENTRY* Names) {
  InitializeListHead(Names);
  UINTN Capacity = FIRST_NAME_BUFFER_SIZE;
  POOL_PTR<CHAR16> Name(static_cast<CHAR16*>(AllocateZeroPool(Capacity)));
  if (!Name) return EFI_OUT_OF_RESOURCES;
  // The enumeration starts from the empty name; each call is given the name
  // and GUID it returned last.
  EFI_GUID Guid = {};
  for (;;) {
    if (IsBreakRequested()) return EFI_ABORTED;
    // Reset on each round: the firmware overwrites Size with the length of the name it returned.
    UINTN Size = Capacity;
    EFI_STATUS Status = gRT->GetNextVariableName(&Size, Name.Get(), &Guid);
    while (Status == EFI_BUFFER_TOO_SMALL) {
      if (Size <= Capacity) return EFI_DEVICE_ERROR;
      // The old contents must carry over, since the retry still needs the previous name as its
      // input.
      POOL_PTR<CHAR16> Larger(static_cast<CHAR16*>(ReallocatePool(Name.Get(), Capacity, Size)));
      if (!Larger) return EFI_OUT_OF_RESOURCES;
      (void)Name.Release();  // ReallocatePool freed it
      Name = static_cast<POOL_PTR<CHAR16>&&>(Larger);
      Capacity = Size;
      Status = gRT->GetNextVariableName(&Size, Name.Get(), &Guid);
    }
    // This status is the normal end of the enumeration, not an error.
    if (Status == EFI_NOT_FOUND) return EFI_SUCCESS;
    if (EFI_ERROR(Status)) return Status;
    TRY_STATUS(AddName(Names, Name.Get(), Guid));
  }
}

void FreeVariableNames(LIST_ENTRY* Names) {
  while (!IsListEmpty(Names)) {
    LIST_ENTRY* Link = Names->ForwardLink;
    // The link lies inside the block, so it is taken out before the block is freed.
    RemoveEntryList(Link);
    FreePool(BASE_CR(Link, VARIABLE_NAME, Link));
  }
}
