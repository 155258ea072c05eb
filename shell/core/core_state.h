// The single state record of one running shell image.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/protocols/device_path.h"
#include "shell/core/start_options.h"

struct EFI_SHELL_PARAMETERS_PROTOCOL;
struct EFI_SHELL_PROTOCOL;
struct CONSOLE_LOGGER;

constexpr UINTN CTRL_KEY_NOTIFY_COUNT = 4;

struct SHELL_CORE_STATE {
  BOOLEAN PageBreakActive;
  BOOLEAN RootInstance;
  SHELL_START_OPTIONS StartOptions;
  LIST_ENTRY BuffersToFree;
  LIST_ENTRY CommandHistory;
  BOOLEAN InsertMode;
  EFI_HII_HANDLE ShellHiiHandle;
  UINTN HistoryScreens;
  EFI_DEVICE_PATH_PROTOCOL* ImageDevicePath;
  EFI_DEVICE_PATH_PROTOCOL* FileDevicePath;
  CONSOLE_LOGGER* ConsoleLogger;
  EFI_SHELL_PARAMETERS_PROTOCOL* OwnParameters;
  EFI_SHELL_PARAMETERS_PROTOCOL* PreviousParameters;
  EFI_SHELL_PROTOCOL* OwnShellProtocol;
  LIST_ENTRY ReplacedShellProtocols;
  LIST_ENTRY PipeStack;
  VOID* CtrlCNotifyHandles[CTRL_KEY_NOTIFY_COUNT];
  VOID* CtrlSNotifyHandles[CTRL_KEY_NOTIFY_COUNT];
  // Written by the key-notify function, read by the main loop and the logger.
  volatile BOOLEAN OutputHalted;
  // While a full-screen command runs, Ctrl-S is its own key: no halt.
  BOOLEAN HaltSuspended;
  // Signalled by Ctrl-C; polled (and cleared) by IsBreakRequested.
  EFI_EVENT ExecutionBreak;
  // Levels of scripts, Execute calls and enclosing shell images (nesting.h).
  UINTN NestingDepth;
};

extern SHELL_CORE_STATE gShellCore;

// Sets the defaults that start-up relies on and empties every list.
void ResetShellCoreState();
