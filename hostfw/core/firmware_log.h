// The firmware log (`--log FILE`): what images ask of the firmware that no
// screen shows, a line each, in the order it happened: status codes,
// watchdog calls, boot targets started, load-file requests, driver-health
// repairs, and the HII package lists still registered when the run ends.
// Tests compare it; without --log nothing is written.
#pragma once

#include <string>

namespace hostfw {

// Creates (truncates) the file; false with Error when it cannot be written.
bool OpenFirmwareLog(const std::string& Path, std::string* Error);
void CloseFirmwareLog();
bool FirmwareLogOpen();
// Appends Line and a line end, written through at once so that a run that
// ends abruptly (ResetSystem) keeps every line.
void FirmwareLog(const std::string& Line);

}  // namespace hostfw
