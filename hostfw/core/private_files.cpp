#include "hostfw/core/private_files.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace hostfw {
namespace {

// Plain arrays: a signal handler may read them without taking locks or
// touching the allocator. More images than this at once keep working; only
// their crash cleanup is lost.
constexpr int MAX_FILES = 64;
constexpr size_t MAX_PATH = 512;
char gPaths[MAX_FILES][MAX_PATH];

void Remove() { RemovePrivateFiles(); }

void OnFatalSignal(int Signal) {
  RemovePrivateFiles();
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

}  // namespace

void TrackPrivateFile(const std::string& Path) {
  if (Path.size() >= MAX_PATH) return;
  for (auto& Slot : gPaths) {
    if (Slot[0] == '\0') {
      std::memcpy(Slot, Path.c_str(), Path.size() + 1);
      return;
    }
  }
}

void UntrackPrivateFile(const std::string& Path) {
  for (auto& Slot : gPaths)
    if (std::strcmp(Slot, Path.c_str()) == 0) Slot[0] = '\0';
}

void RemovePrivateFiles() {
  for (auto& Slot : gPaths) {
    if (Slot[0] != '\0') {
      unlink(Slot);
      Slot[0] = '\0';
    }
  }
}

namespace {

using SET_DEATH_CALLBACK = void (*)(void (*)(void));

// Each sanitizer runtime (AddressSanitizer, UndefinedBehaviorSanitizer) keeps
// a death callback of its own, so each loaded one gets it.
int RegisterWithSanitizer(dl_phdr_info* Info, size_t, void* Found) {
  const char* Name = Info->dlpi_name;
  if (Name == nullptr || (std::strstr(Name, "libasan") == nullptr && std::strstr(Name, "libubsan") == nullptr))
    return 0;
  void* Library = dlopen(Name, RTLD_LAZY | RTLD_NOLOAD);
  if (Library == nullptr) return 0;
  auto Set = reinterpret_cast<SET_DEATH_CALLBACK>(dlsym(Library, "__sanitizer_set_death_callback"));
  if (Set != nullptr) {
    Set(Remove);
    *static_cast<bool*>(Found) = true;
  }
  dlclose(Library);
  return 0;
}

}  // namespace

void InstallCrashCleanup() {
  bool Sanitized = false;
  dl_iterate_phdr(RegisterWithSanitizer, &Sanitized);
  if (Sanitized) return;
  for (int Signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGHUP})
    std::signal(Signal, OnFatalSignal);
}

}  // namespace hostfw
