// The SMBIOS tables the firmware publishes: the 32-bit entry point ("_SM_")
// and the SMBIOS 3 one ("_SM3_"), found in the configuration table, and the
// structures each one leads to.
#pragma once

#include "platform/runtime/status_or.h"
#include "shell/commands/smbios/structure_walk.h"

enum SMBIOS_TABLE_KIND : UINT8 { SMBIOS_TABLE_32, SMBIOS_TABLE_64 };

struct SMBIOS_SHOWN_TABLE {
  SMBIOS_TABLE_KIND Kind = SMBIOS_TABLE_32;
  const VOID* EntryPoint = nullptr;
  SMBIOS_TABLE_BYTES Bytes;
  // The most structures a walk of the table shows: NumberOfSmbiosStructures
  // of the 32-bit entry point; for the 64-bit one those up to and with the
  // end-of-table structure.
  UINTN StructureCount = 0;
};

// The entry point of Kind in the configuration table, or nullptr.
const VOID* FindSmbiosEntryPoint(SMBIOS_TABLE_KIND Kind);

// The table behind EntryPoint. Its bytes are TableLength (32-bit) or up to
// the end-of-table structure within TableMaximumSize (64-bit), and never
// more than the memory map describes from TableAddress on.
// EFI_COMPROMISED_DATA: the anchor is not that of Kind. EFI_NOT_FOUND: a
// 64-bit table without its end-of-table structure.
STATUS_OR<SMBIOS_SHOWN_TABLE> OpenSmbiosTable(SMBIOS_TABLE_KIND Kind, const VOID* EntryPoint);
