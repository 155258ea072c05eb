// The variable file of uefi-host --vars (its format is in hostfw/README.md),
// read and written by the runner on its own, so that cases can give the
// variables a run starts with and check those it leaves, without the
// firmware's code. Load options are decoded here independently of the
// images' load-option library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace systest {

struct STORED_VARIABLE {
  std::array<uint8_t, 16> Vendor{};
  uint32_t Attributes = 0;
  std::u16string Name;
  std::vector<uint8_t> Data;
};

// An empty list for a missing file; throws std::runtime_error for a damaged one.
std::vector<STORED_VARIABLE> ReadVariableFile(const std::string& Path);
void WriteVariableFile(const std::string& Path, const std::vector<STORED_VARIABLE>& Variables);

// A "var:" line: NAME, then the data as items: pairs of hexadecimal digits
// (bytes in the order written) and "text" (UCS-2 from UTF-8, with a NUL).
// A global variable, non-volatile, boot service and runtime. Throws
// std::runtime_error for a malformed line.
STORED_VARIABLE ParseVariableSpec(const std::string& Spec);

// The global variables, a line each in the file's order:
//   NAME ATTRIBUTES option 0xATTRIBUTES "DESCRIPTION" PATH [+ PATH...] [data HEX]
//   NAME ATTRIBUTES order NNNN NNNN ...      (names ending in "Order")
//   NAME ATTRIBUTES HEX                      (anything else, and damaged options)
// A path is written as its nodes' texts joined by "/" ("End" when it has
// nothing but its end node): the display texts of dump, but a partition with
// its start and size.
std::string DescribeGlobalVariables(const std::vector<STORED_VARIABLE>& Variables);

}  // namespace systest
