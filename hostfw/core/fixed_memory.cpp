#include "hostfw/core/fixed_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "hostfw/core/host_services.h"

namespace hostfw {
namespace {

struct RANGE {
  uint64_t Base;
  uint64_t Size;
  int Protection;
};
constexpr RANGE RANGES[] = {
    {MEMORY_WINDOW_BASE, MEMORY_WINDOW_SIZE, PROT_READ | PROT_WRITE},
    {INACCESSIBLE_BASE, INACCESSIBLE_SIZE, PROT_NONE},
    {IO_PORT_WINDOW_BASE, IO_PORT_SPACE_SIZE, PROT_READ | PROT_WRITE},
};

constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS};
struct sigaction gPrevious[2];
volatile sig_atomic_t gGuardLive = 0;

bool Within(uint64_t Address, uint64_t Size, uint64_t Base, uint64_t Limit) {
  return Size != 0 && Address >= Base && Address - Base < Limit && Size <= Limit - (Address - Base);
}

// The fault is synchronous: the image's own load or store, never one inside the
// allocator, so ending the run from here is as safe as from the image itself.
void OnFault(int Signal, siginfo_t* Info, void*) {
  const auto Address = reinterpret_cast<uint64_t>(Info->si_addr);
  const int Slot = Signal == SIGSEGV ? 0 : 1;
  if (gGuardLive != 0 && Within(Address, 1, INACCESSIBLE_BASE, INACCESSIBLE_SIZE)) {
    char Line[96];
    const int Length = std::snprintf(Line, sizeof(Line), "uefi-host: access to inaccessible memory at 0x%016llX\n",
                                     static_cast<unsigned long long>(Address));
    (void)!write(STDERR_FILENO, Line, static_cast<size_t>(Length));
    EndRun(HOST_EXIT_FAULT);
  }
  // Not ours: with the previous handler back, the access faults again and
  // goes where it would have gone (a sanitizer's report, the crash clean-up).
  sigaction(Signal, &gPrevious[Slot], nullptr);
}

void CatchFaults() {
  for (int I = 0; I < 2; ++I) {
    struct sigaction Current {};
    sigaction(FAULT_SIGNALS[I], nullptr, &Current);
    if ((Current.sa_flags & SA_SIGINFO) != 0 && Current.sa_sigaction == OnFault) continue;
    struct sigaction Ours {};
    Ours.sa_sigaction = OnFault;
    // SA_NODEFER: a test's trap leaves the handler by longjmp and must find
    // the signal unblocked the next time.
    Ours.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&Ours.sa_mask);
    sigaction(FAULT_SIGNALS[I], &Ours, &gPrevious[I]);
  }
}

}  // namespace

bool InMemoryWindow(uint64_t Address, uint64_t Size) {
  return Within(Address, Size, MEMORY_WINDOW_BASE, MEMORY_WINDOW_SIZE);
}

bool InIoPortSpace(uint64_t Port, uint64_t Size) { return Within(Port, Size, 0, IO_PORT_SPACE_SIZE); }

bool FIXED_MEMORY::Map(std::string& Error) {
  for (unsigned I = 0; I < sizeof(RANGES) / sizeof(RANGES[0]); ++I) {
    const RANGE& R = RANGES[I];
    void* Wanted = reinterpret_cast<void*>(R.Base);
    void* Got = mmap(Wanted, R.Size, R.Protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (Got != Wanted) {
      if (Got != MAP_FAILED) munmap(Got, R.Size);
      char Text[96];
      std::snprintf(Text, sizeof(Text), "cannot map the fixed memory at 0x%llX: %s",
                    static_cast<unsigned long long>(R.Base), std::strerror(errno));
      Error = Text;
      Unmap();
      return false;
    }
    MappedRanges |= 1U << I;
  }
  auto* Window = reinterpret_cast<uint8_t*>(MEMORY_WINDOW_BASE);
  for (uint64_t I = 0; I < MEMORY_WINDOW_SIZE; ++I) Window[I] = static_cast<uint8_t>(I);
  CatchFaults();
  gGuardLive = 1;
  return true;
}

void FIXED_MEMORY::Unmap() {
  gGuardLive = 0;
  for (unsigned I = 0; I < sizeof(RANGES) / sizeof(RANGES[0]); ++I)
    if ((MappedRanges & (1U << I)) != 0) munmap(reinterpret_cast<void*>(RANGES[I].Base), RANGES[I].Size);
  MappedRanges = 0;
}

FIXED_MEMORY::~FIXED_MEMORY() { Unmap(); }

}  // namespace hostfw
