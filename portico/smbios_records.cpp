/*
 * Walks SMBIOS structures one at a time and reads fields and strings out of them. FromFirmware
 * picks the source, and Next then advances either the protocol's handle or the offset into the
 * table. Both ways lead through MakeRecord, which measures the formatted area and the string set;
 * the field and string readers rely on those two sizes for their checks. A record points into the
 * source's memory, which must outlive it, whereas SmbiosString returns a new string.
 */
#include "portico/smbios_records.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/configuration_tables.h"
#include "platform/uefi/protocols/smbios.h"

namespace {

// A structure the protocol hands out is the firmware's own copy and ends in a
// double NUL; the search for it still stops after this many bytes.
constexpr UINTN MAX_STRING_SET = 0x10000;

bool SameGuid(const EFI_GUID& Left, const EFI_GUID& Right) { return CompareMem(&Left, &Right, sizeof(Left)) == 0; }

const void* ConfigurationTable(const EFI_GUID& Guid) {
  for (UINTN I = 0; I < gST->NumberOfTableEntries; ++I) {
    if (SameGuid(gST->ConfigurationTable[I].VendorGuid, Guid)) return gST->ConfigurationTable[I].VendorTable;
  }
  return nullptr;
}

// The size of a string set that starts at Strings, within Left bytes; 0 when
// it does not end there.
UINTN StringSetSize(const UINT8* Strings, UINTN Left) {
  // Stopping one short of Left keeps Strings[I + 1] in range. A set of 'A', NUL, NUL gives 3; a
  // structure without strings has just the two NULs and gives 2.
  for (UINTN I = 0; I + 1 < Left; ++I) {
    if (Strings[I] == 0 && Strings[I + 1] == 0) return I + 2;
  }
  return 0;
}

bool MakeRecord(const UINT8* Data, UINTN Left, SMBIOS_RECORD* Record) {
  if (Left < sizeof(SMBIOS_STRUCTURE)) return false;
  // The second header byte is the length of the formatted area, header included; a value below the
  // header size or past Left marks the structure as damaged.
  const UINTN Length = Data[1];
  if (Length < sizeof(SMBIOS_STRUCTURE) || Length > Left) return false;
  const UINTN Strings = StringSetSize(Data + Length, Left - Length);
  if (Strings == 0) return false;
  *Record = {Data, Length, Data + Length, Strings};
  return true;
}

}  // namespace

SMBIOS_RECORDS SMBIOS_RECORDS::FromFirmware() {
  SMBIOS_RECORDS Records;
  if (auto* Protocol = LocateOrNull<EFI_SMBIOS_PROTOCOL>()) {
    Records.Protocol_ = Protocol;
    Records.Handle_ = SMBIOS_HANDLE_PI_RESERVED;
    return Records;
  }
  if (const auto* Entry3 = static_cast<const SMBIOS_TABLE_3_0_ENTRY_POINT*>(ConfigurationTable(SMBIOS3_TABLE_GUID));
      Entry3 != nullptr && CompareMem(Entry3->AnchorString, "_SM3_", 5) == 0) {
    return FromTable(reinterpret_cast<const UINT8*>(static_cast<UINTN>(Entry3->TableAddress)),
                     Entry3->TableMaximumSize);
  }
  if (const auto* Entry = static_cast<const SMBIOS_TABLE_ENTRY_POINT*>(ConfigurationTable(SMBIOS_TABLE_GUID));
      Entry != nullptr && CompareMem(Entry->AnchorString, "_SM_", 4) == 0) {
    return FromTable(reinterpret_cast<const UINT8*>(static_cast<UINTN>(Entry->TableAddress)), Entry->TableLength);
  }
  return Records;
}

SMBIOS_RECORDS SMBIOS_RECORDS::FromTable(const UINT8* Table, UINTN Size) {
  SMBIOS_RECORDS Records;
  Records.Table_ = Table;
  // With size 0 the first Next fails MakeRecord's size check before Table_ is read.
  Records.Size_ = Table == nullptr ? 0 : Size;
  return Records;
}

bool SMBIOS_RECORDS::Next(SMBIOS_RECORD* Record) {
  if (Protocol_ != nullptr) {
    auto* Protocol = static_cast<const EFI_SMBIOS_PROTOCOL*>(Protocol_);
    EFI_SMBIOS_TABLE_HEADER* Header = nullptr;
    // GetNext puts the handle of the structure it found into Handle_, so the next call goes on
    // from there. The reserved value set in FromFirmware asks for the first one.
    if (EFI_ERROR(Protocol->GetNext(Protocol, &Handle_, nullptr, &Header, nullptr)) || Header == nullptr) {
      return false;
    }
    const auto* Data = reinterpret_cast<const UINT8*>(Header);
    return Header->Type != SMBIOS_TYPE_END_OF_TABLE && MakeRecord(Data, Header->Length + MAX_STRING_SET, Record);
  }
  if (!MakeRecord(Table_ + At_, Size_ - At_, Record) || Record->Data[0] == SMBIOS_TYPE_END_OF_TABLE) {
    // No bytes are left after this, so later calls return false as well.
    Size_ = At_;
    return false;
  }
  // A formatted area of 27 bytes with a 20-byte string set moves At_ on by 47, to the next header.
  At_ += Record->Length + Record->StringsSize;
  return true;
}

UINT8 SmbiosByte(const SMBIOS_RECORD& Record, UINTN Offset) { return Offset < Record.Length ? Record.Data[Offset] : 0; }

UINT16 SmbiosWord(const SMBIOS_RECORD& Record, UINTN Offset) {
  UINT16 Value = 0;
  // A field that only partly fits reads as 0: a word at offset 7 of an 8-byte area would end at 9.
  // CopyMem is used because the field may be unaligned.
  if (Offset + sizeof(Value) <= Record.Length) CopyMem(&Value, Record.Data + Offset, sizeof(Value));
  return Value;
}

UINT32 SmbiosDword(const SMBIOS_RECORD& Record, UINTN Offset) {
  UINT32 Value = 0;
  if (Offset + sizeof(Value) <= Record.Length) CopyMem(&Value, Record.Data + Offset, sizeof(Value));
  return Value;
}

UINT64 SmbiosQword(const SMBIOS_RECORD& Record, UINTN Offset) {
  UINT64 Value = 0;
  if (Offset + sizeof(Value) <= Record.Length) CopyMem(&Value, Record.Data + Offset, sizeof(Value));
  return Value;
}

CHAR16* SmbiosString(const SMBIOS_RECORD& Record, UINTN Offset) {
  const UINT8 Number = SmbiosByte(Record, Offset);
  if (Number == 0) return nullptr;
  UINTN At = 0;
  // For number 3 in the set "A", "BC", "D", At goes from 0 to 2 to 5 and stops at 'D'. Number 4
  // would reach the closing NUL at 7.
  for (UINT8 Index = 1; Index < Number; ++Index) {
    while (At < Record.StringsSize && Record.Strings[At] != 0) ++At;
    ++At;
    // The set's closing NUL: no string of that number.
    if (At >= Record.StringsSize || Record.Strings[At] == 0) return nullptr;
  }
  UINTN Length = 0;
  while (At + Length < Record.StringsSize && Record.Strings[At + Length] != 0) ++Length;
  if (Length == 0) return nullptr;
  auto* Text = static_cast<CHAR16*>(AllocateZeroPool((Length + 1) * sizeof(CHAR16)));
  if (Text == nullptr) return nullptr;
  for (UINTN I = 0; I < Length; ++I) Text[I] = Record.Strings[At + I];
  return Text;
}
