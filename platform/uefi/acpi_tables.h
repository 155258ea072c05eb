// The ACPI root pointer and the header every description table starts with
// (ACPI 6.5, 5.2.5 and 5.2.6), as the configuration table hands them out.
#pragma once

#include "platform/uefi/base.h"

#pragma pack(push, 1)

// Signature "RSD PTR ". Revision 0 (ACPI 1.0) ends after RsdtAddress; from
// revision 2 on Length, XsdtAddress and ExtendedChecksum follow.
struct ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER {
  UINT64 Signature;
  UINT8 Checksum;
  UINT8 OemId[6];
  UINT8 Revision;
  UINT32 RsdtAddress;
  UINT32 Length;
  UINT64 XsdtAddress;
  UINT8 ExtendedChecksum;
  UINT8 Reserved[3];
};
static_assert(sizeof(ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER) == 36);
static_assert(__builtin_offsetof(ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER, OemId) == 9);
static_assert(__builtin_offsetof(ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER, Revision) == 15);
static_assert(__builtin_offsetof(ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER, RsdtAddress) == 16);
static_assert(__builtin_offsetof(ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER, XsdtAddress) == 24);
static_assert(__builtin_offsetof(ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER, ExtendedChecksum) == 32);

constexpr UINTN ACPI_1_0_RSDP_LENGTH = 20;
constexpr UINT64 ACPI_RSDP_SIGNATURE = 0x2052545020445352ULL;  // "RSD PTR "

struct ACPI_DESCRIPTION_HEADER {
  UINT32 Signature;
  UINT32 Length;  // of the whole table, this header included
  UINT8 Revision;
  UINT8 Checksum;  // the bytes of the whole table sum to zero
  UINT8 OemId[6];
  UINT64 OemTableId;
  UINT32 OemRevision;
  UINT32 CreatorId;
  UINT32 CreatorRevision;
};
static_assert(sizeof(ACPI_DESCRIPTION_HEADER) == 36);
static_assert(__builtin_offsetof(ACPI_DESCRIPTION_HEADER, Revision) == 8);
static_assert(__builtin_offsetof(ACPI_DESCRIPTION_HEADER, OemId) == 10);
static_assert(__builtin_offsetof(ACPI_DESCRIPTION_HEADER, OemTableId) == 16);
static_assert(__builtin_offsetof(ACPI_DESCRIPTION_HEADER, CreatorRevision) == 32);

#pragma pack(pop)
