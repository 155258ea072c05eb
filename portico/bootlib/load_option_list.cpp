/*
 * Keeps the options of one type as an owning, growable array of record pointers, and changes an
 * option together with its entry in the order variable. ReadLoadOptions walks the stored order and
 * loads each number's variable. AppendLoadOption and RemoveLoadOption touch two variables in turn,
 * the option first and the order second, and return early if the first step fails. Lists that were
 * read earlier are not updated by either.
 */
#include "portico/bootlib/load_option_list.h"

#include "portico/bootlib/option_variables.h"
#include "portico/bootlib/order_list.h"

LOAD_OPTION_LIST::LOAD_OPTION_LIST(LOAD_OPTION_LIST&& Other) noexcept
    : Items_(Other.Items_), Count_(Other.Count_), Capacity_(Other.Capacity_) {
  // Emptying the source leaves its destructor no records to delete, so each has one owner.
  Other.Items_ = nullptr;
  Other.Count_ = Other.Capacity_ = 0;
}

LOAD_OPTION_LIST& LOAD_OPTION_LIST::operator=(LOAD_OPTION_LIST&& Other) noexcept {
  // Without this test a self-move would free the records and then adopt the cleared fields.
  if (this != &Other) {
    Free();
    Items_ = Other.Items_;
    Count_ = Other.Count_;
    Capacity_ = Other.Capacity_;
    Other.Items_ = nullptr;
    Other.Count_ = Other.Capacity_ = 0;
  }
  return *this;
}

LOAD_OPTION_LIST::~LOAD_OPTION_LIST() { Free(); }

void LOAD_OPTION_LIST::Free() {
  for (UINTN I = 0; I < Count_; ++I) PoolDelete(Items_[I]);
  FreePool(Items_);
  Items_ = nullptr;
  Count_ = Capacity_ = 0;
}

EFI_STATUS LOAD_OPTION_LIST::TryAppend(POOL_PTR<LOAD_OPTION_RECORD> Record) {
  if (Count_ == Capacity_) {
    // Capacity runs 8, 16, 32 and so on, so appending many records needs few reallocations.
    const UINTN Capacity = Capacity_ == 0 ? 8 : 2 * Capacity_;
    auto* Grown = static_cast<LOAD_OPTION_RECORD**>(
        ReallocatePool(Items_, Count_ * sizeof(void*), Capacity * sizeof(void*)));
    if (Grown == nullptr) return EFI_OUT_OF_RESOURCES;
    Items_ = Grown;
    Capacity_ = Capacity;
  }
  // Ownership passes to the array only here, after room is certain; on the failure path above,
  // Record still owns the option and frees it.
  Items_[Count_++] = Record.Release();
  return EFI_SUCCESS;
}

// Index must be below Count(); nothing checks it. Later records move down one place, so their
// indexes change.
POOL_PTR<LOAD_OPTION_RECORD> LOAD_OPTION_LIST::Take(UINTN Index) {
  POOL_PTR<LOAD_OPTION_RECORD> Record(Items_[Index]);
  for (UINTN I = Index + 1; I < Count_; ++I) Items_[I - 1] = Items_[I];
  --Count_;
  return Record;
}

STATUS_OR<LOAD_OPTION_LIST> ReadLoadOptions(LOAD_OPTION_TYPE Type) {
  using RESULT = STATUS_OR<LOAD_OPTION_LIST>;
  STATUS_OR<ORDER_LIST> Order = ReadOrderList(Type);
  if (Order.IsError()) return RESULT::Failure(Order.Status());
  LOAD_OPTION_LIST Options;
  const ORDER_LIST& Numbers = Order.Value();
  // One bit per number: an order can be long, and repeats are skipped in one pass.
  POOL_PTR<UINT8> Seen(static_cast<UINT8*>(AllocateZeroPool(0x10000 / 8)));
  if (!Seen) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  for (UINTN Position = 0; Position < Numbers.Count(); ++Position) {
    const UINT16 Number = Numbers[Position];
    const auto Bit = static_cast<UINT8>(1u << (Number % 8));
    // Number 19 is bit 3 of byte 2, mask 0x08. The first mention decides an option's place.
    if ((Seen[Number / 8] & Bit) != 0) continue;
    Seen[Number / 8] = static_cast<UINT8>(Seen[Number / 8] | Bit);
    OPTION_NAME Name;
    FormatOptionName(Type, Number, Name);
    STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> Record = LoadOptionFromVariable(Name);
    if (Record.IsError()) {
      // Lack of memory ends the whole read, because skipping the entry would make a good option
      // look absent.
      if (Record.Status() == EFI_OUT_OF_RESOURCES) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
      continue;
    }
    if (EFI_ERROR(Options.TryAppend(Record.TakeValue()))) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  }
  return Options;
}

EFI_STATUS AppendLoadOption(LOAD_OPTION_RECORD& Record, UINTN Position) {
  STATUS_OR<ORDER_LIST> Order = ReadOrderList(Record.OptionType);
  TRY_STATUS(Order.Status());
  ORDER_LIST& List = Order.Value();
  // The number is stored in the caller's record and stays there even if a later step fails.
  if (Record.OptionNumber >= LOAD_OPTION_NUMBER_NONE) {
    STATUS_OR<UINT16> Free = FindFreeOptionNumber(Record.OptionType, List, true);
    TRY_STATUS(Free.Status());
    Record.OptionNumber = Free.Value();
  }
  // Written before the order, so a failure here cannot leave the order naming an option that was
  // never stored.
  TRY_STATUS(WriteLoadOption(Record));
  const auto Number = static_cast<UINT16>(Record.OptionNumber);
  // Removing first prevents a second entry for the number; Position therefore counts places in the
  // order without it.
  List.RemoveNumber(Number);
  TRY_STATUS(List.Insert(Position, Number));
  return WriteOrderList(Record.OptionType, List);
}

EFI_STATUS RemoveLoadOption(UINT16 Number, LOAD_OPTION_TYPE Type) {
  // If the order update then fails, the order still names a deleted variable, an entry that
  // ReadLoadOptions skips.
  TRY_STATUS(DeleteLoadOption(Type, Number));
  STATUS_OR<ORDER_LIST> Order = ReadOrderList(Type);
  TRY_STATUS(Order.Status());
  if (!Order.Value().Contains(Number)) return EFI_SUCCESS;
  Order.Value().RemoveNumber(Number);
  return WriteOrderList(Type, Order.Value());
}
