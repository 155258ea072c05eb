/*
 * Serves CPU I/O requests by turning them into volatile accesses to host memory. The four protocol
 * entry points first honour the failure switches copied in at install, then hand over to one
 * shared routine that checks width, buffer and range before it runs a single cycle. Port requests
 * differ from memory ones only in the range test and in the base added to the address. The
 * installed object lives on the heap until the uninstall hook frees it.
 */
#include "hostfw/devices/cpu_io.h"

#include <cstdint>

#include "hostfw/core/fixed_memory.h"
#include "hostfw/devices/installer.h"
#include "platform/uefi/protocols/cpu_io2.h"

namespace hostfw {
namespace {

struct CPU_IO {
  EFI_CPU_IO2_PROTOCOL Protocol;  // first: This is the object
  CPU_IO_OPTIONS Options;
  EFI_HANDLE Handle = nullptr;
};

template <typename T>
void Move(bool Write, uint64_t Address, uint8_t* Buffer) {
  // Volatile makes each call one real load or store of T's width, which the compiler may not drop
  // or merge; the buffer side goes through memcpy because it is only a byte pointer.
  volatile T* Target = reinterpret_cast<volatile T*>(Address);
  if (Write) {
    T Value;
    __builtin_memcpy(&Value, Buffer, sizeof(T));
    *Target = Value;
  } else {
    const T Value = *Target;
    __builtin_memcpy(Buffer, &Value, sizeof(T));
  }
}

// One cycle of Size bytes at Address, exactly that wide, as the device sees it.
void Cycle(bool Write, uint64_t Address, uint64_t Size, uint8_t* Buffer) {
  switch (Size) {
    case 1: Move<uint8_t>(Write, Address, Buffer); break;
    case 2: Move<uint16_t>(Write, Address, Buffer); break;
    case 4: Move<uint32_t>(Write, Address, Buffer); break;
    default: Move<uint64_t>(Write, Address, Buffer); break;
  }
}

// PI 1.8, volume 5, 13.3: widths 0-3 step both address and buffer, the FIFO
// widths keep the address, the fill widths keep the buffer.
EFI_STATUS Access(bool Write, EFI_CPU_IO_PROTOCOL_WIDTH Width, uint64_t Address, UINTN Count, void* Buffer,
                  bool (*Valid)(uint64_t, uint64_t), uint64_t Base) {
  // The order of the tests decides the answer: a null buffer is refused even when Count is 0,
  // while a zero Count succeeds before the address is looked at.
  if (Width >= EfiCpuIoWidthMaximum || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  // The low two bits of the width give the element size in each group of four: FifoUint16 is 5, 5
  // & 3 is 1, so Size is 2.
  const uint64_t Size = 1ULL << (Width & 3);
  if (reinterpret_cast<uintptr_t>(Buffer) % Size != 0) return EFI_UNSUPPORTED;
  if (Count == 0) return EFI_SUCCESS;
  const bool Fifo = Width >= EfiCpuIoWidthFifoUint8 && Width <= EfiCpuIoWidthFifoUint64;
  const bool Fill = Width >= EfiCpuIoWidthFillUint8;
  // Keeps Count * Size below from wrapping to a small number that would pass the range test. FIFO
  // widths stay on one element, so their Count has no such limit.
  if (!Fifo && Count > UINT64_MAX / Size) return EFI_UNSUPPORTED;
  if (!Valid(Address, Fifo ? Size : Count * Size)) return EFI_UNSUPPORTED;
  auto* Bytes = static_cast<uint8_t*>(Buffer);
  for (UINTN I = 0; I < Count; ++I)
    Cycle(Write, Base + Address + (Fifo ? 0 : I * Size), Size, Bytes + (Fill ? 0 : I * Size));
  return EFI_SUCCESS;
}

// Memory cycles reach both windows: the port window is device memory too.
bool ValidMemory(uint64_t Address, uint64_t Size) {
  // The whole range must fit in one window. The comparison comes before the subtraction, which
  // would otherwise wrap for addresses below the port window.
  return InMemoryWindow(Address, Size) ||
         (Address >= IO_PORT_WINDOW_BASE && InIoPortSpace(Address - IO_PORT_WINDOW_BASE, Size));
}

CPU_IO* From(EFI_CPU_IO2_PROTOCOL* This) { return reinterpret_cast<CPU_IO*>(This); }

EFI_STATUS EFIAPI MemRead(EFI_CPU_IO2_PROTOCOL* This, EFI_CPU_IO_PROTOCOL_WIDTH Width, UINT64 Address, UINTN Count,
                          VOID* Buffer) {
  if (From(This)->Options.FailMem) return EFI_DEVICE_ERROR;
  return Access(false, Width, Address, Count, Buffer, ValidMemory, 0);
}
EFI_STATUS EFIAPI MemWrite(EFI_CPU_IO2_PROTOCOL* This, EFI_CPU_IO_PROTOCOL_WIDTH Width, UINT64 Address, UINTN Count,
                           VOID* Buffer) {
  if (From(This)->Options.FailMem) return EFI_DEVICE_ERROR;
  return Access(true, Width, Address, Count, Buffer, ValidMemory, 0);
}
EFI_STATUS EFIAPI IoRead(EFI_CPU_IO2_PROTOCOL* This, EFI_CPU_IO_PROTOCOL_WIDTH Width, UINT64 Address, UINTN Count,
                         VOID* Buffer) {
  if (From(This)->Options.FailIo) return EFI_DEVICE_ERROR;
  return Access(false, Width, Address, Count, Buffer, InIoPortSpace, IO_PORT_WINDOW_BASE);
}
EFI_STATUS EFIAPI IoWrite(EFI_CPU_IO2_PROTOCOL* This, EFI_CPU_IO_PROTOCOL_WIDTH Width, UINT64 Address, UINTN Count,
                          VOID* Buffer) {
  if (From(This)->Options.FailIo) return EFI_DEVICE_ERROR;
  return Access(true, Width, Address, Count, Buffer, InIoPortSpace, IO_PORT_WINDOW_BASE);
}

}  // namespace

// An empty Spec succeeds with the defaults. Options is written only once every option has parsed,
// so a failure leaves it as it was.
bool ParseCpuIoSpec(std::string_view Spec, CPU_IO_OPTIONS* Options, std::string* Error) {
  CPU_IO_OPTIONS Parsed;
  for (bool More = !Spec.empty(); More;) {
    const size_t Comma = Spec.find(',');
    const std::string_view Option = Spec.substr(0, Comma);
    if (Option == "absent") {
      Parsed.Absent = true;
    } else if (Option == "fail-mem") {
      Parsed.FailMem = true;
    } else if (Option == "fail-io") {
      Parsed.FailIo = true;
    } else {
      *Error = "bad CPU I/O option '" + std::string(Option) + "'";
      return false;
    }
    More = Comma != std::string_view::npos;
    // A trailing comma is an error: "fail-io," leaves an empty rest, which the next pass rejects
    // as an unknown option.
    if (More) Spec = Spec.substr(Comma + 1);
  }
  *Options = Parsed;
  return true;
}

EFI_STATUS InstallCpuIo(const CPU_IO_OPTIONS& Options) {
  if (Options.Absent) return EFI_SUCCESS;
  auto* Device = new CPU_IO{{{MemRead, MemWrite}, {IoRead, IoWrite}}, Options};
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_CPU_IO2_PROTOCOL::GUID, &Device->Protocol}};
  const EFI_STATUS Status = InstallProtocols(&Device->Handle, Entries);
  if (EFI_ERROR(Status)) {
    delete Device;
    return Status;
  }
  // Registered only after a successful install, so the failure path above and this hook can't both
  // delete Device.
  AtUninstall([Device, Entries] {
    (void)UninstallProtocols(Device->Handle, Entries);
    delete Device;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
