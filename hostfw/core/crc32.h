// IEEE 802.3 CRC32 (reflected, polynomial 0xEDB88320), as CalculateCrc32 and
// the table headers use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hostfw {

uint32_t Crc32(const void* Data, size_t Size);

}  // namespace hostfw
