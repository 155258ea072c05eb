/*
 * Renders bytes as lines of up to 16, with an offset, a hexadecimal column and a character column.
 * BuildLine fills both columns; HexDump prints each line, while HexDumpToString appends it to a
 * growing string.
 */
#include "shell/lib/hex_dump.h"

#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "shell/lib/formatter.h"
#include "shell/lib/print.h"

namespace {

constexpr UINTN BYTES_PER_LINE = 16;
constexpr CHAR8 HEX_DIGITS[] = "0123456789ABCDEF";

struct DUMP_LINE {
  // Two digits and a separator per byte: 48 characters, matching the "%-48a" that pads short
  // lines.
  CHAR8 Hex[BYTES_PER_LINE * 3 + 1];
  // Room for every character doubled: "%" is written "^%" for the printer.
  CHAR8 Chars[BYTES_PER_LINE * 2 + 1];
};

void BuildLine(const UINT8* Bytes, UINTN Count, UINT8 LastShown, bool EscapePercent, DUMP_LINE& Line) {
  UINTN HexLength = 0;
  UINTN CharLength = 0;
  for (UINTN I = 0; I < Count; ++I) {
    Line.Hex[HexLength++] = HEX_DIGITS[Bytes[I] >> 4];
    Line.Hex[HexLength++] = HEX_DIGITS[Bytes[I] & 0x0F];
    // A dash after the eighth byte marks the middle of the line.
    Line.Hex[HexLength++] = I == 7 ? '-' : ' ';
    const bool Shown = Bytes[I] >= 32 && Bytes[I] <= LastShown;
    if (Shown && Bytes[I] == '%' && EscapePercent) Line.Chars[CharLength++] = '^';
    Line.Chars[CharLength++] = Shown ? static_cast<CHAR8>(Bytes[I]) : '.';
  }
  Line.Hex[HexLength] = 0;
  Line.Chars[CharLength] = 0;
}

}  // namespace

// Offset only labels the lines; reading starts at UserData itself.
EFI_STATUS HexDump(UINTN Indent, UINTN Offset, UINTN DataSize, const VOID* UserData) {
  const auto* Bytes = static_cast<const UINT8*>(UserData);
  for (UINTN Done = 0; Done < DataSize; Done += BYTES_PER_LINE) {
    // 20 bytes give one line of 16 and one of 4.
    const UINTN Count = DataSize - Done < BYTES_PER_LINE ? DataSize - Done : BYTES_PER_LINE;
    DUMP_LINE Line;
    // The printer reads mark-ups in the formatted text: data bytes such as "%E"
    // must not change colours or vanish, so their "%" goes out escaped.
    BuildLine(Bytes + Done, Count, 126, true, Line);
    // 64-bit offsets: the eight digits are a minimum, high addresses keep theirs.
    TRY_STATUS(PrintAt(-1, -1, u"%*a%08lX: %-48a *%a*\r\n", Indent, "", static_cast<UINT64>(Offset + Done), Line.Hex,
                       Line.Chars));
  }
  return EFI_SUCCESS;
}

CHAR16* HexDumpToString(CHAR16* String, UINTN DataSize, const VOID* UserData) {
  STRING_BUILDER Result;
  const bool Kept = String == nullptr || Result.TryAppend(String);
  // String is consumed whether or not the copy succeeded, so the caller may use only the returned
  // text, and a failure loses the old one.
  FreePool(String);
  if (!Kept) return nullptr;

  const auto* Bytes = static_cast<const UINT8*>(UserData);
  for (UINTN Done = 0; Done < DataSize; Done += BYTES_PER_LINE) {
    const UINTN Count = DataSize - Done < BYTES_PER_LINE ? DataSize - Done : BYTES_PER_LINE;
    DUMP_LINE Line;
    // Shows characters up to "z" only, and leaves "%" single because the text goes into a string,
    // not to the printer.
    BuildLine(Bytes + Done, Count, 122, false, Line);
    // A line takes 83 characters, or 91 with a 16-digit offset. It has to fit, because Length
    // counts uncut output and sets how much of Text is appended.
    CHAR16 Text[128];
    // The cast matters: "*" reads a UINTN from the argument list.
    const UINTN Length = FormatText(Text, sizeof(Text), u"%*a%08lX: %-48a *%a*\r\n", static_cast<UINTN>(4), "",
                                    static_cast<UINT64>(Done), Line.Hex, Line.Chars);
    if (!Result.TryAppend(CHAR16_VIEW(Text, Length))) return nullptr;
  }
  if (Result.Length() == 0 && !Result.TryAppend(u"")) return nullptr;
  return Result.Release();
}
