// The file commands run by the Shell image in uefi-host with -exit, each less
// a run of a script that does only the same set-up, against the host's own
// tools on the same directories. A ratio is how many times longer the shell
// takes; a shape ratio compares the shell with itself on trees of the same
// number of files, so a cost that grows faster than the file count shows.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/whole_run.h"

namespace {

using bench::fs::path;
namespace fs = bench::fs;

constexpr int RUNS = 2;
constexpr std::uintmax_t BIG_FILE_BYTES = 256ull << 20;
constexpr int WIDE_FILES = 10000;
constexpr int SMALL_FOLDER_FILES = 1000;
constexpr int REDIRECTIONS = 1000;

const path& Work() {
  static const path Directory = fs::temp_directory_path() / ("files-cmds-bench-" + std::to_string(::getpid()));
  return Directory;
}
path Source() { return Work() / "a"; }
path Target() { return Work() / "b"; }

// Three trees of 10,000 files each: 100 folders of 100, 1000 folders of 10,
// and 100 folders nested one in the next, 100 files in each.
struct TREE {
  const char* Name;
  const char* Shape;
};
constexpr TREE TREES[] = {
    {"wide", "100 folders x 100 files"}, {"many", "1000 folders x 10 files"}, {"deep", "100 nested folders x 100 files"}};

void WriteFiles(const path& Folder, int Count, const std::string& Tag) {
  fs::create_directories(Folder);
  for (int File = 0; File < Count; ++File) {
    std::ofstream(Folder / ("f" + std::to_string(File) + ".txt")) << "file " << Tag << "/" << File << "\n";
  }
}

void MakeTrees() {
  for (int Folder = 0; Folder < 100; ++Folder) WriteFiles(Source() / "wide" / ("d" + std::to_string(Folder)), 100, "w");
  for (int Folder = 0; Folder < 1000; ++Folder) WriteFiles(Source() / "many" / ("d" + std::to_string(Folder)), 10, "m");
  path Deep = Source() / "deep";
  for (int Level = 0; Level < 100; ++Level) {
    Deep /= "d" + std::to_string(Level);
    WriteFiles(Deep, 100, "d");
  }
}

void MakeVolumes() {
  fs::create_directories(Target());
  {
    fs::create_directories(Source());
    std::ofstream Big(Source() / "big.bin", std::ios::binary);
    std::vector<char> Block(1 << 20);
    for (size_t I = 0; I < Block.size(); ++I) Block[I] = static_cast<char>(I * 131 + I / 4096);
    for (std::uintmax_t Written = 0; Written < BIG_FILE_BYTES; Written += Block.size()) {
      Big.write(Block.data(), static_cast<std::streamsize>(Block.size()));
    }
  }
  MakeTrees();
  WriteFiles(Source() / "flat", WIDE_FILES, "f");
  WriteFiles(Source() / "small", SMALL_FOLDER_FILES, "s");
  fs::create_directories(Source() / "empty");
}

void Script(const std::string& Name, const std::string& Lines) {
  std::ofstream(Source() / Name) << "@echo -off\n" << Lines;
}

// The target volume starts empty before each run.
void EmptyTarget() {
  fs::remove_all(Target());
  fs::create_directories(Target());
}

std::string Shell(const std::string& ScriptName) { return bench::ShellScriptRun({Source(), Target()}, ScriptName); }

// Seconds of the script less those of the set-up script.
double ShellSeconds(const std::string& ScriptName, const std::string& BaseName) {
  return bench::Seconds(Shell(ScriptName), RUNS, EmptyTarget) - bench::Seconds(Shell(BaseName), RUNS, EmptyTarget);
}

double HostSeconds(const std::string& Command) { return bench::Seconds(Command, RUNS, EmptyTarget); }

void CopyBigFile() {
  Script("big.nsh", "cp -q fs0:\\big.bin fs1:\\\n");
  const double Ours = ShellSeconds("big.nsh", "empty.nsh");
  bench::PrintRatio("files_cmds", "cp of a 256 MB file between volumes", Ours,
                    HostSeconds("cp " + bench::Quote(Source() / "big.bin") + " " + bench::Quote(Target())), "cp");
}

void CopyAndListTrees() {
  double Copy[3] = {};
  double List[3] = {};
  for (int I = 0; I < 3; ++I) {
    const TREE& Tree = TREES[I];
    const std::string Name = Tree.Name;
    Script("cp-" + Name + ".nsh", "cp -q -r fs0:\\" + Name + " fs1:\\\n");
    Script("ls-" + Name + ".nsh", "ls -r fs0:\\" + Name + "\n");
    Copy[I] = ShellSeconds("cp-" + Name + ".nsh", "empty.nsh");
    List[I] = ShellSeconds("ls-" + Name + ".nsh", "empty.nsh");
    const std::string What = std::string("of 10,000 files in ") + Tree.Shape;
    bench::PrintRatio("files_cmds", ("cp -r " + What).c_str(), Copy[I],
                      HostSeconds("cp -r " + bench::Quote(Source() / Name) + " " + bench::Quote(Target())), "cp -r");
    bench::PrintRatio("files_cmds", ("ls -r " + What).c_str(), List[I],
                      HostSeconds("ls -lR " + bench::Quote(Source() / Name)), "ls -lR");
  }
  for (int I = 1; I < 3; ++I) {
    std::printf("files_cmds: shape: %s vs %s: cp -r ratio %.1f, ls -r ratio %.1f (1: linear in the files)\n",
                TREES[I].Shape, TREES[0].Shape, Copy[0] > 0 ? Copy[I] / Copy[0] : 0.0,
                List[0] > 0 ? List[I] / List[0] : 0.0);
  }
}

void ListOneFolder() {
  Script("ls-flat.nsh", "ls fs0:\\flat\n");
  Script("ls-flat-nul.nsh", "ls fs0:\\flat > nul\n");
  Script("ls-small.nsh", "ls fs0:\\small\n");
  const std::string Host = "ls -f " + bench::Quote(Source() / "flat");
  const double HostSeconds = bench::Seconds(Host, RUNS);
  bench::PrintRatio("files_cmds", "ls of one folder of 10,000 entries to the console", ShellSeconds("ls-flat.nsh", "empty.nsh"),
                    HostSeconds, "ls -f");
  bench::PrintRatio("files_cmds", "ls of one folder of 10,000 entries to NUL",
                    ShellSeconds("ls-flat-nul.nsh", "empty.nsh"), HostSeconds, "ls -f");

  const bench::RUN_FIGURES Empty = bench::Measure(Shell("empty.nsh"), 1);
  const bench::RUN_FIGURES Small = bench::Measure(Shell("ls-small.nsh"), 1);
  const bench::RUN_FIGURES Flat = bench::Measure(Shell("ls-flat.nsh"), 1);
  const bench::RUN_FIGURES HostFlat = bench::Measure(Host, 1);
  std::printf("files_cmds: ls of 1,000 / 10,000 entries: peak memory %+ld / %+ld KB over an empty run (host ls -f of "
              "10,000: %ld KB), at most %d / %d host files open (empty run %d)\n",
              Small.PeakKilobytes - Empty.PeakKilobytes, Flat.PeakKilobytes - Empty.PeakKilobytes,
              HostFlat.PeakKilobytes, Small.PeakOpenFiles, Flat.PeakOpenFiles, Empty.PeakOpenFiles);
}

// The cost of a redirection must not depend on what the current directory
// holds: the same lines in an empty folder and in one of 10,000 files.
void RedirectInLargeFolder() {
  std::string Lines;
  for (int I = 0; I < REDIRECTIONS; ++I) Lines += "echo x > NUL\n";
  Script("nul-flat.nsh", "fs0:\ncd flat\n" + Lines);
  Script("nul-empty.nsh", "fs0:\ncd empty\n" + Lines);
  Script("cd-flat.nsh", "fs0:\ncd flat\n");
  Script("cd-empty.nsh", "fs0:\ncd empty\n");
  const double Large = ShellSeconds("nul-flat.nsh", "cd-flat.nsh");
  const double Small = ShellSeconds("nul-empty.nsh", "cd-empty.nsh");
  std::printf("files_cmds: 1,000 x echo x > NUL in a folder of 10,000 entries: %.3f s, in an empty one %.3f s "
              "(ratio %.1f; 1: no growth)\n",
              Large, Small, Small > 0 ? Large / Small : 0.0);
}

}  // namespace

int main() {
  MakeVolumes();
  Script("empty.nsh", "");
  CopyBigFile();
  CopyAndListTrees();
  ListOneFolder();
  RedirectInLargeFolder();
  fs::remove_all(Work());
  return 0;
}
