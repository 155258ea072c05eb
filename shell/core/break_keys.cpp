/*
 * Turns Ctrl-C into a signalled event and Ctrl-S into a flag, using key notifications of the
 * console's extended input protocol. Registration stores its handles in gShellCore, where
 * UnregisterControlKeys later finds them. One callback serves both keys and tells them apart by
 * the character and shift state it is given.
 */
#include "shell/core/break_keys.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "shell/core/core_state.h"

namespace {

constexpr UINT32 LEFT_CONTROL = EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED;
constexpr UINT32 RIGHT_CONTROL = EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED;

// The match is exact: Control together with Shift, or both Control keys at once, is not a control
// state here.
bool IsControlState(UINT32 ShiftState) { return ShiftState == LEFT_CONTROL || ShiftState == RIGHT_CONTROL; }

// Runs at the firmware's notification level: it only signals or sets a flag.
// Firmware that reports Ctrl-C as the letter with a control state and firmware
// that reports the control character are both served; 0x0013 is registered
// for the same reason but the halt only follows the letter form.
EFI_STATUS EFIAPI ControlKeyNotify(EFI_KEY_DATA* KeyData) {
  const CHAR16 Char = KeyData->Key.UnicodeChar;
  const UINT32 ShiftState = KeyData->KeyState.KeyShiftState;
  if ((Char == u'c' && IsControlState(ShiftState)) || Char == 0x0003) {
    // The callback may run while no break event exists; there is then nothing to signal.
    if (gShellCore.ExecutionBreak == nullptr) return EFI_UNSUPPORTED;
    return gBS->SignalEvent(gShellCore.ExecutionBreak);
  }
  if (Char == u's' && IsControlState(ShiftState) && !gShellCore.HaltSuspended) gShellCore.OutputHalted = TRUE;
  return EFI_SUCCESS;
}

EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* OpenInputEx() {
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->OpenProtocol(gST->ConsoleInHandle, &EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::GUID, &Interface,
                                  gImageHandle, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL))) {
    return nullptr;
  }
  return static_cast<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*>(Interface);
}

// Stops at the first failure. Handles obtained before it stay in the array, so
// UnregisterControlKeys can still release them.
EFI_STATUS RegisterForms(CHAR16 Letter, CHAR16 ControlChar, VOID* (&Handles)[CTRL_KEY_NOTIFY_COUNT]) {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* InputEx = OpenInputEx();
  if (InputEx == nullptr) return EFI_NOT_FOUND;
  const EFI_KEY_DATA Forms[CTRL_KEY_NOTIFY_COUNT] = {
      {{SCAN_NULL, Letter}, {LEFT_CONTROL, 0}},
      {{SCAN_NULL, Letter}, {RIGHT_CONTROL, 0}},
      {{SCAN_NULL, ControlChar}, {LEFT_CONTROL, 0}},
      {{SCAN_NULL, ControlChar}, {RIGHT_CONTROL, 0}},
  };
  for (UINTN I = 0; I < CTRL_KEY_NOTIFY_COUNT; ++I) {
    // Forms is const, so the call gets a modifiable copy.
    EFI_KEY_DATA Form = Forms[I];
    TRY_STATUS(InputEx->RegisterKeyNotify(InputEx, &Form, ControlKeyNotify, &Handles[I]));
  }
  return EFI_SUCCESS;
}

void UnregisterForms(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* InputEx, VOID* (&Handles)[CTRL_KEY_NOTIFY_COUNT]) {
  for (VOID*& Handle : Handles) {
    if (Handle != nullptr) (void)InputEx->UnregisterKeyNotify(InputEx, Handle);
    // Clearing the handle keeps a second round from unregistering it again.
    Handle = nullptr;
  }
}

}  // namespace

EFI_STATUS RegisterBreakKeys() { return RegisterForms(u'c', 0x0003, gShellCore.CtrlCNotifyHandles); }

EFI_STATUS RegisterHaltKeys() { return RegisterForms(u's', 0x0013, gShellCore.CtrlSNotifyHandles); }

void UnregisterControlKeys() {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* InputEx = OpenInputEx();
  // Without the protocol the stored handles are left as they are.
  if (InputEx == nullptr) return;
  UnregisterForms(InputEx, gShellCore.CtrlCNotifyHandles);
  UnregisterForms(InputEx, gShellCore.CtrlSNotifyHandles);
}
