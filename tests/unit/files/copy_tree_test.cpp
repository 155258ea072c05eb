// cp -r and mv of a tree of 1,000 files between two volumes, checked from the
// host afterwards: every file arrives byte for byte, and mv leaves nothing
// behind. The shell runs in uefi-host as a user would start it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// uefi-host, the images folder and this test program share the build folder.
fs::path BuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

std::string ReadFile(const fs::path& Path) {
  std::ifstream Input(Path, std::ios::binary);
  std::stringstream Bytes;
  Bytes << Input.rdbuf();
  return Bytes.str();
}

// Relative path -> content of every regular file below Root.
std::map<std::string, std::string> Tree(const fs::path& Root) {
  std::map<std::string, std::string> Files;
  if (!fs::exists(Root)) return Files;
  for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
    if (Entry.is_regular_file()) Files[fs::relative(Entry.path(), Root).string()] = ReadFile(Entry.path());
  }
  return Files;
}

class COPY_TREE_TEST : public ::testing::Test {
 protected:
  void SetUp() override {
    Work = fs::path(::testing::TempDir()) / ("files-tree-" + std::to_string(::getpid()));
    fs::remove_all(Work);
    fs::create_directories(Work / "b");
    // Ten directories of a hundred files, sizes from empty to a few copy
    // blocks, so that short, exact and multi-block transfers all occur.
    for (int Directory = 0; Directory < 10; ++Directory) {
      const fs::path Folder = Work / "a" / "tree" / ("d" + std::to_string(Directory));
      fs::create_directories(Folder);
      for (int File = 0; File < 100; ++File) {
        const int Number = Directory * 100 + File;
        std::string Content(static_cast<size_t>((Number * 37) % 9000), '\0');
        for (size_t I = 0; I < Content.size(); ++I) Content[I] = static_cast<char>((I * 131 + Number) & 0xFF);
        std::ofstream(Folder / ("f" + std::to_string(File) + ".bin"), std::ios::binary) << Content;
      }
    }
    Original = Tree(Work / "a" / "tree");
    ASSERT_EQ(Original.size(), 1000u);
  }
  void TearDown() override { fs::remove_all(Work); }

  std::string Run(const std::string& Keys) {
    const fs::path Transcript = Work / "transcript";
    const std::string Command =
        "timeout 300 " + (BuildFolder() / "uefi-host").string() + " --fs " + (Work / "a").string() + " --fs " +
        (Work / "b").string() + " --transcript " + Transcript.string() + " --keys '" + Keys + "' " +
        (BuildFolder() / "images" / "Shell.efi").string() + " -nostartup -noversion </dev/null >/dev/null 2>&1";
    (void)std::system(Command.c_str());
    std::string Text = ReadFile(Transcript);
    for (size_t At = Text.find("\r\n"); At != std::string::npos; At = Text.find("\r\n", At)) Text.erase(At, 1);
    return Text;
  }

  fs::path Work;
  std::map<std::string, std::string> Original;
};

TEST_F(COPY_TREE_TEST, CopyOfATreeToAnotherVolumeIsByteIdentical) {
  const std::string Transcript = Run("cp -q -r fs0:\\\\tree fs1:\\\\{enter}echo %lasterror%{enter}");
  EXPECT_NE(Transcript.find("\\\nShell> echo %lasterror%\n0x0\n"), std::string::npos) << Transcript.substr(0, 2000);
  EXPECT_TRUE(Tree(Work / "b" / "tree") == Original);
  EXPECT_TRUE(Tree(Work / "a" / "tree") == Original);
}

TEST_F(COPY_TREE_TEST, MoveOfATreeToAnotherVolumeLeavesNothingBehind) {
  const std::string Transcript = Run("mv fs0:\\\\tree fs1:\\\\moved{enter}echo %lasterror%{enter}");
  EXPECT_NE(Transcript.find("- [ok]\n"), std::string::npos) << Transcript.substr(0, 2000);
  EXPECT_TRUE(Tree(Work / "b" / "moved") == Original);
  EXPECT_FALSE(fs::exists(Work / "a" / "tree"));
}

}  // namespace
