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
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/uefi/system_table.h"

namespace hostfw {

// What a variable chosen by name (under any vendor GUID) does wrong, for tests
// (uefi-host --var-fault NAME=KIND).
enum class VARIABLE_FAULT {
  WRITE_PROTECTED,     // SetVariable answers EFI_WRITE_PROTECTED
  LOCKED,              // written once, then every change answers EFI_WRITE_PROTECTED
  SECURITY_VIOLATION,  // SetVariable answers EFI_SECURITY_VIOLATION
  DEVICE_ERROR,        // SetVariable answers EFI_DEVICE_ERROR
  READ_ERROR,          // GetVariable answers EFI_DEVICE_ERROR
  NEXT_ERROR,          // GetNextVariableName answers EFI_DEVICE_ERROR instead of its name
};

// "NAME=KIND", KIND one of write-protected, locked, security-violation,
// device-error, read-error, next-error; NAME in ASCII. False with Error set
// otherwise.
bool ParseVariableFault(const std::string& Spec, std::u16string& Name, VARIABLE_FAULT& Fault, std::string& Error);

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

  void SetFault(const std::u16string& Name, VARIABLE_FAULT Fault) { Faults[Name] = Fault; }

 private:
  struct VARIABLE {
    std::u16string Name;
    EFI_GUID Vendor;
    UINT32 Attributes;
    std::vector<uint8_t> Data;
  };
  struct KEY {
    std::u16string Name;
    EFI_GUID Vendor;
    bool operator<(const KEY& Other) const;
  };
  using POSITION = std::list<VARIABLE>::iterator;
  POSITION Find(const std::u16string& Name, const EFI_GUID& Vendor);
  void Add(VARIABLE V);
  void Erase(POSITION At);
  const VARIABLE_FAULT* FaultOf(const std::u16string& Name) const;
  uint64_t Used(bool NonVolatile) const { return NonVolatile ? NonVolatileBytes : VolatileBytes; }
  static uint64_t Footprint(const VARIABLE& V);
  bool Save();

  std::string Path;
  // Insertion order is the enumeration order; the index finds a variable
  // without a walk, so that stores of thousands stay fast.
  std::list<VARIABLE> List;
  std::map<KEY, POSITION> Index;
  uint64_t VolatileBytes = 0;
  uint64_t NonVolatileBytes = 0;
  std::map<std::u16string, VARIABLE_FAULT> Faults;
};

}  // namespace hostfw
