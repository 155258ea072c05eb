// The serial ports of --serial: the option text, what SetAttributes takes and
// refuses and how the port's UART node follows it, the loopback of Write and
// Read.
#include <gtest/gtest.h>

#include <cstring>

#include "hostfw/devices/serial_port.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/serial_io.h"

namespace hostfw {
namespace {

// Parses --serial text into SERIAL_PORT_OPTIONS and exercises the ports made from it through the
// Serial I/O protocol. SERIAL_PORT_TEST::Install goes from option text to a live protocol, and
// UartNode finds the piece of the device path that must agree with the port's mode. Settings are
// checked after accepted and refused changes, and data is sent through a loopback to show what the
// receive FIFO keeps.
TEST(SERIAL_PORT_SPEC_TEST, ParsesEverySettingAndRefusesWhatAUartCannotStartWith) {
  SERIAL_PORT_OPTIONS Spec;
  std::string Error;
  ASSERT_TRUE(ParseSerialPortSpec("9600,data=5,parity=m,stop=1.5,fifo=64,timeout=5000,max-baud=921600,fail=unsupported",
                                  &Spec, &Error))
      << Error;
  EXPECT_EQ(Spec.BaudRate, 9600U);
  EXPECT_EQ(Spec.DataBits, 5U);
  EXPECT_EQ(Spec.Parity, MarkParity);
  EXPECT_EQ(Spec.StopBits, OneFiveStopBits);
  EXPECT_EQ(Spec.ReceiveFifoDepth, 64U);
  EXPECT_EQ(Spec.Timeout, 5000U);
  EXPECT_EQ(Spec.MaxBaudRate, 921600U);
  EXPECT_EQ(Spec.Failure, EFI_UNSUPPORTED);
  // The letter d is stored as the Default value itself, not replaced by a concrete setting.
  ASSERT_TRUE(ParseSerialPortSpec("115200,parity=d,stop=d", &Spec, &Error)) << Error;
  EXPECT_EQ(Spec.Parity, DefaultParity);
  EXPECT_EQ(Spec.StopBits, DefaultStopBits);
  // 230400 is refused because no max-baud= raises the limit, even though the first parse into this
  // same Spec had raised it. Stop bits depend on the data bits: 2 does not go with 5, nor 1.5 with
  // 8.
  for (const char* Bad : {"", "fast", "9600,data=4", "9600,data=9", "9600,parity=x", "9600,stop=3", "9600,fifo=0",
                          "9600,fail=maybe", "9600,speed=1", "9600,data", "230400", "9600,data=5,stop=2",
                          "9600,data=8,stop=1.5", "9600,"}) {
    EXPECT_FALSE(ParseSerialPortSpec(Bad, &Spec, &Error)) << Bad;
  }
}

class SERIAL_PORT_TEST : public FIRMWARE_TEST {
 protected:
  // Returns null when no port is found, so callers check the result first. The checks here are
  // EXPECT because ASSERT works only in functions that return void.
  EFI_SERIAL_IO_PROTOCOL* Install(const char* Text, EFI_HANDLE* Handle = nullptr) {
    SERIAL_PORT_OPTIONS Spec;
    std::string Error;
    EXPECT_TRUE(ParseSerialPortSpec(Text, &Spec, &Error)) << Error;
    EXPECT_EQ(InstallSerialPorts({Spec}), EFI_SUCCESS);
    AcceptLiveState();
    UINTN Count = 0;
    EFI_HANDLE* Handles = nullptr;
    if (EFI_ERROR(BS()->LocateHandleBuffer(ByProtocol, &EFI_SERIAL_IO_PROTOCOL::GUID, nullptr, &Count, &Handles)))
      return nullptr;
    // A successful lookup returns at least one handle, so Count - 1 cannot wrap. The last one is
    // taken as the port just installed.
    const EFI_HANDLE Last = Handles[Count - 1];
    (void)BS()->FreePool(Handles);
    if (Handle != nullptr) *Handle = Last;
    VOID* Interface = nullptr;
    (void)BS()->HandleProtocol(Last, &EFI_SERIAL_IO_PROTOCOL::GUID, &Interface);
    return static_cast<EFI_SERIAL_IO_PROTOCOL*>(Interface);
  }
  // The UART node of the handle's device path, the last before the end.
  const UINT8* UartNode(EFI_HANDLE Handle) {
    VOID* Interface = nullptr;
    if (EFI_ERROR(BS()->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) return nullptr;
    const auto* Node = static_cast<const UINT8*>(Interface);
    // Stays null if the path holds nothing but its end node.
    const UINT8* Last = nullptr;
    while (Node[0] != END_DEVICE_PATH_TYPE) {
      Last = Node;
      // Bytes 2 and 3 are the node's length, low byte first and header included, so adding it
      // lands on the next node.
      Node += Node[2] | (Node[3] << 8);
    }
    return Last;
  }
};

TEST_F(SERIAL_PORT_TEST, DefaultsKeepTheStartSettingsAndTheUartNodeFollowsAChange) {
  EFI_HANDLE Handle = nullptr;
  EFI_SERIAL_IO_PROTOCOL* Serial = Install("38400,data=7,parity=e,stop=2,fifo=32,max-baud=115200", &Handle);
  ASSERT_NE(Serial, nullptr);
  // Zeros and the Default values ask for the port's defaults, which are the settings from the
  // option text and not fixed ones such as 115200 8N1.
  ASSERT_EQ(Serial->SetAttributes(Serial, 0, 0, 0, DefaultParity, 0, DefaultStopBits), EFI_SUCCESS);
  EXPECT_EQ(Serial->Mode->BaudRate, 38400U);
  EXPECT_EQ(Serial->Mode->DataBits, 7U);
  EXPECT_EQ(Serial->Mode->Parity, static_cast<UINT32>(EvenParity));
  EXPECT_EQ(Serial->Mode->StopBits, static_cast<UINT32>(TwoStopBits));
  EXPECT_EQ(Serial->Mode->ReceiveFifoDepth, 32U);

  ASSERT_EQ(Serial->SetAttributes(Serial, 9600, 16, 2000, OddParity, 5, OneFiveStopBits), EFI_SUCCESS);
  EXPECT_EQ(Serial->Mode->Timeout, 2000U);
  // Looked up after the change, since a pointer taken earlier could belong to the path the port
  // had before.
  const UINT8* Uart = UartNode(Handle);
  ASSERT_NE(Uart, nullptr);
  EXPECT_EQ(Uart[0], MESSAGING_DEVICE_PATH);
  EXPECT_EQ(Uart[1], 0x0E);
  UINT64 Baud = 0;
  // The rate follows 4 bytes of header and 4 reserved ones. It is copied because a device path
  // node need not be aligned for a 64-bit read.
  std::memcpy(&Baud, Uart + 8, sizeof(Baud));
  EXPECT_EQ(Baud, 9600U);
  EXPECT_EQ(Uart[16], 5);
  EXPECT_EQ(Uart[17], static_cast<UINT8>(OddParity));
  EXPECT_EQ(Uart[18], static_cast<UINT8>(OneFiveStopBits));
  // The port keeps its new path until it goes.
  AcceptLiveState();

  // Each refusal leaves the mode as it was.
  struct REFUSED {
    UINT64 Baud;
    UINT32 Fifo;
    UINT32 Timeout;
    // Plain integers, so that values beyond the last enumerator, such as parity 6, can be passed.
    UINT32 Parity;
    UINT8 DataBits;
    UINT32 StopBits;
  };
  // Zeros stand for defaults, so each row has one fault: baud above 115200, FIFO above 32, timeout
  // above 100,000,000, parity out of range, data bits 4 and 9, stop bits out of range, 1.5 stop
  // bits with 8 data bits, and 2 with 5.
  for (const REFUSED& R : {REFUSED{230400, 0, 0, 0, 0, 0}, REFUSED{0, 33, 0, 0, 0, 0}, REFUSED{0, 0, 100000001, 0, 0, 0},
                           REFUSED{0, 0, 0, 6, 0, 0}, REFUSED{0, 0, 0, 0, 4, 0}, REFUSED{0, 0, 0, 0, 9, 0},
                           REFUSED{0, 0, 0, 0, 0, 4}, REFUSED{0, 0, 0, 0, 8, 2}, REFUSED{0, 0, 0, 0, 5, 3}}) {
    EXPECT_EQ(Serial->SetAttributes(Serial, R.Baud, R.Fifo, R.Timeout, static_cast<EFI_PARITY_TYPE>(R.Parity),
                                    R.DataBits, static_cast<EFI_STOP_BITS_TYPE>(R.StopBits)),
              EFI_INVALID_PARAMETER)
        << R.Baud << " " << R.Fifo << " " << R.Timeout << " " << R.Parity << " " << +R.DataBits << " " << R.StopBits;
  }
  EXPECT_EQ(Serial->Mode->BaudRate, 9600U);
  EXPECT_EQ(Serial->Mode->DataBits, 5U);
}

TEST_F(SERIAL_PORT_TEST, ABrokenPortRefusesEveryChange) {
  EFI_SERIAL_IO_PROTOCOL* Serial = Install("9600,fail=device-error");
  ASSERT_NE(Serial, nullptr);
  // These settings are valid in themselves, so the error comes from fail= and not from a range
  // check.
  EXPECT_EQ(Serial->SetAttributes(Serial, 9600, 0, 0, NoParity, 8, OneStopBit), EFI_DEVICE_ERROR);
  EXPECT_EQ(Serial->Reset(Serial), EFI_DEVICE_ERROR);
  UINTN Size = 1;
  UINT8 Byte = 'x';
  EXPECT_EQ(Serial->Write(Serial, &Size, &Byte), EFI_DEVICE_ERROR);
  // Size comes back as the number of bytes transferred, so a failed write sets it to 0.
  EXPECT_EQ(Size, 0U);
}

TEST_F(SERIAL_PORT_TEST, WrittenBytesComeBackOnlyThroughALoopbackAndAFullFifoDropsTheRest) {
  EFI_SERIAL_IO_PROTOCOL* Serial = Install("115200,fifo=4");
  ASSERT_NE(Serial, nullptr);
  UINT8 Out[6] = {'h', 'e', 'l', 'l', 'o', '!'};
  UINT8 In[6] = {};
  UINTN Size = sizeof(Out);
  // Without a loopback all six bytes count as written, but none of them reaches the receive side.
  ASSERT_EQ(Serial->Write(Serial, &Size, Out), EFI_SUCCESS);
  EXPECT_EQ(Size, sizeof(Out));
  Size = sizeof(In);
  EXPECT_EQ(Serial->Read(Serial, &Size, In), EFI_TIMEOUT);
  EXPECT_EQ(Size, 0U);

  // Clear-to-send is an input that the other end drives, so it can be read but not set.
  EXPECT_EQ(Serial->SetControl(Serial, EFI_SERIAL_CLEAR_TO_SEND), EFI_UNSUPPORTED);
  ASSERT_EQ(Serial->SetControl(Serial, EFI_SERIAL_HARDWARE_LOOPBACK_ENABLE), EFI_SUCCESS);
  Size = sizeof(Out);
  // Writing six bytes succeeds although the FIFO holds four; the loss shows only on reading.
  ASSERT_EQ(Serial->Write(Serial, &Size, Out), EFI_SUCCESS);
  UINT32 Control = 0;
  ASSERT_EQ(Serial->GetControl(Serial, &Control), EFI_SUCCESS);
  EXPECT_EQ(Control & EFI_SERIAL_INPUT_BUFFER_EMPTY, 0U);
  Size = sizeof(In);
  // Asked for six bytes with four waiting, Read delivers the four and reports the shortfall as a
  // timeout. Size therefore matters even when the status is an error.
  EXPECT_EQ(Serial->Read(Serial, &Size, In), EFI_TIMEOUT);
  ASSERT_EQ(Size, 4U);
  EXPECT_EQ(std::memcmp(In, "hell", 4), 0);
  ASSERT_EQ(Serial->GetControl(Serial, &Control), EFI_SUCCESS);
  // The read took everything out, so the empty bit is set again.
  EXPECT_NE(Control & EFI_SERIAL_INPUT_BUFFER_EMPTY, 0U);
}

}  // namespace
}  // namespace hostfw
