// The options of a one-of or ordered-list statement, read through their
// EFI_IFR_ONE_OF_OPTION opcodes: text id at byte 2, flags at 4, type at 5 and
// the value from byte 6 for the rest of the opcode.
#pragma once

#include "lantern/opcode_view.h"
#include "platform/runtime/list.h"

struct OPTION {
  DISPLAY_OPTION* Record;
  EFI_STRING_ID Text;
  UINT8 Flags;
  UINT8 Type;
  // The value as a number, zero-extended from the bytes the opcode holds (at
  // most 8): what numeric, boolean and ordered-list values compare with.
  UINT64 Number;
};

OPTION ReadOption(DISPLAY_OPTION* Record);

// Visits the options in list order until Visit returns false.
template <typename VISIT>
void ForEachOption(DISPLAY_STATEMENT* Statement, VISIT Visit) {
  LIST_ENTRY* Head = &Statement->Options;
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    if (!Visit(ReadOption(BASE_CR(Link, DISPLAY_OPTION, Link)))) return;
  }
}

UINTN OptionCount(DISPLAY_STATEMENT* Statement);
// The option whose value equals the one-of's current value; false when none.
bool FindCurrentOption(DISPLAY_STATEMENT* Statement, OPTION* Found);
// The first option whose value is Number; false when none.
bool FindOptionByNumber(DISPLAY_STATEMENT* Statement, UINT64 Number, OPTION* Found);

// The elements of an ordered list's value array: as wide as its options'
// type, no more than the container count nor than the buffer holds.
struct ORDERED_ARRAY {
  UINT8* Bytes;
  UINTN Width;  // 1, 2, 4 or 8
  UINTN Count;
};
ORDERED_ARRAY OrderedArrayOf(DISPLAY_STATEMENT* Statement);
UINT64 ElementAt(const ORDERED_ARRAY& Array, UINTN Index);
void SetElementAt(const ORDERED_ARRAY& Array, UINTN Index, UINT64 Value);
