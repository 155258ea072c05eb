// Table decoding by the two viewers against the host's own decoders of the
// same files: smbiosview against dmidecode on an SMBIOS 3 dump, pci against
// lspci on a configuration-space dump. Both sides start a process to decode,
// so each figure is the cost of the extra work alone: a large file less the
// demo's small one, for the shell and for the host tool alike. The large
// files are the demo's own, repeated: its SMBIOS structures COPIES times over
// in one table, its PCI functions PCI_COPIES times on buses of their own. pci lists the functions,
// then dumps and explains each one (pci B D F -i), which lspci -vvv -xxxx
// does in one run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/whole_run.h"

namespace {

namespace fs = bench::fs;

constexpr int COPIES = 600;
constexpr int PCI_COPIES = 100;
// The demo's functions lie on buses 0 and 1.
constexpr int DEMO_BUSES = 2;
constexpr int RUNS = 3;

const fs::path DEMO = TESSEL_DEMO_DIR;
const fs::path DEMO_SMBIOS = DEMO / "smbios" / "ts1-smbios3.bin";
const fs::path DEMO_PCI = DEMO / "pci" / "ts1.txt";

// The SMBIOS 3 entry point's fields that change with the table.
constexpr size_t ENTRY_CHECKSUM = 0x05;
constexpr size_t ENTRY_LENGTH = 0x06;
constexpr size_t ENTRY_TABLE_MAXIMUM_SIZE = 0x0C;
constexpr size_t STRUCTURES = 0x20;
constexpr uint8_t END_OF_TABLE = 127;

const fs::path& Work() {
  static const fs::path Directory = fs::temp_directory_path() / ("viewers-bench-" + std::to_string(::getpid()));
  return Directory;
}

void Write(const fs::path& File, const std::string& Text) { std::ofstream(File, std::ios::binary) << Text; }

std::string Read(const fs::path& File) {
  std::string Bytes(fs::file_size(File), '\0');
  std::ifstream(File, std::ios::binary).read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  return Bytes;
}

// The demo's SMBIOS 3 dump with its structures, all but the end of table,
// COPIES times over.
std::string LargeSmbiosDump() {
  const std::string Demo = Read(DEMO_SMBIOS);
  std::string Body;
  std::string End;
  for (size_t At = STRUCTURES; At + 4 <= Demo.size();) {
    size_t Next = At + static_cast<uint8_t>(Demo[At + 1]);
    while (Next + 1 < Demo.size() && (Demo[Next] != '\0' || Demo[Next + 1] != '\0')) ++Next;
    Next += 2;
    const std::string Structure = Demo.substr(At, Next - At);
    if (static_cast<uint8_t>(Demo[At]) == END_OF_TABLE) {
      End = Structure;
      break;
    }
    Body += Structure;
    At = Next;
  }
  std::string Dump = Demo.substr(0, STRUCTURES);
  for (int Copy = 0; Copy < COPIES; ++Copy) Dump += Body;
  Dump += End;
  const auto Size = static_cast<uint32_t>(Dump.size() - STRUCTURES);
  for (size_t I = 0; I < 4; ++I) Dump[ENTRY_TABLE_MAXIMUM_SIZE + I] = static_cast<char>(Size >> (8 * I));
  Dump[ENTRY_CHECKSUM] = 0;
  uint8_t Sum = 0;
  for (size_t I = 0; I < static_cast<uint8_t>(Dump[ENTRY_LENGTH]); ++I) Sum = static_cast<uint8_t>(Sum + Dump[I]);
  Dump[ENTRY_CHECKSUM] = static_cast<char>(-Sum);
  return Dump;
}

struct PCI_DUMP {
  std::string Text;
  // "bb dd f" of each function, as pci takes them.
  std::vector<std::string> Functions;
};

// The demo's functions as they are (Copies 1), or Copies times over on buses
// from 0x10, each copy on buses of its own.
PCI_DUMP PciDump(int Copies) {
  const std::string Demo = Read(DEMO_PCI);
  PCI_DUMP Dump;
  for (int Copy = 0; Copy < Copies; ++Copy) {
    size_t At = 0;
    while (At < Demo.size()) {
      size_t End = Demo.find('\n', At);
      End = End == std::string::npos ? Demo.size() : End + 1;
      std::string Line = Demo.substr(At, End - At);
      if (Line.size() > 7 && Line[2] == ':' && Line[5] == '.') {
        if (Copies != 1) {
          char Bus[3];
          std::snprintf(Bus, sizeof(Bus), "%02x", 0x10 + Copy * DEMO_BUSES + std::stoi(Line.substr(0, 2), nullptr, 16));
          Line.replace(0, 2, Bus);
        }
        Dump.Functions.push_back(Line.substr(0, 2) + " " + Line.substr(3, 2) + " " + Line.substr(6, 1));
      }
      Dump.Text += Line;
      At = End;
    }
  }
  return Dump;
}

bool HasTool(const char* Tool) { return std::system((std::string("command -v ") + Tool + " >/dev/null").c_str()) == 0; }

std::string Shell(const std::string& Script, const std::string& FirmwareOptions) {
  return bench::ShellScriptRun({Work() / "volume"}, Script, FirmwareOptions);
}

void DecodeSmbios() {
  if (!HasTool("dmidecode")) {
    std::printf("viewers: smbiosview: no dmidecode on this machine to compare with\n");
    return;
  }
  const fs::path Large = Work() / "large-smbios3.bin";
  Write(Large, LargeSmbiosDump());
  Write(Work() / "volume" / "smbios.nsh", "@echo -off\nsmbiosview > nul\n");
  const double Ours = bench::Seconds(Shell("smbios.nsh", "--smbios " + bench::Quote(Large)), RUNS) -
                      bench::Seconds(Shell("smbios.nsh", "--smbios " + bench::Quote(DEMO_SMBIOS)), RUNS);
  const double Host = bench::Seconds("dmidecode --from-dump " + bench::Quote(Large), RUNS) -
                      bench::Seconds("dmidecode --from-dump " + bench::Quote(DEMO_SMBIOS), RUNS);
  bench::PrintRatio("viewers", ("smbiosview of " + std::to_string(COPIES) + " x the demo's SMBIOS 3 structures").c_str(),
                    Ours, Host, "dmidecode --from-dump");
}

void DecodePci() {
  if (!HasTool("lspci")) {
    std::printf("viewers: pci: no lspci on this machine to compare with\n");
    return;
  }
  const PCI_DUMP Small = PciDump(1);
  const PCI_DUMP Large = PciDump(PCI_COPIES);
  const fs::path SmallFile = Work() / "small-pci.txt";
  const fs::path LargeFile = Work() / "large-pci.txt";
  Write(SmallFile, Small.Text);
  Write(LargeFile, Large.Text);
  for (const PCI_DUMP* Dump : {&Small, &Large}) {
    std::string Script = "@echo -off\npci > nul\n";
    for (const std::string& Function : Dump->Functions) Script += "pci " + Function + " -i > nul\n";
    Write(Work() / "volume" / (Dump == &Small ? "small-pci.nsh" : "large-pci.nsh"), Script);
  }
  const double Ours = bench::Seconds(Shell("large-pci.nsh", "--pci " + bench::Quote(LargeFile)), RUNS) -
                      bench::Seconds(Shell("small-pci.nsh", "--pci " + bench::Quote(SmallFile)), RUNS);
  const double Host = bench::Seconds("lspci -F " + bench::Quote(LargeFile) + " -vvv -xxxx", RUNS) -
                      bench::Seconds("lspci -F " + bench::Quote(SmallFile) + " -vvv -xxxx", RUNS);
  bench::PrintRatio("viewers",
                    ("pci and pci -i of each of " + std::to_string(Large.Functions.size()) + " functions").c_str(),
                    Ours, Host, "lspci -vvv -xxxx");
}

}  // namespace

int main() {
  fs::create_directories(Work() / "volume");
  DecodeSmbios();
  DecodePci();
  fs::remove_all(Work());
  return 0;
}
