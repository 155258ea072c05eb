// Serial lines and the messaging vendor nodes that have names of their own:
// Uart, VenPcAnsi, VenVt100, VenVt100Plus, VenUtf8, DebugPort, UartFlowCtrl (SAS
// is with the storage nodes).
#include "devpath/node_table.h"

namespace {

// The numbers are the parity codes of the UEFI serial protocol: default, none, even, odd, mark and
// space.
constexpr DEVPATH_KEYWORD UART_PARITIES[] = {{u"D", 0}, {u"N", 1}, {u"E", 2}, {u"O", 3}, {u"M", 4}, {u"S", 5}};
// The code is not the count: the text "2" stands for code 3, and code 2 is one and a half stop
// bits.
constexpr DEVPATH_KEYWORD UART_STOP_BITS[] = {{u"D", 0}, {u"1", 1}, {u"1.5", 2}, {u"2", 3}};
// Used for reading only, where it lets the word stand for 0 beside plain numbers. UartToText
// writes the same word itself, so the two must stay equal.
constexpr DEVPATH_KEYWORD UART_DEFAULT[] = {{u"DEFAULT", 0}};
constexpr DEVPATH_KEYWORD FLOW_CONTROLS[] = {{u"None", 0}, {u"Hardware", 1}, {u"XonXoff", 2}};

}  // namespace

// Baud rate and data bits 0 mean the device's default.
bool UartToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Uart = NodeAs<UART_DEVICE_PATH>(Node);
  // The text has no argument for Reserved, so a nonzero value could not be kept.
  if (Uart == nullptr || Uart->Reserved != 0) return false;
  const CHAR16* Parity = KeywordFor(UART_PARITIES, CountOf(UART_PARITIES), Uart->Parity);
  const CHAR16* StopBits = KeywordFor(UART_STOP_BITS, CountOf(UART_STOP_BITS), Uart->StopBits);
  if (Parity == nullptr || StopBits == nullptr) return false;
  Writer.Open(u"Uart");
  if (Uart->BaudRate == 0) {
    Writer.Word(u"DEFAULT");
  } else {
    Writer.Decimal(Uart->BaudRate);
  }
  if (Uart->DataBits == 0) {
    Writer.Word(u"DEFAULT");
  } else {
    Writer.Decimal(Uart->DataBits);
  }
  Writer.Word(Parity);
  Writer.Word(StopBits);
  Writer.Close();
  return true;
}

EFI_STATUS UartFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Uart = Builder.New<UART_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_UART_DP);
  if (Uart == nullptr) return Builder.Status();
  // The upper limit is the full 64-bit range of the field.
  Uart->BaudRate = Arguments.Keyword(0, UART_DEFAULT, CountOf(UART_DEFAULT), 0, ~0ULL);
  Uart->DataBits = static_cast<UINT8>(Arguments.Keyword(1, UART_DEFAULT, CountOf(UART_DEFAULT), 0, 0xFF));
  // Parity and stop bits are keywords only: "1" is a stop-bit count, not a code.
  Uart->Parity = static_cast<UINT8>(Arguments.Keyword(2, UART_PARITIES, CountOf(UART_PARITIES), 0, 0));
  Uart->StopBits = static_cast<UINT8>(Arguments.Keyword(3, UART_STOP_BITS, CountOf(UART_STOP_BITS), 0, 0));
  return Arguments.Finish(4);
}

// Picks the text form by GUID and falls back to the general vendor form whenever the named one
// would lose data.
bool MessagingVendorToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  UINTN DataSize = 0;
  const auto* Vendor = NodeAtLeast<VENDOR_DEVICE_PATH>(Node, &DataSize);
  if (Vendor == nullptr) return false;
  const EFI_GUID Guid = Vendor->Guid;
  // A known GUID whose data does not fit its named form keeps the VenMsg form.
  if (Guid == DEVICE_PATH_SAS_GUID) return SasToText(Writer, Node) || VendorToText(Writer, Node);
  if (Guid == DEVICE_PATH_UART_FLOW_CONTROL_GUID) {
    const auto* Flow = NodeAs<UART_FLOW_CONTROL_DEVICE_PATH>(Node);
    const CHAR16* Name =
        Flow == nullptr ? nullptr : KeywordFor(FLOW_CONTROLS, CountOf(FLOW_CONTROLS), Flow->FlowControlMap);
    if (Name == nullptr) return VendorToText(Writer, Node);
    Writer.Open(u"UartFlowCtrl");
    Writer.Word(Name);
    Writer.Close();
    return true;
  }
  // A bare name cannot carry data, so only a node without any gets one. The name comes from the
  // table row that has this GUID and VendorNamedFromText as its reader, so both directions share
  // one list.
  const NODE_TEXT_ENTRY* Named = DataSize == 0 ? FindNamedRow(VendorNamedFromText, 0, &Guid) : nullptr;
  if (Named == nullptr) return VendorToText(Writer, Node);
  Writer.Open(Named->Name);
  Writer.Close();
  return true;
}

EFI_STATUS VendorNamedFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Vendor = Builder.New<VENDOR_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_VENDOR_DP);
  if (Vendor == nullptr) return Builder.Status();
  // Each row that uses this reader must supply a GUID, as it is dereferenced without a test.
  Vendor->Guid = *Entry.Guid;
  return Arguments.Finish(0);
}

EFI_STATUS UartFlowControlFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // The subtype is that of any vendor node; the GUID set below is what marks it as flow control.
  auto* Flow = Builder.New<UART_FLOW_CONTROL_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_VENDOR_DP);
  if (Flow == nullptr) return Builder.Status();
  Flow->Guid = DEVICE_PATH_UART_FLOW_CONTROL_GUID;
  // The zero limit goes with keywords, as for parity: the three names are the intended input.
  Flow->FlowControlMap = static_cast<UINT32>(Arguments.Keyword(0, FLOW_CONTROLS, CountOf(FLOW_CONTROLS), 0, 0));
  return Arguments.Finish(1);
}
