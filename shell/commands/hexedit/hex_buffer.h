// The hex editor's buffer: the bytes of a file, of a range of disk blocks or
// of a range of memory, shown 16 to a line (every line full but the last),
// the cursor on one hex digit of one byte, and a selection.
#pragma once

#include "platform/runtime/pool.h"
#include "shell/commands/edit/editor_pointer.h"

constexpr UINTN HEX_LINE_BYTES = 16;

// Also the title's kind of the shared title bar.
enum BUFFER_TYPE : UINT32 {
  BUFFER_DISK = 3,
  BUFFER_MEMORY = 4,
  BUFFER_FILE = 5,
};

// Where the bytes came from, and where a save puts them.
struct HEX_SOURCE {
  BUFFER_TYPE Type = BUFFER_FILE;
  // The file's name, or the disk's mapping name; owned.
  POOL_PTR<CHAR16> Name;
  BOOLEAN ReadOnly = FALSE;
  // A disk's first block and block count, or memory's address and size.
  UINT64 Offset = 0;
  UINT64 Size = 0;
  UINT32 BlockSize = 0;
};

struct BUFFER_IMAGE {
  POOL_PTR<UINT8> Bytes;
  UINTN Size = 0;
  UINTN Capacity = 0;
  // The cursor: the byte offset (Size: past the last byte) and the digit.
  UINTN Offset = 0;
  BOOLEAN LowDigit = FALSE;
  // The line on the first text row, 1-based.
  UINTN LowVisibleRow = 1;
  UINTN TextRows = 23;
  BOOLEAN Modified = FALSE;
  // The selection, 1-based byte offsets; 0 is unset.
  UINTN BlockStart = 0;
  UINTN BlockEnd = 0;
  HEX_SOURCE Source;
  // What a disk or memory range held when it was read: a save must write
  // exactly that much back.
  UINTN LoadedSize = 0;
  EDITOR_POSITION MousePosition = {2, 10};
};

// The cursor's line and byte column, 1-based.
inline UINTN CursorRow(const BUFFER_IMAGE& Image) { return Image.Offset / HEX_LINE_BYTES + 1; }
inline UINTN CursorColumn(const BUFFER_IMAGE& Image) { return Image.Offset % HEX_LINE_BYTES + 1; }
// Lines in the buffer: at least one, and the line the cursor is on (past a
// full last line, the new line a typed digit will fill).
UINTN LineCount(const BUFFER_IMAGE& Image);
// Bytes on line Row (1-based).
UINTN LineSize(const BUFFER_IMAGE& Image, UINTN Row);

// Takes Bytes (Size bytes) and Source in place of what the buffer held; the
// cursor goes to the first byte and the selection and changes go.
void TakeBytes(BUFFER_IMAGE& Image, POOL_PTR<UINT8> Bytes, UINTN Size, HEX_SOURCE Source);

// The cursor to Offset on the given digit; the window follows it.
void MoveCursorToByte(BUFFER_IMAGE& Image, UINTN Offset, BOOLEAN LowDigit);

// Count bytes of Data in at Offset; EFI_OUT_OF_RESOURCES leaves the buffer
// as it was.
EFI_STATUS InsertBytes(BUFFER_IMAGE& Image, UINTN Offset, const UINT8* Data, UINTN Count);
void DeleteBytes(BUFFER_IMAGE& Image, UINTN Offset, UINTN Count);
// Types the hex digit Digit (0-15) at the cursor; see hex_buffer.cpp.
EFI_STATUS TypeHexDigit(BUFFER_IMAGE& Image, UINT8 Digit);

// Whether byte Offset (0-based) lies in a complete selection.
BOOLEAN IsSelected(const BUFFER_IMAGE& Image, UINTN Offset);
