/*
 * Reads options and ordered-list elements as zero-extended numbers, so that they can be matched
 * whatever their stored width. The finders walk the list with ForEachOption, which decodes each
 * option afresh through ReadOption. OrderedArrayOf describes the statement's own buffer without
 * copying it, so SetElementAt on that array changes the statement.
 */
#include "lantern/options.h"

#include "platform/hii/ifr_builder.h"
#include "platform/runtime/pool.h"

namespace {

constexpr UINTN OPTION_VALUE_OFFSET = 6;
constexpr UINTN ORDERED_LIST_CONTAINERS_OFFSET = 13;

// Values are compared as numbers of the option type's width; types wider
// than a number compare by their first eight bytes.
UINTN NumberWidth(UINT8 Type) {
  const UINTN Width = IfrTypeValueSize(Type);
  // Never 0, because OrderedArrayOf divides by the result.
  if (Width == 0) return 1;
  return Width > sizeof(UINT64) ? sizeof(UINT64) : Width;
}

// The statement's current value as a number of the option's width.
UINT64 CurrentNumber(const DISPLAY_STATEMENT* Statement, UINTN Width) {
  UINT64 Value = 0;
  CopyMem(&Value, &Statement->Value.Value, Width < sizeof(Value) ? Width : sizeof(Value));
  return Value;
}

}  // namespace

OPTION ReadOption(DISPLAY_OPTION* Record) {
  const OPCODE_VIEW Op(Record->OptionOpCode);
  OPTION Option = {Record, Op.U16(2), Op.U8(4), Op.U8(5), 0};
  const UINTN Stored = Op.Length() > OPTION_VALUE_OFFSET ? Op.Length() - OPTION_VALUE_OFFSET : 0;
  UINTN Used = NumberWidth(Option.Type);
  // Number gives 0 for a read past the opcode, so a short value is read only as far as it goes: a
  // 4-byte type with 2 stored bytes still yields those two.
  if (Used > Stored) Used = Stored;
  Option.Number = Op.Number(OPTION_VALUE_OFFSET, Used);
  return Option;
}

UINTN OptionCount(DISPLAY_STATEMENT* Statement) {
  UINTN Count = 0;
  ForEachOption(Statement, [&](const OPTION&) {
    ++Count;
    return true;
  });
  return Count;
}

bool FindCurrentOption(DISPLAY_STATEMENT* Statement, OPTION* Found) {
  bool Matched = false;
  ForEachOption(Statement, [&](const OPTION& Option) {
    // The current value is read again at each option's own width, since the types may differ.
    Matched = Option.Number == CurrentNumber(Statement, NumberWidth(Option.Type));
    if (Matched) *Found = Option;
    return !Matched;
  });
  return Matched;
}

bool FindOptionByNumber(DISPLAY_STATEMENT* Statement, UINT64 Number, OPTION* Found) {
  bool Matched = false;
  ForEachOption(Statement, [&](const OPTION& Option) {
    Matched = Option.Number == Number;
    if (Matched) *Found = Option;
    return !Matched;
  });
  return Matched;
}

ORDERED_ARRAY OrderedArrayOf(DISPLAY_STATEMENT* Statement) {
  ORDERED_ARRAY Array = {Statement->Value.Buffer, 1, 0};
  if (!IsListEmpty(&Statement->Options)) {
    Array.Width = NumberWidth(ReadOption(BASE_CR(Statement->Options.ForwardLink, DISPLAY_OPTION, Link)).Type);
  }
  // Count is still 0 here, so callers that loop up to it never touch the null buffer.
  if (Array.Bytes == nullptr) return Array;
  const UINTN Containers = OPCODE_VIEW::Of(Statement).U8(ORDERED_LIST_CONTAINERS_OFFSET);
  // 8 containers of 2 bytes in a 10-byte buffer give 5 elements.
  const UINTN Fit = Statement->Value.BufferLen / Array.Width;
  Array.Count = Containers < Fit ? Containers : Fit;
  return Array;
}

UINT64 ElementAt(const ORDERED_ARRAY& Array, UINTN Index) {
  UINT64 Value = 0;
  // Index must be below Count; nothing here checks it.
  CopyMem(&Value, Array.Bytes + Index * Array.Width, Array.Width);
  return Value;
}

void SetElementAt(const ORDERED_ARRAY& Array, UINTN Index, UINT64 Value) {
  CopyMem(Array.Bytes + Index * Array.Width, &Value, Array.Width);
}
