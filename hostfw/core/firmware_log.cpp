/*
 * Writes lines to one log file shared by the whole process, and drops them while none is open.
 */
#include "hostfw/core/firmware_log.h"

#include <cstdio>

namespace hostfw {

namespace {

FILE* gLog = nullptr;

}  // namespace

bool OpenFirmwareLog(const std::string& Path, std::string* Error) {
  // Closing first means a failed open leaves no log at all, not the previous one.
  CloseFirmwareLog();
  gLog = std::fopen(Path.c_str(), "w");
  if (gLog == nullptr) {
    *Error = "cannot write " + Path;
    return false;
  }
  return true;
}

void CloseFirmwareLog() {
  if (gLog != nullptr) std::fclose(gLog);
  gLog = nullptr;
}

bool FirmwareLogOpen() { return gLog != nullptr; }

void FirmwareLog(const std::string& Line) {
  if (gLog == nullptr) return;
  std::fputs(Line.c_str(), gLog);
  std::fputc('\n', gLog);
  // Flushed line by line, so an abrupt end keeps what was logged.
  std::fflush(gLog);
}

}  // namespace hostfw
