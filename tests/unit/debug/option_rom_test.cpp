// The walk over an option ROM's images: which images a driver can be started
// from, where the walk ends, and that damage is reported without a byte read
// outside the file (the ROM is copied to a buffer of exactly its size, so the
// address sanitizer sees any read past it).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "shell/commands/debug/option_rom.h"

namespace {

struct IMAGE_SPEC {
  UINT16 Blocks = 2;  // the image's length in 512-byte blocks
  UINT16 InitializationBlocks = 2;
  UINT8 CodeType = 3;
  UINT16 Subsystem = 11;
  UINT16 Compression = 0;
  UINT16 EfiOffset = 0x40;
  UINT16 EfiSignature = 0x0EF1;
  UINT16 PcirOffset = 0x1C;
  bool Last = false;
};

void Put16(std::vector<UINT8>& Rom, size_t At, UINT16 Value) {
  Rom[At] = static_cast<UINT8>(Value);
  Rom[At + 1] = static_cast<UINT8>(Value >> 8);
}

std::vector<UINT8> Image(const IMAGE_SPEC& Spec) {
  std::vector<UINT8> Rom(Spec.Blocks * 512u, 0);
  Put16(Rom, 0x00, 0xAA55);
  Put16(Rom, 0x02, Spec.InitializationBlocks);
  Put16(Rom, 0x04, Spec.EfiSignature);
  Put16(Rom, 0x08, Spec.Subsystem);
  Put16(Rom, 0x0C, Spec.Compression);
  Put16(Rom, 0x16, Spec.EfiOffset);
  Put16(Rom, 0x18, Spec.PcirOffset);
  const size_t Pcir = Spec.PcirOffset;
  if (Pcir + 24 <= Rom.size()) {
    Rom[Pcir] = 'P';
    Rom[Pcir + 1] = 'C';
    Rom[Pcir + 2] = 'I';
    Rom[Pcir + 3] = 'R';
    Put16(Rom, Pcir + 0x10, Spec.Blocks);
    Rom[Pcir + 0x14] = Spec.CodeType;
    Rom[Pcir + 0x15] = Spec.Last ? 0x80 : 0x00;
  }
  return Rom;
}

struct STEP {
  ROM_STEP Step;
  BOOLEAN Loadable;
};

// Every step of the walk, each reported image checked against the file.
std::vector<STEP> Walk(const std::vector<UINT8>& Bytes) {
  auto Rom = std::make_unique<UINT8[]>(Bytes.size());
  std::copy(Bytes.begin(), Bytes.end(), Rom.get());
  OPTION_ROM_WALK RomWalk(Rom.get(), Bytes.size());
  std::vector<STEP> Steps;
  ROM_IMAGE Found{};
  for (;;) {
    const ROM_STEP Step = RomWalk.Next(&Found);
    Steps.push_back({Step, Step == ROM_FOUND && Found.Loadable});
    if (Step != ROM_FOUND) break;
    EXPECT_EQ(Found.Index, RomWalk.Index());
    if (Found.Loadable) {
      EXPECT_GE(Found.Efi, Rom.get());
      EXPECT_LE(Found.Efi + Found.EfiSize, Rom.get() + Bytes.size());
    }
    if (Steps.size() > 16) break;
  }
  return Steps;
}

std::vector<UINT8> Join(std::initializer_list<std::vector<UINT8>> Images) {
  std::vector<UINT8> Rom;
  for (const auto& Part : Images) Rom.insert(Rom.end(), Part.begin(), Part.end());
  return Rom;
}

std::vector<UINT8> Cut(std::vector<UINT8> Rom, size_t Size) {
  Rom.resize(Size);
  return Rom;
}

TEST(OPTION_ROM_WALK_TEST, ReportsEveryImageAndWhichCanBeStarted) {
  IMAGE_SPEC Legacy;
  Legacy.CodeType = 0;
  IMAGE_SPEC Application;
  Application.Subsystem = 10;
  IMAGE_SPEC Compressed;
  Compressed.Compression = 1;
  IMAGE_SPEC UnknownCompression;
  UnknownCompression.Compression = 2;
  IMAGE_SPEC InitializationPastImage;
  InitializationPastImage.InitializationBlocks = 3;
  IMAGE_SPEC EfiPastInitialization;
  EfiPastInitialization.EfiOffset = 0x400;
  IMAGE_SPEC NoEfiSignature;
  NoEfiSignature.EfiSignature = 0;
  IMAGE_SPEC Runtime;
  Runtime.Subsystem = 12;
  Runtime.Last = true;
  const std::vector<STEP> Steps =
      Walk(Join({Image({}), Image(Legacy), Image(Application), Image(Compressed), Image(UnknownCompression),
                 Image(InitializationPastImage), Image(EfiPastInitialization), Image(NoEfiSignature), Image(Runtime),
                 Image({})}));
  const BOOLEAN LOADABLE[] = {TRUE, FALSE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE};
  ASSERT_EQ(Steps.size(), 10u);
  for (size_t I = 0; I < 9; ++I) {
    EXPECT_EQ(Steps[I].Step, ROM_FOUND) << I;
    EXPECT_EQ(Steps[I].Loadable, LOADABLE[I]) << I;
  }
  // The image after the last-image flag is never looked at.
  EXPECT_EQ(Steps[9].Step, ROM_END);
}

TEST(OPTION_ROM_WALK_TEST, DamageEndsTheWalkAsCorruptWhereverItIs) {
  IMAGE_SPEC PcirOutside;
  PcirOutside.PcirOffset = 0x400;
  PcirOutside.Blocks = 1;
  IMAGE_SPEC PcirUnaligned;
  PcirUnaligned.PcirOffset = 0x1E;
  IMAGE_SPEC NoPcir;
  NoPcir.PcirOffset = 0;
  std::vector<UINT8> NoSignature = Image({});
  NoSignature[0] = 0;
  std::vector<UINT8> WrongPcir = Image({});
  WrongPcir[0x1C] = 'X';
  // A zero length is built by hand: a zero-block image has no room for its header.
  std::vector<UINT8> Zero = Image({});
  Zero[0x1C + 0x10] = 0;

  struct CASE {
    const char* Name;
    std::vector<UINT8> Rom;
    size_t Found;  // images reported before the corrupt one
  };
  const CASE CASES[] = {
      {"empty file", {}, 0},
      {"header cut short", Cut(Image({}), 0x19), 0},
      {"PCI data structure cut short", Cut(Image({}), 0x30), 0},
      {"image cut short", Cut(Image({}), 600), 0},
      {"no 0xAA55", NoSignature, 0},
      {"second image without 0xAA55", Join({Image({}), NoSignature}), 1},
      {"zero length", Zero, 0},
      {"zero length after a good image", Join({Image({}), Zero}), 1},
      {"PCI data structure outside the file", Image(PcirOutside), 0},
      {"PCI data structure not on a 4-byte boundary", Image(PcirUnaligned), 0},
      {"no PCI data structure", Image(NoPcir), 0},
      {"PCI data structure without its signature", WrongPcir, 0},
  };
  for (const CASE& C : CASES) {
    const std::vector<STEP> Steps = Walk(C.Rom);
    ASSERT_EQ(Steps.size(), C.Found + 1) << C.Name;
    EXPECT_EQ(Steps.back().Step, ROM_CORRUPT) << C.Name;
  }
}

TEST(OPTION_ROM_WALK_TEST, TheEndOfTheFileEndsTheWalkWithoutTheLastFlag) {
  const std::vector<STEP> Steps = Walk(Join({Image({}), Image({})}));
  ASSERT_EQ(Steps.size(), 3u);
  EXPECT_EQ(Steps[2].Step, ROM_END);
}

}  // namespace
