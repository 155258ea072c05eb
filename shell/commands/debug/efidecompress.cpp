/*
 * Implements efidecompress, which expands a compressed file in memory and then writes the result.
 * LoadCodecInput supplies the bytes, GetInfo gives the output and scratch sizes, Decompress fills
 * the output buffer, and WriteCodecOutput stores it. Each step runs only if the one before it
 * succeeded, so WriteCodecOutput is not reached for an input that fails to expand.
 */
#include "platform/compression/decompress_protocol.h"
#include "shell/commands/debug/codec_files.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE EFIDECOMPRESS_SHAPE = {
    .Name = u"efidecompress", .Options = NO_OPTIONS, .MinArguments = 2, .MaxArguments = 2};

constexpr HII_STRING STR_NOT_COMPRESSED = {
    2100, "The file does not appear to be a compressed file.  Cannot continue. \"%H%s%N\"\r\n"};
constexpr HII_STRING STR_UNABLE_TO_DECOMPRESS = {2101, "Unable to decompress: %r.\r\n"};
constexpr HII_STRING STR_UNABLE_TO_OPEN = {2102, "Unable to open file on '%B%s%N' with: %r.\r\n"};
constexpr HII_STRING EFIDECOMPRESS_STRINGS[] = {STR_NOT_COMPRESSED, STR_UNABLE_TO_DECOMPRESS, STR_UNABLE_TO_OPEN};

// EFI_OUT_OF_RESOURCES keeps its meaning and another error becomes SHELL_DEVICE_ERROR. A failure
// to open the output takes its result from here too.
SHELL_STATUS DecompressFailure(EFI_STATUS Status) {
  PrintDebug1(STR_UNABLE_TO_DECOMPRESS, Status);
  return Status == EFI_OUT_OF_RESOURCES ? SHELL_OUT_OF_RESOURCES : SHELL_DEVICE_ERROR;
}

// Prints two lines, first the input's path and then the status, and takes its result from
// DecompressFailure. It serves the failures met before the expansion starts: a failed read and a
// failed GetInfo.
SHELL_STATUS NotCompressed(const CODEC_FILES& Files, EFI_STATUS Status) {
  PrintDebug1(STR_NOT_COMPRESSED, Files.InputPath.Get());
  return DecompressFailure(Status);
}

SHELL_STATUS CommandEfiDecompress(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, EFIDECOMPRESS_SHAPE);
  if (Start.Ended()) return Start.Result();

  CODEC_FILES Files;
  EFI_STATUS ReadStatus = EFI_SUCCESS;
  const SHELL_STATUS Loaded = LoadCodecInput(u"efidecompress", Start.Arguments(), &Files, &ReadStatus);
  if (Loaded != SHELL_SUCCESS) return Loaded;
  if (EFI_ERROR(ReadStatus)) return NotCompressed(Files, ReadStatus);

  // U-Boot, for one, has no decompress protocol: the shell's own decoder reads
  // the same format.
  EFI_DECOMPRESS_PROTOCOL* Decompress = DecompressService();
  VOID* Source = Files.Input.Data.Get();
  // The protocol takes 32-bit sizes. ReadWholeFile refuses more than 0xFFFFFFFF bytes, so a size
  // that came from it passes this cast unchanged.
  const auto SourceSize = static_cast<UINT32>(Files.Input.Size);
  UINT32 Size = 0;
  UINT32 ScratchSize = 0;
  // GetInfo reads the sizes from the stream's header and expands nothing yet. Both sizes must be
  // known before the buffers can be allocated.
  EFI_STATUS Status = Decompress->GetInfo(Decompress, Source, SourceSize, &Size, &ScratchSize);
  if (EFI_ERROR(Status)) return NotCompressed(Files, Status);

  // A stream of an empty file claims 0 bytes; it still goes through the
  // decoder, which checks its header, and gives an empty output.
  POOL_PTR<UINT8> Expanded(static_cast<UINT8*>(AllocatePool(Size == 0 ? 1 : Size)));
  // The scratch area is the decoder's working memory. Asking for 1 byte in place of 0 means that a
  // null pointer can be read as a failed allocation and nothing else.
  POOL_PTR<UINT8> Scratch(static_cast<UINT8*>(AllocatePool(ScratchSize == 0 ? 1 : ScratchSize)));
  // The decoder is called only when both buffers exist; if either is null, the status becomes
  // EFI_OUT_OF_RESOURCES without a call.
  Status = Expanded && Scratch ? Decompress->Decompress(Decompress, Source, SourceSize, Expanded.Get(), Size,
                                                         Scratch.Get(), ScratchSize)
                               : EFI_OUT_OF_RESOURCES;
  if (EFI_ERROR(Status)) return DecompressFailure(Status);

  // Size, not the allocated amount, decides what is written: for an empty original, 1 byte is
  // allocated and 0 are written.
  const CODEC_WRITE Written = WriteCodecOutput(Files, Expanded.Get(), Size);
  if (EFI_ERROR(Written.Open)) {
    PrintDebug1(STR_UNABLE_TO_OPEN, Files.OutputName, Written.Open);
    return DecompressFailure(Written.Open);
  }
  if (EFI_ERROR(Written.Write)) {
    PrintDebug1(STR_D1_WRITE_ERROR, u"efidecompress", Files.OutputName);
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE EFIDECOMPRESS_HELP = {805,
                                           ".TH efidecompress 0 \"decompresses a file\"\r\n"
                                           ".SH NAME\r\n"
                                           "Decompresses a file of the UEFI compressed format.\r\n"
                                           ".SH SYNOPSIS\r\n"
                                           "efidecompress infile outfile\r\n"
                                           ".SH OPTIONS\r\n"
                                           "  infile   - The compressed file.\r\n"
                                           "  outfile  - The file to write.\r\n"
                                           ".SH DESCRIPTION\r\n"
                                           "The input is expanded in memory through the firmware's decompress\r\n"
                                           "protocol, or the shell's own decoder where the firmware has none; only\r\n"
                                           "then is the output created or replaced.\r\n"
                                           ".SH EXAMPLES\r\n"
                                           "  Shell> efidecompress driver.cmp driver.efi\r\n"
                                           ".SH RETURNVALUES\r\n"
                                           "  SHELL_SUCCESS            The output holds the expanded input.\r\n"
                                           "  SHELL_INVALID_PARAMETER  Bad arguments, a directory, or one file twice.\r\n"
                                           "  SHELL_NOT_FOUND          A file could not be found or opened.\r\n"
                                           "  SHELL_OUT_OF_RESOURCES   Memory ran out.\r\n"
                                           "  SHELL_DEVICE_ERROR       The input is damaged, or writing failed.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION EFIDECOMPRESS_COMMAND = {
    u"efidecompress", CommandEfiDecompress, 0, TRUE, EFIDECOMPRESS_HELP, EFIDECOMPRESS_STRINGS};
