/*
 * Replaces a question's value that fits none of its options and passes the new one to the browser
 * through the result. RepairValue tells the user, then either rebuilds an ordered list's array or
 * takes the first option, and finally asks for re-entry. Array results go through
 * HandOverResultBuffer, which makes the engine their owner and is also how typed texts are
 * delivered.
 */
#include "lantern/value_repair.h"

#include "lantern/dialog.h"
#include "lantern/engine.h"
#include "lantern/messages.h"
#include "lantern/options.h"
#include "platform/runtime/pool.h"

namespace {

bool Holds(const ORDERED_ARRAY& Array, UINTN Count, UINT64 Number) {
  for (UINTN I = 0; I < Count; ++I) {
    if (ElementAt(Array, I) == Number) return true;
  }
  return false;
}

// An element without an option: the options' values in list order. An option
// missing from the array: the array with it written at the next position.
EFI_STATUS RepairOrderedList(DISPLAY_STATEMENT* Statement, DISPLAY_RESULT* Result) {
  const ORDERED_ARRAY Current = OrderedArrayOf(Statement);
  const UINTN Size = Statement->Value.BufferLen;
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocateZeroPool(Size == 0 ? 1 : Size)));
  if (!Bytes) return EFI_OUT_OF_RESOURCES;
  const ORDERED_ARRAY Repaired = {Bytes.Get(), Current.Width, Current.Count};
  // Zero elements count as empty slots, not orphans. Used ends up just past the last nonzero
  // element, so missing options are added behind it and earlier gaps stay.
  bool Orphan = false;
  UINTN Used = 0;
  for (UINTN I = 0; I < Current.Count; ++I) {
    OPTION Option;
    const UINT64 Number = ElementAt(Current, I);
    if (Number != 0 && !FindOptionByNumber(Statement, Number, &Option)) Orphan = true;
    if (Number != 0) Used = I + 1;
  }
  if (Orphan) {
    UINTN At = 0;
    // The old order is given up entirely: 9, 1, 2 with options 1, 2, 3 becomes 1, 2, 3. Slots
    // beyond the last option stay zero.
    ForEachOption(Statement, [&](const OPTION& Option) {
      if (At < Repaired.Count) SetElementAt(Repaired, At++, Option.Number);
      return At < Repaired.Count;
    });
  } else {
    if (Current.Count != 0) CopyMem(Bytes.Get(), Current.Bytes, Current.Count * Current.Width);
    ForEachOption(Statement, [&](const OPTION& Option) {
      // Keeps the user's order: 2, 0, 0 with options 1, 2, 3 becomes 2, 1, 3. Holds also sees the
      // elements just added, so options sharing a number are added once.
      if (Used < Repaired.Count && !Holds(Repaired, Used, Option.Number)) SetElementAt(Repaired, Used++, Option.Number);
      return Used < Repaired.Count;
    });
  }
  HandOverResultBuffer(Result, Statement->Value.Type, Bytes.Release(), Size, false);
  return EFI_SUCCESS;
}

}  // namespace

void HandOverResultBuffer(DISPLAY_RESULT* Result, UINT8 Type, UINT8* Bytes, UINTN Size, bool Secret) {
  // Must come first, while the engine still records the previous buffer; the assignments below
  // overwrite that record.
  ReleaseLastResult();
  gEngine.ResultBuffer = Bytes;
  gEngine.ResultBufferSize = Size;
  gEngine.ResultBufferSecret = Secret;
  Result->Input.Type = Type;
  Result->Input.Buffer = Bytes;
  // The result's length field is 16 bits wide, so Size has to fit in it.
  Result->Input.BufferLen = static_cast<UINT16>(Size);
}

EFI_STATUS RepairValue(SESSION* Session, UINTN Index) {
  DISPLAY_STATEMENT* Statement = Session->Menu.Entries[Index].Statement;
  ShowMessage(Message(DISPLAY_TEXT::VALUE_MISMATCH));
  DISPLAY_RESULT* Result = Session->Result;
  Result->Selected = Statement;
  if (Session->Menu.Entries[Index].Op.Code() == EFI_IFR_ORDERED_LIST_OP) {
    EFI_STATUS Status = RepairOrderedList(Statement, Result);
    if (EFI_ERROR(Status)) return Status;
  } else {
    // Needs at least one option, as the link of an empty list leads back to its head. AppendOneOf
    // reports a mismatch only when the list has entries.
    const OPTION First = ReadOption(BASE_CR(Statement->Options.ForwardLink, DISPLAY_OPTION, Link));
    Result->Input.Type = First.Type;
    ZeroMem(&Result->Input.Value, sizeof(Result->Input.Value));
    CopyMem(&Result->Input.Value, &First.Number, sizeof(First.Number));
  }
  // Set only once a repaired value is in place; running out of memory returns above without it.
  gEngine.ReEnter = true;
  return EFI_NOT_FOUND;
}
