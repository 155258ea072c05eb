/*
 * Implements the shell's sermode command, which shows or changes the attributes of serial ports.
 * CommandSermode turns the handle number into a handle, parses any settings, and collects the
 * handles that carry the serial I/O protocol. It then passes that list to ShowPorts for display or
 * to SetPort for a change. Both look the requested handle up in the list, which is how a handle
 * that exists but is no serial port gets noticed.
 */
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/serial_io.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/number_text.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
// One handle number plus four settings. The counts between, 2 to 4, are refused in CommandSermode.
constexpr COMMAND_SHAPE SERMODE_SHAPE = {.Name = u"sermode", .Options = NO_OPTIONS, .MaxArguments = 5};

constexpr HII_STRING STR_NO_PORTS = {1500, "%H%s%N: No serial ports found.\r\n"};
constexpr HII_STRING STR_PORT = {1501, "%x(%08lx) - (%ld, %c, %d, %s)\r\n"};
constexpr HII_STRING STR_NO_SUCH_PORT = {1502, "%H%s%N: No serial port or specified serial port found.\r\n"};
constexpr HII_STRING STR_MODE_SET = {1503, "Mode set on handle %H%02x%N successfully.\r\n"};
constexpr HII_STRING STR_NOT_SUPPORTED = {
    1504, "%H%s%N: One or more of the new settings is not supported on handle %H%02x%N.\r\n"};
constexpr HII_STRING STR_DEVICE_ERROR = {
    1505, "%H%s%N: The serial device on handle %H%02x%N is not functioning correctly.\r\n"};
constexpr HII_STRING STR_NOT_SET = {1506, "%H%s%N: Mode change on handle %H%02x%N was not successful.\r\n"};
constexpr HII_STRING STR_NOT_SERIAL = {1507, "%H%s%N: Handle %H%02x%N is not a serial device handle.\r\n"};
constexpr HII_STRING SERMODE_STRINGS[] = {STR_NO_PORTS,    STR_PORT,         STR_NO_SUCH_PORT, STR_MODE_SET,
                                          STR_NOT_SUPPORTED, STR_DEVICE_ERROR, STR_NOT_SET,      STR_NOT_SERIAL};

// Indexed by EFI_STOP_BITS_TYPE, where 1.5 stop bits is 2 and two stop bits is 3. The order must
// follow that enumeration.
constexpr const CHAR16* STOP_BITS_TEXT[] = {u"Default", u"1", u"1.5", u"2"};
// Indexed by EFI_PARITY_TYPE, from DefaultParity at 0 to SpaceParity at 5. ShowPorts goes from
// value to letter and ReadSettings from letter to value, so a change of order would alter both.
constexpr CHAR16 PARITY_LETTERS[] = u"DNEOMS";

// What the user can change. The receive FIFO depth and timeout are absent because SetPort carries
// over the port's own values.
struct SERIAL_SETTINGS {
  UINT64 BaudRate;
  EFI_PARITY_TYPE Parity;
  UINT8 DataBits;
  EFI_STOP_BITS_TYPE StopBits;
};

// A null Only means every port; otherwise only the matching one is printed. A port whose protocol
// cannot be fetched ends the listing with an error, even if earlier ports were already shown.
SHELL_STATUS ShowPorts(const HANDLE_BUFFER& Ports, EFI_HANDLE Only) {
  BOOLEAN Shown = FALSE;
  for (EFI_HANDLE Port : Ports) {
    if (Only != nullptr && Port != Only) continue;
    STATUS_OR<EFI_SERIAL_IO_PROTOCOL*> Serial = HandleProtocolOf<EFI_SERIAL_IO_PROTOCOL>(Port);
    if (Serial.IsError()) {
      PrintDebug1(STR_NO_PORTS, u"sermode");
      return SHELL_NOT_FOUND;
    }
    const SERIAL_IO_MODE* Mode = Serial.Value()->Mode;
    // The mode data comes from the driver, so each value is compared with the last known
    // enumerator before it indexes a table. Larger values print as U or Unknown.
    const CHAR16 Parity = Mode->Parity <= SpaceParity ? PARITY_LETTERS[Mode->Parity] : u'U';
    const CHAR16* StopBits = Mode->StopBits <= TwoStopBits ? STOP_BITS_TEXT[Mode->StopBits] : u"Unknown";
    // The handle's value is shown whole: 64-bit firmware places handles above 4 GiB.
    PrintDebug1(STR_PORT, static_cast<UINT32>(HandleToIndex(Port)), reinterpret_cast<UINT64>(Port), Mode->BaudRate,
                static_cast<UINT32>(Parity), static_cast<INT32>(Mode->DataBits), StopBits);
    Shown = TRUE;
  }
  // Happens when Only is not among the serial ports, or when the list is empty.
  if (!Shown) {
    PrintDebug1(STR_NO_SUCH_PORT, u"sermode");
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}

// The four settings as typed; FALSE after the message naming the first bad one.
BOOLEAN ReadSettings(const ARG_PACKAGE_PTR& Args, SERIAL_SETTINGS* Settings) {
  // Positions 2 to 5 are read without a count check, so this must be called only with all five
  // arguments present.
  Settings->BaudRate = TextToUintn(Args.Positional(2));
  const CHAR16* Parity = Args.Positional(3);
  const CHAR16* Found = nullptr;
  // Accepts exactly one character. The first test also guards the second: an empty string has no
  // element after its terminator.
  if (Parity[0] != 0 && Parity[1] == 0) {
    // Lower case is folded by hand for ASCII letters: n, 0x6E, less 32 is 0x4E, N.
    const CHAR16 Upper = Parity[0] >= u'a' && Parity[0] <= u'z' ? static_cast<CHAR16>(Parity[0] - 32) : Parity[0];
    for (const CHAR16* Letter = PARITY_LETTERS; *Letter != 0; ++Letter) {
      if (*Letter == Upper) Found = Letter;
    }
  }
  if (Found == nullptr) {
    PrintDebug1(STR_D1_INVALID_ARGUMENT, u"sermode", Parity);
    return FALSE;
  }
  // The distance from the start of the table is the enumeration value: e becomes E, found at index
  // 2, which is EvenParity.
  Settings->Parity = static_cast<EFI_PARITY_TYPE>(Found - PARITY_LETTERS);
  // UEFI's serial I/O takes 5 to 8 data bits.
  const UINTN DataBits = TextToUintn(Args.Positional(4));
  // Checked at full width, before the cast to UINT8. Otherwise 264 would be cut to 8 and pass.
  if (DataBits < 5 || DataBits > 8) {
    PrintDebug1(STR_D1_INVALID_ARGUMENT, u"sermode", Args.Positional(4));
    return FALSE;
  }
  Settings->DataBits = static_cast<UINT8>(DataBits);
  // 15 stands for one and a half.
  switch (TextToUintn(Args.Positional(5))) {
    // The typed numbers are not the enumeration's values, so each is mapped by name: a typed 2
    // becomes TwoStopBits, whose value is 3.
    case 0: Settings->StopBits = DefaultStopBits; break;
    case 1: Settings->StopBits = OneStopBit; break;
    case 2: Settings->StopBits = TwoStopBits; break;
    case 15: Settings->StopBits = OneFiveStopBits; break;
    default: PrintDebug1(STR_D1_INVALID_ARGUMENT, u"sermode", Args.Positional(5)); return FALSE;
  }
  return TRUE;
}

// Number serves only the messages; Handle selects the port. A null Handle matches nothing and ends
// in the "not a serial device" message.
SHELL_STATUS SetPort(const HANDLE_BUFFER& Ports, EFI_HANDLE Handle, UINT32 Number, const SERIAL_SETTINGS& Settings) {
  for (EFI_HANDLE Port : Ports) {
    if (Handle == nullptr || Port != Handle) continue;
    STATUS_OR<EFI_SERIAL_IO_PROTOCOL*> Found = HandleProtocolOf<EFI_SERIAL_IO_PROTOCOL>(Port);
    // Leaves the loop for the same message as a handle that is not in the list.
    if (Found.IsError()) break;
    EFI_SERIAL_IO_PROTOCOL* Serial = Found.Value();
    // SetAttributes takes all attributes at once, so the current FIFO depth and timeout are passed
    // back to leave them unchanged.
    const EFI_STATUS Status =
        Serial->SetAttributes(Serial, Settings.BaudRate, Serial->Mode->ReceiveFifoDepth, Serial->Mode->Timeout,
                              Settings.Parity, Settings.DataBits, Settings.StopBits);
    if (!EFI_ERROR(Status)) {
      PrintDebug1(STR_MODE_SET, Number);
      return SHELL_SUCCESS;
    }
    // Only this status is reported as unsupported settings. Other failures differ in their message
    // but share SHELL_ACCESS_DENIED.
    if (Status == EFI_INVALID_PARAMETER) {
      PrintDebug1(STR_NOT_SUPPORTED, u"sermode", Number);
      return SHELL_UNSUPPORTED;
    }
    PrintDebug1(Status == EFI_DEVICE_ERROR ? STR_DEVICE_ERROR : STR_NOT_SET, u"sermode", Number);
    return SHELL_ACCESS_DENIED;
  }
  PrintDebug1(STR_NOT_SERIAL, u"sermode", Number);
  return SHELL_INVALID_PARAMETER;
}

SHELL_STATUS CommandSermode(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, SERMODE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  const UINTN Count = Args.ArgumentCount();
  // Leaves three forms: no arguments for all ports, one for a single port, five to set a port.
  if (Count >= 2 && Count <= 4) return ReportTooFewArguments(DEBUG1_GROUP, u"sermode");

  UINT64 Number = 0;
  EFI_HANDLE Handle = nullptr;
  if (Count >= 1) {
    // Text that does not parse leaves 0 as the number to look up and to name in messages.
    if (EFI_ERROR(TextToUint64(Args.Positional(1), &Number, TRUE, FALSE))) Number = 0;
    Handle = IndexToHandle(static_cast<UINTN>(Number));
  }
  SERIAL_SETTINGS Settings = {};
  // Settings are parsed before ports are searched for, so a bad value is reported even on a
  // machine without serial ports. No port has been touched at this point.
  if (Count == 5 && !ReadSettings(Args, &Settings)) return SHELL_INVALID_PARAMETER;

  STATUS_OR<HANDLE_BUFFER> Ports = LocateHandlesWith<EFI_SERIAL_IO_PROTOCOL>();
  // When setting, a failed search is reported against the handle the user named; when showing, it
  // is reported as missing ports.
  if (Count == 5) {
    if (Ports.IsError()) {
      PrintDebug1(STR_NOT_SERIAL, u"sermode", static_cast<UINT32>(Number));
      return SHELL_INVALID_PARAMETER;
    }
    return SetPort(Ports.Value(), Handle, static_cast<UINT32>(Number), Settings);
  }
  if (Ports.IsError()) {
    // EFI_NOT_FOUND means the search worked but no handle has the protocol. Other errors get a
    // different message and result.
    PrintDebug1(Ports.Status() == EFI_NOT_FOUND ? STR_NO_SUCH_PORT : STR_NO_PORTS, u"sermode");
    return Ports.Status() == EFI_NOT_FOUND ? SHELL_NOT_FOUND : SHELL_INVALID_PARAMETER;
  }
  // A handle number that names nothing shows no port.
  if (Count == 1 && Handle == nullptr) {
    PrintDebug1(STR_NO_SUCH_PORT, u"sermode");
    return SHELL_NOT_FOUND;
  }
  // Handle is null here only when no argument was given, which ShowPorts takes as a request for
  // all ports. The check above must therefore stay ahead of this call.
  return ShowPorts(Ports.Value(), Handle);
}

constexpr HELP_PAGE SERMODE_HELP = {810,
                                     ".TH sermode 0 \"shows or sets serial port attributes\"\r\n"
                                     ".SH NAME\r\n"
                                     "Shows or sets the attributes of serial ports.\r\n"
                                     ".SH SYNOPSIS\r\n"
                                     "sermode [handle [baudrate parity databits stopbits]]\r\n"
                                     ".SH OPTIONS\r\n"
                                     "  handle    - The port's handle number, hexadecimal.\r\n"
                                     "  parity    - d (default), n, e, o, m or s.\r\n"
                                     "  databits  - 5, 6, 7 or 8.\r\n"
                                     "  stopbits  - 0 (default), 1, 2, or 15 for one and a half.\r\n"
                                     ".SH DESCRIPTION\r\n"
                                     "Each port shows as number(handle) - (baud rate, parity, data bits,\r\n"
                                     "stop bits).\r\n"
                                     ".SH EXAMPLES\r\n"
                                     "  Shell> sermode 1A 115200 n 8 1\r\n"
                                     ".SH RETURNVALUES\r\n"
                                     "  SHELL_SUCCESS            The ports were shown, or the mode was set.\r\n"
                                     "  SHELL_INVALID_PARAMETER  Bad arguments, or no serial handle.\r\n"
                                     "  SHELL_NOT_FOUND          No serial port was found.\r\n"
                                     "  SHELL_UNSUPPORTED        The port does not take these settings.\r\n"
                                     "  SHELL_ACCESS_DENIED      The port failed to change.\r\n"};

}  // namespace

// Ties the name, handler, help page and strings together for the shell, fixed at compile time by
// constinit.
constinit const SHELL_COMMAND_DEFINITION SERMODE_COMMAND = {u"sermode", CommandSermode, 0, TRUE, SERMODE_HELP,
                                                            SERMODE_STRINGS};
