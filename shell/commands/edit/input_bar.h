// The prompt line of both editors: a question on the bottom row and the
// reply typed after it.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "shell/commands/edit/editor_screen.h"

// Asks Prompt (followed by one space) and reads a reply of at most MaxLength
// characters 0x20-0x7F into *Reply (pool memory, replaced). Enter ends the
// reply; with "Yes/No" in the prompt the first character accepted does.
// EFI_NOT_READY: Esc ended the question. The cursor and the colours are as
// before when it returns.
EFI_STATUS AskOnInputBar(const EDITOR_SCREEN& Screen, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, const CHAR16* Prompt,
                         UINTN MaxLength, POOL_PTR<CHAR16>* Reply);

// Asks Prompt until one of Choices (lower-case letters) is typed, in either
// case; that letter, or 0 for Esc. EFI_OUT_OF_RESOURCES and failures of the
// console also give 0.
CHAR16 AskChoice(const EDITOR_SCREEN& Screen, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, const CHAR16* Prompt,
                 const CHAR16* Choices);

// "File to Save: [NAME]" of Package, cut to 50 characters ending in "...]"
// when it is longer than 49; nullptr when memory runs out.
POOL_PTR<CHAR16> SavePrompt(EFI_HII_HANDLE Package, const CHAR16* FileName);
