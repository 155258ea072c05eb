// The script engine under mutated scripts: the scripts of the flow and sweep
// fixtures, cut, spliced and sprinkled with the characters and words the
// engine treats specially, each run in uefi-host with -exit. Whatever a
// mutant means, running it must draw no sanitizer report. A mutant may loop
// for ever on purpose (a goto to itself), so a run that reaches the time-out
// only counts against the fuzzer's budget, not as a fault. The mutations come
// from a fixed seed: a failure names the iteration and shows the script.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/system/host_run.h"

namespace fs = std::filesystem;

namespace systest {
namespace {

constexpr unsigned WORKERS = 4;
constexpr unsigned ITERATIONS = 160;
constexpr int TIMEOUT_SECONDS = 10;

constexpr const char* TOKENS[] = {
    "\r\n", "\n", "\r", "%", "%1", "%a", "%%", "^", "\"", "#", ":", "@", " > out.txt",
    " | more", "if ", "then\r\n", "else\r\n", "endif\r\n", "for %a in 1 2\r\n", "for %b run (1 9 3)\r\n", "endfor\r\n",
    "goto end\r\n", ":end\r\n", "exit /b 3\r\n", "shift\r\n", "echo -on\r\n", "not ", "==", " /i ", "exist ",
    "%lasterror%", "fuzz.nsh\r\n", "set -v z %z%%z%\r\n",
};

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

std::vector<std::string> Seeds() {
  std::vector<std::string> Scripts;
  for (const char* Fixture : {"flow", "sweep"}) {
    for (const auto& Entry : fs::directory_iterator(fs::path(TESSEL_SYSTEM_TESTS) / "fixtures" / Fixture)) {
      if (Entry.path().extension() != ".nsh") continue;
      std::ifstream Input(Entry.path(), std::ios::binary);
      std::stringstream Content;
      Content << Input.rdbuf();
      Scripts.push_back(Content.str());
    }
  }
  return Scripts;
}

std::string Mutate(std::string Script, const std::vector<std::string>& Seeds, RANDOM& Random) {
  const size_t Steps = 1 + Random.Below(6);
  for (size_t Step = 0; Step < Steps; ++Step) {
    const size_t At = Random.Below(Script.size() + 1);
    switch (Random.Below(5)) {
      case 0:
        Script.insert(At, TOKENS[Random.Below(std::size(TOKENS))]);
        break;
      case 1:
        // Any byte, NUL and the bytes of a UCS-2 mark included.
        Script.insert(At, std::string(1, static_cast<char>(Random.Below(256))));
        break;
      case 2:
        Script.erase(At, Random.Below(16));
        break;
      case 3: {
        const std::string& Other = Seeds[Random.Below(Seeds.size())];
        const size_t From = Random.Below(Other.size());
        Script.insert(At, Other.substr(From, Random.Below(80)));
        break;
      }
      default:
        Script.insert(At, Script.substr(At, Random.Below(40)));
        break;
    }
  }
  return Script;
}

TEST(SCRIPT_FUZZ, MutatedScriptsRunWithoutASanitizerReport) {
  const std::vector<std::string> Scripts = Seeds();
  ASSERT_FALSE(Scripts.empty());
  std::vector<std::string> Mutants;
  RANDOM Random{0x5eed5c41b7ULL};
  for (unsigned Index = 0; Index < ITERATIONS; ++Index) {
    Mutants.push_back(Mutate(Scripts[Random.Below(Scripts.size())], Scripts, Random));
  }

  std::atomic<unsigned> Next{0};
  std::mutex Lock;
  std::vector<std::string> Faults;
  unsigned TimedOut = 0;
  auto Work = [&] {
    for (unsigned Index = Next++; Index < Mutants.size(); Index = Next++) {
      HOST_RUN_REQUEST Request;
      Request.Fixture = "sweep";
      Request.Script = "fuzz.nsh";
      Request.ScriptText = Mutants[Index];
      Request.TimeoutSeconds = TIMEOUT_SECONDS;
      Request.Tag = "fuzz-" + std::to_string(Index);
      const HOST_RUN Run = RunShellScript(Request);
      const std::lock_guard<std::mutex> Held(Lock);
      if (Run.Hung) ++TimedOut;
      if (HasSanitizerReport(Run.Stderr)) {
        Faults.push_back("mutant " + std::to_string(Index) + ":\n" + Mutants[Index] + "\n" + Run.Stderr);
      }
    }
  };
  std::vector<std::thread> Workers;
  for (unsigned Index = 0; Index < WORKERS; ++Index) Workers.emplace_back(Work);
  for (auto& Worker : Workers) Worker.join();

  for (size_t Index = 0; Index < Faults.size() && Index < 3; ++Index) ADD_FAILURE() << Faults[Index];
  EXPECT_TRUE(Faults.empty()) << Faults.size() << " of " << ITERATIONS << " mutants drew a sanitizer report";
  std::printf("%u mutants, %u ended by the time-out\n", ITERATIONS, TimedOut);
}

}  // namespace
}  // namespace systest
