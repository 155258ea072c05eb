/*
 * Reads console keys by trying first and waiting only when no key is ready, then trying again, so
 * a wake-up without a key just leads to another wait. ReadKey is the same loop without a second
 * event. The comparisons work on the key records these functions return.
 */
#include "lantern/keys.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// Setting bit 0x20 turns 'Y' (0x59) into 'y' (0x79); characters from 0x80 up must match exactly.
CHAR16 Folded(CHAR16 Char) { return Char < 0x80 ? static_cast<CHAR16>(Char | 0x20) : Char; }

}  // namespace

EFI_STATUS ReadKeyOrEvent(EFI_EVENT Other, EFI_INPUT_KEY* Key, bool* Signalled) {
  *Signalled = false;
  for (;;) {
    EFI_STATUS Status = gST->ConIn->ReadKeyStroke(gST->ConIn, Key);
    if (Status != EFI_NOT_READY) return EFI_ERROR(Status) ? EFI_DEVICE_ERROR : EFI_SUCCESS;
    EFI_EVENT Events[2] = {gST->ConIn->WaitForKey, Other};
    UINTN Index = 0;
    // Without Other only the first event is passed on, so Index can be 1 only when Other was
    // signalled.
    if (EFI_ERROR(gBS->WaitForEvent(Other == nullptr ? 1 : 2, Events, &Index))) return EFI_DEVICE_ERROR;
    if (Index == 1) {
      *Signalled = true;
      return EFI_SUCCESS;
    }
  }
}

EFI_STATUS ReadKey(EFI_INPUT_KEY* Key) {
  bool Signalled = false;
  return ReadKeyOrEvent(nullptr, Key, &Signalled);
}

bool IsLetter(const EFI_INPUT_KEY& Key, CHAR16 Letter) {
  // Keys with a scan code, such as arrows and function keys, never count as letters, nor does an
  // empty character.
  return Key.ScanCode == SCAN_NULL && Key.UnicodeChar != 0 && Folded(Key.UnicodeChar) == Folded(Letter);
}

bool MatchesFirstCharacter(const EFI_INPUT_KEY& Key, const CHAR16* Text) {
  return Text != nullptr && Text[0] != 0 && IsLetter(Key, Text[0]);
}
