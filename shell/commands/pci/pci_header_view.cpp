/*
 * Prints one configuration header as text, from the vendor ID down to the class names, taking
 * every register value from the byte array it is handed. PrintPciHeader sets the order of the
 * lines, builds 16-bit registers with Word and hands the command and status bits to PrintBits. The
 * flags come from pairs of tables, an array of bit numbers and a run of NUL-separated labels,
 * which are walked in step and so must agree in order and count.
 */
#include "shell/commands/pci/pci_header_view.h"

#include "platform/runtime/str16.h"
#include "shell/commands/pci/pci_class_names.h"
#include "shell/lib/print.h"

namespace {

// A bit shown as "  (nn)Name:   value", two to a line.
struct SHOWN_BIT {
  UINT8 Bit;
  BOOLEAN EndsLine;
};

// EndsLine is set on the second of each pair, which makes the two columns; the ten entries match
// the ten labels below one for one.
constexpr SHOWN_BIT COMMAND_BITS[] = {{0, FALSE}, {1, TRUE}, {2, FALSE}, {3, TRUE}, {4, FALSE},
                                      {5, TRUE},  {6, FALSE}, {7, TRUE}, {8, FALSE}, {9, TRUE}};
constexpr CHAR8 COMMAND_LABELS[] =
    "(00)I/O space access enabled:\0(01)Memory space access enabled:\0(02)Behave as bus master:\0"
    "(03)Monitor special cycle enabled:\0(04)Mem Write & Invalidate enabled:\0(05)Palette snooping is enabled:\0"
    "(06)Assert PERR# when parity error:\0(07)Do address/data stepping:\0(08)SERR# driver enabled:\0"
    "(09)Fast back-to-back transact...:";

// Status is shown in two runs because bits 9 and 10 form one field, printed between them. The low
// run ends its line at bit 8, and bit 11 ends the line that the DEVSEL text starts.
constexpr SHOWN_BIT STATUS_BITS_LOW[] = {{4, FALSE}, {5, TRUE}, {7, FALSE}, {8, TRUE}};
constexpr CHAR8 STATUS_LABELS_LOW[] =
    "(04)New Capabilities linked list:\0(05)66MHz Capable:\0(07)Fast Back-to-Back Capable:\0"
    "(08)Master Data Parity Error:";
constexpr SHOWN_BIT STATUS_BITS_HIGH[] = {{11, TRUE}, {12, FALSE}, {13, TRUE}, {14, FALSE}, {15, TRUE}};
constexpr CHAR8 STATUS_LABELS_HIGH[] =
    "(11)Signaled Target Abort:\0(12)Received Target Abort:\0(13)Received Master Abort:\0"
    "(14)Signaled System Error:\0(15)Detected Parity Error:";

// Eight characters and the NUL fill each row, padded on the left so the names end in the same
// column.
constexpr CHAR8 DEVSEL_TIMINGS[4][9] = {"    Fast", "  Medium", "    Slow", "Reserved"};
constexpr CHAR8 HEADER_KINDS[] = "PCI device\0P2P bridge\0CardBus bridge\0Reserved";

constexpr UINTN LABEL_COLUMN = 36;

// Little-endian: bytes 86 80 give 0x8086.
UINT16 Word(const UINT8 (&Header)[PCI_HEADER_SIZE], UINTN At) {
  return static_cast<UINT16>(Header[At] | Header[At + 1] << 8);
}

template <UINTN N>
void PrintBits(UINT16 Value, const SHOWN_BIT (&Bits)[N], const CHAR8* Labels) {
  for (const SHOWN_BIT& Shown : Bits) {
    (void)PrintAscii(Shown.EndsLine ? "  %-*a%E%d%N\r\n" : "  %-*a%E%d%N", LABEL_COLUMN, Labels,
                     static_cast<UINT32>(Value >> Shown.Bit & 1));
    Labels += AsciiStrLen(Labels) + 1;
  }
}

const CHAR8* HeaderKind(UINT8 Type) {
  const CHAR8* Name = HEADER_KINDS;
  // Layouts 0 to 2 have names of their own; anything above stops at the fourth, so type 5 skips
  // three names and gives Reserved.
  const UINTN Skipped = Type < 3 ? Type : 3;
  for (UINTN I = 0; I < Skipped; ++I) Name += AsciiStrLen(Name) + 1;
  return Name;
}

}  // namespace

void PrintPciHeader(const UINT8 (&Header)[PCI_HEADER_SIZE]) {
  (void)PrintAscii("Vendor ID(%x): %E%04x%N     Device ID(%x): %E%04x%N\r\n", 0, static_cast<UINT32>(Word(Header, 0)),
                   2, static_cast<UINT32>(Word(Header, 2)));
  const UINT16 Command = Word(Header, 0x04);
  (void)PrintAscii("Command(%x): %E%04x%N\r\n", 4, static_cast<UINT32>(Command));
  PrintBits(Command, COMMAND_BITS, COMMAND_LABELS);
  (void)PrintAscii("\r\n");
  const UINT16 Status = Word(Header, 0x06);
  (void)PrintAscii("Status(%x): %E%04x%N\r\n", 6, static_cast<UINT32>(Status));
  PrintBits(Status, STATUS_BITS_LOW, STATUS_LABELS_LOW);
  (void)PrintAscii("  (09)DEVSEL timing:           %E%a%N", DEVSEL_TIMINGS[Status >> 9 & 3]);
  PrintBits(Status, STATUS_BITS_HIGH, STATUS_LABELS_HIGH);
  (void)PrintAscii("\r\n");

  (void)PrintAscii("Revision ID(%x): %E%02x%N ", 8, static_cast<UINT32>(Header[0x08]));
  // Bit 7 says a self-test exists; the low four bits are its completion code, so 0x82 prints 02.
  const UINT8 Bist = Header[0x0F];
  (void)PrintAscii("BIST(%02x): ", 0x0F);
  if ((Bist & 0x80) != 0) {
    (void)PrintAscii("Capable,Return: %E%02x%N\r\n", static_cast<UINT32>(Bist & 0x0F));
  } else {
    (void)PrintAscii(" Incapable\r\n");
  }
  (void)PrintAscii("Cache Line Size(%x): %E%02x%N                 Latency Timer(%x): %E%02x%N\r\n", 0x0C,
                   static_cast<UINT32>(Header[0x0C]), 0x0D, static_cast<UINT32>(Header[0x0D]));
  // Bit 7 is the multi-function flag and the rest the layout: 0x81 prints as a multi-function P2P
  // bridge.
  const UINT8 HeaderType = Header[0x0E];
  (void)PrintAscii("Header Type(%02x):    %E%02x%N, %a%a\r\n", 0x0E, static_cast<UINT32>(HeaderType),
                   (HeaderType & 0x80) != 0 ? "Multi-function, " : "Single function, ", HeaderKind(HeaderType & 0x7F));
  PCI_CLASS_NAMES Names;
  LookupPciClassNames(Header[0x0B], Header[0x0A], Header[0x09], &Names);
  (void)PrintAscii("Class: %a - %a - %a\r\n", Names.Base, Names.Sub, Names.Interface);
}
