/*
 * Reads or writes one unit of memory, memory-mapped I/O, I/O ports or PCI configuration space, or
 * lets the user edit units one after another. CommandMm fills an MM_TARGET with the access type,
 * the width and the protocols to go through, and checks the arguments before the first access.
 * ReadUnit and WriteUnit then work from that target. A second argument is written without showing
 * the unit; without one, EditUnits loops over the units, or the unit is shown once in a script or
 * with -n.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/hex_argument.h"
#include "shell/commands/debug/mm_access.h"
#include "shell/lib/library_state.h"
#include "shell/lib/number_text.h"
#include "shell/lib/prompt_response.h"

namespace {

constexpr ARG_SPEC MM_OPTIONS[] = {{u"-mmio", ARG_FLAG}, {u"-mem", ARG_FLAG}, {u"-io", ARG_FLAG},
                                   {u"-pci", ARG_FLAG},  {u"-pcie", ARG_FLAG}, {u"-n", ARG_FLAG},
                                   {u"-w", ARG_VALUE},   {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE MM_SHAPE = {.Name = u"mm", .Options = MM_OPTIONS, .MinArguments = 1, .MaxArguments = 2};

constexpr HII_STRING STR_BAD_VALUE = {200, "%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n"};
constexpr HII_STRING STR_NOT_ALIGNED = {201, "%H%s%N: Address parameter %016LX is not aligned.\r\n"};
constexpr HII_STRING STR_NOT_PCI = {202, "%H%s%N: Address parameter %016LX is not a valid PCI/PCIE address.\r\n"};
constexpr HII_STRING STR_BAD_INPUT = {203, "%H%s%N: Input had incorrect format\r\n"};
constexpr HII_STRING STR_LABEL_MEM = {204, "%HMEM%N"};
constexpr HII_STRING STR_LABEL_MMIO = {205, "%HMMIO%N"};
constexpr HII_STRING STR_LABEL_IO = {206, "%HIO%N"};
constexpr HII_STRING STR_LABEL_PCI = {207, "%HPCI%N"};
constexpr HII_STRING STR_LABEL_PCIE = {208, "%HPCIE%N"};
constexpr HII_STRING STR_ADDRESS = {209, "  0x%016lx : "};
// The star takes the number of digits, so each width prints all of its own: a 2-byte unit holding
// 0x12 shows as 0x0012.
constexpr HII_STRING STR_VALUE = {210, "0x%0*lx"};
constexpr HII_STRING STR_PROMPT = {211, " > "};
constexpr HII_STRING STR_LINE_END = {212, "\r\n"};
constexpr HII_STRING STR_READ_FAILED = {213, "%H%s%N: Unable to read the unit at %016LX - %r\r\n"};
constexpr HII_STRING STR_WRITE_FAILED = {214, "%H%s%N: Unable to write the unit at %016LX - %r\r\n"};
constexpr HII_STRING MM_STRINGS[] = {STR_BAD_VALUE,  STR_NOT_ALIGNED, STR_NOT_PCI,      STR_BAD_INPUT,
                                     STR_LABEL_MEM,  STR_LABEL_MMIO,  STR_LABEL_IO,     STR_LABEL_PCI,
                                     STR_LABEL_PCIE, STR_ADDRESS,     STR_VALUE,        STR_PROMPT,
                                     STR_LINE_END,   STR_READ_FAILED, STR_WRITE_FAILED};

struct ACCESS_FLAG {
  const CHAR16* Flag;
  MM_ACCESS_TYPE Type;
  const HII_STRING* Label;
};
// In the order of MM_ACCESS_TYPE.
constexpr ACCESS_FLAG ACCESS_FLAGS[] = {
    {u"-mem", MM_MEM, &STR_LABEL_MEM}, {u"-mmio", MM_MMIO, &STR_LABEL_MMIO}, {u"-io", MM_IO, &STR_LABEL_IO},
    {u"-pci", MM_PCI, &STR_LABEL_PCI}, {u"-pcie", MM_PCIE, &STR_LABEL_PCIE},
};

// The access type the flags ask for; FALSE when more than one is given.
BOOLEAN AccessType(const ARG_PACKAGE_PTR& Args, MM_ACCESS_TYPE* Type) {
  // Counts the flags so that a pair such as -io -pci is refused; -mem counts too, though it is the
  // default.
  UINTN Given = 0;
  *Type = MM_MEM;
  for (const ACCESS_FLAG& Access : ACCESS_FLAGS) {
    if (!Args.Flag(Access.Flag)) continue;
    *Type = Access.Type;
    ++Given;
  }
  return Given <= 1;
}

BOOLEAN IsUnitWidth(UINTN Width) { return Width == 1 || Width == 2 || Width == 4 || Width == 8; }

// The root bridges of the firmware, as interfaces; an empty array when none.
STATUS_OR<POOL_PTR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*>> RootBridges(UINTN* Count) {
  *Count = 0;
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandlesWith<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
  if (Handles.IsError()) {
    // Having no root bridge is not a failure here: the caller gets an empty array and a count of
    // 0, and only the PCI types insist on a bridge.
    if (Handles.Status() == EFI_NOT_FOUND) return POOL_PTR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*>();
    return STATUS_OR<POOL_PTR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*>>::Failure(Handles.Status());
  }
  POOL_PTR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*> Bridges =
      AllocateArray<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*>(Handles.Value().Count());
  if (!Bridges) return STATUS_OR<POOL_PTR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*>>::Failure(EFI_OUT_OF_RESOURCES);
  for (EFI_HANDLE Handle : Handles.Value()) {
    STATUS_OR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*> Bridge = HandleProtocolOf<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>(Handle);
    // A handle whose protocol cannot be fetched is left out, so the filled entries stay together
    // and Count can be smaller than the array.
    if (!Bridge.IsError()) Bridges[(*Count)++] = Bridge.Value();
  }
  return Bridges;
}

void PrintUnit(const MM_TARGET& Target, UINT64 Address, UINT64 Value) {
  // The type is used directly as an index, which holds only while ACCESS_FLAGS keeps the order of
  // MM_ACCESS_TYPE; a type added in the middle of one must be added at the same place in the
  // other.
  PrintDebug1(*ACCESS_FLAGS[Target.Type].Label);
  PrintDebug1(STR_ADDRESS, Address);
  PrintDebug1(STR_VALUE, 2 * Target.Width, Value);
}

// One line of the interactive loop, without leading blanks.
const CHAR16* SkipBlanks(const CHAR16* Text) {
  while (*Text == u' ') ++Text;
  return Text;
}

// Expects text that SkipBlanks has been over, as it looks for a sign in the first character only.
// The range test comes last because Value means something only after a conversion that worked.
BOOLEAN ParseInput(const CHAR16* Text, UINTN Width, UINT64* Value) {
  if (*Text == u'-' || !IsValidNumber(Text, TRUE, TRUE, FALSE)) return FALSE;
  return !EFI_ERROR(TextToUint64(Text, Value, TRUE, TRUE)) && *Value <= WidthMask(Width);
}

// Shows each unit from Address on and writes what the user types: Enter goes
// to the next unit, "q" or "." ends, anything else must be a value that fits.
SHELL_STATUS EditUnits(const MM_TARGET& Target, UINT64 Address) {
  for (;;) {
    UINT64 Value = 0;
    // Each turn reads the unit afresh, also after input that was refused, so a register that
    // changes on reading is read once more.
    const EFI_STATUS Read = ReadUnit(Target, Address, &Value);
    if (EFI_ERROR(Read)) {
      PrintDebug1(STR_READ_FAILED, u"mm", Address, Read);
      return SHELL_DEVICE_ERROR;
    }
    PrintUnit(Target, Address, Value);
    PrintDebug1(STR_PROMPT);
    VOID* Response = nullptr;
    const EFI_STATUS Prompt = PromptForResponse(SHELL_PROMPT_REQUEST_FREE_FORM, nullptr, &Response);
    // Takes ownership before the status is looked at, so the response is freed on every way out of
    // this turn.
    const POOL_PTR<CHAR16> Line(static_cast<CHAR16*>(Response));
    if (EFI_ERROR(Prompt)) {
      // The prompt left the cursor on the unit's line, so that line is ended before returning.
      PrintDebug1(STR_LINE_END);
      return Prompt == EFI_ABORTED ? SHELL_ABORTED : SHELL_DEVICE_ERROR;
    }
    const CHAR16* Input = SkipBlanks(Line.Get());
    // Only the first character is compared. None of the three can begin a hexadecimal number, so
    // no value is mistaken for the end.
    if (*Input == u'q' || *Input == u'Q' || *Input == u'.') {
      PrintDebug1(STR_LINE_END);
      return SHELL_SUCCESS;
    }
    // An empty line writes nothing at all, not even the old value, since a write can have effects
    // of its own on a device register.
    if (*Input != u'\0') {
      UINT64 NewValue = 0;
      if (!ParseInput(Input, Target.Width, &NewValue)) {
        // The typed text stays on its line; the message and the same unit
        // again follow on lines of their own.
        PrintDebug1(STR_LINE_END);
        PrintDebug1(STR_BAD_INPUT, u"mm");
        continue;
      }
      const EFI_STATUS Write = WriteUnit(Target, Address, NewValue);
      if (EFI_ERROR(Write)) {
        PrintDebug1(STR_LINE_END);
        PrintDebug1(STR_WRITE_FAILED, u"mm", Address, Write);
        return SHELL_DEVICE_ERROR;
      }
    }
    // Reached after Enter or a write that worked, so the address moves on by one unit: from
    // 0x20000010 to 0x20000014 with a width of 4.
    Address += Target.Width;
    PrintDebug1(STR_LINE_END);
  }
}

SHELL_STATUS CommandMm(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, MM_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const CHAR16* WidthText = Args.Value(u"-w");
  // Here the flag is present but has no text; without this test it would pass as the default
  // width.
  if (Args.Flag(u"-w") && WidthText == nullptr) {
    PrintDebug1(STR_D1_MISSING_ARGUMENT, u"mm", u"-w");
    return SHELL_INVALID_PARAMETER;
  }
  MM_TARGET Target = {MM_MEM, 1, nullptr, nullptr};
  // More than one type flag is reported as too many arguments.
  if (!AccessType(Args, &Target.Type)) return ReportTooManyArguments(DEBUG1_GROUP, u"mm");
  // A running script has nobody to answer the prompt, so it gets a single read just as -n does.
  const BOOLEAN Interactive = !gEfiShellProtocol->BatchIsActive() && !Args.Flag(u"-n");
  if (WidthText != nullptr) {
    Target.Width = TextToUintn(WidthText);
    // This has to come before the alignment test, which divides by the width: a width of 0 stops
    // here.
    if (!IsUnitWidth(Target.Width)) {
      PrintDebug1(STR_BAD_VALUE, u"mm", WidthText, u"-w");
      return SHELL_INVALID_PARAMETER;
    }
  }
  UINT64 Address = 0;
  if (!ParseHexArgument(Args.Positional(1), &Address)) {
    PrintDebug1(STR_D1_INVALID_ARGUMENT, u"mm", Args.Positional(1));
    return SHELL_INVALID_PARAMETER;
  }
  // With a width of 4, address 0x20000002 leaves a remainder of 2 and is refused.
  if (Address % Target.Width != 0) {
    PrintDebug1(STR_NOT_ALIGNED, u"mm", Address);
    return SHELL_INVALID_PARAMETER;
  }

  // May be null; a missing protocol is no error at this point and is passed on in the target.
  Target.CpuIo = LocateOrNull<EFI_CPU_IO2_PROTOCOL>();
  UINTN BridgeCount = 0;
  STATUS_OR<POOL_PTR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*>> Bridges = RootBridges(&BridgeCount);
  if (Bridges.IsError()) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"mm");
    return SHELL_OUT_OF_RESOURCES;
  }
  const BOOLEAN Pci = Target.Type == MM_PCI || Target.Type == MM_PCIE;
  if (Pci && BridgeCount == 0) {
    PrintDebug1(STR_D1_NO_ROOT_BRIDGE, u"mm");
    return SHELL_NOT_FOUND;
  }
  Target.Bridge = FindRootBridge(Bridges.Value().Get(), BridgeCount, Target.Type, Address, Target.Width);
  // For the other types a null bridge is accepted; for PCI it means that no bridge was found for
  // this address.
  if (Pci && Target.Bridge == nullptr) {
    PrintDebug1(STR_NOT_PCI, u"mm", Address);
    return SHELL_INVALID_PARAMETER;
  }

  // A value makes this a single write: neither the interactive loop nor the display of the unit is
  // reached.
  if (Args.ArgumentCount() == 2) {
    UINT64 Value = 0;
    // The value is checked before the write, so one too wide for the unit is refused instead of
    // cut short.
    if (!ParseHexArgument(Args.Positional(2), &Value) || Value > WidthMask(Target.Width)) {
      PrintDebug1(STR_D1_INVALID_ARGUMENT, u"mm", Args.Positional(2));
      return SHELL_INVALID_PARAMETER;
    }
    const EFI_STATUS Write = WriteUnit(Target, Address, Value);
    if (EFI_ERROR(Write)) {
      PrintDebug1(STR_WRITE_FAILED, u"mm", Address, Write);
      return SHELL_DEVICE_ERROR;
    }
    return SHELL_SUCCESS;
  }
  if (Interactive) return EditUnits(Target, Address);

  UINT64 Value = 0;
  // One read without a prompt, for a script or -n.
  const EFI_STATUS Read = ReadUnit(Target, Address, &Value);
  if (EFI_ERROR(Read)) {
    PrintDebug1(STR_READ_FAILED, u"mm", Address, Read);
    return SHELL_DEVICE_ERROR;
  }
  // A script gets the bare value, for its own use of the output.
  if (gEfiShellProtocol->BatchIsActive()) {
    PrintDebug1(STR_VALUE, 2 * Target.Width, Value);
  } else {
    PrintUnit(Target, Address, Value);
  }
  // PrintUnit and STR_VALUE leave the line open, so both forms share this line end.
  PrintDebug1(STR_LINE_END);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE MM_HELP = {807,
                                ".TH mm 0 \"Displays or modifies memory, I/O ports or PCI configuration space.\"\r\n"
                                ".SH NAME\r\n"
                                "Displays or modifies memory, memory-mapped I/O, I/O ports or PCI\r\n"
                                "configuration space.\r\n"
                                ".SH SYNOPSIS\r\n"
                                "mm Address [Value] [-w 1|2|4|8] [-mmio|-mem|-io|-pci|-pcie] [-n]\r\n"
                                ".SH OPTIONS\r\n"
                                "  Address - Hexadecimal address: a memory or I/O address, or for -pci\r\n"
                                "            ssssbbddffrr and for -pcie ssssbbddffrrr (segment, bus,\r\n"
                                "            device, function, register).\r\n"
                                "  Value   - Hexadecimal value to write once; nothing is shown.\r\n"
                                "  -w      - Width of each unit in bytes: 1 (the default), 2, 4 or 8.\r\n"
                                "  -mem    - System memory (the default).\r\n"
                                "  -mmio   - Memory-mapped I/O, through the PCI root bridge or CPU I/O.\r\n"
                                "  -io     - I/O ports.\r\n"
                                "  -pci    - PCI configuration space.\r\n"
                                "  -pcie   - PCI Express configuration space.\r\n"
                                "  -n      - Shows the unit once instead of editing units one after another.\r\n"
                                ".SH DESCRIPTION\r\n"
                                "Without a value, mm shows the unit at the address and waits for a new value:\r\n"
                                "Enter keeps the unit and goes to the next, a hexadecimal value is written\r\n"
                                "first, and q or . ends. In a script, or with -n, the unit is shown once.\r\n"
                                "The address must be a multiple of the width.\r\n"
                                ".SH EXAMPLES\r\n"
                                "  Shell> mm 20000000 -w 4 -n\r\n"
                                "  Shell> mm 20000010 A5\r\n"
                                "  Shell> mm 60 -io\r\n"
                                "  Shell> mm 0000000000 -pci -w 4 -n\r\n"
                                ".SH RETURNVALUES\r\n"
                                "  SHELL_SUCCESS            The units were shown or written.\r\n"
                                "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                "  SHELL_NOT_FOUND          PCI access without a PCI root bridge.\r\n"
                                "  SHELL_DEVICE_ERROR       The unit could not be read or written.\r\n"
                                "  SHELL_ABORTED            The user stopped the command.\r\n"};

}  // namespace

// Only this definition stands outside the unnamed namespace; everything else here is private to
// the file.
constinit const SHELL_COMMAND_DEFINITION MM_COMMAND = {u"mm", CommandMm, 0, TRUE, MM_HELP, MM_STRINGS};
