// The order variables (BootOrder, DriverOrder, SysPrepOrder): packed UINT16
// option numbers, the first the most preferred.
#pragma once

#include "portico/bootlib/load_option.h"

// A growable copy of an order variable. Positions count from 0.
class ORDER_LIST {
 public:
  UINTN Count() const { return Count_; }
  const UINT16* Entries() const { return Entries_.Get(); }
  UINT16 operator[](UINTN Position) const { return Entries_[Position]; }
  bool Contains(UINT16 Number) const;

  // Position past the end appends. EFI_OUT_OF_RESOURCES leaves the list as it was.
  EFI_STATUS Insert(UINTN Position, UINT16 Number);
  void RemoveAt(UINTN Position);
  // Removes every entry of the number.
  void RemoveNumber(UINT16 Number);
  // Takes the entry at From out and puts it at To (past the end: last).
  void Move(UINTN From, UINTN To);

 private:
  POOL_PTR<UINT16> Entries_;
  UINTN Count_ = 0;
  UINTN Capacity_ = 0;
};

// The order variable of the type; PlatformRecovery options have none.
const CHAR16* OrderVariableName(LOAD_OPTION_TYPE Type);

// The variable's list; a missing or unreadable variable gives an empty list
// (an odd last byte is ignored). EFI_OUT_OF_RESOURCES only.
STATUS_OR<ORDER_LIST> ReadOrderList(LOAD_OPTION_TYPE Type);

// Writes the list; an empty list deletes the variable.
EFI_STATUS WriteOrderList(LOAD_OPTION_TYPE Type, const ORDER_LIST& List);

// The lowest option number that no order entry, no existing variable and, for
// boot options when AvoidBootNext is set, no BootNext names, so a new option
// never overwrites one that is only reached through BootNext or not listed.
// EFI_OUT_OF_RESOURCES when every number is taken.
STATUS_OR<UINT16> FindFreeOptionNumber(LOAD_OPTION_TYPE Type, const ORDER_LIST& Order, bool AvoidBootNext);
