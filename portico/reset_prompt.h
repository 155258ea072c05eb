// The prompt shown when saved settings need a reset: a box saying so until
// the user presses Enter, then a cold reset. It does not return.
#pragma once

[[noreturn]] void PromptForReset();
