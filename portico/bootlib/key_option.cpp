/*
 * Finds the lowest free key option number by asking the firmware for each name in turn.
 */
#include "portico/bootlib/key_option.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/global_variable.h"
#include "portico/bootlib/option_variables.h"

STATUS_OR<UINT16> FindFreeKeyOptionNumber() {
  // Number is wider than the result: a UINT16 would wrap from 0xFFFF to 0 and never end the loop.
  for (UINTN Number = 0; Number <= 0xFFFF; ++Number) {
    OPTION_NAME Name;
    FormatNumberedName(u"Key", static_cast<UINT16>(Number), Name);
    UINTN Size = 0;
    if (gRT->GetVariable(Name, &EFI_GLOBAL_VARIABLE, nullptr, &Size, nullptr) == EFI_NOT_FOUND) {
      return static_cast<UINT16>(Number);
    }
  }
  return STATUS_OR<UINT16>::Failure(EFI_OUT_OF_RESOURCES);
}
