// A small stand-in for libFuzzer where the compiler has none (g++ with
// AddressSanitizer): runs every seed of the corpus, then a fixed number of
// mutations of them, through LLVMFuzzerTestOneInput. The mutations favour what
// breaks the binary records the targets read (device-path nodes, ACPI
// tables, variable records): 16- and 32-bit length fields set to boundary
// values, cut-off buffers, spliced records. Each fuzz target links it with its own LLVMFuzzerTestOneInput.
//
//   <target>_fuzz CORPUS... [--iterations N] [--seed S]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

using INPUT = std::vector<uint8_t>;

constexpr size_t MAX_INPUT = 4096;

struct RANDOM {
  uint64_t State;
  uint64_t Next() {
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    return State;
  }
  size_t Below(size_t Bound) { return Bound == 0 ? 0 : static_cast<size_t>(Next() % Bound); }
};

void LoadSeeds(const std::filesystem::path& Where, std::vector<INPUT>& Seeds) {
  if (std::filesystem::is_directory(Where)) {
    for (const auto& Entry : std::filesystem::directory_iterator(Where)) LoadSeeds(Entry.path(), Seeds);
    return;
  }
  std::ifstream File(Where, std::ios::binary);
  Seeds.emplace_back(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

void Mutate(INPUT& Input, const std::vector<INPUT>& Seeds, RANDOM& Random) {
  const int Steps = 1 + static_cast<int>(Random.Below(4));
  for (int Step = 0; Step < Steps; ++Step) {
    switch (Random.Below(8)) {
      case 0:
        if (!Input.empty()) Input[Random.Below(Input.size())] ^= static_cast<uint8_t>(1u << Random.Below(8));
        break;
      case 1:
        if (!Input.empty()) Input[Random.Below(Input.size())] = static_cast<uint8_t>(Random.Next());
        break;
      case 2:
        if (Input.size() < MAX_INPUT) {
          Input.insert(Input.begin() + static_cast<long>(Random.Below(Input.size() + 1)),
                       static_cast<uint8_t>(Random.Next()));
        }
        break;
      case 3:
        if (!Input.empty()) Input.erase(Input.begin() + static_cast<long>(Random.Below(Input.size())));
        break;
      case 4:
        Input.resize(Random.Below(Input.size() + 1));
        break;
      case 5: {
        // A node length (bytes 2-3 of a header) set to a value at a boundary.
        static const uint16_t LENGTHS[] = {0, 1, 3, 4, 5, 0x7F, 0x100, 0xFFFF};
        if (Input.size() >= 4) {
          const size_t At = Random.Below(Input.size() - 1);
          const uint16_t Length = Random.Below(2) == 0 ? LENGTHS[Random.Below(8)]
                                                       : static_cast<uint16_t>(Input.size() - At);
          Input[At] = static_cast<uint8_t>(Length & 0xFF);
          Input[At + 1] = static_cast<uint8_t>(Length >> 8);
        }
        break;
      }
      case 6: {
        // A 32-bit size field at a boundary, or at the bytes left after it.
        static const uint32_t SIZES[] = {0, 1, 2, 3, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFFF0U, 0xFFFFFFFFU};
        if (Input.size() >= 4) {
          const size_t At = Random.Below(Input.size() - 3);
          const uint32_t Size = Random.Below(2) == 0 ? SIZES[Random.Below(8)]
                                                     : static_cast<uint32_t>(Input.size() - At - 4);
          for (size_t I = 0; I < 4; ++I) Input[At + I] = static_cast<uint8_t>(Size >> (8 * I));
        }
        break;
      }
      default: {
        const INPUT& Other = Seeds[Random.Below(Seeds.size())];
        if (Other.empty()) break;
        const size_t From = Random.Below(Other.size());
        const size_t Count = 1 + Random.Below(Other.size() - From);
        const size_t At = Random.Below(Input.size() + 1);
        Input.insert(Input.begin() + static_cast<long>(At), Other.begin() + static_cast<long>(From),
                     Other.begin() + static_cast<long>(From + Count));
        if (Input.size() > MAX_INPUT) Input.resize(MAX_INPUT);
        break;
      }
    }
  }
}

}  // namespace

int main(int Argc, char** Argv) {
  uint64_t Iterations = 10000;
  RANDOM Random{0x9E3779B97F4A7C15ULL};
  std::vector<INPUT> Seeds;
  for (int I = 1; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--iterations") == 0 && I + 1 < Argc) {
      Iterations = std::strtoull(Argv[++I], nullptr, 0);
    } else if (std::strcmp(Argv[I], "--seed") == 0 && I + 1 < Argc) {
      Random.State = std::strtoull(Argv[++I], nullptr, 0) | 1;
    } else {
      LoadSeeds(Argv[I], Seeds);
    }
  }
  if (Seeds.empty()) {
    std::fprintf(stderr, "usage: %s CORPUS... [--iterations N] [--seed S]\n", Argv[0]);
    return 2;
  }
  for (const INPUT& Seed : Seeds) LLVMFuzzerTestOneInput(Seed.data(), Seed.size());
  for (uint64_t I = 0; I < Iterations; ++I) {
    INPUT Input = Seeds[Random.Below(Seeds.size())];
    Mutate(Input, Seeds, Random);
    LLVMFuzzerTestOneInput(Input.data(), Input.size());
  }
  std::printf("%s: %zu seeds, %llu mutated inputs, no fault\n", Argv[0], Seeds.size(),
              static_cast<unsigned long long>(Iterations));
  return 0;
}
