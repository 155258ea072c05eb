/*
 * Gives each test its own firmware and checks for leftovers afterwards. SetUp ends by recording a
 * baseline of pool and installed protocols, and TearDown compares the live state with it. The trap
 * set on the firmware decides what an ending run does: abort by default, or jump back while
 * RunUntilEnd is at work.
 */
#include "hostfw/testing/firmware_test.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "hostfw/core/private_files.h"
#include "platform/runtime/firmware.h"

namespace hostfw {

namespace {

// Ending the run would end the test process without a word; a test that gets
// there unexpectedly fails loudly instead.
void UnexpectedEnd(int ExitCode) {
  std::fprintf(stderr, "FIRMWARE_TEST: the run ended (exit code %d) outside RunUntilEnd\n", ExitCode);
  std::abort();
}

}  // namespace

void FIRMWARE_TEST::SetUp() {
  InstallCrashCleanup();
  std::string Error;
  Fw = FIRMWARE::Create(FirmwareConfig(), Error);
  ASSERT_TRUE(Fw) << Error;
  ASSERT_EQ(InstallUnicodeCollation(), EFI_SUCCESS);
  ASSERT_EQ(InstallHii(), EFI_SUCCESS);
  ASSERT_EQ(InstallConsole(ConsoleConfig()), EFI_SUCCESS);
  Fw->SetEndRunTrap(UnexpectedEnd);
  BindFirmware(nullptr, Fw->SystemTable());
  // Taken last, so that what the bring-up itself allocated and installed is not reported as a
  // leak.
  AcceptLiveState();
}

void FIRMWARE_TEST::AcceptLiveState() {
  PoolSerial = Fw->Memory().Serial();
  Baseline = Fw->Handles().Installed();
}

void FIRMWARE_TEST::TearDown() {
  // A failed Create leaves Fw null, and GoogleTest still calls TearDown after a fatal failure in
  // SetUp.
  if (!Fw) return;
  for (const MEMORY::BLOCK& B : Fw->Memory().LiveSince(PoolSerial))
    ADD_FAILURE() << "leaked " << (B.Pages ? "pages" : "pool") << ": " << B.Size << " bytes at " << B.Address
                  << " (allocation #" << B.Serial << ")";
  for (const HANDLE_DATABASE::INSTALLED& I : Fw->Handles().Installed()) {
    bool Known = false;
    // All three must match, so a protocol reinstalled with another interface counts as new.
    for (const HANDLE_DATABASE::INSTALLED& B : Baseline)
      if (B.Handle == I.Handle && B.Protocol == I.Protocol && B.Interface == I.Interface) Known = true;
    if (!Known) {
      char Guid[40];
      std::snprintf(Guid, sizeof(Guid), "%08X-%04X-%04X-...", I.Protocol.Data1, I.Protocol.Data2, I.Protocol.Data3);
      ADD_FAILURE() << "protocol " << Guid << " left installed on handle " << I.Handle;
    }
  }
  UninstallDevices();
  Fw.reset();
  gImageHandle = nullptr;
  gST = nullptr;
  gBS = nullptr;
  gRT = nullptr;
}

int FIRMWARE_TEST::RunUntilEnd(const std::function<void()>& Body) {
  // EndRun never returns; the trap jumps back here instead of ending the
  // test process.
  static std::jmp_buf Jump;
  // Static, so that the lambda below can reach it without a capture; hence the reset to -1 on each
  // call.
  static int Code;
  Code = -1;
  Fw->SetEndRunTrap([](int ExitCode) {
    Code = ExitCode;
    std::longjmp(Jump, 1);
  });
  // longjmp runs no destructors, so Body must hold no object that needs one when the run ends.
  if (setjmp(Jump) == 0) Body();
  Fw->SetEndRunTrap(UnexpectedEnd);
  return Code;
}

std::string TestImagePath(const std::string& Name) { return std::string(HOSTFW_TEST_IMAGE_DIR) + "/" + Name; }

std::string UefiHostPath() { return UEFI_HOST_PATH; }

}  // namespace hostfw
