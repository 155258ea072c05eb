// The fuzz target's firmware: boot services with pool memory only, backed by
// malloc and counting the blocks outstanding, so that one input's leak is seen
// at once. The target needs nothing else, and so builds with any compiler that
// has libFuzzer without the host firmware.
#pragma once

#include <cstddef>

void BindFuzzPool();
size_t OutstandingPoolBlocks();
