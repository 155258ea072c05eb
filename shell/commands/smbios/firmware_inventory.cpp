// Type 45, Firmware Inventory Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Codes count from 0, so 0 is the free-form string, 1 is MAJOR.MINOR and 2 the hexadecimal form.
// The order of the names is the encoding, so a new format may only go at the end.
constexpr NAME_LIST VERSION_FORMATS = Names(0,
                                            "Free-form string\0"
                                            "MAJOR.MINOR\0"
                                            "32-bit hexadecimal string\0");
constexpr NAME_LIST ID_FORMATS = Names(0,
                                       "Free-form string\0"
                                       "RFC4122 UUID string\0");
constexpr NAME_RANGE VENDOR_FORMATS[] = {{0x80, 0xFF, "BIOS Vendor/OEM-specific"}};

// The last argument of BitsField and EnumField in STATE picks an entry here: 0 names the
// characteristic bits, counted from bit 0, and 1 names the states, counted from 1.
constexpr NAME_LIST LISTS[] = {
    Names(0,
          "Updatable\0"
          "Write-Protect\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "Disabled\0"
          "Enabled\0"
          "Absent\0"
          "StandbyOffline\0"
          "StandbySpare\0"
          "UnavailableOffline\0"),
};

// These fields are kept apart from STATE because the image size, which needs its own test for the
// unknown value, is printed between the two groups.
constexpr SMBIOS_FIELD DATES[] = {StringField(0x09), StringField(0x0A), StringField(0x0B)};
constexpr CHAR8 DATE_LABELS[] = "ReleaseDate\0Manufacturer\0LowestSupportedVersion";

constexpr SMBIOS_FIELD STATE[] = {BitsField(0x14, 2, 0), EnumField(0x16, 1), HexField(0x17, 1)};
constexpr CHAR8 STATE_LABELS[] = "Characteristics:\r\n\0State:\r\n\0AssociatedComponentCount";

constexpr UINT64 UNKNOWN_SIZE = ~static_cast<UINT64>(0);

// The list is tried for the low codes and the vendor range for 0x80 to 0xFF; what neither names
// prints as Reserved. With VERSION_FORMATS, 1 gives MAJOR.MINOR, 0x85 the vendor text and 0x10
// Reserved.
void PrintFormat(const CHAR8* Label, const NAME_LIST& Formats, UINT8 Format) {
  SmbiosPrint("%a: %a\r\n", Label, NameOrRange(Formats, VENDOR_FORMATS, Format, "Reserved"));
}

}  // namespace

void DecodeFirmwareInventory(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The component count at 0x17 is the last fixed byte, so this one test covers each fixed field
  // read below; the handles after it need their own test.
  if (!Structure.Has(0x17, 1)) return;
  PrintStringField(Structure, "FirmwareComponentName", 0x04);
  PrintStringField(Structure, "FirmwareVersion", 0x05);
  PrintFormat("FirmwareVersionFormat", VERSION_FORMATS, Structure.Byte(0x06));
  PrintStringField(Structure, "FirmwareId", 0x07);
  PrintFormat("FirmwareIdFormat", ID_FORMATS, Structure.Byte(0x08));
  PrintFields(Structure, DATES, DATE_LABELS);
  const UINT64 Size = Structure.Qword(0x0C);
  if (Size == UNKNOWN_SIZE) {
    SmbiosPrint("ImageSize: Unknown\r\n");
  } else {
    SmbiosPrint("ImageSize: 0x%lx\n", Size);
  }
  PrintFields(Structure, STATE, STATE_LABELS, LISTS);
  const UINTN Count = Structure.Byte(0x17);
  // Handle n, counted from 0, lies at 0x18 + 2n, so the third is at 0x1C. The loop ends at the
  // count or at the end of the structure, whichever comes first, so an overlarge count reads
  // nothing outside it.
  for (UINTN Component = 0; Component < Count && Structure.Has(0x18 + 2 * Component, 2); ++Component)
    SmbiosPrint("  Associated handle:\r\n    0x%04X \n", static_cast<UINT32>(Structure.Word(0x18 + 2 * Component)));
}
