// The fixture of the support-library tests: the in-process host firmware, with
// a way to set the platform language the HII lookup reads.
#pragma once

#include <cstring>

#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/global_variable.h"

namespace argfmt_test {

class ARGFMT_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetPlatformLang(const char* Language) {
    ASSERT_EQ(RT()->SetVariable(u"PlatformLang", &EFI_GLOBAL_VARIABLE,
                                EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS,
                                std::strlen(Language) + 1, const_cast<char*>(Language)),
              EFI_SUCCESS);
  }
  // The Nth pool allocation from now on fails; 0 turns the failure off.
  void FailAllocation(UINT64 N) { Firmware().Memory().FailAllocation(N); }
};

}  // namespace argfmt_test
