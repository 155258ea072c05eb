/*
 * Checks the firmware's memory services as an image would call them: the memory map and its key,
 * page and pool allocation, the fixed windows, injected failures and the list of live blocks. The
 * fixture-based tests call through BS() and use Firmware().Memory() to arrange a failure or to see
 * what is still allocated. Blocks are checked while live and given back in the test that made
 * them, so the order of calls inside a test matters. Two tests do without the fixture: one checks
 * the system table of a firmware it creates, the other the joining and parsing of command-line
 * arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "hostfw/core/fixed_memory.h"
#include "hostfw/core/host_services.h"
#include "hostfw/core/run_options.h"
#include "hostfw/testing/firmware_test.h"

namespace hostfw {
namespace {

using MEMORY_TEST = FIRMWARE_TEST;

TEST_F(MEMORY_TEST, MemoryMapProbingAndDescriptors) {
  UINTN Size = 0, Key = 0, DescriptorSize = 0;
  UINT32 Version = 0;
  // A size of 0 asks how large the map is: the call fails but fills in Size and DescriptorSize.
  // Nothing is allocated from the firmware before the second call, so a buffer of that size still
  // fits.
  ASSERT_EQ(BS()->GetMemoryMap(&Size, nullptr, &Key, &DescriptorSize, &Version), EFI_BUFFER_TOO_SMALL);
  ASSERT_GT(Size, 0u);
  EXPECT_GE(DescriptorSize, sizeof(EFI_MEMORY_DESCRIPTOR));
  EXPECT_EQ(Version, EFI_MEMORY_DESCRIPTOR_VERSION);
  std::vector<uint8_t> Map(Size);
  ASSERT_EQ(BS()->GetMemoryMap(&Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.data()), &Key, &DescriptorSize,
                               &Version),
            EFI_SUCCESS);
  bool Conventional = false;
  for (UINTN At = 0; At < Size; At += DescriptorSize) {
    auto* D = reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.data() + At);
    EXPECT_EQ(D->PhysicalStart % EFI_PAGE_SIZE, 0u);
    EXPECT_GT(D->NumberOfPages, 0u);
    if (D->Type == EfiConventionalMemory) Conventional = true;
  }
  EXPECT_TRUE(Conventional);

  // Every allocation changes the key; page allocations appear in the map.
  EFI_PHYSICAL_ADDRESS Pages = 0;
  ASSERT_EQ(BS()->AllocatePages(AllocateAnyPages, EfiLoaderData, 3, &Pages), EFI_SUCCESS);
  EXPECT_EQ(Pages % EFI_PAGE_SIZE, 0u);
  UINTN NewSize = 0, NewKey = 0;
  ASSERT_EQ(BS()->GetMemoryMap(&NewSize, nullptr, &NewKey, &DescriptorSize, &Version), EFI_BUFFER_TOO_SMALL);
  // The three pages are one allocation of one type and add exactly one descriptor.
  EXPECT_EQ(NewSize, Size + DescriptorSize);
  Map.resize(NewSize);
  ASSERT_EQ(BS()->GetMemoryMap(&NewSize, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.data()), &NewKey,
                               &DescriptorSize, &Version),
            EFI_SUCCESS);
  EXPECT_NE(NewKey, Key);
  // Below a limit, as firmware that programs 32-bit devices asks for.
  EFI_PHYSICAL_ADDRESS Low = 0xFFFFFFFF;
  // On input Low is the highest address the block may touch, on success its base. Two pages end at
  // Low + 8191, and that byte must not lie above 0xFFFFFFFF.
  ASSERT_EQ(BS()->AllocatePages(AllocateMaxAddress, EfiBootServicesData, 2, &Low), EFI_SUCCESS);
  EXPECT_LE(Low + 2 * EFI_PAGE_SIZE - 1, 0xFFFFFFFFu);
  // Writing the last byte of the second page shows that the whole size is backed by memory;
  // volatile keeps the store from being dropped.
  static_cast<volatile UINT8*>(reinterpret_cast<void*>(Low))[2 * EFI_PAGE_SIZE - 1] = 1;
  EXPECT_EQ(BS()->FreePages(Low, 2), EFI_SUCCESS);
  // At a chosen address: only where nothing is, and never near address 0.
  for (EFI_PHYSICAL_ADDRESS Taken : {EFI_PHYSICAL_ADDRESS{0x1000}, Pages, Pages + 1}) {
    // Pages + 1 is unaligned as well as inside the live block. Taken is a copy, so Pages keeps its
    // value for the frees below.
    EXPECT_EQ(BS()->AllocatePages(AllocateAddress, EfiBootServicesData, 1, &Taken), EFI_NOT_FOUND) << Taken;
  }
  EFI_PHYSICAL_ADDRESS Fixed = 0x31000000;
  ASSERT_EQ(BS()->AllocatePages(AllocateAddress, EfiACPIReclaimMemory, 2, &Fixed), EFI_SUCCESS);
  EXPECT_EQ(Fixed, 0x31000000u);
  static_cast<volatile UINT8*>(reinterpret_cast<void*>(Fixed))[2 * EFI_PAGE_SIZE - 1] = 1;
  EXPECT_EQ(BS()->FreePages(Fixed, 2), EFI_SUCCESS);
  // The page count must match the allocation: 2 of 3 is refused and leaves the block whole, so 3
  // then succeeds and a repeat finds nothing.
  EXPECT_EQ(BS()->FreePages(Pages, 2), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->FreePages(Pages, 3), EFI_SUCCESS);
  EXPECT_EQ(BS()->FreePages(Pages, 3), EFI_NOT_FOUND);
}

TEST_F(MEMORY_TEST, TheMapHoldsEveryTypeInAddressOrder) {
  Firmware().Memory().SetImageBytes(1);  // loader code comes with a loaded image
  UINTN Size = 0, Key = 0, DescriptorSize = 0;
  UINT32 Version = 0;
  ASSERT_EQ(BS()->GetMemoryMap(&Size, nullptr, &Key, &DescriptorSize, &Version), EFI_BUFFER_TOO_SMALL);
  // A stride beyond the structure catches callers that step by its size.
  EXPECT_GT(DescriptorSize, sizeof(EFI_MEMORY_DESCRIPTOR));
  std::vector<uint8_t> Map(Size);
  ASSERT_EQ(BS()->GetMemoryMap(&Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.data()), &Key, &DescriptorSize,
                               &Version),
            EFI_SUCCESS);
  // One flag for each type below EfiMaxMemoryType; types from 0x70000000 up would index past the
  // end, so Platform records those.
  std::vector<bool> Seen(EfiMaxMemoryType);
  bool Platform = false, Window = false;
  EFI_PHYSICAL_ADDRESS Last = 0;
  for (UINTN At = 0; At < Size; At += DescriptorSize) {
    auto* D = reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.data() + At);
    EXPECT_GE(D->PhysicalStart, Last);
    Last = D->PhysicalStart;
    if (D->Type < EfiMaxMemoryType) Seen[D->Type] = true;
    if (D->Type >= 0x70000000U) Platform = true;
    if (D->PhysicalStart == MEMORY_WINDOW_BASE) {
      // The window must be one reserved descriptor of full size; split in two, it would leave this
      // false.
      Window = D->Type == EfiReservedMemoryType && D->NumberOfPages * EFI_PAGE_SIZE == MEMORY_WINDOW_SIZE;
    }
    // The inaccessible range is in no descriptor.
    EXPECT_FALSE(D->PhysicalStart < INACCESSIBLE_BASE + INACCESSIBLE_SIZE &&
                 INACCESSIBLE_BASE < D->PhysicalStart + D->NumberOfPages * EFI_PAGE_SIZE);
  }
  for (uint32_t Type = 0; Type < EfiMaxMemoryType; ++Type) EXPECT_TRUE(Seen[Type]) << "memory type " << Type;
  EXPECT_TRUE(Platform);
  EXPECT_TRUE(Window);
}

TEST_F(MEMORY_TEST, TheFixedWindowsAreRealAndTheGapBetweenFaults) {
  auto* Window = reinterpret_cast<volatile uint8_t*>(MEMORY_WINDOW_BASE);
  // Read before the write below: the untouched byte holds 0x34, the low byte of its offset 0x1234.
  EXPECT_EQ(Window[0x1234], 0x34);
  Window[0x1234] = 0xA5;
  EXPECT_EQ(Window[0x1234], 0xA5);
  auto* Ports = reinterpret_cast<volatile uint8_t*>(IO_PORT_WINDOW_BASE);
  Ports[0xFFFF] = 7;
  EXPECT_EQ(Ports[0xFFFF], 7);
  // Eight bytes that start 8 before the end just fit, and 9 run one over. The range at ~0ULL - 1
  // wraps: adding 4 gives 2, so comparing only that sum with the window's end would miss it.
  EXPECT_TRUE(InMemoryWindow(MEMORY_WINDOW_BASE + MEMORY_WINDOW_SIZE - 8, 8));
  EXPECT_FALSE(InMemoryWindow(MEMORY_WINDOW_BASE + MEMORY_WINDOW_SIZE - 8, 9));
  EXPECT_FALSE(InMemoryWindow(~0ULL - 1, 4));
  EXPECT_FALSE(InIoPortSpace(0, 0));
  // The read has to fault; RunUntilEnd turns the end of the run into a code to compare, and
  // volatile keeps the unused read in place.
  const int Code = RunUntilEnd([] { (void)*reinterpret_cast<volatile uint8_t*>(INACCESSIBLE_BASE + 0x10); });
  EXPECT_EQ(Code, HOST_EXIT_FAULT);
}

TEST_F(MEMORY_TEST, PoolChecksTypesAndPointers) {
  void* Buffer = nullptr;
  EXPECT_EQ(BS()->AllocatePool(EfiConventionalMemory, 16, &Buffer), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->AllocatePool(EfiMaxMemoryType, 16, &Buffer), EFI_INVALID_PARAMETER);
  ASSERT_EQ(BS()->AllocatePool(EfiBootServicesData, 16, &Buffer), EFI_SUCCESS);
  EXPECT_EQ(reinterpret_cast<UINTN>(Buffer) % 8, 0u);
  int NotPool = 0;
  EXPECT_EQ(BS()->FreePool(&NotPool), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->FreePool(Buffer), EFI_SUCCESS);
  EXPECT_EQ(BS()->FreePool(Buffer), EFI_INVALID_PARAMETER);  // double free is caught
}

TEST_F(MEMORY_TEST, TheNthAllocationFails) {
  // Counting starts here: A is allocation 1 and succeeds, B is 2 and fails, C is 3 and succeeds.
  Firmware().Memory().FailAllocation(2);
  void* A = nullptr;
  void* B = nullptr;
  void* C = nullptr;
  EXPECT_EQ(BS()->AllocatePool(EfiBootServicesData, 8, &A), EFI_SUCCESS);
  EXPECT_EQ(BS()->AllocatePool(EfiBootServicesData, 8, &B), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(BS()->AllocatePool(EfiBootServicesData, 8, &C), EFI_SUCCESS);  // only the one
  // Firmware services that hand out pool fail the same way.
  Firmware().Memory().FailAllocation(1);
  EFI_HANDLE* Handles = nullptr;
  UINTN Count = 0;
  // The handle list would come from pool, so this call meets the injected failure and leaves
  // nothing to free.
  EXPECT_EQ(BS()->LocateHandleBuffer(AllHandles, nullptr, nullptr, &Count, &Handles), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(BS()->FreePool(A), EFI_SUCCESS);
  EXPECT_EQ(BS()->FreePool(C), EFI_SUCCESS);
}

TEST_F(MEMORY_TEST, LeaksAreSeen) {
  void* Leak = nullptr;
  ASSERT_EQ(BS()->AllocatePool(EfiBootServicesData, 24, &Leak), EFI_SUCCESS);
  auto Live = Firmware().Memory().LiveSince(0);
  bool Seen = false;
  // Other blocks may be live too, so the leak is picked out by address and size.
  for (const auto& B : Live)
    if (B.Address == Leak && B.Size == 24) Seen = true;
  EXPECT_TRUE(Seen);
  EXPECT_EQ(BS()->FreePool(Leak), EFI_SUCCESS);
}

// Sizes around every class boundary and beyond the largest class, freed in
// an order unlike the allocation order, so that the live table's probing,
// growth and deletion and the free lists' reuse are all crossed; writing
// every byte of every block lets the sanitizer catch a block handed out
// smaller than asked or twice at once.
TEST_F(MEMORY_TEST, ManyPoolBlocksOfEverySizeStayDistinctAndAreFreedInAnyOrder) {
  // Taken before the first allocation, so that LiveSince(Start) leaves out earlier blocks.
  const uint64_t Start = Firmware().Memory().Serial();
  std::vector<std::pair<UINT8*, UINTN>> Blocks;
  for (int Round = 0; Round < 2; ++Round) {
    for (UINTN I = 0; I < 3000; ++I) {
      // Boundary runs from 16 to 16 << 13 = 131072. By I % 3 the size is the boundary, one more,
      // or 0 to 16: I = 3 gives 128, I = 4 gives 257, and I = 17 gives 0, a request that must also
      // succeed.
      const UINTN Boundary = UINTN{16} << (I % 14);
      const UINTN Size = I % 3 == 0 ? Boundary : I % 3 == 1 ? Boundary + 1 : I % 17;
      void* Buffer = nullptr;
      ASSERT_EQ(BS()->AllocatePool(EfiBootServicesData, Size, &Buffer), EFI_SUCCESS);
      ASSERT_EQ(reinterpret_cast<UINTN>(Buffer) % 16, 0u);
      // The fill is the low byte of I, so blocks made one after the other differ and an overlap
      // shows in the check below.
      std::memset(Buffer, static_cast<int>(I), Size);
      Blocks.emplace_back(static_cast<UINT8*>(Buffer), Size);
    }
    // Every other block goes back, the later ones first.
    for (size_t I = Blocks.size(); I-- > 0;) {
      if (I % 2 == 1) continue;
      ASSERT_EQ(BS()->FreePool(Blocks[I].first), EFI_SUCCESS);
      Blocks.erase(Blocks.begin() + static_cast<ptrdiff_t>(I));
    }
  }
  EXPECT_EQ(Firmware().Memory().LiveSince(Start).size(), Blocks.size());
  // Each block still holds only what was written into it: no other block overlaps it.
  for (const auto& [Bytes, Size] : Blocks) {
    for (UINTN At = 1; At < Size; ++At) ASSERT_EQ(Bytes[At], Bytes[0]);
  }
  for (const auto& [Bytes, Size] : Blocks) ASSERT_EQ(BS()->FreePool(Bytes), EFI_SUCCESS);
  // Nothing is allocated between the two passes, otherwise a freed address could be live again and
  // its second free would succeed.
  for (const auto& [Bytes, Size] : Blocks) ASSERT_EQ(BS()->FreePool(Bytes), EFI_INVALID_PARAMETER);
  EXPECT_TRUE(Firmware().Memory().LiveSince(Start).empty());
  // A pointer inside a live block is no block of its own.
  void* Buffer = nullptr;
  ASSERT_EQ(BS()->AllocatePool(EfiBootServicesData, 64, &Buffer), EFI_SUCCESS);
  // Offset 16 keeps the alignment of pool blocks, so the refusal cannot rest on a misaligned
  // pointer.
  EXPECT_EQ(BS()->FreePool(static_cast<UINT8*>(Buffer) + 16), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->FreePool(Buffer), EFI_SUCCESS);
}

TEST(SYSTEM_TABLE, HeaderAndServicesAreComplete) {
  std::string Error;
  auto Fw = FIRMWARE::Create(FIRMWARE_CONFIG{}, Error);
  ASSERT_TRUE(Fw) << Error;
  EFI_SYSTEM_TABLE* S = Fw->SystemTable();
  EXPECT_EQ(S->Hdr.Signature, EFI_SYSTEM_TABLE_SIGNATURE);
  EXPECT_EQ(S->Hdr.Revision, EFI_2_70_SYSTEM_TABLE_REVISION);
  EXPECT_EQ(std::u16string(S->FirmwareVendor), u"Tessel Host");
  EXPECT_EQ(S->FirmwareRevision, 0x00010000u);
  UINT32 Stored = S->Hdr.CRC32, Crc = 0;
  // The stored CRC was computed with its own field as zero, so the field is cleared for the
  // calculation and put back afterwards.
  S->Hdr.CRC32 = 0;
  ASSERT_EQ(S->BootServices->CalculateCrc32(S, S->Hdr.HeaderSize, &Crc), EFI_SUCCESS);
  S->Hdr.CRC32 = Stored;
  EXPECT_EQ(Crc, Stored);
  // CRC32 of "123456789" is the IEEE check value.
  ASSERT_EQ(S->BootServices->CalculateCrc32("123456789", 9, &Crc), EFI_SUCCESS);
  EXPECT_EQ(Crc, 0xCBF43926u);
  // After its header the table holds only pointers, so it can be walked as an array of void*.
  auto** Slots = reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(S->BootServices) + sizeof(EFI_TABLE_HEADER));
  for (size_t I = 0; I < 44; ++I) {
    if (I == 17) continue;  // Reserved
    EXPECT_NE(Slots[I], nullptr) << "boot service slot " << I;
  }
  Slots = reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(S->RuntimeServices) + sizeof(EFI_TABLE_HEADER));
  for (size_t I = 0; I < 14; ++I) EXPECT_NE(Slots[I], nullptr) << "runtime service slot " << I;
  // Only one firmware at a time.
  EXPECT_FALSE(FIRMWARE::Create(FIRMWARE_CONFIG{}, Error));
}

TEST(RUN_OPTIONS, LoadOptionsAreTheArgumentsQuotedWhereNeeded) {
  EXPECT_EQ(JoinLoadOptions({}), "");
  EXPECT_EQ(JoinLoadOptions({"-nomap", "fs0:\\x.nsh"}), "-nomap fs0:\\x.nsh");
  // An empty argument becomes a pair of quotes so that it is not lost, and a quote inside an
  // argument is escaped with ^.
  EXPECT_EQ(JoinLoadOptions({"a b", "", "say \"hi\""}), "\"a b\" \"\" \"say ^\"hi^\"\"");

  RUN_OPTIONS Options;
  std::string Error;
  // --fs may be repeated and keeps its order. Option parsing stops at the image name, here
  // Shell.efi, so the last --fs needs no directory.
  ASSERT_TRUE(ParseRunOptions({"--fs", "d1", "--fs", "d2", "--keys", "x", "Shell.efi", "-nomap", "--fs"}, Options,
                              Error))
      << Error;
  EXPECT_EQ(Options.Volumes, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(Options.Image, "Shell.efi");
  EXPECT_EQ(Options.Arguments, (std::vector<std::string>{"-nomap", "--fs"}));  // the image's own, untouched
  RUN_OPTIONS Bad;
  EXPECT_FALSE(ParseRunOptions({"--fail-alloc", "zero", "x.efi"}, Bad, Error));
  EXPECT_FALSE(ParseRunOptions({"--bogus", "x.efi"}, Bad, Error));
  EXPECT_FALSE(ParseRunOptions({"--vars"}, Bad, Error));
  EXPECT_FALSE(ParseRunOptions({"--time", "tomorrow", "x.efi"}, Bad, Error));

  RUN_OPTIONS Faults;
  ASSERT_TRUE(ParseRunOptions({"--var-fault", "A=next-error", "--var-fault", "x=y=device-error", "i.efi"}, Faults,
                              Error))
      << Error;
  ASSERT_EQ(Faults.VariableFaults.size(), 2u);
  EXPECT_EQ(Faults.VariableFaults[0].first, u"A");
  EXPECT_EQ(Faults.VariableFaults[0].second, VARIABLE_FAULT::NEXT_ERROR);
  EXPECT_EQ(Faults.VariableFaults[1].first, u"x=y");  // the kind follows the last '='
  // No '=', an empty name, an unknown kind, an empty kind, and a name with bytes outside ASCII.
  for (const char* Spec : {"A", "=device-error", "A=broken", "A=", "\xC3\xA9=read-error"})
    EXPECT_FALSE(ParseRunOptions({"--var-fault", Spec, "i.efi"}, Bad, Error)) << Spec;
}

}  // namespace
}  // namespace hostfw
