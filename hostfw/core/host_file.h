// Whole-file reads of host files. Plain stdio: the iostream buffer iterators
// draw false null-dereference warnings from g++ at -O2.
#pragma once

#include <string>

namespace hostfw {

// False when the file cannot be opened or read.
bool ReadHostFile(const std::string& Path, std::string& Bytes);

}  // namespace hostfw
