/*
 * Checks the firmware's variable store, through the runtime services table in the fixture tests
 * and directly on VARIABLES objects in the file test. A variable is keyed by name and vendor GUID
 * together, and the store keeps insertion order, which the name walk exposes. The fixture's Set
 * and Get wrap the two service calls, while tests call the service itself when they need a null
 * pointer, a chosen size or another vendor on reading. Writing with size 0 or attributes 0
 * deletes, so several tests use that to empty the store before they end. The last test writes a
 * file with one store, loads it into a second and then damages it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "hostfw/testing/firmware_test.h"

namespace hostfw {
namespace {

// VENDOR and OTHER differ only in their first field, so a comparison that skipped that field would
// mix up their variables.
constexpr EFI_GUID VENDOR = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr EFI_GUID OTHER = {0x99999999, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr UINT32 ATTR_BS = EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr UINT32 ATTR_NV_BS = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr UINT32 ATTR_NV_BS_RT = ATTR_NV_BS | EFI_VARIABLE_RUNTIME_ACCESS;

// The process id in the name keeps test processes that run at the same time from sharing a file.
std::string TempPath(const char* Stem) {
  char Name[64];
  std::snprintf(Name, sizeof(Name), "/tmp/hfcore-%s-%d.bin", Stem, static_cast<int>(getpid()));
  return Name;
}

// Widens byte by byte, which is right only for ASCII stems. Numbered("Var", 12) gives u"Var12".
std::u16string Numbered(const char* Stem, int Number) {
  const std::string Text = Stem + std::to_string(Number);
  return std::u16string(Text.begin(), Text.end());
}

class VARIABLES_TEST : public FIRMWARE_TEST {
 protected:
  // The length passed is that of the string without its NUL. An empty Data therefore means size 0:
  // a delete, or with the append bit a write that changes nothing.
  EFI_STATUS Set(const CHAR16* Name, UINT32 Attributes, const std::string& Data, const EFI_GUID& Vendor = VENDOR) {
    return RT()->SetVariable(Name, &Vendor, Attributes, Data.size(), Data.data());
  }
  // Reads under VENDOR only. A failed read and an empty value both return an empty string, so a
  // caller that must tell why passes Status. Values over 256 bytes do not fit the buffer and count
  // as failures.
  std::string Get(const CHAR16* Name, UINT32* Attributes = nullptr, EFI_STATUS* Status = nullptr) {
    char Buffer[256];
    UINTN Size = sizeof(Buffer);
    EFI_STATUS S = RT()->GetVariable(Name, &VENDOR, Attributes, &Size, Buffer);
    if (Status != nullptr) *Status = S;
    return EFI_ERROR(S) ? std::string() : std::string(Buffer, Size);
  }
};

TEST_F(VARIABLES_TEST, AttributeRulesOnCreate) {
  struct CASE {
    UINT32 Attributes;
    EFI_STATUS Expected;
  };
  const CASE CASES[] = {
      {ATTR_BS, EFI_SUCCESS},
      {ATTR_NV_BS, EFI_SUCCESS},
      {ATTR_NV_BS_RT, EFI_SUCCESS},
      {EFI_VARIABLE_NON_VOLATILE, EFI_INVALID_PARAMETER},      // non-volatile without boot-service access
      {EFI_VARIABLE_RUNTIME_ACCESS, EFI_INVALID_PARAMETER},    // runtime without boot-service access
      {ATTR_NV_BS | EFI_VARIABLE_HARDWARE_ERROR_RECORD, EFI_INVALID_PARAMETER},  // error records need RT too
      {ATTR_BS | EFI_VARIABLE_AUTHENTICATED_WRITE_ACCESS, EFI_UNSUPPORTED},
      {ATTR_BS | 0x100, EFI_INVALID_PARAMETER},
  };
  for (const CASE& C : CASES) {
    // All cases share one name, so each must start with that name absent. Otherwise it would test
    // an update with other attributes, which is refused with the same EFI_INVALID_PARAMETER.
    EXPECT_EQ(Set(u"Rule", C.Attributes, "x"), C.Expected) << "attributes 0x" << std::hex << C.Attributes;
    if (C.Expected == EFI_SUCCESS) {
      EXPECT_EQ(Set(u"Rule", 0, ""), EFI_SUCCESS);
    }
  }
  EXPECT_EQ(RT()->SetVariable(u"", &VENDOR, ATTR_BS, 1, "x"), EFI_INVALID_PARAMETER);
  // Set cannot express this case, because a string's data pointer is not null.
  EXPECT_EQ(RT()->SetVariable(u"Rule", &VENDOR, ATTR_BS, 1, nullptr), EFI_INVALID_PARAMETER);
}

TEST_F(VARIABLES_TEST, ProbeReadUpdateAppendDelete) {
  ASSERT_EQ(Set(u"Var", ATTR_BS, "hello"), EFI_SUCCESS);
  UINTN Size = 0;
  UINT32 Attributes = 0;
  // A probe with size 0 and no buffer fails, yet it still fills in the size and the attributes.
  EXPECT_EQ(RT()->GetVariable(u"Var", &VENDOR, &Attributes, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, 5u);
  EXPECT_EQ(Attributes, ATTR_BS);
  EXPECT_EQ(Get(u"Var"), "hello");
  EFI_STATUS Status;
  // The probe left 5 in Size, so it is set to the real capacity of Buffer again.
  Size = 16;
  char Buffer[16];
  // The name exists, but under VENDOR, so the lookup under OTHER has to miss.
  EXPECT_EQ(RT()->GetVariable(u"Var", &OTHER, nullptr, &Size, Buffer), EFI_NOT_FOUND);

  // An update must repeat the attributes; a mismatch is refused.
  EXPECT_EQ(Set(u"Var", ATTR_NV_BS, "other"), EFI_INVALID_PARAMETER);
  // The append bit is an instruction for this write and is left out of the attribute comparison:
  // the stored attributes are still ATTR_BS.
  EXPECT_EQ(Set(u"Var", ATTR_BS | EFI_VARIABLE_APPEND_WRITE, " world"), EFI_SUCCESS);
  EXPECT_EQ(Get(u"Var"), "hello world");
  EXPECT_EQ(Set(u"Var", ATTR_BS | EFI_VARIABLE_APPEND_WRITE, ""), EFI_SUCCESS);  // appending nothing keeps it
  EXPECT_EQ(Get(u"Var"), "hello world");
  // Without the append bit the value is replaced whole. The shorter text must leave no tail of the
  // 11 bytes before it.
  EXPECT_EQ(Set(u"Var", ATTR_BS, "new"), EFI_SUCCESS);
  EXPECT_EQ(Get(u"Var"), "new");

  // Delete by size 0, and by attributes 0.
  EXPECT_EQ(Set(u"Var", ATTR_BS, ""), EFI_SUCCESS);
  Get(u"Var", nullptr, &Status);
  EXPECT_EQ(Status, EFI_NOT_FOUND);
  // Deleting what is already gone reports EFI_NOT_FOUND rather than success.
  EXPECT_EQ(Set(u"Var", ATTR_BS, ""), EFI_NOT_FOUND);
  ASSERT_EQ(Set(u"Var", ATTR_BS, "again"), EFI_SUCCESS);
  EXPECT_EQ(RT()->SetVariable(u"Var", &VENDOR, 0, 0, nullptr), EFI_SUCCESS);
  Get(u"Var", nullptr, &Status);
  EXPECT_EQ(Status, EFI_NOT_FOUND);

  // Too large for one variable.
  std::string Huge(VARIABLES::MAX_VARIABLE_SIZE, 'x');
  // The data alone is exactly MAX_VARIABLE_SIZE bytes and is already refused, so the largest value
  // that fits is smaller than the constant.
  EXPECT_EQ(Set(u"Huge", ATTR_BS, Huge), EFI_INVALID_PARAMETER);
}

TEST_F(VARIABLES_TEST, GetNextVariableNameWalksInInsertionOrder) {
  ASSERT_EQ(Set(u"Zeta", ATTR_BS, "1"), EFI_SUCCESS);
  ASSERT_EQ(Set(u"Alpha", ATTR_BS, "2", OTHER), EFI_SUCCESS);
  ASSERT_EQ(Set(u"LongerName", ATTR_BS, "3"), EFI_SUCCESS);

  std::vector<std::u16string> Names;
  // An empty name starts the walk. After that, the name and GUID from one call are the position
  // for the next, so both must be passed back unchanged.
  CHAR16 Name[64] = {0};
  EFI_GUID Guid{};
  for (;;) {
    // Size is both input and output, so each round has to offer the full buffer again.
    UINTN Size = sizeof(Name);
    EFI_STATUS Status = RT()->GetNextVariableName(&Size, Name, &Guid);
    if (Status == EFI_NOT_FOUND) break;
    // Any other error leaves the test here, which also keeps the endless loop from spinning.
    ASSERT_EQ(Status, EFI_SUCCESS);
    Names.push_back(Name);
  }
  EXPECT_EQ(Names, (std::vector<std::u16string>{u"Zeta", u"Alpha", u"LongerName"}));

  // Too small a buffer reports the size the next name needs and keeps the place.
  CHAR16 Resume[8] = u"Zeta";
  // The position is the pair of name and GUID, and Zeta was stored under VENDOR.
  Guid = VENDOR;
  UINTN Size = sizeof(Resume);
  // Success also puts OTHER into Guid, which the next call needs because Alpha belongs to that
  // vendor.
  ASSERT_EQ(RT()->GetNextVariableName(&Size, Resume, &Guid), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(Resume), u"Alpha");
  // Six units hold "Alpha" and its NUL in 12 bytes, while "LongerName" needs 11 units, or 22
  // bytes.
  CHAR16 Third[6] = u"Alpha";
  Size = sizeof(Third);
  EXPECT_EQ(RT()->GetNextVariableName(&Size, Third, &Guid), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, sizeof(u"LongerName"));
  EXPECT_EQ(std::u16string(Third), u"Alpha");

  // A name that is not a variable, or one without its NUL, is refused.
  CHAR16 Unknown[8] = u"Nope";
  Size = sizeof(Unknown);
  EXPECT_EQ(RT()->GetNextVariableName(&Size, Unknown, &Guid), EFI_INVALID_PARAMETER);
  // Written as single characters because a literal would bring a fifth unit, the NUL, and not fit
  // the array.
  CHAR16 Unterminated[4] = {u'Z', u'e', u't', u'a'};
  Size = sizeof(Unterminated);
  EXPECT_EQ(RT()->GetNextVariableName(&Size, Unterminated, &Guid), EFI_INVALID_PARAMETER);

  for (const CHAR16* N : {u"Zeta", u"LongerName"}) EXPECT_EQ(Set(N, ATTR_BS, ""), EFI_SUCCESS);
  EXPECT_EQ(Set(u"Alpha", ATTR_BS, "", OTHER), EFI_SUCCESS);
}

TEST_F(VARIABLES_TEST, ChosenVariablesFailAsTheirFaultSays) {
  VARIABLES& Store = Firmware().Variables();
  ASSERT_EQ(Set(u"Readable", ATTR_BS, "r"), EFI_SUCCESS);
  ASSERT_EQ(Set(u"Hidden", ATTR_BS, "h"), EFI_SUCCESS);
  ASSERT_EQ(Set(u"Last", ATTR_BS, "l"), EFI_SUCCESS);
  // Faults go by name alone, which is why "Signed" fails under OTHER too, and they may be set
  // before the variable exists.
  Store.SetFault(u"Locked", VARIABLE_FAULT::WRITE_PROTECTED);
  Store.SetFault(u"Signed", VARIABLE_FAULT::SECURITY_VIOLATION);
  Store.SetFault(u"Broken", VARIABLE_FAULT::DEVICE_ERROR);
  Store.SetFault(u"Readable", VARIABLE_FAULT::READ_ERROR);
  EXPECT_EQ(Set(u"Locked", ATTR_BS, "x"), EFI_WRITE_PROTECTED);
  EXPECT_EQ(Set(u"Signed", ATTR_NV_BS, "x", OTHER), EFI_SECURITY_VIOLATION);
  EXPECT_EQ(Set(u"Broken", ATTR_BS, "x"), EFI_DEVICE_ERROR);
  EFI_STATUS Status;
  Get(u"Locked", nullptr, &Status);
  EXPECT_EQ(Status, EFI_NOT_FOUND);  // nothing was written
  Get(u"Readable", nullptr, &Status);
  EXPECT_EQ(Status, EFI_DEVICE_ERROR);
  EXPECT_EQ(Set(u"Readable", ATTR_BS, ""), EFI_SUCCESS);  // writes still work
  // This fault lets the first write through and refuses later ones, deletes included, while reads
  // go on working.
  Store.SetFault(u"Once", VARIABLE_FAULT::LOCKED);
  EXPECT_EQ(Set(u"Once", ATTR_BS, "1"), EFI_SUCCESS);
  EXPECT_EQ(Set(u"Once", ATTR_BS, "2"), EFI_WRITE_PROTECTED);
  EXPECT_EQ(Set(u"Once", ATTR_BS, ""), EFI_WRITE_PROTECTED);
  EXPECT_EQ(Get(u"Once"), "1");

  // The walk stops where the faulty name would come, and can go on past it.
  Store.SetFault(u"Hidden", VARIABLE_FAULT::NEXT_ERROR);
  // Readable is deleted by now, so Hidden is the first name and the very first step meets the
  // fault.
  CHAR16 Name[16] = {0};
  EFI_GUID Guid{};
  UINTN Size = sizeof(Name);
  EXPECT_EQ(RT()->GetNextVariableName(&Size, Name, &Guid), EFI_DEVICE_ERROR);
  // The failed call returned no name, so the caller gives the faulty one itself as the position.
  CHAR16 Past[16] = u"Hidden";
  Guid = VENDOR;
  Size = sizeof(Past);
  ASSERT_EQ(RT()->GetNextVariableName(&Size, Past, &Guid), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(Past), u"Last");
  for (const CHAR16* N : {u"Hidden", u"Last"}) EXPECT_EQ(Set(N, ATTR_BS, ""), EFI_SUCCESS);
}

TEST_F(VARIABLES_TEST, ThousandsOfVariablesWalkInOrder) {
  constexpr int COUNT = 5000;
  for (int I = 0; I < COUNT; ++I) {
    // The value is the low byte of I. For 0 and 256 that byte is zero, but the size is still 1, so
    // the write creates a variable and does not delete one.
    ASSERT_EQ(Set(Numbered("Var", I).c_str(), ATTR_BS, std::string(1, static_cast<char>(I))), EFI_SUCCESS);
  }
  CHAR16 Name[32] = {0};
  EFI_GUID Guid{};
  int Seen = 0;
  // Seen is both the count and the number expected next. It grows only after a name has matched,
  // so at the break it equals the names walked.
  for (;; ++Seen) {
    UINTN Size = sizeof(Name);
    const EFI_STATUS Status = RT()->GetNextVariableName(&Size, Name, &Guid);
    if (Status == EFI_NOT_FOUND) break;
    ASSERT_EQ(Status, EFI_SUCCESS);
    ASSERT_EQ(std::u16string(Name), Numbered("Var", Seen));
  }
  EXPECT_EQ(Seen, COUNT);
  // Deleting from the middle keeps the rest of the order and the accounting.
  ASSERT_EQ(Set(u"Var2500", ATTR_BS, ""), EFI_SUCCESS);
  CHAR16 Before[32] = u"Var2499";
  UINTN Size = sizeof(Before);
  ASSERT_EQ(RT()->GetNextVariableName(&Size, Before, &Guid), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(Before), u"Var2501");
  UINT64 Max = 0, Remaining = 0, MaxSize = 0;
  ASSERT_EQ(RT()->QueryVariableInfo(ATTR_BS, &Max, &Remaining, &MaxSize), EFI_SUCCESS);
  // Results are dropped because Var2500 is already gone and its delete fails.
  for (int I = 0; I < COUNT; ++I) (void)RT()->SetVariable(Numbered("Var", I).c_str(), &VENDOR, 0, 0, nullptr);
  UINT64 Empty = 0;
  ASSERT_EQ(RT()->QueryVariableInfo(ATTR_BS, &Max, &Empty, &MaxSize), EFI_SUCCESS);
  // With everything deleted, the free space must be back at the maximum; a delete that returned
  // too few bytes would show here.
  EXPECT_EQ(Empty, Max);
  EXPECT_LT(Remaining, Empty);
}

TEST_F(VARIABLES_TEST, QueryVariableInfoCountsStorage) {
  UINT64 Max = 0, Remaining = 0, MaxSize = 0;
  ASSERT_EQ(RT()->QueryVariableInfo(ATTR_NV_BS, &Max, &Remaining, &MaxSize), EFI_SUCCESS);
  EXPECT_EQ(Max, VARIABLES::STORAGE_SIZE);
  EXPECT_EQ(MaxSize, VARIABLES::MAX_VARIABLE_SIZE);
  UINT64 Before = Remaining;
  ASSERT_EQ(Set(u"Stored", ATTR_NV_BS, std::string(100, 'x')), EFI_SUCCESS);
  ASSERT_EQ(RT()->QueryVariableInfo(ATTR_NV_BS, &Max, &Remaining, &MaxSize), EFI_SUCCESS);
  // A variable costs its data plus its name with the NUL: 100 + 7 * 2 = 114 bytes. Taking the
  // difference keeps the check independent of earlier contents.
  EXPECT_EQ(Before - Remaining, 100u + sizeof(u"Stored"));
  EXPECT_EQ(RT()->QueryVariableInfo(EFI_VARIABLE_NON_VOLATILE, &Max, &Remaining, &MaxSize), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Set(u"Stored", ATTR_NV_BS, ""), EFI_SUCCESS);
}

TEST(VARIABLE_FILE, NonVolatileVariablesPersistAndVolatileOnesDoNot) {
  std::string Path = TempPath("vars");
  // A file left from an earlier run would add its variables, and the first Load has to succeed
  // with no file there.
  std::remove(Path.c_str());
  // The explicit length is needed because the first byte is NUL, which would otherwise end the
  // string at once.
  const std::string Binary("\x00\x01\xFF\x7F", 4);
  {
    VARIABLES Store;
    std::string Error;
    ASSERT_TRUE(Store.Load(Path, Error)) << Error;
    ASSERT_EQ(Store.SetVariable(u"Kept", &VENDOR, ATTR_NV_BS_RT, Binary.size(), Binary.data()), EFI_SUCCESS);
    ASSERT_EQ(Store.SetVariable(u"Gone", &VENDOR, ATTR_BS, 1, "v"), EFI_SUCCESS);
    ASSERT_EQ(Store.SetVariable(u"Second", &OTHER, ATTR_NV_BS, 2, "ok"), EFI_SUCCESS);
    // Created and then deleted, so the file must reflect the delete and not just the writes.
    ASSERT_EQ(Store.SetVariable(u"Deleted", &VENDOR, ATTR_NV_BS, 1, "d"), EFI_SUCCESS);
    ASSERT_EQ(Store.SetVariable(u"Deleted", &VENDOR, 0, 0, nullptr), EFI_SUCCESS);
  }
  VARIABLES Reloaded;
  std::string Error;
  ASSERT_TRUE(Reloaded.Load(Path, Error)) << Error;
  char Buffer[16];
  UINTN Size = sizeof(Buffer);
  UINT32 Attributes = 0;
  ASSERT_EQ(Reloaded.GetVariable(u"Kept", &VENDOR, &Attributes, &Size, Buffer), EFI_SUCCESS);
  EXPECT_EQ(std::string(Buffer, Size), Binary);
  EXPECT_EQ(Attributes, ATTR_NV_BS_RT);
  Size = sizeof(Buffer);
  EXPECT_EQ(Reloaded.GetVariable(u"Gone", &VENDOR, nullptr, &Size, Buffer), EFI_NOT_FOUND);
  Size = sizeof(Buffer);
  EXPECT_EQ(Reloaded.GetVariable(u"Deleted", &VENDOR, nullptr, &Size, Buffer), EFI_NOT_FOUND);
  // The order survives too.
  CHAR16 Name[32] = {0};
  EFI_GUID Guid{};
  Size = sizeof(Name);
  // Gone was stored between Kept and Second, so the reloaded walk must close that gap.
  ASSERT_EQ(Reloaded.GetNextVariableName(&Size, Name, &Guid), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(Name), u"Kept");
  Size = sizeof(Name);
  ASSERT_EQ(Reloaded.GetNextVariableName(&Size, Name, &Guid), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(Name), u"Second");
  EXPECT_TRUE(Guid == OTHER);

  // A damaged file is refused, not overwritten.
  FILE* File = std::fopen(Path.c_str(), "ab");
  ASSERT_NE(File, nullptr);
  std::fputs("junk", File);
  // Closing flushes the four added bytes, so that Load sees them after the valid contents.
  std::fclose(File);
  VARIABLES Damaged;
  EXPECT_FALSE(Damaged.Load(Path, Error));
  std::remove(Path.c_str());
}

}  // namespace
}  // namespace hostfw
