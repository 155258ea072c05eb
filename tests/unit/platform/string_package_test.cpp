// The string-package builder, checked by walking the bytes it produces the way
// an HII database reads them.
#include "platform/hii/string_package.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/hii_ifr.h"
#include "platform/uefi/protocols/hii_string.h"

namespace {

// Identifies the lists built in these tests; the walker reads it back from the first 16 bytes.
constexpr EFI_GUID LIST_GUID = {0x1c2e3a4b, 0x5d6f, 0x4a8b, {0x9c, 0x0d, 0x1e, 0x2f, 0x3a, 0x4b, 0x5c, 0x6d}};

// Copies the value out because package fields need not be aligned: with "en-US" the header ends at
// 52, the block type takes that byte and the first character starts at 53.
template <typename T>
T Read(const UINT8* Bytes) {
  T Value;
  std::memcpy(&Value, Bytes, sizeof(T));
  return Value;
}

// One string-information block as found in the package, kept in order so that tests can check the
// encoding as well as the resulting strings.
struct BLOCK {
  UINT8 Type;
  UINTN Argument;  // skip count, or the string id a string block defines
};

// The decoded form of one language. Blocks shows how the numbering was encoded, Strings what a
// reader gets for each id; ids that were skipped have no entry in Strings.
struct STRING_PACKAGE {
  UINT32 HdrSize = 0;
  UINT32 StringInfoOffset = 0;
  EFI_STRING_ID LanguageName = 0;
  std::string Language;
  std::vector<BLOCK> Blocks;
  std::map<EFI_STRING_ID, std::u16string> Strings;
};

// PackageTypes has an entry for each package met, while StringPackages holds the string packages
// alone, so their indexes differ once a forms package comes first.
struct PACKAGE_LIST {
  EFI_GUID Guid = {};
  UINT32 Length = 0;
  std::vector<STRING_PACKAGE> StringPackages;
  std::vector<UINT8> PackageTypes;
};

// Decodes a string package as a reader would: ids from 1 in block order.
void WalkStringPackage(const UINT8* Package, UINT32 Length, STRING_PACKAGE* Out) {
  // The offsets count from the package start: a 4-byte package header, two 4-byte fields, a
  // 32-byte language window up to 44, a 2-byte name id, then the language as a terminated ASCII
  // string.
  Out->HdrSize = Read<UINT32>(Package + 4);
  Out->StringInfoOffset = Read<UINT32>(Package + 8);
  Out->LanguageName = Read<EFI_STRING_ID>(Package + 44);
  Out->Language = reinterpret_cast<const char*>(Package + 46);
  // For "en-US" this is 46 + 5 + 1 = 52. A failed ASSERT returns from this helper only, which is
  // why it is a void function filling an out parameter.
  ASSERT_EQ(Out->HdrSize, 46 + Out->Language.size() + 1);
  UINTN At = Out->StringInfoOffset;
  // Id is the number the next string block will define. It is wider than EFI_STRING_ID, so
  // stepping past 0xFFFF does not wrap to 0.
  UINTN Id = 1;
  while (true) {
    ASSERT_LT(At, Length);
    const UINT8 Type = Package[At++];
    if (Type == EFI_HII_SIBT_END) {
      Out->Blocks.push_back({Type, 0});
      break;
    }
    if (Type == EFI_HII_SIBT_SKIP1) {
      // The type byte is already consumed, so At is on the one-byte count. A skip moves the
      // numbering on without defining a string.
      Out->Blocks.push_back({Type, Package[At]});
      Id += Package[At];
      At += 1;
    } else if (Type == EFI_HII_SIBT_SKIP2) {
      const UINT16 Count = Read<UINT16>(Package + At);
      Out->Blocks.push_back({Type, Count});
      Id += Count;
      At += 2;
    } else {
      ASSERT_EQ(Type, EFI_HII_SIBT_STRING_UCS2) << "at offset " << At - 1;
      std::u16string Text;
      for (CHAR16 Char; (Char = Read<CHAR16>(Package + At)) != 0; At += 2) {
        // A nonzero character cannot be the last thing in the package, since the terminator and
        // the end block still have to follow. This stops a text with no terminator from running
        // on.
        ASSERT_LT(At + 2, Length);
        Text.push_back(Char);
      }
      // The loop stops on the terminator without stepping over it.
      At += 2;
      Out->Blocks.push_back({Type, Id});
      Out->Strings[static_cast<EFI_STRING_ID>(Id)] = Text;
      ++Id;
    }
  }
  EXPECT_EQ(At, Length) << "the end block must close the package";
}

// Steps from package to package by their lengths, recording types and decoding string packages. It
// copies what it needs into Out, so the list may be freed afterwards.
void WalkPackageList(const EFI_HII_PACKAGE_LIST_HEADER* List, PACKAGE_LIST* Out) {
  const auto* Bytes = reinterpret_cast<const UINT8*>(List);
  std::memcpy(&Out->Guid, Bytes, sizeof(EFI_GUID));
  Out->Length = Read<UINT32>(Bytes + 16);
  UINTN At = sizeof(EFI_HII_PACKAGE_LIST_HEADER);
  while (At < Out->Length) {
    EFI_HII_PACKAGE_HEADER Header;
    std::memcpy(&Header, Bytes + At, sizeof(Header));
    // A length below the header size, zero above all, would keep the walk from moving on properly.
    ASSERT_GE(Header.Length(), sizeof(Header));
    ASSERT_LE(At + Header.Length(), Out->Length);
    Out->PackageTypes.push_back(Header.Type());
    if (Header.Type() == EFI_HII_PACKAGE_STRINGS) {
      Out->StringPackages.emplace_back();
      // Offsets inside a string package are relative to that package, so the walker gets its start
      // and its own length, not those of the list.
      WalkStringPackage(Bytes + At, Header.Length(), &Out->StringPackages.back());
    }
    // Advancing before the end check counts the end package itself, so At can be compared with the
    // list length below.
    At += Header.Length();
    if (Header.Type() == EFI_HII_PACKAGE_END) {
      EXPECT_EQ(Header.Length(), sizeof(Header));
      break;
    }
  }
  EXPECT_EQ(At, Out->Length) << "nothing may follow the end package";
}

// Ids start at 2 because 1 is taken by the language name. The gaps 4 to 6 and 8 to 299 call for a
// short and a long skip.
constexpr HII_STRING ENGLISH[] = {{2, u"Hello"}, {3, u"World"}, {7, u"Seven"}, {300, u"Far away"}};
// Uses the highest 16-bit id to reach the limit of the numbering.
constexpr HII_STRING FRENCH[] = {{2, u"Bonjour"}, {5, u"Cinq"}, {0xFFFF, u"Dernier"}};
constexpr HII_STRING_TABLE TWO_LANGUAGES[] = {
    {"en-US", u"English", ENGLISH, sizeof(ENGLISH) / sizeof(ENGLISH[0])},
    {"fr-FR", u"Fran\u00e7ais", FRENCH, sizeof(FRENCH) / sizeof(FRENCH[0])},
};

class STRING_PACKAGE_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  // Builds a list, decodes it and frees it before returning, so tests work on copies. It uses
  // EXPECT because a function that returns a value cannot use ASSERT; when no list was produced
  // the result is an empty PACKAGE_LIST.
  PACKAGE_LIST Build(const HII_STRING_TABLE* Tables, UINTN Count) {
    EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
    PACKAGE_LIST Walked;
    EXPECT_EQ(BuildStringPackageList(LIST_GUID, Tables, Count, &List), EFI_SUCCESS);
    if (List == nullptr) return Walked;
    WalkPackageList(List, &Walked);
    FreePool(List);
    return Walked;
  }
};

TEST_F(STRING_PACKAGE_TEST, OnePackagePerLanguageThenTheEndPackage) {
  const PACKAGE_LIST List = Build(TWO_LANGUAGES, 2);
  EXPECT_TRUE(List.Guid == LIST_GUID);
  EXPECT_EQ(List.PackageTypes,
            (std::vector<UINT8>{EFI_HII_PACKAGE_STRINGS, EFI_HII_PACKAGE_STRINGS, EFI_HII_PACKAGE_END}));
  ASSERT_EQ(List.StringPackages.size(), 2U);
  const STRING_PACKAGE& English = List.StringPackages[0];
  const STRING_PACKAGE& French = List.StringPackages[1];
  EXPECT_EQ(English.Language, "en-US");
  EXPECT_EQ(French.Language, "fr-FR");
  for (const STRING_PACKAGE& Package : List.StringPackages) {
    // The blocks begin right after the language string, with no padding between.
    EXPECT_EQ(Package.StringInfoOffset, Package.HdrSize);
    EXPECT_EQ(Package.LanguageName, 1);
  }
  EXPECT_EQ(English.Strings.at(1), u"English");
  EXPECT_EQ(French.Strings.at(1), u"Fran\u00e7ais");
}

TEST_F(STRING_PACKAGE_TEST, GapsInTheNumberingBecomeSkipBlocks) {
  const PACKAGE_LIST List = Build(TWO_LANGUAGES, 2);
  ASSERT_EQ(List.StringPackages.size(), 2U);
  const STRING_PACKAGE& English = List.StringPackages[0];
  // After id 3 the next would be 4, so reaching 7 skips 3. After 7 the next would be 8, so
  // reaching 300 skips 292, which exceeds one byte and needs SKIP2.
  const std::vector<std::pair<UINT8, UINTN>> ExpectedEnglish = {
      {EFI_HII_SIBT_STRING_UCS2, 1},   {EFI_HII_SIBT_STRING_UCS2, 2}, {EFI_HII_SIBT_STRING_UCS2, 3},
      {EFI_HII_SIBT_SKIP1, 3},         {EFI_HII_SIBT_STRING_UCS2, 7}, {EFI_HII_SIBT_SKIP2, 292},
      {EFI_HII_SIBT_STRING_UCS2, 300}, {EFI_HII_SIBT_END, 0}};
  ASSERT_EQ(English.Blocks.size(), ExpectedEnglish.size());
  for (UINTN I = 0; I < ExpectedEnglish.size(); ++I) {
    EXPECT_EQ(English.Blocks[I].Type, ExpectedEnglish[I].first) << "block " << I;
    EXPECT_EQ(English.Blocks[I].Argument, ExpectedEnglish[I].second) << "block " << I;
  }
  EXPECT_EQ(English.Strings, (std::map<EFI_STRING_ID, std::u16string>{
                                 {1, u"English"}, {2, u"Hello"}, {3, u"World"}, {7, u"Seven"}, {300, u"Far away"}}));
  // The last possible id is reached through one SKIP2 of 0xFFFF - 6.
  const STRING_PACKAGE& French = List.StringPackages[1];
  EXPECT_EQ(French.Strings, (std::map<EFI_STRING_ID, std::u16string>{
                                {1, u"Fran\u00e7ais"}, {2, u"Bonjour"}, {5, u"Cinq"}, {0xFFFF, u"Dernier"}}));
  // The blocks before this one are the strings 1 and 2, a skip of 2 and the string 5, which leaves
  // 6 as the next id.
  EXPECT_EQ(French.Blocks[4].Type, EFI_HII_SIBT_SKIP2);
  EXPECT_EQ(French.Blocks[4].Argument, 0xFFFFU - 6);
}

TEST_F(STRING_PACKAGE_TEST, NarrowTextsAreUtf8WidenedToUcs2) {
  // One, two and three bytes a character, a character beyond UCS-2, a lone
  // continuation byte and a sequence cut short by the next lead byte.
  constexpr HII_STRING MIXED[] = {
      {2, "plain %H%s%N\r\n"},
      {3, "Fran\u00e7ais \u20ac"},
      {4, "\U0001F600|\x80|\xC3("},
      {5, u"wide"},
      {6, ""},
  };
  const HII_STRING_TABLE Table = {"en-US", u"English", MIXED, sizeof(MIXED) / sizeof(MIXED[0])};
  const PACKAGE_LIST List = Build(&Table, 1);
  ASSERT_EQ(List.StringPackages.size(), 1U);
  // In text 4 each malformed or unrepresentable sequence becomes a single U+FFFD, and the
  // parenthesis after the cut-off lead byte is kept. The empty text 6 still defines its id.
  EXPECT_EQ(List.StringPackages[0].Strings,
            (std::map<EFI_STRING_ID, std::u16string>{{1, u"English"},
                                                     {2, u"plain %H%s%N\r\n"},
                                                     {3, u"Fran\u00e7ais \u20ac"},
                                                     {4, u"\uFFFD|\uFFFD|\uFFFD("},
                                                     {5, u"wide"},
                                                     {6, u""}}));
}

TEST_F(STRING_PACKAGE_TEST, AFormsPackageGoesInFrontOfTheStrings) {
  // The smallest balanced opcode stream: a form set header that opens a scope and the end opcode
  // that closes it. It serves as bytes to be copied, not as a usable form.
  const UINT8 IFR[] = {EFI_IFR_FORM_SET_OP, 0x80 | 2, EFI_IFR_END_OP, 2};
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  // A count of 1 takes only the English table, so one string package is expected.
  ASSERT_EQ(BuildFormPackageList(LIST_GUID, IFR, sizeof(IFR), TWO_LANGUAGES, 1, &List), EFI_SUCCESS);
  PACKAGE_LIST Walked;
  WalkPackageList(List, &Walked);
  EXPECT_EQ(Walked.PackageTypes,
            (std::vector<UINT8>{EFI_HII_PACKAGE_FORMS, EFI_HII_PACKAGE_STRINGS, EFI_HII_PACKAGE_END}));
  const auto* Forms = reinterpret_cast<const UINT8*>(List) + sizeof(EFI_HII_PACKAGE_LIST_HEADER);
  // The low 24 bits hold the length: a 4-byte header and 4 bytes of opcodes make 8.
  EXPECT_EQ(Read<UINT32>(Forms) & 0xFFFFFF, sizeof(EFI_HII_PACKAGE_HEADER) + sizeof(IFR));
  EXPECT_EQ(std::memcmp(Forms + sizeof(EFI_HII_PACKAGE_HEADER), IFR, sizeof(IFR)), 0);
  FreePool(List);
  // Opcode data that is null with a nonzero size is an invalid argument, even with no string
  // tables.
  EXPECT_EQ(BuildFormPackageList(LIST_GUID, nullptr, 4, nullptr, 0, &List), EFI_INVALID_PARAMETER);
}

// A null table pointer is accepted when the count is 0. The list is then its 20-byte header and a
// 4-byte end package, 24 bytes in all.
TEST_F(STRING_PACKAGE_TEST, NoTablesGiveJustTheEndPackage) {
  const PACKAGE_LIST List = Build(nullptr, 0);
  EXPECT_EQ(List.Length, sizeof(EFI_HII_PACKAGE_LIST_HEADER) + sizeof(EFI_HII_PACKAGE_HEADER));
  EXPECT_EQ(List.PackageTypes, std::vector<UINT8>{EFI_HII_PACKAGE_END});
}

TEST_F(STRING_PACKAGE_TEST, MalformedTablesAreRefused) {
  constexpr HII_STRING DESCENDING[] = {{3, u"b"}, {2, u"a"}};
  constexpr HII_STRING DUPLICATE[] = {{2, u"a"}, {2, u"b"}};
  constexpr HII_STRING NAME_ID[] = {{1, u"clashes with the language name"}};
  constexpr HII_STRING NO_TEXT[] = {{2, nullptr}};
  // Each row breaks one rule: language and display name must be present, the language must not be
  // empty, ids must rise strictly from 2, each text must be non-null, and a null string array
  // cannot have a count of 1.
  const HII_STRING_TABLE CASES[] = {
      {nullptr, u"English", ENGLISH, 1},    {"", u"English", ENGLISH, 1},        {"en-US", nullptr, ENGLISH, 1},
      {"en-US", u"English", DESCENDING, 2}, {"en-US", u"English", DUPLICATE, 2}, {"en-US", u"English", NAME_ID, 1},
      {"en-US", u"English", NO_TEXT, 1},    {"en-US", u"English", nullptr, 1},
  };
  for (UINTN I = 0; I < sizeof(CASES) / sizeof(CASES[0]); ++I) {
    // Starts as a non-null value that is no list, so the null check below proves that the call
    // clears its output on failure.
    EFI_HII_PACKAGE_LIST_HEADER* List = reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(&List);
    EXPECT_EQ(BuildStringPackageList(LIST_GUID, &CASES[I], 1, &List), EFI_INVALID_PARAMETER) << "case " << I;
    EXPECT_EQ(List, nullptr) << "case " << I;
  }
}

TEST_F(STRING_PACKAGE_TEST, PackageBeyondTheLengthFieldIsRefused) {
  // 0x800000 characters are 16 MiB of text: more than a 24-bit length holds.
  std::u16string Huge(0x800000, u'x');
  const HII_STRING Strings[] = {{2, Huge.c_str()}};
  const HII_STRING_TABLE Table = {"en-US", u"English", Strings, 1};
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  EXPECT_EQ(BuildStringPackageList(LIST_GUID, &Table, 1, &List), EFI_INVALID_PARAMETER);
  EXPECT_EQ(List, nullptr);
}

// Running out of memory must be reported differently from bad input and must leave a null output
// pointer.
TEST_F(STRING_PACKAGE_TEST, FailedAllocationLeavesNothing) {
  Firmware().Memory().FailAllocation(1);
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  EXPECT_EQ(BuildStringPackageList(LIST_GUID, TWO_LANGUAGES, 2, &List), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(List, nullptr);
}

// Through the firmware: what the database makes of the list is what images see.
class STRING_PACKAGE_DATABASE_TEST : public STRING_PACKAGE_TEST {
 protected:
  // Fetches one string through the HII string protocol. An empty result can be a real empty string
  // or a failure, so the caller has to look at Status, which carries the error of the look-up or
  // of GetString.
  std::u16string Get(const char* Language, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, EFI_STATUS* Status) {
    VOID* Interface = nullptr;
    *Status = gBS->LocateProtocol(&EFI_HII_STRING_PROTOCOL::GUID, nullptr, &Interface);
    if (EFI_ERROR(*Status)) return u"";
    auto* Strings = static_cast<EFI_HII_STRING_PROTOCOL*>(Interface);
    CHAR16 Text[64] = {};
    // GetString takes the buffer size in bytes, not characters; the 64 characters are ample for
    // the texts in these tables.
    UINTN Size = sizeof(Text);
    *Status = Strings->GetString(Strings, Language, Handle, Id, Text, &Size, nullptr);
    return EFI_ERROR(*Status) ? u"" : std::u16string(Text);
  }
};

TEST_F(STRING_PACKAGE_DATABASE_TEST, AddedPackagesAnswerEveryLanguageUntilRemoved) {
  EFI_HII_HANDLE Handle = nullptr;
  ASSERT_EQ(AddStringPackages(LIST_GUID, TWO_LANGUAGES, 2, &Handle), EFI_SUCCESS);
  ASSERT_NE(Handle, nullptr);

  // One query and its answer. A null Text expects EFI_NOT_FOUND, as for id 5 in English, which
  // lies in a skipped range there although French defines it.
  struct LOOKUP {
    const char* Language;
    EFI_STRING_ID Id;
    const char16_t* Text;  // nullptr: not in that language
  };
  const LOOKUP LOOKUPS[] = {
      {"en-US", 1, u"English"}, {"en-US", 3, u"World"}, {"en-US", 300, u"Far away"},   {"en-US", 5, nullptr},
      {"fr-FR", 2, u"Bonjour"}, {"fr-FR", 5, u"Cinq"},  {"fr-FR", 0xFFFF, u"Dernier"}, {"fr-FR", 3, nullptr},
  };
  for (const LOOKUP& Lookup : LOOKUPS) {
    EFI_STATUS Status = EFI_SUCCESS;
    const std::u16string Text = Get(Lookup.Language, Handle, Lookup.Id, &Status);
    if (Lookup.Text == nullptr) {
      EXPECT_EQ(Status, EFI_NOT_FOUND) << Lookup.Language << " " << Lookup.Id;
    } else {
      EXPECT_EQ(Status, EFI_SUCCESS) << Lookup.Language << " " << Lookup.Id;
      EXPECT_EQ(Text, Lookup.Text) << Lookup.Language << " " << Lookup.Id;
    }
  }

  RemoveStringPackages(Handle);
  EFI_STATUS Status = EFI_SUCCESS;
  (void)Get("en-US", Handle, 3, &Status);
  // Id 3 was found before the removal, so an error now shows that the handle's strings are gone;
  // which error it is does not matter here.
  EXPECT_TRUE(EFI_ERROR(Status));
}

TEST_F(STRING_PACKAGE_DATABASE_TEST, MalformedTableAddsNothing) {
  constexpr HII_STRING DESCENDING[] = {{3, u"b"}, {2, u"a"}};
  const HII_STRING_TABLE Table = {"en-US", u"English", DESCENDING, 2};
  // A non-null start value makes the final check meaningful: the refused call has to set the
  // handle to null itself.
  EFI_HII_HANDLE Handle = &Handle;
  EXPECT_EQ(AddStringPackages(LIST_GUID, &Table, 1, &Handle), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Handle, nullptr);
}

}  // namespace
