// SLIT: the relative distance between every pair of localities, 10 being a
// locality's distance to itself.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"
#include "shell/lib/formatter.h"

namespace {

// Localities are numbered in 16 bits.
constexpr UINT64 MAX_LOCALITIES = 0xFFFF;
// Wider matrices do not fit the screen and are only checked.
constexpr UINT64 MAX_PRINTED_LOCALITIES = 16;
constexpr UINT8 NORMALISED_DISTANCE = 10;

constinit const UINT8* gLocalityCount = nullptr;

// The locality count takes bytes 36 to 43, so the matrix begins at offset 44, the value
// ParseFields returns for a complete header.
constexpr ACPI_FIELD_DESCRIPTOR SLIT_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Number of System Localities", 8, 36, "0x%lx", nullptr, &gLocalityCount, nullptr, nullptr},
};

// Reads Count * Count bytes without checking any length, so the caller must have made sure that
// they are there. The label shows the matrix dimensions, not an element's position.
void PrintMatrix(const UINT8* Matrix, UINT64 Count) {
  CHAR16 Label[48];
  (void)FormatText(Label, sizeof(Label), u"Entry[0x%lx][0x%lx]", Count, Count);
  PrintFieldLabel(2, Label);
  ViewPrint("\n       ");
  for (UINT64 Column = 0; Column < Count; ++Column) ViewPrint(" (%3d) ", static_cast<UINT32>(Column));
  ViewPrint("\n");
  for (UINT64 Row = 0; Row < Count; ++Row) {
    ViewPrint(" (%3d) ", static_cast<UINT32>(Row));
    for (UINT64 Column = 0; Column < Count; ++Column)
      ViewPrint("  %3d  ", static_cast<UINT32>(Matrix[Row * Count + Column]));
    ViewPrint("\n");
  }
}

void CheckDistances(const UINT8* Matrix, UINT64 Count) {
  for (UINT64 Row = 0; Row < Count; ++Row) {
    for (UINT64 Column = 0; Column < Count; ++Column) {
      // The matrix is stored row by row, one byte per distance. With 4 localities, element [1][2]
      // is byte 6 and its mirror [2][1] is byte 9.
      const UINT32 Distance = Matrix[Row * Count + Column];
      if (Row == Column) {
        if (Distance == NORMALISED_DISTANCE) continue;
        CountError();
        ViewPrint("ERROR: Diagonal Element[0x%lx][0x%lx] (%3d). Normalized Value is not 10\n", Row, Column,
                  Distance);
        continue;
      }
      const UINT32 Mirror = Matrix[Column * Count + Row];
      // The loops visit both halves of the matrix, so an unequal pair is reported twice, once from
      // each side, and adds two errors.
      if (Distance == Mirror) continue;
      CountError();
      ViewPrint("ERROR: Relative distances for Element[0x%lx][0x%lx] (%3d) and \nElement[0x%lx][0x%lx] (%3d) do not "
                "match.\n",
                Row, Column, Distance, Column, Row, Mirror);
    }
  }
}

}  // namespace

void ParseAcpiSlit(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  const UINT32 Offset = ParseFields(TRUE, 0, "SLIT", Table, Length, SLIT_FIELDS);
  // A table too short to hold the locality count has nothing more to show, and the pointer may not
  // be read.
  if (gLocalityCount == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient table length. AcpiTableLength = %d.\n", Length);
    return;
  }
  const UINT64 Count = ReadU64(gLocalityCount);
  // Either problem leaves no matrix to walk: stop before reading it.
  if (Count > MAX_LOCALITIES) {
    CountError();
    ViewPrint("ERROR: The Number of System Localities provided can't be represented in the SLIT table. "
              "SlitSystemLocalityCount = %ld. MaxLocalityCountAllowed = %d.\n",
              Count, static_cast<UINT32>(MAX_LOCALITIES));
    return;
  }
  // The earlier limit keeps the product small: 65535 * 65535 fits easily in 64 bits. In a table of
  // 60 bytes, 16 remain after the header, so 4 localities pass while 5 need 25 bytes and are
  // refused.
  if (Length - Offset < Count * Count) {
    CountError();
    ViewPrint("ERROR: Invalid Number of System Localities. SlitSystemLocalityCount = %ld. AcpiTableLength = %d.\n",
              Count, Length);
    return;
  }
  const UINT8* Matrix = Table + Offset;
  // Size decides only whether the matrix is printed; the check below runs in either case.
  if (Count < MAX_PRINTED_LOCALITIES) PrintMatrix(Matrix, Count);
  CheckDistances(Matrix, Count);
}
