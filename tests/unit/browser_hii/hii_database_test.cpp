// The HII database and string services, over packages built here byte by byte.
#include "browser/hii/hii_database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/pool.h"

namespace {

// PackageList stamps this GUID on a list unless the caller passes its own. Two lists in one
// database can share it only if their driver handles differ.
constexpr EFI_GUID LIST_GUID = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Grows a byte vector from the front, low byte first for wider values, and returns itself so that
// calls chain. Nothing goes back to fix a length, so callers write a placeholder and patch Data
// once the size is known.
class BYTES {
 public:
  BYTES& U8(UINT8 V) {
    Data.push_back(V);
    return *this;
  }
  // Low byte first, so U16(0x1234) appends 34 12. U32 sends its low half through here before the
  // high one, which keeps the same order over four bytes.
  BYTES& U16(UINT16 V) { return U8(static_cast<UINT8>(V)).U8(static_cast<UINT8>(V >> 8)); }
  BYTES& U32(UINT32 V) { return U16(static_cast<UINT16>(V)).U16(static_cast<UINT16>(V >> 16)); }
  // The terminator is a full two-byte NUL, so u"Hello" takes 12 bytes.
  BYTES& Text(const std::u16string& S) {
    for (CHAR16 C : S) U16(C);
    return U16(0);
  }
  BYTES& Ascii(const std::string& S) {
    for (char C : S) U8(static_cast<UINT8>(C));
    return U8(0);
  }
  BYTES& Append(const std::vector<UINT8>& More) {
    Data.insert(Data.end(), More.begin(), More.end());
    return *this;
  }
  std::vector<UINT8> Data;
};

// Builds one string package: fixed header, NUL-terminated language list, then the string blocks as
// given. The caller must end Blocks with EFI_HII_SIBT_END if the package is meant to be accepted.
std::vector<UINT8> StringPackage(const std::string& Language, const std::vector<UINT8>& Blocks) {
  BYTES Header;
  // Placeholder for the length and type, which are patched in once the blocks are appended.
  Header.U32(0);
  UINT32 HdrSize = static_cast<UINT32>(SIZE_OF_EFI_HII_STRING_PACKAGE_HDR + Language.size() + 1);
  // Header size and string offset are the same number because the blocks follow the language
  // directly. The code writes 46 bytes before the language, so "en-US" with its NUL puts the first
  // block at offset 52.
  Header.U32(HdrSize).U32(HdrSize);
  for (int I = 0; I < 16; ++I) Header.U16(0);
  Header.U16(0).Ascii(Language).Append(Blocks);
  UINT32 Length = static_cast<UINT32>(Header.Data.size());
  // The length is a 24-bit field, low byte first, and the type fills the fourth byte of the same
  // word. The length covers the header as well as the blocks.
  Header.Data[0] = static_cast<UINT8>(Length);
  Header.Data[1] = static_cast<UINT8>(Length >> 8);
  Header.Data[2] = static_cast<UINT8>(Length >> 16);
  Header.Data[3] = EFI_HII_PACKAGE_STRINGS;
  return Header.Data;
}

// Joins finished packages behind a list header and closes them with an end package. The packages
// are copied byte for byte and not checked, which lets tests pass in broken ones.
std::vector<UINT8> PackageList(const std::vector<std::vector<UINT8>>& Packages, const EFI_GUID& Guid = LIST_GUID) {
  std::vector<UINT8> List(sizeof(EFI_HII_PACKAGE_LIST_HEADER));
  std::memcpy(List.data(), &Guid, sizeof(Guid));
  for (const auto& P : Packages) List.insert(List.end(), P.begin(), P.end());
  // The end package is only its own header: length 4 and the end type. It must be added before the
  // total is taken, since the list length counts it.
  List.insert(List.end(), {4, 0, 0, EFI_HII_PACKAGE_END});
  UINT32 Length = static_cast<UINT32>(List.size());
  // The list length sits right behind the 16-byte GUID.
  std::memcpy(List.data() + 16, &Length, 4);
  return List;
}

// Views the bytes in place without a copy, so the vector must stay alive and keep its size while
// the pointer is in use.
const EFI_HII_PACKAGE_LIST_HEADER* AsList(const std::vector<UINT8>& Bytes) {
  return reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(Bytes.data());
}

// English: 1 "Hello", 2-3 skipped, 4 "One", 5 "Two", 6 a copy of 1, 7 SCSU
// "Scsu", then a font block and 8 "Fonted". French: 1 "Bonjour", 5 "Deux".
std::vector<UINT8> TwoLanguages() {
  BYTES English;
  English.U8(EFI_HII_SIBT_STRING_UCS2).Text(u"Hello");
  // Ids are given by position. "Hello" took 1, the skip uses up 2 and 3, and the next block
  // therefore starts at 4.
  English.U8(EFI_HII_SIBT_SKIP1).U8(2);
  English.U8(EFI_HII_SIBT_STRINGS_UCS2).U16(2).Text(u"One").Text(u"Two");
  // The operand is the id to copy from. The block itself still takes the next free id, 6.
  English.U8(EFI_HII_SIBT_DUPLICATE).U16(1);
  English.U8(EFI_HII_SIBT_STRING_SCSU).Ascii("Scsu");
  // A font block defines font 1 and uses up no string id. Its length counts the whole block: 4 for
  // the two type bytes and the length, 1 for the font id, 2 for the size, 4 for the style and 4
  // for "F" with its NUL, 15 in all.
  English.U8(EFI_HII_SIBT_EXT2).U8(EFI_HII_SIBT_FONT).U16(4 + 1 + 2 + 4 + 4).U8(1).U16(19).U32(0).Text(u"F");
  // The byte before the text is the font id defined just above. GetString is expected to return
  // the text without it.
  English.U8(EFI_HII_SIBT_STRING_UCS2_FONT).U8(1).Text(u"Fonted");
  English.U8(EFI_HII_SIBT_END);
  BYTES French;
  French.U8(EFI_HII_SIBT_STRING_UCS2).Text(u"Bonjour");
  // Skips 2, 3 and 4 with a 16-bit count, so "Deux" gets 5, the id that "Two" has in English.
  French.U8(EFI_HII_SIBT_SKIP2).U16(3);
  French.U8(EFI_HII_SIBT_STRING_UCS2).Text(u"Deux");
  French.U8(EFI_HII_SIBT_END);
  // A language field may name several languages, split by semicolons. The first is the primary one
  // and the rest are secondary.
  return PackageList({StringPackage("en-US", English.Data), StringPackage("fr-FR;fr-CA", French.Data)});
}

// Databases made by a test; freed before the fixture looks for leaks.
class HII_DATABASE_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  // The fixture keeps ownership: the reference is good until TearDown, and a test must not free
  // it. EXPECT is used because ASSERT cannot return from a function with a result.
  HII_DATABASE& NewDatabase() {
    HII_DATABASE* Made = nullptr;
    EXPECT_EQ(HII_DATABASE::Create(&Made), EFI_SUCCESS);
    Made_.push_back(Made);
    return *Made;
  }
  void TearDown() override {
    for (HII_DATABASE* Database : Made_) PoolDelete(Database);
    FIRMWARE_TEST::TearDown();
  }

 private:
  std::vector<HII_DATABASE*> Made_;
};
using HII_STRING_TEST = HII_DATABASE_TEST;

// Reads one string through a fixed buffer of 64 characters, NUL included. Any error gives an empty
// string, so pass Status where a failure must be told from an empty text.
std::u16string Get(HII_DATABASE& Hii, EFI_HII_HANDLE Handle, const char* Language, EFI_STRING_ID Id,
                   EFI_STATUS* Status = nullptr) {
  CHAR16 Buffer[64];
  // GetString counts in bytes, not characters, so this is 128 on entry.
  UINTN Size = sizeof(Buffer);
  EFI_STATUS Result = Hii.GetString(Language, Handle, Id, Buffer, &Size);
  if (Status != nullptr) *Status = Result;
  return EFI_ERROR(Result) ? std::u16string() : std::u16string(Buffer);
}

// Loads the two-language list and reads it by language and id, then checks the size reports and
// the language queries.
TEST_F(HII_STRING_TEST, GetStringByLanguageAndId) {
  HII_DATABASE& Hii = NewDatabase();
  std::vector<UINT8> List = TwoLanguages();
  EFI_HII_HANDLE Handle = nullptr;
  ASSERT_EQ(Hii.NewPackageList(AsList(List), nullptr, &Handle), EFI_SUCCESS);

  struct CASE {
    const char* Language;
    EFI_STRING_ID Id;
    EFI_STATUS Status;
    std::u16string Text;
  };
  // Beyond the plain hits, the rows cover a skipped id (2), an id past the last (9) and different
  // letter case ("EN-us"). French id 4 exists in English only, so its failure shows that one
  // language never stands in for another.
  const CASE Cases[] = {
      {"en-US", 1, EFI_SUCCESS, u"Hello"},
      {"EN-us", 1, EFI_SUCCESS, u"Hello"},
      {"en-US", 2, EFI_NOT_FOUND, u""},
      {"en-US", 4, EFI_SUCCESS, u"One"},
      {"en-US", 5, EFI_SUCCESS, u"Two"},
      {"en-US", 6, EFI_SUCCESS, u"Hello"},
      {"en-US", 7, EFI_SUCCESS, u"Scsu"},
      {"en-US", 8, EFI_SUCCESS, u"Fonted"},
      {"en-US", 9, EFI_NOT_FOUND, u""},
      {"fr-FR", 1, EFI_SUCCESS, u"Bonjour"},
      {"fr-FR", 5, EFI_SUCCESS, u"Deux"},
      {"fr-FR", 4, EFI_NOT_FOUND, u""},
      // A secondary language of a package finds its strings too.
      {"fr-CA", 5, EFI_SUCCESS, u"Deux"},
      // Only an exact language matches.
      {"en", 1, EFI_INVALID_LANGUAGE, u""},
      {"de-DE", 1, EFI_INVALID_LANGUAGE, u""},
  };
  for (const CASE& Case : Cases) {
    EFI_STATUS Status;
    std::u16string Text = Get(Hii, Handle, Case.Language, Case.Id, &Status);
    EXPECT_EQ(Status, Case.Status) << Case.Language << " " << Case.Id;
    EXPECT_EQ(Text, Case.Text) << Case.Language << " " << Case.Id;
  }

  // Too small a buffer: the size needed, in bytes with the NUL.
  CHAR16 Small[2];
  // Room for 4 bytes, while "Hello" needs 6 characters of 2 bytes, hence the 12 expected below.
  UINTN Size = sizeof(Small);
  EXPECT_EQ(Hii.GetString("en-US", Handle, 1, Small, &Size), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, 12u);
  // A null buffer with size 0 is the usual way to ask for the size, and must give the same answer
  // as a short buffer.
  Size = 0;
  EXPECT_EQ(Hii.GetString("en-US", Handle, 1, nullptr, &Size), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, 12u);
  // Id 0 is never a string id, so it is a bad argument and not a failed lookup.
  EXPECT_EQ(Hii.GetString("en-US", Handle, 0, Small, &Size), EFI_INVALID_PARAMETER);
  // The address of a local stands for a handle that the database never gave out.
  int Other;
  EXPECT_EQ(Hii.GetString("en-US", &Other, 1, Small, &Size), EFI_NOT_FOUND);

  char Languages[32];
  UINTN LanguagesSize = 4;
  EXPECT_EQ(Hii.GetLanguages(Handle, Languages, &LanguagesSize), EFI_BUFFER_TOO_SMALL);
  // Language lists use one-byte characters: 11 for "en-US;fr-FR" plus the NUL. That this equals
  // the size of "Hello" above is chance.
  EXPECT_EQ(LanguagesSize, 12u);
  LanguagesSize = sizeof(Languages);
  ASSERT_EQ(Hii.GetLanguages(Handle, Languages, &LanguagesSize), EFI_SUCCESS);
  // Only the primary language of each package is listed, in package order. "fr-CA" shows up only
  // when the secondary languages of "fr-FR" are asked for.
  EXPECT_STREQ(Languages, "en-US;fr-FR");
  LanguagesSize = sizeof(Languages);
  ASSERT_EQ(Hii.GetSecondaryLanguages(Handle, "fr-FR", Languages, &LanguagesSize), EFI_SUCCESS);
  EXPECT_STREQ(Languages, "fr-CA");
  LanguagesSize = sizeof(Languages);
  EXPECT_EQ(Hii.GetSecondaryLanguages(Handle, "it-IT", Languages, &LanguagesSize), EFI_INVALID_LANGUAGE);
}

// Edits strings, exports the list and reads it from a second database, so that the edits are
// proved to be in the exported bytes and not just in memory.
TEST_F(HII_STRING_TEST, NewAndSetStringSurviveExport) {
  HII_DATABASE& Hii = NewDatabase();
  std::vector<UINT8> List = TwoLanguages();
  EFI_HII_HANDLE Handle = nullptr;
  ASSERT_EQ(Hii.NewPackageList(AsList(List), nullptr, &Handle), EFI_SUCCESS);
  EFI_STRING_ID Id = 0;
  ASSERT_EQ(Hii.NewString(Handle, &Id, "fr-FR", u"Neuf"), EFI_SUCCESS);
  // New ids come after every id of the list, in all its languages.
  EXPECT_EQ(Id, 9);
  EXPECT_EQ(Get(Hii, Handle, "fr-FR", 9), u"Neuf");
  ASSERT_EQ(Hii.SetString(Handle, 1, "en-US", u"Hi"), EFI_SUCCESS);
  // SetString changes only what exists. An unknown language and an unknown id both give
  // EFI_NOT_FOUND, and neither is created.
  EXPECT_EQ(Hii.SetString(Handle, 1, "de-DE", u"Hallo"), EFI_NOT_FOUND);
  EXPECT_EQ(Hii.SetString(Handle, 99, "en-US", u"x"), EFI_NOT_FOUND);
  // Unlike SetString, NewString accepts a language the list does not have yet. The id follows the
  // French 9, since all languages share one run of ids.
  ASSERT_EQ(Hii.NewString(Handle, &Id, "de-DE", u"Zehn"), EFI_SUCCESS);
  EXPECT_EQ(Id, 10);

  UINTN Size = 0;
  // The first call only asks for the size, and the second fills a buffer of exactly that many
  // bytes.
  ASSERT_EQ(Hii.ExportPackageLists(Handle, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<UINT8> Exported(Size);
  ASSERT_EQ(Hii.ExportPackageLists(Handle, &Size, reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Exported.data())),
            EFI_SUCCESS);
  HII_DATABASE& Copy = NewDatabase();
  EFI_HII_HANDLE CopyHandle = nullptr;
  ASSERT_EQ(Copy.NewPackageList(AsList(Exported), nullptr, &CopyHandle), EFI_SUCCESS);
  EXPECT_EQ(Get(Copy, CopyHandle, "en-US", 1), u"Hi");
  EXPECT_EQ(Get(Copy, CopyHandle, "en-US", 5), u"Two");
  EXPECT_EQ(Get(Copy, CopyHandle, "fr-FR", 9), u"Neuf");
  EXPECT_EQ(Get(Copy, CopyHandle, "de-DE", 10), u"Zehn");
  EFI_STATUS Status;
  // Id 2 was skipped in the original list and must still be a gap after the round trip, or later
  // ids would have moved.
  Get(Copy, CopyHandle, "en-US", 2, &Status);
  EXPECT_EQ(Status, EFI_NOT_FOUND);
}

// The callback takes no context argument, so it records into globals. They outlive a test, and a
// test that counts events must clear the list first.
EFI_HII_HANDLE gNotifiedHandle;
std::vector<std::pair<UINT8, EFI_HII_DATABASE_NOTIFY_TYPE>> gNotifications;

// Notes each event in order and keeps the last handle. The type passed in must agree with the one
// in the package header.
EFI_STATUS EFIAPI RecordNotify(UINT8 Type, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER* Package,
                               EFI_HII_HANDLE Handle, EFI_HII_DATABASE_NOTIFY_TYPE NotifyType) {
  EXPECT_EQ(Package->Type(), Type);
  gNotifiedHandle = Handle;
  gNotifications.emplace_back(Type, NotifyType);
  return EFI_SUCCESS;
}

// Follows two lists through adding, searching, exporting, updating and removal, with a listener on
// string packages only.
TEST_F(HII_DATABASE_TEST, ListsUpdatesRemovalAndNotifications) {
  HII_DATABASE& Hii = NewDatabase();
  gNotifications.clear();
  EFI_HANDLE Notify = nullptr;
  ASSERT_EQ(Hii.RegisterPackageNotify(EFI_HII_PACKAGE_STRINGS, nullptr, RecordNotify,
                                      EFI_HII_DATABASE_NOTIFY_NEW_PACK | EFI_HII_DATABASE_NOTIFY_REMOVE_PACK |
                                          EFI_HII_DATABASE_NOTIFY_ADD_PACK,
                                      &Notify),
            EFI_SUCCESS);
  EFI_GUID PackageGuid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // GUID packages are told apart by their GUID, so registering for that type without one is
  // refused. Notify must keep its first value here, since it is unregistered at the end.
  EXPECT_EQ(Hii.RegisterPackageNotify(EFI_HII_PACKAGE_TYPE_GUID, nullptr, RecordNotify, 1, &Notify),
            EFI_INVALID_PARAMETER);

  std::vector<UINT8> Strings = TwoLanguages();
  BYTES Form;
  Form.U32(0).U8(0x0E).U8(0xA7);  // a form set opcode's first bytes, kept as they are
  // Patches the placeholder once the size is known, here 6. One byte is enough for packages under
  // 256 bytes.
  Form.Data[0] = static_cast<UINT8>(Form.Data.size());
  Form.Data[3] = EFI_HII_PACKAGE_FORMS;
  BYTES Guided;
  Guided.U32(0);
  // A GUID package has its GUID right after the 4-byte header. With the one data byte below it
  // comes to 21 bytes.
  Guided.Data.insert(Guided.Data.end(), reinterpret_cast<UINT8*>(&PackageGuid),
                     reinterpret_cast<UINT8*>(&PackageGuid) + sizeof(PackageGuid));
  Guided.U8(0x77);
  Guided.Data[0] = static_cast<UINT8>(Guided.Data.size());
  Guided.Data[3] = EFI_HII_PACKAGE_TYPE_GUID;
  std::vector<UINT8> WithForm = PackageList({Form.Data, Guided.Data}, PackageGuid);

  EFI_HII_HANDLE A = nullptr;
  EFI_HII_HANDLE B = nullptr;
  int Driver;
  ASSERT_EQ(Hii.NewPackageList(AsList(Strings), nullptr, &A), EFI_SUCCESS);
  // One event for each string package, English and French, not one for the list.
  EXPECT_EQ(gNotifications.size(), 2u);
  EXPECT_EQ(gNotifiedHandle, A);
  ASSERT_EQ(Hii.NewPackageList(AsList(WithForm), &Driver, &B), EFI_SUCCESS);
  // The same list GUID with the same driver handle is refused.
  EFI_HII_HANDLE Twice = nullptr;
  EXPECT_EQ(Hii.NewPackageList(AsList(WithForm), &Driver, &Twice), EFI_INVALID_PARAMETER);

  EFI_HII_HANDLE Handles[4];
  // Room for one handle where two are needed. The call raises Length to the size of two, and the
  // next call passes that value straight back in.
  UINTN Length = sizeof(EFI_HII_HANDLE);
  EXPECT_EQ(Hii.ListPackageLists(EFI_HII_PACKAGE_TYPE_ALL, nullptr, &Length, Handles), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Length, 2 * sizeof(EFI_HII_HANDLE));
  ASSERT_EQ(Hii.ListPackageLists(EFI_HII_PACKAGE_TYPE_ALL, nullptr, &Length, Handles), EFI_SUCCESS);
  // Handles come in the order the lists were added.
  EXPECT_EQ(Handles[0], A);
  EXPECT_EQ(Handles[1], B);
  Length = sizeof(Handles);
  ASSERT_EQ(Hii.ListPackageLists(EFI_HII_PACKAGE_FORMS, nullptr, &Length, Handles), EFI_SUCCESS);
  // On success Length drops from the room offered to the bytes filled, which is how a caller
  // counts the matches.
  EXPECT_EQ(Length, sizeof(EFI_HII_HANDLE));
  EXPECT_EQ(Handles[0], B);
  Length = sizeof(Handles);
  ASSERT_EQ(Hii.ListPackageLists(EFI_HII_PACKAGE_TYPE_GUID, &PackageGuid, &Length, Handles), EFI_SUCCESS);
  EXPECT_EQ(Handles[0], B);
  Length = sizeof(Handles);
  // No list has a font package, and that is an error status, not an empty success.
  EXPECT_EQ(Hii.ListPackageLists(EFI_HII_PACKAGE_FONTS, nullptr, &Length, Handles), EFI_NOT_FOUND);

  EFI_HANDLE Owner = nullptr;
  ASSERT_EQ(Hii.GetPackageListHandle(B, &Owner), EFI_SUCCESS);
  EXPECT_EQ(Owner, &Driver);

  // Form packages come back exactly as they went in.
  UINTN Size = 0;
  ASSERT_EQ(Hii.ExportPackageLists(B, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<UINT8> Exported(Size);
  ASSERT_EQ(Hii.ExportPackageLists(B, &Size, reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Exported.data())),
            EFI_SUCCESS);
  EXPECT_EQ(Exported, WithForm);

  // An update replaces the string package of the same language only.
  BYTES NewEnglish;
  NewEnglish.U8(EFI_HII_SIBT_STRING_UCS2).Text(u"Howdy").U8(EFI_HII_SIBT_END);
  std::vector<UINT8> Update = PackageList({StringPackage("en-US", NewEnglish.Data)});
  // Drops the events from adding the lists, so that only those of the update are compared.
  gNotifications.clear();
  ASSERT_EQ(Hii.UpdatePackageList(A, AsList(Update)), EFI_SUCCESS);
  // The old package is reported as removed before the new one is reported as added. The French
  // package causes no event because it is not touched.
  EXPECT_EQ(gNotifications, (std::vector<std::pair<UINT8, EFI_HII_DATABASE_NOTIFY_TYPE>>{
                                {EFI_HII_PACKAGE_STRINGS, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK},
                                {EFI_HII_PACKAGE_STRINGS, EFI_HII_DATABASE_NOTIFY_ADD_PACK}}));
  EXPECT_EQ(Get(Hii, A, "en-US", 1), u"Howdy");
  EXPECT_EQ(Get(Hii, A, "fr-FR", 1), u"Bonjour");

  ASSERT_EQ(Hii.UnregisterPackageNotify(Notify), EFI_SUCCESS);
  // The registration is gone after the first call, so its handle is no longer known.
  EXPECT_EQ(Hii.UnregisterPackageNotify(Notify), EFI_NOT_FOUND);
  ASSERT_EQ(Hii.RemovePackageList(A), EFI_SUCCESS);
  EXPECT_EQ(Hii.RemovePackageList(A), EFI_NOT_FOUND);
  // Only B is left.
  EXPECT_EQ(Hii.PackageListCount(), 1u);
}

// Asks for the size, then exports into a buffer of that size. A null Handle exports every list in
// the database, one after the other.
std::vector<UINT8> Export(HII_DATABASE& Hii, EFI_HII_HANDLE Handle) {
  UINTN Size = 0;
  EXPECT_EQ(Hii.ExportPackageLists(Handle, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<UINT8> Bytes(Size);
  EXPECT_EQ(Hii.ExportPackageLists(Handle, &Size, reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Bytes.data())),
            EFI_SUCCESS);
  return Bytes;
}

// A package of any type with a few bytes of its own.
std::vector<UINT8> RawPackage(UINT8 Type, std::vector<UINT8> Body) {
  // The length is written as one byte, so Body may hold at most 251 bytes beside the 4-byte
  // header.
  std::vector<UINT8> Package = {static_cast<UINT8>(Body.size() + 4), 0, 0, Type};
  Package.insert(Package.end(), Body.begin(), Body.end());
  return Package;
}

// Exports a database, loads the result into an empty one and exports again. Both exports must be
// equal byte for byte, including the order of the lists.
TEST_F(HII_DATABASE_TEST, ExportedListsReimportUnchanged) {
  HII_DATABASE& Hii = NewDatabase();
  std::vector<UINT8> Strings = TwoLanguages();
  EFI_HII_HANDLE A = nullptr;
  ASSERT_EQ(Hii.NewPackageList(AsList(Strings), nullptr, &A), EFI_SUCCESS);
  EFI_STRING_ID Id = 0;
  // The strings are edited first, so the round trip covers packages the database has changed
  // itself as well as ones it was given.
  ASSERT_EQ(Hii.NewString(A, &Id, "fr-FR", u"Neuf"), EFI_SUCCESS);
  ASSERT_EQ(Hii.SetString(A, 4, "en-US", u"Uno"), EFI_SUCCESS);
  EFI_GUID Guid = {7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
  std::vector<UINT8> GuidBody(reinterpret_cast<UINT8*>(&Guid), reinterpret_cast<UINT8*>(&Guid) + sizeof(Guid));
  GuidBody.push_back(0x42);
  std::vector<UINT8> Others = PackageList({RawPackage(EFI_HII_PACKAGE_FORMS, {0x0E, 0x02}),
                                           RawPackage(EFI_HII_PACKAGE_TYPE_GUID, GuidBody),
                                           RawPackage(EFI_HII_PACKAGE_DEVICE_PATH, {0x7F, 0xFF, 4, 0}),
                                           RawPackage(EFI_HII_PACKAGE_FONTS, {1, 2, 3}),
                                           RawPackage(EFI_HII_PACKAGE_SIMPLE_FONTS, {4, 5}),
                                           RawPackage(EFI_HII_PACKAGE_IMAGES, {6})},
                                          Guid);
  EFI_HII_HANDLE B = nullptr;
  ASSERT_EQ(Hii.NewPackageList(AsList(Others), nullptr, &B), EFI_SUCCESS);
  EXPECT_EQ(Export(Hii, B), Others) << "packages other than strings come back as they went in";

  std::vector<UINT8> All = Export(Hii, nullptr);
  HII_DATABASE& Copy = NewDatabase();
  // Walks lists that lie back to back, each giving its total length at offset 16. That length is
  // the step to the next one.
  for (size_t At = 0; At < All.size();) {
    UINT32 Length;
    std::memcpy(&Length, All.data() + At + 16, 4);
    // A length of 0 would keep the loop on the same list for ever, so anything shorter than a
    // header ends the test.
    ASSERT_GE(Length, sizeof(EFI_HII_PACKAGE_LIST_HEADER));
    EFI_HII_HANDLE Handle = nullptr;
    ASSERT_EQ(Copy.NewPackageList(reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(All.data() + At), nullptr,
                                  &Handle),
              EFI_SUCCESS);
    At += Length;
  }
  EXPECT_EQ(Export(Copy, nullptr), All);
  EXPECT_EQ(Copy.PackageListCount(), 2u);
}

TEST_F(HII_DATABASE_TEST, RejectsMalformedPackages) {
  HII_DATABASE& Hii = NewDatabase();
  EFI_HII_HANDLE Handle = nullptr;
  // A package running past the end of its list.
  std::vector<UINT8> Overrun = PackageList({{0x40, 0, 0, EFI_HII_PACKAGE_FORMS}});
  // The package claims 0x40 bytes, 64, but the list ends 8 bytes after the package starts.
  EXPECT_EQ(Hii.NewPackageList(AsList(Overrun), nullptr, &Handle), EFI_INVALID_PARAMETER);
  // A string package whose blocks have no end.
  BYTES Unended;
  // No EFI_HII_SIBT_END follows, so a reader that trusts the blocks alone would run on past the
  // package.
  Unended.U8(EFI_HII_SIBT_STRING_UCS2).Text(u"x");
  std::vector<UINT8> NoEnd = PackageList({StringPackage("en-US", Unended.Data)});
  EXPECT_EQ(Hii.NewPackageList(AsList(NoEnd), nullptr, &Handle), EFI_INVALID_PARAMETER);
  // A refused list must leave nothing behind.
  EXPECT_EQ(Hii.PackageListCount(), 0u);
}

TEST_F(HII_DATABASE_TEST, DamagedPackagesNeverReadOutsideTheirBytes) {
  // Every truncation of a package list, and every single-byte change of it,
  // is either taken or refused; the sanitizers catch any read past the copy.
  std::vector<UINT8> Good = TwoLanguages();
  for (size_t Length = sizeof(EFI_HII_PACKAGE_LIST_HEADER); Length <= Good.size(); ++Length) {
    // A separate vector of exactly the cut size, so that a read one byte too far leaves the
    // allocation and is caught.
    std::vector<UINT8> Cut(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Length));
    UINT32 ListLength = static_cast<UINT32>(Length);
    // The list length is set to match the cut. The outer size is then true, and the damage lies in
    // the packages inside.
    std::memcpy(Cut.data() + 16, &ListLength, 4);
    HII_DATABASE& Hii = NewDatabase();
    EFI_HII_HANDLE Handle = nullptr;
    EFI_STATUS Status = Hii.NewPackageList(AsList(Cut), nullptr, &Handle);
    EXPECT_TRUE(Status == EFI_SUCCESS || Status == EFI_INVALID_PARAMETER) << Length;
    if (Status == EFI_SUCCESS) (void)Get(Hii, Handle, "en-US", 1);
  }
  // Starts behind the list header, because a larger list length there would claim bytes that the
  // vector does not have, and the database could not tell.
  for (size_t At = sizeof(EFI_HII_PACKAGE_LIST_HEADER); At < Good.size(); ++At) {
    for (UINT8 Value : {UINT8{0x00}, UINT8{0x7F}, UINT8{0xFF}}) {
      std::vector<UINT8> Bad = Good;
      Bad[At] = Value;
      HII_DATABASE& Hii = NewDatabase();
      EFI_HII_HANDLE Handle = nullptr;
      // Some changes still give a well-formed list and some do not. Either is fine, and only an
      // accepted list is read further.
      if (Hii.NewPackageList(AsList(Bad), nullptr, &Handle) != EFI_SUCCESS) continue;
      // Covers the eight English ids and one past them. The results do not matter, only that each
      // block is walked.
      for (EFI_STRING_ID Id = 1; Id < 10; ++Id) (void)Get(Hii, Handle, "en-US", Id);
      UINTN Size = 0;
      // Whatever was accepted must also be ready to export.
      EXPECT_EQ(Hii.ExportPackageLists(Handle, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
    }
  }
}

// Loads one keyboard layout, then finds it, makes it current and reads it back.
TEST_F(HII_DATABASE_TEST, KeyboardLayouts) {
  HII_DATABASE& Hii = NewDatabase();
  EFI_GUID Layout = {0xaaaa, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  BYTES Keyboard;
  Keyboard.U32(0).U16(1);
  // Adds up one layout: 2 for this length field, 16 for the GUID, 4 for the string offset, 1 for
  // the key count and 16 for a single key descriptor, 39 in all.
  UINT16 LayoutLength = 2 + 16 + 4 + 1 + 16;
  Keyboard.U16(LayoutLength);
  Keyboard.Data.insert(Keyboard.Data.end(), reinterpret_cast<UINT8*>(&Layout),
                       reinterpret_cast<UINT8*>(&Layout) + sizeof(Layout));
  Keyboard.U32(0).U8(1);
  for (int I = 0; I < 16; ++I) Keyboard.U8(static_cast<UINT8>(I));
  Keyboard.Data[0] = static_cast<UINT8>(Keyboard.Data.size());
  Keyboard.Data[3] = EFI_HII_PACKAGE_KEYBOARD_LAYOUT;
  std::vector<UINT8> List = PackageList({Keyboard.Data});
  EFI_HII_HANDLE Handle = nullptr;
  ASSERT_EQ(Hii.NewPackageList(AsList(List), nullptr, &Handle), EFI_SUCCESS);

  EFI_GUID Guids[2];
  UINT16 Length = 0;
  EXPECT_EQ(Hii.FindKeyboardLayouts(&Length, Guids), EFI_BUFFER_TOO_SMALL);
  // Length is in bytes, so one layout gives 16, not 1.
  EXPECT_EQ(Length, sizeof(EFI_GUID));
  ASSERT_EQ(Hii.FindKeyboardLayouts(&Length, Guids), EFI_SUCCESS);
  EXPECT_TRUE(Guids[0] == Layout);

  UINT16 LayoutSize = 0;
  // A null GUID asks for the current layout. Loading a package does not make its layout current,
  // so there is none until SetKeyboardLayout is called.
  EXPECT_EQ(Hii.GetKeyboardLayout(nullptr, &LayoutSize, nullptr), EFI_NOT_FOUND);
  ASSERT_EQ(Hii.SetKeyboardLayout(&Layout), EFI_SUCCESS);
  EXPECT_EQ(Hii.GetKeyboardLayout(nullptr, &LayoutSize, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(LayoutSize, LayoutLength);
  std::vector<UINT8> Bytes(LayoutSize);
  ASSERT_EQ(Hii.GetKeyboardLayout(&Layout, &LayoutSize, reinterpret_cast<EFI_HII_KEYBOARD_LAYOUT*>(Bytes.data())),
            EFI_SUCCESS);
  // Offset 22 is 2 + 16 + 4, the key count, which was written as 1.
  EXPECT_EQ(Bytes[22], 1);
  EFI_GUID Unknown = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
  EXPECT_EQ(Hii.SetKeyboardLayout(&Unknown), EFI_NOT_FOUND);
}

}  // namespace
