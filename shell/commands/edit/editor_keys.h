// Keys as both editors read them: the control code a key stands for, the
// modifiers that make a key no editing key, and the command tables reached by
// control keys and function keys.
#pragma once

#include "platform/runtime/span.h"
#include "platform/uefi/protocols/simple_text_input.h"

// Control codes 0 to 26: code n is Ctrl with the n-th letter.
constexpr UINTN CONTROL_CODE_COUNT = 27;

// The control code a key stands for, or 0 for none. Consoles report Ctrl-S
// as 's' (or 'S') with a Ctrl shift state, as the code 0x13 with one, or as
// 0x13 without a shift state; all three are code 19. With other modifiers
// (Alt, Shift with Ctrl) a key stands for no code.
UINTN ControlCodeOf(const EFI_KEY_DATA& Key);

// Whether a key carries modifiers that make it no editing key. Shift on a
// printable character is not one: the character already holds it, and a
// keyboard that reports Shift must still type capitals.
BOOLEAN HasModifiers(const EFI_KEY_DATA& Key);

// The next key when one is waiting; FALSE at once when none is.
BOOLEAN ReadWaitingKey(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, EFI_KEY_DATA* Key);
// Waits for the next key.
EFI_STATUS WaitForKey(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, EFI_KEY_DATA* Key);

template <typename EDITOR>
using EDITOR_COMMAND = EFI_STATUS (*)(EDITOR& Editor);

// A control key's command: TRUE when the table has one for the key, which
// then ran (its status is dropped: a control key never ends the editor).
template <typename EDITOR>
BOOLEAN RunControlKey(const EDITOR_COMMAND<EDITOR> (&Table)[CONTROL_CODE_COUNT], EDITOR& Editor,
                      const EFI_KEY_DATA& Key) {
  const EDITOR_COMMAND<EDITOR> Command = Table[ControlCodeOf(Key)];
  if (Command == nullptr) return FALSE;
  (void)Command(Editor);
  return TRUE;
}

// The command of a function key, by its position from F1 in Menu; nullptr
// past the last.
template <typename EDITOR>
EDITOR_COMMAND<EDITOR> FunctionKeyCommand(SPAN<EDITOR_COMMAND<EDITOR>> Menu, UINT16 Scan) {
  const UINTN Position = static_cast<UINTN>(Scan - SCAN_F1);
  return Scan >= SCAN_F1 && Position < Menu.Count ? Menu[Position] : nullptr;
}

inline BOOLEAN IsFunctionKey(UINT16 Scan) { return Scan >= SCAN_F1 && Scan <= SCAN_F12; }
