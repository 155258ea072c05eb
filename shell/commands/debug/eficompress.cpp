/*
 * Implements eficompress, which compresses one file into another by way of memory. The command
 * loads the input through LoadCodecInput, compresses it, and passes the result to
 * WriteCodecOutput. Writing comes last, so a failed read or compression ends the command before
 * WriteCodecOutput is called. One CODEC_FILES object carries the input data and the output name
 * from the first step to the last.
 */
#include "platform/compression/compress.h"
#include "shell/commands/debug/codec_files.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
// Both limits are 2, so the input and output names are required and nothing may follow them.
constexpr COMMAND_SHAPE EFICOMPRESS_SHAPE = {
    .Name = u"eficompress", .Options = NO_OPTIONS, .MinArguments = 2, .MaxArguments = 2};

constexpr HII_STRING STR_UNABLE_TO_COMPRESS = {2000, "Unable to compress: %r.\r\n"};
constexpr HII_STRING EFICOMPRESS_STRINGS[] = {STR_UNABLE_TO_COMPRESS};

// Shared by read and compress failures. Lack of memory keeps its own result; another error becomes
// SHELL_DEVICE_ERROR.
SHELL_STATUS CompressFailure(EFI_STATUS Status) {
  PrintDebug1(STR_UNABLE_TO_COMPRESS, Status);
  return Status == EFI_OUT_OF_RESOURCES ? SHELL_OUT_OF_RESOURCES : SHELL_DEVICE_ERROR;
}

SHELL_STATUS CommandEfiCompress(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, EFICOMPRESS_SHAPE);
  if (Start.Ended()) return Start.Result();

  CODEC_FILES Files;
  EFI_STATUS ReadStatus = EFI_SUCCESS;
  // Two results come back. A Loaded other than success is returned as it is, with no message from
  // here; ReadStatus carries a failed read separately, and this command reports it in its own
  // words.
  const SHELL_STATUS Loaded = LoadCodecInput(u"eficompress", Start.Arguments(), &Files, &ReadStatus);
  if (Loaded != SHELL_SUCCESS) return Loaded;
  if (EFI_ERROR(ReadStatus)) return CompressFailure(ReadStatus);

  // The first call measures, the second fills a buffer of that size.
  UINT64 Size = 0;
  EFI_STATUS Status = Compress(Files.Input.Data.Get(), Files.Input.Size, nullptr, &Size);
  POOL_PTR<UINT8> Compressed;
  // EFI_BUFFER_TOO_SMALL is the expected answer to the measuring call, with Size set to the bytes
  // needed. If that is 1000, 1000 bytes are allocated and the second call gets 1000 as its
  // capacity. Another error skips this block and is reported below.
  if (Status == EFI_BUFFER_TOO_SMALL) {
    Compressed.Reset(static_cast<UINT8*>(AllocatePool(static_cast<UINTN>(Size))));
    Status = Compressed ? Compress(Files.Input.Data.Get(), Files.Input.Size, Compressed.Get(), &Size)
                        : EFI_OUT_OF_RESOURCES;
  }
  if (EFI_ERROR(Status)) return CompressFailure(Status);

  const CODEC_WRITE Written = WriteCodecOutput(Files, Compressed.Get(), Size);
  // Open is looked at first, to tell an output that could not be opened from one that failed while
  // being written; the two give different results.
  if (EFI_ERROR(Written.Open)) {
    PrintDebug1(STR_D1_CANNOT_OPEN, u"eficompress", Files.OutputName);
    return SHELL_NOT_FOUND;
  }
  if (EFI_ERROR(Written.Write)) {
    PrintDebug1(STR_D1_WRITE_ERROR, u"eficompress", Files.OutputName);
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE EFICOMPRESS_HELP = {804,
                                         ".TH eficompress 0 \"compresses a file\"\r\n"
                                         ".SH NAME\r\n"
                                         "Compresses a file into the UEFI compressed format.\r\n"
                                         ".SH SYNOPSIS\r\n"
                                         "eficompress infile outfile\r\n"
                                         ".SH OPTIONS\r\n"
                                         "  infile   - The file to compress.\r\n"
                                         "  outfile  - The compressed file to write.\r\n"
                                         ".SH DESCRIPTION\r\n"
                                         "The input is read and compressed in memory; only then is the output\r\n"
                                         "created or replaced. efidecompress expands the result again. Files of\r\n"
                                         "4 GiB or more cannot be compressed.\r\n"
                                         ".SH EXAMPLES\r\n"
                                         "  Shell> eficompress driver.efi driver.cmp\r\n"
                                         ".SH RETURNVALUES\r\n"
                                         "  SHELL_SUCCESS            The output holds the compressed input.\r\n"
                                         "  SHELL_INVALID_PARAMETER  Bad arguments, a directory, or one file twice.\r\n"
                                         "  SHELL_NOT_FOUND          A file could not be found or opened.\r\n"
                                         "  SHELL_OUT_OF_RESOURCES   Memory ran out.\r\n"
                                         "  SHELL_DEVICE_ERROR       Compressing or writing failed.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION EFICOMPRESS_COMMAND = {
    u"eficompress", CommandEfiCompress, 0, TRUE, EFICOMPRESS_HELP, EFICOMPRESS_STRINGS};
