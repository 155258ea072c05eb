// The text editor's commands, as the key tables reach them.
#pragma once

#include "shell/commands/edit/text_editor.h"

// In these commands a cancelled prompt or a refusal shown as a status message returns EFI_SUCCESS;
// errors are kept for failures such as lack of memory.
EFI_STATUS GoToLineCommand(TEXT_EDITOR& Editor);
EFI_STATUS SaveFileCommand(TEXT_EDITOR& Editor);
EFI_STATUS ExitCommand(TEXT_EDITOR& Editor);
EFI_STATUS SearchCommand(TEXT_EDITOR& Editor);
EFI_STATUS SearchReplaceCommand(TEXT_EDITOR& Editor);
EFI_STATUS CutLineCommand(TEXT_EDITOR& Editor);
EFI_STATUS PasteLineCommand(TEXT_EDITOR& Editor);
EFI_STATUS OpenFileCommand(TEXT_EDITOR& Editor);
EFI_STATUS FileTypeCommand(TEXT_EDITOR& Editor);
EFI_STATUS HelpCommand(TEXT_EDITOR& Editor);
