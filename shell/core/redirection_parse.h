// Finding the redirection operators of a command line and their targets.
// Pure text work: nothing is opened here.
#pragma once

#include "platform/uefi/base.h"

enum REDIRECT_STREAM : UINT8 { REDIRECT_INPUT, REDIRECT_OUTPUT, REDIRECT_ERROR, REDIRECT_STREAM_COUNT };
enum REDIRECT_KIND : UINT8 { REDIRECT_FILE, REDIRECT_VARIABLE, REDIRECT_KIND_COUNT };

struct REDIRECT_TARGET {
  CHAR16* Name;  // owned; nullptr when this stream has no target of this kind
  BOOLEAN Append;
  BOOLEAN Ascii;
};

struct REDIRECTION_PLAN {
  REDIRECT_TARGET Targets[REDIRECT_STREAM_COUNT][REDIRECT_KIND_COUNT];
  // Where the command ends: the position of the first operator, or the
  // line's length when there is none.
  UINTN CommandLength;
};

// Fills Plan from Line. Operators count only with a blank on each side and
// outside double quotes (a quote after "^" is no quote). Failures, with Plan
// left empty:
//   EFI_NOT_FOUND          the same operator twice (a redundant redirection)
//   EFI_INVALID_PARAMETER  a second target of one kind for one stream, a
//                          stream sent to both a file and a variable, an
//                          empty target, two streams on one file or one
//                          variable, or output redirected on "connect -r"
//   EFI_OUT_OF_RESOURCES
EFI_STATUS ParseRedirections(const CHAR16* Line, REDIRECTION_PLAN* Plan);
void FreeRedirectionPlan(REDIRECTION_PLAN* Plan);
BOOLEAN HasRedirections(const REDIRECTION_PLAN* Plan);
