// Boot targets: files that stand for bootable images in tests. A file whose
// first line is "uefi-host boot target" loads as an application that logs
// that it was started (with its device path and load options), prints what
// it is told to, and returns the status it is told to, with exit data:
//
//   uefi-host boot target
//   status=EFI_NOT_FOUND      (a status name or number; EFI_SUCCESS when absent)
//   exit-data=TEXT            (returned with the status through Exit)
//   print=TEXT                (printed on the console, then a line end)
//
// The log line: "boot target PATH started, load options "TEXT"" (UCS-2 text
// with its NUL), or the options' bytes in hexadecimal, or "no load options".
#pragma once

namespace hostfw {

// Makes LoadImage take boot target files.
void InstallBootTargets();

}  // namespace hostfw
