// Boot services with pool memory (malloc, counting the blocks outstanding)
// and CalculateCrc32: all that the save-file reader asks of a firmware, so
// that the target builds with any compiler that has libFuzzer and sees one
// input's leak at once.
#pragma once

#include <cstddef>

void BindCrcPoolFirmware();
size_t OutstandingPoolBlocks();
