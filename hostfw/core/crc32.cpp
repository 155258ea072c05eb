/*
 * Computes the checksum byte by byte through a table built at compile time; the ASCII digits
 * 123456789 give 0xCBF43926.
 */
#include "hostfw/core/crc32.h"

#include <array>

namespace hostfw {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> Table{};
  for (uint32_t I = 0; I < 256; ++I) {
    uint32_t C = I;
    for (int Bit = 0; Bit < 8; ++Bit) C = (C & 1) ? (0xEDB88320U ^ (C >> 1)) : (C >> 1);
    Table[I] = C;
  }
  return Table;
}

constexpr std::array<uint32_t, 256> CRC_TABLE = MakeTable();

}  // namespace

uint32_t Crc32(const void* Data, size_t Size) {
  const auto* Bytes = static_cast<const uint8_t*>(Data);
  uint32_t Crc = 0xFFFFFFFFU;
  // The low byte picks the entry because the reflected form shifts right.
  for (size_t I = 0; I < Size; ++I) Crc = CRC_TABLE[(Crc ^ Bytes[I]) & 0xFF] ^ (Crc >> 8);
  return Crc ^ 0xFFFFFFFFU;
}

}  // namespace hostfw
