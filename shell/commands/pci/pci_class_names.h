// The names of PCI class codes: base class, subclass and programming
// interface, as the PCI Code and ID Assignment Specification assigns them.
#pragma once

#include "platform/uefi/base.h"

inline constexpr UINTN PCI_CLASS_NAME_SIZE = 64;

struct PCI_CLASS_NAMES {
  const CHAR8* Base;
  const CHAR8* Sub;
  // Built when the name follows from the code's bits (IDE controllers).
  CHAR8 Interface[PCI_CLASS_NAME_SIZE];
};

// The three names of a class code. A code the table lacks at any level names
// that level and the ones below it "UNDEFINED"; a subclass without listed
// programming interfaces names interface 0 "" (no interface of its own).
void LookupPciClassNames(UINT8 BaseClass, UINT8 SubClass, UINT8 Interface, PCI_CLASS_NAMES* Names);
