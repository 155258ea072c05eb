// The fixture of the device-path tests: the host firmware for pool memory (its
// TearDown fails a test that leaks), and conversions between the library's pool
// results and std strings.
#pragma once

#include <string>
#include <vector>

#include "devpath/devpath.h"
#include "hostfw/testing/firmware_test.h"

class DEVPATH_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  static std::u16string Wide(const std::string& Text) { return std::u16string(Text.begin(), Text.end()); }

  static std::string Narrow(const CHAR16* Text) {
    std::string Out;
    for (; Text != nullptr && *Text != 0; ++Text) Out += *Text < 0x80 ? static_cast<char>(*Text) : '?';
    return Out;
  }

  // The text of a path; "<null>" when the conversion gave nothing.
  static std::string Text(const EFI_DEVICE_PATH_PROTOCOL* Path, bool DisplayOnly = false, bool Shortcuts = false) {
    POOL_PTR<CHAR16> Converted(ConvertDevicePathToText(Path, DisplayOnly, Shortcuts));
    return Converted ? Narrow(Converted.Get()) : "<null>";
  }

  static DEVICE_PATH_PTR Parse(const std::string& Text, EFI_STATUS* Status = nullptr) {
    EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
    const EFI_STATUS Result = ConvertTextToDevicePath(Wide(Text).c_str(), &Path);
    if (Status != nullptr) *Status = Result;
    return DEVICE_PATH_PTR(Path);
  }

  static std::vector<UINT8> Bytes(const EFI_DEVICE_PATH_PROTOCOL* Path) {
    const auto* Start = reinterpret_cast<const UINT8*>(Path);
    return std::vector<UINT8>(Start, Start + GetDevicePathSize(Path));
  }
};
