/*
 * Builds one block of memory holding an RSDP, an XSDT and copies of the given tables, with
 * pointers and checksums made for the address it is built at. CheckAcpiTables has to pass first,
 * because the other functions read signatures and lengths without testing them. Sizing, copying
 * and checksumming all run the same LayOut, so their offsets agree. Pointers are filled in before
 * the checksums that cover them, and the RSDP comes last.
 */
#include "hostfw/devices/acpi_table_set.h"

namespace {

constexpr UINT32 HEADER_LENGTH = 36;
constexpr UINT32 RSDP_LENGTH = 36;
constexpr UINT32 RSDP_V1_LENGTH = 20;
constexpr UINT32 FACS_MIN_LENGTH = 64;
// The FACS must be 64-byte aligned; the others 8, for their 64-bit fields.
constexpr UINT64 FACS_ALIGNMENT = 64;
constexpr UINT64 TABLE_ALIGNMENT = 8;

constexpr UINT32 FADT_FIRMWARE_CTRL = 36;
constexpr UINT32 FADT_DSDT = 40;
constexpr UINT32 FADT_X_FIRMWARE_CTRL = 132;
constexpr UINT32 FADT_X_DSDT = 140;

// Packs the characters as Read32 reads them from a table, so signatures compare as numbers: "FACS"
// is 0x53434146.
constexpr UINT32 Signature(const char (&Text)[5]) {
  return static_cast<UINT32>(static_cast<UINT8>(Text[0])) | (static_cast<UINT32>(static_cast<UINT8>(Text[1])) << 8) |
         (static_cast<UINT32>(static_cast<UINT8>(Text[2])) << 16) |
         (static_cast<UINT32>(static_cast<UINT8>(Text[3])) << 24);
}

// Byte by byte, since a table in a file buffer need not be aligned.
UINT32 Read32(const UINT8* Data) {
  return static_cast<UINT32>(Data[0]) | (static_cast<UINT32>(Data[1]) << 8) | (static_cast<UINT32>(Data[2]) << 16) |
         (static_cast<UINT32>(Data[3]) << 24);
}

void Write(UINT8* Data, UINT64 Value, UINT32 Bytes) {
  for (UINT32 Index = 0; Index < Bytes; ++Index) Data[Index] = static_cast<UINT8>(Value >> (8 * Index));
}

void Copy(UINT8* Destination, const UINT8* Source, UINT64 Length) {
  for (UINT64 Index = 0; Index < Length; ++Index) Destination[Index] = Source[Index];
}

UINT8 Sum(const UINT8* Data, UINT64 Length) {
  UINT8 Total = 0;
  for (UINT64 Index = 0; Index < Length; ++Index) Total = static_cast<UINT8>(Total + Data[Index]);
  return Total;
}

// The old checksum byte is cleared first, or it would count in the sum. A sum of 0x34 stores 0xCC,
// which brings the total to 0 modulo 256.
void SetChecksum(UINT8* Data, UINT64 Length, UINT32 ChecksumOffset) {
  Data[ChecksumOffset] = 0;
  Data[ChecksumOffset] = static_cast<UINT8>(0x100 - Sum(Data, Length));
}

// Alignment must be a power of two; 36 aligned to 8 gives 40.
UINT64 AlignUp(UINT64 Value, UINT64 Alignment) { return (Value + Alignment - 1) & ~(Alignment - 1); }

// Root tables among the input are left out, since the set gets its own. "RSD " is the first half
// of the RSDP's 8-byte signature.
BOOLEAN IsRootTable(const ACPI_TABLE_BYTES& Table) {
  const UINT32 Name = Read32(Table.Data);
  return Name == Signature("RSD ") || Name == Signature("XSDT") || Name == Signature("RSDT");
}

// In the XSDT: every table but the two the FADT names.
BOOLEAN IsListed(const ACPI_TABLE_BYTES& Table) {
  const UINT32 Name = Read32(Table.Data);
  return !IsRootTable(Table) && Name != Signature("FACS") && Name != Signature("DSDT");
}

UINTN ListedCount(const ACPI_TABLE_BYTES* Tables, UINTN Count) {
  UINTN Listed = 0;
  for (UINTN Index = 0; Index < Count; ++Index) Listed += IsListed(Tables[Index]) ? 1 : 0;
  return Listed;
}

UINT64 XsdtLength(const ACPI_TABLE_BYTES* Tables, UINTN Count) { return HEADER_LENGTH + 8 * ListedCount(Tables, Count); }

// Where each kept table goes, one after the other behind the XSDT; Place is
// called for each with its offset in the set.
template <typename PLACE>
UINT64 LayOut(const ACPI_TABLE_BYTES* Tables, UINTN Count, PLACE Place) {
  // With three listed tables the XSDT takes 36 + 24 = 60 bytes from offset 40, so tables start
  // after 100: an ordinary one at 104, a FACS at 128.
  UINT64 Offset = AlignUp(RSDP_LENGTH, TABLE_ALIGNMENT) + XsdtLength(Tables, Count);
  for (UINTN Index = 0; Index < Count; ++Index) {
    if (IsRootTable(Tables[Index])) continue;
    const BOOLEAN Facs = Read32(Tables[Index].Data) == Signature("FACS");
    // Aligns the offset, not the address, so Buffer itself must be 64-byte aligned; whole pages
    // are.
    Offset = AlignUp(Offset, Facs ? FACS_ALIGNMENT : TABLE_ALIGNMENT);
    Place(Index, Offset);
    Offset += Tables[Index].Length;
  }
  return Offset;
}

// The 64-bit pointer where the FADT has one (the 32-bit one is then zero,
// as Arm platforms want it), else the 32-bit one.
void AimPointer(UINT8* Fadt, UINT32 Length, UINT32 NarrowOffset, UINT32 WideOffset, UINT64 Address) {
  // The wide field must fit entirely: the DSDT pointer at 140 needs a FADT of 148 bytes, and a
  // shorter one falls back to the 32-bit field.
  if (Length >= WideOffset + 8) {
    Write(Fadt + WideOffset, Address, 8);
    if (Length >= NarrowOffset + 4) Write(Fadt + NarrowOffset, 0, 4);
  } else if (Length >= NarrowOffset + 4) {
    // An address above 4 GiB becomes zero rather than a truncated pointer to somewhere else.
    Write(Fadt + NarrowOffset, Address <= 0xFFFFFFFFULL ? Address : 0, 4);
  }
}

}  // namespace

EFI_STATUS CheckAcpiTables(const ACPI_TABLE_BYTES* Tables, UINTN Count, UINTN* BadTable) {
  for (UINTN Index = 0; Index < Count; ++Index) {
    const ACPI_TABLE_BYTES& Table = Tables[Index];
    *BadTable = Index;
    // The signature and the length field behind it take 8 bytes, which are read next.
    if (Table.Length < 8) return EFI_INVALID_PARAMETER;
    // An RSDP has the rest of its signature where other tables keep their length, and it is
    // dropped from the set anyway.
    if (Read32(Table.Data) == Signature("RSD ")) continue;
    const UINT32 Minimum = Read32(Table.Data) == Signature("FACS") ? FACS_MIN_LENGTH : HEADER_LENGTH;
    if (Table.Length < Minimum || Read32(Table.Data + 4) != Table.Length) return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}

UINT64 AcpiTableSetSize(const ACPI_TABLE_BYTES* Tables, UINTN Count) {
  return LayOut(Tables, Count, [](UINTN, UINT64) {});
}

void BuildAcpiTableSet(const ACPI_TABLE_BYTES* Tables, UINTN Count, UINT8* Buffer) {
  // The stored addresses are those of Buffer, so the finished block cannot be moved.
  const UINT64 Base = reinterpret_cast<UINTN>(Buffer);
  const UINT64 Size = AcpiTableSetSize(Tables, Count);
  // Clears the alignment gaps and the fields that are not written later.
  for (UINT64 Index = 0; Index < Size; ++Index) Buffer[Index] = 0;

  UINT8* Xsdt = Buffer + AlignUp(RSDP_LENGTH, TABLE_ALIGNMENT);
  UINT64 Facs = 0;
  UINT64 Dsdt = 0;
  UINT8* Fadt = nullptr;
  UINT32 FadtLength = 0;
  UINTN Entry = 0;
  (void)LayOut(Tables, Count, [&](UINTN Index, UINT64 Offset) {
    const ACPI_TABLE_BYTES& Table = Tables[Index];
    Copy(Buffer + Offset, Table.Data, Table.Length);
    const UINT32 Name = Read32(Table.Data);
    // The first FACS is the one the FADT will name; the same goes for the DSDT.
    if (Name == Signature("FACS")) Facs = Facs != 0 ? Facs : Base + Offset;
    if (Name == Signature("DSDT")) Dsdt = Dsdt != 0 ? Dsdt : Base + Offset;
    if (Name == Signature("FACP") && Fadt == nullptr) {
      Fadt = Buffer + Offset;
      FadtLength = Table.Length;
    }
    // Entry advances for listed tables only, which keeps the entries in step with ListedCount.
    if (IsListed(Table)) Write(Xsdt + HEADER_LENGTH + 8 * Entry++, Base + Offset, 8);
  });

  if (Fadt != nullptr) {
    // Without a FACS in the set the address is 0, which replaces the stale pointer the copied FADT
    // may carry.
    AimPointer(Fadt, FadtLength, FADT_FIRMWARE_CTRL, FADT_X_FIRMWARE_CTRL, Facs);
    AimPointer(Fadt, FadtLength, FADT_DSDT, FADT_X_DSDT, Dsdt);
  }
  (void)LayOut(Tables, Count, [&](UINTN Index, UINT64 Offset) {
    // Runs after the FADT's pointers were changed. The FACS has no checksum, and writing byte 9
    // would damage its hardware signature.
    if (Read32(Tables[Index].Data) != Signature("FACS")) SetChecksum(Buffer + Offset, Tables[Index].Length, 9);
  });

  // The XSDT carries the FADT's OEM identity, which the FADT is checked against.
  const UINT32 XsdtSize = static_cast<UINT32>(XsdtLength(Tables, Count));
  Copy(Xsdt, reinterpret_cast<const UINT8*>("XSDT"), 4);
  Write(Xsdt + 4, XsdtSize, 4);
  Xsdt[8] = 1;
  Copy(Xsdt + 10, Fadt != nullptr ? Fadt + 10 : reinterpret_cast<const UINT8*>("TESSEL"), 6);
  Copy(Xsdt + 16, Fadt != nullptr ? Fadt + 16 : reinterpret_cast<const UINT8*>("TABLESET"), 8);
  Write(Xsdt + 24, 1, 4);
  Copy(Xsdt + 28, reinterpret_cast<const UINT8*>("TSL "), 4);
  Write(Xsdt + 32, 1, 4);
  SetChecksum(Xsdt, XsdtSize, 9);

  UINT8* Rsdp = Buffer;
  Copy(Rsdp, reinterpret_cast<const UINT8*>("RSD PTR "), 8);
  Copy(Rsdp + 9, Xsdt + 10, 6);
  Rsdp[15] = 2;
  Write(Rsdp + 20, RSDP_LENGTH, 4);
  Write(Rsdp + 24, Base + AlignUp(RSDP_LENGTH, TABLE_ALIGNMENT), 8);
  // The checksum of the first 20 bytes has to come first, because the one over all 36 includes it.
  SetChecksum(Rsdp, RSDP_V1_LENGTH, 8);
  SetChecksum(Rsdp, RSDP_LENGTH, 32);
}
