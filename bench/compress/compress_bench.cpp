// eficompress and efidecompress run by the Shell image in uefi-host with
// -exit, each less a run of a script that does nothing, against gzip -9 and
// gzip -d on the same files. A time ratio is how many times longer the shell
// takes; a size ratio how many times larger its output is than gzip's.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/whole_run.h"

namespace {

namespace fs = bench::fs;
using fs::path;

constexpr int RUNS = 3;
constexpr size_t TEXT_BYTES = 8u << 20;
constexpr size_t RANDOM_BYTES = 8u << 20;

const path& Work() {
  static const path Directory = fs::temp_directory_path() / ("compress-bench-" + std::to_string(::getpid()));
  return Directory;
}

struct SAMPLE {
  const char* Name;  // the file's name on the volume
  const char* What;  // how a figure names it
};
constexpr SAMPLE SAMPLES[] = {
    {"text.txt", "8 MB of text"}, {"image.bin", "the host Shell image"}, {"random.bin", "8 MB of random bytes"}};

void Write(const path& File, const std::string& Bytes) {
  std::ofstream(File, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Words of a firmware log in a random order: text with the repeats that
// both coders find, and no period that one of them could lock on to.
std::string Text() {
  static constexpr const char* WORDS[] = {"firmware ", "shell ", "the ", "protocol ", "handle ", "boot\r\n",
                                          "a ",        "of ",    "driver ", "image ", "0x1F ", "device path\r\n"};
  std::mt19937 Generator(7);
  std::string Out;
  while (Out.size() < TEXT_BYTES) Out += WORDS[Generator() % (sizeof(WORDS) / sizeof(WORDS[0]))];
  Out.resize(TEXT_BYTES);
  return Out;
}

std::string Random() {
  std::mt19937_64 Generator(18);
  std::string Out(RANDOM_BYTES, '\0');
  for (size_t I = 0; I + 8 <= Out.size(); I += 8) {
    const uint64_t Word = Generator();
    __builtin_memcpy(&Out[I], &Word, 8);
  }
  return Out;
}

void MakeVolume() {
  fs::create_directories(Work());
  Write(Work() / "text.txt", Text());
  fs::copy_file(bench::Images() + "/Shell.efi", Work() / "image.bin");
  Write(Work() / "random.bin", Random());
  std::ofstream(Work() / "empty.nsh") << "@echo -off\nfs0:\n";
}

std::string Shell(const std::string& Script) { return bench::ShellScriptRun({Work()}, Script); }

// The script runs on fs0:, where the files are; the set-up goes there too.
double ShellSeconds(const std::string& Script, const std::string& Lines) {
  std::ofstream(Work() / Script) << "@echo -off\nfs0:\n" << Lines;
  return bench::Seconds(Shell(Script), RUNS) - bench::Seconds(Shell("empty.nsh"), RUNS);
}

void Compare(const SAMPLE& Sample) {
  const std::string Name = Sample.Name;
  const path Input = Work() / Name;
  const std::string Gzipped = bench::Quote(Work() / (Name + ".gz"));
  const double Compress = ShellSeconds("c.nsh", "eficompress " + Name + " " + Name + ".cmp\n");
  const double Gzip = bench::Seconds("gzip -9 -c " + bench::Quote(Input) + " > " + Gzipped, RUNS);
  bench::PrintRatio("compress", ("eficompress of " + std::string(Sample.What)).c_str(), Compress, Gzip, "gzip -9");

  const double Expand = ShellSeconds("d.nsh", "efidecompress " + Name + ".cmp " + Name + ".out\n");
  const double Gunzip = bench::Seconds("gzip -d -c " + Gzipped + " > /dev/null", RUNS);
  bench::PrintRatio("compress", ("efidecompress of " + std::string(Sample.What)).c_str(), Expand, Gunzip, "gzip -d");

  const double In = static_cast<double>(fs::file_size(Input));
  const double Ours = static_cast<double>(fs::file_size(Work() / (Name + ".cmp")));
  const double Theirs = static_cast<double>(fs::file_size(Work() / (Name + ".gz")));
  std::printf("compress: size of %s: eficompress %.1f%% of the input, gzip -9 %.1f%% (ratio %.2f)%s\n", Sample.What,
              100 * Ours / In, 100 * Theirs / In, Ours / Theirs,
              fs::file_size(Work() / (Name + ".out")) == fs::file_size(Input) ? "" : " EXPANDED SIZE DIFFERS");
}

}  // namespace

int main() {
  MakeVolume();
  for (const SAMPLE& Sample : SAMPLES) Compare(Sample);
  fs::remove_all(Work());
  return 0;
}
