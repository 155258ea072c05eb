// `--pci FILE`: recorded PCI configuration space, in the text layout that
// `lspci -xxxx` prints and `lspci -F` reads back:
//
//   00:1c.0 PCI bridge: ...          a function: [domain:]bus:device.function, then anything
//   00: 86 80 10 9d 07 04 10 00 ...  up to 16 bytes of it from that offset (hex, 2 or 3 digits)
//   ...
//   ff0: 00 00 ...                   offsets up to 0xff0; rows left out read as zero
//
// Blank lines are skipped. Each file is one root bridge: the first file
// segment 0, the next segment 1, and so on (the domain a line names is not
// used), its buses from the lowest to the highest the file names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hostfw/devices/pci_config_space.h"

namespace hostfw {

// Fills Space with the functions of Text (the windows and the segment are
// left as they are). False with Error naming the line and what is wrong:
// a row before any function, a function given twice, a bad number, a row
// past 4 KiB, no function at all.
bool ParsePciDump(std::string_view Text, PCI_CONFIG_SPACE* Space, std::string* Error);

// The root bridges of the `--pci` files, in order: each with the built-in
// model's windows and its file's position as its segment.
bool LoadPciDumps(const std::vector<std::string>& Files, std::vector<PCI_CONFIG_SPACE>* Spaces, std::string* Error);

}  // namespace hostfw
