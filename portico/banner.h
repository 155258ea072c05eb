// The front page's banner: what the platform is, read from its SMBIOS
// structures (product, processor and its speed, firmware version, memory).
#pragma once

#include "platform/runtime/pool.h"
#include "portico/smbios_records.h"

struct BANNER_TEXTS {
  POOL_PTR<CHAR16> ProductName;       // type 1, product name
  POOL_PTR<CHAR16> ProcessorVersion;  // first populated type 4
  POOL_PTR<CHAR16> ProcessorSpeed;    // its current speed, "2.50 GHz"
  POOL_PTR<CHAR16> BiosVersion;       // type 0
  POOL_PTR<CHAR16> MemorySize;        // every type 19 added up, "1024       MB RAM"
};

// Reads the banner texts from the structures; a text no structure gives
// stays nullptr (the memory size is there whenever any structure is). Any texts made before memory ran out are kept.
BANNER_TEXTS ReadBannerTexts(SMBIOS_RECORDS Records);

// "2.50 GHz" for 2500 MHz: whole gigahertz, then two digits of the rest.
CHAR16* ProcessorSpeedText(UINT16 Megahertz);
// The megabytes left-justified in ten columns, then " MB RAM".
CHAR16* MemorySizeText(UINT64 Megabytes);
