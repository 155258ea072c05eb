// The processor family names of types 4 (Processor Family and Processor
// Family 2).
#pragma once

#include "platform/uefi/base.h"

// The name of Family (1 to 0xFF from Processor Family, more from Processor
// Family 2), or nullptr when it has none.
const CHAR8* ProcessorFamilyName(UINT16 Family);
