/*
 * Implements the pci shell command: without positional arguments it lists the functions behind the
 * PCI root bridges, and with a bus and a device it dumps one function's configuration space.
 * CommandPci checks the arguments, collects the root bridge handles and hands over to
 * ListFunctions, or to FindBridge and then ShowFunction. GetBusRanges tells which buses a bridge
 * decodes, and the reads go through that bridge's Pci.Read. For one function the 256-byte header
 * is read first, the extended space only if the header holds a PCI Express capability, and
 * Interpret then decodes the bytes already in memory.
 */
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/hex_argument.h"
#include "shell/commands/pci/pci_class_names.h"
#include "shell/commands/pci/pci_header_view.h"
#include "shell/commands/pci/pci_root_bridges.h"
#include "shell/commands/pci/pcie_capability_view.h"
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/break_request.h"
#include "shell/lib/hex_dump.h"

namespace {

constexpr ARG_SPEC PCI_OPTIONS[] = {{u"-s", ARG_VALUE}, {u"-i", ARG_FLAG}, {u"-ec", ARG_VALUE}, {nullptr, ARG_FLAG}};
// The three positional arguments are bus, device and function, numbered from 1 when they are
// fetched.
constexpr COMMAND_SHAPE PCI_SHAPE = {.Name = u"pci", .Options = PCI_OPTIONS, .MaxArguments = 3};

constexpr HII_STRING STR_PCI_LIST_HEADER = {1600, "   Seg  Bus  Dev  Func\r\n   ---  ---  ---  ----\r\n"};
constexpr HII_STRING STR_PCI_LIST_ROW = {1601,
                                         "    %E%02x   %02x   %02x    %02x ==> %N%a - %a\r\n"
                                         "             Vendor %04x Device %04x Prog Interface %x\r\n"};
constexpr HII_STRING STR_PCI_CONFIGURATION_ERROR = {1602, "%H%s%N: Handle protocol or configuration error.\r\n"};
constexpr HII_STRING STR_PCI_NOT_HEXADECIMAL = {1603,
                                                "%H%s%N: Invalid parameter - '%H%s%N'. Must be hexadecimal.\r\n"};
constexpr HII_STRING STR_PCI_NO_BRIDGE = {1604,
                                          "%H%s%N: Cannot find protocol interface for segment %x, bus %x.\r\n"};
constexpr HII_STRING STR_PCI_CANNOT_READ = {1605, "%H%s%N: Cannot read configuration data.\r\n"};
// The bracketed number packs the same address as segment, bus, device, function and register 00,
// so the four values are passed twice: 0, 0, 1c, 0 prints EFI 00001c0000.
constexpr HII_STRING STR_PCI_FUNCTION = {
    1606, "%H  PCI Segment %02x Bus %02x Device %02x Func %02x%N [EFI %02x%02x%02x%02x00]\r\n"};
constexpr HII_STRING STR_PCI_EXTENDED_DUMP = {
    1607, "\r\n%HStart dumping PCIex extended configuration space (0x100 - 0xFFF).%N\r\n\r\n"};
constexpr HII_STRING STR_PCI_EXPRESS = {1608, "\r\nPci Express device capability structure:\r\n"};
constexpr HII_STRING PCI_STRINGS[] = {
    STR_PCI_LIST_HEADER, STR_PCI_LIST_ROW,    STR_PCI_CONFIGURATION_ERROR, STR_PCI_NOT_HEXADECIMAL,
    STR_PCI_NO_BRIDGE,   STR_PCI_CANNOT_READ, STR_PCI_FUNCTION,            STR_PCI_EXTENDED_DUMP,
    STR_PCI_EXPRESS,
};

constexpr UINT64 LAST_BUS = 0xFF;
constexpr UINT64 LAST_DEVICE = 0x1F;
constexpr UINT64 LAST_FUNCTION = 7;
constexpr UINTN HEADER_TYPE_REGISTER = 0x0E;
constexpr UINT8 MULTI_FUNCTION = 0x80;

// The fields are 64 bits wide because ReadHexArgument stores its result straight into them.
struct FUNCTION_ADDRESS {
  UINT64 Bus;
  UINT64 Device;
  UINT64 Function;
};

// The first 16 bytes of every function the bridge's buses hold, one row
// each; a device whose function 0 is absent or single-function is left at
// that.
SHELL_STATUS ListBridge(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge, const PCI_BUS_RANGES& Buses, BOOLEAN& HeaderShown) {
  for (UINTN Range = 0; Range < Buses.Count; ++Range) {
    // Bus numbers have eight bits, so a range reported as reaching further is cut at 0xFF.
    const UINT64 Last = Buses.Ranges[Range].Last < LAST_BUS ? Buses.Ranges[Range].Last : LAST_BUS;
    for (UINT64 Bus = Buses.Ranges[Range].First; Bus <= Last; ++Bus) {
      for (UINT64 Device = 0; Device <= LAST_DEVICE; ++Device) {
        for (UINT64 Function = 0; Function <= LAST_FUNCTION; ++Function) {
          // Checked for every function, since a bridge with all 256 buses can take up to 256 * 32
          // * 8 = 65536 probes.
          if (IsBreakRequested()) return SHELL_ABORTED;
          // A vendor ID of all ones is what a read of an absent function returns, so a failed read
          // and an absent function are treated alike.
          UINT16 Vendor = 0xFFFF;
          if (EFI_ERROR(Bridge->Pci.Read(Bridge, EfiPciWidthUint16, EfiPciAddress(Bus, Device, Function, 0), 1,
                                         &Vendor)) ||
              Vendor == 0xFFFF) {
            // A device must implement function 0, so its absence means there is no device. The
            // higher functions may have gaps, so a missing one is only skipped.
            if (Function == 0) break;
            continue;
          }
          // The flag belongs to ListFunctions and is shared by its bridges, so the heading appears
          // once, and not at all when no function is found.
          if (!HeaderShown) PrintDebug1(STR_PCI_LIST_HEADER);
          HeaderShown = TRUE;
          // Four 32-bit reads fill registers 0x00 to 0x0F, which hold the IDs, the class code and
          // the header type.
          UINT8 Header[16] = {};
          (void)Bridge->Pci.Read(Bridge, EfiPciWidthUint32, EfiPciAddress(Bus, Device, Function, 0), 4, Header);
          PCI_CLASS_NAMES Names;
          LookupPciClassNames(Header[0x0B], Header[0x0A], Header[0x09], &Names);
          // The IDs are little-endian in the header: bytes 86 80 make vendor 8086.
          PrintDebug1(STR_PCI_LIST_ROW, static_cast<UINT32>(Bridge->SegmentNumber), static_cast<UINT32>(Bus),
                      static_cast<UINT32>(Device), static_cast<UINT32>(Function), Names.Base, Names.Sub,
                      static_cast<UINT32>(Header[0] | Header[1] << 8), static_cast<UINT32>(Header[2] | Header[3] << 8),
                      static_cast<UINT32>(Header[0x09]));
          // Bit 7 of the header type is clear on a single-function device. Functions 1 to 7 must
          // not be probed then, because such a device may answer for them as well and be listed
          // eight times.
          if (Function == 0 && (Header[HEADER_TYPE_REGISTER] & MULTI_FUNCTION) == 0) break;
        }
      }
    }
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS ListFunctions(const HANDLE_BUFFER& Bridges) {
  BOOLEAN HeaderShown = FALSE;
  for (EFI_HANDLE Handle : Bridges) {
    STATUS_OR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*> Bridge = HandleProtocolOf<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>(Handle);
    PCI_BUS_RANGES Buses;
    // The error test comes first so that Value() is used only on a bridge that was opened. One
    // failing bridge ends the whole listing, though rows already printed stay on the screen.
    if (Bridge.IsError() || EFI_ERROR(GetBusRanges(Bridge.Value(), &Buses))) {
      PrintDebug1(STR_PCI_CONFIGURATION_ERROR, u"pci");
      return SHELL_NOT_FOUND;
    }
    const SHELL_STATUS Status = ListBridge(Bridge.Value(), Buses, HeaderShown);
    // A break request comes back as SHELL_ABORTED and must stop the remaining bridges too.
    if (Status != SHELL_SUCCESS) return Status;
  }
  return SHELL_SUCCESS;
}

// A hexadecimal argument no larger than Limit: the not-hexadecimal message,
// or the out-of-range one.
BOOLEAN ReadHexArgument(const CHAR16* Text, UINT64 Limit, UINT64* Value) {
  if (!ParseHexArgument(Text, Value)) {
    PrintDebug1(STR_PCI_NOT_HEXADECIMAL, u"pci", Text);
    return FALSE;
  }
  // The limit is inclusive: with LAST_DEVICE, 1f passes and 20 is refused. A refused number has
  // already been stored in Value, so callers may use it only after TRUE.
  if (*Value <= Limit) return TRUE;
  PrintDebug1(STR_D1_INVALID_ARGUMENT, u"pci", Text);
  return FALSE;
}

// The first root bridge of the segment that decodes the bus.
EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* FindBridge(const HANDLE_BUFFER& Bridges, UINT64 Segment, UINT64 Bus) {
  for (EFI_HANDLE Handle : Bridges) {
    STATUS_OR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*> Bridge = HandleProtocolOf<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>(Handle);
    // Unlike the listing, the search passes over a bridge that cannot be opened, as another one
    // may still match.
    if (Bridge.IsError() || Bridge.Value()->SegmentNumber != Segment) continue;
    PCI_BUS_RANGES Buses;
    if (!EFI_ERROR(GetBusRanges(Bridge.Value(), &Buses)) && Buses.Contains(Bus)) return Bridge.Value();
  }
  return nullptr;
}

// The configuration space of a PCI Express function: the header, then the
// extended space behind it.
struct CONFIGURATION_SPACE {
  UINT8 Header[PCI_HEADER_SIZE];
  UINT8 Extended[PCI_CONFIG_SIZE - PCI_HEADER_SIZE];
};
// Interpret hands the structure on as one flat array of bytes, so padding between the members
// would shift each extended offset.
static_assert(sizeof(CONFIGURATION_SPACE) == PCI_CONFIG_SIZE);

void Interpret(const CONFIGURATION_SPACE& Space, UINT8 ExpressOffset, BOOLEAN HasExtended, const CHAR16* OnlyId,
               UINT64 Id) {
  (void)PrintAscii("\r\n");
  PrintPciHeader(Space.Header);
  // Without the extended space the PCI Express capability is left out as well, and only the header
  // is explained.
  if (!HasExtended || IsBreakRequested()) return;
  PrintDebug1(STR_PCI_EXPRESS);
  PrintPcieCapability(Space.Header, ExpressOffset);
  // The filter is switched on by OnlyId being present, not by the value of Id, which is 0 by
  // default. The cast loses nothing because CommandPci limits Id to 0xFFFF.
  PrintExtendedCapabilities(reinterpret_cast<const UINT8*>(&Space), PcieMaximumLinkWidth(Space.Header, ExpressOffset),
                            OnlyId != nullptr, static_cast<UINT16>(Id));
}

SHELL_STATUS ShowFunction(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge, UINT64 Segment, const FUNCTION_ADDRESS& At,
                          const ARG_PACKAGE_PTR& Args, UINT64 Id) {
  // The 4096 bytes come from the pool instead of the stack, and the owning pointer releases them
  // on each return path.
  POOL_PTR<CONFIGURATION_SPACE> Space(static_cast<CONFIGURATION_SPACE*>(AllocateZeroPool(sizeof(CONFIGURATION_SPACE))));
  if (!Space) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"pci");
    return SHELL_OUT_OF_RESOURCES;
  }
  if (EFI_ERROR(Bridge->Pci.Read(Bridge, EfiPciWidthUint8, EfiPciAddress(At.Bus, At.Device, At.Function, 0),
                                 PCI_HEADER_SIZE, Space->Header))) {
    PrintDebug1(STR_PCI_CANNOT_READ, u"pci");
    return SHELL_ACCESS_DENIED;
  }
  const auto S = static_cast<UINT32>(Segment);
  const auto B = static_cast<UINT32>(At.Bus);
  const auto D = static_cast<UINT32>(At.Device);
  const auto F = static_cast<UINT32>(At.Function);
  PrintDebug1(STR_PCI_FUNCTION, S, B, D, F, S, B, D, F);
  (void)HexDump(2, 0, 0x40, Space->Header);
  (void)PrintAscii("\r\n");
  (void)HexDump(2, 0x40, PCI_HEADER_SIZE - 0x40, Space->Header + 0x40);
  // Zero can stand for "not found" because no capability lies below 0x40.
  const UINT8 Express = FindCapability(Space->Header, PCI_CAPABILITY_ID_EXPRESS);
  BOOLEAN HasExtended = FALSE;
  if (Express != 0) {
    // The count is in 32-bit units: 0xF00 bytes make 960 reads, starting at 0x100. A failure here
    // is not an error of the command; the header has been shown, and the extended parts are left
    // out.
    HasExtended = !EFI_ERROR(Bridge->Pci.Read(Bridge, EfiPciWidthUint32,
                                              EfiPciExtendedAddress(At.Bus, At.Device, At.Function, PCI_HEADER_SIZE),
                                              sizeof(Space->Extended) / 4, Space->Extended));
    // A break skips this dump but does not change the result, and Interpret asks again before its
    // longer part.
    if (HasExtended && !IsBreakRequested()) {
      PrintDebug1(STR_PCI_EXTENDED_DUMP);
      (void)HexDump(2, PCI_HEADER_SIZE, sizeof(Space->Extended), Space->Extended);
    }
  }
  if (Args.Flag(u"-i")) Interpret(*Space, Express, HasExtended, Args.Value(u"-ec"), Id);
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandPci(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, PCI_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // A bus alone does not name a function: no arguments means the list, two or three mean one
  // function.
  if (Args.ArgumentCount() == 1) return ReportTooFewArguments(DEBUG1_GROUP, u"pci");
  static constexpr const CHAR16* VALUE_OPTIONS[] = {u"-ec", u"-s"};
  for (const CHAR16* Option : VALUE_OPTIONS) {
    // Flag with a null Value means that the option was typed without its value.
    if (Args.Flag(Option) && Args.Value(Option) == nullptr) {
      PrintDebug1(STR_D1_MISSING_ARGUMENT, u"pci", Option);
      return SHELL_INVALID_PARAMETER;
    }
  }
  STATUS_OR<HANDLE_BUFFER> Bridges = LocateHandlesWith<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
  if (Bridges.IsError()) {
    // Running out of memory is told apart; every other failure to locate handles is reported as
    // having no root bridge.
    if (Bridges.Status() == EFI_OUT_OF_RESOURCES) {
      PrintDebug1(STR_D1_OUT_OF_MEMORY, u"pci");
      return SHELL_OUT_OF_RESOURCES;
    }
    PrintDebug1(STR_D1_NO_ROOT_BRIDGE, u"pci");
    return SHELL_NOT_FOUND;
  }
  if (Args.ArgumentCount() == 0) return ListFunctions(Bridges.Value());

  UINT64 Segment = 0;
  UINT64 Id = 0;
  FUNCTION_ADDRESS At = {0, 0, 0};
  // The tests run from left to right and stop at the first bad argument, so one message is
  // printed, by ReadHexArgument itself. Segment, function and ID keep their zeros when they are
  // not given.
  if ((Args.Value(u"-s") != nullptr && !ReadHexArgument(Args.Value(u"-s"), 0xFFFFFFFF, &Segment)) ||
      !ReadHexArgument(Args.Positional(1), LAST_BUS, &At.Bus) ||
      !ReadHexArgument(Args.Positional(2), LAST_DEVICE, &At.Device) ||
      (Args.ArgumentCount() == 3 && !ReadHexArgument(Args.Positional(3), LAST_FUNCTION, &At.Function)) ||
      (Args.Value(u"-ec") != nullptr && !ReadHexArgument(Args.Value(u"-ec"), 0xFFFF, &Id))) {
    return SHELL_INVALID_PARAMETER;
  }
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = FindBridge(Bridges.Value(), Segment, At.Bus);
  if (Bridge == nullptr) {
    PrintDebug1(STR_PCI_NO_BRIDGE, u"pci", static_cast<UINT32>(Segment), static_cast<UINT32>(At.Bus));
    return SHELL_NOT_FOUND;
  }
  return ShowFunction(Bridge, Segment, At, Args, Id);
}

constexpr HELP_PAGE PCI_HELP = {
    811,
    ".TH pci 0 \"Displays PCI device information.\"\r\n"
    ".SH NAME\r\n"
    "Lists PCI functions, or shows the configuration space of one.\r\n"
    ".SH SYNOPSIS\r\n"
    "pci [Bus Dev [Func] [-s Seg] [-i [-ec ID]]]\r\n"
    ".SH OPTIONS\r\n"
    "  Bus, Dev, Func - The function to show (hexadecimal; Func 0 when left out).\r\n"
    "  -s Seg         - The PCI segment of the function (hexadecimal, 0 when left out).\r\n"
    "  -i             - Explains the header, the PCI Express capability and the\r\n"
    "                   PCI Express extended capabilities.\r\n"
    "  -ec ID         - Explains only the extended capability with this ID.\r\n"
    ".SH DESCRIPTION\r\n"
    "Without arguments pci lists every function behind every PCI root bridge with\r\n"
    "its class, vendor, device and programming interface. With a bus and a device\r\n"
    "it dumps that function's configuration space, PCI Express extended space\r\n"
    "included. The command only reads.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> pci\r\n"
    "  Shell> pci 00 1c 0 -i\r\n"
    "  Shell> pci 01 00 -i -ec 1\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The data was shown.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
    "  SHELL_NOT_FOUND          There is no root bridge for the function.\r\n"
    "  SHELL_ACCESS_DENIED      The configuration space could not be read.\r\n"
    "  SHELL_ABORTED            The listing was stopped.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION PCI_COMMAND = {u"pci", CommandPci, 0, TRUE, PCI_HELP, PCI_STRINGS};
