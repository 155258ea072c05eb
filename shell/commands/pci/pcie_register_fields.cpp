/*
 * Turns a PCI Express register value into one line per field: its label, then its value in words
 * or digits. ExplainPcieRegister picks the register's table from REGISTERS, drops fields that do
 * not apply to the port type, cuts each remaining field out of the value and passes it to
 * PrintValue, where the field's VALUE_KIND decides the wording. The tables are constants, so
 * showing a new field means adding a FIELD and its label at the same position. Bits without a
 * FIELD are not printed.
 */
#include "shell/commands/pci/pcie_register_fields.h"

#include "platform/runtime/str16.h"
#include "shell/lib/name_list.h"
#include "shell/lib/print.h"

namespace {

// How a field's value is worded, with a case for each in PrintValue. A kind added without one
// would print nothing after the label, not even the line end.
enum VALUE_KIND : UINT8 {
  VALUE_BIT,
  // The HEX kinds differ in digits printed, not in bits read: VALUE_HEX5 shows a 5-bit 9 as
  // 0x00009.
  VALUE_HEX2,
  VALUE_HEX4,
  VALUE_HEX5,
  VALUE_DECIMAL,
  VALUE_PORT_TYPE,
  VALUE_PAYLOAD,
  VALUE_EXTENDED_TAG,
  VALUE_L0S_ACCEPTABLE,
  VALUE_L1_ACCEPTABLE,
  VALUE_SCALE,
  VALUE_LINK_SPEED,
  VALUE_LINK_WIDTH,
  VALUE_ASPM_SUPPORT,
  VALUE_L0S_EXIT,
  VALUE_L1_EXIT,
  VALUE_ASPM_CONTROL,
  VALUE_COMPLETION_BOUNDARY,
  VALUE_INDICATOR,
  VALUE_POWER_CONTROLLER,
  VALUE_MRL_SENSOR,
  VALUE_PRESENCE,
  VALUE_INTERLOCK,
};

// Which port types show a field: a bit per device/port type.
enum PORTS : UINT8 { PORTS_ALL, PORTS_SLOT, PORTS_ENDPOINT, PORTS_UPSTREAM, PORTS_BRIDGE, PORTS_RCB, PORTS_LINK_DISABLE };
// Indexed by PORTS, so the rows must keep its order. Bit n stands for port type n: 0x0050 has bits
// 4 and 6 set, the codes of root ports and switch downstream ports.
constexpr UINT16 PORT_MASKS[] = {
    0xFFFF,  // every type
    0x0050,  // root ports and switch downstream ports
    0x0203,  // endpoints, legacy and root complex integrated ones
    0x0020,  // switch upstream ports
    0x0080,  // PCI Express to PCI/PCI-X bridges
    0xFF9F,  // all but switch ports
    0xFD5C,  // ports that lead down a link: 2, 3, 4, 6, 8 and 10 on
};

// One field of a register: Width bits from bit Low up, so {4, 6} is bits 9:4. Ports names the mask
// that decides whether it is shown.
struct FIELD {
  UINT8 Low;
  UINT8 Width;
  VALUE_KIND Kind;
  PORTS Ports;
};

// Labels must hold at least Count names, because the walk over them goes by Count alone.
struct REGISTER_FIELDS {
  const FIELD* Fields;
  UINT8 Count;
  // "Name(bits):\0" for each field, in order.
  const CHAR8* Labels;
};

// Read together for 0x0142: version 0x0002, port type 4 (root port), slot implemented 1, message
// number 0x00000.
constexpr FIELD CAPABILITY_FIELDS[] = {{0, 4, VALUE_HEX4, PORTS_ALL},
                                       {4, 4, VALUE_PORT_TYPE, PORTS_ALL},
                                       {8, 1, VALUE_BIT, PORTS_SLOT},
                                       {9, 5, VALUE_HEX5, PORTS_ALL}};
constexpr CHAR8 CAPABILITY_LABELS[] =
    "Capability Version(3:0):\0Device/PortType(7:4):\0Slot Implemented(8):\0Interrupt Message Number(13:9):";

// The two acceptable latencies and function level reset are shown for endpoints only, the captured
// slot power limit for switch upstream ports only. Bits 12 to 14, 16, 17 and 29 to 31 have no
// entry.
constexpr FIELD DEVICE_CAPABILITY_FIELDS[] = {
    {0, 3, VALUE_PAYLOAD, PORTS_ALL},           {3, 2, VALUE_DECIMAL, PORTS_ALL},
    {5, 1, VALUE_EXTENDED_TAG, PORTS_ALL},      {6, 3, VALUE_L0S_ACCEPTABLE, PORTS_ENDPOINT},
    {9, 3, VALUE_L1_ACCEPTABLE, PORTS_ENDPOINT}, {15, 1, VALUE_BIT, PORTS_ALL},
    {18, 8, VALUE_HEX2, PORTS_UPSTREAM},        {26, 2, VALUE_SCALE, PORTS_UPSTREAM},
    {28, 1, VALUE_BIT, PORTS_ENDPOINT}};
constexpr CHAR8 DEVICE_CAPABILITY_LABELS[] =
    "Max_Payload_Size Supported(2:0):\0Phantom Functions Supported(4:3):\0Extended Tag Field Supported(5):\0"
    "Endpoint L0s Acceptable Latency(8:6):\0Endpoint L1 Acceptable Latency(11:9):\0"
    "Role-based Error Reporting(15):\0Captured Slot Power Limit Value(25:18):\0"
    "Captured Slot Power Limit Scale(27:26):\0Function Level Reset Capability(28):";

// Payload and read request sizes share one encoding. For 0x2810, bits 7:5 are 0, 128 bytes, and
// bits 14:12 are 2, 512 bytes; relaxed ordering and no snoop show 1. Bit 15 appears for PCI
// Express to PCI/PCI-X bridges alone.
constexpr FIELD DEVICE_CONTROL_FIELDS[] = {
    {0, 1, VALUE_BIT, PORTS_ALL},      {1, 1, VALUE_BIT, PORTS_ALL},      {2, 1, VALUE_BIT, PORTS_ALL},
    {3, 1, VALUE_BIT, PORTS_ALL},      {4, 1, VALUE_BIT, PORTS_ALL},      {5, 3, VALUE_PAYLOAD, PORTS_ALL},
    {8, 1, VALUE_BIT, PORTS_ALL},      {9, 1, VALUE_BIT, PORTS_ALL},      {10, 1, VALUE_BIT, PORTS_ALL},
    {11, 1, VALUE_BIT, PORTS_ALL},     {12, 3, VALUE_PAYLOAD, PORTS_ALL}, {15, 1, VALUE_BIT, PORTS_BRIDGE}};
constexpr CHAR8 DEVICE_CONTROL_LABELS[] =
    "Correctable Error Reporting Enable(0):\0Non-Fatal Error Reporting Enable(1):\0"
    "Fatal Error Reporting Enable(2):\0Unsupported Request Reporting Enable(3):\0Enable Relaxed Ordering(4):\0"
    "Max_Payload_Size(7:5):\0Extended Tag Field Enable(8):\0Phantom Functions Enable(9):\0"
    "Auxiliary (AUX) Power PM Enable(10):\0Enable No Snoop(11):\0Max_Read_Request_Size(14:12):\0"
    "Bridge Configuration Retry Enable(15):";

constexpr FIELD DEVICE_STATUS_FIELDS[] = {{0, 1, VALUE_BIT, PORTS_ALL}, {1, 1, VALUE_BIT, PORTS_ALL},
                                          {2, 1, VALUE_BIT, PORTS_ALL}, {3, 1, VALUE_BIT, PORTS_ALL},
                                          {4, 1, VALUE_BIT, PORTS_ALL}, {5, 1, VALUE_BIT, PORTS_ALL}};
constexpr CHAR8 DEVICE_STATUS_LABELS[] =
    "Correctable Error Detected(0):\0Non-Fatal Error Detected(1):\0Fatal Error Detected(2):\0"
    "Unsupported Request Detected(3):\0AUX Power Detected(4):\0Transactions Pending(5):";

// 0x00000083 reads as speed code 3, 8.0 GT/s, and width 8, x8; its ASPM bits are 0, Not Supported.
// Bits 22 and 23 have no entry.
constexpr FIELD LINK_CAPABILITY_FIELDS[] = {
    {0, 4, VALUE_LINK_SPEED, PORTS_ALL}, {4, 6, VALUE_LINK_WIDTH, PORTS_ALL}, {10, 2, VALUE_ASPM_SUPPORT, PORTS_ALL},
    {12, 3, VALUE_L0S_EXIT, PORTS_ALL},  {15, 3, VALUE_L1_EXIT, PORTS_ALL},   {18, 1, VALUE_BIT, PORTS_ALL},
    {19, 1, VALUE_BIT, PORTS_ALL},       {20, 1, VALUE_BIT, PORTS_ALL},       {21, 1, VALUE_BIT, PORTS_ALL},
    {24, 8, VALUE_HEX2, PORTS_ALL}};
constexpr CHAR8 LINK_CAPABILITY_LABELS[] =
    "Maximum Link Speed(3:0):\0Maximum Link Width(9:4):\0Active State Power Management Support(11:10):\0"
    "L0s Exit Latency(14:12):\0L1 Exit Latency(17:15):\0Clock Power Management(18):\0"
    "Surprise Down Error Reporting Capable(19):\0Data Link Layer Link Active Reporting Capable(20):\0"
    "Link Bandwidth Notification Capability(21):\0Port Number(31:24):";

// Read Completion Boundary is left out for switch ports, and Link Disable for endpoints, switch
// upstream ports and PCI Express to PCI/PCI-X bridges. Bits 2 and 5 have no entry.
constexpr FIELD LINK_CONTROL_FIELDS[] = {
    {0, 2, VALUE_ASPM_CONTROL, PORTS_ALL}, {3, 1, VALUE_COMPLETION_BOUNDARY, PORTS_RCB},
    {4, 1, VALUE_BIT, PORTS_LINK_DISABLE}, {6, 1, VALUE_BIT, PORTS_ALL},
    {7, 1, VALUE_BIT, PORTS_ALL},          {8, 1, VALUE_BIT, PORTS_ALL},
    {9, 1, VALUE_BIT, PORTS_ALL},          {10, 1, VALUE_BIT, PORTS_ALL},
    {11, 1, VALUE_BIT, PORTS_ALL}};
constexpr CHAR8 LINK_CONTROL_LABELS[] =
    "Active State Power Management Control(1:0):\0Read Completion Boundary (RCB)(3):\0Link Disable(4):\0"
    "Common Clock Configuration(6):\0Extended Synch(7):\0Enable Clock Power Management(8):\0"
    "Hardware Autonomous Width Disable(9):\0Link Bandwidth Management Interrupt Enable(10):\0"
    "Link Autonomous Bandwidth Interrupt Enable(11):";

// Speed and width use the same kinds as Link Capabilities, so current and maximum print alike and
// can be compared: 0x1041 gives 2.5 GT/s, x4 and slot clock 1.
constexpr FIELD LINK_STATUS_FIELDS[] = {{0, 4, VALUE_LINK_SPEED, PORTS_ALL}, {4, 6, VALUE_LINK_WIDTH, PORTS_ALL},
                                        {11, 1, VALUE_BIT, PORTS_ALL},       {12, 1, VALUE_BIT, PORTS_ALL},
                                        {13, 1, VALUE_BIT, PORTS_ALL},       {14, 1, VALUE_BIT, PORTS_ALL},
                                        {15, 1, VALUE_BIT, PORTS_ALL}};
constexpr CHAR8 LINK_STATUS_LABELS[] =
    "Current Link Speed(3:0):\0Negotiated Link Width(9:4):\0Link Training(11):\0Slot Clock Configuration(12):\0"
    "Data Link Layer Link Active(13):\0Link Bandwidth Management Status(14):\0"
    "Link Autonomous Bandwidth Status(15):";

// The twelve fields cover all 32 bits. The power limit is not worked out: value and scale stand on
// separate lines, and 0xFA with scale 0.1x means 25 W. The slot number is 13 bits wide and printed
// in decimal.
constexpr FIELD SLOT_CAPABILITY_FIELDS[] = {
    {0, 1, VALUE_BIT, PORTS_ALL},   {1, 1, VALUE_BIT, PORTS_ALL},    {2, 1, VALUE_BIT, PORTS_ALL},
    {3, 1, VALUE_BIT, PORTS_ALL},   {4, 1, VALUE_BIT, PORTS_ALL},    {5, 1, VALUE_BIT, PORTS_ALL},
    {6, 1, VALUE_BIT, PORTS_ALL},   {7, 8, VALUE_HEX2, PORTS_ALL},   {15, 2, VALUE_SCALE, PORTS_ALL},
    {17, 1, VALUE_BIT, PORTS_ALL},  {18, 1, VALUE_BIT, PORTS_ALL},   {19, 13, VALUE_DECIMAL, PORTS_ALL}};
constexpr CHAR8 SLOT_CAPABILITY_LABELS[] =
    "Attention Button Present(0):\0Power Controller Present(1):\0MRL Sensor Present(2):\0"
    "Attention Indicator Present(3):\0Power Indicator Present(4):\0Hot-Plug Surprise(5):\0Hot-Plug Capable(6):\0"
    "Slot Power Limit Value(14:7):\0Slot Power Limit Scale(16:15):\0Electromechanical Interlock Present(17):\0"
    "No Command Completed Support(18):\0Physical Slot Number(31:19):";

// Both indicators use one list of names: 0x01C0 has 3 in bits 7:6, attention Off, and 1 in bits
// 9:8, power On. Bit 10 prints Power Off when set.
constexpr FIELD SLOT_CONTROL_FIELDS[] = {
    {0, 1, VALUE_BIT, PORTS_ALL},  {1, 1, VALUE_BIT, PORTS_ALL},       {2, 1, VALUE_BIT, PORTS_ALL},
    {3, 1, VALUE_BIT, PORTS_ALL},  {4, 1, VALUE_BIT, PORTS_ALL},       {5, 1, VALUE_BIT, PORTS_ALL},
    {6, 2, VALUE_INDICATOR, PORTS_ALL}, {8, 2, VALUE_INDICATOR, PORTS_ALL}, {10, 1, VALUE_POWER_CONTROLLER, PORTS_ALL},
    {11, 1, VALUE_BIT, PORTS_ALL}, {12, 1, VALUE_BIT, PORTS_ALL}};
constexpr CHAR8 SLOT_CONTROL_LABELS[] =
    "Attention Button Pressed Enable(0):\0Power Fault Detected Enable(1):\0MRL Sensor Changed Enable(2):\0"
    "Presence Detect Changed Enable(3):\0Command Completed Interrupt Enable(4):\0Hot-Plug Interrupt Enable(5):\0"
    "Attention Indicator Control(7:6):\0Power Indicator Control(9:8):\0Power Controller Control(10):\0"
    "Electromechanical Interlock Control(11):\0Data Link Layer State Changed Enable(12):";

// Bits 5 to 7 are states and print as words; the others are event flags and print 0 or 1. 0x0040
// gives MRL Closed, Card Present in slot and Electromechanical Interlock Disengaged.
constexpr FIELD SLOT_STATUS_FIELDS[] = {
    {0, 1, VALUE_BIT, PORTS_ALL},        {1, 1, VALUE_BIT, PORTS_ALL},      {2, 1, VALUE_BIT, PORTS_ALL},
    {3, 1, VALUE_BIT, PORTS_ALL},        {4, 1, VALUE_BIT, PORTS_ALL},      {5, 1, VALUE_MRL_SENSOR, PORTS_ALL},
    {6, 1, VALUE_PRESENCE, PORTS_ALL},   {7, 1, VALUE_INTERLOCK, PORTS_ALL}, {8, 1, VALUE_BIT, PORTS_ALL}};
constexpr CHAR8 SLOT_STATUS_LABELS[] =
    "Attention Button Pressed(0):\0Power Fault Detected(1):\0MRL Sensor Changed(2):\0Presence Detect Changed(3):\0"
    "Command Completed(4):\0MRL Sensor State(5):\0Presence Detect State(6):\0"
    "Electromechanical Interlock Status(7):\0Data Link Layer State Changed(8):";

constexpr FIELD ROOT_CONTROL_FIELDS[] = {{0, 1, VALUE_BIT, PORTS_ALL}, {1, 1, VALUE_BIT, PORTS_ALL},
                                         {2, 1, VALUE_BIT, PORTS_ALL}, {3, 1, VALUE_BIT, PORTS_ALL},
                                         {4, 1, VALUE_BIT, PORTS_ALL}};
constexpr CHAR8 ROOT_CONTROL_LABELS[] =
    "System Error on Correctable Error Enable(0):\0System Error on Non-Fatal Error Enable(1):\0"
    "System Error on Fatal Error Enable(2):\0PME Interrupt Enable(3):\0CRS Software Visibility Enable(4):";

constexpr FIELD ROOT_CAPABILITY_FIELDS[] = {{0, 1, VALUE_BIT, PORTS_ALL}};
constexpr CHAR8 ROOT_CAPABILITY_LABELS[] = "CRS Software Visibility(0):";

// The requester ID is a bus, device and function number packed as 8, 5 and 3 bits: 0x000100E0
// shows 0x00E0, which is bus 0, device 0x1C, function 0, with PME Status 1.
constexpr FIELD ROOT_STATUS_FIELDS[] = {{0, 16, VALUE_HEX4, PORTS_ALL},
                                        {16, 1, VALUE_BIT, PORTS_ALL},
                                        {17, 1, VALUE_BIT, PORTS_ALL}};
constexpr CHAR8 ROOT_STATUS_LABELS[] = "PME Requester ID(15:0):\0PME Status(16):\0PME Pending(17):";

// Takes the count from the array's type, so a table can grow without a second number to keep up to
// date.
template <UINTN N>
constexpr REGISTER_FIELDS Table(const FIELD (&Fields)[N], const CHAR8* Labels) {
  return {Fields, static_cast<UINT8>(N), Labels};
}

// By PCIE_REGISTER.
constexpr REGISTER_FIELDS REGISTERS[] = {
    Table(CAPABILITY_FIELDS, CAPABILITY_LABELS),
    Table(DEVICE_CAPABILITY_FIELDS, DEVICE_CAPABILITY_LABELS),
    Table(DEVICE_CONTROL_FIELDS, DEVICE_CONTROL_LABELS),
    Table(DEVICE_STATUS_FIELDS, DEVICE_STATUS_LABELS),
    Table(LINK_CAPABILITY_FIELDS, LINK_CAPABILITY_LABELS),
    Table(LINK_CONTROL_FIELDS, LINK_CONTROL_LABELS),
    Table(LINK_STATUS_FIELDS, LINK_STATUS_LABELS),
    Table(SLOT_CAPABILITY_FIELDS, SLOT_CAPABILITY_LABELS),
    Table(SLOT_CONTROL_FIELDS, SLOT_CONTROL_LABELS),
    Table(SLOT_STATUS_FIELDS, SLOT_STATUS_LABELS),
    Table(ROOT_CONTROL_FIELDS, ROOT_CONTROL_LABELS),
    Table(ROOT_CAPABILITY_FIELDS, ROOT_CAPABILITY_LABELS),
    Table(ROOT_STATUS_FIELDS, ROOT_STATUS_LABELS),
};

// Codes 2 and 3 are held by fillers so that the root port lands on code 4. Codes 11 to 15 are past
// the list, and PrintValue words them itself.
constexpr NAME_LIST PORT_TYPES = Names(0,
                                       "PCI Express Endpoint\0"
                                       "Legacy PCI Express Endpoint\0"
                                       "Unknown Type\0"
                                       "Unknown Type\0"
                                       "Root Port of PCI Express Root Complex\0"
                                       "Upstream Port of PCI Express Switch\0"
                                       "Downstream Port of PCI Express Switch\0"
                                       "PCI Express to PCI/PCI-X Bridge\0"
                                       "PCI/PCI-X to PCI Express Bridge\0"
                                       "Root Complex Integrated Endpoint\0"
                                       "Root Complex Event Collector\0");
constexpr NAME_LIST SCALES = Names(0, "1.0x\0" "0.1x\0" "0.01x\0" "0.001x\0");
// Speed codes begin at 1, unlike the zero-based lists around it, so code 3 is 8.0 GT/s. A code
// without a name prints as Reserved.
constexpr NAME_LIST LINK_SPEEDS = Names(1, "2.5 GT/s\0" "5.0 GT/s\0" "8.0 GT/s\0" "16.0 GT/s\0" "32.0 GT/s\0" "64.0 GT/s\0");
// Words that come before Supported in the output, hence the bare Not for code 0. All four 2-bit
// codes are named, and PrintValue relies on that.
constexpr NAME_LIST ASPM_SUPPORT = Names(0, "Not\0" "L0s\0" "L1\0" "L0s and L1\0");
constexpr NAME_LIST L0S_EXIT_LATENCIES = Names(0,
                                               "Less than 64ns\0"
                                               "64ns to less than 128ns\0"
                                               "128ns to less than 256ns\0"
                                               "256ns to less than 512ns\0"
                                               "512ns to less than 1us\0"
                                               "1us to less than 2us\0"
                                               "2us-4us\0"
                                               "More than 4us\0");
// The L1 ranges are longer than the L0s ones for the same code: code 2 is 2us to less than 4us
// here but 128ns to less than 256ns above.
constexpr NAME_LIST L1_EXIT_LATENCIES = Names(0,
                                              "Less than 1us\0"
                                              "1us to less than 2us\0"
                                              "2us to less than 4us\0"
                                              "4us to less than 8us\0"
                                              "8us to less than 16us\0"
                                              "16us to less than 32us\0"
                                              "32us-64us\0"
                                              "More than 64us\0");
constexpr NAME_LIST ASPM_CONTROLS = Names(0,
                                          "Disabled\0"
                                          "L0s Entry Enabled\0"
                                          "L1 Entry Enabled\0"
                                          "L0s and L1 Entry Enabled\0");
constexpr NAME_LIST INDICATORS = Names(0, "Reserved\0" "On\0" "Blink\0" "Off\0");
// Set, then clear, for each two-state field.
constexpr NAME_LIST POWER_CONTROLLER = Names(0, "Power Off\0" "Power On\0");
constexpr NAME_LIST MRL_SENSOR = Names(0, "MRL Opened\0" "MRL Closed\0");
constexpr NAME_LIST PRESENCE = Names(0, "Card Present in slot\0" "Slot Empty\0");
constexpr NAME_LIST INTERLOCK = Names(0, "Electromechanical Interlock Engaged\0" "Electromechanical Interlock Disengaged\0");

// Width of the label part without its indent of two, so a short label and its blanks take 36
// characters in all.
constexpr UINTN LABEL_COLUMN = 34;
// Code 5 is 128 << 5, 4096 bytes, the largest size given; 6 and 7 print Unknown.
constexpr UINT32 LAST_KNOWN_PAYLOAD = 5;

void PrintName(const NAME_LIST& List, UINT32 Value) {
  const CHAR8* Name = NameOf(List, Value);
  (void)PrintAscii("%E%a%N\r\n", Name == nullptr ? "Reserved" : Name);
}

// The lists put the set state first, so a set bit picks entry 0 and a clear one entry 1: power
// controller control 1 prints Power Off.
void PrintTwoStates(const NAME_LIST& List, UINT32 Bit) { PrintName(List, Bit != 0 ? 0 : 1); }

// Value is already shifted and masked, so a code stays within its field's width. Each case ends
// the line that ExplainPcieRegister started with the label.
void PrintValue(VALUE_KIND Kind, UINT32 Value) {
  switch (Kind) {
    case VALUE_BIT:
    case VALUE_DECIMAL:
      (void)PrintAscii("%E%d%N\r\n", Value);
      return;
    case VALUE_HEX2:
      (void)PrintAscii("%E0x%02x%N\r\n", Value);
      return;
    case VALUE_HEX4:
      (void)PrintAscii("%E0x%04x%N\r\n", Value);
      return;
    case VALUE_HEX5:
      (void)PrintAscii("%E0x%05x%N\r\n", Value);
      return;
    // The count is tested first because a port type past the list is worded Unknown Type, where
    // PrintName would say Reserved.
    case VALUE_PORT_TYPE:
      (void)PrintAscii("%E%a%N\r\n", Value < PORT_TYPES.Count ? NameOf(PORT_TYPES, Value) : "Unknown Type");
      return;
    case VALUE_PAYLOAD:
      if (Value > LAST_KNOWN_PAYLOAD) {
        (void)PrintAscii("%EUnknown%N\r\n");
      } else {
        (void)PrintAscii("%E%d bytes%N\r\n", 128U << Value);
      }
      return;
    case VALUE_EXTENDED_TAG:
      (void)PrintAscii("%E%d-bit Tag field supported%N\r\n", Value != 0 ? 8 : 5);
      return;
    // Code 5 gives 1 << 1, 2 us; code 7 is No limit.
    case VALUE_L0S_ACCEPTABLE:
      // 64 ns doubling up to 512 ns (codes 0 to 3), then 1, 2 and 4 us.
      if (Value < 4) {
        (void)PrintAscii("%EMaximum of %d ns%N\r\n", 64U << Value);
      } else if (Value < 7) {
        (void)PrintAscii("%EMaximum of %d us%N\r\n", 1U << (Value - 4));
      } else {
        (void)PrintAscii("%ENo limit%N\r\n");
      }
      return;
    case VALUE_L1_ACCEPTABLE:
      // 1 us doubling up to 64 us (codes 0 to 6).
      if (Value < 7) {
        (void)PrintAscii("%EMaximum of %d us%N\r\n", 1U << Value);
      } else {
        (void)PrintAscii("%ENo limit%N\r\n");
      }
      return;
    case VALUE_SCALE:
      return PrintName(SCALES, Value);
    case VALUE_LINK_SPEED:
      return PrintName(LINK_SPEEDS, Value);
    case VALUE_LINK_WIDTH:
      (void)PrintAscii("%Ex%d%N\r\n", Value);
      return;
    case VALUE_ASPM_SUPPORT:
      (void)PrintAscii("%E%a Supported%N\r\n", NameOf(ASPM_SUPPORT, Value));
      return;
    case VALUE_L0S_EXIT:
      return PrintName(L0S_EXIT_LATENCIES, Value);
    case VALUE_L1_EXIT:
      return PrintName(L1_EXIT_LATENCIES, Value);
    case VALUE_ASPM_CONTROL:
      return PrintName(ASPM_CONTROLS, Value);
    case VALUE_COMPLETION_BOUNDARY:
      (void)PrintAscii("%E%d byte%N\r\n", Value != 0 ? 128 : 64);
      return;
    case VALUE_INDICATOR:
      return PrintName(INDICATORS, Value);
    case VALUE_POWER_CONTROLLER:
      return PrintTwoStates(POWER_CONTROLLER, Value);
    case VALUE_MRL_SENSOR:
      return PrintTwoStates(MRL_SENSOR, Value);
    case VALUE_PRESENCE:
      return PrintTwoStates(PRESENCE, Value);
    case VALUE_INTERLOCK:
      return PrintTwoStates(INTERLOCK, Value);
  }
}

}  // namespace

// Register must be one of the enumerators that REGISTERS lists, as it indexes the array directly,
// and Value is the whole register, unshifted.
void ExplainPcieRegister(PCIE_REGISTER Register, UINT32 Value, UINT8 PortType) {
  const REGISTER_FIELDS& Table = REGISTERS[Register];
  const CHAR8* Label = Table.Labels;
  // Label advances in the loop header so that a field skipped for its port type still uses up its
  // label.
  for (UINTN I = 0; I < Table.Count; ++I, Label += AsciiStrLen(Label) + 1) {
    const FIELD& Field = Table.Fields[I];
    // The & 0x0F keeps the shift within the 16 bits of the mask. An endpoint, type 0, tests bit 0
    // of 0x0050, which is clear, so Slot Implemented is not shown.
    if ((PORT_MASKS[Field.Ports] >> (PortType & 0x0F) & 1) == 0) continue;
    // Shifting 1U by 32 is undefined, so a full-width field gets its mask apart. Width 3 gives 7.
    const UINT32 Mask = Field.Width >= 32 ? ~0U : (1U << Field.Width) - 1;
    // A label longer than the column keeps one blank before its value.
    const UINTN Length = AsciiStrLen(Label);
    (void)PrintAscii("  %a%*a", Label, Length < LABEL_COLUMN ? LABEL_COLUMN - Length : 1, "");
    PrintValue(Field.Kind, Value >> Field.Low & Mask);
  }
}
