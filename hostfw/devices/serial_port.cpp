/*
 * Provides Serial I/O ports that exist only in memory, each on its own handle with a device path
 * describing its line settings. Written bytes can be read back only if a loopback was on when they
 * were written; they wait in Received, and other output is dropped. SetAttributes checks new
 * settings against the port's options, stores them in Mode and reinstalls the path when it
 * changes. InstallSerialPorts builds each port and registers its removal, which also frees it.
 */
#include "hostfw/devices/serial_port.h"

#include <deque>

#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "platform/uefi/protocols/serial_io.h"

namespace hostfw {
namespace {

// What SetControl may change; the rest of GetControl's bits are line state.
constexpr UINT32 SETTABLE_CONTROL = EFI_SERIAL_DATA_TERMINAL_READY | EFI_SERIAL_REQUEST_TO_SEND |
                                    EFI_SERIAL_HARDWARE_LOOPBACK_ENABLE | EFI_SERIAL_SOFTWARE_LOOPBACK_ENABLE |
                                    EFI_SERIAL_HARDWARE_FLOW_CONTROL_ENABLE;
// Either loopback bit is enough to send written bytes to Received.
constexpr UINT32 LOOPBACK = EFI_SERIAL_HARDWARE_LOOPBACK_ENABLE | EFI_SERIAL_SOFTWARE_LOOPBACK_ENABLE;
// The longest a character may take, in microseconds (UEFI's upper bound).
constexpr UINT32 MAX_TIMEOUT = 100000000;

struct SERIAL_PORT;

// What the handle carries; the port is found through This.
struct SERIAL_IO_ENTRY {
  // Must stay first, because From casts the protocol pointer to the whole entry.
  EFI_SERIAL_IO_PROTOCOL Protocol;
  SERIAL_PORT* Owner;
};

// Lives on the heap until uninstall, as the firmware keeps pointers to Entry and to the bytes of
// Path, and the protocol points at Mode.
struct SERIAL_PORT {
  SERIAL_IO_ENTRY Entry;
  SERIAL_IO_MODE Mode;
  // The starting settings and limits. They do not change after installation, so SetAttributes can
  // always fall back on them.
  SERIAL_PORT_OPTIONS Spec;
  UINT32 Number;
  UINT32 Control = EFI_SERIAL_DATA_TERMINAL_READY | EFI_SERIAL_REQUEST_TO_SEND;
  // Bytes written while a loopback is on, waiting to be read back; what is
  // written otherwise leaves on the line, where nothing answers.
  std::deque<UINT8> Received;
  // These bytes are the installed interface; they are replaced as a whole and not edited in place.
  std::vector<UINT8> Path;
  EFI_HANDLE Handle = nullptr;
};

SERIAL_PORT* From(EFI_SERIAL_IO_PROTOCOL* This) { return reinterpret_cast<SERIAL_IO_ENTRY*>(This)->Owner; }

// Built from the current Mode, not from Spec, so the result follows SetAttributes. Number tells
// apart ports that share the same PCI nodes and settings.
std::vector<UINT8> PortPath(const SERIAL_PORT& Port) {
  ACPI_HID_NODE Serial{};
  Serial.Hid = EisaPnpId(0x0501);
  Serial.Uid = Port.Number;
  UART_NODE Uart{};
  Uart.BaudRate = Port.Mode.BaudRate;
  Uart.DataBits = static_cast<UINT8>(Port.Mode.DataBits);
  Uart.Parity = static_cast<UINT8>(Port.Mode.Parity);
  Uart.StopBits = static_cast<UINT8>(Port.Mode.StopBits);
  return PATH_BUILDER()
      .PciRoot(0)
      .Pci(0x1F, 0x0)
      .Add(Serial, ACPI_DEVICE_PATH, ACPI_DP)
      .Add(Uart, MESSAGING_DEVICE_PATH, MSG_UART_DP)
      .Finish();
}

// Has to run before PortPath, which reads the line settings from Mode.
void StartMode(SERIAL_PORT* Port) {
  Port->Mode.ControlMask = SETTABLE_CONTROL | EFI_SERIAL_CLEAR_TO_SEND | EFI_SERIAL_DATA_SET_READY |
                           EFI_SERIAL_CARRIER_DETECT | EFI_SERIAL_INPUT_BUFFER_EMPTY | EFI_SERIAL_OUTPUT_BUFFER_EMPTY;
  Port->Mode.Timeout = Port->Spec.Timeout;
  Port->Mode.BaudRate = Port->Spec.BaudRate;
  Port->Mode.ReceiveFifoDepth = Port->Spec.ReceiveFifoDepth;
  Port->Mode.DataBits = Port->Spec.DataBits;
  Port->Mode.Parity = Port->Spec.Parity;
  Port->Mode.StopBits = Port->Spec.StopBits;
}

EFI_STATUS EFIAPI Reset(EFI_SERIAL_IO_PROTOCOL* This) {
  SERIAL_PORT* Port = From(This);
  // Only this failure code makes the port itself fail; another code in Spec affects SetAttributes
  // alone.
  if (Port->Spec.Failure == EFI_DEVICE_ERROR) return EFI_DEVICE_ERROR;
  // Drops unread bytes; the line settings and control bits stay as they are.
  Port->Received.clear();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetAttributes(EFI_SERIAL_IO_PROTOCOL* This, UINT64 BaudRate, UINT32 ReceiveFifoDepth,
                                UINT32 Timeout, EFI_PARITY_TYPE Parity, UINT8 DataBits, EFI_STOP_BITS_TYPE StopBits) {
  SERIAL_PORT* Port = From(This);
  const SERIAL_PORT_OPTIONS& Spec = Port->Spec;
  if (Spec.Failure != EFI_SUCCESS) return Spec.Failure;
  // A zero (default) argument takes the setting the port started with.
  if (BaudRate == 0) BaudRate = Spec.BaudRate;
  // Defaults are replaced before the checks, so they are tested like values given by the caller.
  if (ReceiveFifoDepth == 0) ReceiveFifoDepth = Spec.ReceiveFifoDepth;
  if (Timeout == 0) Timeout = Spec.Timeout;
  if (Parity == DefaultParity) Parity = Spec.Parity;
  if (DataBits == 0) DataBits = static_cast<UINT8>(Spec.DataBits);
  if (StopBits == DefaultStopBits) StopBits = Spec.StopBits;
  // Everything is checked before anything is stored, so a refused call changes nothing. The
  // starting FIFO depth is also the largest: with 16, a request for 8 is accepted and one for 32
  // refused.
  if (ReceiveFifoDepth > Spec.ReceiveFifoDepth || Timeout > MAX_TIMEOUT ||
      !UartTakes(Spec, BaudRate, DataBits, Parity, StopBits))
    return EFI_INVALID_PARAMETER;
  Port->Mode.BaudRate = BaudRate;
  Port->Mode.ReceiveFifoDepth = ReceiveFifoDepth;
  Port->Mode.Timeout = Timeout;
  Port->Mode.Parity = Parity;
  Port->Mode.DataBits = DataBits;
  Port->Mode.StopBits = StopBits;
  std::vector<UINT8> Path = PortPath(*Port);
  // Timeout and FIFO depth are not part of the path, so changing only those causes no reinstall
  // and no notification to the path's users.
  if (Path == Port->Path) return EFI_SUCCESS;
  // On success the swap below trades buffers without moving the bytes, so the pointer installed
  // here stays valid as part of the port. The old buffer is freed on return.
  const EFI_STATUS Status = BootServices()->ReinstallProtocolInterface(
      Port->Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, Port->Path.data(), Path.data());
  // The old path stays valid until the reinstall has told its users.
  if (!EFI_ERROR(Status)) Port->Path.swap(Path);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetControl(EFI_SERIAL_IO_PROTOCOL* This, UINT32 Control) {
  // One bit outside the settable set refuses the whole request, before the port is touched.
  if ((Control & ~SETTABLE_CONTROL) != 0) return EFI_UNSUPPORTED;
  SERIAL_PORT* Port = From(This);
  if (Port->Spec.Failure == EFI_DEVICE_ERROR) return EFI_DEVICE_ERROR;
  // Replaces all settable bits, so a bit missing from Control is turned off. Bytes already looped
  // back stay readable after loopback ends.
  Port->Control = Control;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetControl(EFI_SERIAL_IO_PROTOCOL* This, UINT32* Control) {
  if (Control == nullptr) return EFI_INVALID_PARAMETER;
  const SERIAL_PORT* Port = From(This);
  // Nothing is connected but a terminal that is always ready.
  *Control = Port->Control | EFI_SERIAL_CLEAR_TO_SEND | EFI_SERIAL_DATA_SET_READY | EFI_SERIAL_CARRIER_DETECT |
             EFI_SERIAL_OUTPUT_BUFFER_EMPTY | (Port->Received.empty() ? EFI_SERIAL_INPUT_BUFFER_EMPTY : 0);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Write(EFI_SERIAL_IO_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer) {
  // A null buffer is accepted for a length of zero.
  if (BufferSize == nullptr || (*BufferSize != 0 && Buffer == nullptr)) return EFI_INVALID_PARAMETER;
  SERIAL_PORT* Port = From(This);
  if (Port->Spec.Failure == EFI_DEVICE_ERROR) {
    *BufferSize = 0;
    return EFI_DEVICE_ERROR;
  }
  // Without loopback the bytes count as sent: BufferSize is left alone and so reports the full
  // length.
  if ((Port->Control & LOOPBACK) == 0) return EFI_SUCCESS;
  const auto* Bytes = static_cast<const UINT8*>(Buffer);
  // Dropped bytes still count as written. With an empty FIFO of depth 16, writing 20 bytes keeps
  // the first 16 and returns success with BufferSize at 20.
  for (UINTN I = 0; I < *BufferSize; ++I) {
    // A full receive FIFO drops what arrives, as a UART overruns.
    if (Port->Received.size() < Port->Mode.ReceiveFifoDepth) Port->Received.push_back(Bytes[I]);
  }
  return EFI_SUCCESS;
}

// Never waits: it takes what is queued and reports EFI_TIMEOUT at once when that is less than
// asked for. With 3 bytes queued, a request for 8 returns those 3 with EFI_TIMEOUT.
EFI_STATUS EFIAPI Read(EFI_SERIAL_IO_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer) {
  if (BufferSize == nullptr || (*BufferSize != 0 && Buffer == nullptr)) return EFI_INVALID_PARAMETER;
  SERIAL_PORT* Port = From(This);
  auto* Bytes = static_cast<UINT8*>(Buffer);
  UINTN Read = 0;
  for (; Read < *BufferSize && !Port->Received.empty(); ++Read) {
    Bytes[Read] = Port->Received.front();
    Port->Received.pop_front();
  }
  // Compared before BufferSize is overwritten with the count read.
  const bool Short = Read < *BufferSize;
  *BufferSize = Read;
  return Short ? EFI_TIMEOUT : EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallSerialPorts(const std::vector<SERIAL_PORT_OPTIONS>& Ports) {
  for (size_t I = 0; I < Ports.size(); ++I) {
    auto* Port = new SERIAL_PORT{};
    Port->Spec = Ports[I];
    // The position in the list becomes the Uid in the path, so two ports with equal options still
    // get different paths.
    Port->Number = static_cast<UINT32>(I);
    Port->Entry.Protocol = {EFI_SERIAL_IO_PROTOCOL_REVISION, Reset, SetAttributes, SetControl, GetControl, Write, Read,
                            &Port->Mode, nullptr};
    Port->Entry.Owner = Port;
    StartMode(Port);
    Port->Path = PortPath(*Port);
    const EFI_STATUS Status = InstallProtocols(
        &Port->Handle, {{&EFI_SERIAL_IO_PROTOCOL::GUID, &Port->Entry.Protocol},
                        {&EFI_DEVICE_PATH_PROTOCOL::GUID, Port->Path.data()}});
    if (EFI_ERROR(Status)) {
      delete Port;
      // Ports installed earlier in the loop stay in place; their removal is already registered.
      return Status;
    }
    // Handle and path are read through Port when the callback runs, because SetAttributes may have
    // replaced the path since installation.
    AtUninstall([Port] {
      (void)UninstallProtocols(Port->Handle, {{&EFI_SERIAL_IO_PROTOCOL::GUID, &Port->Entry.Protocol},
                                              {&EFI_DEVICE_PATH_PROTOCOL::GUID, Port->Path.data()}});
      delete Port;
    });
  }
  return EFI_SUCCESS;
}

}  // namespace hostfw
