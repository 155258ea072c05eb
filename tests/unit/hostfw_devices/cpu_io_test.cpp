// CPU I/O 2 over the fixed memory windows: widths, FIFO and fill cycles, the
// port window, what lies outside, and the injected failures.
#include <gtest/gtest.h>

#include <cstring>

#include "hostfw/core/fixed_memory.h"
#include "hostfw/devices/cpu_io.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/cpu_io2.h"

namespace hostfw {
namespace {

// Drives the CPU I/O 2 protocol as firmware would and checks its effect on the process's own
// memory, where the device windows are mapped. A test installs the device through the fixture with
// a set of options, gets back the published interface or null, and issues Mem or Io cycles on it.
// Results are then compared with bytes read straight from the memory window or the port window, so
// a cycle that reports success without moving data is caught. A last test covers the options that
// inject failures and the parser for their text form.
class CPU_IO_TEST : public FIRMWARE_TEST {
 protected:
  EFI_CPU_IO2_PROTOCOL* Install(const CPU_IO_OPTIONS& Options = {}) {
    EXPECT_EQ(InstallCpuIo(Options), EFI_SUCCESS);
    AcceptLiveState();
    VOID* Interface = nullptr;
    // Null stands for "not published", which lets a test with the absent option expect it; the
    // others assert on it before use.
    return EFI_ERROR(BS()->LocateProtocol(&EFI_CPU_IO2_PROTOCOL::GUID, nullptr, &Interface))
               ? nullptr
               : static_cast<EFI_CPU_IO2_PROTOCOL*>(Interface);
  }
  // Volatile makes the compiler load the byte on each check, since it changes through the protocol
  // and not through this pointer.
  static volatile uint8_t* Window(uint64_t Offset) {
    return reinterpret_cast<volatile uint8_t*>(MEMORY_WINDOW_BASE + Offset);
  }
};

TEST_F(CPU_IO_TEST, MemoryCyclesOfEachWidthReachTheWindow) {
  EFI_CPU_IO2_PROTOCOL* Io = Install();
  ASSERT_NE(Io, nullptr);
  alignas(8) UINT64 Value = 0;
  for (UINT32 Width = 0; Width < 4; ++Width) {
    // Eight bytes per width keep the cycles apart and each address aligned to its size: width 3
    // uses offset 0x118.
    const uint64_t Address = MEMORY_WINDOW_BASE + 0x100 + Width * 8;
    // Cleared so that the bytes a narrow read leaves alone are zero in the 64-bit comparison.
    Value = 0;
    ASSERT_EQ(Io->Mem.Read(Io, static_cast<EFI_CPU_IO_PROTOCOL_WIDTH>(Width), Address, 1, &Value), EFI_SUCCESS);
    UINT64 Expected = 0;
    // An unwritten window byte holds the low byte of its address, and bytes assemble
    // little-endian: width 2 at offset 0x110 gives 0x13121110.
    for (UINT32 I = 0; I < (1U << Width); ++I) Expected |= static_cast<UINT64>((Address + I) & 0xFF) << (8 * I);
    EXPECT_EQ(Value, Expected) << "width " << Width;
    Value = 0x8877665544332211ULL;
    ASSERT_EQ(Io->Mem.Write(Io, static_cast<EFI_CPU_IO_PROTOCOL_WIDTH>(Width), Address, 1, &Value), EFI_SUCCESS);
    EXPECT_EQ(*Window(0x100 + Width * 8), 0x11);
    // The pattern's byte N is 0x11 * (N + 1), so the last byte written for width 2 is 0x44 and for
    // width 3 is 0x88.
    EXPECT_EQ(*Window(0x100 + Width * 8 + (1U << Width) - 1), static_cast<uint8_t>(0x11 * (1U << Width)));
  }
}

TEST_F(CPU_IO_TEST, FifoKeepsTheAddressAndFillKeepsTheBuffer) {
  EFI_CPU_IO2_PROTOCOL* Io = Install();
  ASSERT_NE(Io, nullptr);
  UINT8 Bytes[4] = {1, 2, 3, 4};
  ASSERT_EQ(Io->Mem.Write(Io, EfiCpuIoWidthFifoUint8, MEMORY_WINDOW_BASE + 0x200, 4, Bytes), EFI_SUCCESS);
  // All four bytes go to the one address, so the last of them remains.
  EXPECT_EQ(*Window(0x200), 4);
  EXPECT_EQ(*Window(0x201), 0x01);  // untouched: still the low byte of its offset
  UINT8 Fill = 0xEE;
  ASSERT_EQ(Io->Mem.Write(Io, EfiCpuIoWidthFillUint8, MEMORY_WINDOW_BASE + 0x300, 3, &Fill), EFI_SUCCESS);
  // The single source byte is repeated over 0x300 to 0x302, and 0x303 keeps its initial value.
  EXPECT_EQ(*Window(0x302), 0xEE);
  EXPECT_EQ(*Window(0x303), 0x03);
}

TEST_F(CPU_IO_TEST, PortCyclesGoThroughThePortWindow) {
  EFI_CPU_IO2_PROTOCOL* Io = Install();
  ASSERT_NE(Io, nullptr);
  alignas(4) UINT32 Value = 0xCAFEF00D;
  ASSERT_EQ(Io->Io.Write(Io, EfiCpuIoWidthUint32, 0x60, 1, &Value), EFI_SUCCESS);
  UINT32 Seen = 0;
  std::memcpy(&Seen, reinterpret_cast<const void*>(IO_PORT_WINDOW_BASE + 0x60), 4);
  EXPECT_EQ(Seen, 0xCAFEF00Du);
  Value = 0;
  // The same port is reachable as memory at the port window's base plus the port number.
  ASSERT_EQ(Io->Mem.Read(Io, EfiCpuIoWidthUint32, IO_PORT_WINDOW_BASE + 0x60, 1, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, 0xCAFEF00Du);
}

TEST_F(CPU_IO_TEST, RefusesWhatLiesOutsideAndBadArguments) {
  EFI_CPU_IO2_PROTOCOL* Io = Install();
  ASSERT_NE(Io, nullptr);
  alignas(8) UINT64 Value = 0;
  struct CASE {
    bool Port;
    EFI_CPU_IO_PROTOCOL_WIDTH Width;
    UINT64 Address;
    UINTN Count;
    void* Buffer;
    EFI_STATUS Expected;
  };
  // Range checks must cover the whole transfer, not just its start: four bytes from two before the
  // end fail, and so do three single bytes. The all-ones count times eight overflows 64 bits and
  // must be refused, not wrapped. The last row succeeds because a FIFO keeps its port: each cycle
  // touches 0xFFFE and 0xFFFF, and four of two bytes exactly fill Value.
  const CASE CASES[] = {
      {false, EfiCpuIoWidthUint8, INACCESSIBLE_BASE, 1, &Value, EFI_UNSUPPORTED},
      {false, EfiCpuIoWidthUint32, MEMORY_WINDOW_BASE + MEMORY_WINDOW_SIZE - 2, 1, &Value, EFI_UNSUPPORTED},
      {false, EfiCpuIoWidthUint8, MEMORY_WINDOW_BASE + MEMORY_WINDOW_SIZE - 2, 3, &Value, EFI_UNSUPPORTED},
      {false, EfiCpuIoWidthUint64, 0x1000, 1, &Value, EFI_UNSUPPORTED},
      {false, EfiCpuIoWidthUint64, MEMORY_WINDOW_BASE, ~static_cast<UINTN>(0), &Value, EFI_UNSUPPORTED},
      {false, EfiCpuIoWidthMaximum, MEMORY_WINDOW_BASE, 1, &Value, EFI_INVALID_PARAMETER},
      {false, EfiCpuIoWidthUint8, MEMORY_WINDOW_BASE, 1, nullptr, EFI_INVALID_PARAMETER},
      {false, EfiCpuIoWidthUint32, MEMORY_WINDOW_BASE, 1, reinterpret_cast<UINT8*>(&Value) + 1, EFI_UNSUPPORTED},
      {true, EfiCpuIoWidthUint16, 0xFFFF, 1, &Value, EFI_UNSUPPORTED},
      {true, EfiCpuIoWidthUint8, 0x10000, 1, &Value, EFI_UNSUPPORTED},
      {true, EfiCpuIoWidthFifoUint16, 0xFFFE, 4, &Value, EFI_SUCCESS},
  };
  for (const CASE& C : CASES) {
    const EFI_CPU_IO_PROTOCOL_ACCESS& Access = C.Port ? Io->Io : Io->Mem;
    EXPECT_EQ(Access.Read(Io, C.Width, C.Address, C.Count, C.Buffer), C.Expected)
        << (C.Port ? "port 0x" : "address 0x") << std::hex << C.Address << " width " << C.Width;
  }
}

TEST_F(CPU_IO_TEST, OptionsRemoveTheProtocolOrFailItsCycles) {
  EXPECT_EQ(Install(CPU_IO_OPTIONS{true, false, false}), nullptr);
  EFI_CPU_IO2_PROTOCOL* Io = Install(CPU_IO_OPTIONS{false, true, false});
  ASSERT_NE(Io, nullptr);
  UINT8 Value = 0;
  EXPECT_EQ(Io->Mem.Read(Io, EfiCpuIoWidthUint8, MEMORY_WINDOW_BASE, 1, &Value), EFI_DEVICE_ERROR);
  EXPECT_EQ(Io->Mem.Write(Io, EfiCpuIoWidthUint8, MEMORY_WINDOW_BASE, 1, &Value), EFI_DEVICE_ERROR);
  // FailMem leaves port cycles working, so the two failure switches are independent.
  EXPECT_EQ(Io->Io.Read(Io, EfiCpuIoWidthUint8, 0x10, 1, &Value), EFI_SUCCESS);

  struct CASE {
    const char* Spec;
    bool Accepted;
    CPU_IO_OPTIONS Options;
  };
  // A trailing comma leaves an empty option, which is refused like an unknown word, while an empty
  // spec means the defaults.
  const CASE CASES[] = {
      {"", true, {}},
      {"absent", true, {true, false, false}},
      {"fail-mem,fail-io", true, {false, true, true}},
      {"fail-mem,", false, {}},
      {"slow", false, {}},
  };
  for (const CASE& C : CASES) {
    CPU_IO_OPTIONS Parsed{};
    std::string Error;
    EXPECT_EQ(ParseCpuIoSpec(C.Spec, &Parsed, &Error), C.Accepted) << C.Spec;
    if (!C.Accepted) continue;
    EXPECT_EQ(Parsed.Absent, C.Options.Absent) << C.Spec;
    EXPECT_EQ(Parsed.FailMem, C.Options.FailMem) << C.Spec;
    EXPECT_EQ(Parsed.FailIo, C.Options.FailIo) << C.Spec;
  }
}

}  // namespace
}  // namespace hostfw
