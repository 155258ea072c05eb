/*
 * Parses comma-separated settings into a SAMPLE_DATA record and keeps one global copy for readers.
 * The two steps are separate: ParseSampleData writes only to the caller's record, and readers see
 * a change once SetSampleData copies a record into gData.
 */
#include "hostfw/devices/sample_data.h"

#include <cstdlib>

namespace hostfw {

namespace {

SAMPLE_DATA gData;

bool ParseNumber(std::string_view Text, int Base, unsigned long Max, unsigned long* Value) {
  // Empty text must be refused here: strtoul would return 0 with End on the terminator, which
  // looks like a parsed number.
  if (Text.empty() || Text.size() > 16) return false;
  const std::string Copy(Text);
  char* End = nullptr;
  *Value = std::strtoul(Copy.c_str(), &End, Base);
  return *End == 0 && *Value <= Max;
}

bool ParseOne(std::string_view Item, SAMPLE_DATA* Data) {
  const size_t Equals = Item.find('=');
  const std::string_view Key = Item.substr(0, Equals);
  const std::string_view Value = Equals == std::string_view::npos ? std::string_view() : Item.substr(Equals + 1);
  unsigned long Number = 0;
  if (Key == "cycle" && Equals == std::string_view::npos) {
    Data->Cycle = true;
  } else if (Key == "config-action") {
    // The index is cast to the enum, so the order must follow its values: "restart" is 2,
    // EfiDriverConfigurationActionRestartController.
    static constexpr std::string_view ACTIONS[] = {"none", "stop", "restart", "reboot"};
    for (size_t I = 0; I < 4; ++I) {
      if (Value == ACTIONS[I]) {
        Data->ConfigAction = static_cast<EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED>(I);
        return true;
      }
    }
    return false;
  } else if (Key == "diag-status") {
    if (Value == "success") {
      Data->DiagnosticsStatus = EFI_SUCCESS;
    } else if (Value == "device-error") {
      Data->DiagnosticsStatus = EFI_DEVICE_ERROR;
    } else if (Value == "unsupported") {
      Data->DiagnosticsStatus = EFI_UNSUPPORTED;
    } else {
      return false;
    }
  } else if (Key == "fmp-version" && ParseNumber(Value, 10, 5, &Number) && Number >= 1) {
    Data->FmpDescriptorVersion = static_cast<UINT32>(Number);
  } else if (Key == "isa" && ParseNumber(Value, 16, 0xFFFFFFFF, &Number)) {
    Data->DebugIsa = static_cast<UINT32>(Number);
  } else {
    // Numbers out of range also end up here, as the limits are part of the conditions above:
    // fmp-version=6 is reported like an unknown key.
    return false;
  }
  return true;
}

}  // namespace

// Fields not named keep their values, and settings ahead of a bad one remain applied to Data on
// failure.
bool ParseSampleData(std::string_view Text, SAMPLE_DATA* Data, std::string* Error) {
  while (!Text.empty()) {
    const size_t Comma = Text.find(',');
    const std::string_view Item = Text.substr(0, Comma);
    if (!ParseOne(Item, Data)) {
      *Error = "unknown sample setting '" + std::string(Item) + "'";
      return false;
    }
    if (Comma == std::string_view::npos) break;
    Text.remove_prefix(Comma + 1);
  }
  return true;
}

// Returns a reference to the global, so a caller that keeps it sees later SetSampleData calls.
const SAMPLE_DATA& SampleData() { return gData; }
void SetSampleData(const SAMPLE_DATA& Data) { gData = Data; }

}  // namespace hostfw
