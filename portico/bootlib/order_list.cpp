/*
 * Keeps an order variable as a growable array of option numbers, edits it in memory and finds
 * numbers for new options. ReadOrderList fills a list through Insert, callers change it by
 * position or by number, and WriteOrderList stores the result as a whole, so edits have no effect
 * on the firmware until that call. FindFreeOptionNumber checks the list it is given as well as the
 * stored variables, so numbers added to the list but not yet written also count as taken.
 */
#include "portico/bootlib/order_list.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/global_variable.h"
#include "portico/bootlib/option_variables.h"

bool ORDER_LIST::Contains(UINT16 Number) const {
  for (UINTN Position = 0; Position < Count_; ++Position) {
    if (Entries_[Position] == Number) return true;
  }
  return false;
}

EFI_STATUS ORDER_LIST::Insert(UINTN Position, UINT16 Number) {
  if (Count_ == Capacity_) {
    // Capacity runs 16, 32, 64 and so on, so a long run of appends reallocates rarely.
    const UINTN Capacity = Capacity_ == 0 ? 16 : 2 * Capacity_;
    auto* Grown = static_cast<UINT16*>(
        ReallocatePool(Entries_.Get(), Count_ * sizeof(UINT16), Capacity * sizeof(UINT16)));
    // Nothing has been changed yet at this point, so the old array and both counts still hold
    // after a failed growth.
    if (Grown == nullptr) return EFI_OUT_OF_RESOURCES;
    (void)Entries_.Release();
    // ReallocatePool has already freed the old array, so the pointer is released first; resetting
    // straight away would free it a second time.
    Entries_.Reset(Grown);
    Capacity_ = Capacity;
  }
  if (Position > Count_) Position = Count_;
  // The shift runs from the end downwards so that no entry is overwritten before it has been
  // copied.
  for (UINTN Index = Count_; Index > Position; --Index) Entries_[Index] = Entries_[Index - 1];
  Entries_[Position] = Number;
  ++Count_;
  return EFI_SUCCESS;
}

void ORDER_LIST::RemoveAt(UINTN Position) {
  if (Position >= Count_) return;
  for (UINTN Index = Position + 1; Index < Count_; ++Index) Entries_[Index - 1] = Entries_[Index];
  --Count_;
}

void ORDER_LIST::RemoveNumber(UINT16 Number) {
  // Compacts in place: Kept never passes Index, so a kept entry lands on a slot already read.
  // Removing 3 from {3, 1, 3, 2} leaves {1, 2} in their old order.
  UINTN Kept = 0;
  for (UINTN Index = 0; Index < Count_; ++Index) {
    if (Entries_[Index] != Number) Entries_[Kept++] = Entries_[Index];
  }
  Count_ = Kept;
}

void ORDER_LIST::Move(UINTN From, UINTN To) {
  if (From >= Count_) return;
  const UINT16 Number = Entries_[From];
  // To counts in the list as it is after this removal: moving 0 to 2 in {1, 2, 3, 4} gives {2, 3,
  // 4} and then {2, 3, 1, 4}. The removal also leaves a spare slot, so putting the number back
  // needs no growth and cannot fail.
  RemoveAt(From);
  if (To > Count_) To = Count_;
  for (UINTN Index = Count_; Index > To; --Index) Entries_[Index] = Entries_[Index - 1];
  Entries_[To] = Number;
  ++Count_;
}

const CHAR16* OrderVariableName(LOAD_OPTION_TYPE Type) {
  switch (Type) {
    case LOAD_OPTION_TYPE::DRIVER:
      return u"DriverOrder";
    case LOAD_OPTION_TYPE::SYSPREP:
      return u"SysPrepOrder";
    case LOAD_OPTION_TYPE::BOOT:
      return u"BootOrder";
    case LOAD_OPTION_TYPE::PLATFORM_RECOVERY:
      break;
  }
  return nullptr;
}

STATUS_OR<ORDER_LIST> ReadOrderList(LOAD_OPTION_TYPE Type) {
  ORDER_LIST List;
  const CHAR16* Name = OrderVariableName(Type);
  if (Name == nullptr) return List;
  auto Bytes = ReadGlobalVariable(Name);
  if (Bytes.IsError()) {
    // Running out of memory must not look like an empty order, since a caller that then wrote the
    // list back would lose the stored one.
    if (Bytes.Status() == EFI_OUT_OF_RESOURCES) return STATUS_OR<ORDER_LIST>::Failure(EFI_OUT_OF_RESOURCES);
    return List;
  }
  const UINT8* Data = Bytes.Value().Data.Get();
  const UINTN Count = Bytes.Value().Size / sizeof(UINT16);
  for (UINTN Position = 0; Position < Count; ++Position) {
    // Entries are put together from bytes, low byte first, so 0A 00 is option 0x000A. Five bytes
    // give a Count of 2.
    const UINT16 Number = static_cast<UINT16>(Data[2 * Position] | (Data[2 * Position + 1] << 8));
    if (EFI_ERROR(List.Insert(Position, Number))) return STATUS_OR<ORDER_LIST>::Failure(EFI_OUT_OF_RESOURCES);
  }
  return List;
}

EFI_STATUS WriteOrderList(LOAD_OPTION_TYPE Type, const ORDER_LIST& List) {
  const CHAR16* Name = OrderVariableName(Type);
  if (Name == nullptr) return EFI_INVALID_PARAMETER;
  if (List.Count() == 0) {
    const EFI_STATUS Status = gRT->SetVariable(Name, &EFI_GLOBAL_VARIABLE, 0, 0, nullptr);
    // Deleting a variable that does not exist reaches the wanted state, so it counts as success.
    return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;
  }
  return gRT->SetVariable(Name, &EFI_GLOBAL_VARIABLE, LOAD_OPTION_VARIABLE_ATTRIBUTES, List.Count() * sizeof(UINT16),
                          const_cast<UINT16*>(List.Entries()));
}

namespace {

bool VariableExists(LOAD_OPTION_TYPE Type, UINT16 Number) {
  OPTION_NAME Name;
  FormatOptionName(Type, Number, Name);
  // With a size of 0 an existing variable that holds data answers EFI_BUFFER_TOO_SMALL, which
  // tells that it exists without reading it.
  UINTN Size = 0;
  // Only a clear "not found" frees a number; a variable that cannot be read
  // may still hold an option.
  return gRT->GetVariable(Name, &EFI_GLOBAL_VARIABLE, nullptr, &Size, nullptr) != EFI_NOT_FOUND;
}

}  // namespace

STATUS_OR<UINT16> FindFreeOptionNumber(LOAD_OPTION_TYPE Type, const ORDER_LIST& Order, bool AvoidBootNext) {
  constexpr UINTN NUMBERS = 0x10000;
  // One bit per number keeps the search linear however long the order is.
  POOL_PTR<UINT8> Taken(static_cast<UINT8*>(AllocateZeroPool(NUMBERS / 8)));
  if (!Taken) return STATUS_OR<UINT16>::Failure(EFI_OUT_OF_RESOURCES);
  // Number 10 is bit 2 of byte 1; the whole map takes 8192 bytes.
  const auto Take = [&Taken](UINT16 Number) { Taken[Number / 8] = static_cast<UINT8>(Taken[Number / 8] | (1u << (Number % 8))); };
  for (UINTN Position = 0; Position < Order.Count(); ++Position) Take(Order[Position]);
  if (AvoidBootNext && Type == LOAD_OPTION_TYPE::BOOT) {
    UINT16 BootNext = 0;
    UINTN Size = sizeof(BootNext);
    // A BootNext of another size names no option and reserves nothing.
    if (gRT->GetVariable(u"BootNext", &EFI_GLOBAL_VARIABLE, nullptr, &Size, &BootNext) == EFI_SUCCESS &&
        Size == sizeof(BootNext)) {
      Take(BootNext);
    }
  }
  // The counter is wider than UINT16, which would wrap from 0xFFFF to 0 and never end the loop.
  for (UINTN Number = 0; Number < NUMBERS; ++Number) {
    const auto Candidate = static_cast<UINT16>(Number);
    // The map is asked first because it is cheap; the variable services are called just for
    // numbers that neither the order nor BootNext has taken.
    if ((Taken[Number / 8] & (1u << (Number % 8))) != 0) continue;
    if (!VariableExists(Type, Candidate)) return Candidate;
  }
  return STATUS_OR<UINT16>::Failure(EFI_OUT_OF_RESOURCES);
}
