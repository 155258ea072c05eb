// The UEFI compression format (UEFI 2.10, 19 "Compression Algorithm
// Specification"): an 8-byte header, then blocks of LZ77 items coded with
// per-block Huffman tables, bits packed from the most significant bit of each
// byte. The encoder and the decoder share these numbers.
#pragma once

#include "platform/uefi/base.h"

namespace compression {

// Header: CompressedSize (bytes after the header), then UncompressedSize,
// both UINT32 little-endian.
inline constexpr UINT32 HEADER_SIZE = 8;

// Sliding dictionary: 13-bit positions; matches of 3 to 256 bytes.
inline constexpr UINT32 WINDOW_BITS = 13;
inline constexpr UINT32 WINDOW_SIZE = 1U << WINDOW_BITS;
inline constexpr UINT32 MAX_MATCH = 256;
inline constexpr UINT32 THRESHOLD = 3;

// Literal/length alphabet: 256 literals, then match lengths 3-256 as
// symbol = length + 253. Its code-length count is written in 9 bits.
inline constexpr UINT32 NC = 255 + MAX_MATCH + 2 - THRESHOLD;
inline constexpr UINT32 CBIT = 9;
// Position alphabet: the bit length of (distance - 1), 0 to 13, followed by
// that many bits less one; its code-length count is written in 4 bits.
inline constexpr UINT32 NP = WINDOW_BITS + 1;
inline constexpr UINT32 PBIT = 4;
// Code-length alphabet for the literal/length code lengths: 0-2 stand for
// runs of zero lengths, 3-18 for lengths 1-16; written in 5-bit counts, with
// a 2-bit run of zeros after its third entry.
inline constexpr UINT32 NT = 16 + 3;
inline constexpr UINT32 TBIT = 5;
inline constexpr UINT32 T_SPECIAL_INDEX = 3;

inline constexpr UINT32 MAX_CODE_LENGTH = 16;
// Each block starts with its item count in 16 bits.
inline constexpr UINT32 BLOCK_SIZE_BITS = 16;

static_assert(NC == 510 && NP == 14 && NT == 19);
static_assert(NC <= (1U << CBIT) && NP < (1U << PBIT) && NT < (1U << TBIT));

// The fewest bits a block can take (16-bit count, a code-length code of one
// symbol, two literal/length lengths coded in no bits, a position code of one
// symbol), and the most bytes it can expand to: the decoder's bound on what
// a stream of a given size can claim.
inline constexpr UINT64 MIN_BLOCK_BITS = BLOCK_SIZE_BITS + (2 * TBIT) + CBIT + (2 * PBIT);
inline constexpr UINT64 MAX_BLOCK_OUTPUT = 0xFFFFULL * MAX_MATCH;

}  // namespace compression
