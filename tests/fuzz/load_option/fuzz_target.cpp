// The fuzz target of the load-option reader shared by bcfg and the front
// page. Every input is a Boot#### variable's bytes, in a heap block of
// exactly their size, so that a read past them is a sanitizer report. Broken
// promises abort:
//  - an option the checks accept is copied into a record, and the record
//    written back gives the very bytes it came from;
//  - a refused option is refused by the record reader too;
//  - pool memory made by one input is freed by the end of it.
#include <cstring>
#include <memory>

#include "portico/bootlib/load_option.h"
#include "tests/fuzz/fuzz_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  (void)fuzz_firmware::Bind();
  const size_t Outstanding = fuzz_firmware::Outstanding();
  std::unique_ptr<UINT8[]> Bytes(new UINT8[Size == 0 ? 1 : Size]);
  if (Size != 0) std::memcpy(Bytes.get(), Data, Size);
  {
    const bool Accepted = !ParseLoadOption(Bytes.get(), Size).IsError();
    STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> Record = LoadOptionFromBytes(Bytes.get(), Size);
    if (Record.IsError() == Accepted) fuzz_firmware::Broken("the checks and the record reader disagree");
    if (Accepted) {
      STATUS_OR<LOAD_OPTION_BYTES> Written = LoadOptionToBytes(*Record.Value());
      if (Written.IsError()) fuzz_firmware::Broken("an accepted option cannot be written back");
      const LOAD_OPTION_BYTES& Back = Written.Value();
      if (Back.Size != Size || std::memcmp(Back.Data.Get(), Bytes.get(), Size) != 0) {
        fuzz_firmware::Broken("an accepted option does not write back to its bytes");
      }
    }
  }
  if (fuzz_firmware::Outstanding() != Outstanding) fuzz_firmware::Broken("pool memory leaked");
  return 0;
}
