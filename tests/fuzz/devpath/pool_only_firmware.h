// Boot services with pool memory only, backed by malloc and counting the blocks
// outstanding. The fuzz target needs nothing else (so it builds with any
// compiler that has libFuzzer, without the host firmware) and sees one input's
// leak at once; the benchmark measures the library without the host firmware's
// allocation tracking.
#pragma once

#include <cstddef>

void BindPoolOnlyFirmware();
size_t OutstandingPoolBlocks();
