// The private copies of loaded images, remembered where a dying process can
// still reach them: a crash inside an image (or a sanitizer report) must not
// leave copies of multi-megabyte images behind in the temporary directory.
#pragma once

#include <string>

namespace hostfw {

void TrackPrivateFile(const std::string& Path);
void UntrackPrivateFile(const std::string& Path);
// Deletes every tracked file; safe to call from a signal handler.
void RemovePrivateFiles();
// Removes the files when the process dies of a fatal signal or a sanitizer
// report. Under AddressSanitizer its own handlers stay in place and the
// cleanup runs from its death callback, after the report was symbolized.
void InstallCrashCleanup();

}  // namespace hostfw
