// Fault sweeps: a script runs in uefi-host once cleanly, then once for every
// N with the Nth allocation (or the Nth write on its volume) failing. Each
// faulty run must end either exactly as the clean one did (same transcript,
// same files) or with an error that was said: a non-zero exit code and a
// transcript that differs. No run may hang or draw a sanitizer report. The
// scripts stop with exit 1 as soon as "lasterror" shows a failure, so a
// command that failed quietly shows as a false success.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/system/host_run.h"

namespace systest {
namespace {

enum class FAULT { ALLOCATION, WRITE };

struct SWEEP {
  const char* Name;
  const char* Script;  // on the sweep fixture
  FAULT Fault;
  // An allocation sweep that does not start at the first allocation begins
  // past the shell's start-up, which the first sweep already covers.
  bool FromStart;
};

constexpr SWEEP SWEEPS[] = {
    {"CopyListAndMoveUnderAllocationFailure", "copy.nsh", FAULT::ALLOCATION, true},
    {"FlowControlUnderAllocationFailure", "flow.nsh", FAULT::ALLOCATION, false},
    {"RedirectionUnderAllocationFailure", "output.nsh", FAULT::ALLOCATION, false},
    {"CopyMoveAndRedirectionUnderWriteFailure", "output.nsh", FAULT::WRITE, true},
    {"VariableSaveFileUnderWriteFailure", "save.nsh", FAULT::WRITE, true},
};

constexpr unsigned WORKERS = 4;
// Far beyond any run: arms the count without failing anything.
constexpr uint64_t NEVER = 1ULL << 40;

HOST_RUN RunWithFault(const SWEEP& Sweep, const char* Script, uint64_t FailAt) {
  HOST_RUN_REQUEST Request;
  Request.Fixture = "sweep";
  Request.Script = Script;
  if (Sweep.Fault == FAULT::ALLOCATION) {
    Request.HostOptions = "--fail-alloc " + std::to_string(FailAt);
  } else {
    Request.VolumeOptions = ",fail-write=" + std::to_string(FailAt);
  }
  Request.Tag = std::to_string(FailAt);
  return RunShellScript(Request);
}

// Empty when the faulty run ended soundly, else what was wrong with it.
std::string Judge(const HOST_RUN& Clean, const HOST_RUN& Run) {
  if (Run.Hung) return "hung";
  if (HasSanitizerReport(Run.Stderr)) return "sanitizer report:\n" + Run.Stderr;
  const bool SameEnd = Run.Transcript == Clean.Transcript && Run.Files == Clean.Files;
  if (Run.ExitCode == Clean.ExitCode) {
    if (SameEnd) return "";
    return "false success: exit " + std::to_string(Run.ExitCode) + " with another result\n" + Run.Transcript;
  }
  if (Run.Transcript == Clean.Transcript) return "failed without a word: exit " + std::to_string(Run.ExitCode);
  return "";
}

class FAULT_SWEEP : public ::testing::Test {
 public:
  explicit FAULT_SWEEP(const SWEEP& Sweep) : Sweep_(Sweep) {}

  void TestBody() override {
    const HOST_RUN Clean = RunWithFault(Sweep_, Sweep_.Script, NEVER);
    ASSERT_EQ(Clean.ExitCode, 0) << Clean.Stderr << Clean.Transcript;
    ASSERT_FALSE(HasSanitizerReport(Clean.Stderr)) << Clean.Stderr;
    const uint64_t Total = CountMade(Clean.Stderr);
    ASSERT_NE(Total, 0u) << Clean.Stderr;
    uint64_t First = 1;
    if (!Sweep_.FromStart) {
      First = CountMade(RunWithFault(Sweep_, "bare.nsh", NEVER).Stderr);
      ASSERT_NE(First, 0u);
    }

    std::atomic<uint64_t> Next{First};
    std::mutex Lock;
    std::map<uint64_t, std::string> Faults;
    auto Work = [&] {
      for (uint64_t FailAt = Next++; FailAt <= Total; FailAt = Next++) {
        std::string Fault = Judge(Clean, RunWithFault(Sweep_, Sweep_.Script, FailAt));
        if (Fault.empty()) continue;
        const std::lock_guard<std::mutex> Held(Lock);
        Faults[FailAt] = std::move(Fault);
      }
    };
    std::vector<std::thread> Workers;
    for (unsigned Index = 0; Index < WORKERS; ++Index) Workers.emplace_back(Work);
    for (auto& Worker : Workers) Worker.join();

    int Shown = 0;
    for (const auto& [FailAt, Fault] : Faults) {
      if (Shown++ == 5) break;
      ADD_FAILURE() << Sweep_.Script << " failing " << (Sweep_.Fault == FAULT::ALLOCATION ? "allocation " : "write ")
                    << FailAt << " of " << Total << ": " << Fault;
    }
    EXPECT_EQ(Faults.size(), 0u) << "faulty runs between " << First << " and " << Total;
  }

 private:
  const SWEEP& Sweep_;
};

}  // namespace
}  // namespace systest

int main(int Argc, char** Argv) {
  ::testing::InitGoogleTest(&Argc, Argv);
  for (const systest::SWEEP& Sweep : systest::SWEEPS) {
    ::testing::RegisterTest("FAULT_SWEEP", Sweep.Name, nullptr, nullptr, __FILE__, __LINE__,
                            [&Sweep]() -> ::testing::Test* { return new systest::FAULT_SWEEP(Sweep); });
  }
  return RUN_ALL_TESTS();
}
