/*
 * Turns the platform's SMBIOS records into the short texts of the banner. ReadBannerTexts walks
 * the records once, picks strings out of the firmware, system and processor records, and adds up
 * the mapped memory ranges as it goes. Speed and memory size become text through one shared
 * formatter, whose results are pool memory that the caller owns.
 */
#include "portico/banner.h"

#include "shell/lib/formatter.h"

namespace {

constexpr UINT8 SMBIOS_TYPE_BIOS_INFORMATION = 0;
constexpr UINT8 SMBIOS_TYPE_SYSTEM_INFORMATION = 1;
constexpr UINT8 SMBIOS_TYPE_PROCESSOR_INFORMATION = 4;
constexpr UINT8 SMBIOS_TYPE_MEMORY_ARRAY_MAPPED_ADDRESS = 19;

constexpr UINTN BIOS_VERSION_STRING = 0x05;
constexpr UINTN PRODUCT_NAME_STRING = 0x05;
constexpr UINTN PROCESSOR_VERSION_STRING = 0x10;
constexpr UINTN PROCESSOR_CURRENT_SPEED = 0x16;
constexpr UINTN PROCESSOR_STATUS = 0x18;
constexpr UINT8 PROCESSOR_SOCKET_POPULATED = 0x40;
constexpr UINTN MAPPED_STARTING_ADDRESS = 0x04;  // KB, 32 bits
constexpr UINTN MAPPED_ENDING_ADDRESS = 0x08;
constexpr UINTN MAPPED_EXTENDED_STARTING_ADDRESS = 0x0F;  // bytes, 64 bits
constexpr UINTN MAPPED_EXTENDED_ENDING_ADDRESS = 0x17;
constexpr UINT32 MAPPED_USE_EXTENDED = 0xFFFFFFFF;

// In bytes, as the allocation and the formatter take it: room for 64 CHAR16.
constexpr UINTN TEXT_SIZE = 64 * sizeof(CHAR16);

// The size of one mapped range in megabytes; 0 for a range that ends before
// it starts.
UINT64 MappedMegabytes(const SMBIOS_RECORD& Record) {
  const UINT32 Start = SmbiosDword(Record, MAPPED_STARTING_ADDRESS);
  if (Start != MAPPED_USE_EXTENDED) {
    const UINT32 End = SmbiosDword(Record, MAPPED_ENDING_ADDRESS);
    // Both ends are inclusive, hence the 1, and the sum is done in 64 bits so that it cannot wrap.
    // 0 to 0xFFFFF KB is 1048576 KB, or 1024 MB.
    return End < Start ? 0 : (static_cast<UINT64>(End) - Start + 1) / 1024;
  }
  const UINT64 ExtendedStart = SmbiosQword(Record, MAPPED_EXTENDED_STARTING_ADDRESS);
  const UINT64 ExtendedEnd = SmbiosQword(Record, MAPPED_EXTENDED_ENDING_ADDRESS);
  if (ExtendedEnd < ExtendedStart) return 0;
  // End - Start + 1 overflows only for the whole 64-bit space.
  return ((ExtendedEnd - ExtendedStart) >> 20) + (((ExtendedEnd - ExtendedStart) & 0xFFFFF) == 0xFFFFF ? 1 : 0);
}

// Returns nullptr when the pool is exhausted.
CHAR16* Format(const CHAR16* Pattern, UINT64 First, UINT64 Second) {
  auto* Text = static_cast<CHAR16*>(AllocateZeroPool(TEXT_SIZE));
  if (Text != nullptr) (void)FormatText(Text, TEXT_SIZE, Pattern, First, Second);
  return Text;
}

}  // namespace

CHAR16* ProcessorSpeedText(UINT16 Megahertz) {
  // The rest is cut, not rounded, and padded to two digits: 2050 MHz gives 2 and 5, "2.05 GHz";
  // 3339 gives "3.33 GHz".
  return Format(u"%ld.%02ld GHz", Megahertz / 1000, (Megahertz % 1000) / 10);
}

CHAR16* MemorySizeText(UINT64 Megabytes) { return Format(u"%-10ld MB RAM", Megabytes, 0); }

BANNER_TEXTS ReadBannerTexts(SMBIOS_RECORDS Records) {
  BANNER_TEXTS Texts;
  bool ProcessorFound = false;
  bool AnyRecord = false;
  UINT64 Megabytes = 0;
  SMBIOS_RECORD Record;
  while (Records.Next(&Record)) {
    AnyRecord = true;
    switch (Record.Data[0]) {
      case SMBIOS_TYPE_BIOS_INFORMATION:
        // With several records of this type, the last one's string stays.
        Texts.BiosVersion.Reset(SmbiosString(Record, BIOS_VERSION_STRING));
        break;
      case SMBIOS_TYPE_SYSTEM_INFORMATION:
        Texts.ProductName.Reset(SmbiosString(Record, PRODUCT_NAME_STRING));
        break;
      case SMBIOS_TYPE_PROCESSOR_INFORMATION:
        // The flag, not the text, ends the search, so a populated socket without a version string
        // still counts as the first and no later processor mixes its speed in.
        if (!ProcessorFound && (SmbiosByte(Record, PROCESSOR_STATUS) & PROCESSOR_SOCKET_POPULATED) != 0) {
          ProcessorFound = true;
          Texts.ProcessorVersion.Reset(SmbiosString(Record, PROCESSOR_VERSION_STRING));
          Texts.ProcessorSpeed.Reset(ProcessorSpeedText(SmbiosWord(Record, PROCESSOR_CURRENT_SPEED)));
        }
        break;
      case SMBIOS_TYPE_MEMORY_ARRAY_MAPPED_ADDRESS:
        Megabytes += MappedMegabytes(Record);
        break;
      default:
        break;
    }
  }
  // The total is the platform's memory whenever it has SMBIOS at all.
  if (AnyRecord) Texts.MemorySize.Reset(MemorySizeText(Megabytes));
  return Texts;
}
