// The help screen of both editors: their command lines in a shared frame,
// in the highlight colour, shown until Ctrl-W.
#pragma once

#include "platform/hii/string_package.h"
#include "platform/runtime/span.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "shell/commands/edit/editor_screen.h"

// Rows 2 to 24 hold the frame and the lines (their texts from Package); the
// rest of the text area is cleared. Returns once Ctrl-W was typed (or the
// console failed); the caller redraws the whole screen.
void ShowHelpScreen(const EDITOR_SCREEN& Screen, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, EFI_HII_HANDLE Package,
                    SPAN<HII_STRING> CommandLines);
