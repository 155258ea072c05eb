// The bounded walk over a table's structures and their strings. Every table
// lies in a heap block of exactly its size, so a read past its end is a
// sanitizer report.
#include "shell/commands/smbios/structure_walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using BYTES = std::vector<UINT8>;

// A copy of Bytes in a block of exactly their size.
struct EXACT_TABLE {
  // Table points into Block, so views and strings taken from it are valid only while this object
  // lives.
  explicit EXACT_TABLE(const BYTES& Bytes) : Block(new UINT8[Bytes.size()]) {
    std::copy(Bytes.begin(), Bytes.end(), Block.get());
    Table = {Block.get(), Bytes.size(), SmbiosVersion(3, 3)};
  }
  std::unique_ptr<UINT8[]> Block;
  SMBIOS_TABLE_BYTES Table;
};

// "type@offset+total" for each structure the walk finds.
std::string Walk(const BYTES& Bytes) {
  EXACT_TABLE Exact(Bytes);
  std::string Found;
  // The largest UINTN serves as the limit, so the table's own bounds end the walk. Returning TRUE
  // asks for the next structure.
  ForEachStructure(Exact.Table, ~static_cast<UINTN>(0), [&](const SMBIOS_STRUCTURE_VIEW& Structure, UINTN Offset) {
    Found += std::to_string(Structure.Type()) + "@" + std::to_string(Offset) + "+" +
             std::to_string(Structure.TotalLength) + " ";
    return TRUE;
  });
  return Found;
}

struct WALK_CASE {
  const char* Name;
  BYTES Table;
  // Walk puts a space after each structure, so a nonempty expectation ends in one too.
  const char* Expected;
};

TEST(SmbiosStructureWalk, StopsAtEveryBoundOfTheTable) {
  // In the first table, structure 1 is 4 bytes and two NULs, 6 in all; the second starts at 6 with
  // 5 formatted bytes and "a", "b" and the closing NUL, 5 more, giving 10. After a bad Length the
  // walk does not search on: the well-formed type 7 at offset 12 must stay unfound. In the last
  // table the NUL at offset 4 belongs to the Length of 5, so the strings begin at 5 and the total
  // is 8.
  const WALK_CASE CASES[] = {
      {"two structures, no strings and two strings",
       {1, 4, 0, 0, 0, 0, 2, 5, 1, 0, 9, 'a', 0, 'b', 0, 0},
       "1@0+6 2@6+10 "},
      {"a Length below the header ends the walk", {1, 4, 0, 0, 0, 0, 2, 3, 1, 0, 0, 0, 7, 4, 0, 0, 0, 0}, "1@0+6 "},
      {"a Length of 0 ends it too", {0, 0, 0, 0, 0, 0}, ""},
      {"a formatted area past the end ends it", {1, 4, 0, 0, 0, 0, 2, 12, 1, 0, 0, 0}, "1@0+6 "},
      {"a header cut by the end ends it", {1, 4, 0, 0, 0, 0, 2, 4}, "1@0+6 "},
      {"strings without their double NUL run to the end", {1, 4, 0, 0, 'a', 0, 'b'}, "1@0+7 "},
      {"a formatted area that fills the table", {1, 4, 0, 0}, "1@0+4 "},
      {"a NUL ending the formatted area is not a string end", {1, 5, 0, 0, 0, 'a', 0, 0}, "1@0+8 "},
  };
  for (const WALK_CASE& Case : CASES) EXPECT_EQ(Walk(Case.Table), Case.Expected) << Case.Name;
}

TEST(SmbiosStructureWalk, StringsAreFoundOnlyInsideTheirSet) {
  struct STRING_CASE {
    BYTES Table;
    UINTN Number;
    const char* Expected;  // nullptr: no string
  };
  // String numbers start at 1, and 0 means that a field has no string. An unterminated string
  // yields nullptr because a caller would read past the table looking for its NUL, yet the strings
  // before it remain reachable.
  const STRING_CASE CASES[] = {
      {{1, 4, 0, 0, 'a', 'b', 0, 'c', 0, 0}, 1, "ab"},
      {{1, 4, 0, 0, 'a', 'b', 0, 'c', 0, 0}, 2, "c"},
      {{1, 4, 0, 0, 'a', 'b', 0, 'c', 0, 0}, 3, nullptr},
      {{1, 4, 0, 0, 'a', 'b', 0, 'c', 0, 0}, 0, nullptr},
      {{1, 4, 0, 0, 0, 0}, 1, nullptr},
      // The last string has no NUL inside the table.
      {{1, 4, 0, 0, 'a', 0, 'b', 'c'}, 2, nullptr},
      {{1, 4, 0, 0, 'a', 0, 'b', 'c'}, 1, "a"},
  };
  for (const STRING_CASE& Case : CASES) {
    EXACT_TABLE Exact(Case.Table);
    SMBIOS_STRUCTURE_VIEW Structure;
    ASSERT_TRUE(StructureAt(Exact.Table, 0, &Structure));
    const CHAR8* Text = Structure.String(Case.Number);
    if (Case.Expected == nullptr) {
      EXPECT_EQ(Text, nullptr) << Case.Number;
    } else {
      // A null pointer must stop the test here, before the string comparison.
      ASSERT_NE(Text, nullptr) << Case.Number;
      EXPECT_STREQ(Text, Case.Expected);
    }
  }
}

TEST(SmbiosStructureWalk, TheEndOfTableStructureEndsASmbios3Table) {
  // The first structure fills 6 bytes and the type 127 one another 6, so the end is 12, behind its
  // double NUL. The count of 2 includes the end structure itself, and the three 9s are not looked
  // at.
  EXACT_TABLE Complete(BYTES{1, 4, 0, 0, 0, 0, 127, 4, 0xFF, 0xFE, 0, 0, 9, 9, 9});
  UINTN End = 0;
  UINTN Count = 0;
  ASSERT_TRUE(FindEndOfTable(Complete.Table, &End, &Count));
  EXPECT_EQ(End, 12U);
  EXPECT_EQ(Count, 2U);

  // Both structures are well formed, so the refusal comes from the absent type 127 alone.
  EXACT_TABLE Missing(BYTES{1, 4, 0, 0, 0, 0, 2, 4, 0, 0, 0, 0});
  EXPECT_FALSE(FindEndOfTable(Missing.Table, &End, &Count));
}

}  // namespace
