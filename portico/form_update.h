// Filling the dynamic area of a form: the opcodes between two label
// extensions are replaced by new ones, and the forms package goes back into
// the database, which tells the browser the form changed.
#pragma once

#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/hii_form_types.h"

// Replaces whatever lies between the label StartLabel and the next label
// EndLabel of form FormId in the list's forms package by Size bytes of
// Opcodes (a balanced opcode stream). EFI_NOT_FOUND when the list, the form
// or a label is missing; EFI_OUT_OF_RESOURCES.
EFI_STATUS UpdateFormArea(EFI_HII_HANDLE List, EFI_FORM_ID FormId, UINT16 StartLabel, UINT16 EndLabel,
                          const UINT8* Opcodes, UINTN Size);
