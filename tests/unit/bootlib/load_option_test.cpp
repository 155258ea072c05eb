// Load options as bytes: the validity rules against a table of good and broken
// variables, and records made from them and written back.
#include "portico/bootlib/load_option.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"

namespace {

using BYTES = std::vector<UINT8>;

// Builds load options byte by byte, so that both well-formed and broken ones can be given to the
// parser. Small helpers append little-endian numbers, text and device path nodes to a byte vector,
// and Option joins them into a whole variable. The tests then check which variables are accepted,
// that a record made from bytes gives the same bytes back, and that replacing the first path
// leaves the rest alone. Expected results come from the same helpers, so their layout is the
// reference for every comparison.
void Append16(BYTES& Bytes, UINT16 Value) {
  Bytes.push_back(static_cast<UINT8>(Value));
  Bytes.push_back(static_cast<UINT8>(Value >> 8));
}

// The terminator is always added, so a description without one has to be written out by hand.
void AppendText(BYTES& Bytes, const std::u16string& Text) {
  for (char16_t Char : Text) Append16(Bytes, Char);
  Append16(Bytes, 0);
}

// A node of Length bytes: header and zero body.
void AppendNode(BYTES& Bytes, UINT8 Type, UINT8 SubType, UINT16 Length) {
  Bytes.push_back(Type);
  Bytes.push_back(SubType);
  Append16(Bytes, Length);
  // Length goes into the header as given, and the four header bytes are written even when it is
  // smaller, which is how the broken nodes are made. The test for 4 keeps the subtraction from
  // going negative and becoming a huge count.
  Bytes.insert(Bytes.end(), Length >= 4 ? Length - 4 : 0, 0);
}

void AppendEnd(BYTES& Bytes) { AppendNode(Bytes, 0x7F, 0xFF, 4); }

// A hardware vendor node of 20 bytes, then the end: 24 bytes of list.
BYTES OnePath() {
  BYTES Path;
  AppendNode(Path, 1, 4, 20);
  AppendEnd(Path);
  return Path;
}

// The order is attributes (4 bytes), list length (2), description with its NUL, paths, optional
// data. A ListLength of 0 or more replaces the true size of the paths, which lets a test state a
// false one.
BYTES Option(UINT32 Attributes, const std::u16string& Description, const BYTES& Paths, const BYTES& Optional,
             int ListLength = -1) {
  BYTES Bytes;
  Append16(Bytes, static_cast<UINT16>(Attributes));
  Append16(Bytes, static_cast<UINT16>(Attributes >> 16));
  Append16(Bytes, static_cast<UINT16>(ListLength < 0 ? Paths.size() : static_cast<size_t>(ListLength)));
  AppendText(Bytes, Description);
  Bytes.insert(Bytes.end(), Paths.begin(), Paths.end());
  Bytes.insert(Bytes.end(), Optional.begin(), Optional.end());
  return Bytes;
}

class LOAD_OPTION_TEST : public hostfw::FIRMWARE_TEST {};

TEST_F(LOAD_OPTION_TEST, ValidityRules) {
  BYTES TwoPaths = OnePath();
  BYTES Second;
  AppendNode(Second, 4, 4, 10);
  AppendEnd(Second);
  // Each path keeps its own end node, so the list is 24 + 14 = 38 bytes and does not stop at the
  // first end.
  TwoPaths.insert(TwoPaths.end(), Second.begin(), Second.end());
  BYTES OnlyEnd;
  AppendEnd(OnlyEnd);
  BYTES ZeroNode;
  // A node of length 0 would never move a walk forward, so it must be refused.
  AppendNode(ZeroNode, 1, 4, 0);
  AppendEnd(ZeroNode);
  BYTES ShortNode;
  AppendNode(ShortNode, 1, 4, 2);
  AppendEnd(ShortNode);
  BYTES NoEnd;
  AppendNode(NoEnd, 1, 4, 20);
  BYTES NodePastList;
  // All 40 bytes are really there, but its row states a list of 20, so the node breaks only the
  // limit of the list and not that of the data.
  AppendNode(NodePastList, 1, 4, 40);

  // The head promises a list of 24 bytes, but the data ends after "AB", so the search for the NUL
  // has to stop at the end of the data.
  BYTES NoTerminator = {1, 0, 0, 0, 24, 0, 'A', 0, 'B', 0};
  BYTES Truncated = Option(1, u"Shell", OnePath(), {});
  // The list still claims 24 bytes while only 23 are left.
  Truncated.resize(Truncated.size() - 1);
  struct CASE {
    const char* Name;
    BYTES Data;
    bool Valid;
    size_t OptionalSize;
  };
  const CASE Cases[] = {
      {"plain", Option(1, u"Shell", OnePath(), {}), true, 0},
      {"optional data", Option(1, u"Shell", OnePath(), {1, 2, 3}), true, 3},
      {"two paths", Option(9, u"Linux", TwoPaths, {}), true, 0},
      {"empty description", Option(1, u"", OnePath(), {}), true, 0},
      {"only an end node", Option(1, u"x", OnlyEnd, {}), true, 0},
      {"head only", {1, 0, 0, 0, 24, 0}, false, 0},
      {"empty", {}, false, 0},
      {"list length 0", Option(1, u"Shell", OnePath(), {}, 0), false, 0},
      {"no NUL in the description", NoTerminator, false, 0},
      {"list past the end", Truncated, false, 0},
      {"list length past the data", Option(1, u"Shell", OnePath(), {}, 200), false, 0},
      {"zero-length node", Option(1, u"Shell", ZeroNode, {}), false, 0},
      {"node shorter than its header", Option(1, u"Shell", ShortNode, {}), false, 0},
      {"no end node", Option(1, u"Shell", NoEnd, {}), false, 0},
      {"node past the list", Option(1, u"Shell", NodePastList, {}, 20), false, 0},
  };
  for (const CASE& Case : Cases) {
    auto Layout = ParseLoadOption(Case.Data.data(), Case.Data.size());
    EXPECT_EQ(!Layout.IsError(), Case.Valid) << Case.Name;
    if (Layout.IsError()) {
      EXPECT_EQ(Layout.Status(), EFI_INVALID_PARAMETER) << Case.Name;
      // A refused option has no layout to look at, so the remaining checks are skipped.
      continue;
    }
    EXPECT_EQ(Layout.Value().OptionalDataSize, Case.OptionalSize) << Case.Name;
    // Without optional data the pointer must be null, not the address just past the list.
    EXPECT_EQ(Layout.Value().OptionalData == nullptr, Case.OptionalSize == 0) << Case.Name;
  }
}

TEST_F(LOAD_OPTION_TEST, RecordsRoundTripByteForByte) {
  BYTES TwoPaths = OnePath();
  BYTES Second;
  AppendNode(Second, 4, 4, 10);
  AppendEnd(Second);
  TwoPaths.insert(TwoPaths.end(), Second.begin(), Second.end());
  // 0x109 has bits in two different bytes, so a wrong byte order in the attributes would show.
  const BYTES Original = Option(0x109, u"Linux with initrd", TwoPaths, {0xAA, 0xBB});
  auto Record = LoadOptionFromBytes(Original.data(), Original.size());
  ASSERT_FALSE(Record.IsError());
  EXPECT_EQ(Record.Value()->Attributes, 0x109u);
  EXPECT_EQ(std::u16string(Record.Value()->Description.Get()), u"Linux with initrd");
  EXPECT_EQ(Record.Value()->FilePathListLength, TwoPaths.size());
  EXPECT_EQ(Record.Value()->OptionalDataSize, 2u);
  auto Bytes = LoadOptionToBytes(*Record.Value());
  ASSERT_FALSE(Bytes.IsError());
  EXPECT_EQ(BYTES(Bytes.Value().Data.Get(), Bytes.Value().Data.Get() + Bytes.Value().Size), Original);
}

TEST_F(LOAD_OPTION_TEST, ReplacingTheFirstPathKeepsTheOthers) {
  BYTES TwoPaths = OnePath();
  BYTES Second;
  AppendNode(Second, 4, 4, 10);
  AppendEnd(Second);
  TwoPaths.insert(TwoPaths.end(), Second.begin(), Second.end());
  const BYTES Original = Option(1, u"Linux", TwoPaths, {7});
  auto Record = LoadOptionFromBytes(Original.data(), Original.size());
  ASSERT_FALSE(Record.IsError());
  BYTES NewFirst;
  // The new path takes 12 + 4 = 16 bytes where the old one took 24, so the list shrinks from 38 to
  // 30 and the length in the head has to follow.
  AppendNode(NewFirst, 2, 1, 12);
  AppendEnd(NewFirst);
  ASSERT_EQ(ReplaceFirstFilePath(*Record.Value(), reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(NewFirst.data())),
            EFI_SUCCESS);
  BYTES Expected = NewFirst;
  // The second path and the optional byte 7 must come through unchanged behind the shorter first
  // path.
  Expected.insert(Expected.end(), Second.begin(), Second.end());
  auto Bytes = LoadOptionToBytes(*Record.Value());
  ASSERT_FALSE(Bytes.IsError());
  EXPECT_EQ(BYTES(Bytes.Value().Data.Get(), Bytes.Value().Data.Get() + Bytes.Value().Size),
            Option(1, u"Linux", Expected, {7}));
}

TEST_F(LOAD_OPTION_TEST, ARecordWithoutAPathHasNoBytes) {
  LOAD_OPTION_RECORD Record;
  // This matches the parser, which refuses a list length of 0: a record with no path is not
  // written at all.
  EXPECT_EQ(LoadOptionToBytes(Record).Status(), EFI_INVALID_PARAMETER);
}

}  // namespace
