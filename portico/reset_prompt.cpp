/*
 * Reads two messages, shows them in a box until Enter and then resets the platform; AddMessages
 * must have run for the texts to appear.
 */
#include "portico/reset_prompt.h"

#include "platform/runtime/panic.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "portico/console_text.h"
#include "portico/messages.h"

namespace {

constexpr UINTN PROMPT_ATTRIBUTE = EfiTextAttr(EFI_LIGHTGRAY, EFI_BLUE);

}  // namespace

void PromptForReset() {
  POOL_PTR<CHAR16> Changed(MessageText(FP_RESET_NEEDED));
  POOL_PTR<CHAR16> Press(MessageText(FP_PRESS_ENTER_TO_RESET));
  // A text that cannot be read becomes an empty line, so the box and the reset still go ahead.
  const CHAR16* Lines[] = {Changed ? Changed.Get() : u"", Press ? Press.Get() : u""};
  ShowBoxUntilEnter(PROMPT_ATTRIBUTE, Lines, 2);
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  // A firmware whose ResetSystem returns has broken its own contract.
  Panic(__FILE__, __LINE__, "ResetSystem returned");
}
