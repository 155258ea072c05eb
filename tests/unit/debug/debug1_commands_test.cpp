// The debug1 commands run whole in the test process, where the cases need
// what a transcript cannot show: a store of thousands walked on a small
// stack, a standard-format line far beyond one print call, a break before the
// first variable, and memmap against a map whose every figure is known.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/debug/debug1_shell_fixture.h"

namespace {

// As text this GUID is 11111111-2222-3333-4444-555555555555, which the dmpstore command lines
// below spell out, so a change here must be made in those strings too.
constexpr EFI_GUID VENDOR = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Each search resumes one character after the last hit, so overlapping matches count separately:
// "aa" occurs twice in "aaa".
size_t CountOf(const std::string& Text, const std::string& Word) {
  size_t Count = 0;
  for (size_t At = Text.find(Word); At != std::string::npos; At = Text.find(Word, At + 1)) ++Count;
  return Count;
}

class DMPSTORE_RUN_TEST : public DEBUG1_SHELL_TEST {
 public:
  // For the thread of the small-stack case.
  using DEBUG1_SHELL_TEST::Run;

 protected:
  // An ASSERT failure in here leaves only this helper, so the calling test carries on after it.
  void Set(const std::string& Name, const std::vector<UINT8>& Data) {
    // Widens character by character without decoding, so names must be ASCII.
    const std::u16string Wide(Name.begin(), Name.end());
    ASSERT_EQ(RT()->SetVariable(Wide.c_str(), &VENDOR, EFI_VARIABLE_BOOTSERVICE_ACCESS, Data.size(), Data.data()),
              EFI_SUCCESS);
  }
};

// A pthread start routine takes one pointer, so this carries the test in and the results out. It
// lives on the creating test's stack, which is sound only because that test joins the thread
// before it returns.
struct ON_SMALL_STACK {
  DMPSTORE_RUN_TEST* Test;
  UINT64 Status;
  std::string Output;
};

TEST_F(DMPSTORE_RUN_TEST, AStoreOfThousandsListsCompletelyOnASmallStack) {
  constexpr int COUNT = 5000;
  // The cast wraps, so variable 256 stores 0, but each still holds one byte; SetVariable with no
  // data would delete rather than create.
  for (int I = 0; I < COUNT; ++I) Set("Var" + std::to_string(I), {static_cast<UINT8>(I)});
  // A walk that took a stack frame per variable would need megabytes here.
  ON_SMALL_STACK Run{this, 0, {}};
  pthread_attr_t Attributes;
  ASSERT_EQ(pthread_attr_init(&Attributes), 0);
  // 512 KB over 5000 variables leaves about 104 bytes each, too little for a walk that nests one
  // call per variable.
  ASSERT_EQ(pthread_attr_setstacksize(&Attributes, 512 * 1024), 0);
  pthread_t Thread;
  // The lambda captures nothing so that it converts to the plain function pointer pthread_create
  // takes; its state arrives through the last argument.
  ASSERT_EQ(pthread_create(
                &Thread, &Attributes,
                [](void* Context) -> void* {
                  auto* R = static_cast<ON_SMALL_STACK*>(Context);
                  R->Status = R->Test->Run(u"dmpstore -guid 11111111-2222-3333-4444-555555555555 -sfo", &R->Output);
                  return nullptr;
                },
                &Run),
            0);
  // The join comes before the checks because it makes the thread's writes to Status and Output
  // visible here. Until then this thread leaves the fixture alone.
  ASSERT_EQ(pthread_join(Thread, nullptr), 0);
  pthread_attr_destroy(&Attributes);
  EXPECT_EQ(Run.Status, EFI_SUCCESS);
  EXPECT_EQ(CountOf(Run.Output, "VariableInfo,"), static_cast<size_t>(COUNT));
  // The last one the firmware lists comes first.
  EXPECT_EQ(Run.Output.find("VariableInfo,\"Var4999\""), Run.Output.find("VariableInfo,"));
}

TEST_F(DMPSTORE_RUN_TEST, AStandardFormatLineOfSixteenKilobytesIsWhole) {
  std::vector<UINT8> Data(16 * 1024);
  std::string Hex;
  for (size_t I = 0; I < Data.size(); ++I) {
    // Since 7 is odd, every run of 256 bytes holds each value once, so a dropped or repeated
    // stretch shows up in the comparison. Index 37 gives 259, stored as 3.
    Data[I] = static_cast<UINT8>(I * 7);
    static const char DIGITS[] = "0123456789abcdef";
    // High digit first, in lower case: index 3 holds 21, which becomes "15". The whole variable
    // makes 32,768 digits.
    Hex += DIGITS[Data[I] >> 4];
    Hex += DIGITS[Data[I] & 0xF];
  }
  Set("Big", Data);
  std::string Output;
  EXPECT_EQ(Run(u"dmpstore Big -guid 11111111-2222-3333-4444-555555555555 -sfo", &Output), EFI_SUCCESS);
  // Comparing the entire output also rules out extra lines. 0x2 is the boot-service attribute that
  // Set passes, and 0x4000 is 16 * 1024.
  EXPECT_EQ(Output, "ShellCommand,\"dmpstore\"\r\nVariableInfo,\"Big\",\"11111111-2222-3333-4444-555555555555\",\"0x2\","
                    "\"0x4000\",\"" + Hex + "\"\r\n");
}

TEST_F(DMPSTORE_RUN_TEST, ABreakIsReportedAsSuchNotAsAnEmptyStore) {
  Set("Seen", {1});
  // Signalled before the command starts, so the break is already pending when dmpstore begins its
  // work.
  ASSERT_EQ(BS()->SignalEvent(gEfiShellProtocol->ExecutionBreak), EFI_SUCCESS);
  std::string Output;
  EXPECT_EQ(Run(u"dmpstore -all", &Output), EFI_ERROR_BIT | SHELL_ABORTED);
  EXPECT_EQ(Output, "");
  // Acted on nothing: the variable is still there.
  EXPECT_EQ(Run(u"dmpstore -d -guid 11111111-2222-3333-4444-555555555555 -sfo", &Output), EFI_SUCCESS);
  // This run must succeed, so the break may not linger from the run before. Run replaces Output,
  // so the name found here comes from the second command alone.
  EXPECT_NE(Output.find("VariableInfo,\"Seen\""), std::string::npos);
}

// A map of every kind of entry memmap must handle, 56 bytes a descriptor.
constexpr UINTN FAKE_DESCRIPTOR_SIZE = 56;
// Type 0x80000000 appears twice with other entries between, so its total must be gathered by type:
// 2 + 1 = 3 pages. It also precedes 0x70000001 here, while the expected totals list 70000001
// first.
const EFI_MEMORY_DESCRIPTOR FAKE_MAP[] = {
    {EfiConventionalMemory, 0x1000, 0, 0x10, 0xF},
    {EfiBootServicesData, 0x100000, 0, 0x100, 0xF},
    {0x80000000U, 0x200000, 0, 2, 0xF},
    {EfiReservedMemoryType, 0, 0, 1, 0x1},
    {0x70000001U, 0x300000, 0, 3, 0xF},
    {0x80000000U, 0x400000, 0, 1, 0xF},
    {EfiMemoryMappedIO, 0xFE000000, 0, 4, 0x8000000000000001ULL},
};

// Follows the usual two-call protocol: a buffer that is too small gets the needed size, 7 * 56 =
// 392 bytes, and Map is not touched, so it may be null on that call.
EFI_STATUS EFIAPI FakeGetMemoryMap(UINTN* MapSize, EFI_MEMORY_DESCRIPTOR* Map, UINTN* Key, UINTN* DescriptorSize,
                                   UINT32* Version) {
  const UINTN Needed = sizeof(FAKE_MAP) / sizeof(FAKE_MAP[0]) * FAKE_DESCRIPTOR_SIZE;
  *DescriptorSize = FAKE_DESCRIPTOR_SIZE;
  *Version = EFI_MEMORY_DESCRIPTOR_VERSION;
  if (*MapSize < Needed) {
    *MapSize = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  auto* Out = reinterpret_cast<UINT8*>(Map);
  for (size_t I = 0; I < sizeof(FAKE_MAP) / sizeof(FAKE_MAP[0]); ++I) {
    // The stride is larger than the structure, and the filler goes in before the copy so that the
    // tail keeps 0xEE. A caller that steps by sizeof(EFI_MEMORY_DESCRIPTOR) instead of the
    // returned size runs into that filler.
    std::memset(Out + I * FAKE_DESCRIPTOR_SIZE, 0xEE, FAKE_DESCRIPTOR_SIZE);
    std::memcpy(Out + I * FAKE_DESCRIPTOR_SIZE, &FAKE_MAP[I], sizeof(EFI_MEMORY_DESCRIPTOR));
  }
  *MapSize = Needed;
  *Key = 1;
  return EFI_SUCCESS;
}

class MEMMAP_RUN_TEST : public DEBUG1_SHELL_TEST {
 protected:
  void SetUp() override {
    DEBUG1_SHELL_TEST::SetUp();
    Saved = BS()->GetMemoryMap;
    // Swapped only after the base SetUp, which therefore runs against the firmware's own memory
    // map.
    BS()->GetMemoryMap = FakeGetMemoryMap;
  }
  void TearDown() override {
    // Put back first, so that the base TearDown no longer meets the fake map.
    BS()->GetMemoryMap = Saved;
    DEBUG1_SHELL_TEST::TearDown();
  }
  decltype(EFI_BOOT_SERVICES::GetMemoryMap) Saved = nullptr;
};

TEST_F(MEMMAP_RUN_TEST, LinesAndTotalsOfAKnownMap) {
  std::string Output;
  EXPECT_EQ(Run(u"memmap", &Output), EFI_SUCCESS);
  // An end address is start + pages * 4096 - 1, as in 0x1000 + 0x10000 - 1 = 0x10FFF. The total
  // leaves out Reserved and MMIO: 16 + 256 + 3 + 3 = 278 pages, or 1,138,688 bytes, and the
  // megabytes are rounded down.
  EXPECT_EQ(Output,
            "Type       Start            End              # Pages          Attributes\r\n"
            "Available  0000000000001000-0000000000010FFF 0000000000000010 000000000000000F\r\n"
            "BS_Data    0000000000100000-00000000001FFFFF 0000000000000100 000000000000000F\r\n"
            "80000000   0000000000200000-0000000000201FFF 0000000000000002 000000000000000F\r\n"
            "Reserved   0000000000000000-0000000000000FFF 0000000000000001 0000000000000001\r\n"
            "70000001   0000000000300000-0000000000302FFF 0000000000000003 000000000000000F\r\n"
            "80000000   0000000000400000-0000000000400FFF 0000000000000001 000000000000000F\r\n"
            "MMIO       00000000FE000000-00000000FE003FFF 0000000000000004 8000000000000001\r\n"
            " \r\n"
            "  Reserved  :              1 Pages (4,096 Bytes)\r\n"
            "  LoaderCode:              0 Pages (0 Bytes)\r\n"
            "  LoaderData:              0 Pages (0 Bytes)\r\n"
            "  BS_Code   :              0 Pages (0 Bytes)\r\n"
            "  BS_Data   :            256 Pages (1,048,576 Bytes)\r\n"
            "  RT_Code   :              0 Pages (0 Bytes)\r\n"
            "  RT_Data   :              0 Pages (0 Bytes)\r\n"
            "  ACPI_Recl :              0 Pages (0 Bytes)\r\n"
            "  ACPI_NVS  :              0 Pages (0 Bytes)\r\n"
            "  MMIO      :              4 Pages (16,384 Bytes)\r\n"
            "  MMIO_Port :              0 Pages (0 Bytes)\r\n"
            "  PalCode   :              0 Pages (0 Bytes)\r\n"
            "  Unaccepted:              0 Pages (0 Bytes)\r\n"
            "  Available :             16 Pages (65,536 Bytes)\r\n"
            "  Persistent:              0 Pages (0 Bytes)\r\n"
            "  70000001  :              3 Pages (12,288 Bytes)\r\n"
            "  80000000  :              3 Pages (12,288 Bytes)\r\n"
            "              -------------- \r\n"
            "Total Memory:              1 MB (1,138,688 Bytes)\r\n");
  EXPECT_EQ(Run(u"memmap -sfo", &Output), EFI_SUCCESS);
  // The two numeric types get no line of their own here, yet their 6 pages stay in the total:
  // 65,536 + 1,048,576 + 24,576 = 1,138,688. The space before the last field is part of the
  // expected text.
  EXPECT_EQ(Output,
            "ShellCommand,\"memmap\"\r\n"
            "MemoryMap,\"Available\",\"1000\",\"10FFF\",\"10\",\"F\"\r\n"
            "MemoryMap,\"BootServiceData\",\"100000\",\"1FFFFF\",\"100\",\"F\"\r\n"
            "MemoryMap,\"Reserved\",\"0\",\"FFF\",\"1\",\"1\"\r\n"
            "MemoryMap,\"MemoryMappedIO\",\"FE000000\",\"FE003FFF\",\"4\",\"8000000000000001\"\r\n"
            "MemoryMapSummary,\"1138688\",\"4096\",\"0\",\"1048576\",\"0\",\"0\",\"0\",\"0\",\"65536\",\"16384\",\"0\","
            "\"0\",\"0\",\"0\",\"0\",\"0\", \"0\"\r\n");
}

}  // namespace
