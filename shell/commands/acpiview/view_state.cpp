/*
 * Holds the state of the current run, which the parsers and the walk share, and packs a typed name
 * into a signature.
 */
#include "shell/commands/acpiview/view_state.h"

constinit ACPI_VIEW_STATE gAcpiView = {};

void ResetAcpiView(const ACPI_VIEW_SETTINGS& Settings) {
  gAcpiView = ACPI_VIEW_STATE{};
  gAcpiView.Settings = Settings;
}

// "facp" gives 0x50434146; a shorter name leaves the upper bytes zero, and nullptr gives 0.
UINT32 SignatureOfName(const CHAR16* Name) {
  UINT32 Signature = 0;
  for (UINT32 Index = 0; Name != nullptr && Index < 4 && Name[Index] != 0; ++Index) {
    CHAR16 Char = Name[Index];
    if (Char >= u'a' && Char <= u'z') Char = static_cast<CHAR16>(Char - u'a' + u'A');
    Signature |= static_cast<UINT32>(Char & 0xFF) << (8 * Index);
  }
  return Signature;
}
