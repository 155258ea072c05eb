// Every request type of PromptForResponse against the keys it answers to.
#include "shell/lib/prompt_response.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/pool.h"
#include "tests/unit/argfmt/argfmt_firmware.h"
#include "tests/unit/argfmt/shell_doubles.h"

namespace {

using namespace argfmt_test;

// Plays scripted keys to the prompt code and checks the answer, the keys left over and the echo.
// Ask runs one fixed-answer prompt with fresh doubles, so cases cannot affect each other; the
// free-form tests set up their own because their answer is a string. When a script runs out, the
// key double raises the shell's break, so a prompt that still waits ends with EFI_ABORTED instead
// of hanging. The shell double must be created before the keys, which hold a pointer to it.
class PROMPT_TEST : public ARGFMT_TEST {
 protected:
  struct OUTCOME {
    EFI_STATUS Status;
    UINT32 Code;     // NO_ANSWER when there was no 4-byte answer
    UINTN KeysLeft;  // keys of the script that were not read
    std::u16string Echo;
  };
  OUTCOME Ask(SHELL_PROMPT_REQUEST_TYPE Type, const std::u16string& Keys) {
    FAKE_SHELL Shell;
    SCRIPTED_KEYS Input(&Shell);
    Input.Type(Keys);
    VOID* Response = nullptr;
    const EFI_STATUS Status = PromptForResponse(Type, nullptr, &Response);
    // The code starts as NO_ANSWER and is replaced only if a response was allocated, so an aborted
    // prompt is told apart from every real answer.
    OUTCOME Outcome = {Status, SHELL_PROMPT_RESPONSE_NO_ANSWER, Input.Left(), Shell.Output()};
    if (Response != nullptr) Outcome.Code = *static_cast<UINT32*>(Response);
    FreePool(Response);
    return Outcome;
  }
};

TEST_F(PROMPT_TEST, FixedAnswersFollowTheirKeys) {
  struct CASE {
    SHELL_PROMPT_REQUEST_TYPE Type;
    std::u16string Keys;
    UINT32 Code;
    UINTN KeysLeft;
    std::u16string Echo;
  };
  // In "caqY!" a plain yes/no prompt skips c, a and q, takes Y and leaves "!" unread.
  // Quit/continue takes the first key whatever it is: "xq" continues on x and leaves q. Only the
  // type with "all" echoes, and it leaves out the control character, so "z\x01y" shows as "zy".
  const CASE Cases[] = {
      {SHELL_PROMPT_REQUEST_YES_NO, u"y", SHELL_PROMPT_RESPONSE_YES, 0, u""},
      {SHELL_PROMPT_REQUEST_YES_NO, u"N", SHELL_PROMPT_RESPONSE_NO, 0, u""},
      {SHELL_PROMPT_REQUEST_YES_NO, u"caqY!", SHELL_PROMPT_RESPONSE_YES, 1, u""},
      {SHELL_PROMPT_REQUEST_YES_NO_CANCEL, u"C", SHELL_PROMPT_RESPONSE_CANCEL, 0, u""},
      {SHELL_PROMPT_REQUEST_YES_NO_CANCEL, u"an", SHELL_PROMPT_RESPONSE_NO, 0, u""},
      {SHELL_PROMPT_REQUEST_QUIT_CONTINUE, u"Q", SHELL_PROMPT_RESPONSE_QUIT, 0, u""},
      {SHELL_PROMPT_REQUEST_QUIT_CONTINUE, u"xq", SHELL_PROMPT_RESPONSE_CONTINUE, 1, u""},
      {SHELL_PROMPT_REQUEST_QUIT_CONTINUE, u"\r", SHELL_PROMPT_RESPONSE_CONTINUE, 0, u""},
      {SHELL_PROMPT_REQUEST_YES_NO_ALL_CANCEL, u"A", SHELL_PROMPT_RESPONSE_ALL, 0, u"A"},
      {SHELL_PROMPT_REQUEST_YES_NO_ALL_CANCEL, u"z\x01y", SHELL_PROMPT_RESPONSE_YES, 0, u"zy"},
      {SHELL_PROMPT_REQUEST_YES_NO_ALL_CANCEL, u"c", SHELL_PROMPT_RESPONSE_CANCEL, 0, u"c"},
      {SHELL_PROMPT_REQUEST_ENTER_TO_CONTINUE, u"q y\r", SHELL_PROMPT_RESPONSE_CONTINUE, 0, u""},
      {static_cast<SHELL_PROMPT_REQUEST_TYPE>(9), u"\r", SHELL_PROMPT_RESPONSE_CONTINUE, 0, u""},
  };
  for (UINTN Index = 0; Index < std::size(Cases); ++Index) {
    const CASE& Case = Cases[Index];
    const OUTCOME Outcome = Ask(Case.Type, Case.Keys);
    // Reading the last key raises the break at once, so rows with no keys left also show that an
    // accepted answer wins over it.
    EXPECT_EQ(Outcome.Status, EFI_SUCCESS) << "case " << Index;
    EXPECT_EQ(Outcome.Code, Case.Code) << "case " << Index;
    EXPECT_EQ(Outcome.KeysLeft, Case.KeysLeft) << "case " << Index;
    EXPECT_EQ(Outcome.Echo, Case.Echo) << "case " << Index;
  }
}

TEST_F(PROMPT_TEST, ABreakWhileWaitingAborts) {
  // The script runs dry without an answer: the double then raises the break.
  const OUTCOME Outcome = Ask(SHELL_PROMPT_REQUEST_YES_NO, u"xz");
  EXPECT_EQ(Outcome.Status, EFI_ABORTED);
  EXPECT_EQ(Outcome.Code, SHELL_PROMPT_RESPONSE_NO_ANSWER);

  FAKE_SHELL Shell;
  SCRIPTED_KEYS Input(&Shell);
  Input.Type(u"y");
  // The break is raised while "y" is still waiting to be read, and it must win over that key.
  Shell.SignalBreak();
  EXPECT_EQ(PromptForResponse(SHELL_PROMPT_REQUEST_YES_NO, nullptr, nullptr), EFI_ABORTED);
}

TEST_F(PROMPT_TEST, FreeFormEchoesAndCollectsUntilEnter) {
  FAKE_SHELL Shell;
  SCRIPTED_KEYS Input(&Shell);
  Input.Type(u"ab");
  Input.Press(SCAN_UP);
  // The x is removed by the backspace and Enter ends the input, so the answer is "abc" and z stays
  // unread. The Up key has no character and adds nothing.
  Input.Type(u"x\bc\rz");
  VOID* Response = nullptr;
  ASSERT_EQ(PromptForResponse(SHELL_PROMPT_REQUEST_FREE_FORM, u"%EName:%N ", &Response), EFI_SUCCESS);
  ASSERT_NE(Response, nullptr);
  EXPECT_EQ(std::u16string(static_cast<CHAR16*>(Response)), u"abc");
  // The echo keeps the x and the backspace as typed, but not the Enter. The prompt's colour
  // mark-ups are gone because the output is redirected.
  EXPECT_EQ(Shell.Output(), u"Name: abx\bc");
  EXPECT_EQ(Input.Left(), 1u);
  FreePool(Response);
}

TEST_F(PROMPT_TEST, AnEmptyFreeFormAnswerIsAnEmptyString) {
  FAKE_SHELL Shell;
  SCRIPTED_KEYS Input(&Shell);
  // A backspace with nothing to erase is neither echoed nor stored, and Enter then gives an
  // allocated empty string, not null.
  Input.Type(u"\b\r");
  VOID* Response = nullptr;
  ASSERT_EQ(PromptForResponse(SHELL_PROMPT_REQUEST_FREE_FORM, nullptr, &Response), EFI_SUCCESS);
  ASSERT_NE(Response, nullptr);
  EXPECT_EQ(std::u16string(static_cast<CHAR16*>(Response)), u"");
  EXPECT_EQ(Shell.Output(), u"");
  FreePool(Response);
}

}  // namespace
