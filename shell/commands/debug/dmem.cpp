/*
 * Shows a range of memory as a hexadecimal dump for the dmem command, either read directly or,
 * with -mmio, through the PCI root bridge. CommandDmem works out the address and size, with the
 * UEFI system table as the default range, and sends them down one of the two routes. When the
 * range starts at the system table, PrintSystemTable follows the dump with a decoded listing, for
 * which FindConfigurationTables supplies the table addresses.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"
#include "shell/commands/debug/configuration_table_rows.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/hex_argument.h"
#include "shell/lib/hex_dump.h"

namespace {

constexpr ARG_SPEC DMEM_OPTIONS[] = {{u"-mmio", ARG_FLAG}, {nullptr, ARG_FLAG}};
// No minimum is set, as dmem without arguments is valid and shows the system table.
constexpr COMMAND_SHAPE DMEM_SHAPE = {.Name = u"dmem", .Options = DMEM_OPTIONS, .MaxArguments = 2};

constexpr HII_STRING STR_MEMORY_ADDRESS = {100, "Memory Address %016LX %X Bytes\r\n"};
constexpr HII_STRING STR_MMIO_ADDRESS = {101, "Memory Mapped IO Address %016LX %X Bytes\r\n"};
constexpr HII_STRING STR_MMIO_FAILED = {102, "%H%s%N: Problem accessing the data using Protocol - PciRootBridgeIo\r\n"};
// The system table's header, its console pointers, then one row per table:
// the runtime and boot services and the configuration tables in the order of
// CONFIGURATION_TABLE_ROW.
constexpr HII_STRING STR_SYSTEM_TABLE = {103,
                                         "\r\nValid EFI Header at Address %016Lx\r\n"
                                         "--------------------------------------------\r\n"
                                         "System: Table Structure size %08x revision %08x\r\n"
                                         "ConIn (%016LX) ConOut (%016LX) StdErr (%016LX)\r\n"
                                         "Runtime Services              %016LX\r\n"
                                         "Boot Services                 %016LX\r\n"
                                         "SAL System Table              %016LX\r\n"
                                         "ACPI Table                    %016LX\r\n"
                                         "ACPI 2.0 Table                %016LX\r\n"
                                         "MPS Table                     %016LX\r\n"
                                         "SMBIOS Table                  %016LX\r\n"
                                         "DTB Table                     %016LX\r\n"
                                         "Memory Attribute Table        %016LX\r\n"
                                         "RT Properties Table           %016LX\r\n"
                                         "System Resource Table         %016LX\r\n"
                                         "Debug Image Info Table        %016LX\r\n"
                                         "Image Execution Info Table    %016LX\r\n"
                                         "Json Config Data Table        %016LX\r\n"
                                         "Json Capsule Data Table       %016LX\r\n"
                                         "Json Capsule Results Table    %016LX\r\n"
                                         "Memory Range Capsule          %016LX\r\n"
                                         "Hii Database Export Buffer    %016LX\r\n"
                                         "Conformance Profile Table     %016LX\r\n"};
// Holds each message above once; a new message has to be added here as well as defined.
constexpr HII_STRING DMEM_STRINGS[] = {STR_MEMORY_ADDRESS, STR_MMIO_ADDRESS, STR_MMIO_FAILED, STR_SYSTEM_TABLE};

constexpr UINT64 DEFAULT_SIZE = 0x200;
// 120 bytes, the size of EFI_SYSTEM_TABLE with 8-byte pointers: 24 for the header, 8 for the
// vendor, 8 for the revision and its padding, 48 for the three console handles and their
// interfaces, and 32 for the two services pointers, the entry count and the table pointer.
constexpr UINT64 SYSTEM_TABLE_DUMP_SIZE = 0x78;
constexpr UINTN DUMP_INDENT = 2;

UINT64 Address(const void* Pointer) { return reinterpret_cast<UINTN>(Pointer); }

// Decodes the running system's own table through gST, not the bytes just dumped.
void PrintSystemTable() {
  UINT64 Rows[CONFIGURATION_TABLE_ROW_COUNT];
  // Sets each row, with 0 for a table that is not installed, so Rows needs no initial value.
  FindConfigurationTables(*gST, Rows);
  // The values must stay in the order of the placeholders in STR_SYSTEM_TABLE: the address, size
  // and revision, three consoles, two services, then the 17 rows. Nothing checks this at compile
  // time, so a new row has to be added to the enum, the text and this call together.
  PrintDebug1(STR_SYSTEM_TABLE, Address(gST), static_cast<UINTN>(gST->Hdr.HeaderSize),
              static_cast<UINTN>(gST->Hdr.Revision), Address(gST->ConIn), Address(gST->ConOut), Address(gST->StdErr),
              Address(gST->RuntimeServices), Address(gST->BootServices), Rows[ROW_SAL_SYSTEM], Rows[ROW_ACPI],
              Rows[ROW_ACPI_20], Rows[ROW_MPS], Rows[ROW_SMBIOS], Rows[ROW_DTB], Rows[ROW_MEMORY_ATTRIBUTES],
              Rows[ROW_RT_PROPERTIES], Rows[ROW_SYSTEM_RESOURCE], Rows[ROW_DEBUG_IMAGE_INFO],
              Rows[ROW_IMAGE_EXECUTION_INFO], Rows[ROW_JSON_CONFIG_DATA], Rows[ROW_JSON_CAPSULE_DATA],
              Rows[ROW_JSON_CAPSULE_RESULTS], Rows[ROW_MEMORY_RANGE_CAPSULE], Rows[ROW_HII_DATABASE_EXPORT],
              Rows[ROW_CONFORMANCE_PROFILE]);
}

// Through the first root bridge, one byte at a time, as device memory wants.
SHELL_STATUS DumpMmio(UINT64 Start, UINT64 Size) {
  STATUS_OR<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*> Bridge = Locate<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
  if (Bridge.IsError()) {
    PrintDebug1(STR_D1_NO_ROOT_BRIDGE, u"dmem");
    return SHELL_NOT_FOUND;
  }
  // The whole range is read into memory before anything is printed, so a failed read gives its
  // message and no partial dump.
  POOL_PTR<UINT8> Buffer(static_cast<UINT8*>(AllocatePool(static_cast<UINTN>(Size))));
  if (!Buffer) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"dmem");
    return SHELL_OUT_OF_RESOURCES;
  }
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Io = Bridge.Value();
  // With a width of one byte, the count passed to Read equals the number of bytes. A failure here
  // returns the same status as a missing bridge; only the message tells them apart.
  if (EFI_ERROR(Io->Mem.Read(Io, EfiPciWidthUint8, Start, static_cast<UINTN>(Size), Buffer.Get()))) {
    PrintDebug1(STR_MMIO_FAILED, u"dmem");
    return SHELL_NOT_FOUND;
  }
  PrintDebug1(STR_MMIO_ADDRESS, Start, static_cast<UINTN>(Size));
  (void)HexDump(DUMP_INDENT, static_cast<UINTN>(Start), static_cast<UINTN>(Size), Buffer.Get());
  return SHELL_SUCCESS;
}

// Without arguments the range is the system table. An address alone gets 0x200 bytes, and a second
// argument replaces that size. Bad arguments are reported before any memory is touched.
SHELL_STATUS CommandDmem(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, DMEM_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // The local variable hides the function of the same name, hence the :: here and in the
  // comparison at the end.
  UINT64 Address = ::Address(gST);
  UINT64 Size = SYSTEM_TABLE_DUMP_SIZE;
  if (Args.ArgumentCount() >= 1) {
    // Both arguments are checked, so that one run reports both mistakes.
    const BOOLEAN AddressValid = ParseHexArgument(Args.Positional(1), &Address);
    if (!AddressValid) PrintDebug1(STR_D1_INVALID_ARGUMENT, u"dmem", Args.Positional(1));
    // The size of the system table makes no sense for an address the user chose, so the general
    // default takes over before a typed size is looked at.
    Size = DEFAULT_SIZE;
    BOOLEAN SizeValid = TRUE;
    if (Args.ArgumentCount() == 2) {
      // The range check compares the address with the highest start at which Size bytes still fit.
      // From FFFFFFFFFFFFFFF0, size 10 ends exactly on the last address and passes, while 11 is
      // refused. Size 0 is left out because Size - 1 would wrap, and a bad address is left out so
      // that the size is not blamed for it.
      SizeValid = ParseHexArgument(Args.Positional(2), &Size);
      // A range past the top of the address space names no memory.
      if (SizeValid && AddressValid && Size != 0 && Address > ~0ULL - (Size - 1)) SizeValid = FALSE;
      if (!SizeValid) PrintDebug1(STR_D1_INVALID_ARGUMENT, u"dmem", Args.Positional(2));
    }
    // Waits until here so that the messages for both arguments have been printed.
    if (!AddressValid || !SizeValid) return SHELL_INVALID_PARAMETER;
  }

  if (Args.Flag(u"-mmio")) {
    // A failure has already printed its message, and returning now keeps the system table listing
    // from following it.
    const SHELL_STATUS Result = DumpMmio(Address, Size);
    if (Result != SHELL_SUCCESS) return Result;
  } else {
    // The dump reads straight from the given address, with no copy and no check that memory is
    // mapped there.
    PrintDebug1(STR_MEMORY_ADDRESS, Address, static_cast<UINTN>(Size));
    (void)HexDump(DUMP_INDENT, static_cast<UINTN>(Address), static_cast<UINTN>(Size),
                  reinterpret_cast<const void*>(static_cast<UINTN>(Address)));
  }
  // Compares addresses, not whether an argument was given: typing the system table's own address
  // decodes it too, whatever the size and also with -mmio.
  if (Address == ::Address(gST)) PrintSystemTable();
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE DMEM_HELP = {806,
                                  ".TH dmem 0 \"Displays the contents of system or device memory.\"\r\n"
                                  ".SH NAME\r\n"
                                  "Displays the contents of system or device memory.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "dmem [-b] [address] [size] [-mmio]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  -b      - Displays one screen at a time.\r\n"
                                  "  -mmio   - Reads the range through the PCI root bridge, as device memory.\r\n"
                                  "  address - Starting address, hexadecimal. The default is the system table.\r\n"
                                  "  size    - Bytes to display, hexadecimal. The default is 512 bytes, or the\r\n"
                                  "            system table's 120 when no address is given.\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "dmem displays memory as hexadecimal bytes and characters. When the range\r\n"
                                  "starts at the UEFI system table, the table's header, its services and the\r\n"
                                  "configuration tables it lists are decoded too. The command reads what it is\r\n"
                                  "told to: an address where nothing answers stops some machines.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  Shell> dmem\r\n"
                                  "  Shell> dmem 20000000 40\r\n"
                                  "  Shell> dmem 3EFF0000 10 -mmio\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            The memory was displayed.\r\n"
                                  "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                  "  SHELL_NOT_FOUND          No PCI root bridge, or it could not read the range.\r\n"
                                  "  SHELL_OUT_OF_RESOURCES   There was not enough memory.\r\n"};

}  // namespace

// The extern declaration in debug1_commands.h gives this constant external linkage. Without that
// include it would be private to this file, and the library's command table could not refer to it.
constinit const SHELL_COMMAND_DEFINITION DMEM_COMMAND = {u"dmem", CommandDmem, 0, TRUE, DMEM_HELP, DMEM_STRINGS};
