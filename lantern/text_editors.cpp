// The string and password questions: text typed in a box, handed to the
// browser as a buffer and as a new string of the form's package.
#include "lantern/dialog.h"
#include "lantern/editor.h"
#include "lantern/engine.h"
#include "lantern/messages.h"
#include "lantern/text_box.h"
#include "lantern/value_repair.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

// Byte offsets into the question's opcode. A string's limits are read as single bytes, a
// password's as 16-bit values, hence the different distance between minimum and maximum.
constexpr UINTN STRING_MIN_OFFSET = 13;
constexpr UINTN STRING_MAX_OFFSET = 14;
constexpr UINTN PASSWORD_MIN_OFFSET = 13;
constexpr UINTN PASSWORD_MAX_OFFSET = 15;

// Owns a typed password and wipes it before freeing it.
class SECRET {
 public:
  SECRET() = default;
  // Copying is barred because two owners would free the same text twice.
  SECRET(const SECRET&) = delete;
  SECRET& operator=(const SECRET&) = delete;
  ~SECRET() { Reset(); }
  CHAR16** Out() {
    // Drops a text already held, since the callee overwrites the pointer and the old password
    // would otherwise be neither wiped nor freed.
    Reset();
    return &Text_;
  }
  CHAR16* Get() const { return Text_; }
  void Reset() {
    if (Text_ != nullptr) {
      // StrSize covers the terminator as well, and needs the text intact, so the wipe has to come
      // before the free.
      SecureZeroMem(Text_, StrSize(Text_));
      FreePool(Text_);
    }
    Text_ = nullptr;
  }

 private:
  CHAR16* Text_ = nullptr;
};

// The current string of a string question, bounded by its buffer.
POOL_PTR<CHAR16> CurrentString(const DISPLAY_STATEMENT* Statement) {
  const auto* Text = reinterpret_cast<const CHAR16*>(Statement->Value.Buffer);
  UINTN Length = 0;
  // The buffer need not be terminated: the scan stops at its last whole character, and a null
  // buffer counts as empty.
  const UINTN Limit = Text == nullptr ? 0 : Statement->Value.BufferLen / sizeof(CHAR16);
  while (Length < Limit && Text[Length] != 0) ++Length;
  return POOL_PTR<CHAR16>(Length == 0 ? nullptr : StrnDup(Text, Length));
}

// Puts Text in the result as the browser takes a string: a copy as long as
// the question's buffer, and a new string of the form's package.
EFI_STATUS HandOverText(SESSION* S, DISPLAY_STATEMENT* Statement, const CHAR16* Text, bool Secret) {
  const UINTN Size = Statement->Value.BufferLen;
  // A question without a buffer still gets a small allocation, so a null pointer here can only
  // mean that memory ran out.
  auto* Copy = static_cast<UINT8*>(AllocateZeroPool(Size == 0 ? sizeof(CHAR16) : Size));
  if (Copy == nullptr) return EFI_OUT_OF_RESOURCES;
  const UINTN TextSize = StrLen(Text) * sizeof(CHAR16);
  // The last character of the buffer stays its terminator.
  const UINTN Room = Size >= sizeof(CHAR16) ? Size - sizeof(CHAR16) : 0;
  // Cuts a text that is too long: a 20-byte buffer leaves Room at 18, so at most nine characters
  // are copied and the zeroed tail ends them.
  CopyMem(Copy, Text, TextSize < Room ? TextSize : Room);
  HandOverResultBuffer(S->Result, Statement->Value.Type, Copy, Size, Secret);
  ZeroMem(&S->Result->Input.Value, sizeof(S->Result->Input.Value));
  POOL_PTR<CHAR8> Language(FormLanguage(S->Form->HiiHandle));
  // A failed NewString is not an error for the caller: the result then carries string id 0 along
  // with the full buffer.
  EFI_STRING_ID Id = 0;
  if (Language && !EFI_ERROR(gLanternHiiString->NewString(gLanternHiiString, S->Form->HiiHandle, &Id, Language.Get(),
                                                          nullptr, Text, nullptr))) {
    S->Result->Input.Value.string = Id;
    // The string package now holds the password too, so the engine notes which string that is.
    if (Secret) {
      gEngine.SecretStringHandle = S->Form->HiiHandle;
      gEngine.SecretStringId = Id;
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS AskPassword(const LAYOUT& Layout, DISPLAY_TEXT Prompt, UINTN Min, UINTN Max, SECRET* Typed) {
  const TEXT_BOX_REQUEST Request = {Message(Prompt), nullptr, Min, Max, true};
  return ReadTextBox(Layout, Request, Typed->Out());
}

}  // namespace

EFI_STATUS EditString(SESSION* Session, UINTN Index) {
  const MENU_ENTRY& E = Session->Menu.Entries[Index];
  POOL_PTR<CHAR16> Current = CurrentString(E.Statement);
  const TEXT_BOX_REQUEST Request = {Message(DISPLAY_TEXT::TYPE_DATA), Current.Get(), E.Op.U8(STRING_MIN_OFFSET),
                                    E.Op.U8(STRING_MAX_OFFSET), false};
  CHAR16* Typed = nullptr;
  EFI_STATUS Status = ReadTextBox(Session->Layout, Request, &Typed);
  if (EFI_ERROR(Status)) return Status;
  POOL_PTR<CHAR16> Text(Typed);
  if (StrCmp(Text.Get(), Current ? Current.Get() : u"") == 0) return EFI_DEVICE_ERROR;
  return HandOverText(Session, E.Statement, Text.Get(), false);
}

// Works in stages: an empty password asks the callback whether an old one is needed, the old one
// is checked if so, and the new one is typed twice. The SECRET locals wipe what was typed on every
// return, which is safe after success because HandOverText makes its own copies.
EFI_STATUS EditPassword(SESSION* Session, UINTN Index) {
  const MENU_ENTRY& E = Session->Menu.Entries[Index];
  DISPLAY_STATEMENT* Statement = E.Statement;
  DISPLAY_PASSWORD_CHECK Check = Statement->PasswordCheck;
  const UINTN Min = E.Op.U16(PASSWORD_MIN_OFFSET);
  const UINTN Max = E.Op.U16(PASSWORD_MAX_OFFSET);
  CHAR16 Empty[] = u"";
  EFI_STATUS Status = Check == nullptr ? EFI_UNSUPPORTED : Check(Session->Form, Statement, Empty);
  if (Status == EFI_UNSUPPORTED) {
    ShowMessage(Message(DISPLAY_TEXT::PASSWORD_UNSUPPORTED));
    return EFI_DEVICE_ERROR;
  }
  // Tested before the general error check, so that this status never leads to the prompt for the
  // old password.
  if (Status == DISPLAY_PASSWORD_HANDLED) return EFI_DEVICE_ERROR;
  SECRET Old;
  if (EFI_ERROR(Status)) {
    // The minimum is 0 here because the length rule applies to new passwords; whether the old one
    // is right is for Check to decide.
    if (EFI_ERROR(AskPassword(Session->Layout, DISPLAY_TEXT::TYPE_PASSWORD, 0, Max, &Old))) return EFI_DEVICE_ERROR;
    Status = Check(Session->Form, Statement, Old.Get());
    if (Status == EFI_NOT_READY) ShowMessage(Message(DISPLAY_TEXT::INCORRECT_PASSWORD));
    if (EFI_ERROR(Status)) return EFI_DEVICE_ERROR;
  }
  SECRET New;
  SECRET Confirm;
  // From here on, a cancelled box or a mismatch calls Check once more with a null password before
  // returning, unlike the earlier exits.
  if (EFI_ERROR(AskPassword(Session->Layout, DISPLAY_TEXT::NEW_PASSWORD, Min, Max, &New)) ||
      EFI_ERROR(AskPassword(Session->Layout, DISPLAY_TEXT::CONFIRM_PASSWORD, Min, Max, &Confirm))) {
    (void)Check(Session->Form, Statement, nullptr);
    return EFI_DEVICE_ERROR;
  }
  if (StrCmp(New.Get(), Confirm.Get()) != 0) {
    (void)Check(Session->Form, Statement, nullptr);
    ShowMessage(Message(DISPLAY_TEXT::PASSWORDS_DIFFER));
    // A mismatch has its own status, distinct from the EFI_DEVICE_ERROR of a cancelled box.
    return EFI_INVALID_PARAMETER;
  }
  return HandOverText(Session, Statement, New.Get(), true);
}
