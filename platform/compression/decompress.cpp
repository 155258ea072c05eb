#include "platform/compression/decompress.h"

#include "platform/compression/compression_format.h"

using namespace compression;

namespace {

// Bits of the stream, most significant first. Past the end it reads zero
// bits and counts them, so that a decoder peeking ahead near the end works
// and one that used them can be told the stream was short.
class BIT_READER {
 public:
  BIT_READER(const UINT8* Start, UINT32 Size) : Next_(Start), End_(Start + Size) { Refill(); }

  UINT32 Peek(UINT32 Count) const { return Count == 0 ? 0 : static_cast<UINT32>(Buffer_ >> (64 - Count)); }
  void Drop(UINT32 Count) {
    Buffer_ <<= Count;
    Bits_ -= Count;
    if (Bits_ < 32) Refill();
  }
  UINT32 Get(UINT32 Count) {
    const UINT32 Value = Peek(Count);
    Drop(Count);
    return Value;
  }
  bool Overrun() const { return Padding_ * 8 > Bits_; }

 private:
  void Refill() {
    while (Bits_ <= 56) {
      UINT64 Byte = 0;
      if (Next_ < End_) {
        Byte = *Next_++;
      } else {
        ++Padding_;
      }
      Buffer_ |= Byte << (56 - Bits_);
      Bits_ += 8;
    }
  }
  const UINT8* Next_;
  const UINT8* End_;
  UINT64 Buffer_ = 0;
  UINT32 Bits_ = 0;
  UINT64 Padding_ = 0;
};

// A canonical Huffman code: a table for codes up to FAST_BITS long, and the
// symbols by length for the longer ones. A code of one symbol takes no bits.
template <UINT32 SYMBOLS, UINT32 FAST_BITS>
class HUFFMAN_DECODER {
 public:
  void SetSingle(UINT32 Symbol) {
    Single_ = true;
    Only_ = static_cast<UINT16>(Symbol);
  }

  // False for lengths that do not form a complete code.
  bool Build(const UINT8* Lengths, UINT32 Count) {
    Single_ = false;
    for (UINT16& C : Count_) C = 0;
    for (UINT32 Symbol = 0; Symbol < Count; ++Symbol) ++Count_[Lengths[Symbol]];
    Count_[0] = 0;
    INT32 Left = 1;
    for (UINT32 Length = 1; Length <= MAX_CODE_LENGTH; ++Length) {
      Left = (Left << 1) - Count_[Length];
      if (Left < 0) return false;
    }
    if (Left != 0) return false;
    UINT16 Offset[MAX_CODE_LENGTH + 2] = {};
    for (UINT32 Length = 1; Length <= MAX_CODE_LENGTH; ++Length)
      Offset[Length + 1] = static_cast<UINT16>(Offset[Length] + Count_[Length]);
    for (UINT32 Symbol = 0; Symbol < Count; ++Symbol) {
      if (Lengths[Symbol] != 0) Symbols_[Offset[Lengths[Symbol]]++] = static_cast<UINT16>(Symbol);
    }
    for (UINT16& Entry : Fast_) Entry = 0;
    UINT32 Code = 0;
    UINT32 Index = 0;
    for (UINT32 Length = 1; Length <= FAST_BITS; ++Length) {
      for (UINT32 I = 0; I < Count_[Length]; ++I, ++Code) {
        const UINT16 Entry = static_cast<UINT16>((Length << 10) | Symbols_[Index++]);
        const UINT32 Span = 1U << (FAST_BITS - Length);
        for (UINT32 Fill = 0; Fill < Span; ++Fill) Fast_[(Code << (FAST_BITS - Length)) + Fill] = Entry;
      }
      Code <<= 1;
    }
    return true;
  }

  UINT32 Decode(BIT_READER& Reader) const {
    if (Single_) return Only_;
    const UINT32 Bits = Reader.Peek(MAX_CODE_LENGTH);
    const UINT16 Entry = Fast_[Bits >> (MAX_CODE_LENGTH - FAST_BITS)];
    if (Entry != 0) {
      Reader.Drop(Entry >> 10);
      return Entry & 0x3FF;
    }
    UINT32 Code = 0;
    UINT32 First = 0;
    UINT32 Index = 0;
    for (UINT32 Length = 1; Length <= MAX_CODE_LENGTH; ++Length) {
      Code |= (Bits >> (MAX_CODE_LENGTH - Length)) & 1;
      if (Code < First + Count_[Length]) {
        Reader.Drop(Length);
        return Symbols_[Index + Code - First];
      }
      Index += Count_[Length];
      First = (First + Count_[Length]) << 1;
      Code <<= 1;
    }
    // A complete code has a symbol for every 16 bits.
    return 0;
  }

 private:
  UINT16 Fast_[1U << FAST_BITS];
  UINT16 Count_[MAX_CODE_LENGTH + 1];
  UINT16 Symbols_[SYMBOLS];
  UINT16 Only_;
  bool Single_;
};

using LITERAL_DECODER = HUFFMAN_DECODER<NC, 10>;
// The code-length code and then the position code of a block.
using SMALL_DECODER = HUFFMAN_DECODER<NT, 8>;

struct SCRATCH {
  LITERAL_DECODER Literal;
  SMALL_DECODER Small;
  UINT8 Lengths[NC];
};

struct HEADER {
  UINT32 CompressedSize;
  UINT32 OriginalSize;
};

UINT32 LittleEndian32(const UINT8* At) {
  return static_cast<UINT32>(At[0]) | (static_cast<UINT32>(At[1]) << 8) | (static_cast<UINT32>(At[2]) << 16) |
         (static_cast<UINT32>(At[3]) << 24);
}

// A header the source can back: the stream it announces is all there, and
// the size it claims is no more than that many bits can produce.
bool ReadHeader(const VOID* Source, UINT32 SourceSize, HEADER* Header) {
  if (Source == nullptr || SourceSize < HEADER_SIZE) return false;
  const auto* Bytes = static_cast<const UINT8*>(Source);
  Header->CompressedSize = LittleEndian32(Bytes);
  Header->OriginalSize = LittleEndian32(Bytes + 4);
  if (static_cast<UINT64>(Header->CompressedSize) + HEADER_SIZE > SourceSize) return false;
  const UINT64 MostBlocks = static_cast<UINT64>(Header->CompressedSize) * 8 / MIN_BLOCK_BITS;
  return Header->OriginalSize <= MostBlocks * MAX_BLOCK_OUTPUT;
}

constexpr UINT32 SCRATCH_SIZE = sizeof(SCRATCH) + alignof(SCRATCH) - 1;

// The code-length table of the code-length or position alphabet (Special:
// the entry after which 2 bits give a run of zero lengths).
bool ReadSmallLengths(BIT_READER& Reader, SCRATCH& S, UINT32 Symbols, UINT32 CountBits, UINT32 Special) {
  const UINT32 Count = Reader.Get(CountBits);
  if (Count == 0) {
    const UINT32 Only = Reader.Get(CountBits);
    if (Only >= Symbols) return false;
    S.Small.SetSingle(Only);
    return true;
  }
  if (Count > Symbols) return false;
  UINT32 I = 0;
  while (I < Count) {
    UINT32 Length = Reader.Peek(3);
    if (Length == 7) {
      // 7 and then one more for each 1 bit up to a 0.
      const UINT32 Bits = Reader.Peek(MAX_CODE_LENGTH);
      while (((Bits >> (MAX_CODE_LENGTH - 1 - (Length - 4))) & 1) != 0) {
        if (++Length > MAX_CODE_LENGTH) return false;
      }
    }
    Reader.Drop(Length < 7 ? 3 : Length - 3);
    S.Lengths[I++] = static_cast<UINT8>(Length);
    if (I == Special) {
      for (UINT32 Zeros = Reader.Get(2); Zeros > 0; --Zeros) {
        if (I >= Symbols) return false;
        S.Lengths[I++] = 0;
      }
    }
  }
  while (I < Symbols) S.Lengths[I++] = 0;
  return S.Small.Build(S.Lengths, Symbols);
}

bool ReadLiteralLengths(BIT_READER& Reader, SCRATCH& S) {
  const UINT32 Count = Reader.Get(CBIT);
  if (Count == 0) {
    const UINT32 Only = Reader.Get(CBIT);
    if (Only >= NC) return false;
    S.Literal.SetSingle(Only);
    return true;
  }
  if (Count > NC) return false;
  UINT32 I = 0;
  while (I < Count) {
    const UINT32 Symbol = S.Small.Decode(Reader);
    if (Symbol > 2) {
      S.Lengths[I++] = static_cast<UINT8>(Symbol - 2);
      continue;
    }
    const UINT32 Zeros = Symbol == 0 ? 1 : Symbol == 1 ? Reader.Get(4) + 3 : Reader.Get(CBIT) + 20;
    if (Zeros > Count - I) return false;
    for (UINT32 Z = 0; Z < Zeros; ++Z) S.Lengths[I++] = 0;
  }
  while (I < NC) S.Lengths[I++] = 0;
  return S.Literal.Build(S.Lengths, NC);
}

// A block's item count and its three tables; false for a count of 0, which
// no encoder writes before the end, or a table that is no code.
bool ReadBlockStart(BIT_READER& Reader, SCRATCH& S, UINT32* Items) {
  *Items = Reader.Get(BLOCK_SIZE_BITS);
  return *Items != 0 && ReadSmallLengths(Reader, S, NT, TBIT, T_SPECIAL_INDEX) && ReadLiteralLengths(Reader, S) &&
         ReadSmallLengths(Reader, S, NP, PBIT, ~0U) && !Reader.Overrun();
}

}  // namespace

EFI_STATUS GetDecompressInfo(const VOID* Source, UINT32 SourceSize, UINT32* DestinationSize, UINT32* ScratchSize) {
  HEADER Header;
  if (DestinationSize == nullptr || ScratchSize == nullptr || !ReadHeader(Source, SourceSize, &Header))
    return EFI_INVALID_PARAMETER;
  *DestinationSize = Header.OriginalSize;
  *ScratchSize = SCRATCH_SIZE;
  return EFI_SUCCESS;
}

EFI_STATUS Decompress(const VOID* Source, UINT32 SourceSize, VOID* Destination, UINT32 DestinationSize,
                      VOID* Scratch, UINT32 ScratchSize) {
  HEADER Header;
  if (!ReadHeader(Source, SourceSize, &Header) || Header.OriginalSize != DestinationSize) return EFI_INVALID_PARAMETER;
  if ((Destination == nullptr && DestinationSize != 0) || Scratch == nullptr || ScratchSize < SCRATCH_SIZE)
    return EFI_INVALID_PARAMETER;
  const UINTN Aligned = (reinterpret_cast<UINTN>(Scratch) + alignof(SCRATCH) - 1) & ~(alignof(SCRATCH) - 1);
  SCRATCH& S = *reinterpret_cast<SCRATCH*>(Aligned);

  BIT_READER Reader(static_cast<const UINT8*>(Source) + HEADER_SIZE, Header.CompressedSize);
  auto* Out = static_cast<UINT8*>(Destination);
  UINT32 Written = 0;
  UINT32 ItemsLeft = 0;
  while (Written < DestinationSize) {
    if (ItemsLeft == 0 && !ReadBlockStart(Reader, S, &ItemsLeft)) return EFI_INVALID_PARAMETER;
    --ItemsLeft;
    const UINT32 Symbol = S.Literal.Decode(Reader);
    if (Symbol < 256) {
      Out[Written++] = static_cast<UINT8>(Symbol);
    } else {
      UINT32 Length = Symbol - (256 - THRESHOLD);
      UINT32 Distance = S.Small.Decode(Reader);
      if (Distance > 1) Distance = (1U << (Distance - 1)) + Reader.Get(Distance - 1);
      ++Distance;
      if (Distance > Written) return EFI_INVALID_PARAMETER;
      // The last match may run past the size the header gives; what lies
      // beyond it is not output.
      if (Length > DestinationSize - Written) Length = DestinationSize - Written;
      const UINT8* From = Out + Written - Distance;
      for (UINT32 I = 0; I < Length; ++I) Out[Written + I] = From[I];
      Written += Length;
    }
    if (Reader.Overrun()) return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}
