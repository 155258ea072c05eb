// Painting on the text console by position. Text may hold the width markers
// 0xFFF0 (narrow glyphs follow) and 0xFFF1 (wide glyphs, two columns each);
// they switch the console's wide attribute and take no column. Nothing is
// drawn past the console's right edge, nor into the bottom row's last cell,
// where a firmware console would scroll.
#pragma once

#include "platform/runtime/str16.h"

constexpr CHAR16 WIDTH_NARROW = 0xFFF0;
constexpr CHAR16 WIDTH_WIDE = 0xFFF1;

inline bool IsWidthMarker(CHAR16 Char) { return Char == WIDTH_NARROW || Char == WIDTH_WIDE; }

// Columns Text takes: markers none, wide glyphs two.
UINTN DisplayWidth(CHAR16_VIEW Text);
// The index in Text where its first Columns columns end (never inside a wide glyph).
UINTN FitColumns(CHAR16_VIEW Text, UINTN Columns);

void SetAttribute(UINTN Attribute);
UINTN CurrentAttribute();

// Prints Text at (Column, Row) in the current attribute, starting with glyphs
// StartGlyph columns wide (1 or 2), then blanks up to Width columns when
// Width is larger; returns the columns drawn.
UINTN PaintText(UINTN Column, UINTN Row, UINTN Width, CHAR16_VIEW Text, UINTN StartGlyph = 1);
// Blanks Count columns from (Column, Row).
void PaintBlanks(UINTN Column, UINTN Row, UINTN Count);
void PaintChar(UINTN Column, UINTN Row, CHAR16 Char);
// Blanks the rectangle Left..Right-1 x Top..Bottom-1 in Attribute.
void ClearRectangle(UINTN Left, UINTN Right, UINTN Top, UINTN Bottom, UINTN Attribute);
