// The fuzz target of the form browser's IFR reader. Every input is a package
// list as a driver hands it to the HII database, parsed in a pool block of
// exactly its size, so that a read past it is a sanitizer report. Broken
// promises abort:
//  - a refused list gives EFI_INVALID_PARAMETER with its fault's place inside
//    the list, or EFI_NOT_FOUND, and no form set;
//  - pool memory made by one input is freed by the end of it.
#include <cstring>

#include "browser/forms/form_set_parser.h"
#include "platform/runtime/pool.h"
#include "tests/fuzz/fuzz_firmware.h"

namespace {

void IgnoreUnknownOpcode(UINT8, UINTN) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  (void)fuzz_firmware::Bind();
  const size_t Outstanding = fuzz_firmware::Outstanding();
  auto* List = static_cast<UINT8*>(AllocatePool(Size == 0 ? 1 : Size));
  if (List == nullptr) fuzz_firmware::Broken("no memory for the input");
  if (Size != 0) std::memcpy(List, Data, Size);
  FORM_SET* FormSet = nullptr;
  FORM_SET_FAULT Fault = {};
  const EFI_STATUS Status = ParseFormSet(List, Size, nullptr, IgnoreUnknownOpcode, &FormSet, &Fault);
  if (Status == EFI_SUCCESS) {
    if (FormSet == nullptr) fuzz_firmware::Broken("a parsed form set that is not there");
    FreeFormSet(FormSet);
  } else {
    if (FormSet != nullptr) fuzz_firmware::Broken("a refused list left a form set");
    if (Status != EFI_INVALID_PARAMETER && Status != EFI_NOT_FOUND) fuzz_firmware::Broken("an unexpected status");
    if (Status == EFI_INVALID_PARAMETER && Fault.Offset > Size) fuzz_firmware::Broken("a fault outside the list");
    FreePool(List);
  }
  if (fuzz_firmware::Outstanding() != Outstanding) fuzz_firmware::Broken("pool memory leaked");
  return 0;
}
