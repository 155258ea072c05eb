// FIRMWARE_TEST: a GoogleTest fixture that brings up the host firmware in the
// test process (Unicode collation, HII, a detached console whose output is
// captured), binds the image runtime to it (gST, gBS, gRT), and in TearDown
// fails the test when pool memory made during the test was not freed or
// protocols installed during the test are still installed. The firmware can
// be made and destroyed any number of times in one process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostfw/core/firmware.h"
#include "hostfw/devices/devices.h"

namespace hostfw {

class FIRMWARE_TEST : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Override to change the firmware or the console before SetUp brings them up.
  virtual FIRMWARE_CONFIG FirmwareConfig() const { return FIRMWARE_CONFIG{}; }
  virtual CONSOLE_CONFIG ConsoleConfig() const { return CONSOLE_CONFIG{}; }

  FIRMWARE& Firmware() { return *Fw; }
  EFI_SYSTEM_TABLE* ST() { return Fw->SystemTable(); }
  EFI_BOOT_SERVICES* BS() { return Fw->SystemTable()->BootServices; }
  EFI_RUNTIME_SERVICES* RT() { return Fw->SystemTable()->RuntimeServices; }
  // Everything printed on the console so far (UTF-8).
  std::string Transcript() const { return ConsoleTranscript(); }

  // Runs Body; when the run ends inside it (input exhausted, ResetSystem),
  // returns the exit code uefi-host would have had, else -1.
  int RunUntilEnd(const std::function<void()>& Body);

  // Forgets what is live now, so TearDown does not report it (for a test that
  // leaves something on purpose, such as a resident driver).
  void AcceptLiveState();

 private:
  std::unique_ptr<FIRMWARE> Fw;
  uint64_t PoolSerial = 0;
  std::vector<HANDLE_DATABASE::INSTALLED> Baseline;
};

// The path of a test image built from hostfw/testing/images.
std::string TestImagePath(const std::string& Name);
// The path of the uefi-host program of this build.
std::string UefiHostPath();

}  // namespace hostfw
