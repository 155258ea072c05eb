// The firmware as one object: its clock, memory, events, handle database,
// images, variables and real-time clock, and the system table, boot services
// and runtime services whose slots call into them. One firmware exists at a
// time; it can be made and destroyed any number of times in one process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostfw/core/clock.h"
#include "hostfw/core/events.h"
#include "hostfw/core/fixed_memory.h"
#include "hostfw/core/handles.h"
#include "hostfw/core/images.h"
#include "hostfw/core/memory.h"
#include "hostfw/core/rtc.h"
#include "hostfw/core/variables.h"

namespace hostfw {

struct FIRMWARE_CONFIG {
  bool VirtualTime = true;
  // Seconds since 1970 that GetTime shows at start (--time).
  std::optional<int64_t> StartTime;
  // Where non-volatile variables persist (--vars); empty: nowhere.
  std::string VariableFile;
  // Fail the Nth pool or page allocation (--fail-alloc); 0: never.
  uint64_t FailAllocationAt = 0;
  // Variables that misbehave (--var-fault).
  std::vector<std::pair<std::u16string, VARIABLE_FAULT>> VariableFaults;
};

class FIRMWARE {
 public:
  // Null with Error set when the variable file is unreadable, the fixed
  // memory cannot be mapped, or a firmware already exists.
  static std::unique_ptr<FIRMWARE> Create(const FIRMWARE_CONFIG& Config, std::string& Error);
  FIRMWARE(const FIRMWARE&) = delete;
  FIRMWARE& operator=(const FIRMWARE&) = delete;
  ~FIRMWARE();

  EFI_SYSTEM_TABLE* SystemTable() { return &System; }
  CLOCK& Clock() { return TheClock; }
  MEMORY& Memory() { return TheMemory; }
  EVENTS& Events() { return TheEvents; }
  HANDLE_DATABASE& Handles() { return TheHandles; }
  IMAGES& Images() { return TheImages; }
  VARIABLES& Variables() { return TheVariables; }
  RTC& Rtc() { return TheRtc; }

  EFI_STATUS InstallConfigurationTable(const EFI_GUID* Guid, void* Table);
  void SetConsole(EFI_HANDLE InHandle, EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In, EFI_HANDLE OutHandle,
                  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out, EFI_HANDLE ErrHandle, EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Err);
  UINT64 NextMonotonicCount() { return MonotonicCount++; }
  UINT32 NextHighMonotonicCount();

  // ResetSystem calls this; by default it reports the reset and ends the run
  // with HOST_EXIT_RESET. A test may record the reset instead; when the
  // handler returns, so does ResetSystem (which real firmware never does).
  using RESET_HANDLER = std::function<void(EFI_RESET_TYPE, EFI_STATUS, UINTN, const void*)>;
  void SetResetHandler(RESET_HANDLER Handler) { Reset = std::move(Handler); }
  void ResetSystem(EFI_RESET_TYPE Type, EFI_STATUS Status, UINTN DataSize, const void* Data);

  // EndRun calls this instead of ending the process when set (tests); it
  // must not return (a longjmp out is the usual way).
  void SetEndRunTrap(std::function<void(int)> Trap) { EndTrap = std::move(Trap); }
  [[noreturn]] void EndRun(int ExitCode);
  void AddShutdownHook(SHUTDOWN_HOOK Hook, void* Context);
  void RemoveShutdownHook(SHUTDOWN_HOOK Hook, void* Context);
  // Runs the hooks, latest first, each once.
  void RunShutdownHooks();

 private:
  explicit FIRMWARE(const FIRMWARE_CONFIG& Config);
  void UpdateSystemTableCrc();

  // First, so that it outlives every image that may point into it.
  FIXED_MEMORY TheFixedMemory;
  CLOCK TheClock;
  MEMORY TheMemory;
  EVENTS TheEvents;
  HANDLE_DATABASE TheHandles;
  VARIABLES TheVariables;
  RTC TheRtc;
  EFI_SYSTEM_TABLE System{};
  EFI_BOOT_SERVICES Boot{};
  EFI_RUNTIME_SERVICES Runtime{};
  std::vector<EFI_CONFIGURATION_TABLE> Tables;
  // Declared last of the services: made after the tables, gone before them.
  IMAGES TheImages;
  UINT64 MonotonicCount = 0;
  RESET_HANDLER Reset;
  std::function<void(int)> EndTrap;
  std::vector<std::pair<SHUTDOWN_HOOK, void*>> Hooks;
};

// The firmware that is up; only valid while one exists.
FIRMWARE& Current();
bool HasCurrent();

// The tables of thunks (boot_services.cpp, runtime_services.cpp).
void FillBootServices(EFI_BOOT_SERVICES& Table);
void FillRuntimeServices(EFI_RUNTIME_SERVICES& Table);

// "EFI_NOT_FOUND", or the number in hex for a status with no name.
std::string StatusName(EFI_STATUS Status);
// The status a name of StatusName's stands for ("EFI_NOT_FOUND"), or a
// number ("0x800000000000000E"); false for anything else.
bool ParseStatusName(const std::string& Text, EFI_STATUS* Status);

}  // namespace hostfw
