// SMBIOS tables for the images: the files of `--smbios FILE`, or a small
// built-in SMBIOS 3 table when none is given. Each table is placed whole at a
// fixed address in runtime-services data (which the memory map lists), its
// entry point made to name the structures where they now lie, and published
// under the configuration-table GUID of its kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/uefi/base.h"

namespace hostfw {

// Where each kind lies: the whole file (entry point at 0, structures at
// SMBIOS_DUMP_TABLE_OFFSET), so that data the file carries beyond the table,
// as a type 15 event log, is at the address plus its offset in the file.
constexpr UINT64 SMBIOS2_TABLES_BASE = 0x31000000ULL;
constexpr UINT64 SMBIOS3_TABLES_BASE = 0x31200000ULL;
// The most a table file may hold: a table past it would reach the next kind.
constexpr UINT64 SMBIOS_TABLES_SLOT_SIZE = 0x100000ULL;
// The dump layout of SMBIOS decoders (dmidecode --dump-bin): the entry point
// at 0, the structures from here.
constexpr size_t SMBIOS_DUMP_TABLE_OFFSET = 0x20;

enum class SMBIOS_KIND { SMBIOS2, SMBIOS3 };

// Makes a dump ready to lie at the base of its kind: its entry point's anchor
// ("_SM_" or "_SM3_") gives *Kind, its table address becomes the base plus
// SMBIOS_DUMP_TABLE_OFFSET and its checksums are made right again (over the
// lengths it declares, at most the structure's own). *Bytes is how much
// memory the table may claim: the file, or as far as the entry point's table
// length reaches, within SMBIOS_TABLES_SLOT_SIZE. False with Error for a file
// that is no dump.
bool PrepareSmbiosDump(std::vector<uint8_t>& Dump, SMBIOS_KIND* Kind, uint64_t* Bytes, std::string* Error);
constexpr UINT64 SmbiosTablesBase(SMBIOS_KIND Kind) {
  return Kind == SMBIOS_KIND::SMBIOS2 ? SMBIOS2_TABLES_BASE : SMBIOS3_TABLES_BASE;
}

// The built-in table as a dump: an SMBIOS 3.3 table of a small Arm machine
// (BIOS, system, board, chassis, processor, cache, memory, boot status).
std::vector<uint8_t> BuiltInSmbiosDump();

// `--smbios FILE` (repeatable, once per kind); no files: the built-in table.
// False with Error naming the file and what is wrong with it.
EFI_STATUS InstallSmbiosTables(const std::vector<std::string>& Files, std::string* Error);

}  // namespace hostfw
