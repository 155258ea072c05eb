// Every allocation checked: each conversion and utility is run with its first,
// second, ... allocation failing until it gets through; every failed run must
// answer with nothing (or EFI_OUT_OF_RESOURCES) and leave no pool memory behind.
#include <functional>

#include "tests/unit/devpath/devpath_fixture.h"

namespace {

constexpr const char* BOOT_OPTION =
    "PciRoot(0x0)/Pci(0x1,0x1)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,12345678-1234-5678-9ABC-DEF012345678,0x800,0x100000)/"
    "\\EFI\\BOOT\\BOOTAA64.EFI,UsbWwid(0x1,0x2,0x3,\"SERIAL\")";

class DEVPATH_OUT_OF_MEMORY_TEST : public DEVPATH_TEST {
 protected:
  // Runs Operation (true: it succeeded and freed what it made) with the Nth
  // allocation failing, for N = 1, 2, ... until it succeeds.
  void FailEachAllocation(const char* What, const std::function<bool()>& Operation) {
    SCOPED_TRACE(What);
    for (uint64_t N = 1; N < 200; ++N) {
      const uint64_t Serial = Firmware().Memory().Serial();
      Firmware().Memory().FailAllocation(N);
      const bool Succeeded = Operation();
      Firmware().Memory().FailAllocation(0);
      EXPECT_TRUE(Firmware().Memory().LiveSince(Serial).empty()) << "allocation " << N;
      if (Succeeded) {
        EXPECT_GT(N, 1u) << "the operation allocates nothing";
        return;
      }
    }
    ADD_FAILURE() << "never succeeded";
  }
};

TEST_F(DEVPATH_OUT_OF_MEMORY_TEST, EveryFailedAllocationIsReportedAndReleased) {
  DEVICE_PATH_PTR Path = Parse(BOOT_OPTION);
  ASSERT_TRUE(Path);

  FailEachAllocation("text to path", [] {
    EFI_DEVICE_PATH_PROTOCOL* Made = nullptr;
    const EFI_STATUS Status = ConvertTextToDevicePath(Wide(BOOT_OPTION).c_str(), &Made);
    if (EFI_ERROR(Status)) {
      EXPECT_EQ(Status, EFI_OUT_OF_RESOURCES);
      EXPECT_EQ(Made, nullptr);
      return false;
    }
    FreePool(Made);
    return true;
  });
  for (const bool DisplayOnly : {false, true}) {
    FailEachAllocation("path to text", [&] {
      CHAR16* Text = ConvertDevicePathToText(Path.Get(), DisplayOnly, TRUE);
      FreePool(Text);
      return Text != nullptr;
    });
  }
  FailEachAllocation("append", [&] {
    EFI_DEVICE_PATH_PROTOCOL* Made = AppendDevicePath(Path.Get(), Path.Get());
    FreePool(Made);
    return Made != nullptr;
  });
  FailEachAllocation("file path", [&] {
    EFI_DEVICE_PATH_PROTOCOL* Made = CreateFileDevicePath(Path.Get(), u"\\x.efi");
    FreePool(Made);
    return Made != nullptr;
  });
  FailEachAllocation("instance", [&] {
    const EFI_DEVICE_PATH_PROTOCOL* Cursor = Path.Get();
    EFI_DEVICE_PATH_PROTOCOL* Made = GetNextDevicePathInstance(&Cursor, nullptr);
    FreePool(Made);
    return Made != nullptr;
  });
}

}  // namespace
