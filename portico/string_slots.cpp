/*
 * Hands out string ids slot by slot: Used_ counts those taken in this build, Count_ those held,
 * and a new string is made only once the held ones run out.
 */
#include "portico/string_slots.h"

#include "portico/package_strings.h"

EFI_STRING_ID STRING_SLOTS::Next(EFI_HII_HANDLE List, const CHAR16* Text) {
  if (Used_ < Count_) {
    const EFI_STRING_ID Id = Ids_[Used_];
    if (EFI_ERROR(SetPackageString(List, Id, Text))) return 0;
    ++Used_;
    return Id;
  }
  const EFI_STRING_ID Id = NewPackageString(List, Text);
  if (Id == 0) return 0;
  auto* Grown = static_cast<EFI_STRING_ID*>(
      ReallocatePool(Ids_.Get(), Count_ * sizeof(EFI_STRING_ID), (Count_ + 1) * sizeof(EFI_STRING_ID)));
  // Without room to remember it the string still serves this build.
  if (Grown == nullptr) return Id;
  (void)Ids_.Release();
  // ReallocatePool has already freed the old array, hence the Release above; Reset alone would
  // free it a second time.
  Ids_.Reset(Grown);
  Ids_[Count_++] = Id;
  ++Used_;
  return Id;
}

void STRING_SLOTS::Clear() {
  Ids_.Reset();
  Count_ = 0;
  Used_ = 0;
}
