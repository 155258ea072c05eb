#include "shell/lib/prompt_response.h"

#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/system_table.h"
#include "shell/lib/break_request.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

// The shell's break event, signalled by Ctrl-C; nullptr outside a shell.
EFI_EVENT BreakEvent() { return gEfiShellProtocol != nullptr ? gEfiShellProtocol->ExecutionBreak : nullptr; }

// Waits for one key. A break signalled before the wait is seen by the poll; the
// break event is also waited on beside the key event, so that a Ctrl-C ends
// the wait even when no key arrives (the wait resets it, which counts as the
// one poll that sees that break). U-Boot refuses to wait on an event created
// without a type, as the break event is (EFI_INVALID_PARAMETER); there the
// wait is for the key alone: its Ctrl-C arrives as a key too, and the poll at
// the next turn sees the break its notification signalled.
EFI_STATUS ReadKey(EFI_INPUT_KEY* Key) {
  for (;;) {
    EFI_EVENT Events[2] = {gST->ConIn->WaitForKey, BreakEvent()};
    if (IsBreakRequested()) return EFI_ABORTED;
    UINTN Index = 0;
    EFI_STATUS Status = EFI_INVALID_PARAMETER;
    if (Events[1] != nullptr) Status = gBS->WaitForEvent(2, Events, &Index);
    if (Status == EFI_INVALID_PARAMETER) Status = gBS->WaitForEvent(1, Events, &Index);
    TRY_STATUS(Status);
    if (Index == 1) return EFI_ABORTED;
    Status = gST->ConIn->ReadKeyStroke(gST->ConIn, Key);
    if (Status != EFI_NOT_READY) return Status;
  }
}

CHAR16 Lower(CHAR16 Char) { return (Char >= u'A' && Char <= u'Z') ? static_cast<CHAR16>(Char - u'A' + u'a') : Char; }

EFI_STATUS Echo(CHAR16 Char) {
  const CHAR16 Text[2] = {Char, 0};
  return PrintText(Text);
}

// The answer a key gives to a request with fixed answers, or NO_ANSWER.
SHELL_PROMPT_RESPONSE Answer(SHELL_PROMPT_REQUEST_TYPE Type, const EFI_INPUT_KEY& Key) {
  const CHAR16 Char = Lower(Key.UnicodeChar);
  switch (Type) {
    case SHELL_PROMPT_REQUEST_YES_NO:
    case SHELL_PROMPT_REQUEST_YES_NO_CANCEL:
    case SHELL_PROMPT_REQUEST_YES_NO_ALL_CANCEL:
      if (Char == u'y') return SHELL_PROMPT_RESPONSE_YES;
      if (Char == u'n') return SHELL_PROMPT_RESPONSE_NO;
      if (Char == u'c' && Type != SHELL_PROMPT_REQUEST_YES_NO) return SHELL_PROMPT_RESPONSE_CANCEL;
      if (Char == u'a' && Type == SHELL_PROMPT_REQUEST_YES_NO_ALL_CANCEL) return SHELL_PROMPT_RESPONSE_ALL;
      return SHELL_PROMPT_RESPONSE_NO_ANSWER;
    case SHELL_PROMPT_REQUEST_QUIT_CONTINUE:
      return Char == u'q' ? SHELL_PROMPT_RESPONSE_QUIT : SHELL_PROMPT_RESPONSE_CONTINUE;
    default:
      return Key.UnicodeChar == CHAR_CARRIAGE_RETURN ? SHELL_PROMPT_RESPONSE_CONTINUE : SHELL_PROMPT_RESPONSE_NO_ANSWER;
  }
}

EFI_STATUS ReadFreeForm(STRING_BUILDER& Text) {
  for (;;) {
    EFI_INPUT_KEY Key = {};
    TRY_STATUS(ReadKey(&Key));
    if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) return EFI_SUCCESS;
    // Keys without a character (arrows, function keys) add nothing; a
    // backspace takes back the last character, on the screen as in the text.
    if (Key.UnicodeChar == 0) continue;
    if (Key.UnicodeChar == CHAR_BACKSPACE) {
      if (Text.Length() == 0) continue;
      CHAR16* Kept = Text.Release();
      Kept[StrLen(Kept) - 1] = 0;
      const bool Rebuilt = Text.TryAppend(Kept);
      FreePool(Kept);
      if (!Rebuilt) return EFI_OUT_OF_RESOURCES;
      TRY_STATUS(Echo(CHAR_BACKSPACE));
      continue;
    }
    TRY_STATUS(Echo(Key.UnicodeChar));
    if (!Text.TryAppendChar(Key.UnicodeChar)) return EFI_OUT_OF_RESOURCES;
  }
}

EFI_STATUS ReadFixedAnswer(SHELL_PROMPT_REQUEST_TYPE Type, SHELL_PROMPT_RESPONSE* Code) {
  while (*Code == SHELL_PROMPT_RESPONSE_NO_ANSWER) {
    EFI_INPUT_KEY Key = {};
    TRY_STATUS(ReadKey(&Key));
    if (Type == SHELL_PROMPT_REQUEST_YES_NO_ALL_CANCEL && Key.UnicodeChar >= 0x20 && Key.UnicodeChar != 0x7F) {
      TRY_STATUS(Echo(Key.UnicodeChar));
    }
    *Code = Answer(Type, Key);
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS PromptForResponse(SHELL_PROMPT_REQUEST_TYPE Type, const CHAR16* Prompt, VOID** Response) {
  if (Response != nullptr) *Response = nullptr;
  if (Prompt != nullptr) TRY_STATUS(PrintAt(-1, -1, u"%s", Prompt));

  if (Type == SHELL_PROMPT_REQUEST_FREE_FORM) {
    STRING_BUILDER Text;
    const EFI_STATUS Status = ReadFreeForm(Text);
    if (Response != nullptr && !EFI_ERROR(Status)) {
      if (Text.Length() == 0 && !Text.TryAppend(u"")) return EFI_OUT_OF_RESOURCES;
      *Response = Text.Release();
    }
    return Status;
  }

  auto* Code = PoolNew<SHELL_PROMPT_RESPONSE>();
  if (Code == nullptr) return EFI_OUT_OF_RESOURCES;
  *Code = SHELL_PROMPT_RESPONSE_NO_ANSWER;
  const EFI_STATUS Status = ReadFixedAnswer(Type, Code);
  if (Response != nullptr) {
    *Response = Code;
  } else {
    FreePool(Code);
  }
  return Status;
}

EFI_STATUS PromptForResponseHii(SHELL_PROMPT_REQUEST_TYPE Type, EFI_STRING_ID StringId, EFI_HII_HANDLE HiiHandle,
                                VOID** Response) {
  POOL_PTR<CHAR16> Prompt(GetHiiString(HiiHandle, StringId, nullptr));
  return PromptForResponse(Type, Prompt.Get(), Response);
}
