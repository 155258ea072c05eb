// Serial I/O protocol (UEFI 2.10, 12.8), revision 1.1.
#pragma once

#include "platform/uefi/base.h"

// Gives firmware code a byte stream over a serial device: a table of calls plus a record of the
// line settings. A caller may reset the device and set its line attributes, then moves bytes with
// Write and Read. The enums supply the parity and stop-bit codes for SetAttributes, and Mode holds
// the same codes as plain UINT32 values. The asserts pin the 64-bit layout, because caller and
// driver may be built separately and share nothing but these offsets.
enum EFI_PARITY_TYPE : UINT32 { DefaultParity, NoParity, EvenParity, OddParity, MarkParity, SpaceParity };

enum EFI_STOP_BITS_TYPE : UINT32 { DefaultStopBits, OneStopBit, OneFiveStopBits, TwoStopBits };

// Control bits of SetControl and GetControl.
constexpr UINT32 EFI_SERIAL_DATA_TERMINAL_READY = 0x0001;
constexpr UINT32 EFI_SERIAL_REQUEST_TO_SEND = 0x0002;
// This bit and the next five, up to OUTPUT_BUFFER_EMPTY, are status that GetControl reports;
// SetControl does not accept them.
constexpr UINT32 EFI_SERIAL_CLEAR_TO_SEND = 0x0010;
constexpr UINT32 EFI_SERIAL_DATA_SET_READY = 0x0020;
constexpr UINT32 EFI_SERIAL_RING_INDICATE = 0x0040;
constexpr UINT32 EFI_SERIAL_CARRIER_DETECT = 0x0080;
constexpr UINT32 EFI_SERIAL_INPUT_BUFFER_EMPTY = 0x0100;
constexpr UINT32 EFI_SERIAL_OUTPUT_BUFFER_EMPTY = 0x0200;
constexpr UINT32 EFI_SERIAL_HARDWARE_LOOPBACK_ENABLE = 0x1000;
constexpr UINT32 EFI_SERIAL_SOFTWARE_LOOPBACK_ENABLE = 0x2000;
constexpr UINT32 EFI_SERIAL_HARDWARE_FLOW_CONTROL_ENABLE = 0x4000;

struct SERIAL_IO_MODE {
  UINT32 ControlMask;
  UINT32 Timeout;  // microseconds per character
  UINT64 BaudRate;
  UINT32 ReceiveFifoDepth;
  UINT32 DataBits;
  UINT32 Parity;    // EFI_PARITY_TYPE
  UINT32 StopBits;  // EFI_STOP_BITS_TYPE
};
static_assert(sizeof(SERIAL_IO_MODE) == 32);
static_assert(__builtin_offsetof(SERIAL_IO_MODE, BaudRate) == 8);
static_assert(__builtin_offsetof(SERIAL_IO_MODE, StopBits) == 28);

struct EFI_SERIAL_IO_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xbb25cf6f, 0xf1d4, 0x11d2, {0x9a, 0x0c, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0xfd}};
  UINT32 Revision;
  EFI_STATUS(EFIAPI* Reset)(EFI_SERIAL_IO_PROTOCOL* This);
  // Zero for any argument keeps the device's default for it.
  EFI_STATUS(EFIAPI* SetAttributes)(EFI_SERIAL_IO_PROTOCOL* This, UINT64 BaudRate, UINT32 ReceiveFifoDepth,
                                    UINT32 Timeout, EFI_PARITY_TYPE Parity, UINT8 DataBits,
                                    EFI_STOP_BITS_TYPE StopBits);
  EFI_STATUS(EFIAPI* SetControl)(EFI_SERIAL_IO_PROTOCOL* This, UINT32 Control);
  EFI_STATUS(EFIAPI* GetControl)(EFI_SERIAL_IO_PROTOCOL* This, UINT32* Control);
  // BufferSize is in and out: bytes asked for, then bytes moved. After EFI_TIMEOUT it holds the
  // partial count, so resume from there.
  EFI_STATUS(EFIAPI* Write)(EFI_SERIAL_IO_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer);
  EFI_STATUS(EFIAPI* Read)(EFI_SERIAL_IO_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer);
  SERIAL_IO_MODE* Mode;
  // Revision 1.1 and later.
  const EFI_GUID* DeviceTypeGuid;
};
static_assert(sizeof(EFI_SERIAL_IO_PROTOCOL) == 72);
static_assert(__builtin_offsetof(EFI_SERIAL_IO_PROTOCOL, Reset) == 8);
static_assert(__builtin_offsetof(EFI_SERIAL_IO_PROTOCOL, Read) == 48);
static_assert(__builtin_offsetof(EFI_SERIAL_IO_PROTOCOL, Mode) == 56);
// A revision 1.0 table may end at this offset, so compare Revision with 0x00010001 before reading
// the field.
static_assert(__builtin_offsetof(EFI_SERIAL_IO_PROTOCOL, DeviceTypeGuid) == 64);

constexpr UINT32 EFI_SERIAL_IO_PROTOCOL_REVISION = 0x00010000;
constexpr UINT32 EFI_SERIAL_IO_PROTOCOL_REVISION1p1 = 0x00010001;
