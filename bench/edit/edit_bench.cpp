// The text editor run by the Shell image in uefi-host on a 10 MB text file,
// less a run of the same shell that does not start the editor, against the
// host's cp of the same file: how many times longer loading the file (and
// loading and saving it) takes than copying it.
#include <unistd.h>

#include <fstream>
#include <string>

#include "bench/support/whole_run.h"

namespace {

namespace fs = bench::fs;

constexpr int RUNS = 3;
constexpr std::uintmax_t TEXT_BYTES = 10ull << 20;

const fs::path& Work() {
  static const fs::path Directory = fs::temp_directory_path() / ("edit-bench-" + std::to_string(::getpid()));
  return Directory;
}
fs::path Volume() { return Work() / "volume"; }

// Lines of 20 to 99 characters, CR LF after each, as a log or a listing
// edited by hand would have them.
void MakeText() {
  fs::create_directories(Volume());
  std::ofstream Text(Volume() / "big.txt", std::ios::binary);
  std::uintmax_t Written = 0;
  for (unsigned Line = 0; Written < TEXT_BYTES; ++Line) {
    std::string Row = "line " + std::to_string(Line) + ":";
    const size_t Length = 20 + (Line * 37) % 80;
    while (Row.size() < Length) Row += static_cast<char>('a' + (Row.size() * 7 + Line) % 26);
    Row += "\r\n";
    Text << Row;
    Written += Row.size();
  }
  std::ofstream(Volume() / "edit.nsh") << "edit big.txt\n";
  std::ofstream(Volume() / "empty.nsh") << "";
}

// The shell on the volume running Script, with Keys typed to the editor.
std::string Run(const std::string& Script, const std::string& Keys) {
  return bench::Quote(bench::UefiHost()) + " --fs " + bench::Quote(Volume()) + " --keys " + bench::Quote(Keys) + " " +
         bench::Quote(bench::Images() + "/Shell.efi") + " -nostartup -noversion -exit 'fs0:\\" + Script + "'";
}

}  // namespace

int main() {
  MakeText();
  const double Base = bench::Seconds(Run("empty.nsh", ""), RUNS);
  const double Load = bench::Seconds(Run("edit.nsh", "{ctrl-q}"), RUNS) - Base;
  // A change and its undoing make the buffer one to save, with the same text.
  const double Save = bench::Seconds(Run("edit.nsh", "x{bs}{ctrl-s}{enter}{ctrl-q}"), RUNS) - Base;
  const double Copy =
      bench::Seconds("cp " + bench::Quote(Volume() / "big.txt") + " " + bench::Quote(Work() / "copy.txt"), RUNS);
  bench::PrintRatio("edit", "loading a 10 MB text file", Load, Copy, "cp");
  bench::PrintRatio("edit", "loading and saving a 10 MB text file", Save, Copy, "cp");
  fs::remove_all(Work());
  return 0;
}
