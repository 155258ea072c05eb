/*
 * Builds the one firmware object and publishes it through gCurrent, which the free functions at
 * the end use to forward host-service calls. Create loads the variables and maps the fixed memory,
 * fills and checksums the two service tables, then the system table that points at them, and
 * connects event closing and exhausted waits to the object. Later changes to the configuration
 * tables or the console refresh the system table's checksum. A reset with no handler, or a wait
 * that cannot end, leads to EndRun, which runs the shutdown hooks and ends the process.
 */
#include "hostfw/core/firmware.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostfw/core/crc32.h"
#include "hostfw/core/host_services.h"
#include "hostfw/core/private_files.h"

namespace hostfw {
namespace {

// Does not own the firmware: the caller of Create does. It is set as Create's last step and
// cleared by the destructor, so a failed Create leaves it null.
FIRMWARE* gCurrent = nullptr;

char16_t gFirmwareVendor[] = u"Tessel Host";
constexpr UINT32 FIRMWARE_REVISION = 0x00010000;

struct STATUS_NAME {
  EFI_STATUS Status;
  const char* Name;
};
// Searched in both directions, by StatusName and ParseStatusName, so a status added here can be
// both printed and parsed.
constexpr STATUS_NAME STATUS_NAMES[] = {
    {EFI_SUCCESS, "EFI_SUCCESS"},
    {EFI_LOAD_ERROR, "EFI_LOAD_ERROR"},
    {EFI_INVALID_PARAMETER, "EFI_INVALID_PARAMETER"},
    {EFI_UNSUPPORTED, "EFI_UNSUPPORTED"},
    {EFI_BAD_BUFFER_SIZE, "EFI_BAD_BUFFER_SIZE"},
    {EFI_BUFFER_TOO_SMALL, "EFI_BUFFER_TOO_SMALL"},
    {EFI_NOT_READY, "EFI_NOT_READY"},
    {EFI_DEVICE_ERROR, "EFI_DEVICE_ERROR"},
    {EFI_WRITE_PROTECTED, "EFI_WRITE_PROTECTED"},
    {EFI_OUT_OF_RESOURCES, "EFI_OUT_OF_RESOURCES"},
    {EFI_VOLUME_CORRUPTED, "EFI_VOLUME_CORRUPTED"},
    {EFI_VOLUME_FULL, "EFI_VOLUME_FULL"},
    {EFI_NO_MEDIA, "EFI_NO_MEDIA"},
    {EFI_MEDIA_CHANGED, "EFI_MEDIA_CHANGED"},
    {EFI_NOT_FOUND, "EFI_NOT_FOUND"},
    {EFI_ACCESS_DENIED, "EFI_ACCESS_DENIED"},
    {EFI_NO_RESPONSE, "EFI_NO_RESPONSE"},
    {EFI_NO_MAPPING, "EFI_NO_MAPPING"},
    {EFI_TIMEOUT, "EFI_TIMEOUT"},
    {EFI_NOT_STARTED, "EFI_NOT_STARTED"},
    {EFI_ALREADY_STARTED, "EFI_ALREADY_STARTED"},
    {EFI_ABORTED, "EFI_ABORTED"},
    {EFI_ICMP_ERROR, "EFI_ICMP_ERROR"},
    {EFI_TFTP_ERROR, "EFI_TFTP_ERROR"},
    {EFI_PROTOCOL_ERROR, "EFI_PROTOCOL_ERROR"},
    {EFI_INCOMPATIBLE_VERSION, "EFI_INCOMPATIBLE_VERSION"},
    {EFI_SECURITY_VIOLATION, "EFI_SECURITY_VIOLATION"},
    {EFI_CRC_ERROR, "EFI_CRC_ERROR"},
    {EFI_END_OF_MEDIA, "EFI_END_OF_MEDIA"},
    {EFI_END_OF_FILE, "EFI_END_OF_FILE"},
    {EFI_INVALID_LANGUAGE, "EFI_INVALID_LANGUAGE"},
    {EFI_COMPROMISED_DATA, "EFI_COMPROMISED_DATA"},
    {EFI_IP_ADDRESS_CONFLICT, "EFI_IP_ADDRESS_CONFLICT"},
    {EFI_HTTP_ERROR, "EFI_HTTP_ERROR"},
    {EFI_WARN_UNKNOWN_GLYPH, "EFI_WARN_UNKNOWN_GLYPH"},
    {EFI_WARN_DELETE_FAILURE, "EFI_WARN_DELETE_FAILURE"},
    {EFI_WARN_WRITE_FAILURE, "EFI_WARN_WRITE_FAILURE"},
    {EFI_WARN_BUFFER_TOO_SMALL, "EFI_WARN_BUFFER_TOO_SMALL"},
    {EFI_WARN_STALE_DATA, "EFI_WARN_STALE_DATA"},
    {EFI_WARN_FILE_SYSTEM, "EFI_WARN_FILE_SYSTEM"},
    {EFI_WARN_RESET_REQUIRED, "EFI_WARN_RESET_REQUIRED"},
};

}  // namespace

// A status with no entry comes out as hex, 0x7B for 123, which ParseStatusName reads back as a
// number.
std::string StatusName(EFI_STATUS Status) {
  for (const STATUS_NAME& N : STATUS_NAMES)
    if (N.Status == Status) return N.Name;
  char Text[32];
  std::snprintf(Text, sizeof(Text), "0x%llX", static_cast<unsigned long long>(Status));
  return Text;
}

// Names must match exactly, including case. *Status is written only on success.
bool ParseStatusName(const std::string& Text, EFI_STATUS* Status) {
  for (const STATUS_NAME& N : STATUS_NAMES) {
    if (Text == N.Name) {
      *Status = N.Status;
      return true;
    }
  }
  // Without this check, strtoull would stop at the terminator of an empty text and yield 0, which
  // is EFI_SUCCESS.
  if (Text.empty()) return false;
  char* End = nullptr;
  // Base 0 takes the base from the prefix: "0x10" is 16, "010" is 8 and "10" is 10.
  const unsigned long long Value = std::strtoull(Text.c_str(), &End, 0);
  if (*End != '\0') return false;
  *Status = Value;
  return true;
}

FIRMWARE& Current() { return *gCurrent; }
bool HasCurrent() { return gCurrent != nullptr; }

// Members are built in the order the class declares them, not the order of this list. Each one
// handed to another here must stay declared before it; TheImages also keeps to this by coming
// after System.
FIRMWARE::FIRMWARE(const FIRMWARE_CONFIG& Config)
    : TheClock(Config.VirtualTime),
      TheEvents(TheClock),
      TheHandles(TheMemory, TheEvents),
      TheRtc(TheClock, Config.StartTime),
      TheImages(TheHandles, TheMemory, TheEvents, &System) {}

std::unique_ptr<FIRMWARE> FIRMWARE::Create(const FIRMWARE_CONFIG& Config, std::string& Error) {
  if (gCurrent != nullptr) {
    Error = "a firmware is already up";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<FIRMWARE> F(new FIRMWARE(Config));
  if (!F->TheVariables.Load(Config.VariableFile, Error)) return nullptr;
  for (const auto& [Name, Fault] : Config.VariableFaults) F->TheVariables.SetFault(Name, Fault);
  if (!F->TheFixedMemory.Map(Error)) return nullptr;

  FillBootServices(F->Boot);
  F->Boot.Hdr = EFI_TABLE_HEADER{EFI_BOOT_SERVICES_SIGNATURE, EFI_2_70_SYSTEM_TABLE_REVISION,
                                 sizeof(EFI_BOOT_SERVICES), 0, 0};
  // The checksum covers the whole table with its own CRC32 field still 0, so the slots and the
  // header must be filled in first.
  F->Boot.Hdr.CRC32 = Crc32(&F->Boot, sizeof(F->Boot));
  FillRuntimeServices(F->Runtime);
  F->Runtime.Hdr = EFI_TABLE_HEADER{EFI_RUNTIME_SERVICES_SIGNATURE, EFI_2_70_SYSTEM_TABLE_REVISION,
                                    sizeof(EFI_RUNTIME_SERVICES), 0, 0};
  F->Runtime.Hdr.CRC32 = Crc32(&F->Runtime, sizeof(F->Runtime));

  EFI_SYSTEM_TABLE& S = F->System;
  S.Hdr = EFI_TABLE_HEADER{EFI_SYSTEM_TABLE_SIGNATURE, EFI_2_70_SYSTEM_TABLE_REVISION, sizeof(EFI_SYSTEM_TABLE), 0, 0};
  S.FirmwareVendor = gFirmwareVendor;
  S.FirmwareRevision = FIRMWARE_REVISION;
  S.BootServices = &F->Boot;
  S.RuntimeServices = &F->Runtime;
  F->UpdateSystemTableCrc();

  // The handlers below are stored inside the object that Raw points to, so they cannot outlive it,
  // and moving the unique_ptr to the caller leaves the address unchanged.
  FIRMWARE* Raw = F.get();
  F->TheHandles.SetFirmwareAgent(F->TheImages.FirmwareImage());
  F->TheEvents.SetCloseObserver([Raw](EFI_EVENT Event) { Raw->TheHandles.ForgetEvent(Event); });
  F->TheEvents.SetExhaustedHandler([Raw] {
    std::fprintf(stderr, "uefi-host: no more input, and nothing else can end the wait for an event\n");
    Raw->EndRun(HOST_EXIT_INPUT_EXHAUSTED);
  });
  F->TheMemory.FailAllocation(Config.FailAllocationAt);
  gCurrent = Raw;
  return F;
}

// Shutdown hooks are not run here; a caller that destroys the firmware without EndRun has to call
// RunShutdownHooks itself.
FIRMWARE::~FIRMWARE() {
  if (gCurrent == this) gCurrent = nullptr;
}

// Needed after every change to Tables or System: growing the vector may move its storage, and the
// old checksum no longer matches. CRC32 is zeroed first because the sum is taken over the field
// too.
void FIRMWARE::UpdateSystemTableCrc() {
  System.NumberOfTableEntries = Tables.size();
  System.ConfigurationTable = Tables.empty() ? nullptr : Tables.data();
  System.Hdr.CRC32 = 0;
  System.Hdr.CRC32 = Crc32(&System, sizeof(System));
}

// A null Table removes the entry for Guid, a known Guid gets its pointer replaced, and a new one
// is appended, so a GUID appears at most once.
EFI_STATUS FIRMWARE::InstallConfigurationTable(const EFI_GUID* Guid, void* Table) {
  if (Guid == nullptr) return EFI_INVALID_PARAMETER;
  auto It = std::find_if(Tables.begin(), Tables.end(),
                         [&](const EFI_CONFIGURATION_TABLE& T) { return T.VendorGuid == *Guid; });
  if (Table == nullptr) {
    if (It == Tables.end()) return EFI_NOT_FOUND;
    Tables.erase(It);
  } else if (It != Tables.end()) {
    It->VendorTable = Table;
  } else {
    Tables.push_back(EFI_CONFIGURATION_TABLE{*Guid, Table});
  }
  // Done before the signal, so that a notify it runs already finds the new count, pointer and
  // checksum.
  UpdateSystemTableCrc();
  // Those who wait for the table learn of it through the event group of its
  // GUID (UEFI 2.10, 7.3.20).
  TheEvents.SignalGroup(*Guid);
  return EFI_SUCCESS;
}

void FIRMWARE::SetConsole(EFI_HANDLE InHandle, EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In, EFI_HANDLE OutHandle,
                          EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out, EFI_HANDLE ErrHandle,
                          EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Err) {
  System.ConsoleInHandle = InHandle;
  System.ConIn = In;
  System.ConsoleOutHandle = OutHandle;
  System.ConOut = Out;
  System.StandardErrorHandle = ErrHandle;
  System.StdErr = Err;
  UpdateSystemTableCrc();
}

// Raises the high half by one and clears the low half: 0x100000005 becomes 0x200000000 and 2 is
// returned. A high half of 0xFFFFFFFF wraps to 0.
UINT32 FIRMWARE::NextHighMonotonicCount() {
  MonotonicCount = ((MonotonicCount >> 32) + 1) << 32;
  return static_cast<UINT32>(MonotonicCount >> 32);
}

void FIRMWARE::ResetSystem(EFI_RESET_TYPE Type, EFI_STATUS Status, UINTN DataSize, const void* Data) {
  if (Reset) {
    Reset(Type, Status, DataSize, Data);
    return;
  }
  static constexpr const char* TYPES[] = {"Cold", "Warm", "Shutdown", "PlatformSpecific"};
  const char* TypeName = Type <= EfiResetPlatformSpecific ? TYPES[Type] : "Unknown";
  // The reset data starts with a NUL-terminated string when it is text.
  std::string Text;
  if (Data != nullptr && DataSize >= 2) {
    const auto* Chars = static_cast<const uint8_t*>(Data);
    // Reads little-endian 16-bit characters byte by byte, so Data needs no alignment. An odd last
    // byte is ignored: 5 bytes give two characters.
    for (UINTN I = 0; I + 1 < DataSize; I += 2) {
      char16_t C = static_cast<char16_t>(Chars[I] | (Chars[I + 1] << 8));
      if (C == u'\0') break;
      // One character outside printable ASCII, even a newline, marks the data as binary, and none
      // of it is printed.
      if (C < 0x20 || C > 0x7E) {
        Text.clear();
        break;
      }
      Text.push_back(static_cast<char>(C));
    }
  }
  std::fprintf(stderr, "uefi-host: ResetSystem(%s, %s)%s%s\n", TypeName, StatusName(Status).c_str(),
               Text.empty() ? "" : ": ", Text.c_str());
  EndRun(HOST_EXIT_RESET);
}

void FIRMWARE::AddShutdownHook(SHUTDOWN_HOOK Hook, void* Context) { Hooks.emplace_back(Hook, Context); }

// Both the function and its context must match; a pair added twice is removed twice.
void FIRMWARE::RemoveShutdownHook(SHUTDOWN_HOOK Hook, void* Context) {
  Hooks.erase(std::remove(Hooks.begin(), Hooks.end(), std::make_pair(Hook, Context)), Hooks.end());
}

void FIRMWARE::RunShutdownHooks() {
  while (!Hooks.empty()) {
    auto [Hook, Context] = Hooks.back();
    // Taken off the list before the call, so a hook that itself ends the run is not entered again,
    // and hooks may add or remove others while running.
    Hooks.pop_back();
    Hook(Context);
  }
}

void FIRMWARE::EndRun(int ExitCode) {
  // Comes before any cleanup, so a trap that jumps out leaves the hooks and private files
  // untouched.
  if (EndTrap) EndTrap(ExitCode);
  RunShutdownHooks();
  RemovePrivateFiles();
  // _exit does not flush stdio, so buffered output would be lost without this.
  std::fflush(nullptr);
  // The run ends inside an image: nothing above this frame may be unwound or
  // destroyed, so the process ends without running destructors.
  _exit(ExitCode);
}

// ---------------------------------------------------------------------------
// The seam (host_services.h).

EFI_SYSTEM_TABLE* SystemTable() { return gCurrent != nullptr ? gCurrent->SystemTable() : nullptr; }
// This and the other forwarders need a firmware to be up; only SystemTable and EndRun check for
// one.
UINT64 NowNanoseconds() { return gCurrent->Clock().Now(); }
bool IsVirtualTime() { return gCurrent->Clock().IsVirtual(); }
// Goes straight to the clock rather than through Stall, so timers that come due meanwhile fire at
// the next event check.
void SpendTime(UINT64 Nanoseconds) {
  CLOCK& Clock = gCurrent->Clock();
  Clock.WaitUntil(Clock.Now() + Nanoseconds, Nanoseconds);
}
void AddPollSource(POLL_FUNCTION Function, void* Context) { gCurrent->Events().AddPollSource(Function, Context); }
void RemovePollSource(POLL_FUNCTION Function, void* Context) {
  gCurrent->Events().RemovePollSource(Function, Context);
}
void SetInputSource(INPUT_PENDING_FUNCTION Function, void* Context) {
  gCurrent->Events().SetInputSource(Function, Context);
}
// With a firmware up, its own EndRun does not come back. The lines after it serve a process with
// no firmware, which has no hooks to run.
void EndRun(int ExitCode) {
  if (gCurrent != nullptr) gCurrent->EndRun(ExitCode);
  std::fflush(nullptr);
  _exit(ExitCode);
}
void AddShutdownHook(SHUTDOWN_HOOK Hook, void* Context) { gCurrent->AddShutdownHook(Hook, Context); }
void RemoveShutdownHook(SHUTDOWN_HOOK Hook, void* Context) { gCurrent->RemoveShutdownHook(Hook, Context); }
void SetConsole(EFI_HANDLE InHandle, EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In, EFI_HANDLE OutHandle,
                EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out, EFI_HANDLE ErrHandle, EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Err) {
  gCurrent->SetConsole(InHandle, In, OutHandle, Out, ErrHandle, Err);
}

}  // namespace hostfw
