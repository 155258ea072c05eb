// The one command start: which command lines end the command, with which
// result and which of the library's messages, and which go on with what.
#include "shell/lib/command_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/hii/string_package.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/library_state.h"

namespace {

// The constexpr groups below can hold only the address of this variable. The handle itself is not
// known until SetUp adds the string package.
constinit EFI_HII_HANDLE gPackage = nullptr;

constexpr HII_STRING TOO_MANY = {2, u"%s: too many\r\n"};
constexpr HII_STRING TOO_FEW = {3, u"%s: too few\r\n"};
// Takes two texts, the command name and then the offending flag, where the other two messages take
// the name alone.
constexpr HII_STRING UNKNOWN_FLAG = {5, u"%s: unknown %s\r\n"};
constexpr HII_STRING STRINGS[] = {TOO_MANY, TOO_FEW, UNKNOWN_FLAG};
// The last number is the length of STRINGS and has to change with it.
constexpr HII_STRING_TABLE TABLE = {"en-US", u"English", STRINGS, 3};
constexpr EFI_GUID PACKAGE_GUID = {0x5a2e0b1c, 0x1d2f, 0x4e3a, {1, 2, 3, 4, 5, 6, 7, 8}};

// Ends on "-?" and quietly on a parse failure without a flag to blame.
constexpr COMMAND_GROUP GROUP = {&gPackage, UNKNOWN_FLAG.Id, TOO_MANY.Id, TOO_FEW.Id, SHELL_SUCCESS, TRUE};
// Goes on with "-?" and ends a parse failure as a device error.
constexpr COMMAND_GROUP KEEPS_HELP_GROUP = {&gPackage,  UNKNOWN_FLAG.Id,    TOO_MANY.Id,
                                            TOO_FEW.Id, SHELL_DEVICE_ERROR, FALSE};

// The null name ends the list. "-v" takes the next word as its value, so "x a -v 1" has one
// argument, "a", and not two.
constexpr ARG_SPEC OPTIONS[] = {{u"-v", ARG_VALUE}, {u"-f", ARG_FLAG}, {nullptr, ARG_FLAG}};

// Serves as a CheckFirst hook: SHELL_SUCCESS lets the start go on to the argument counts, and
// another status ends the command with that status.
SHELL_STATUS RefuseFlagF(const ARG_PACKAGE_PTR& Arguments) {
  return Arguments.Flag(u"-f") ? SHELL_ACCESS_DENIED : SHELL_SUCCESS;
}

// Stands in for the shell that launches a command: Start puts the words into Parameters, and
// StartCommand finds them through gEfiShellParametersProtocol, so no argument list is passed
// directly.
class COMMAND_START_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
    ASSERT_EQ(AddStringPackages(PACKAGE_GUID, &TABLE, 1, &gPackage), EFI_SUCCESS);
    gEfiShellParametersProtocol = &Parameters;
    AcceptLiveState();
  }
  void TearDown() override {
    // The global points into this fixture object and would dangle once the test is over.
    gEfiShellParametersProtocol = nullptr;
    RemoveStringPackages(gPackage);
    gPackage = nullptr;
    FreeCommandRegistry();
    // These globals outlive the fixture, so they are cleared to keep the next test from picking up
    // pointers obtained in this one.
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    hostfw::FIRMWARE_TEST::TearDown();
  }

  // The words are kept in members so that they outlive the call and are still there while the
  // caller inspects the returned start. A second call replaces them, so a result should be
  // examined before Start runs again.
  COMMAND_START Start(const COMMAND_GROUP& Group, const COMMAND_SHAPE& Shape, std::vector<std::u16string> Words) {
    Texts = std::move(Words);
    Pointers.clear();
    // Pointers may be taken only after Texts has its final contents, since short strings keep
    // their characters inside the string object and would move with it. Argc counts the command
    // name too, as the first word.
    for (std::u16string& Text : Texts) Pointers.push_back(Text.data());
    Parameters.Argv = Pointers.data();
    Parameters.Argc = Pointers.size();
    return StartCommand(Group, Shape);
  }

  std::vector<std::u16string> Texts;
  std::vector<CHAR16*> Pointers;
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters = {};
};

TEST_F(COMMAND_START_TEST, EndsAsTheLibrarysRulesSayOrGoesOnWithTheArguments) {
  constexpr COMMAND_SHAPE ANY = {.Name = u"x", .Options = OPTIONS};
  // The limits count neither the command name nor the options: "x -f" has 0 arguments and is too
  // few, "x a b c" has 3 and is too many.
  constexpr COMMAND_SHAPE ONE_OR_TWO = {.Name = u"x", .Options = OPTIONS, .MinArguments = 1, .MaxArguments = 2};
  // With this set "-5" counts as an argument; under ANY the same word is refused as an unknown
  // flag.
  constexpr COMMAND_SHAPE NUMBERS = {.Name = u"x", .Options = OPTIONS, .NumbersAreArguments = TRUE};
  constexpr COMMAND_SHAPE KEEPS_HELP = {.Name = u"x", .Options = OPTIONS, .KeepsHelpFlag = TRUE};
  // A maximum of 0 is a real limit, so the single word "a" is already too many. With "-f a" the
  // hook answers first and no message is printed.
  constexpr COMMAND_SHAPE CHECKED = {.Name = u"x", .Options = OPTIONS, .MaxArguments = 0, .CheckFirst = RefuseFlagF};
  // Null options turn parsing off, and the minimum then counts plain words: "/i -z" makes 2 and
  // passes, "-z" alone makes 1 and is too few.
  constexpr COMMAND_SHAPE AS_TYPED = {.Name = u"x", .Options = nullptr, .MinArguments = 2};
  const struct {
    const COMMAND_GROUP* Group;
    const COMMAND_SHAPE* Shape;
    std::vector<std::u16string> Words;
    bool Ended;
    SHELL_STATUS Result;  // when ended
    UINTN Arguments;      // when going on
    std::string Printed;
  } CASES[] = {
      {&GROUP, &ONE_OR_TWO, {u"x", u"a", u"-v", u"1"}, false, SHELL_SUCCESS, 1, ""},
      {&GROUP, &ONE_OR_TWO, {u"x", u"-f"}, true, SHELL_INVALID_PARAMETER, 0, "x: too few\r\n"},
      {&GROUP, &ONE_OR_TWO, {u"x", u"a", u"b", u"c"}, true, SHELL_INVALID_PARAMETER, 0, "x: too many\r\n"},
      {&GROUP, &ANY, {u"x", u"-q"}, true, SHELL_INVALID_PARAMETER, 0, "x: unknown -q\r\n"},
      {&GROUP, &ANY, {u"x", u"-5"}, true, SHELL_INVALID_PARAMETER, 0, "x: unknown -5\r\n"},
      {&GROUP, &NUMBERS, {u"x", u"-5"}, false, SHELL_SUCCESS, 1, ""},
      // "-?" ends quietly, before the counts, unless the command keeps it.
      {&GROUP, &ONE_OR_TWO, {u"x", u"-?"}, true, SHELL_SUCCESS, 0, ""},
      {&GROUP, &KEEPS_HELP, {u"x", u"-?"}, false, SHELL_SUCCESS, 0, ""},
      {&KEEPS_HELP_GROUP, &ONE_OR_TWO, {u"x", u"-?", u"a"}, false, SHELL_SUCCESS, 1, ""},
      // The command's own first check comes before the counts.
      {&GROUP, &CHECKED, {u"x", u"-f", u"a"}, true, SHELL_ACCESS_DENIED, 0, ""},
      {&GROUP, &CHECKED, {u"x", u"a"}, true, SHELL_INVALID_PARAMETER, 0, "x: too many\r\n"},
      // Unparsed, "/i" and "-z" are words like any other.
      {&GROUP, &AS_TYPED, {u"x", u"/i", u"-z"}, false, SHELL_SUCCESS, 0, ""},
      {&GROUP, &AS_TYPED, {u"x", u"-z"}, true, SHELL_INVALID_PARAMETER, 0, "x: too few\r\n"},
  };
  for (const auto& Case : CASES) {
    // The second word labels a failure, so every row needs at least one word after the command
    // name.
    const std::string Name(Case.Words[1].begin(), Case.Words[1].end());
    // The transcript grows over all the rows; remembering its length lets each row compare only
    // what its own start printed.
    const size_t Before = Transcript().size();
    const COMMAND_START Started = Start(*Case.Group, *Case.Shape, Case.Words);
    EXPECT_EQ(static_cast<bool>(Started.Ended()), Case.Ended) << Name;
    if (Case.Ended) {
      EXPECT_EQ(Started.Result(), Case.Result) << Name;
    } else if (Case.Shape->Options != nullptr) {
      // Rows without options are left out, so their 0 is no expected count: "x /i -z" goes on with
      // two words.
      EXPECT_EQ(Started.Arguments().ArgumentCount(), Case.Arguments) << Name;
    }
    EXPECT_EQ(Transcript().substr(Before), Case.Printed) << Name;
  }
}

TEST_F(COMMAND_START_TEST, RunningOutOfMemoryAndMissingArgumentsAreFailures) {
  constexpr COMMAND_SHAPE ANY = {.Name = u"x", .Options = OPTIONS};
  // The failure is armed around this one start and switched off before anything is checked.
  Firmware().Memory().FailAllocation(1);
  const COMMAND_START Starved = Start(GROUP, ANY, {u"x", u"a"});
  Firmware().Memory().FailAllocation(0);
  EXPECT_TRUE(Starved.Ended());
  // GROUP ends a blameless parse failure with SHELL_SUCCESS, so this status shows that lack of
  // memory is reported as itself.
  EXPECT_EQ(Starved.Result(), SHELL_OUT_OF_RESOURCES);
  // No parameters to parse: the library decides what that ends with.
  gEfiShellParametersProtocol = nullptr;
  // The status comes from the group, whose fifth field is SHELL_DEVICE_ERROR.
  EXPECT_EQ(StartCommand(KEEPS_HELP_GROUP, ANY).Result(), SHELL_DEVICE_ERROR);
  EXPECT_EQ(Transcript(), "");
}

}  // namespace
