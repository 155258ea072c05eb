/*
 * Lists the firmware's memory map and sums it up by type, as a table or in standard-format output.
 * ReadMemoryMap fetches the map into a pool buffer, and CommandMemmap walks it once, printing
 * ranges as it goes and adding their pages to MEMORY_TOTALS. Types below 16 have a slot in an
 * array; higher ones go into a sorted list that grows as they turn up. PrintSummary needs the
 * finished sums, so it runs after the walk. CountedPages is kept apart from the sums by type
 * because some types are listed but are not memory.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/list.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/memory_types.h"

namespace {

constexpr ARG_SPEC MEMMAP_OPTIONS[] = {{u"-sfo", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE MEMMAP_SHAPE = {.Name = u"memmap", .Options = MEMMAP_OPTIONS, .MaxArguments = 0};

constexpr HII_STRING STR_NO_MEMORY_MAP = {300, "%H%s%N: Unable to get memory map\r\n"};
constexpr HII_STRING STR_HEADER = {301, "Type       Start            End              # Pages          Attributes\r\n"};
// The ten-column name field fits the longest short names, such as LoaderCode, so the addresses
// line up under STR_HEADER.
constexpr HII_STRING STR_ENTRY = {302, "% -10s %016LX-%016LX %016LX %016LX\r\n"};
constexpr HII_STRING STR_OTHER_ENTRY = {303, "%08x   %016LX-%016LX %016LX %016LX\r\n"};
constexpr HII_STRING STR_ENTRY_SFO = {304, "MemoryMap,\"%s\",\"%LX\",\"%LX\",\"%LX\",\"%LX\"\r\n"};
// Pages and bytes of each type, in this order: Reserved, LoaderCode,
// LoaderData, BS_Code, BS_Data, RT_Code, RT_Data, ACPI_Recl, ACPI_NVS, MMIO,
// MMIO_Port, PalCode, Unaccepted, Available, Persistent.
constexpr HII_STRING STR_SUMMARY = {305,
                                    " \r\n"
                                    "  Reserved  : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  LoaderCode: %,14ld Pages (%,ld Bytes)\r\n"
                                    "  LoaderData: %,14ld Pages (%,ld Bytes)\r\n"
                                    "  BS_Code   : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  BS_Data   : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  RT_Code   : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  RT_Data   : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  ACPI_Recl : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  ACPI_NVS  : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  MMIO      : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  MMIO_Port : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  PalCode   : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  Unaccepted: %,14ld Pages (%,ld Bytes)\r\n"
                                    "  Available : %,14ld Pages (%,ld Bytes)\r\n"
                                    "  Persistent: %,14ld Pages (%,ld Bytes)\r\n"};
constexpr HII_STRING STR_OTHER_SUMMARY = {306, "  %08x  : %,14ld Pages (%,ld Bytes)\r\n"};
constexpr HII_STRING STR_TOTAL = {307, "              -------------- \r\nTotal Memory: %,14ld MB (%,ld Bytes)\r\n"};
// Bytes: the total, then Reserved, BS_Code, BS_Data, RT_Code, RT_Data,
// LoaderCode, LoaderData, Available, MMIO, MMIO_Port, Unusable, ACPI_Recl,
// ACPI_NVS, PalCode, Unaccepted, Persistent.
constexpr HII_STRING STR_SUMMARY_SFO = {308,
                                        "MemoryMapSummary,\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\","
                                        "\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\", "
                                        "\"%Ld\"\r\n"};
constexpr HII_STRING MEMMAP_STRINGS[] = {STR_NO_MEMORY_MAP, STR_HEADER,      STR_ENTRY, STR_OTHER_ENTRY, STR_ENTRY_SFO,
                                         STR_SUMMARY,       STR_OTHER_SUMMARY, STR_TOTAL, STR_SUMMARY_SFO};

// UEFI counts in pages of 4 KiB whatever page size the processor uses. The 64-bit type keeps the
// products with page counts in 64 bits.
constexpr UINT64 PAGE_SIZE = 4096;
// Room for the descriptors that the map's own allocation adds.
constexpr UINTN MAP_SLACK = 1024;

// Pages of a type above 15, in a list sorted by type.
struct OTHER_TYPE_PAGES {
  LIST_ENTRY Link;
  UINT32 Type;
  UINT64 Pages;
};

struct MEMORY_TOTALS {
  UINT64 Pages[NAMED_MEMORY_TYPES] = {};
  // Pages that count as memory: those of the types marked CountedInTotal and of all types above
  // 15. It is not the sum of Pages, which also holds reserved, unusable and I/O ranges.
  UINT64 CountedPages = 0;
  LIST_ENTRY Others;

  // An empty list is a head that points to itself, which the loops and IsListEmpty rely on.
  MEMORY_TOTALS() { InitializeListHead(&Others); }
  // The records' links point at the head inside this object, so a copy would lead back into the
  // original and both would free the same records.
  MEMORY_TOTALS(const MEMORY_TOTALS&) = delete;
  MEMORY_TOTALS& operator=(const MEMORY_TOTALS&) = delete;
  ~MEMORY_TOTALS() {
    while (!IsListEmpty(&Others)) {
      LIST_ENTRY* Link = Others.ForwardLink;
      // Unlinked before it is freed, because the link lies inside the record and removal still
      // reads it.
      RemoveEntryList(Link);
      PoolDelete(BASE_CR(Link, OTHER_TYPE_PAGES, Link));
    }
  }
  // Type has to be below 16, as the index is not checked here; PrintSummary passes named types
  // only.
  UINT64 Bytes(UINT32 Type) const { return Pages[Type] * PAGE_SIZE; }

  EFI_STATUS AddOther(UINT32 Type, UINT64 Count) {
    // A type gets one record however many ranges it has, so ranges of 16 and 32 pages under one
    // type give 48.
    for (LIST_ENTRY* Link = Others.ForwardLink; Link != &Others; Link = Link->ForwardLink) {
      OTHER_TYPE_PAGES* Entry = BASE_CR(Link, OTHER_TYPE_PAGES, Link);
      if (Entry->Type == Type) {
        Entry->Pages += Count;
        return EFI_SUCCESS;
      }
    }
    auto* Entry = PoolNew<OTHER_TYPE_PAGES>();
    if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
    Entry->Type = Type;
    Entry->Pages = Count;
    // Orders the new record by type number, so 0x70000000 is printed before 0x80000000 whichever
    // the map lists first.
    InsertSorted(&Others, &Entry->Link, [](LIST_ENTRY* New, LIST_ENTRY* Node) {
      return BASE_CR(New, OTHER_TYPE_PAGES, Link)->Type < BASE_CR(Node, OTHER_TYPE_PAGES, Link)->Type;
    });
    return EFI_SUCCESS;
  }
};

// The map in a pool buffer: the size the firmware asks for and some room.
EFI_STATUS ReadMemoryMap(POOL_PTR<UINT8>* Map, UINTN* MapSize, UINTN* DescriptorSize) {
  UINTN Size = 0;
  UINTN Key = 0;
  UINT32 Version = 0;
  // With no buffer the call is expected to fail with EFI_BUFFER_TOO_SMALL and put the needed size
  // in Size. Any other outcome gives no size to work with, so even a success becomes
  // EFI_DEVICE_ERROR.
  EFI_STATUS Status = gBS->GetMemoryMap(&Size, nullptr, &Key, DescriptorSize, &Version);
  if (Status != EFI_BUFFER_TOO_SMALL) return EFI_ERROR(Status) ? Status : EFI_DEVICE_ERROR;
  Size += MAP_SLACK;
  POOL_PTR<UINT8> Buffer(static_cast<UINT8*>(AllocatePool(Size)));
  if (!Buffer) return EFI_OUT_OF_RESOURCES;
  // Size goes in as the buffer's capacity and comes back as the bytes used, which is what MapSize
  // gets, so unused slack is not taken for descriptors.
  TRY_STATUS(gBS->GetMemoryMap(&Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Buffer.Get()), &Key, DescriptorSize,
                               &Version));
  // A stride shorter than the record would read descriptors out of step.
  if (*DescriptorSize < sizeof(EFI_MEMORY_DESCRIPTOR)) return EFI_DEVICE_ERROR;
  *Map = static_cast<POOL_PTR<UINT8>&&>(Buffer);
  *MapSize = Size;
  return EFI_SUCCESS;
}

void PrintSummary(const MEMORY_TOTALS& Totals, BOOLEAN Sfo) {
  const UINT64 CountedBytes = Totals.CountedPages * PAGE_SIZE;
  if (Sfo) {
    // The argument order is that of STR_SUMMARY_SFO and differs from the table's: here the loader
    // types come after the runtime ones.
    PrintDebug1(STR_SUMMARY_SFO, CountedBytes, Totals.Bytes(EfiReservedMemoryType),
                Totals.Bytes(EfiBootServicesCode), Totals.Bytes(EfiBootServicesData),
                Totals.Bytes(EfiRuntimeServicesCode), Totals.Bytes(EfiRuntimeServicesData), Totals.Bytes(EfiLoaderCode),
                Totals.Bytes(EfiLoaderData), Totals.Bytes(EfiConventionalMemory), Totals.Bytes(EfiMemoryMappedIO),
                Totals.Bytes(EfiMemoryMappedIOPortSpace), Totals.Bytes(EfiUnusableMemory),
                Totals.Bytes(EfiACPIReclaimMemory), Totals.Bytes(EfiACPIMemoryNVS), Totals.Bytes(EfiPalCode),
                Totals.Bytes(EfiUnacceptedMemoryType), Totals.Bytes(EfiPersistentMemory));
    return;
  }
  // Maps each row of STR_SUMMARY to its type number: row 7 is ACPI reclaim memory, type 9, and row
  // 13 is conventional memory, type 7. The order must follow the string, not the enumeration.
  constexpr EFI_MEMORY_TYPE ROWS[] = {
      EfiReservedMemoryType, EfiLoaderCode,           EfiLoaderData,     EfiBootServicesCode,
      EfiBootServicesData,   EfiRuntimeServicesCode,  EfiRuntimeServicesData, EfiACPIReclaimMemory,
      EfiACPIMemoryNVS,      EfiMemoryMappedIO,       EfiMemoryMappedIOPortSpace, EfiPalCode,
      EfiUnacceptedMemoryType, EfiConventionalMemory, EfiPersistentMemory};
  static_assert(sizeof(ROWS) / sizeof(ROWS[0]) == 15, "one row of STR_SUMMARY each");
  auto P = [&](UINTN Row) { return Totals.Pages[ROWS[Row]]; };
  auto B = [&](UINTN Row) { return Totals.Bytes(ROWS[Row]); };
  // One pair of pages and bytes for each of the 15 rows, 30 values in all; the static_assert
  // checks the rows but not this call.
  PrintDebug1(STR_SUMMARY, P(0), B(0), P(1), B(1), P(2), B(2), P(3), B(3), P(4), B(4), P(5), B(5), P(6), B(6), P(7),
              B(7), P(8), B(8), P(9), B(9), P(10), B(10), P(11), B(11), P(12), B(12), P(13), B(13), P(14), B(14));
  for (LIST_ENTRY* Link = Totals.Others.ForwardLink; Link != &Totals.Others; Link = Link->ForwardLink) {
    const OTHER_TYPE_PAGES* Entry = BASE_CR(Link, OTHER_TYPE_PAGES, Link);
    PrintDebug1(STR_OTHER_SUMMARY, static_cast<UINTN>(Entry->Type), Entry->Pages, Entry->Pages * PAGE_SIZE);
  }
  // Whole megabytes, rounded down: 383 counted pages are 1,568,768 bytes and print as 1 MB.
  PrintDebug1(STR_TOTAL, CountedBytes / (1024 * 1024), CountedBytes);
}

SHELL_STATUS CommandMemmap(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, MEMMAP_SHAPE);
  if (Start.Ended()) return Start.Result();
  const BOOLEAN Sfo = Start.Arguments().Flag(u"-sfo");

  POOL_PTR<UINT8> Map;
  UINTN MapSize = 0;
  UINTN DescriptorSize = 0;
  const EFI_STATUS Status = ReadMemoryMap(&Map, &MapSize, &DescriptorSize);
  if (Status == EFI_OUT_OF_RESOURCES) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"memmap");
    return SHELL_OUT_OF_RESOURCES;
  }
  if (EFI_ERROR(Status)) {
    PrintDebug1(STR_NO_MEMORY_MAP, u"memmap");
    return SHELL_ACCESS_DENIED;
  }

  if (Sfo) {
    PrintDebug1(STR_D1_SFO_HEADER, u"memmap");
  } else {
    PrintDebug1(STR_HEADER);
  }
  MEMORY_TOTALS Totals;
  // Steps by the firmware's DescriptorSize, which may be larger than the struct known here: with
  // 48-byte steps and a 40-byte struct, descriptors start at 0, 48 and 96. The size test keeps a
  // partial record at the end from being read.
  for (UINTN At = 0; At + sizeof(EFI_MEMORY_DESCRIPTOR) <= MapSize; At += DescriptorSize) {
    EFI_MEMORY_DESCRIPTOR D;
    // The copy gives an aligned descriptor whatever the stride is.
    CopyMem(&D, Map.Get() + At, sizeof(D));
    // The last address is inclusive: 16 pages from 0x100000 end at 0x10FFFF.
    const UINT64 End = D.PhysicalStart + D.NumberOfPages * PAGE_SIZE - 1;
    const MEMORY_TYPE_NAME* Name = MemoryTypeName(D.Type);
    if (Name == nullptr) {
      // Standard-format output has no row for these ranges, but their pages still go into the
      // total.
      if (!Sfo) {
        PrintDebug1(STR_OTHER_ENTRY, static_cast<UINTN>(D.Type), D.PhysicalStart, End, D.NumberOfPages, D.Attribute);
      }
      if (EFI_ERROR(Totals.AddOther(D.Type, D.NumberOfPages))) {
        PrintDebug1(STR_D1_OUT_OF_MEMORY, u"memmap");
        return SHELL_OUT_OF_RESOURCES;
      }
      Totals.CountedPages += D.NumberOfPages;
      continue;
    }
    if (Sfo) {
      PrintDebug1(STR_ENTRY_SFO, Name->Long, D.PhysicalStart, End, D.NumberOfPages, D.Attribute);
    } else {
      PrintDebug1(STR_ENTRY, Name->Short, D.PhysicalStart, End, D.NumberOfPages, D.Attribute);
    }
    // Name is not null here, so D.Type is below 16 and a valid index.
    Totals.Pages[D.Type] += D.NumberOfPages;
    if (Name->CountedInTotal) Totals.CountedPages += D.NumberOfPages;
  }
  PrintSummary(Totals, Sfo);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE MEMMAP_HELP = {803,
                                    ".TH memmap 0 \"Displays the memory map.\"\r\n"
                                    ".SH NAME\r\n"
                                    "Displays the memory map that the firmware keeps.\r\n"
                                    ".SH SYNOPSIS\r\n"
                                    "memmap [-b] [-sfo]\r\n"
                                    ".SH OPTIONS\r\n"
                                    "  -b      - Displays one screen at a time.\r\n"
                                    "  -sfo    - Displays the information in standard-format output.\r\n"
                                    ".SH DESCRIPTION\r\n"
                                    "memmap lists every range of the firmware's memory map with its type, its\r\n"
                                    "first and last address, its number of 4 KiB pages and its attribute bits,\r\n"
                                    "then the pages and bytes of each type. Types that are not memory (reserved,\r\n"
                                    "unusable, memory-mapped I/O) are left out of the total; types of the\r\n"
                                    "platform's or an operating system's own are shown by number and counted.\r\n"
                                    ".SH EXAMPLES\r\n"
                                    "  Shell> memmap -b\r\n"
                                    "  Shell> memmap -sfo\r\n"
                                    ".SH RETURNVALUES\r\n"
                                    "  SHELL_SUCCESS            The map was displayed.\r\n"
                                    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                    "  SHELL_ACCESS_DENIED      The firmware did not give its memory map.\r\n"
                                    "  SHELL_OUT_OF_RESOURCES   There was not enough memory.\r\n"};

}  // namespace

// With constinit the compiler refuses a definition that would need code to run at start-up.
constinit const SHELL_COMMAND_DEFINITION MEMMAP_COMMAND = {u"memmap",    CommandMemmap, 0, TRUE,
                                                           MEMMAP_HELP, MEMMAP_STRINGS};
