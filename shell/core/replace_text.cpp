/*
 * Builds the result in one pass from left to right, taking either one character or one whole match
 * from the source at a time. Inserted text is not searched again, so a replacement that contains
 * the search text cannot loop. When the buffers overlap, reading goes through a copy, since a
 * longer replacement would overwrite source text not yet read.
 */
#include "shell/core/replace_text.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/core/command_line_split.h"

EFI_STATUS ReplaceText(const CHAR16* Source, CHAR16* Destination, UINTN DestinationSize, const CHAR16* Search,
                       const CHAR16* Replacement, BOOLEAN HonourEscape) {
  // An empty Search would match at every position without moving Index, so the loop would not
  // advance.
  if (Source == nullptr || Destination == nullptr || Search == nullptr || Replacement == nullptr || Search[0] == 0 ||
      Source[0] == 0 || DestinationSize < sizeof(CHAR16)) {
    return EFI_INVALID_PARAMETER;
  }
  // A source that shares memory with the destination is copied first.
  const UINTN SourceSize = StrSize(Source);
  const auto* SourceBytes = reinterpret_cast<const UINT8*>(Source);
  const auto* DestinationBytes = reinterpret_cast<const UINT8*>(Destination);
  const bool Overlaps = SourceBytes < DestinationBytes + DestinationSize && DestinationBytes < SourceBytes + SourceSize;
  POOL_PTR<CHAR16> Copy;
  if (Overlaps) {
    Copy.Reset(static_cast<CHAR16*>(AllocateCopyPool(Source, SourceSize)));
    if (!Copy) return EFI_OUT_OF_RESOURCES;
  }

  const UINTN Capacity = DestinationSize / sizeof(CHAR16);  // characters, terminator included
  const UINTN SearchLength = StrLen(Search);
  const UINTN ReplacementLength = StrLen(Replacement);
  UINTN Length = 0;
  const CHAR16* Text = Overlaps ? Copy.Get() : Source;
  UINTN Index = 0;
  while (Text[Index] != 0) {
    const bool Escaped = HonourEscape && Index > 0 && Text[Index - 1] == COMMAND_LINE_ESCAPE;
    if (Escaped || StrnCmp(Text + Index, Search, SearchLength) != 0) {
      // One place stays free for the terminator: 8 bytes give Capacity 4, so the loop stops at
      // Length 3.
      if (Length + 1 >= Capacity) break;
      Destination[Length++] = Text[Index++];
      continue;
    }
    // A replacement goes in whole or not at all.
    if (Length + ReplacementLength >= Capacity) break;
    CopyMem(Destination + Length, Replacement, ReplacementLength * sizeof(CHAR16));
    Length += ReplacementLength;
    Index += SearchLength;
  }
  Destination[Length] = 0;
  return Text[Index] == 0 ? EFI_SUCCESS : EFI_BUFFER_TOO_SMALL;
}
