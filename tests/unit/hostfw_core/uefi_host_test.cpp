// uefi-host as a program: its exit codes, its stderr lines, its transcript.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hostfw/core/host_file.h"
#include "hostfw/core/host_services.h"
#include "hostfw/testing/firmware_test.h"

namespace hostfw {
namespace {

struct RUN {
  int Code;
  std::string Err;
  std::string Transcript;
};

std::string Slurp(const std::string& Path) {
  std::string Bytes;
  (void)ReadHostFile(Path, Bytes);
  return Bytes;
}

// Options go before the image, Arguments after it, Environment before the
// command; all are shell words.
RUN RunHost(const std::string& Options, const std::string& Image, const std::string& Arguments,
            const std::string& Environment = "") {
  std::string Base = "/tmp/hfcore-run-" + std::to_string(getpid());
  std::string Command = Environment + " " + UefiHostPath() + " --transcript " + Base + ".t " + Options + " " + Image +
                        " " + Arguments + " </dev/null >/dev/null 2>" + Base + ".err";
  int Status = std::system(Command.c_str());
  RUN Result{WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Slurp(Base + ".err"), Slurp(Base + ".t")};
  std::remove((Base + ".err").c_str());
  std::remove((Base + ".t").c_str());
  return Result;
}

TEST(UEFI_HOST, ExitCodesAndStatusLines) {
  std::string Probe = TestImagePath("HostfwProbe.efi");
  RUN Success = RunHost("", Probe, "check");
  EXPECT_EQ(Success.Code, 0);
  EXPECT_EQ(Success.Err, "");

  // The low 8 bits of the status, and the whole status with the exit data on stderr.
  RUN Exited = RunHost("", Probe, "exit");
  EXPECT_EQ(Exited.Code, 0x2A);
  EXPECT_EQ(Exited.Err, "uefi-host: " + Probe + " returned 0x000000000000002A: probe exit\n");

  RUN Failed = RunHost("--fail-alloc 1", Probe, "alloc");
  EXPECT_EQ(Failed.Code, 9);
  EXPECT_EQ(Failed.Err, "uefi-host: " + Probe + " returned 0x8000000000000009 (EFI_OUT_OF_RESOURCES)\n");

  RUN NotImage = RunHost("", "/dev/null", "");
  EXPECT_EQ(NotImage.Code, HOST_EXIT_USAGE);
  RUN BadOption = RunHost("--no-such-option", Probe, "");
  EXPECT_EQ(BadOption.Code, HOST_EXIT_USAGE);
}

TEST(UEFI_HOST, DriversStartBeforeTheImageInTheirOrder) {
  std::string Driver = TestImagePath("HostfwProbeDriver.efi");
  std::string Probe = TestImagePath("HostfwProbe.efi");
  RUN Two = RunHost("--driver " + Driver + " --driver " + Driver, Probe, "drivers");
  EXPECT_EQ(Two.Code, 0) << Two.Err;
  EXPECT_EQ(Two.Transcript, "probe: 2 drivers\r\n");

  // An application is no driver; a missing file is no image: the run ends
  // before the image starts.
  RUN Application = RunHost("--driver " + Probe, Probe, "drivers");
  EXPECT_EQ(Application.Code, HOST_EXIT_USAGE);
  EXPECT_EQ(Application.Err, "uefi-host: --driver: " + Probe + " is an application, not a driver\n");
  EXPECT_EQ(Application.Transcript, "");
  RUN Missing = RunHost("--driver /nonexistent.efi", Probe, "drivers");
  EXPECT_EQ(Missing.Code, HOST_EXIT_USAGE);
  EXPECT_EQ(Missing.Err, "uefi-host: --driver: cannot read /nonexistent.efi\n");
}

TEST(UEFI_HOST, ScriptedKeysRunOutWithTheirOwnExitCode) {
  RUN Run = RunHost("--keys 'ab{enter}'", TestImagePath("HostfwProbe.efi"), "echo");
  EXPECT_EQ(Run.Code, HOST_EXIT_INPUT_EXHAUSTED);
  EXPECT_EQ(Run.Transcript, "probe: type\r\nab\r");
  EXPECT_NE(Run.Err.find("uefi-host: "), std::string::npos);
  EXPECT_EQ(Run.Err.find('\n'), Run.Err.size() - 1);  // one line
}

TEST(UEFI_HOST, ACrashInsideAnImageLeavesNoPrivateCopyBehind) {
  char Directory[] = "/tmp/hfcore-crash-XXXXXX";
  ASSERT_NE(mkdtemp(Directory), nullptr);
  RUN Crashed = RunHost("", TestImagePath("HostfwProbe.efi"), "crash", std::string("TMPDIR=") + Directory);
  EXPECT_NE(Crashed.Code, 0);
  // rmdir succeeds only on an empty directory.
  EXPECT_EQ(rmdir(Directory), 0) << "private copies left in " << Directory;
}

}  // namespace
}  // namespace hostfw
