// The images' own memset, memcpy, memmove and memcmp (built here under other
// names), checked against a byte-at-a-time model for every size up to 64 at
// every head alignment, overlapping both ways, with guard bytes around the
// destination so that a word store past either end shows.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
void* TestedMemset(void* Destination, int Value, size_t Size);
void* TestedMemcpy(void* Destination, const void* Source, size_t Size);
void* TestedMemmove(void* Destination, const void* Source, size_t Size);
int TestedMemcmp(const void* Left, const void* Right, size_t Size);
}

namespace {

constexpr size_t MAX_SIZE = 64;
constexpr size_t MAX_OFFSET = 16;
constexpr size_t AREA = MAX_SIZE + 2 * MAX_OFFSET + 16;
constexpr uint8_t GUARD = 0xA5;

std::vector<uint8_t> Numbered(size_t Size, uint8_t Seed) {
  std::vector<uint8_t> Bytes(Size);
  for (size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<uint8_t>(Seed + I * 7);
  return Bytes;
}

// The model of a move: through a copy, so overlap cannot matter.
void ModelMove(std::vector<uint8_t>& Area, size_t To, size_t From, size_t Size) {
  const std::vector<uint8_t> Saved(Area.begin() + static_cast<ptrdiff_t>(From),
                                   Area.begin() + static_cast<ptrdiff_t>(From + Size));
  for (size_t I = 0; I < Size; ++I) Area[To + I] = Saved[I];
}

TEST(MEMORY_PRIMITIVES, CopyAndSetEverySizeAndAlignmentWithinGuards) {
  for (size_t Size = 0; Size <= MAX_SIZE; ++Size) {
    for (size_t ToOffset = 0; ToOffset < MAX_OFFSET; ++ToOffset) {
      for (size_t FromOffset = 0; FromOffset < 8; ++FromOffset) {
        const std::vector<uint8_t> Source = Numbered(AREA, static_cast<uint8_t>(Size));
        std::vector<uint8_t> Target(AREA, GUARD);
        std::vector<uint8_t> Expected(AREA, GUARD);
        for (size_t I = 0; I < Size; ++I) Expected[MAX_OFFSET + ToOffset + I] = Source[FromOffset + I];
        EXPECT_EQ(TestedMemcpy(Target.data() + MAX_OFFSET + ToOffset, Source.data() + FromOffset, Size),
                  Target.data() + MAX_OFFSET + ToOffset);
        ASSERT_EQ(Target, Expected) << "memcpy size " << Size << " to +" << ToOffset << " from +" << FromOffset;
      }
      std::vector<uint8_t> Target(AREA, GUARD);
      std::vector<uint8_t> Expected(AREA, GUARD);
      for (size_t I = 0; I < Size; ++I) Expected[MAX_OFFSET + ToOffset + I] = 0x3C;
      // Only the low byte of the value counts.
      EXPECT_EQ(TestedMemset(Target.data() + MAX_OFFSET + ToOffset, 0x1233C, Size), Target.data() + MAX_OFFSET + ToOffset);
      ASSERT_EQ(Target, Expected) << "memset size " << Size << " at +" << ToOffset;
    }
  }
}

TEST(MEMORY_PRIMITIVES, MoveOverlappingBothWaysAtEveryDistance) {
  for (size_t Size = 0; Size <= MAX_SIZE; ++Size) {
    for (size_t Start = 0; Start < 8; ++Start) {
      // Distances below, at and above a word, forwards and backwards.
      for (size_t Distance = 0; Distance <= 2 * MAX_OFFSET - 2; ++Distance) {
        for (const bool Up : {true, false}) {
          const size_t From = MAX_OFFSET + Start + (Up ? 0 : Distance);
          const size_t To = MAX_OFFSET + Start + (Up ? Distance : 0);
          std::vector<uint8_t> Area = Numbered(AREA + MAX_OFFSET, 1);
          std::vector<uint8_t> Expected = Area;
          ModelMove(Expected, To, From, Size);
          EXPECT_EQ(TestedMemmove(Area.data() + To, Area.data() + From, Size), Area.data() + To);
          ASSERT_EQ(Area, Expected) << "memmove size " << Size << " from " << From << " to " << To;
        }
      }
    }
  }
}

TEST(MEMORY_PRIMITIVES, CompareOrdersByTheFirstDifferingByteAsUnsigned) {
  const uint8_t Left[] = {1, 2, 3, 0x80, 5};
  const uint8_t Right[] = {1, 2, 3, 0x7F, 5};
  EXPECT_EQ(TestedMemcmp(Left, Right, 0), 0);
  EXPECT_EQ(TestedMemcmp(Left, Right, 3), 0);
  EXPECT_GT(TestedMemcmp(Left, Right, 5), 0);
  EXPECT_LT(TestedMemcmp(Right, Left, 5), 0);
}

}  // namespace
