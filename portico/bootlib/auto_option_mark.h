// The mark of the boot options the automatic refresh makes for the devices it
// finds: their whole optional data is this GUID. Only marked options are ever
// deleted by the refresh, so an option a user made is never lost.
#pragma once

#include "portico/bootlib/load_option.h"

inline constexpr EFI_GUID AUTO_OPTION_MARK = {0x8108ac4e, 0x9f11, 0x4d59, {0x85, 0x0e, 0xe2, 0x1a, 0x52, 0x2c, 0x59, 0xb2}};

inline bool IsAutoOption(const LOAD_OPTION_RECORD& Record) {
  return Record.OptionalDataSize == sizeof(EFI_GUID) && Record.OptionalData &&
         CompareMem(Record.OptionalData.Get(), &AUTO_OPTION_MARK, sizeof(EFI_GUID)) == 0;
}
