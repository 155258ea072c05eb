// The shell's own command line: its load options, or the "ShellOpt" variable.
#pragma once

#include "platform/uefi/protocols/loaded_image.h"

// A new string the caller frees (empty when there is neither). When both
// exist, the load options come first, then a blank and the variable's text.
// Load options come from whoever started the image: they need not be
// terminated nor of even size, so only LoadOptionsSize bytes are read.
EFI_STATUS ReadShellCommandLine(const EFI_LOADED_IMAGE_PROTOCOL* Image, CHAR16** CommandLine);
