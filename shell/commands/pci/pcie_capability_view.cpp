/*
 * Prints a PCI Express capability row by row out of the header bytes and has ExplainPcieRegister
 * spell out the fields that apply. PrintPcieCapability first reads the capability register, whose
 * port type and slot bit decide through Holds which rows get an explanation; the raw value is
 * printed for each row reached. ROWS and ROW_NAMES are walked together, so a row added to one
 * needs its name at the same place in the other.
 */
#include "shell/commands/pci/pcie_capability_view.h"

#include "shell/commands/pci/pcie_register_fields.h"
#include "shell/lib/break_request.h"
#include "shell/lib/formatter.h"
#include "shell/lib/print.h"

namespace {

// Says when a row is explained; it never hides the raw value.
enum CONDITION : UINT8 { ALWAYS, HAS_LINK, HAS_SLOT, IS_ROOT_PORT };

struct ROW {
  UINT8 Offset;
  UINT8 Size;
  PCIE_REGISTER Register;
  CONDITION Condition;
};

// After the identifier and next pointer, which share the first line.
constexpr ROW ROWS[] = {
    {0x02, 2, PCIE_CAPABILITY_REGISTER, ALWAYS}, {0x04, 4, PCIE_DEVICE_CAPABILITIES, ALWAYS},
    {0x08, 2, PCIE_DEVICE_CONTROL, ALWAYS},      {0x0A, 2, PCIE_DEVICE_STATUS, ALWAYS},
    {0x0C, 4, PCIE_LINK_CAPABILITIES, HAS_LINK}, {0x10, 2, PCIE_LINK_CONTROL, HAS_LINK},
    {0x12, 2, PCIE_LINK_STATUS, HAS_LINK},       {0x14, 4, PCIE_SLOT_CAPABILITIES, HAS_SLOT},
    {0x18, 2, PCIE_SLOT_CONTROL, HAS_SLOT},      {0x1A, 2, PCIE_SLOT_STATUS, HAS_SLOT},
    {0x1C, 2, PCIE_ROOT_CONTROL, IS_ROOT_PORT},  {0x1E, 2, PCIE_ROOT_CAPABILITIES, IS_ROOT_PORT},
    {0x20, 4, PCIE_ROOT_STATUS, IS_ROOT_PORT},
};
constexpr CHAR8 ROW_NAMES[] =
    "Cap Register\0Device Capabilities\0Device Control\0Device Status\0Link Capabilities\0Link Control\0"
    "Link Status\0Slot Capabilities\0Slot Control\0Slot Status\0Root Control\0Root Capabilities\0Root Status";

constexpr UINTN VALUE_COLUMN = 30;
constexpr UINTN LINK_CAPABILITIES = 0x0C;

// Builds a little-endian value from the top byte down: bytes 42 01 give 0x01, then 0x0142. Size is
// at most 4 here, which the 32-bit result holds.
UINT32 ReadRegister(const UINT8 (&Header)[PCI_HEADER_SIZE], UINTN At, UINTN Size) {
  UINT32 Value = 0;
  for (UINTN I = Size; I-- > 0;) Value = Value << 8 | Header[At + I];
  return Value;
}

BOOLEAN Holds(CONDITION Condition, UINT8 PortType, BOOLEAN SlotImplemented) {
  switch (Condition) {
    case HAS_LINK:
      return PortType != PCIE_PORT_INTEGRATED_ENDPOINT && PortType != PCIE_PORT_EVENT_COLLECTOR;
    // The port type alone is not enough: a root or switch downstream port may have no slot, and
    // then its slot registers are not explained.
    case HAS_SLOT:
      return (PortType == PCIE_PORT_ROOT || PortType == PCIE_PORT_SWITCH_DOWNSTREAM) && SlotImplemented;
    case IS_ROOT_PORT:
      return PortType == PCIE_PORT_ROOT;
    default:
      return TRUE;
  }
}

}  // namespace

UINT32 PcieMaximumLinkWidth(const UINT8 (&Header)[PCI_HEADER_SIZE], UINT8 Offset) {
  if (Offset + LINK_CAPABILITIES + 4U > PCI_HEADER_SIZE) return 0;
  // Bits 9:4 hold the lane count: 0x00000103 shifted by 4 is 0x10, so x16.
  return ReadRegister(Header, Offset + LINK_CAPABILITIES, 4) >> 4 & 0x3F;
}

void PrintPcieCapability(const UINT8 (&Header)[PCI_HEADER_SIZE], UINT8 Offset) {
  (void)PrintAscii("CapID(%2x):          %E%02x%N            NextCap Ptr(%2x):    %E%02x%N\r\n",
                   static_cast<UINT32>(Offset), static_cast<UINT32>(Header[Offset]), static_cast<UINT32>(Offset + 1),
                   static_cast<UINT32>(Header[Offset + 1]));
  // The capability register holds the port type every condition reads.
  if (Offset + 4U > PCI_HEADER_SIZE) return;
  const UINT32 Capabilities = ReadRegister(Header, Offset + 2, 2);
  // 0x0142 gives port type 4 here, and its bit 8 marks the slot as implemented.
  const auto PortType = static_cast<UINT8>(Capabilities >> 4 & 0x0F);
  const BOOLEAN SlotImplemented = (Capabilities & 0x100) != 0;
  const CHAR8* Name = ROW_NAMES;
  for (const ROW& Row : ROWS) {
    const CHAR8* This = Name;
    while (*Name != '\0') ++Name;
    ++Name;
    const UINTN At = Offset + Row.Offset;
    // Offsets in ROWS rise, so once one row passes the end no later row fits and the loop can
    // stop.
    if (At + Row.Size > PCI_HEADER_SIZE || IsBreakRequested()) return;
    const UINT32 Value = ReadRegister(Header, At, Row.Size);
    CHAR16 Label[40];
    (void)FormatText(Label, sizeof(Label), u"%a(%2x):", This, static_cast<UINT32>(At));
    (void)PrintAscii("%-*s%E%0*x%N\r\n", VALUE_COLUMN, Label, static_cast<UINTN>(2 * Row.Size), Value);
    if (Holds(Row.Condition, PortType, SlotImplemented)) ExplainPcieRegister(Row.Register, Value, PortType);
  }
}
