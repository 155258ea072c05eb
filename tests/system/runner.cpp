// Runs the system-test cases: each case starts an image in uefi-host on fresh
// copies of its volume fixtures and compares the run with what the case expects.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/system/case_file.h"

namespace fs = std::filesystem;

namespace systest {
namespace {

std::string ReadFile(const fs::path& Path) {
  std::ifstream Input(Path, std::ios::binary);
  std::stringstream Content;
  Content << Input.rdbuf();
  return Content.str();
}

// Drops a carriage return only directly before a line feed: "a\r\r\nb" becomes "a\r\nb", and a
// lone one stays visible to the comparison.
std::string WithoutCarriageReturns(const std::string& Text) {
  std::string Result;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') continue;
    Result += Text[I];
  }
  return Result;
}

// Makes one shell word of any text. Each single quote inside closes the string, adds an escaped
// quote and opens it again, so a'b becomes 'a'\''b'.
std::string ShellQuote(const std::string& Text) {
  std::string Quoted = "'";
  for (char Char : Text) {
    if (Char == '\'') {
      Quoted += "'\\''";
    } else {
      Quoted += Char;
    }
  }
  return Quoted + "'";
}

// The screens of a dump file: one per {screen} step, each ended by a line of
// one form feed, then the final one; trailing blank lines dropped.
std::vector<std::string> SplitScreens(const std::string& Dump) {
  // "A\n\f\nB\n" gives "A" and "B". Text without a marker, even empty text, still gives one
  // screen, so the result has at least one entry; TestBody relies on that when it subtracts one.
  std::vector<std::string> Screens;
  size_t Start = 0;
  for (;;) {
    const size_t End = Dump.find("\f\n", Start);
    std::string Screen = Dump.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
    while (!Screen.empty() && Screen.back() == '\n') Screen.pop_back();
    Screens.push_back(Screen);
    if (End == std::string::npos) return Screens;
    Start = End + 2;
  }
}

// Files on a volume are compared as text: UCS-2 with a byte-order mark is
// turned into UTF-8 so that the case file can hold it.
// "@/PATH" names a file of the source tree; anything else is as written.
std::string TreePath(const std::string& Text) {
  // Searching backwards from position 0 can match only at the very start. The tree's root lies two
  // folders above the system tests, so "@/demo/x" becomes demo/x below that root.
  if (Text.rfind("@/", 0) != 0) return Text;
  return (fs::path(TESSEL_SYSTEM_TESTS).parent_path().parent_path() / Text.substr(2)).string();
}

// Without the FF FE mark the bytes come back unchanged. Otherwise each little-endian unit is
// encoded on its own, and an odd last byte is dropped. For example FF FE E9 00 holds the unit
// 0xE9, which becomes the two bytes C3 A9.
std::string DecodeVolumeFile(const std::string& Bytes) {
  if (Bytes.size() < 2 || static_cast<unsigned char>(Bytes[0]) != 0xFF ||
      static_cast<unsigned char>(Bytes[1]) != 0xFE) {
    return Bytes;
  }
  std::string Text;
  for (size_t I = 2; I + 1 < Bytes.size(); I += 2) {
    const unsigned Unit = static_cast<unsigned char>(Bytes[I]) | (static_cast<unsigned char>(Bytes[I + 1]) << 8);
    if (Unit < 0x80) {
      Text += static_cast<char>(Unit);
    } else if (Unit < 0x800) {
      Text += static_cast<char>(0xC0 | (Unit >> 6));
      Text += static_cast<char>(0x80 | (Unit & 0x3F));
    } else {
      Text += static_cast<char>(0xE0 | (Unit >> 12));
      Text += static_cast<char>(0x80 | ((Unit >> 6) & 0x3F));
      Text += static_cast<char>(0x80 | (Unit & 0x3F));
    }
  }
  return Text;
}

// "1:\dir\a.txt" becomes dir/a.txt in the second volume's folder. An index that is not a number,
// or has no volume, throws.
fs::path VolumeFilePath(const std::vector<fs::path>& Volumes, const std::string& ShellPath) {
  const auto Colon = ShellPath.find(':');
  const size_t Index = std::stoul(ShellPath.substr(0, Colon));
  std::string Relative = ShellPath.substr(Colon + 1);
  for (char& Char : Relative) {
    if (Char == '\\') Char = '/';
  }
  while (!Relative.empty() && Relative[0] == '/') Relative.erase(0, 1);
  // The leading slashes had to go first: joining a path with an absolute one discards the left
  // side, and the result would point outside the volume.
  return Volumes.at(Index) / Relative;
}

// One case as a test object. It owns its copy of the case, and TestBody does everything in order:
// prepare the work folder, build the command, run it, compare what it left behind.
class SYSTEM_CASE : public ::testing::Test {
 public:
  explicit SYSTEM_CASE(TEST_CASE Case) : Case_(std::move(Case)) {}

  void TestBody() override {
    // The process id separates test programs running side by side, the object's address the cases
    // within one program.
    const fs::path Work = fs::temp_directory_path() / ("tessel-system-" + std::to_string(getpid()) + "-" +
                                                       std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::remove_all(Work);
    fs::create_directories(Work);
    std::vector<fs::path> Volumes;
    std::vector<std::string> VolumeOptions;
    for (size_t I = 0; I < Case_.Volumes.size(); ++I) {
      const fs::path Volume = Work / ("volume" + std::to_string(I));
      // "fixture,usb": the volume options of uefi-host follow the name.
      const std::string Name = Case_.Volumes[I].substr(0, Case_.Volumes[I].find(','));
      // Keeps the comma with the options: "fixture,usb" splits into "fixture" and ",usb", ready to
      // be appended to the volume's path. Without a comma the name is the whole entry and the
      // options are empty.
      VolumeOptions.push_back(Case_.Volumes[I].substr(Name.size()));
      if (Name == "-") {
        fs::create_directories(Volume);
      } else if (Name == "@images") {
        fs::create_directories(Volume);
        for (const auto& Image : fs::directory_iterator(TESSEL_IMAGES)) {
          if (Image.path().extension() == ".efi") fs::copy(Image.path(), Volume / Image.path().filename());
        }
      } else {
        const fs::path Fixture = fs::path(TESSEL_SYSTEM_TESTS) / "fixtures" / Name;
        ASSERT_TRUE(fs::is_directory(Fixture)) << "no fixture " << Fixture;
        fs::copy(Fixture, Volume, fs::copy_options::recursive);
        // Listings show file times: every fixture entry gets the same fixed
        // time (2025-01-01 00:00:00 UTC), whenever the fixture was checked out.
        const auto Fixed = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1735689600)));
        // The root folder is not among the iterator's entries, so it is set by itself afterwards.
        for (const auto& Entry : fs::recursive_directory_iterator(Volume)) fs::last_write_time(Entry.path(), Fixed);
        fs::last_write_time(Volume, Fixed);
      }
      Volumes.push_back(Volume);
    }

    // Without start variables no file is written, yet the host still gets the path through --vars.
    // The same file is read again after the run for the "--- variables" check.
    if (!Case_.Variables.empty()) WriteVariableFile((Work / "variables").string(), Case_.Variables);
    // A run that takes longer than 120 seconds is ended with exit code 124, which then shows up as
    // a wrong exit code.
    std::string Command = "timeout 120 " + ShellQuote(TESSEL_UEFI_HOST);
    for (size_t I = 0; I < Volumes.size(); ++I) {
      Command += " --fs " + ShellQuote(Volumes[I].string() + VolumeOptions[I]);
    }
    // Disk images are copies, as volumes are: a case may write to them.
    std::vector<fs::path> Disks;
    for (size_t I = 0; I < Case_.Disks.size(); ++I) {
      // Split as for volumes: the name up to the comma picks the fixture, the rest goes to the
      // host behind the copy's path.
      const std::string Name = Case_.Disks[I].substr(0, Case_.Disks[I].find(','));
      const fs::path Image = Work / ("disk" + std::to_string(I));
      fs::copy_file(fs::path(TESSEL_SYSTEM_TESTS) / "fixtures" / Name, Image);
      Command += " --disk " + ShellQuote(Image.string() + Case_.Disks[I].substr(Name.size()));
      Disks.push_back(Image);
    }
    Command += " --vars " + ShellQuote((Work / "variables").string());
    Command += " --transcript " + ShellQuote((Work / "transcript").string());
    Command += " --screen-dump " + ShellQuote((Work / "screen").string());
    Command += " --screen-attributes " + ShellQuote((Work / "attributes").string());
    if (Case_.HasLog) Command += " --log " + ShellQuote((Work / "log").string());
    for (const auto& Driver : Case_.Drivers) {
      Command += " --driver " + ShellQuote((fs::path(TESSEL_IMAGES) / Driver).string());
    }
    Command += " --keys " + ShellQuote(Case_.Keys);
    for (const auto& Argument : Case_.HostArguments) Command += " " + ShellQuote(TreePath(Argument));
    Command += " " + ShellQuote((fs::path(TESSEL_IMAGES) / Case_.Image).string());
    // Left unquoted so that the shell splits it into separate arguments. Characters special to the
    // shell must therefore be quoted in the case itself.
    if (!Case_.ImageArguments.empty()) Command += " " + Case_.ImageArguments;
    Command += " </dev/null 2>" + ShellQuote((Work / "stderr").string());

    const int Status = std::system(Command.c_str());
    // An ASSERT leaves TestBody at once, and the work folder stays. The checks from here on use
    // EXPECT, so one run reports all its differences together.
    ASSERT_TRUE(WIFEXITED(Status)) << Command;
    const int ExitCode = WEXITSTATUS(Status);
    const std::string Transcript = WithoutCarriageReturns(ReadFile(Work / "transcript"));
    const std::string Where = Case_.SourceFile + ":" + std::to_string(Case_.SourceLine);

    EXPECT_EQ(ExitCode, Case_.ExpectedExit) << Where << "\nstderr:\n"
                                            << ReadFile(Work / "stderr") << "\ntranscript:\n"
                                            << Transcript;
    if (Case_.HasTranscript) {
      EXPECT_EQ(Transcript, Case_.Transcript) << Where;
    }
    // Each search starts behind the previous match, so the wanted texts must appear in order and
    // without overlap. A missing one leaves the position alone, and the later ones are still
    // looked for.
    size_t From = 0;
    for (const auto& Wanted : Case_.TranscriptHas) {
      const auto Found = Transcript.find(Wanted, From);
      EXPECT_NE(Found, std::string::npos) << Where << ": missing, in order: " << Wanted << "\ntranscript:\n"
                                          << Transcript;
      if (Found != std::string::npos) From = Found + Wanted.size();
    }
    const std::vector<std::string> Screens = SplitScreens(ReadFile(Work / "screen"));
    const std::vector<std::string> Colours = SplitScreens(ReadFile(Work / "attributes"));
    // The last piece is the final screen, not a step. Three pieces mean two steps, and the case
    // may then hold two blocks, or three to check the final screen too.
    const size_t Steps = Screens.size() - 1;
    if (!Case_.Screens.empty()) {
      EXPECT_TRUE(Case_.Screens.size() == Steps || Case_.Screens.size() == Steps + 1)
          << Where << ": " << Case_.Screens.size() << " screen blocks for " << Steps << " {screen} steps";
    }
    // A wrong number of blocks was only reported above, so both sizes bound the loop. The
    // attributes come from a file of their own and get their own bound below.
    for (size_t I = 0; I < Case_.Screens.size() && I < Screens.size(); ++I) {
      const std::string Which = I < Steps ? "{screen} step " + std::to_string(I + 1) : "the final screen";
      if (Case_.Screens[I].HasText) {
        EXPECT_EQ(Screens[I], Case_.Screens[I].Text) << Where << ": " << Which;
      }
      if (Case_.Screens[I].HasAttributes && I < Colours.size()) {
        EXPECT_EQ(Colours[I], Case_.Screens[I].Attributes) << Where << ": colours of " << Which;
      }
    }
    if (Case_.HasLog) {
      // Trailing line feeds are cut from the written log only; the expected text must come without
      // them.
      std::string Log = ReadFile(Work / "log");
      while (!Log.empty() && Log.back() == '\n') Log.pop_back();
      EXPECT_EQ(Log, Case_.Log) << Where;
    }
    for (const auto& File : Case_.Files) {
      const std::string Bytes = ReadFile(VolumeFilePath(Volumes, File.ShellPath));
      if (File.SameAs.empty()) {
        EXPECT_EQ(DecodeVolumeFile(Bytes), File.Content) << Where << ": " << File.ShellPath;
      } else {
        // Compared as a plain truth value, so a failure names the two files instead of printing
        // their bytes.
        EXPECT_TRUE(Bytes == ReadFile(TreePath(File.SameAs))) << Where << ": " << File.ShellPath << " differs from "
                                                              << File.SameAs;
      }
    }
    if (Case_.HasVariables) {
      EXPECT_EQ(DescribeGlobalVariables(ReadVariableFile((Work / "variables").string())), Case_.ExpectedVariables)
          << Where;
    }
    // The index counts the case's disks from 0; one without a disk makes at() throw.
    for (const auto& [Index, SameAs] : Case_.DiskBytes) {
      EXPECT_TRUE(ReadFile(Disks.at(Index)) == ReadFile(TreePath(SameAs)))
          << Where << ": disk " << Index << " differs from " << SameAs;
    }
    // After a failure the folder stays, with the volumes, transcript and stderr of the run to look
    // into.
    if (!HasFailure()) fs::remove_all(Work);
  }

 private:
  TEST_CASE Case_;
};

// Letters and digits stay, everything else becomes an underscore: "copy -r" gives "copy__r".
std::string TestName(const std::string& Text) {
  std::string Name;
  for (char Char : Text) Name += std::isalnum(static_cast<unsigned char>(Char)) ? Char : '_';
  return Name;
}

void RegisterCases() {
  std::vector<fs::path> Files;
  for (const auto& Entry : fs::recursive_directory_iterator(TESSEL_SYSTEM_TESTS)) {
    if (Entry.path().extension() == ".test") Files.push_back(Entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the order of registration the same from
  // run to run.
  std::sort(Files.begin(), Files.end());
  for (const auto& File : Files) {
    // The path below the system tests, without its extension, names the suite: shell/copy.test
    // gives shell_copy.
    const std::string Suite = TestName(fs::relative(File, TESSEL_SYSTEM_TESTS).replace_extension().string());
    // The factory runs later, inside RUN_ALL_TESTS, when this vector is gone, so the lambda
    // captures the case by value.
    for (auto& Case : ReadCaseFile(File.string())) {
      ::testing::RegisterTest(Suite.c_str(), TestName(Case.Name).c_str(), nullptr, nullptr, File.c_str(),
                              Case.SourceLine, [Case]() -> ::testing::Test* { return new SYSTEM_CASE(Case); });
    }
  }
}

}  // namespace
}  // namespace systest

int main(int Argc, char** Argv) {
  ::testing::InitGoogleTest(&Argc, Argv);
  // Registration must be finished before RUN_ALL_TESTS. A malformed case file throws here, before
  // any test has run.
  systest::RegisterCases();
  return RUN_ALL_TESTS();
}
