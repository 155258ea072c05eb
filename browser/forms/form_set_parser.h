// Reading a form set out of a package list: the forms packages are walked
// with IFR_READER, so truncated opcodes, opcodes shorter than their fields and
// scopes that never close stop the parse with the fault and its place, and no
// byte outside the packages is ever read.
#pragma once

#include "browser/forms/form_set.h"
#include "browser/forms/ifr_reader.h"

struct FORM_SET_FAULT {
  IFR_FAULT Fault;
  UINTN Offset;  // in the package list
  UINT8 OpCode;  // the opcode at fault, when there is one
};

// Parses the form set FormSetGuid names (the first one when null) from the
// package list of PackageListSize bytes at PackageList; on success the form
// set owns the copy, on failure the caller keeps it. EFI_NOT_FOUND when no
// such form set exists, EFI_INVALID_PARAMETER with *Fault for malformed
// packages, EFI_OUT_OF_RESOURCES. An expression opcode the browser does not
// evaluate is no fault: its expression is broken, and Report is called with
// it once.
using UNKNOWN_OPCODE_REPORT = void (*)(UINT8 OpCode, UINTN Offset);
EFI_STATUS ParseFormSet(UINT8* PackageList, UINTN PackageListSize, const EFI_GUID* FormSetGuid,
                        UNKNOWN_OPCODE_REPORT Report, FORM_SET** FormSet, FORM_SET_FAULT* Fault);
void FreeFormSet(FORM_SET* FormSet);

// Whether the package list holds a form set of that GUID (its forms packages
// are only walked, not checked in full).
bool HoldsFormSet(const UINT8* PackageList, UINTN PackageListSize, const EFI_GUID& Guid);
