// cp, cp -r and ls -r run by the Shell image in uefi-host with -exit, each less
// a run of an empty script, against the host's cp and ls -lR on the same
// directories. A ratio is how many times longer the shell takes.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int RUNS = 2;
constexpr std::uintmax_t BIG_FILE_BYTES = 256ull << 20;
constexpr int TREE_DIRECTORIES = 100;
constexpr int FILES_PER_DIRECTORY = 100;

const fs::path& Work() {
  static const fs::path Directory = fs::temp_directory_path() / ("files-cmds-bench-" + std::to_string(::getpid()));
  return Directory;
}
fs::path Source() { return Work() / "a"; }
fs::path Target() { return Work() / "b"; }

void MakeVolumes() {
  fs::create_directories(Source());
  fs::create_directories(Target());
  {
    std::ofstream Big(Source() / "big.bin", std::ios::binary);
    std::vector<char> Block(1 << 20);
    for (size_t I = 0; I < Block.size(); ++I) Block[I] = static_cast<char>(I * 131 + I / 4096);
    for (std::uintmax_t Written = 0; Written < BIG_FILE_BYTES; Written += Block.size()) {
      Big.write(Block.data(), static_cast<std::streamsize>(Block.size()));
    }
  }
  for (int Directory = 0; Directory < TREE_DIRECTORIES; ++Directory) {
    const fs::path Folder = Source() / "tree" / ("d" + std::to_string(Directory));
    fs::create_directories(Folder);
    for (int File = 0; File < FILES_PER_DIRECTORY; ++File) {
      std::ofstream(Folder / ("f" + std::to_string(File) + ".txt")) << "file " << Directory << "/" << File << "\n";
    }
  }
  std::ofstream(Source() / "empty.nsh") << "@echo -off\n";
  std::ofstream(Source() / "big.nsh") << "@echo -off\ncp -q fs0:\\big.bin fs1:\\\n";
  std::ofstream(Source() / "tree.nsh") << "@echo -off\ncp -q -r fs0:\\tree fs1:\\\n";
  std::ofstream(Source() / "list.nsh") << "@echo -off\nls -r fs0:\\tree\n";
}

std::string Quote(const fs::path& Path) { return "'" + Path.string() + "'"; }

std::string ShellCommand(const char* Script) {
  return std::string("'") + TESSEL_UEFI_HOST + "' --fs " + Quote(Source()) + " --fs " + Quote(Target()) + " '" +
         TESSEL_IMAGES + "/Shell.efi' -nostartup -noversion -exit fs0:\\" + Script;
}

// The fastest of a few runs, in seconds; the target volume starts empty.
double Seconds(const std::string& Command) {
  const std::string Quiet = Command + " >/dev/null 2>&1 </dev/null";
  double Best = 1e30;
  for (int Run = 0; Run < RUNS; ++Run) {
    fs::remove_all(Target());
    fs::create_directories(Target());
    const auto Start = std::chrono::steady_clock::now();
    (void)std::system(Quiet.c_str());
    const double Elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (Elapsed < Best) Best = Elapsed;
  }
  return Best;
}

void Report(const char* What, double Shell, double Host, const char* HostTool) {
  std::printf("files_cmds: %s: shell %.3f s, host %s %.3f s (ratio %.1f)\n", What, Shell, HostTool, Host,
              Host > 0 ? Shell / Host : 0.0);
}

}  // namespace

int main() {
  MakeVolumes();
  const double Empty = Seconds(ShellCommand("empty.nsh"));

  const double BigShell = Seconds(ShellCommand("big.nsh")) - Empty;
  const double BigHost = Seconds("cp " + Quote(Source() / "big.bin") + " " + Quote(Target()));
  Report("cp of a 256 MB file between volumes", BigShell, BigHost, "cp");
  std::printf("files_cmds: cp of a 256 MB file: %.0f MB/s\n", BigShell > 0 ? 256.0 / BigShell : 0.0);

  const double TreeShell = Seconds(ShellCommand("tree.nsh")) - Empty;
  const double TreeHost = Seconds("cp -r " + Quote(Source() / "tree") + " " + Quote(Target()));
  Report("cp -r of 10,000 small files between volumes", TreeShell, TreeHost, "cp -r");
  std::printf("files_cmds: cp -r: %.0f files/s\n",
              TreeShell > 0 ? TREE_DIRECTORIES * FILES_PER_DIRECTORY / TreeShell : 0.0);

  const double ListShell = Seconds(ShellCommand("list.nsh")) - Empty;
  const double ListHost = Seconds("ls -lR " + Quote(Source() / "tree"));
  Report("ls -r over 10,000 entries", ListShell, ListHost, "ls -lR");

  fs::remove_all(Work());
  return 0;
}
