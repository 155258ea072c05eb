// The encoder and the decoder of the UEFI compression format against each
// other: round trips of the inputs that stress the window, the match tree and
// the block boundaries; the header and measuring contract; and the decoder's
// refusals of damaged streams, each with buffers of exactly the given size so
// that AddressSanitizer sees any read or write past them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/compression/compress.h"
#include "platform/compression/decompress.h"

namespace {

using BYTES = std::vector<UINT8>;

BYTES Random(size_t Size, unsigned Seed) {
  std::mt19937 Generator(Seed);
  BYTES Data(Size);
  for (UINT8& Byte : Data) Byte = static_cast<UINT8>(Generator());
  return Data;
}

BYTES Text(size_t Size) {
  static const char* const WORDS[] = {"firmware ", "shell ", "the ", "protocol ", "handle ", "boot\r\n", "a ", "of "};
  std::mt19937 Generator(7);
  std::string Out;
  while (Out.size() < Size) Out += WORDS[Generator() % 8];
  Out.resize(Size);
  return BYTES(Out.begin(), Out.end());
}

// Runs of one byte, a repeated stretch a little shorter than the window,
// short periods and noise: long matches, replaced leaves, far distances.
BYTES Mixed(size_t Size) {
  BYTES Data;
  const BYTES Noise = Random(8000, 3);
  std::mt19937 Generator(11);
  while (Data.size() < Size) {
    switch (Generator() % 4) {
      case 0: Data.insert(Data.end(), 300 + Generator() % 700, static_cast<UINT8>(Generator())); break;
      case 1: Data.insert(Data.end(), Noise.begin(), Noise.end()); break;
      case 2:
        for (int I = 0; I < 500; ++I) Data.push_back(static_cast<UINT8>("abcab"[I % 5]));
        break;
      default: {
        const BYTES More = Random(200 + Generator() % 3000, static_cast<unsigned>(Generator()));
        Data.insert(Data.end(), More.begin(), More.end());
      }
    }
  }
  Data.resize(Size);
  return Data;
}

UINT32 Le32(const BYTES& Data, size_t At) {
  return static_cast<UINT32>(Data[At]) | (static_cast<UINT32>(Data[At + 1]) << 8) |
         (static_cast<UINT32>(Data[At + 2]) << 16) | (static_cast<UINT32>(Data[At + 3]) << 24);
}

// The decoder's answer for Stream, with buffers of exactly the sizes it asks for.
EFI_STATUS Expand(const BYTES& Stream, BYTES* Out) {
  UINT32 Size = 0;
  UINT32 ScratchSize = 0;
  const EFI_STATUS Info = GetDecompressInfo(Stream.data(), static_cast<UINT32>(Stream.size()), &Size, &ScratchSize);
  if (EFI_ERROR(Info)) return Info;
  Out->assign(Size, 0);
  BYTES Scratch(ScratchSize);
  return Decompress(Stream.data(), static_cast<UINT32>(Stream.size()), Out->data(), Size, Scratch.data(),
                    ScratchSize);
}

class CODEC : public hostfw::FIRMWARE_TEST {
 protected:
  BYTES Squeeze(const BYTES& Input) {
    UINT64 Size = 0;
    EXPECT_EQ(Compress(Input.data(), Input.size(), nullptr, &Size), EFI_BUFFER_TOO_SMALL);
    BYTES Out(Size);
    EXPECT_EQ(Compress(Input.data(), Input.size(), Out.data(), &Size), EFI_SUCCESS);
    EXPECT_EQ(Size, Out.size());
    return Out;
  }
};

TEST_F(CODEC, InputsRoundTripWithTheHeaderTheFormatGives) {
  const struct {
    const char* Name;
    BYTES Input;
  } CASES[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"three bytes", {1, 2, 3}},
      {"the window", Random(8192, 1)},
      {"the window and the look-ahead and one", Random(8192 + 256 + 1, 2)},
      {"text of several blocks", Text(200000)},
      {"mixed runs, repeats and noise", Mixed(300000)},
      {"1 MiB of zeros", BYTES(1 << 20, 0)},
      {"1 MiB of random bytes", Random(1 << 20, 5)},
  };
  for (const auto& Case : CASES) {
    SCOPED_TRACE(Case.Name);
    const BYTES Stream = Squeeze(Case.Input);
    ASSERT_GE(Stream.size(), 9u);
    EXPECT_EQ(Le32(Stream, 0) + 8u, Stream.size());
    EXPECT_EQ(Le32(Stream, 4), Case.Input.size());
    EXPECT_EQ(Stream.back(), 0);
    BYTES Out;
    ASSERT_EQ(Expand(Stream, &Out), EFI_SUCCESS);
    EXPECT_TRUE(Out == Case.Input);
  }
}

TEST_F(CODEC, RepetitiveInputShrinksAndRandomInputGrowsLittle) {
  EXPECT_LT(Squeeze(BYTES(1 << 20, 0)).size(), 2000u);
  EXPECT_LT(Squeeze(Text(100000)).size(), 40000u);
  const size_t Random1M = Squeeze(Random(1 << 20, 9)).size();
  EXPECT_LT(Random1M, (1u << 20) + (1u << 20) / 50);
}

TEST_F(CODEC, TheEncoderNeverWritesPastTheRoomGiven) {
  const BYTES Input = Text(5000);
  const BYTES Whole = Squeeze(Input);
  for (const size_t Room : {size_t{0}, size_t{4}, size_t{8}, size_t{9}, Whole.size() / 2, Whole.size() - 1}) {
    SCOPED_TRACE(Room);
    BYTES Out(Room + 16, 0xCC);
    UINT64 Size = Room;
    EXPECT_EQ(Compress(Input.data(), Input.size(), Room == 0 ? nullptr : Out.data(), &Size), EFI_BUFFER_TOO_SMALL);
    EXPECT_EQ(Size, Whole.size());
    for (size_t I = Room; I < Out.size(); ++I) ASSERT_EQ(Out[I], 0xCC) << "byte " << I;
  }
  UINT64 Size = 8;
  EXPECT_EQ(Compress(Input.data(), Input.size(), nullptr, &Size), EFI_INVALID_PARAMETER);
  Size = 0;
  EXPECT_EQ(Compress(Input.data(), 1ULL << 32, nullptr, &Size), EFI_BAD_BUFFER_SIZE);
}

TEST_F(CODEC, TheEncoderReportsMemoryThatCannotBeHad) {
  const BYTES Input = Text(1000);
  UINT64 Size = 0;
  Firmware().Memory().FailAllocation(1);
  EXPECT_EQ(Compress(Input.data(), Input.size(), nullptr, &Size), EFI_OUT_OF_RESOURCES);
  // A refused item buffer is retried smaller, which only moves block ends.
  const BYTES Large = Text(100000);
  Size = 0;
  Firmware().Memory().FailAllocation(2);
  ASSERT_EQ(Compress(Large.data(), Large.size(), nullptr, &Size), EFI_BUFFER_TOO_SMALL);
  BYTES Stream(Size);
  Firmware().Memory().FailAllocation(2);
  ASSERT_EQ(Compress(Large.data(), Large.size(), Stream.data(), &Size), EFI_SUCCESS);
  BYTES Out;
  ASSERT_EQ(Expand(Stream, &Out), EFI_SUCCESS);
  EXPECT_TRUE(Out == Large);
}

// Streams built bit by bit, for faults no encoder makes.
class STREAM {
 public:
  STREAM& Bits(UINT32 Count, UINT32 Value) {
    for (UINT32 I = Count; I-- > 0;) {
      if (Used_ % 8 == 0) Body_.push_back(0);
      if ((Value >> I) & 1) Body_.back() |= static_cast<UINT8>(0x80 >> (Used_ % 8));
      ++Used_;
    }
    return *this;
  }
  // A block of Items items whose codes are all one literal/length symbol
  // and one position symbol, in no bits.
  STREAM& SingleCodeBlock(UINT32 Items, UINT32 Symbol, UINT32 PositionSymbol) {
    return Bits(16, Items).Bits(5, 0).Bits(5, 0).Bits(9, 0).Bits(9, Symbol).Bits(4, 0).Bits(4, PositionSymbol);
  }
  BYTES Build(UINT32 Original, int CompressedDelta = 0) const {
    BYTES Out(8);
    const UINT32 Compressed = static_cast<UINT32>(static_cast<int>(Body_.size()) + 1 + CompressedDelta);
    for (int I = 0; I < 4; ++I) {
      Out[I] = static_cast<UINT8>(Compressed >> (8 * I));
      Out[4 + I] = static_cast<UINT8>(Original >> (8 * I));
    }
    Out.insert(Out.end(), Body_.begin(), Body_.end());
    Out.push_back(0);
    return Out;
  }

 private:
  BYTES Body_;
  UINT32 Used_ = 0;
};

TEST(DECOMPRESS, HandMadeStreamsAreReadAsTheFormatSays) {
  // Literal 'A', then a match of 256 at distance 1, cut at the size given.
  BYTES Out;
  ASSERT_EQ(Expand(STREAM().SingleCodeBlock(1, 'A', 0).SingleCodeBlock(1, 256 + 253, 0).Build(100), &Out),
            EFI_SUCCESS);
  EXPECT_EQ(Out, BYTES(100, 'A'));
}

TEST(DECOMPRESS, DamagedStreamsAreRefused) {
  const struct {
    const char* Name;
    BYTES Stream;
  } CASES[] = {
      {"shorter than a header", {1, 0, 0, 0, 0, 0, 0}},
      {"a compressed size past the end", STREAM().SingleCodeBlock(1, 'A', 0).Build(1, 1)},
      {"a huge size from a few bytes", STREAM().SingleCodeBlock(1, 'A', 0).Build(0xFFFFFFF0)},
      {"a block of no items", STREAM().Bits(16, 0).Bits(16, 0).Bits(16, 0).Build(1)},
      {"a match before the start", STREAM().SingleCodeBlock(2, 256 + 253, 0).Build(10)},
      {"a literal symbol past the alphabet", STREAM().SingleCodeBlock(1, 510, 0).Build(1)},
      {"a position symbol past the alphabet", STREAM().SingleCodeBlock(1, 'A', 14).Build(1)},
      {"bits missing", STREAM().SingleCodeBlock(1, 'A', 0).Build(2)},
      // Two lengths of 1 and one more of 1: over-full.
      {"an over-full code", STREAM().Bits(16, 1).Bits(5, 3).Bits(3, 1).Bits(3, 1).Bits(3, 1).Bits(2, 0).Build(1)},
      {"an incomplete code", STREAM().Bits(16, 1).Bits(5, 2).Bits(3, 1).Bits(3, 2).Build(1)},
      {"a code length above 16", STREAM().Bits(16, 1).Bits(5, 1).Bits(16, 0xFFFE).Build(1)},
  };
  for (const auto& Case : CASES) {
    SCOPED_TRACE(Case.Name);
    BYTES Out;
    EXPECT_EQ(Expand(Case.Stream, &Out), EFI_INVALID_PARAMETER);
  }
}

TEST_F(CODEC, EveryCutAndFlipOfAStreamEndsCleanly) {
  const BYTES Input = Mixed(3000);
  const BYTES Stream = Squeeze(Input);
  for (size_t Length = 0; Length < Stream.size(); ++Length) {
    const BYTES Cut(Stream.begin(), Stream.begin() + static_cast<long>(Length));
    BYTES Out;
    EXPECT_NE(Expand(Cut, &Out), EFI_SUCCESS) << Length;
  }
  // A flipped bit either breaks the stream or changes the data; it never
  // reads or writes out of bounds (AddressSanitizer watches).
  for (size_t Bit = 64; Bit < Stream.size() * 8; Bit += 3) {
    BYTES Flipped = Stream;
    Flipped[Bit / 8] ^= static_cast<UINT8>(0x80 >> (Bit % 8));
    BYTES Out;
    (void)Expand(Flipped, &Out);
  }
}

TEST(DECOMPRESS, BuffersThatDoNotFitTheHeaderAreRefused) {
  const BYTES Stream = STREAM().SingleCodeBlock(1, 'A', 0).Build(1);
  UINT32 Size = 0;
  UINT32 ScratchSize = 0;
  ASSERT_EQ(GetDecompressInfo(Stream.data(), static_cast<UINT32>(Stream.size()), &Size, &ScratchSize), EFI_SUCCESS);
  BYTES Out(2);
  BYTES Scratch(ScratchSize);
  const auto* Source = Stream.data();
  const auto Length = static_cast<UINT32>(Stream.size());
  EXPECT_EQ(Decompress(Source, Length, Out.data(), 2, Scratch.data(), ScratchSize), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Decompress(Source, Length, Out.data(), 1, Scratch.data(), ScratchSize - 1), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Decompress(Source, Length, Out.data(), 1, nullptr, ScratchSize), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Decompress(Source, Length, Out.data(), 1, Scratch.data(), ScratchSize), EFI_SUCCESS);
  EXPECT_EQ(Out[0], 'A');
}

}  // namespace
