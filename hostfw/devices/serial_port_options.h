// One serial port of the sample serial controller as `uefi-host --serial`
// describes it: the attributes it starts with, which are also what a zero
// (default) argument of SetAttributes keeps, and the changes it refuses.
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/protocols/serial_io.h"

namespace hostfw {

struct SERIAL_PORT_OPTIONS {
  UINT64 BaudRate = 115200;
  UINT32 DataBits = 8;
  EFI_PARITY_TYPE Parity = NoParity;
  EFI_STOP_BITS_TYPE StopBits = OneStopBit;
  // The receive FIFO's size, which is also the deepest SetAttributes takes.
  UINT32 ReceiveFifoDepth = 16;
  UINT32 Timeout = 1000000;
  // The fastest rate the port's clock divides down to; faster ones are
  // refused with EFI_INVALID_PARAMETER.
  UINT64 MaxBaudRate = 115200;
  // What every SetAttributes answers when not EFI_SUCCESS: the port is
  // broken (EFI_DEVICE_ERROR) or its settings are fixed (EFI_UNSUPPORTED).
  EFI_STATUS Failure = EFI_SUCCESS;
};

// BAUD[,data=5-8][,parity=d|n|e|o|m|s][,stop=d|1|1.5|2][,fifo=N][,timeout=US]
// [,max-baud=N][,fail=device-error|unsupported]. "d" starts the port
// reporting the default parity or stop bits, as a port the platform left
// unconfigured does.
bool ParseSerialPortSpec(std::string_view Text, SERIAL_PORT_OPTIONS* Spec, std::string* Error);

// Whether the port's UART runs with these settings: data bits 5 to 8, a
// known parity and stop-bit setting, no more than its fastest rate; and as a
// 16550 has it, 1.5 stop bits only with 5 data bits and 2 only with more.
bool UartTakes(const SERIAL_PORT_OPTIONS& Port, UINT64 BaudRate, UINT32 DataBits, EFI_PARITY_TYPE Parity,
               EFI_STOP_BITS_TYPE StopBits);

}  // namespace hostfw
