/*
 * Compares two files byte by byte for the comp command and prints the stretches where they differ.
 * CommandComp opens both files, reads the options and runs one loop that takes a byte from each
 * COMPARED_FILE per round. A small state machine decides whether the pair is passed over,
 * collected into the two DIFFERENCE_BUFFERs, or skipped until the files agree again. PrintSide
 * shows what was collected, and Drop then removes the part already dealt with, so that the rest
 * can open the next difference.
 */
#include "platform/runtime/str16.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/lib/break_request.h"
#include "shell/lib/find_file.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/shell_file.h"

namespace {

constexpr ARG_SPEC COMP_OPTIONS[] = {{u"-n", ARG_VALUE}, {u"-s", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE COMP_SHAPE = {.Name = u"comp", .Options = COMP_OPTIONS, .MinArguments = 2, .MaxArguments = 2};

constexpr HII_STRING STR_DIFFERENCE = {1200, "Difference #% 2u:\r\n"};
constexpr HII_STRING STR_FILE_LINE = {1201, "%s: %s\r\n  %08lx:"};
constexpr HII_STRING STR_BYTE = {1202, " %02x"};
constexpr HII_STRING STR_END_OF_FILE = {1203, " <EOF>"};
constexpr HII_STRING STR_TEXT_START = {1204, "    *"};
constexpr HII_STRING STR_CHARACTER = {1205, "%c"};
constexpr HII_STRING STR_TEXT_END = {1206, "*\r\n"};
constexpr HII_STRING STR_DIFFERENCES = {1207, "[difference(s) encountered] \r\n"};
constexpr HII_STRING STR_NO_DIFFERENCES = {1208, "[no differences encountered]\r\n"};
constexpr HII_STRING STR_BAD_VALUE = {1209, "%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n"};
constexpr HII_STRING COMP_STRINGS[] = {STR_DIFFERENCE,  STR_FILE_LINE, STR_BYTE,        STR_END_OF_FILE,
                                       STR_TEXT_START,  STR_CHARACTER, STR_TEXT_END,    STR_DIFFERENCES,
                                       STR_NO_DIFFERENCES, STR_BAD_VALUE};

constexpr UINT64 DEFAULT_COUNT = 10;
constexpr UINT64 DEFAULT_SHOWN = 4;
constexpr UINTN CACHE_SIZE = 4096;
// What a file that has ended gives: unlike every byte.
constexpr INT32 END = -1;

// One input, read through a cache.
class COMPARED_FILE {
 public:
  COMPARED_FILE(SHELL_FILE_HANDLE File, UINT8* Cache) : File_(File), Cache_(Cache) {}
  // Gives the next byte as 0 to 255, or END. A failed read counts as the end of the file. At the
  // end both At_ and Filled_ are 0, so calling again is allowed, as the main loop does while the
  // longer file goes on.
  INT32 Next() {
    if (At_ == Filled_) {
      // ReadFile takes the room available in Filled_ and puts the number of bytes read there, so
      // the full size must be set again before each refill.
      Filled_ = CACHE_SIZE;
      At_ = 0;
      if (EFI_ERROR(gEfiShellProtocol->ReadFile(File_, &Filled_, Cache_))) Filled_ = 0;
      if (Filled_ == 0) return END;
    }
    return Cache_[At_++];
  }

 private:
  SHELL_FILE_HANDLE File_;
  UINT8* Cache_;
  UINTN Filled_ = 0;
  UINTN At_ = 0;
};

// The bytes of one side of the current difference.
struct DIFFERENCE_BUFFER {
  // Points into a buffer that CommandComp owns; only the first Fill bytes belong to the
  // difference.
  UINT8* Bytes;
  UINT64 Fill;
  const CHAR16* Label;
  const CHAR16* Path;
};

// A decimal number above 0, as -n and -s take them.
BOOLEAN PositiveDecimal(const CHAR16* Text, UINT64* Value) {
  UINT64 Number = 0;
  if (Text == nullptr || *Text == 0) return FALSE;
  for (const CHAR16* C = Text; *C != 0; ++C) {
    // The limit is 1844674407370955160: ten times that plus 9 still fits in 64 bits. The largest
    // number accepted is therefore 18446744073709551609, and typed digits can never produce the ~0
    // that stands for "all".
    if (*C < u'0' || *C > u'9' || Number > (~0ULL - 9) / 10) return FALSE;
    Number = Number * 10 + (*C - u'0');
  }
  *Value = Number;
  // A zero has been stored in *Value by now, but the caller is told to refuse it.
  return Number > 0;
}

// -n and -s: absent gives the default; a bad or missing value prints its
// message and ends the command.
SHELL_STATUS ReadOption(const ARG_PACKAGE_PTR& Args, const CHAR16* Option, BOOLEAN AllowsAll, UINT64 Default,
                        UINT64* Value) {
  *Value = Default;
  if (!Args.Flag(Option)) return SHELL_SUCCESS;
  const CHAR16* Text = Args.Value(Option);
  if (Text == nullptr) {
    PrintDebug1(STR_D1_MISSING_ARGUMENT, u"comp", Option);
    return SHELL_INVALID_PARAMETER;
  }
  if (AllowsAll && NamesEqual(Text, u"all")) {
    *Value = ~0ULL;
    return SHELL_SUCCESS;
  }
  if (!PositiveDecimal(Text, Value)) {
    PrintDebug1(STR_BAD_VALUE, u"comp", Text, Option);
    return SHELL_INVALID_PARAMETER;
  }
  return SHELL_SUCCESS;
}

// Finds and opens one file; FALSE after its message.
BOOLEAN OpenCompared(const CHAR16* Name, POOL_PTR<CHAR16>* Path, SHELL_FILE* File) {
  // The path is handed to the caller because the listing prints it long after this returns; the
  // messages here use the name as typed.
  Path->Reset(FindFile(Name));
  if (!*Path) {
    PrintDebug1(STR_D1_FILE_NOT_FOUND, u"comp", Name);
    return FALSE;
  }
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Path->Get(), EFI_FILE_MODE_READ);
  if (Opened.IsError()) {
    PrintDebug1(STR_D1_CANNOT_OPEN, u"comp", Name);
    return FALSE;
  }
  *File = Opened.TakeValue();
  return TRUE;
}

void PrintSide(const DIFFERENCE_BUFFER& Side, UINT64 Start, UINT64 Shown) {
  PrintDebug1(STR_FILE_LINE, Side.Label, Side.Path, Start);
  for (UINT64 I = 0; I < Side.Fill; ++I) PrintDebug1(STR_BYTE, static_cast<UINT32>(Side.Bytes[I]));
  // Both sides gain a byte per round until a file ends, and printing waits for one side to reach
  // Shown or for both files to end. A side with fewer than Shown bytes has therefore run out.
  if (Side.Fill < Shown) PrintDebug1(STR_END_OF_FILE);
  PrintDebug1(STR_TEXT_START);
  for (UINT64 I = 0; I < Side.Fill; ++I) {
    const UINT8 Byte = Side.Bytes[I];
    PrintDebug1(STR_CHARACTER, static_cast<UINT32>(Byte >= 32 && Byte <= 126 ? Byte : '.'));
  }
  PrintDebug1(STR_TEXT_END);
}

// Removes the first Count bytes by moving the rest to the front. Count may exceed Fill, which just
// empties the side. Size is the whole buffer, so that the freed tail is zeroed. The two ranges of
// the copy can overlap.
void Drop(DIFFERENCE_BUFFER& Side, UINT64 Count, UINT64 Size) {
  const UINT64 Gone = Count < Side.Fill ? Count : Side.Fill;
  CopyMem(Side.Bytes, Side.Bytes + Gone, static_cast<UINTN>(Side.Fill - Gone));
  Side.Fill -= Gone;
  ZeroMem(Side.Bytes + Side.Fill, static_cast<UINTN>(Size - Side.Fill));
}

// IN_STEP: the files agree and nothing is collected. COLLECTING: a difference is open and both
// sides are being filled. RESYNCING: a difference has been printed and unequal pairs are passed
// over without being counted.
enum COMPARE_STATE { IN_STEP, COLLECTING, RESYNCING };

SHELL_STATUS CommandComp(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, COMP_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  POOL_PTR<CHAR16> Path1;
  POOL_PTR<CHAR16> Path2;
  SHELL_FILE File1;
  SHELL_FILE File2;
  // The second file is checked even when the first failed.
  const BOOLEAN Opened1 = OpenCompared(Args.Positional(1), &Path1, &File1);
  const BOOLEAN Opened2 = OpenCompared(Args.Positional(2), &Path2, &File2);
  if (!Opened1 || !Opened2) return SHELL_NOT_FOUND;

  UINT64 Count = 0;
  UINT64 Shown = 0;
  SHELL_STATUS Result = ReadOption(Args, u"-n", TRUE, DEFAULT_COUNT, &Count);
  // Skipped when -n was bad, so only the first bad option is reported.
  if (Result == SHELL_SUCCESS) Result = ReadOption(Args, u"-s", FALSE, DEFAULT_SHOWN, &Shown);
  if (Result != SHELL_SUCCESS) return Result;
  UINT64 Size1 = 0;
  UINT64 Size2 = 0;
  (void)gEfiShellProtocol->GetFileSize(File1.Get(), &Size1);
  (void)gEfiShellProtocol->GetFileSize(File2.Get(), &Size2);
  const UINT64 Larger = Size1 > Size2 ? Size1 : Size2;
  // No side can hold more bytes than the larger file has, so a huge -s does not ask for a huge
  // buffer: -s 1000 on files of 10 and 20 bytes becomes 20.
  if (Shown > Larger) Shown = Larger;

  // Two empty files bring Shown down to 0; one byte is still allocated, so a null pointer below
  // means that memory ran out.
  const UINTN BufferSize = Shown == 0 ? 1 : static_cast<UINTN>(Shown);
  POOL_PTR<UINT8> Bytes1(static_cast<UINT8*>(AllocateZeroPool(BufferSize)));
  POOL_PTR<UINT8> Bytes2(static_cast<UINT8*>(AllocateZeroPool(BufferSize)));
  POOL_PTR<UINT8> Cache1(static_cast<UINT8*>(AllocatePool(CACHE_SIZE)));
  POOL_PTR<UINT8> Cache2(static_cast<UINT8*>(AllocatePool(CACHE_SIZE)));
  if (!Bytes1 || !Bytes2 || !Cache1 || !Cache2) return SHELL_OUT_OF_RESOURCES;

  COMPARED_FILE In1(File1.Get(), Cache1.Get());
  COMPARED_FILE In2(File2.Get(), Cache2.Get());
  DIFFERENCE_BUFFER D1 = {Bytes1.Get(), 0, u"File1", Path1.Get()};
  DIFFERENCE_BUFFER D2 = {Bytes2.Get(), 0, u"File2", Path2.Get()};
  COMPARE_STATE State = IN_STEP;
  UINT64 Position = 0;
  UINT64 DifferenceStart = 0;
  UINT64 Differences = 0;
  while (Differences < Count) {
    const INT32 Byte1 = In1.Next();
    const INT32 Byte2 = In2.Next();
    ++Position;
    // Both files ended with nothing pending. An end while resyncing also stops here, because the
    // difference already printed covers the rest.
    if (Byte1 == END && D1.Fill == 0 && ((Byte2 == END && D2.Fill == 0) || State == RESYNCING)) break;
    if (State == RESYNCING) {
      if (Byte1 == END || Byte2 == END) break;
      // The first equal pair closes the difference. With -s 4, a run of 10 unequal bytes prints 4,
      // passes over 6 and counts once.
      if (Byte1 == Byte2) State = IN_STEP;
    } else {
      if (State == IN_STEP && Byte1 != Byte2) {
        DifferenceStart = Position;
        State = COLLECTING;
      }
      if (State == COLLECTING) {
        if (Byte1 != END) D1.Bytes[D1.Fill++] = static_cast<UINT8>(Byte1);
        if (Byte2 != END) D2.Bytes[D2.Fill++] = static_cast<UINT8>(Byte2);
      }
    }
    // Goes on reading until one side is full or both files have ended; while the files are in step
    // both sides are empty and this simply moves to the next pair.
    if (D1.Fill < Shown && D2.Fill < Shown && (Byte1 != END || Byte2 != END)) continue;
    if (State != COLLECTING && D1.Fill == 0 && D2.Fill == 0) {
      if (Byte1 == END && Byte2 == END) break;
      continue;
    }

    ++Differences;
    PrintDebug1(STR_DIFFERENCE, static_cast<UINT32>(Differences));
    PrintSide(D1, DifferenceStart, Shown);
    PrintSide(D2, DifferenceStart, Shown);
    if (IsBreakRequested()) return SHELL_ABORTED;
    // One file ended before this stretch began, so there is nothing left to line up. With files of
    // 10 and 13 bytes that agree on the first 10, File1 shows only <EOF> at position 11 and the
    // comparison ends.
    if (D1.Fill == 0 || D2.Fill == 0) break;

    // Where the two stretches agree again; from there on, where they part.
    const UINT64 Shorter = D1.Fill < D2.Fill ? D1.Fill : D2.Fill;
    const UINT64 Longer = D1.Fill < D2.Fill ? D2.Fill : D1.Fill;
    // Starts at 1 because the first pair is known to differ; this also means that at least one
    // byte is dropped, which leaves room for the next.
    UINT64 Skip = 1;
    while (Skip < Shorter && D1.Bytes[Skip] != D2.Bytes[Skip]) ++Skip;
    if (Skip < Shorter) {
      UINT64 Parted = Skip;
      while (Parted < Shorter && D1.Bytes[Parted] == D2.Bytes[Parted]) ++Parted;
      // Bytes 01 02 03 04 against 11 02 03 14 agree again at index 1 and part at 3. The start
      // moves on by 3, the last pair stays as the first of the next difference, and collecting
      // goes on from there.
      if (Parted < Longer) {
        State = COLLECTING;
        DifferenceStart += Parted;
        Skip = Parted;
      } else {
        State = IN_STEP;
        Skip = Longer;
      }
    } else {
      // No later pair agreed, so the unequal run may reach past what was shown.
      Skip = Shorter;
      State = RESYNCING;
    }
    Drop(D1, Skip, BufferSize);
    Drop(D2, Skip, BufferSize);
  }

  // Stopping at the -n limit ends here too, so the result is still SHELL_NOT_EQUAL.
  if (Differences > 0) {
    PrintDebug1(STR_DIFFERENCES);
    return SHELL_NOT_EQUAL;
  }
  PrintDebug1(STR_NO_DIFFERENCES);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE COMP_HELP = {800,
                                  ".TH comp 0 \"compares two files\"\r\n"
                                  ".SH NAME\r\n"
                                  "Compares two files byte by byte and shows where they differ.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "comp [-n count] [-s size] file1 file2\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  -n  - How many differences to show, or all (default 10).\r\n"
                                  "  -s  - How many bytes of each difference to show (default 4).\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "Each difference shows its position, counted from 1, and the bytes of\r\n"
                                  "both files there; <EOF> marks a file that ends inside it.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  Shell> comp -n all a.bin b.bin\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            The files are the same.\r\n"
                                  "  SHELL_NOT_EQUAL          The files differ.\r\n"
                                  "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                  "  SHELL_NOT_FOUND          A file could not be found or opened.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION COMP_COMMAND = {u"comp", CommandComp, 0, TRUE, COMP_HELP, COMP_STRINGS};
