// The hex editor's buffer: digits typed into bytes and past the end, the
// lines the cursor can stand on, and insertion and deletion.
#include "shell/commands/hexedit/hex_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"

namespace {

class HEX_BUFFER_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void TearDown() override {
    Image.Bytes.Reset();
    Image.Source.Name.Reset();
    FIRMWARE_TEST::TearDown();
  }

  void Load(const std::vector<UINT8>& Bytes) {
    POOL_PTR<UINT8> Copy(static_cast<UINT8*>(AllocatePool(Bytes.size() + 1)));
    if (!Bytes.empty()) CopyMem(Copy.Get(), Bytes.data(), Bytes.size());
    TakeBytes(Image, static_cast<POOL_PTR<UINT8>&&>(Copy), Bytes.size(), HEX_SOURCE());
  }

  std::vector<UINT8> Bytes() const { return std::vector<UINT8>(Image.Bytes.Get(), Image.Bytes.Get() + Image.Size); }

  void Type(const std::string& Digits) {
    for (char C : Digits) {
      ASSERT_EQ(TypeHexDigit(Image, static_cast<UINT8>(C <= '9' ? C - '0' : C - 'A' + 10)), EFI_SUCCESS);
    }
  }

  BUFFER_IMAGE Image;
};

TEST_F(HEX_BUFFER_TEST, DigitsShiftIntoTheByteAndMoveOnAfterTheLowOne) {
  struct CASE {
    const char* Name;
    std::vector<UINT8> Start;
    UINTN Offset;
    BOOLEAN LowDigit;
    std::string Typed;
    std::vector<UINT8> Bytes;
    UINTN CursorOffset;
    BOOLEAN CursorLow;
  };
  const std::vector<UINT8> Sixteen(16, 0);
  std::vector<UINT8> EndingIn4 = Sixteen;
  EndingIn4[15] = 0x04;
  std::vector<UINT8> Then4 = EndingIn4;
  Then4.push_back(0x04);
  const CASE Cases[] = {
      {"4 then 1 on 0x00", {0x00, 0x00}, 0, FALSE, "41", {0x41, 0x00}, 1, FALSE},
      {"the low digit alone", {0xAB}, 0, TRUE, "C", {0xBC}, 1, FALSE},
      // Past the end a digit is a new byte of its value, the cursor on its
      // low digit; the next digit shifts into it.
      {"past the end", {0x11}, 1, FALSE, "7", {0x11, 0x07}, 1, TRUE},
      {"past the end, two digits", {0x11}, 1, FALSE, "7A", {0x11, 0x7A}, 2, FALSE},
      {"into an empty buffer", {}, 0, FALSE, "F", {0x0F}, 0, TRUE},
      // The low digit of a full last line's last byte opens the next line.
      {"the last digit of a full line", Sixteen, 15, TRUE, "4", EndingIn4, 16, FALSE},
      {"and the next digit fills it", Sixteen, 15, TRUE, "44", Then4, 16, TRUE},
  };
  for (const CASE& Case : Cases) {
    Load(Case.Start);
    MoveCursorToByte(Image, Case.Offset, Case.LowDigit);
    Type(Case.Typed);
    EXPECT_EQ(Bytes(), Case.Bytes) << Case.Name;
    EXPECT_EQ(Image.Offset, Case.CursorOffset) << Case.Name;
    EXPECT_EQ(Image.LowDigit, Case.CursorLow) << Case.Name;
    EXPECT_TRUE(Image.Modified) << Case.Name;
  }
}

TEST_F(HEX_BUFFER_TEST, LinesHoldSixteenBytesAndTheCursorsLineCounts) {
  Load(std::vector<UINT8>(33, 0x5A));
  EXPECT_EQ(LineCount(Image), 3u);
  EXPECT_EQ(LineSize(Image, 2), 16u);
  EXPECT_EQ(LineSize(Image, 3), 1u);
  Load(std::vector<UINT8>(32, 0x5A));
  EXPECT_EQ(LineCount(Image), 2u);
  // Past a full last line the cursor stands on a line of its own.
  MoveCursorToByte(Image, 32, FALSE);
  EXPECT_EQ(LineCount(Image), 3u);
  EXPECT_EQ(LineSize(Image, 3), 0u);
  Load({});
  EXPECT_EQ(LineCount(Image), 1u);
}

TEST_F(HEX_BUFFER_TEST, InsertedAndDeletedBytesCloseUp) {
  Load({1, 2, 3, 4});
  const UINT8 Two[] = {9, 8};
  ASSERT_EQ(InsertBytes(Image, 1, Two, 2), EFI_SUCCESS);
  EXPECT_EQ(Bytes(), (std::vector<UINT8>{1, 9, 8, 2, 3, 4}));
  DeleteBytes(Image, 0, 3);
  EXPECT_EQ(Bytes(), (std::vector<UINT8>{2, 3, 4}));
  // Growing far past the first size keeps every byte.
  std::vector<UINT8> Many(1000, 0x33);
  ASSERT_EQ(InsertBytes(Image, 3, Many.data(), Many.size()), EFI_SUCCESS);
  EXPECT_EQ(Image.Size, 1003u);
  EXPECT_EQ(Image.Bytes[1002], 0x33);
  EXPECT_EQ(Image.Bytes[2], 4);
}

TEST_F(HEX_BUFFER_TEST, TheWindowFollowsTheCursor) {
  Load(std::vector<UINT8>(16 * 100, 0));
  Image.TextRows = 10;
  MoveCursorToByte(Image, 16 * 50, FALSE);
  EXPECT_EQ(Image.LowVisibleRow, 42u);
  MoveCursorToByte(Image, 16 * 45, FALSE);
  EXPECT_EQ(Image.LowVisibleRow, 42u);
  MoveCursorToByte(Image, 16 * 3, FALSE);
  EXPECT_EQ(Image.LowVisibleRow, 4u);
}

}  // namespace
