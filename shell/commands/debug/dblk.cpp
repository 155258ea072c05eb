/*
 * Reads up to 16 blocks from a mapped block device and shows them as a hexadecimal dump for the
 * dblk command. CommandDblk checks the numbers first, then turns the mapping name into a device
 * path and the path into a handle with Block I/O. DumpBlocks does the rest on that handle: it
 * sizes and aligns a buffer, reads all the blocks in one call and prints them only if the read
 * succeeded.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/device_path.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/lib/hex_dump.h"
#include "shell/lib/library_state.h"
#include "shell/lib/number_text.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE DBLK_SHAPE = {.Name = u"dblk", .Options = NO_OPTIONS, .MinArguments = 1, .MaxArguments = 3};

constexpr HII_STRING STR_NO_BLOCK_IO = {1800, "%H%s%N: Mapped device '%B%s%N' does not have protocol %B%s%N\r\n"};
constexpr HII_STRING STR_SIZES = {1801, "  BlockSize: 0x%08x, BlockCount: 0x%08x\r\n"};
constexpr HII_STRING STR_BLOCKS = {1802, "LBA %016LX Size %08x bytes BlkIo %0lx\r\n"};
constexpr HII_STRING DBLK_STRINGS[] = {STR_NO_BLOCK_IO, STR_SIZES, STR_BLOCKS};

// Keeps the single buffer that DumpBlocks allocates small, as the blocks are read all at once.
constexpr UINT64 MOST_BLOCKS = 16;

// A hexadecimal argument, or Default when it is absent; FALSE after the
// invalid-argument message.
BOOLEAN HexArgument(const CHAR16* Text, UINT64 Default, UINT64* Value) {
  *Value = Default;
  // Positional gives null for an argument that was not typed, and the default is already stored.
  if (Text == nullptr) return TRUE;
  if (IsValidNumber(Text, TRUE, FALSE, FALSE) && !EFI_ERROR(TextToUint64(Text, Value, TRUE, FALSE))) return TRUE;
  PrintDebug1(STR_D1_INVALID_ARGUMENT, u"dblk", Text);
  return FALSE;
}

// Blocks must be between 1 and MOST_BLOCKS, which CommandDblk sees to. Once the protocol is open,
// each path runs down to the single return, so that CloseProtocol is reached.
SHELL_STATUS DumpBlocks(EFI_HANDLE Device, UINT64 Lba, UINT64 Blocks) {
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->OpenProtocol(Device, &EFI_BLOCK_IO_PROTOCOL::GUID, &Interface, gImageHandle, nullptr,
                                  EFI_OPEN_PROTOCOL_GET_PROTOCOL))) {
    return SHELL_NOT_FOUND;
  }
  auto* BlockIo = static_cast<EFI_BLOCK_IO_PROTOCOL*>(Interface);
  const EFI_BLOCK_IO_MEDIA* Media = BlockIo->Media;
  const UINT64 Size = static_cast<UINT64>(Media->BlockSize) * Blocks;
  // Blocks is at least 1, so this happens only when the medium reports a block size of 0. The
  // sizes are shown, and below the read is reported as failed without calling ReadBlocks.
  // LastBlock is the address of the last block, hence the + 1 for the count.
  if (Size == 0) PrintDebug1(STR_SIZES, Media->BlockSize, static_cast<UINT32>(Media->LastBlock + 1));
  // The buffer starts where the medium's DMA alignment wants it (0 means any).
  const UINTN Align = Media->IoAlign == 0 ? 1 : Media->IoAlign;
  // Rounding the start up skips at most Align - 1 bytes, so Align extra bytes leave room for the
  // whole of Size.
  POOL_PTR<UINT8> Buffer(static_cast<UINT8*>(AllocatePool(static_cast<UINTN>(Size) + Align)));
  // Stands if the allocation fails; both branches below replace it.
  SHELL_STATUS Result = SHELL_OUT_OF_RESOURCES;
  if (Buffer) {
    // With Align 0x200 and a buffer at 0x1018, 0x1217 / 0x200 * 0x200 gives 0x1200. Buffer keeps
    // the address the pool returned, which is the one to be freed.
    UINT8* Aligned = reinterpret_cast<UINT8*>((reinterpret_cast<UINTN>(Buffer.Get()) + Align - 1) / Align * Align);
    const EFI_STATUS Status =
        Size == 0 ? EFI_BAD_BUFFER_SIZE
                  : BlockIo->ReadBlocks(BlockIo, Media->MediaId, Lba, static_cast<UINTN>(Size), Aligned);
    if (EFI_ERROR(Status)) {
      PrintDebug1(STR_D1_READ_ERROR, u"dblk", u"BlockIo");
      Result = SHELL_DEVICE_ERROR;
    } else {
      // The protocol's address is shown whole: 64-bit firmware places it anywhere.
      PrintDebug1(STR_BLOCKS, Lba, static_cast<UINT32>(Size), reinterpret_cast<UINT64>(BlockIo));
      (void)HexDump(2, 0, static_cast<UINTN>(Size), Aligned);
      Result = SHELL_SUCCESS;
    }
  }
  (void)gBS->CloseProtocol(Device, &EFI_BLOCK_IO_PROTOCOL::GUID, gImageHandle, nullptr);
  return Result;
}

SHELL_STATUS CommandDblk(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, DBLK_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  UINT64 Lba = 0;
  UINT64 Blocks = 0;
  // The first bad number ends the check, so only one message is printed.
  if (!HexArgument(Args.Positional(2), 0, &Lba) || !HexArgument(Args.Positional(3), 1, &Blocks)) {
    return SHELL_INVALID_PARAMETER;
  }
  // Only a typed 0 gets here, since a missing argument gives 1, so the message has text to print.
  if (Blocks == 0) {
    PrintDebug1(STR_D1_INVALID_ARGUMENT, u"dblk", Args.Positional(3));
    return SHELL_INVALID_PARAMETER;
  }
  // A larger count is cut down without a message: 20, which is 32 in decimal, shows 16 blocks.
  if (Blocks > MOST_BLOCKS) Blocks = MOST_BLOCKS;

  const CHAR16* Name = Args.Positional(1);
  const EFI_DEVICE_PATH_PROTOCOL* Mapped = gEfiShellProtocol->GetDevicePathFromMap(Name);
  if (Mapped == nullptr) {
    PrintDebug1(STR_D1_INVALID_ARGUMENT, u"dblk", Name);
    return SHELL_INVALID_PARAMETER;
  }
  // LocateDevicePath moves this pointer along the path and does not change the path itself, which
  // belongs to the shell. That makes the cast acceptable and is why a separate variable is used.
  auto* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Mapped);
  EFI_HANDLE Device = nullptr;
  // Picks the handle nearest to the end of the path that has Block I/O.
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_BLOCK_IO_PROTOCOL::GUID, &Remaining, &Device))) {
    PrintDebug1(STR_NO_BLOCK_IO, u"dblk", Name, u"BlockIo");
    return SHELL_INVALID_PARAMETER;
  }
  return DumpBlocks(Device, Lba, Blocks);
}

constexpr HELP_PAGE DBLK_HELP = {814,
                                  ".TH dblk 0 \"dumps blocks of a block device\"\r\n"
                                  ".SH NAME\r\n"
                                  "Shows the contents of blocks of a block device.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "dblk device [lba] [blocks]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  device  - A mapping name, such as blk0.\r\n"
                                  "  lba     - The first block, hexadecimal (default 0).\r\n"
                                  "  blocks  - How many blocks, hexadecimal, at most 0x10 (default 1).\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "The blocks are read from the device and shown as a hexadecimal dump.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  Shell> dblk blk0 0 2\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            The blocks were shown.\r\n"
                                  "  SHELL_INVALID_PARAMETER  Bad arguments, or no block device there.\r\n"
                                  "  SHELL_DEVICE_ERROR       The blocks could not be read.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION DBLK_COMMAND = {u"dblk", CommandDblk, 0, TRUE, DBLK_HELP, DBLK_STRINGS};
