// Length-limited canonical Huffman codes for the encoder's three alphabets.
#pragma once

#include "platform/uefi/base.h"

namespace compression {

// The largest alphabet the builder serves (the literal/length alphabet).
inline constexpr UINT32 MAX_SYMBOLS = 510;

// Work space of one build, kept by the caller so that a block costs no
// allocation.
struct HUFFMAN_WORK {
  UINT32 Weight[2 * MAX_SYMBOLS];
  UINT16 Parent[2 * MAX_SYMBOLS];
  UINT16 Heap[MAX_SYMBOLS + 1];
  UINT16 Depth[2 * MAX_SYMBOLS];
  UINT16 ByDepth[MAX_SYMBOLS];
};

// What a build found: the number of symbols that occur and, when that is 0 or
// 1, the one symbol (0 for none) that the format then writes on its own.
struct HUFFMAN_RESULT {
  UINT32 Used;
  UINT32 Only;
};

// Code lengths (at most 16 bits, 0 for symbols that do not occur) and their
// canonical codes (shorter codes first, equal lengths in symbol order) for
// Count symbols of the given frequencies. With fewer than two symbols in use
// every length is 0.
HUFFMAN_RESULT BuildHuffmanCode(const UINT32* Frequency, UINT32 Count, UINT8* Lengths, UINT16* Codes,
                                HUFFMAN_WORK* Work);

// Canonical codes for lengths that form a complete code.
void AssignCanonicalCodes(const UINT8* Lengths, UINT32 Count, UINT16* Codes);

}  // namespace compression
