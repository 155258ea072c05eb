// The seam between the firmware core and the host devices: what a device needs
// from the core besides the boot services themselves (the clock, the wait loop,
// the end of the run, the console slots of the system table).
#pragma once

#include "platform/uefi/system_table.h"

namespace hostfw {

// Exit codes of uefi-host that are not an image's status.
// The image waited for an event that nothing could ever signal: no timer armed
// and the console says no more input can arrive (scripted keys exhausted).
constexpr int HOST_EXIT_INPUT_EXHAUSTED = 125;
// An image called ResetSystem; the reset type and status are on stderr.
constexpr int HOST_EXIT_RESET = 124;
// uefi-host could not start (bad option, image not found, not an image).
constexpr int HOST_EXIT_USAGE = 126;
// An image touched the inaccessible memory range (fixed_memory.h); the
// address is on stderr.
constexpr int HOST_EXIT_FAULT = 123;

// The system table of the running firmware (null when none is up).
EFI_SYSTEM_TABLE* SystemTable();

// Monotonic time in nanoseconds since the firmware came up: real time, or
// virtual time that only moves when the firmware waits.
UINT64 NowNanoseconds();
bool IsVirtualTime();
// Work a device does that takes time on real hardware (a character on a slow
// serial line): virtual time moves on by it, real time is slept. No timer
// runs here; the next wait or check fires what fell due.
void SpendTime(UINT64 Nanoseconds);

// Poll sources run whenever the firmware waits or checks (WaitForEvent,
// CheckEvent, Stall, each timer tick), so that devices can deliver input and
// signal events from the same thread as the image.
using POLL_FUNCTION = void (*)(void* Context);
void AddPollSource(POLL_FUNCTION Function, void* Context);
void RemovePollSource(POLL_FUNCTION Function, void* Context);

// The console answers whether input may still arrive. When an image blocks in
// WaitForEvent with no timer armed and no input pending, the run ends with
// HOST_EXIT_INPUT_EXHAUSTED. Pass null to clear.
using INPUT_PENDING_FUNCTION = bool (*)(void* Context);
void SetInputSource(INPUT_PENDING_FUNCTION Function, void* Context);

// Runs the shutdown hooks (latest first) and ends the process.
[[noreturn]] void EndRun(int ExitCode);
using SHUTDOWN_HOOK = void (*)(void* Context);
void AddShutdownHook(SHUTDOWN_HOOK Hook, void* Context);
void RemoveShutdownHook(SHUTDOWN_HOOK Hook, void* Context);

// Fills the console slots of the system table and recomputes its CRC32.
void SetConsole(EFI_HANDLE InHandle, EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In, EFI_HANDLE OutHandle,
                EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out, EFI_HANDLE ErrHandle,
                EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Err);

}  // namespace hostfw
