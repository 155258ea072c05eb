// The options of one type as a list in their order variable's order, and
// adding and removing one together with its place in that order.
#pragma once

#include "portico/bootlib/load_option.h"

// Owns its records.
class LOAD_OPTION_LIST {
 public:
  LOAD_OPTION_LIST() = default;
  LOAD_OPTION_LIST(const LOAD_OPTION_LIST&) = delete;
  LOAD_OPTION_LIST& operator=(const LOAD_OPTION_LIST&) = delete;
  LOAD_OPTION_LIST(LOAD_OPTION_LIST&& Other) noexcept;
  LOAD_OPTION_LIST& operator=(LOAD_OPTION_LIST&& Other) noexcept;
  ~LOAD_OPTION_LIST();

  UINTN Count() const { return Count_; }
  LOAD_OPTION_RECORD& operator[](UINTN Index) const { return *Items_[Index]; }

  // EFI_OUT_OF_RESOURCES leaves the list as it was and frees the record.
  EFI_STATUS TryAppend(POOL_PTR<LOAD_OPTION_RECORD> Record);
  // Takes the record at Index out; the caller owns it.
  POOL_PTR<LOAD_OPTION_RECORD> Take(UINTN Index);

 private:
  void Free();
  LOAD_OPTION_RECORD** Items_ = nullptr;
  UINTN Count_ = 0;
  UINTN Capacity_ = 0;
};

// The options the type's order variable names, in its order. A number
// named twice is read once; a number whose variable is missing or not a valid
// load option is left out, so a damaged store still gives the good options.
// EFI_OUT_OF_RESOURCES only.
STATUS_OR<LOAD_OPTION_LIST> ReadLoadOptions(LOAD_OPTION_TYPE Type);

// Writes the record, giving it the lowest free number first when it has
// none, and puts its number at Position of the order (-1, or past the end:
// last; a number already in the order moves there).
constexpr UINTN ORDER_END = static_cast<UINTN>(-1);
EFI_STATUS AppendLoadOption(LOAD_OPTION_RECORD& Record, UINTN Position = ORDER_END);

// Deletes the option's variable and every entry of its number in the order.
EFI_STATUS RemoveLoadOption(UINT16 Number, LOAD_OPTION_TYPE Type);
