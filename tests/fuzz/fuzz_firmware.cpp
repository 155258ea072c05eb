/*
 * Fills static boot-services, console and system tables with small functions backed by the C heap,
 * and hands them to BindFirmware. A target calls Bind before it runs the code under test; the
 * first call maps the region and fills the tables, and later calls return the same pointer.
 * Allocation and release move one shared counter, which a target compares before and after an
 * input. A failed setup or a broken promise ends in Broken, which aborts the process.
 */
#include "tests/fuzz/fuzz_firmware.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace fuzz_firmware {
namespace {

size_t gOutstanding = 0;
EFI_BOOT_SERVICES gBootServices;
EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL gConsole;
SIMPLE_TEXT_OUTPUT_MODE gConsoleMode;
EFI_SYSTEM_TABLE gSystemTable;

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

// A size below one descriptor gets the size needed and EFI_BUFFER_TOO_SMALL, so the caller can
// allocate and ask again.
EFI_STATUS EFIAPI OneRegionMap(UINTN* Size, EFI_MEMORY_DESCRIPTOR* Map, UINTN* Key, UINTN* DescriptorSize,
                               UINT32* Version) {
  *DescriptorSize = sizeof(EFI_MEMORY_DESCRIPTOR);
  *Version = EFI_MEMORY_DESCRIPTOR_VERSION;
  if (*Size < sizeof(EFI_MEMORY_DESCRIPTOR)) {
    *Size = sizeof(EFI_MEMORY_DESCRIPTOR);
    return EFI_BUFFER_TOO_SMALL;
  }
  *Map = EFI_MEMORY_DESCRIPTOR{EfiRuntimeServicesData, REGION_BASE, 0, REGION_SIZE / EFI_PAGE_SIZE, 0};
  *Size = sizeof(EFI_MEMORY_DESCRIPTOR);
  *Key = 1;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI DiscardText(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, const CHAR16*) { return EFI_SUCCESS; }
EFI_STATUS EFIAPI KeepAttribute(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, UINTN) { return EFI_SUCCESS; }

UINT8* MakeRegion() {
  // MAP_FIXED_NOREPLACE fails instead of replacing an existing mapping, and the comparison below
  // also catches a kernel that takes the address as a mere hint.
  void* Region = mmap(reinterpret_cast<void*>(REGION_BASE), REGION_SIZE, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (Region != reinterpret_cast<void*>(REGION_BASE)) Broken("cannot map the region's address");
  gBootServices.AllocatePool = AllocateFromHeap;
  gBootServices.FreePool = FreeToHeap;
  gBootServices.GetMemoryMap = OneRegionMap;
  gConsole.OutputString = DiscardText;
  gConsole.SetAttribute = KeepAttribute;
  gConsole.Mode = &gConsoleMode;
  gSystemTable.ConOut = &gConsole;
  gSystemTable.BootServices = &gBootServices;
  BindFirmware(nullptr, &gSystemTable);
  return static_cast<UINT8*>(Region);
}

}  // namespace

UINT8* Bind() {
  static UINT8* const Region = MakeRegion();
  return Region;
}

size_t Outstanding() { return gOutstanding; }

void Broken(const char* What) {
  std::fprintf(stderr, "fuzz: %s\n", What);
  std::abort();
}

}  // namespace fuzz_firmware
