// UEFI variables (UEFI 2.10, 8.2): volatile and non-volatile, with the
// attribute rules of boot-service time. Non-volatile variables live in a file
// (uefi-host --vars FILE), read at start and rewritten after every change.
//
// The file format (all numbers little-endian):
//   "TSLVARS1"                       8-byte magic
//   then one record per variable, in insertion order:
//     EFI_GUID  vendor               16 bytes, as in memory
//     UINT32    attributes
//     UINT32    name size in bytes   the UCS-2 name with its NUL
//     UINT32    data size in bytes
//     name, then data
// A file that does not parse is refused at start rather than overwritten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/uefi/system_table.h"

namespace hostfw {

class VARIABLES {
 public:
  // Limits reported by QueryVariableInfo and enforced by SetVariable.
  static constexpr uint64_t STORAGE_SIZE = 1U << 20;
  static constexpr uint64_t MAX_VARIABLE_SIZE = 64U << 10;

  // Empty Path: non-volatile variables last as long as the firmware does.
  // False with Error set when the file exists but is not a variable file.
  bool Load(const std::string& Path, std::string& Error);

  EFI_STATUS GetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32* Attributes, UINTN* DataSize, void* Data);
  EFI_STATUS GetNextVariableName(UINTN* NameSize, CHAR16* Name, EFI_GUID* Vendor);
  EFI_STATUS SetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32 Attributes, UINTN DataSize,
                         const void* Data);
  EFI_STATUS QueryVariableInfo(UINT32 Attributes, UINT64* MaximumStorage, UINT64* Remaining, UINT64* MaximumSize);

 private:
  struct VARIABLE {
    std::u16string Name;
    EFI_GUID Vendor;
    UINT32 Attributes;
    std::vector<uint8_t> Data;
  };
  VARIABLE* Find(const std::u16string& Name, const EFI_GUID& Vendor);
  uint64_t Used(bool NonVolatile) const;
  static uint64_t Footprint(const VARIABLE& V);
  bool Save();

  std::string Path;
  std::vector<VARIABLE> List;  // insertion order
};

}  // namespace hostfw
