/*
 * Holds the names of the sixteen UEFI memory types and looks them up by number.
 */
#include "shell/commands/debug/memory_types.h"

namespace {

// The position is the type number, so Available has to stay eighth, as type 7. Short names keep
// within the ten columns that memmap's listing gives them.
constexpr MEMORY_TYPE_NAME NAMES[NAMED_MEMORY_TYPES] = {
    {u"Reserved", u"Reserved", FALSE},
    {u"LoaderCode", u"LoaderCode", TRUE},
    {u"LoaderData", u"LoaderData", TRUE},
    {u"BS_Code", u"BootServiceCode", TRUE},
    {u"BS_Data", u"BootServiceData", TRUE},
    {u"RT_Code", u"RuntimeCode", TRUE},
    {u"RT_Data", u"RuntimeData", TRUE},
    {u"Available", u"Available", TRUE},
    {u"Unusable", u"UnusableMemory", FALSE},
    {u"ACPI_Recl", u"ACPIReclaimMemory", TRUE},
    {u"ACPI_NVS", u"ACPIMemoryNVS", TRUE},
    {u"MMIO", u"MemoryMappedIO", FALSE},
    {u"MMIO_Port", u"MemoryMappedIOPortSpace", FALSE},
    {u"PalCode", u"PalCode", TRUE},
    {u"Persistent", u"Persistent", TRUE},
    {u"Unaccepted", u"Unaccepted", TRUE},
};

}  // namespace

const MEMORY_TYPE_NAME* MemoryTypeName(UINT32 Type) { return Type < NAMED_MEMORY_TYPES ? &NAMES[Type] : nullptr; }
