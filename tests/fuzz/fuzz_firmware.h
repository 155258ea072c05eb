// The small firmware the viewer fuzz targets run on: pool memory from the
// heap with a count of what is outstanding, a console that discards what it
// is given, and a memory map of one region at a fixed address that the
// target fills with its input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/base.h"

namespace fuzz_firmware {

// The region's address and size.
constexpr UINT64 REGION_BASE = 0x31000000ULL;
constexpr size_t REGION_SIZE = 16 * 4096;

// Binds the image runtime to the firmware (once) and returns the region.
UINT8* Bind();
// Pool blocks allocated and not yet freed.
size_t Outstanding();
// Ends the run: a broken promise of the code under test.
[[noreturn]] void Broken(const char* What);

}  // namespace fuzz_firmware
