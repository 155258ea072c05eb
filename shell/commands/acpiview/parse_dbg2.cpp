// DBG2: the debug ports, each with its registers, namespace path and OEM data.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// Prints the DBG2 table and walks its debug device structures. ParseAcpiDbg2 takes the offset and
// count of the structures from the table's own fields, and WalkStructures calls ParseDeviceInfo
// for them. That method parses the fixed fields first, which sets the capture pointers, then uses
// the captured offsets and counts to print the registers, address sizes, namespace string and OEM
// data. The pointers are shared file state, so the print helpers depend on the field parse of the
// same device having run before them.
constexpr UINT32 GAS_LENGTH = 12;
constexpr UINT32 ADDRESS_SIZE_LENGTH = 4;
constexpr UINT32 OEM_BYTES_PER_LINE = 8;

// These two belong to the table and the seven below to a device. They are pointers to field bytes,
// not values, so they are read through ReadU8, ReadU16 or ReadU32 to match the width in the
// field's row.
constinit const UINT8* gDeviceInfoOffset = nullptr;
constinit const UINT8* gDeviceInfoCount = nullptr;
constinit const UINT8* gGasCount = nullptr;
constinit const UINT8* gNameLength = nullptr;
constinit const UINT8* gNameOffset = nullptr;
constinit const UINT8* gOemLength = nullptr;
constinit const UINT8* gOemOffset = nullptr;
constinit const UINT8* gBaseAddressOffset = nullptr;
constinit const UINT8* gAddressSizeOffset = nullptr;

// A device without a namespace object still names one: ".", two bytes with
// its terminator.
void ValidateNameSpaceStringLength(const UINT8* Field, const VOID*) {
  // Only the length is tested here: 0 or 1 counts as an error, 2 is the smallest accepted, and the
  // characters are not looked at.
  const UINT32 Length = ReadU16(Field);
  if (Length >= 2) return;
  CountError();
  ViewPrint("\nERROR: NamespaceString Length = %d. If no Namespace device exists, NamespaceString[] must contain a "
            "period '.'",
            Length);
}

constexpr ACPI_FIELD_DESCRIPTOR DBG2_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"OffsetDbgDeviceInfo", 4, 36, "0x%x", nullptr, &gDeviceInfoOffset, nullptr, nullptr},
    {"NumberDbgDeviceInfo", 4, 40, "%u", nullptr, &gDeviceInfoCount, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR DEVICE_INFO_FIELDS[] = {
    {"Revision", 1, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Length", 2, 1, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Generic Address Registers Count", 1, 3, "0x%x", nullptr, &gGasCount, nullptr, nullptr},
    {"NameSpace String Length", 2, 4, "%d", nullptr, &gNameLength, ValidateNameSpaceStringLength, nullptr},
    {"NameSpace String Offset", 2, 6, "0x%x", nullptr, &gNameOffset, nullptr, nullptr},
    {"OEM Data Length", 2, 8, "%d", nullptr, &gOemLength, nullptr, nullptr},
    {"OEM Data Offset", 2, 10, "0x%x", nullptr, &gOemOffset, nullptr, nullptr},
    {"Port Type", 2, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Port SubType", 2, 14, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 2, 16, "%x", nullptr, nullptr, nullptr, nullptr},
    {"Base Address Register Offset", 2, 18, "0x%x", nullptr, &gBaseAddressOffset, nullptr, nullptr},
    {"Address Size Offset", 2, 20, "0x%x", nullptr, &gAddressSizeOffset, nullptr, nullptr},
};

void PrintNameSpaceString(const UINT8* Device, UINT32 Length) {
  // The offset counts from the start of the device structure, not of the table, so it is checked
  // against the structure's length.
  const UINT32 Offset = ReadU16(gNameOffset);
  const UINT32 NameLength = ReadU16(gNameLength);
  if (!ArrayFits(Offset, NameLength, 1, Length)) return;
  PrintFieldLabel(2, "NameSpace String");
  // Stops at the terminator or at the declared length, whichever comes first, so a string with no
  // terminator cannot run on. A length of 2 holding "." and a zero byte prints just the period.
  for (UINT32 Index = 0; Index < NameLength && Device[Offset + Index] != 0; ++Index)
    ViewPrint("%c", static_cast<UINT32>(Device[Offset + Index]));
  ViewPrint("\n");
}

void PrintOemData(const UINT8* Device, UINT32 Length) {
  const UINT32 Offset = ReadU16(gOemOffset);
  const UINT32 OemLength = ReadU16(gOemLength);
  if (OemLength == 0 || !ArrayFits(Offset, OemLength, 1, Length)) return;
  PrintFieldLabel(2, "OEM Data");
  for (UINT32 Index = 0; Index < OemLength; ++Index) {
    ViewPrint("%x ", static_cast<UINT32>(Device[Offset + Index]));
    // Breaks the row after every eighth byte except when that byte is the last one: 16 bytes break
    // once, after index 7, and the newline below the loop ends the second row.
    if ((Index + 1) % OEM_BYTES_PER_LINE == 0 && Index + 1 < OemLength) ViewPrint("\n%*a", static_cast<UINTN>(36), "");
  }
  ViewPrint("\n");
}

void ParseDeviceInfo(UINT32, const UINT8* Device, UINT32 Length, UINT32) {
  (void)ParseFields(TRUE, 2, "Debug Device Info", Device, Length, DEVICE_INFO_FIELDS);
  // The address size offset is the last row of DEVICE_INFO_FIELDS, at bytes 20 and 21. A structure
  // long enough to hold it also holds the other captured fields, so this one test covers them all.
  if (gAddressSizeOffset == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient Debug Device Information Structure length. Length = %d.\n", Length);
    return;
  }
  const UINT32 GasCount = ReadU8(gGasCount);
  const UINT32 BaseOffset = ReadU16(gBaseAddressOffset);
  const UINT32 SizeOffset = ReadU16(gAddressSizeOffset);
  // Both arrays have GasCount elements and must lie inside the structure before either is read.
  // With two registers at offset 22, the registers take 22 to 46, and sizes at 46 take 46 to 54,
  // so a length of 54 is just enough.
  if (!ArrayFits(BaseOffset, GasCount, GAS_LENGTH, Length) ||
      !ArrayFits(SizeOffset, GasCount, ADDRESS_SIZE_LENGTH, Length)) {
    CountError();
    ViewPrint("ERROR: Invalid GAS count. GasCount = %d. RemainingBufferLength = %d. Parsing of the Debug Device "
              "Information structure aborted.\n",
              GasCount, Length - (SizeOffset < Length ? SizeOffset : Length));
    return;
  }
  for (UINT32 Index = 0; Index < GasCount; ++Index) {
    PrintFieldLabel(2, "BaseAddressRegister");
    (void)DumpGasStruct(Device + BaseOffset + Index * GAS_LENGTH, GAS_LENGTH);
  }
  for (UINT32 Index = 0; Index < GasCount; ++Index) {
    PrintFieldLabel(2, "Address Size");
    ViewPrint("0x%x\n", ReadU32(Device + SizeOffset + Index * ADDRESS_SIZE_LENGTH));
  }
  PrintNameSpaceString(Device, Length);
  PrintOemData(Device, Length);
}

// The type slot points at the 1-byte revision at offset 0, which ParseDeviceInfo ignores; the
// length is the 2 bytes at offset 1.
constexpr STRUCTURE_LIST DEVICE_INFOS = {
    0, 1, 1, 2,
    "ERROR: Insufficient remaining table buffer length to read the Debug Device Information structure's 'Length' "
    "field. RemainingTableBufferLength = %d.\n",
    "ERROR: Invalid Debug Device Information Structure length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

void ParseAcpiDbg2(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  (void)ParseFields(TRUE, 0, "DBG2", Table, Length, DBG2_FIELDS);
  // Without both fields there is no start or limit for the walk, so it ends here with an error.
  if (gDeviceInfoOffset == nullptr || gDeviceInfoCount == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient table length. AcpiTableLength = %d\n", Length);
    return;
  }
  WalkStructures(DEVICE_INFOS, Table, Length, ReadU32(gDeviceInfoOffset), ReadU32(gDeviceInfoCount),
                 ParseDeviceInfo);
}
