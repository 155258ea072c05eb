// SMBIOS entry points and the structure header (DMTF DSP0134 3.7, 5.2 and 6.1),
// as the configuration table hands them out. Checksums are the firmware's
// business; readers check the anchors.
#pragma once

#include "platform/uefi/base.h"

#pragma pack(push, 1)

// Anchored by "_SM_" and "_DMI_"; found under SMBIOS_TABLE_GUID.
struct SMBIOS_TABLE_ENTRY_POINT {
  UINT8 AnchorString[4];
  UINT8 EntryPointStructureChecksum;
  UINT8 EntryPointLength;
  UINT8 MajorVersion;
  UINT8 MinorVersion;
  UINT16 MaxStructureSize;
  UINT8 EntryPointRevision;
  UINT8 FormattedArea[5];
  UINT8 IntermediateAnchorString[5];
  UINT8 IntermediateChecksum;
  UINT16 TableLength;
  UINT32 TableAddress;
  UINT16 NumberOfSmbiosStructures;
  UINT8 SmbiosBcdRevision;
};
static_assert(sizeof(SMBIOS_TABLE_ENTRY_POINT) == 31);
static_assert(__builtin_offsetof(SMBIOS_TABLE_ENTRY_POINT, MaxStructureSize) == 8);
static_assert(__builtin_offsetof(SMBIOS_TABLE_ENTRY_POINT, IntermediateAnchorString) == 16);
static_assert(__builtin_offsetof(SMBIOS_TABLE_ENTRY_POINT, TableLength) == 22);
static_assert(__builtin_offsetof(SMBIOS_TABLE_ENTRY_POINT, TableAddress) == 24);
static_assert(__builtin_offsetof(SMBIOS_TABLE_ENTRY_POINT, NumberOfSmbiosStructures) == 28);

// Anchored by "_SM3_"; found under SMBIOS3_TABLE_GUID. The table ends at an
// end-of-table structure (type 127) within TableMaximumSize bytes.
struct SMBIOS_TABLE_3_0_ENTRY_POINT {
  UINT8 AnchorString[5];
  UINT8 EntryPointStructureChecksum;
  UINT8 EntryPointLength;
  UINT8 MajorVersion;
  UINT8 MinorVersion;
  UINT8 DocRev;
  UINT8 EntryPointRevision;
  UINT8 Reserved;
  UINT32 TableMaximumSize;
  UINT64 TableAddress;
};
static_assert(sizeof(SMBIOS_TABLE_3_0_ENTRY_POINT) == 24);
static_assert(__builtin_offsetof(SMBIOS_TABLE_3_0_ENTRY_POINT, DocRev) == 9);
static_assert(__builtin_offsetof(SMBIOS_TABLE_3_0_ENTRY_POINT, TableMaximumSize) == 12);
static_assert(__builtin_offsetof(SMBIOS_TABLE_3_0_ENTRY_POINT, TableAddress) == 16);

// Every structure: the formatted area of Length bytes, then its strings, each
// NUL-terminated, ended by a second NUL.
struct SMBIOS_STRUCTURE {
  UINT8 Type;
  UINT8 Length;
  UINT16 Handle;
};
static_assert(sizeof(SMBIOS_STRUCTURE) == 4);

#pragma pack(pop)

constexpr UINT8 SMBIOS_TYPE_END_OF_TABLE = 127;
