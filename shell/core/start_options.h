// The shell image's own start options, read from its arguments.
#pragma once

#include "platform/uefi/base.h"

constexpr UINT32 START_OPTION_STARTUP = 0x001;
constexpr UINT32 START_OPTION_NO_STARTUP = 0x002;
constexpr UINT32 START_OPTION_NO_CONSOLE_OUT = 0x004;
constexpr UINT32 START_OPTION_NO_CONSOLE_IN = 0x008;
constexpr UINT32 START_OPTION_NO_INTERRUPT = 0x010;
constexpr UINT32 START_OPTION_NO_MAP = 0x020;
constexpr UINT32 START_OPTION_NO_VERSION = 0x040;
constexpr UINT32 START_OPTION_DELAY = 0x080;
constexpr UINT32 START_OPTION_EXIT = 0x100;
constexpr UINT32 START_OPTION_NO_NEST = 0x200;

constexpr UINTN DEFAULT_STARTUP_DELAY = 5;

struct SHELL_START_OPTIONS {
  UINT32 Flags;
  UINTN StartupDelay;
  CHAR16* FileName;     // owned; quoted when it holds a space
  CHAR16* FileOptions;  // owned; the later arguments joined by spaces, each quoted when it holds one
};

inline bool HasStartOption(const SHELL_START_OPTIONS& Options, UINT32 Flag) { return (Options.Flags & Flag) != 0; }

// Parses Argv[0..Argc-1] (Argv[0], the image, is never the file name). An
// argument that starts with "-" and is no option ends the parse with
// EFI_INVALID_PARAMETER and *BadArgument pointing at it (not owned).
// Out of memory: EFI_OUT_OF_RESOURCES. On failure the options hold nothing
// that needs freeing.
EFI_STATUS ParseStartOptions(UINTN Argc, CHAR16* const* Argv, SHELL_START_OPTIONS* Options, const CHAR16** BadArgument);
void FreeStartOptions(SHELL_START_OPTIONS* Options);
