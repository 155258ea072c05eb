// The ACPI table viewer's fuzz target. Every input is read two ways:
//  - as the firmware's whole table set: its bytes at TABLES_BASE, the RSDP
//    first, published as the ACPI 2.0 configuration table in ACPI memory of
//    the memory map, and walked as "acpiview -r 2" walks it (pointers in the
//    input are absolute: TABLES_BASE plus an offset);
//  - as one table handed to every parser, in a heap block of exactly its
//    size, so that a read past the table is a sanitizer report.
// Broken promises abort: pool memory made by one input is freed by its end.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/runtime/firmware.h"
#include "platform/uefi/configuration_tables.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/acpiview/parser_registry.h"
#include "shell/commands/acpiview/table_memory.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/table_walk.h"

namespace {

constexpr UINT64 TABLES_BASE = 0x30000000ULL;
constexpr size_t TABLES_PAGES = 4;
constexpr size_t MAX_TABLES_BYTES = TABLES_PAGES * EFI_PAGE_SIZE;

size_t gOutstanding = 0;
UINT64 gAcpiPages = 0;
EFI_BOOT_SERVICES gBootServices;
EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL gConsole;
SIMPLE_TEXT_OUTPUT_MODE gConsoleMode;
EFI_CONFIGURATION_TABLE gConfiguration;
EFI_SYSTEM_TABLE gSystemTable;

[[noreturn]] void Broken(const char* What) {
  std::fprintf(stderr, "fuzz: %s\n", What);
  std::abort();
}

EFI_STATUS EFIAPI AllocateFromHeap(EFI_MEMORY_TYPE, UINTN Size, VOID** Buffer) {
  *Buffer = std::malloc(Size == 0 ? 1 : Size);
  if (*Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
  ++gOutstanding;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FreeToHeap(VOID* Buffer) {
  std::free(Buffer);
  --gOutstanding;
  return EFI_SUCCESS;
}

// One region: the pages the input's table set occupies.
EFI_STATUS EFIAPI OneRegionMap(UINTN* Size, EFI_MEMORY_DESCRIPTOR* Map, UINTN* Key, UINTN* DescriptorSize,
                               UINT32* Version) {
  *DescriptorSize = sizeof(EFI_MEMORY_DESCRIPTOR);
  *Version = EFI_MEMORY_DESCRIPTOR_VERSION;
  if (*Size < sizeof(EFI_MEMORY_DESCRIPTOR)) {
    *Size = sizeof(EFI_MEMORY_DESCRIPTOR);
    return EFI_BUFFER_TOO_SMALL;
  }
  *Map = EFI_MEMORY_DESCRIPTOR{EfiACPIReclaimMemory, TABLES_BASE, 0, gAcpiPages, 0};
  *Size = sizeof(EFI_MEMORY_DESCRIPTOR);
  *Key = 1;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI DiscardText(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, const CHAR16*) { return EFI_SUCCESS; }
EFI_STATUS EFIAPI KeepAttribute(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, UINTN) { return EFI_SUCCESS; }

UINT8* BindTablesFirmware() {
  void* Tables = mmap(reinterpret_cast<void*>(TABLES_BASE), MAX_TABLES_BYTES, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (Tables != reinterpret_cast<void*>(TABLES_BASE)) Broken("cannot map the tables' address");
  gBootServices.AllocatePool = AllocateFromHeap;
  gBootServices.FreePool = FreeToHeap;
  gBootServices.GetMemoryMap = OneRegionMap;
  gConsole.OutputString = DiscardText;
  gConsole.SetAttribute = KeepAttribute;
  gConsole.Mode = &gConsoleMode;
  gConfiguration = EFI_CONFIGURATION_TABLE{EFI_ACPI_20_TABLE_GUID, Tables};
  gSystemTable.ConOut = &gConsole;
  gSystemTable.BootServices = &gBootServices;
  gSystemTable.NumberOfTableEntries = 1;
  gSystemTable.ConfigurationTable = &gConfiguration;
  BindFirmware(nullptr, &gSystemTable);
  ClearTableParsers();
  if (EFI_ERROR(RegisterTableParsers())) Broken("the parsers do not register");
  return static_cast<UINT8*>(Tables);
}

void WalkAsTableSet(UINT8* Tables, const uint8_t* Data, size_t Size) {
  const size_t Used = Size < MAX_TABLES_BYTES ? Size : MAX_TABLES_BYTES;
  std::memset(Tables, 0, MAX_TABLES_BYTES);
  std::memcpy(Tables, Data, Used);
  gAcpiPages = Used == 0 ? 1 : (Used + EFI_PAGE_SIZE - 1) / EFI_PAGE_SIZE;
  ACPI_VIEW_SETTINGS Settings;
  Settings.MandatoryCheck = TRUE;
  Settings.MandatorySpec = 2;
  (void)ViewAcpiTables(Settings);
}

// A table shorter than its header never reaches a parser.
void ParseAsEveryTable(const uint8_t* Data, size_t Size) {
  if (Size < 36 || Size > 0xFFFFFFFFULL) return;
  std::unique_ptr<UINT8[]> Copy(new UINT8[Size]);
  std::memcpy(Copy.get(), Data, Size);
  static const char* const SIGNATURES[] = {"AEST", "APMT", "BGRT", "DBG2", "DSDT", "ERST", "FACS",
                                           "FACP", "GTDT", "HMAT", "IORT", "APIC", "MCFG", "PCCT",
                                           "PPTT", "RSDP", "SLIT", "SPCR", "SRAT", "SSDT", "XSDT"};
  ResetAcpiView(ACPI_VIEW_SETTINGS{});
  if (EFI_ERROR(LoadTableMemoryMap())) Broken("no memory map");
  for (const char* Signature : SIGNATURES) {
    UINT32 Value = 0;
    std::memcpy(&Value, Signature, 4);
    GetTableParser(Value)(TRUE, Copy.get(), static_cast<UINT32>(Size), Copy[8]);
  }
  FreeTableMemoryMap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static UINT8* const Tables = BindTablesFirmware();
  const size_t Outstanding = gOutstanding;
  WalkAsTableSet(Tables, Data, Size);
  ParseAsEveryTable(Data, Size);
  if (gOutstanding != Outstanding) Broken("pool memory leaked");
  return 0;
}
