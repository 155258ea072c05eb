// Memory at addresses fixed in advance, so that a test can name them: a RAM
// window that images may read and write directly, the PCI I/O port window that
// CPU I/O 2 translates port cycles to (as Arm platforms, which have no port
// instructions, do), and an inaccessible range right after the RAM window. A
// direct access to the inaccessible range ends the run with HOST_EXIT_FAULT,
// as a synchronous exception stops a real machine; the I/O services refuse it.
#pragma once

#include <cstdint>
#include <string>

namespace hostfw {

constexpr uint64_t MEMORY_WINDOW_BASE = 0x20000000;
constexpr uint64_t MEMORY_WINDOW_SIZE = 0x10000;
constexpr uint64_t INACCESSIBLE_BASE = MEMORY_WINDOW_BASE + MEMORY_WINDOW_SIZE;
constexpr uint64_t INACCESSIBLE_SIZE = 0x10000;
// Port P lives at IO_PORT_WINDOW_BASE + P.
constexpr uint64_t IO_PORT_WINDOW_BASE = 0x3EFF0000;
constexpr uint64_t IO_PORT_SPACE_SIZE = 0x10000;

// True when [Address, Address + Size) lies inside the RAM window, or inside
// the port window; Size 0 is never inside.
bool InMemoryWindow(uint64_t Address, uint64_t Size);
bool InIoPortSpace(uint64_t Port, uint64_t Size);

class FIXED_MEMORY {
 public:
  FIXED_MEMORY() = default;
  FIXED_MEMORY(const FIXED_MEMORY&) = delete;
  FIXED_MEMORY& operator=(const FIXED_MEMORY&) = delete;
  ~FIXED_MEMORY();

  // Maps the three ranges (the RAM window holds the low byte of each offset,
  // the port window zeros) and catches faults in the inaccessible one. False
  // with Error when the host has something at one of the addresses.
  bool Map(std::string& Error);

 private:
  void Unmap();
  unsigned MappedRanges = 0;  // one bit per range, in their order
};

}  // namespace hostfw
