// Type 4, Processor Information.
#include "shell/commands/smbios/processor_families.h"
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"
#include "shell/lib/hex_dump.h"

namespace {

// Prints a processor's socket, type, family, ID, version, voltage, speeds, status, caches and core
// counts, mostly in the order of their offsets. Plain fields go through the tables SPEEDS, TAIL
// and WIDE_COUNTS; packed or unusual bytes go through PrintVoltage, PrintStatus and PrintFamily in
// between. One length check at the start covers the bytes that are read directly up to the status
// at 0x18. Later fields depend on the version, so an older structure simply prints fewer lines.
constexpr NAME_LIST PROCESSOR_TYPES = Names(1,
                                            "Other\0"
                                            "Unknown\0"
                                            "Central Processor\0"
                                            "Math Processor\0"
                                            "DSP Processor\0"
                                            "Video Processor\0");

// The two empty names hold the places of 5 and 6. Without them "Other" would move from 7 to 5.
constexpr NAME_LIST CPU_STATES = Names(0,
                                       "Unknown\0"
                                       "CPU Enabled\0"
                                       "CPU Disabled by User through BIOS Setup\0"
                                       "CPU Disabled By BIOS (POST Error)\0"
                                       "CPU is Idle, waiting to be enabled\0"
                                       "\0"
                                       "\0"
                                       "Other\0");

// Position gives the value, counted from 1: "Socket LGA775" is the twenty-first entry and so
// stands for 0x15. New sockets must be added at the end, in value order and without gaps.
constexpr NAME_LIST UPGRADES = Names(1,
                                     "Other\0"
                                     "Unknown\0"
                                     "Daughter Board\0"
                                     "ZIF Socket\0"
                                     "Replaceable Piggy Back\0"
                                     "None\0"
                                     "LIF Socket\0"
                                     "Slot 1\0"
                                     "Slot 2\0"
                                     "370-pin socket\0"
                                     "Slot A\0"
                                     "Slot M\0"
                                     "Socket 423\0"
                                     "Socket A (Socket 462)\0"
                                     "Socket 478\0"
                                     "Socket 754\0"
                                     "Socket 940\0"
                                     "Socket 939\0"
                                     "Socket mPGA604\0"
                                     "Socket LGA771\0"
                                     "Socket LGA775\0"
                                     "Socket S1\0"
                                     "Socket AM2\0"
                                     "Socket F (1207)\0"
                                     "Socket LGA1366\0"
                                     "Socket G34\0"
                                     "Socket AM3\0"
                                     "Socket C32\0"
                                     "Socket LGA1156\0"
                                     "Socket LGA1567\0"
                                     "Socket PGA988A\0"
                                     "Socket BGA1288\0"
                                     "Socket rPGA988B\0"
                                     "Socket BGA1023\0"
                                     "Socket BGA1224\0"
                                     "Socket LGA1155\0"
                                     "Socket LGA1356\0"
                                     "Socket LGA2011\0"
                                     "Socket FS1\0"
                                     "Socket FS2\0"
                                     "Socket FM1\0"
                                     "Socket FM2\0"
                                     "Socket LGA2011-3\0"
                                     "Socket LGA1356-3\0"
                                     "Socket LGA1150\0"
                                     "Socket BGA1168\0"
                                     "Socket BGA1234\0"
                                     "Socket BGA1364\0"
                                     "Socket AM4\0"
                                     "Socket LGA1151\0"
                                     "Socket BGA1356\0"
                                     "Socket BGA1440\0"
                                     "Socket BGA1515\0"
                                     "Socket LGA3647-1\0"
                                     "Socket SP3\0"
                                     "Socket SP3r2\0"
                                     "Socket LGA2066\0"
                                     "Socket BGA1392\0"
                                     "Socket BGA1510\0"
                                     "Socket BGA1528\0"
                                     "Socket LGA4189\0"
                                     "Socket LGA1200\0"
                                     "Socket LGA4677\0"
                                     "Socket LGA1700\0"
                                     "Socket BGA1744\0"
                                     "Socket BGA1781\0"
                                     "Socket BGA1211\0"
                                     "Socket BGA2422\0"
                                     "Socket LGA1211\0"
                                     "Socket LGA2422\0"
                                     "Socket LGA5773\0"
                                     "Socket BGA5773\0"
                                     "Socket AM5\0"
                                     "Socket SP5\0"
                                     "Socket SP6\0"
                                     "Socket BGA883\0"
                                     "Socket BGA1190\0"
                                     "Socket BGA4129\0"
                                     "Socket LGA4710\0"
                                     "Socket LGA7529\0");

// These are bit numbers, not values: the list starts at 1 because bit 0 has no name. A word of
// 0x000C has bits 2 and 3 set, which are "64-bit Capable" and "Multi-Core".
constexpr NAME_LIST CHARACTERISTICS = Names(1,
                                            "Unknown\0"
                                            "64-bit Capable\0"
                                            "Multi-Core\0"
                                            "Hardware Thread\0"
                                            "Execute Protection\0"
                                            "Enhanced Virtualization\0"
                                            "Power/Performance Control\0"
                                            "128-bit Capable\0"
                                            "Arm64 SoC ID\0");

constexpr SMBIOS_FIELD SPEEDS[] = {DecimalField(0x12, 2), DecimalField(0x14, 2), DecimalField(0x16, 2)};
constexpr CHAR8 SPEED_LABELS[] = "External Clock\0Max Speed\0Current Speed";

// Runs from the upgrade byte at 0x19 to the characteristics word at 0x26, which ends just before
// Processor Family 2 at 0x28. The three strings need version 2.3, and the counts and
// characteristics 2.5.
constexpr SMBIOS_FIELD TAIL[] = {
    EnumField(0x19, 0),
    HexField(0x1A, 2),
    HexField(0x1C, 2),
    HexField(0x1E, 2),
    StringField(0x20).From(2, 3),
    StringField(0x21).From(2, 3),
    StringField(0x22).From(2, 3),
    DecimalField(0x23, 1).From(2, 5),
    DecimalField(0x24, 1).From(2, 5),
    DecimalField(0x25, 1).From(2, 5),
    BitsField(0x26, 2, 1).From(2, 5),
};
// Eleven labels for the eleven entries of TAIL, matched by position; one missing separator would
// shift the labels after it.
constexpr CHAR8 TAIL_LABELS[] =
    "Processor Upgrade: \0L1 Cache Handle\0L2 Cache Handle\0L3 Cache Handle\0Serial Number\0Asset Tag\0"
    "Part Number\0Core Count\0Core Enabled\0Thread Count\0Processor Characteristics: ";
// The order is fixed by TAIL: its EnumField asks for list 0 and its BitsField for list 1.
constexpr NAME_LIST TAIL_LISTS[] = {UPGRADES, CHARACTERISTICS};

// Two-byte forms of the one-byte counts in TAIL, which cannot go above 255. Both forms are printed
// when the structure has them.
constexpr SMBIOS_FIELD WIDE_COUNTS[] = {DecimalField(0x2A, 2).From(3, 0), DecimalField(0x2C, 2).From(3, 0),
                                        DecimalField(0x2E, 2).From(3, 0)};
constexpr CHAR8 WIDE_COUNT_LABELS[] = "Core Count 2\0Core Enabled 2\0Thread Count 2";

constexpr UINT8 VOLTAGE_IS_CURRENT = 0x80;

// The byte has two forms, chosen by bit 7. When it is set, the low seven bits are the voltage in
// tenths: 0x8C prints "(12/10)V", that is 1.2 V, with the division left to the reader. When it is
// clear, the low three bits are flags for supported voltages, and several may be printed: 0x03
// reports both 5V and 3.3V.
void PrintVoltage(UINT8 Voltage) {
  SmbiosPrint("Voltage:\r\n");
  if ((Voltage & VOLTAGE_IS_CURRENT) != 0) {
    SmbiosPrint("Processor current voltage = (%d/10)V\r\n", Voltage & 0x7F);
    return;
  }
  if ((Voltage & 0x01) != 0) SmbiosPrint(" 5V is supported\r\n");
  if ((Voltage & 0x02) != 0) SmbiosPrint(" 3.3V is supported\r\n");
  if ((Voltage & 0x04) != 0) SmbiosPrint(" 2.9V is supported\r\n");
  // Bits 3 to 6 have no meaning in the flag form, so a set one gets a line of its own. Bit 7 is
  // left out because it is known to be clear here.
  for (UINT32 Bit = 3; Bit <= 6; ++Bit)
    if ((Voltage >> Bit & 1) != 0) SmbiosPrint("Error, reserved BIT %d must be zero\r\n", Bit);
}

// Bit 6 tells whether the socket is filled and bits 2:0 give the state, so 0x41 prints a populated
// socket and "CPU Enabled".
void PrintStatus(UINT8 Status) {
  SmbiosPrint("Status:\r\n%a\r\n", (Status & 0x40) != 0 ? "CPU Socket Populated" : "CPU Socket Unpopulated");
  // The mask keeps the value within 0 to 7, the eight places of CPU_STATES.
  const CHAR8* State = NameOf(CPU_STATES, Status & 0x07);
  SmbiosPrint("%a\r\n", State == nullptr ? "Reserved" : State);
}

// Serves both family fields, which differ in label and in the text for an unnamed family. Label
// and Missing are passed to SmbiosPrint as the format itself, so they must be fixed text without
// percent signs. Missing also has to bring its own line ending, as the two callers end their lines
// differently.
void PrintFamily(const CHAR8* Label, UINT16 Family, const CHAR8* Missing) {
  const CHAR8* Name = ProcessorFamilyName(Family);
  SmbiosPrint(Label);
  if (Name != nullptr) {
    SmbiosPrint("%a\n", Name);
  } else {
    SmbiosPrint(Missing);
  }
}

}  // namespace

void DecodeProcessorInformation(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The direct reads below, from the type at 0x05 to the status, do not check the length
  // themselves, so this test must stay ahead of them. A structure that fails it prints nothing.
  if (!Structure.Has(0x18, 1)) return;
  PrintStringField(Structure, "Socket Designation", 0x04);
  PrintValueName("Processor Type: ", PROCESSOR_TYPES, Structure.Byte(0x05));
  // The one-byte field is widened to 16 bits for the shared lookup, so only families up to 0xFF
  // can come from here.
  PrintFamily("Processor Family: ", Structure.Byte(0x06), "Undefined Value\n");
  PrintStringField(Structure, "Processor Manufacturer", 0x07);
  // The ID is shown as its eight raw bytes, 0x08 to 0x0F. They are dumped straight from Data, and
  // the length check at the top is what guarantees they are there.
  SmbiosPrint("Processor ID\r\nsize=%d:\r\n", 8);
  (void)HexDump(0, 0, 8, Structure.Data + 0x08);
  PrintStringField(Structure, "Processor Version", 0x10);
  PrintVoltage(Structure.Byte(0x11));
  PrintFields(Structure, SPEEDS, SPEED_LABELS);
  // Printed between the two tables because the status at 0x18 lies between the last speed and the
  // upgrade byte.
  PrintStatus(Structure.Byte(0x18));
  PrintFields(Structure, TAIL, TAIL_LABELS, TAIL_LISTS);
  // Values below 256 name the same families as Processor Family does.
  if (Structure.AtLeast(2, 6) && Structure.Has(0x28, 2))
    PrintFamily("Processor Family 2: ", Structure.Word(0x28), "Undefined processor family and type\r\n");
  // Comes last because these counts start at 0x2A, right after Processor Family 2.
  PrintFields(Structure, WIDE_COUNTS, WIDE_COUNT_LABELS);
}
