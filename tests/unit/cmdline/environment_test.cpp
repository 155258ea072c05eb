/*
 * Checks the environment variables at two levels: the firmware variable store, read directly
 * through the runtime services, and the in-memory list that mirrors it. Tests write through the
 * setters or straight into the store, then compare values, attributes and mirrored names. Dropping
 * the mirror and initializing it again shows what the store really holds. Further cases make a
 * chosen store write fail, swap in a temporary environment, and restart the firmware over a
 * variable file.
 */
#include "shell/core/environment.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "shell/core/core_state.h"
#include "shell/core/environment_entry.h"
#include "tests/unit/cmdline/shell_state_fixture.h"

namespace {

// The list is circular and its head carries no entry, so the walk starts behind the head and ends
// on reaching it again. An empty list yields no names.
std::vector<std::u16string> MirrorNamesOf(const LIST_ENTRY* Head) {
  std::vector<std::u16string> Names;
  for (const LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    Names.push_back(EnvEntryOf(Link)->Name);
  }
  return Names;
}

class ENVIRONMENT_TEST : public SHELL_STATE_TEST {
 protected:
  static UINT32 StoredAttributes(const CHAR16* Name) {
    UINT32 Attributes = 0;
    UINTN Size = 0;
    const EFI_STATUS Status = gRT->GetVariable(Name, &SHELL_VARIABLE_GUID, &Attributes, &Size, nullptr);
    // Probing with a zero-sized buffer reports an existing variable as too large while still
    // filling in its attributes. The result 0 therefore means that the variable is absent.
    return Status == EFI_BUFFER_TOO_SMALL ? Attributes : 0;
  }
  static std::vector<std::u16string> MirrorNames() { return MirrorNamesOf(GetEnvironmentList()); }
};

constexpr UINT32 VOLATILE = EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr UINT32 NON_VOLATILE = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;

TEST_F(ENVIRONMENT_TEST, StoresValuesWithoutTerminatorUnderTheShellGuid) {
  ASSERT_EQ(SetEnv(u"path", u"fs0:\\", TRUE), EFI_SUCCESS);
  ASSERT_EQ(SetEnv(u"Path", u"kept", FALSE), EFI_SUCCESS);
  EXPECT_EQ(Env(u"path"), u"fs0:\\");
  EXPECT_EQ(Env(u"Path"), u"kept");
  EXPECT_EQ(StoredAttributes(u"path"), VOLATILE);
  EXPECT_EQ(StoredAttributes(u"Path"), NON_VOLATILE);
  UINTN Size = 0;
  UINT32 Attributes = 0;
  EXPECT_EQ(gRT->GetVariable(u"Path", &SHELL_VARIABLE_GUID, &Attributes, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  // Four characters of two bytes and no terminator; an alias, by contrast, is stored with one.
  EXPECT_EQ(Size, 8u);
  // The mirror lists names in the order they were set, and names that differ in case are separate
  // entries.
  EXPECT_EQ(MirrorNames(), (std::vector<std::u16string>{u"path", u"Path"}));

  // Changing only the attributes moves the variable between the two kinds.
  ASSERT_EQ(SetEnv(u"Path", u"kept", TRUE), EFI_SUCCESS);
  EXPECT_EQ(StoredAttributes(u"Path"), VOLATILE);

  // An empty value deletes the variable from both the store and the mirror.
  ASSERT_EQ(SetEnv(u"path", u"", TRUE), EFI_SUCCESS);
  EXPECT_EQ(Env(u"path"), u"(null)");
  EXPECT_EQ(StoredAttributes(u"path"), 0u);
  EXPECT_EQ(MirrorNames(), (std::vector<std::u16string>{u"Path"}));
}

TEST_F(ENVIRONMENT_TEST, ProtectedNamesOnlyThroughTheInternalSetter) {
  for (const CHAR16* Name :
       {u"cwd", u"lasterror", u"profiles", u"uefishellsupport", u"uefishellversion", u"uefiversion", u"nonesting"}) {
    EXPECT_EQ(SetEnv(Name, u"x", TRUE), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Env(Name), u"(null)");
  }
  EXPECT_EQ(SetEnv(nullptr, u"x", TRUE), EFI_INVALID_PARAMETER);
  EXPECT_EQ(SetEnv(u"", u"x", TRUE), EFI_INVALID_PARAMETER);
  // Names are case-sensitive: only the exact protected spelling is refused.
  EXPECT_EQ(SetEnv(u"LastError", u"x", TRUE), EFI_SUCCESS);
  EXPECT_EQ(SetEnvInternal(u"lasterror", u"0xE", TRUE), EFI_SUCCESS);
  EXPECT_EQ(Env(u"lasterror"), u"0xE");

  // "-nonest" makes "nonesting" the user's to change.
  gShellCore.StartOptions.Flags |= START_OPTION_NO_NEST;
  EXPECT_EQ(SetEnv(u"nonesting", u"True", TRUE), EFI_SUCCESS);
  gShellCore.StartOptions.Flags &= ~START_OPTION_NO_NEST;
}

TEST_F(ENVIRONMENT_TEST, FindsVariablesWrittenBehindTheMirrorAndTerminatesThem) {
  // Five bytes: two characters and half of a third, no terminator.
  const CHAR16 Odd[] = {u'a', u'b', u'c'};
  WriteStore(u"odd", Odd, 5, VOLATILE);
  EXPECT_EQ(MirrorNames(), std::vector<std::u16string>{});
  UINT32 Attributes = 0;
  // The odd fifth byte is dropped and a terminator added. This lookup is also what brings the
  // variable into the mirror, which was still empty just before.
  EXPECT_EQ(TakeText(GetEnvEx(u"odd", &Attributes)), u"ab");
  EXPECT_EQ(Attributes, VOLATILE);
  EXPECT_EQ(MirrorNames(), std::vector<std::u16string>{u"odd"});
  EXPECT_EQ(Env(u"missing"), u"(null)");
}

TEST_F(ENVIRONMENT_TEST, LoadsNamesAndValuesLongerThanTheFirstBuffers) {
  // Past the first name buffer (128 bytes) and the first value buffer (1026).
  const std::u16string LongName(100, u'n');
  // The name takes 202 bytes with its terminator and the value 6000, so both first buffers must
  // grow.
  const std::u16string LongValue(3000, u'v');
  WriteStore(u"short", u"s", 2, VOLATILE);
  WriteStore(LongName.c_str(), LongValue.c_str(), LongValue.size() * sizeof(CHAR16), NON_VOLATILE);
  // Discards the mirror so that the next call has to load names and values from the store.
  FreeEnvironment();
  ASSERT_EQ(InitializeEnvironment(), EFI_SUCCESS);
  std::vector<std::u16string> Names = MirrorNames();
  // Sorting keeps the check independent of the order in which the store enumerates its variables.
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::u16string>{LongName, u"short"}));
  EXPECT_EQ(Env(LongName.c_str()), LongValue);
}

TEST_F(ENVIRONMENT_TEST, NameListEndsWithAnExtraTerminator) {
  CHAR16* Empty = GetEnv(nullptr);
  ASSERT_NE(Empty, nullptr);
  EXPECT_EQ(Empty[0], 0);
  EXPECT_EQ(Empty[1], 0);
  FreePool(Empty);

  ASSERT_EQ(SetEnv(u"a", u"1", TRUE), EFI_SUCCESS);
  ASSERT_EQ(SetEnv(u"bc", u"2", TRUE), EFI_SUCCESS);
  CHAR16* Names = GetEnv(nullptr);
  ASSERT_NE(Names, nullptr);
  // The length is given because zeros inside the list would end an ordinary string: "a", zero,
  // "bc", zero and the extra zero make six characters.
  EXPECT_EQ(std::u16string(Names, 6), std::u16string(u"a\0bc\0\0", 6));
  FreePool(Names);
}

// A store that refuses one write, the one numbered FailAt (from 0).
class FAILING_STORE {
 public:
  // The table entry is a plain function pointer with no room for an object, so the counter and the
  // original are static and one instance can be active at a time. They are set before the entry is
  // replaced.
  explicit FAILING_STORE(UINTN FailAt) : Original(gRT->SetVariable) {
    gWrites = 0;
    gFailAt = FailAt;
    gOriginal = Original;
    gRT->SetVariable = Refuse;
  }
  ~FAILING_STORE() { gRT->SetVariable = Original; }

 private:
  static EFI_STATUS EFIAPI Refuse(const CHAR16* Name, const EFI_GUID* Guid, UINT32 Attributes, UINTN Size,
                                  const VOID* Data) {
    // The count goes up on refused writes too, so later ones pass through. With FailAt 1 the
    // delete is write 0 and succeeds, the new value is write 1 and is refused, and the restoring
    // write is number 2.
    if (gWrites++ == gFailAt) return EFI_OUT_OF_RESOURCES;
    return gOriginal(Name, Guid, Attributes, Size, Data);
  }
  static inline UINTN gWrites = 0;
  static inline UINTN gFailAt = 0;
  static inline decltype(EFI_RUNTIME_SERVICES::SetVariable) gOriginal = nullptr;
  decltype(EFI_RUNTIME_SERVICES::SetVariable) Original;
};

TEST_F(ENVIRONMENT_TEST, FailedWriteKeepsTheOldValue) {
  ASSERT_EQ(SetEnv(u"keep", u"old", FALSE), EFI_SUCCESS);
  {
    FAILING_STORE Store(0);
    EXPECT_EQ(SetEnv(u"keep", u"new", FALSE), EFI_OUT_OF_RESOURCES);
  }
  EXPECT_EQ(Env(u"keep"), u"old");
  EXPECT_EQ(StoredAttributes(u"keep"), NON_VOLATILE);
  {
    // Other attributes need a delete first; the new write fails after it and
    // the old value is written back.
    FAILING_STORE Store(1);
    EXPECT_EQ(SetEnv(u"keep", u"new", TRUE), EFI_OUT_OF_RESOURCES);
  }
  EXPECT_EQ(StoredAttributes(u"keep"), NON_VOLATILE);
  // Reloading proves that the old value is back in the store and not just in the mirror.
  FreeEnvironment();
  ASSERT_EQ(InitializeEnvironment(), EFI_SUCCESS);
  EXPECT_EQ(Env(u"keep"), u"old");
}

TEST_F(ENVIRONMENT_TEST, TemporaryEnvironmentKeepsNonVolatileVariables) {
  ASSERT_EQ(SetEnv(u"saved", u"nv", FALSE), EFI_SUCCESS);
  ASSERT_EQ(SetEnv(u"shared", u"nv-old", FALSE), EFI_SUCCESS);
  ASSERT_EQ(SetEnv(u"path", u"fs0:\\", TRUE), EFI_SUCCESS);
  LIST_ENTRY Saved;
  // The snapshot has to be taken before the block is applied, since applying it removes the
  // volatile "path" and overwrites "shared".
  ASSERT_EQ(LoadEnvironmentList(&Saved), EFI_SUCCESS);

  const CHAR16* Block[] = {u"child=1", u"shared=temp", nullptr};
  ASSERT_EQ(ApplyEnvironmentBlock(Block), EFI_SUCCESS);
  EXPECT_EQ(Env(u"child"), u"1");
  EXPECT_EQ(Env(u"path"), u"(null)");
  EXPECT_EQ(Env(u"saved"), u"nv");
  EXPECT_EQ(Env(u"shared"), u"temp");
  EXPECT_EQ(StoredAttributes(u"saved"), NON_VOLATILE);
  // The block's value replaced the old one, but the variable kept its non-volatile attribute.
  EXPECT_EQ(StoredAttributes(u"shared"), NON_VOLATILE);

  ASSERT_EQ(ReplaceEnvironment(&Saved), EFI_SUCCESS);
  EXPECT_EQ(Env(u"child"), u"(null)");
  EXPECT_EQ(Env(u"path"), u"fs0:\\");
  EXPECT_EQ(Env(u"shared"), u"nv-old");
  EXPECT_EQ(StoredAttributes(u"saved"), NON_VOLATILE);

  const CHAR16* Broken[] = {u"noequals", nullptr};
  EXPECT_EQ(ApplyEnvironmentBlock(Broken), EFI_INVALID_PARAMETER);
  // The entry without "=" is refused and the environment in place beforehand survives.
  EXPECT_EQ(Env(u"path"), u"fs0:\\");
}

// A firmware whose non-volatile variables live in a file, restarted mid-test.
class ENVIRONMENT_RESTART_TEST : public SHELL_STATE_TEST {
 protected:
  hostfw::FIRMWARE_CONFIG FirmwareConfig() const override {
    hostfw::FIRMWARE_CONFIG Config;
    Config.VariableFile = VariableFile;
    return Config;
  }
  // Calls the base versions by name, because this class's own TearDown would delete the variable
  // file that the restart has to find.
  void Restart() {
    SHELL_STATE_TEST::TearDown();
    SHELL_STATE_TEST::SetUp();
  }
  void TearDown() override {
    SHELL_STATE_TEST::TearDown();
    std::remove(VariableFile.c_str());
  }
  // The process id and test name keep runs side by side from sharing a file.
  std::string VariableFile =
      ::testing::TempDir() + "cmdline-variables-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(ENVIRONMENT_RESTART_TEST, OnlyNonVolatileVariablesSurviveARestart) {
  ASSERT_EQ(SetEnv(u"kept", u"disk", FALSE), EFI_SUCCESS);
  ASSERT_EQ(SetEnv(u"gone", u"memory", TRUE), EFI_SUCCESS);
  Restart();
  EXPECT_EQ(MirrorNamesOf(GetEnvironmentList()), std::vector<std::u16string>{u"kept"});
  EXPECT_EQ(Env(u"kept"), u"disk");
  EXPECT_EQ(Env(u"gone"), u"(null)");
}

}  // namespace
