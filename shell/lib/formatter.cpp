/*
 * Turns a format and its arguments into UCS-2 text. FormatAny walks the format, copies plain
 * characters and, at a "%", has ReadDirective gather the options and EmitConversion fetch the
 * argument and choose an emitter. Output goes through one SINK that counts what it cannot store,
 * so measuring and writing share the same path. GUIDs, times and statuses without a text are
 * formatted into a local buffer by a nested call and then padded like strings.
 */
#include "shell/lib/formatter.h"

#include "shell/lib/status_text.h"

namespace {

constexpr CHAR16 HEX_DIGITS[] = u"0123456789ABCDEF";

// A width or precision taken from an argument is clamped so that counting the
// padding cannot overflow the running length.
constexpr UINTN FIELD_LIMIT = 0xFFFFFFFFu;

constexpr UINT32 FLAG_LEFT = 0x01;
constexpr UINT32 FLAG_PLUS = 0x02;
constexpr UINT32 FLAG_SPACE = 0x04;
constexpr UINT32 FLAG_COMMA = 0x08;
constexpr UINT32 FLAG_ZERO = 0x10;
constexpr UINT32 FLAG_LONG = 0x20;

// Where formatted characters go: stored while they fit, always counted.
struct SINK {
  // May be nullptr, but only with a Capacity of 0, which keeps it from being touched.
  CHAR16* Buffer;
  UINTN Capacity;  // characters, without the terminator
  // Runs on past Capacity once the buffer is full, so it is no valid index until clamped.
  UINTN Length;

  void Put(CHAR16 Char) {
    if (Length < Capacity) Buffer[Length] = Char;
    ++Length;
  }
  void Repeat(CHAR16 Char, UINTN Count) {
    // Stops at Capacity, so a width of four billion costs no more steps than the buffer has room;
    // the rest is only counted.
    for (UINTN I = Length; I < Capacity && I < Length + Count; ++I) Buffer[I] = Char;
    Length += Count;
  }
};

struct DIRECTIVE {
  UINT32 Flags = 0;
  UINTN Width = 0;
  UINTN Precision = 0;
  // Tells "%.0s", which takes no characters, from "%s", which takes them all.
  bool HasPrecision = false;
};

// Formats and string values are UCS-2 or, where an image keeps them narrow to
// halve their room, ASCII; a narrow character is the code point of its byte.
CHAR16 Widen(CHAR16 Char) { return Char; }
// Going through UINT8 prevents sign extension where CHAR8 is signed: byte 0xE9 becomes 0x00E9, not
// 0xFFE9.
CHAR16 Widen(CHAR8 Char) { return static_cast<UINT8>(Char); }

template <typename FORMAT_CHAR>
UINTN ReadDecimal(const FORMAT_CHAR*& Format) {
  UINTN Value = 0;
  while (*Format >= u'0' && *Format <= u'9') {
    // Past the limit, further digits are consumed but no longer added, so a long run of them
    // cannot wrap the value.
    if (Value < FIELD_LIMIT) Value = Value * 10 + (*Format - u'0');
    ++Format;
  }
  return Value < FIELD_LIMIT ? Value : FIELD_LIMIT;
}

UINTN ClampField(UINTN Value) { return Value < FIELD_LIMIT ? Value : FIELD_LIMIT; }

void EmitNumber(SINK& Sink, const DIRECTIVE& Directive, UINT64 Magnitude, CHAR16 Sign, UINT64 Base) {
  CHAR16 Digits[20];  // UINT64 has at most 20 decimal digits
  UINTN DigitCount = 0;
  // Digits come out lowest first. The loop body runs at least once, so 0 prints as "0" even with a
  // precision of 0.
  do {
    Digits[DigitCount++] = HEX_DIGITS[Magnitude % Base];
    Magnitude /= Base;
  } while (Magnitude != 0);

  const bool Group = (Directive.Flags & FLAG_COMMA) != 0 && Base == 10;
  const UINTN TotalDigits =
      Directive.HasPrecision && Directive.Precision > DigitCount ? Directive.Precision : DigitCount;
  // One comma per full group of three behind the first digit: 6 digits need 1, 7 need 2. Precision
  // zeros count as digits here.
  const UINTN Commas = Group ? (TotalDigits - 1) / 3 : 0;
  const UINTN Length = (Sign != 0 ? 1 : 0) + TotalDigits + Commas;

  // Zero filling gives way to left alignment, to grouping (the fill would carry no commas) and to
  // an explicit precision.
  const bool ZeroFill =
      (Directive.Flags & (FLAG_ZERO | FLAG_LEFT | FLAG_COMMA)) == FLAG_ZERO && !Directive.HasPrecision;
  const UINTN Padding = Directive.Width > Length ? Directive.Width - Length : 0;

  if (!ZeroFill && (Directive.Flags & FLAG_LEFT) == 0) Sink.Repeat(u' ', Padding);
  // The sign stands after blanks but before zeros: for -42, "%6d" gives "   -42" and "%06d" gives
  // "-00042".
  if (Sign != 0) Sink.Put(Sign);
  if (ZeroFill) Sink.Repeat(u'0', Padding);
  for (UINTN Index = 0; Index < TotalDigits; ++Index) {
    // Counts positions from the right. For 1234567 with "," the commas fall where 6 and 3 digits
    // remain. For 42 with "%.5d" the positions 5, 4 and 3 lie beyond the stored digits and print
    // as zeros.
    const UINTN Remaining = TotalDigits - Index;
    if (Group && Index != 0 && Remaining % 3 == 0) Sink.Put(u',');
    Sink.Put(Remaining > DigitCount ? u'0' : Digits[Remaining - 1]);
  }
  if ((Directive.Flags & FLAG_LEFT) != 0) Sink.Repeat(u' ', Padding);
}

// One string field: the precision caps the characters taken and pads a shorter
// text with leading spaces up to it; the width pads the whole field.
template <typename CHAR>
void EmitString(SINK& Sink, const DIRECTIVE& Directive, const CHAR* Text) {
  // The precision is checked before the character is read, so a text without a terminator works
  // when the precision bounds it.
  UINTN Count = 0;
  while ((!Directive.HasPrecision || Count < Directive.Precision) && Text[Count] != 0) ++Count;
  const UINTN PrecisionPadding =
      Directive.HasPrecision && Directive.Precision > Count ? Directive.Precision - Count : 0;
  // "%-6.4s" of "ab" takes 2 characters, puts 2 blanks before them to reach 4, and 2 after them to
  // reach 6.
  const UINTN Field = Count + PrecisionPadding;
  const UINTN WidthPadding = Directive.Width > Field ? Directive.Width - Field : 0;

  if ((Directive.Flags & FLAG_LEFT) == 0) Sink.Repeat(u' ', WidthPadding);
  Sink.Repeat(u' ', PrecisionPadding);
  for (UINTN Index = 0; Index < Count; ++Index) {
    Sink.Put(Widen(Text[Index]));
  }
  if ((Directive.Flags & FLAG_LEFT) != 0) Sink.Repeat(u' ', WidthPadding);
}

void EmitGuid(SINK& Sink, const DIRECTIVE& Directive, const EFI_GUID* Guid) {
  if (Guid == nullptr) return EmitString(Sink, Directive, u"<null guid>");
  // The text has 36 characters, so it fits with its terminator. Width and precision then apply to
  // it as a whole.
  CHAR16 Text[40];
  (void)FormatText(Text, sizeof(Text), u"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", Guid->Data1, Guid->Data2,
                   Guid->Data3, Guid->Data4[0], Guid->Data4[1], Guid->Data4[2], Guid->Data4[3], Guid->Data4[4],
                   Guid->Data4[5], Guid->Data4[6], Guid->Data4[7]);
  EmitString(Sink, Directive, Text);
}

void EmitTime(SINK& Sink, const DIRECTIVE& Directive, const EFI_TIME* Time) {
  if (Time == nullptr) return EmitString(Sink, Directive, u"<null time>");
  CHAR16 Text[40];
  (void)FormatText(Text, sizeof(Text), u"%02d/%02d/%04d  %02d:%02d", Time->Month, Time->Day, Time->Year, Time->Hour,
                   Time->Minute);
  EmitString(Sink, Directive, Text);
}

void EmitStatus(SINK& Sink, const DIRECTIVE& Directive, EFI_STATUS Status) {
  const CHAR8* Text = StatusText(Status);
  if (Text != nullptr) return EmitString(Sink, Directive, Text);
  // The whole 64-bit value: a 32-bit cut would hide the error bit.
  CHAR16 Hex[24];
  (void)FormatText(Hex, sizeof(Hex), u"%08lX", static_cast<UINT64>(Status));
  EmitString(Sink, Directive, Hex);
}

// Formats one directive whose conversion character is Conversion.
void EmitConversion(SINK& Sink, DIRECTIVE& Directive, CHAR16 Conversion, VA_LIST* Marker) {
  const bool Long = (Directive.Flags & FLAG_LONG) != 0;
  switch (Conversion) {
    case u'd': {
      // The size flag chooses the type read from the list, so it must match what the caller
      // passed. The 32-bit case is sign-extended.
      const INT64 Value = Long ? VA_ARG(*Marker, INT64) : VA_ARG(*Marker, INT32);
      CHAR16 Sign = 0;
      if (Value < 0) {
        Sign = u'-';
      } else if ((Directive.Flags & FLAG_PLUS) != 0) {
        Sign = u'+';
      } else if ((Directive.Flags & FLAG_SPACE) != 0) {
        Sign = u' ';
      }
      // Negates in unsigned arithmetic, because the lowest INT64 has no positive counterpart: its
      // magnitude is 2 to the 63rd.
      const UINT64 Magnitude = Value < 0 ? 0 - static_cast<UINT64>(Value) : static_cast<UINT64>(Value);
      return EmitNumber(Sink, Directive, Magnitude, Sign, 10);
    }
    case u'u':
    case u'x':
    case u'X': {
      const UINT64 Value = Long ? VA_ARG(*Marker, UINT64) : VA_ARG(*Marker, UINT32);
      // Zeros need a width to show: "%8X" of 0x1F gives "0000001F", "%8x" gives six blanks and
      // "1F".
      if (Conversion == u'X') Directive.Flags |= FLAG_ZERO;
      return EmitNumber(Sink, Directive, Value, 0, Conversion == u'u' ? 10 : 16);
    }
    case u'p': {
      const void* Pointer = VA_ARG(*Marker, const void*);
      Directive.Flags |= FLAG_ZERO;
      return EmitNumber(Sink, Directive, reinterpret_cast<UINTN>(Pointer), 0, 16);
    }
    case u's':
    case u'S': {
      const CHAR16* Text = VA_ARG(*Marker, const CHAR16*);
      return EmitString(Sink, Directive, Text != nullptr ? Text : u"<null string>");
    }
    case u'a': {
      const CHAR8* Text = VA_ARG(*Marker, const CHAR8*);
      if (Text == nullptr) return EmitString(Sink, Directive, u"<null string>");
      return EmitString(Sink, Directive, Text);
    }
    case u'c': {
      // A NUL character gives an empty field rather than ending the output.
      const CHAR16 Text[2] = {static_cast<CHAR16>(VA_ARG(*Marker, UINT32) & 0xFFFF), 0};
      // Without this, "%.0c" would drop the character and "%.3c" would put blanks before it.
      Directive.HasPrecision = false;
      return EmitString(Sink, Directive, Text);
    }
    case u'g':
      return EmitGuid(Sink, Directive, VA_ARG(*Marker, const EFI_GUID*));
    case u't':
      return EmitTime(Sink, Directive, VA_ARG(*Marker, const EFI_TIME*));
    case u'r':
      return EmitStatus(Sink, Directive, VA_ARG(*Marker, EFI_STATUS));
    default:
      // Takes no argument and ignores the options, which is how "%%" prints "%".
      Sink.Put(Conversion);
      return;
  }
}

// Reads flags, width, precision and size after a "%"; Format ends on the
// conversion character (which may be the terminator).
template <typename FORMAT_CHAR>
DIRECTIVE ReadDirective(const FORMAT_CHAR*& Format, VA_LIST* Marker) {
  DIRECTIVE Directive;
  // Flags come in any order and may repeat. A leading 0 is taken here, so "%010d" reads as zero
  // fill with a width of 10.
  for (;; ++Format) {
    if (*Format == u'-') {
      Directive.Flags |= FLAG_LEFT;
    } else if (*Format == u'+') {
      Directive.Flags |= FLAG_PLUS;
    } else if (*Format == u' ') {
      Directive.Flags |= FLAG_SPACE;
    } else if (*Format == u',') {
      Directive.Flags |= FLAG_COMMA;
    } else if (*Format == u'0') {
      Directive.Flags |= FLAG_ZERO;
    } else if (*Format == u'l' || *Format == u'L') {
      // The size may also stand among the flags: "% ,L11d" is common.
      Directive.Flags |= FLAG_LONG;
    } else {
      break;
    }
  }
  // Arguments are consumed in the order written: width, precision, then the value itself.
  if (*Format == u'*') {
    Directive.Width = ClampField(VA_ARG(*Marker, UINTN));
    ++Format;
  } else {
    Directive.Width = ReadDecimal(Format);
  }
  if (*Format == u'.') {
    ++Format;
    Directive.HasPrecision = true;
    if (*Format == u'*') {
      Directive.Precision = ClampField(VA_ARG(*Marker, UINTN));
      ++Format;
    } else {
      // No digits read as 0, so "%.s" prints nothing of its string.
      Directive.Precision = ReadDecimal(Format);
    }
  }
  while (*Format == u'l' || *Format == u'L') {
    Directive.Flags |= FLAG_LONG;
    ++Format;
  }
  return Directive;
}

template <typename FORMAT_CHAR>
UINTN FormatAny(CHAR16* Buffer, UINTN BufferSize, const FORMAT_CHAR* Format, VA_LIST Marker) {
  SINK Sink{Buffer, 0, 0};
  // Counted in characters with one kept for the terminator: 10 bytes hold 4 characters. A buffer
  // too small for one character is left untouched.
  if (Buffer != nullptr && BufferSize >= sizeof(CHAR16)) Sink.Capacity = BufferSize / sizeof(CHAR16) - 1;

  // The helpers advance the list through its address. A local copy gives that address the right
  // type even where VA_LIST is an array, and leaves the caller's list unread.
  VA_LIST Arguments;
  VA_COPY(Arguments, Marker);
  while (Format != nullptr && *Format != 0) {
    const CHAR16 Char = Widen(*Format++);
    if (Char == u'\n') {
      Sink.Put(u'\r');
      Sink.Put(u'\n');
      // "\n\r" counts as one line end. Only the format is treated this way; line feeds inside
      // string arguments go out unchanged.
      if (*Format == '\r') ++Format;
      continue;
    }
    if (Char == u'\r') {
      Sink.Put(u'\r');
      // Takes an existing "\r\n" as a pair, since the line feed alone would add a second carriage
      // return.
      if (*Format == '\n') {
        Sink.Put(u'\n');
        ++Format;
      }
      continue;
    }
    if (Char != u'%') {
      Sink.Put(Char);
      continue;
    }
    DIRECTIVE Directive = ReadDirective(Format, &Arguments);
    // The format ended inside a directive: "a%5" prints "a%". Leaving here keeps Format from
    // stepping past the terminator.
    if (*Format == 0) {
      Sink.Put(u'%');
      break;
    }
    EmitConversion(Sink, Directive, Widen(*Format++), &Arguments);
  }
  VA_END(Arguments);

  if (Buffer != nullptr && BufferSize >= sizeof(CHAR16)) {
    // Cut output ends in the last slot, at index Capacity.
    Buffer[Sink.Length < Sink.Capacity ? Sink.Length : Sink.Capacity] = 0;
  }
  return Sink.Length;
}

}  // namespace

UINTN FormatTextV(CHAR16* Buffer, UINTN BufferSize, const CHAR16* Format, VA_LIST Marker) {
  return FormatAny(Buffer, BufferSize, Format, Marker);
}

UINTN FormatTextV(CHAR16* Buffer, UINTN BufferSize, const CHAR8* Format, VA_LIST Marker) {
  return FormatAny(Buffer, BufferSize, Format, Marker);
}

UINTN FormatText(CHAR16* Buffer, UINTN BufferSize, const CHAR16* Format, ...) {
  VA_LIST Marker;
  VA_START(Marker, Format);
  const UINTN Length = FormatTextV(Buffer, BufferSize, Format, Marker);
  VA_END(Marker);
  return Length;
}
