// mm's access paths: the PCI address forms, the choice of root bridge, the
// order in which memory-mapped I/O and I/O ports fall back, and the failures
// that must reach the command instead of a made-up value.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "hostfw/core/fixed_memory.h"
#include "hostfw/devices/cpu_io.h"
#include "hostfw/testing/firmware_test.h"
#include "shell/commands/debug/mm_access.h"

namespace {

using hostfw::IO_PORT_WINDOW_BASE;
using hostfw::MEMORY_WINDOW_BASE;

// A root bridge that answers from a small register file, or fails, and
// records the configuration addresses it was given.
struct FAKE_BRIDGE {
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL Protocol{};  // first: This is the object
  std::vector<UINT8> Descriptors;
  // Governs Access only; Configuration succeeds whatever this holds.
  EFI_STATUS Answer = EFI_SUCCESS;
  // Stored before Answer is looked at, so a test can prove that a failing bridge was tried.
  UINT64 LastAddress = 0;
  UINT64 Register = 0;

  // Each range is {resource type, first address, last address}, the last one included. With no
  // ranges the list is just the end tag.
  FAKE_BRIDGE(UINT32 Segment, std::initializer_list<std::array<UINT64, 3>> Ranges) {
    for (const auto& [Type, Minimum, Maximum] : Ranges) {
      ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR D{};
      D.Descriptor = ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR_TAG;
      // The length field does not count the tag byte and the two length bytes before the body.
      D.Length = sizeof(D) - 3;
      D.ResourceType = static_cast<UINT8>(Type);
      D.RangeMinimum = Minimum;
      D.RangeMaximum = Maximum;
      const auto* Bytes = reinterpret_cast<const UINT8*>(&D);
      Descriptors.insert(Descriptors.end(), Bytes, Bytes + sizeof(D));
    }
    // The end tag takes two bytes, the tag itself and a checksum.
    Descriptors.push_back(ACPI_END_TAG_DESCRIPTOR_TAG);
    Descriptors.push_back(0);
    Protocol.SegmentNumber = Segment;
    Protocol.Configuration = Configuration;
    Protocol.Mem = {Access, Access};
    Protocol.Io = {Access, Access};
    Protocol.Pci = {Access, Access};
  }
  // Hands out a pointer into the bridge's own vector, so the bridge must outlive its use and the
  // caller must not free it.
  static EFI_STATUS EFIAPI Configuration(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, VOID** Resources) {
    *Resources = reinterpret_cast<FAKE_BRIDGE*>(This)->Descriptors.data();
    return EFI_SUCCESS;
  }
  // Serves reads and writes of all three address spaces. Width is an exponent, so 2 moves 4 bytes.
  // On failure Buffer stays untouched, and a write never changes Register.
  static EFI_STATUS EFIAPI Access(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Width,
                                  UINT64 Address, UINTN, VOID* Buffer) {
    auto* Self = reinterpret_cast<FAKE_BRIDGE*>(This);
    Self->LastAddress = Address;
    if (EFI_ERROR(Self->Answer)) return Self->Answer;
    // Read and write share the slot: a buffer holding the marker reads.
    std::memcpy(Buffer, &Self->Register, 1U << Width);
    return EFI_SUCCESS;
  }
};

TEST(MM_PCI_ADDRESS, BothFormsSplitAndConvert) {
  // The digits split as segment 0001, bus 02, device 03, function 04, register F0.
  const MM_PCI_ADDRESS Pci = SplitPciAddress(0x0001020304F0ULL, FALSE);
  EXPECT_EQ(Pci.Segment, 1u);
  EXPECT_EQ(Pci.Bus, 2u);
  EXPECT_EQ(Pci.Device, 3u);
  EXPECT_EQ(Pci.Function, 4u);
  EXPECT_EQ(Pci.Register, 0xF0u);
  // The segment is dropped from the converted address, since it has already served to choose the
  // bridge.
  EXPECT_EQ(RootBridgePciAddress(Pci), 0x020304F0ULL);
  // This form has three register digits: segment 0002, bus 03, device 10, function 41, register
  // FFC.
  const MM_PCI_ADDRESS Express = SplitPciAddress(0x0002031041FFCULL, TRUE);
  EXPECT_EQ(Express.Segment, 2u);
  EXPECT_EQ(Express.Bus, 0x03u);
  EXPECT_EQ(Express.Device, 0x10u);
  EXPECT_EQ(Express.Function, 0x41u);
  EXPECT_EQ(Express.Register, 0xFFCu);
  // Registers from 256 up move to the extended field.
  EXPECT_EQ(RootBridgePciAddress(Express), (0xFFCULL << 32) | 0x03104100ULL);
}

TEST(MM_ROOT_BRIDGE, TheFirstBridgeThatServesTheAddress) {
  FAKE_BRIDGE Low(0, {{ACPI_ADDRESS_SPACE_TYPE_BUS, 0, 0x7F}, {ACPI_ADDRESS_SPACE_TYPE_MEMORY, 0x1000, 0x1FFF}});
  // Low and High share segment 0 and differ only in bus range, while Other repeats those bus
  // numbers in segment 1, so both parts must take part in the choice.
  FAKE_BRIDGE High(0, {{ACPI_ADDRESS_SPACE_TYPE_BUS, 0x80, 0xFF}, {ACPI_ADDRESS_SPACE_TYPE_IO, 0x100, 0x1FF}});
  FAKE_BRIDGE Other(1, {{ACPI_ADDRESS_SPACE_TYPE_BUS, 0, 0xFF}});
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridges[] = {&Low.Protocol, &High.Protocol, &Other.Protocol};
  struct CASE {
    MM_ACCESS_TYPE Type;
    UINT64 Address;
    UINTN Width;
    EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Expected;
  };
  // A unit must fit whole: 4 bytes at 0x1FFC end at 0x1FFF, inside Low, but at 0x1FFE they end at
  // 0x2001. I/O port 0x1000 finds nothing although Low has memory there, and MM_MEM gets no bridge
  // even inside Low's range.
  const CASE CASES[] = {
      {MM_PCI, 0x7F000000ULL, 1, &Low.Protocol},
      {MM_PCI, 0x80000000ULL, 1, &High.Protocol},
      {MM_PCI, 0x100000000ULL, 1, &Other.Protocol},
      {MM_PCI, 0x200000000ULL, 1, nullptr},
      {MM_PCIE, 0x1000000000ULL, 1, &Other.Protocol},
      {MM_MMIO, 0x1FFC, 4, &Low.Protocol},
      {MM_MMIO, 0x1FFE, 4, nullptr},  // the unit runs past the range
      {MM_IO, 0x100, 2, &High.Protocol},
      {MM_IO, 0x1000, 1, nullptr},
      {MM_MEM, 0x1000, 1, nullptr},
  };
  for (const CASE& C : CASES) {
    EXPECT_EQ(FindRootBridge(Bridges, 3, C.Type, C.Address, C.Width), C.Expected)
        << "type " << C.Type << " address 0x" << std::hex << C.Address;
  }
}

class MM_ACCESS_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  EFI_CPU_IO2_PROTOCOL* CpuIo(const hostfw::CPU_IO_OPTIONS& Options = {}) {
    // EXPECT is used because ASSERT cannot appear in a function that returns a value.
    EXPECT_EQ(hostfw::InstallCpuIo(Options), EFI_SUCCESS);
    AcceptLiveState();
    VOID* Interface = nullptr;
    EXPECT_EQ(BS()->LocateProtocol(&EFI_CPU_IO2_PROTOCOL::GUID, nullptr, &Interface), EFI_SUCCESS);
    return static_cast<EFI_CPU_IO2_PROTOCOL*>(Interface);
  }
};

TEST_F(MM_ACCESS_TEST, MemoryAndEveryWidthLandWhereAddressed) {
  for (UINTN Width : {1, 2, 4, 8}) {
    // Offsets 0x40, 0x80, 0x100 and 0x200 are aligned for their widths and far enough apart that
    // one round's write cannot disturb the next.
    const UINT64 Address = MEMORY_WINDOW_BASE + 0x40 * Width;
    MM_TARGET Target{MM_MEM, Width, nullptr, nullptr};
    UINT64 Value = 0;
    ASSERT_EQ(ReadUnit(Target, Address, &Value), EFI_SUCCESS);
    // Starts at zero because the copy fills just the low Width bytes on this little-endian layout.
    UINT64 Expected = 0;
    std::memcpy(&Expected, reinterpret_cast<const void*>(Address), Width);
    EXPECT_EQ(Value, Expected) << Width;
    ASSERT_EQ(WriteUnit(Target, Address, 0xA5A5A5A5A5A5A5A5ULL & WidthMask(Width)), EFI_SUCCESS);
    EXPECT_EQ(*reinterpret_cast<const UINT8*>(Address + Width - 1), 0xA5);
    EXPECT_NE(*reinterpret_cast<const UINT8*>(Address + Width), 0xA5);  // not one byte more
  }
}

TEST_F(MM_ACCESS_TEST, MmioFallsBackFromTheBridgeToCpuIoToTheUnitItself) {
  FAKE_BRIDGE Bridge(0, {});
  Bridge.Answer = EFI_DEVICE_ERROR;
  // Differs from the 0x21 expected in memory, so a value taken from the failed bridge would be
  // noticed.
  Bridge.Register = 0x77;
  MM_TARGET Target{MM_MMIO, 1, nullptr, &Bridge.Protocol};
  UINT64 Value = 0;
  ASSERT_EQ(ReadUnit(Target, MEMORY_WINDOW_BASE + 0x21, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, 0x21u);  // neither path answered: the direct load
  EXPECT_EQ(Bridge.LastAddress, MEMORY_WINDOW_BASE + 0x21);
  Target.CpuIo = CpuIo();
  ASSERT_EQ(WriteUnit(Target, IO_PORT_WINDOW_BASE + 4, 0x5A), EFI_SUCCESS);
  EXPECT_EQ(*reinterpret_cast<const UINT8*>(IO_PORT_WINDOW_BASE + 4), 0x5A);
  // The location now holds 0x5A, so reading 0x77 can only mean that the bridge was preferred.
  Bridge.Answer = EFI_SUCCESS;
  ASSERT_EQ(ReadUnit(Target, IO_PORT_WINDOW_BASE + 4, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, 0x77u);  // the bridge answered first
}

TEST_F(MM_ACCESS_TEST, IoPortsAndPciReportTheFailureOfTheirLastPath) {
  FAKE_BRIDGE Bridge(0, {});
  Bridge.Answer = EFI_DEVICE_ERROR;
  // A recognisable start value that the failed read must leave alone.
  UINT64 Value = 0x1234;
  // Unlike memory-mapped I/O, a port has no direct load to fall back on, so having no path at all
  // is an error.
  EXPECT_EQ(ReadUnit(MM_TARGET{MM_IO, 2, nullptr, nullptr}, 0x60, &Value), EFI_UNSUPPORTED);
  EXPECT_EQ(WriteUnit(MM_TARGET{MM_IO, 2, nullptr, &Bridge.Protocol}, 0x60, 1), EFI_DEVICE_ERROR);
  EXPECT_EQ(Value, 0x1234u);  // nothing made up
  EXPECT_EQ(ReadUnit(MM_TARGET{MM_PCI, 4, nullptr, &Bridge.Protocol}, 0x01020300, &Value), EFI_DEVICE_ERROR);
  // Segment 0 with a register below 256 converts to the same number: bus 1, device 2, function 3,
  // register 0.
  EXPECT_EQ(Bridge.LastAddress, 0x01020300u);
  // Without a bridge, configuration space reports EFI_NOT_FOUND, where ports report
  // EFI_UNSUPPORTED.
  EXPECT_EQ(ReadUnit(MM_TARGET{MM_PCIE, 4, nullptr, nullptr}, 0, &Value), EFI_NOT_FOUND);

  // CPU I/O 2 takes the port when the bridge fails; when it fails too, its
  // status is the one reported.
  MM_TARGET Target{MM_IO, 2, CpuIo(), &Bridge.Protocol};
  ASSERT_EQ(WriteUnit(Target, 0x70, 0xBEEF), EFI_SUCCESS);
  EXPECT_EQ(*reinterpret_cast<const UINT16*>(IO_PORT_WINDOW_BASE + 0x70), 0xBEEF);
  // 0x10000 is one past the last port, 0xFFFF. The bridge fails with EFI_DEVICE_ERROR first, so
  // EFI_UNSUPPORTED shows that the later status wins.
  EXPECT_EQ(ReadUnit(Target, 0x10000, &Value), EFI_UNSUPPORTED);
}

}  // namespace
