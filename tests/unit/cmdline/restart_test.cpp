// Two runs of uefi-host over one variable file: what the shell stores as
// non-volatile outlives the run, what it stores as volatile does not. The
// cmdline test image sets and reads the variables through the shell protocol.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// uefi-host, the images folder and this test program share the build folder.
fs::path BuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

class RESTART_TEST : public ::testing::Test {
 protected:
  void SetUp() override {
    Work = fs::path(::testing::TempDir()) / ("cmdline-restart-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Work);
    fs::create_directories(Work / "volume");
    fs::copy_file(BuildFolder() / "images" / "CmdlineArgv.efi", Work / "volume" / "CmdlineArgv.efi");
  }
  void TearDown() override { fs::remove_all(Work); }

  // The transcript of one shell run that types Keys.
  std::string Run(const std::string& Keys) {
    const fs::path Transcript = Work / "transcript";
    const std::string Command =
        "timeout 60 " + (BuildFolder() / "uefi-host").string() + " --fs " + (Work / "volume").string() + " --vars " +
        (Work / "variables").string() + " --transcript " + Transcript.string() + " --keys '" + Keys + "' " +
        (BuildFolder() / "images" / "Shell.efi").string() + " -nostartup -noversion </dev/null >/dev/null 2>&1";
    (void)std::system(Command.c_str());
    std::ifstream Input(Transcript);
    std::stringstream Text;
    Text << Input.rdbuf();
    return Text.str();
  }

  fs::path Work;
};

TEST_F(RESTART_TEST, NonVolatileVariablesOutliveTheRun) {
  const std::string First = Run("cmdlineargv -setenvnv kept disk -setenv gone memory -getenv gone{enter}");
  EXPECT_NE(First.find("SetEnv(kept) = Success"), std::string::npos) << First;
  EXPECT_NE(First.find("GetEnv(gone) = memory"), std::string::npos) << First;
  const std::string Second = Run("cmdlineargv -getenv kept -getenv gone{enter}");
  EXPECT_NE(Second.find("GetEnv(kept) = disk"), std::string::npos) << Second;
  EXPECT_NE(Second.find("GetEnv(gone) = (null)"), std::string::npos) << Second;
}

TEST_F(RESTART_TEST, VariablesSetAtThePromptFollowTheirKind) {
  (void)Run("set kept disk{enter}set -v gone memory{enter}");
  const std::string Second = Run("echo [%kept%] [%gone%]{enter}");
  EXPECT_NE(Second.find("\n[disk] []"), std::string::npos) << Second;
}

}  // namespace
