// The PDB file name of an image: read from a well-formed PE/COFF or TE image,
// and nothing read from one whose headers point past its end.
#include "shell/commands/drivers/pdb_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hostfw/devices/builtin_image.h"

namespace {

using hostfw::BuildImageBytes;
using hostfw::DEBUG_DATA;
using hostfw::IMAGE_FORMAT;

// Writes in the host's byte order, which must be little-endian to suit the image format. The
// vector must already reach Offset + 4.
void PutU32(std::vector<UINT8>& Bytes, size_t Offset, UINT32 Value) { std::memcpy(&Bytes[Offset], &Value, 4); }

TEST(PDB_NAME, OnlyAnEntryInsideTheImageNamesAFile) {
  struct CASE {
    const char* What;
    IMAGE_FORMAT Format;
    DEBUG_DATA Debug;
    std::function<void(std::vector<UINT8>&)> Damage;
    const char* Name;
  };
  const auto None = [](std::vector<UINT8>&) {};
  // In PE32+ the debug directory entry is found from the header offset stored at 0x3C: 0x40 + 24
  // bytes of signature and file header + 112 to the data directories + 48 for entry 6 gives 0xF8,
  // with its size at 0xFC. Values such as 0xFFFFFFF0 sit near the 32-bit limit, so a bounds check
  // that adds in 32 bits would wrap: adding 24 gives 8. For TE, bytes 6 and 7 hold the stripped
  // size; 8 is less than the 40-byte header, so the usual offset correction goes negative.
  const CASE Cases[] = {
      {"PE32+", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::INSIDE, None, "a/b.pdb"},
      {"TE", IMAGE_FORMAT::TE, DEBUG_DATA::INSIDE, None, "a/b.pdb"},
      {"data past the end", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::OUTSIDE, None, nullptr},
      {"TE data past the end", IMAGE_FORMAT::TE, DEBUG_DATA::OUTSIDE, None, nullptr},
      {"no directory", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::NONE, None, nullptr},
      {"cut short", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::INSIDE, [](std::vector<UINT8>& B) { B.resize(0x250); },
       nullptr},
      {"headers past the end", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::INSIDE,
       [](std::vector<UINT8>& B) { PutU32(B, 0x3C, 0xFFFFFFF0); }, nullptr},
      {"directory past the end", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::INSIDE,
       [](std::vector<UINT8>& B) { PutU32(B, 0x40 + 24 + 112 + 48, 0xFFFFFF00); }, nullptr},
      {"directory size past the end", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::INSIDE,
       [](std::vector<UINT8>& B) { PutU32(B, 0x40 + 24 + 112 + 52, 0x7FFFFFFF); }, nullptr},
      {"name without its end", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::INSIDE,
       [](std::vector<UINT8>& B) { B.resize(0x240 + 24 + 3); }, nullptr},
      {"TE stripped less than its header", IMAGE_FORMAT::TE, DEBUG_DATA::INSIDE,
       [](std::vector<UINT8>& B) { B[6] = 8; B[7] = 0; }, nullptr},
      {"not an image", IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::INSIDE, [](std::vector<UINT8>& B) { B[0] = 'X'; }, nullptr},
  };
  for (const CASE& Case : Cases) {
    // The image is built anew for each case, so one case's damage cannot reach the next.
    std::vector<UINT8> Bytes = BuildImageBytes(Case.Format, Case.Debug, "a/b.pdb");
    Case.Damage(Bytes);
    const CHAR8* Name = FindPdbFileName(Bytes.data(), Bytes.size());
    if (Case.Name == nullptr) {
      EXPECT_EQ(Name, nullptr) << Case.What;
    } else {
      EXPECT_STREQ(Name, Case.Name) << Case.What;
    }
  }
  // A null image is refused whatever its size, and one byte is too short for the two-byte "MZ"
  // signature.
  EXPECT_EQ(FindPdbFileName(nullptr, 0x400), nullptr);
  EXPECT_EQ(FindPdbFileName("M", 1), nullptr);
}

}  // namespace
