// The freestanding runtime's growable string, string views and sorted lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/list.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

// Gives the builder tests the host firmware's pool, whose allocations can be made to fail on
// request. Text taken out with Release must be freed by the test.
class STRING_BUILDER_TEST : public hostfw::FIRMWARE_TEST {};

// Appends 700 single characters and 14 chunks of ten, 840 in all, and compares the result with a
// std::u16string grown in step.
TEST_F(STRING_BUILDER_TEST, GrowsThroughManyReallocationsKeepingTheText) {
  STRING_BUILDER Builder;
  std::u16string Expected;
  // Single characters and chunks that straddle each capacity doubling.
  for (int I = 0; I < 700; ++I) {
    const auto Char = static_cast<CHAR16>(u'a' + I % 26);
    ASSERT_TRUE(Builder.TryAppendChar(Char));
    Expected.push_back(Char);
    if (I % 50 == 0) {
      ASSERT_TRUE(Builder.TryAppend(u"0123456789"));
      Expected += u"0123456789";
    }
  }
  EXPECT_EQ(Builder.Length(), Expected.size());
  EXPECT_EQ(std::u16string(Builder.Text()), Expected);

  // Release hands the buffer to the caller and leaves the builder empty but usable: Text must
  // still return a readable empty string, not the pointer just given away.
  CHAR16* Released = Builder.Release();
  ASSERT_NE(Released, nullptr);
  EXPECT_EQ(std::u16string(Released), Expected);
  EXPECT_EQ(Builder.Length(), 0U);
  EXPECT_EQ(std::u16string(Builder.Text()), u"");
  FreePool(Released);
}

// Depends on the second append needing an allocation: 60 characters fit the first buffer and 70 do
// not. A larger initial capacity would let the append succeed without reaching the injected
// failure.
TEST_F(STRING_BUILDER_TEST, FailedGrowthKeepsWhatWasThere) {
  STRING_BUILDER Builder;
  const std::u16string First(60, u'x');
  ASSERT_TRUE(Builder.TryAppend(First.c_str()));
  Firmware().Memory().FailAllocation(1);
  EXPECT_FALSE(Builder.TryAppend(u"0123456789"));
  EXPECT_EQ(Builder.Length(), First.size());
  EXPECT_EQ(std::u16string(Builder.Text()), First);
  // The next growth may succeed again.
  EXPECT_TRUE(Builder.TryAppend(u"0123456789"));
  // The ten characters appear once, so the failed attempt left no partial text behind.
  EXPECT_EQ(std::u16string(Builder.Text()), First + u"0123456789");
}

// A view into the builder's own buffer must remain readable while the buffer is replaced, so the
// old text may be freed only after the appended part has been copied.
TEST_F(STRING_BUILDER_TEST, AppendingItsOwnTextSurvivesGrowth) {
  STRING_BUILDER Builder;
  const std::u16string Half(40, u'x');
  ASSERT_TRUE(Builder.TryAppend(Half.c_str()));
  // 80 characters no longer fit the first buffer: the view's source moves.
  ASSERT_TRUE(Builder.TryAppend(CHAR16_VIEW(Builder.Text(), Builder.Length())));
  EXPECT_EQ(std::u16string(Builder.Text()), Half + Half);
  // Takes the last ten of the 80 characters, indexes 70 to 79, giving 90.
  ASSERT_TRUE(Builder.TryAppend(CHAR16_VIEW(Builder.Text() + 70, 10)));
  EXPECT_EQ(Builder.Length(), 90U);
}

TEST_F(STRING_BUILDER_TEST, EmptyBuilderReadsEmptyAndReleasesNothing) {
  STRING_BUILDER Builder;
  EXPECT_EQ(std::u16string(Builder.Text()), u"");
  // Nothing has been allocated yet, so there is no buffer to hand over and nothing for the caller
  // to free.
  EXPECT_EQ(Builder.Release(), nullptr);
  ASSERT_TRUE(Builder.TryAppend(u"abc"));
  Builder.Clear();
  EXPECT_EQ(Builder.Length(), 0U);
  EXPECT_EQ(std::u16string(Builder.Text()), u"");
  // The new text is shorter than the cleared "abc": without a fresh terminator it would read
  // "dec".
  ASSERT_TRUE(Builder.TryAppend(u"de"));
  EXPECT_EQ(std::u16string(Builder.Text()), u"de");
}

// ExpectedOffset is where the slice must begin, counted from the start of the text. It is checked
// apart from the contents because empty slices look alike wherever they point.
struct SLICE_CASE {
  UINTN Start;
  UINTN Count;
  const char16_t* Expected;
  UINTN ExpectedOffset;
};

TEST(CHAR16_VIEW_TEST, SubClampsToTheViewAndNeverPointsPastIt) {
  const CHAR16* Text = u"abcdefXYZ";
  const CHAR16_VIEW View(Text, 6);  // "abcdef": what follows is not part of the view
  const SLICE_CASE CASES[] = {
      {0, 3, u"abc", 0},           {2, 100, u"cdef", 2},           {5, 1, u"f", 5}, {6, 1, u"", 6}, {10, 2, u"", 6},
      {1, ~UINTN{0}, u"bcdef", 1}, {~UINTN{0}, ~UINTN{0}, u"", 6}, {3, 0, u"", 3},
  };
  // Start is clamped to 6 first and Count then to what remains: {2, 100} leaves 4 characters,
  // "cdef". For {1, ~0} the sum Start + Count would wrap to 0, so the limit has to come from the
  // remaining length, 5.
  for (const SLICE_CASE& Case : CASES) {
    const CHAR16_VIEW Slice = View.Sub(Case.Start, Case.Count);
    EXPECT_EQ(std::u16string(Slice.Data, Slice.Length), Case.Expected) << Case.Start << "," << Case.Count;
    EXPECT_EQ(Slice.Data - Text, static_cast<std::ptrdiff_t>(Case.ExpectedOffset)) << Case.Start << "," << Case.Count;
  }
  EXPECT_EQ(std::u16string(View.From(4).Data, View.From(4).Length), u"ef");
  EXPECT_TRUE(View.From(7).IsEmpty());
}

TEST(CHAR16_VIEW_TEST, PrefixesAndEqualityRespectTheLength) {
  const CHAR16_VIEW View(u"abcdefXYZ", 6);
  EXPECT_TRUE(View.StartsWith(u"abc"));
  EXPECT_TRUE(View.StartsWith(u"abcdef"));
  // The seventh character in memory is an X, but it lies outside the view and must not count as a
  // match.
  EXPECT_FALSE(View.StartsWith(u"abcdefX"));
  EXPECT_TRUE(View.StartsWith(CHAR16_VIEW()));
  EXPECT_TRUE(View.Equals(u"abcdef"));
  EXPECT_FALSE(View.Equals(u"abcdefXYZ"));
  EXPECT_TRUE(CHAR16_VIEW(nullptr).IsEmpty());
}

// A list element with its link embedded, so lists neither allocate nor own it. Tag tells elements
// with equal keys apart.
struct ITEM {
  int Key;
  char Tag;
  LIST_ENTRY Link;
};

// A strict comparison: equal keys are not less in either direction, which leaves their order to
// InsertSorted.
bool KeyLess(LIST_ENTRY* Left, LIST_ENTRY* Right) {
  return BASE_CR(Left, ITEM, Link)->Key < BASE_CR(Right, ITEM, Link)->Key;
}

std::string Forward(LIST_ENTRY* Head) {
  std::string Order;
  // The head is a bare LIST_ENTRY outside any ITEM, so the walk must stop there before BASE_CR is
  // applied to it.
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    const ITEM* Item = BASE_CR(Link, ITEM, Link);
    Order += std::to_string(Item->Key) + Item->Tag + " ";
  }
  return Order;
}

// Follows the back links but puts each part in front, so a sound list gives the same text as
// Forward. Comparing the two catches an insertion that updates only one direction.
std::string Backward(LIST_ENTRY* Head) {
  std::vector<std::string> Parts;
  for (LIST_ENTRY* Link = Head->BackLink; Link != Head; Link = Link->BackLink) {
    const ITEM* Item = BASE_CR(Link, ITEM, Link);
    Parts.insert(Parts.begin(), std::to_string(Item->Key) + Item->Tag + " ");
  }
  std::string Order;
  for (const std::string& Part : Parts) Order += Part;
  return Order;
}

TEST(INSERT_SORTED_TEST, EqualKeysKeepTheirInsertionOrder) {
  ITEM Items[] = {{3, 'a', {}}, {1, 'a', {}}, {3, 'b', {}}, {2, 'a', {}},
                  {1, 'b', {}}, {3, 'c', {}}, {0, 'a', {}}, {2, 'b', {}}};
  LIST_ENTRY Head;
  InitializeListHead(&Head);
  for (ITEM& Item : Items) InsertSorted(&Head, &Item.Link, KeyLess);
  EXPECT_EQ(Forward(&Head), "0a 1a 1b 2a 2b 3a 3b 3c ");
  EXPECT_EQ(Backward(&Head), Forward(&Head));

  // Removing and re-inserting an equal entry puts it after the others.
  RemoveEntryList(&Items[0].Link);
  InsertSorted(&Head, &Items[0].Link, KeyLess);
  EXPECT_EQ(Forward(&Head), "0a 1a 1b 2a 2b 3b 3c 3a ");
  EXPECT_EQ(Backward(&Head), Forward(&Head));
}

TEST(MOVE_LIST_TEST, TheNewHeadTakesEveryEntryInOrderAndTheOldOneIsLeftEmpty) {
  ITEM Items[] = {{1, 'a', {}}, {2, 'a', {}}, {3, 'a', {}}};
  LIST_ENTRY From;
  LIST_ENTRY To;
  InitializeListHead(&From);
  for (ITEM& Item : Items) InsertTailList(&From, &Item.Link);
  // To has not been initialised, so MoveList has to set both of its links itself and cannot rely
  // on what they held.
  MoveList(&From, &To);
  EXPECT_TRUE(IsListEmpty(&From));
  EXPECT_EQ(Forward(&To), "1a 2a 3a ");
  EXPECT_EQ(Backward(&To), Forward(&To));

  // An empty list moves as an empty head, whatever the target held before.
  MoveList(&From, &To);
  EXPECT_TRUE(IsListEmpty(&To));
  EXPECT_TRUE(IsListEmpty(&From));
}

}  // namespace
