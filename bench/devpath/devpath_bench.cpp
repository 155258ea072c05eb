// Conversions per second, both ways, of the device path of a typical boot option:
// a GPT partition on a SATA disk behind a PCI root bridge, and the loader file.
#include <benchmark/benchmark.h>

#include "devpath/devpath.h"
#include "tests/fuzz/devpath/pool_only_firmware.h"

namespace {

const CHAR16 BOOT_OPTION[] =
    u"PciRoot(0x0)/Pci(0x1,0x1)/Sata(0x0,0xFFFF,0x0)/"
    u"HD(1,GPT,3E3C2A65-5F8B-4A3E-9D5C-7B1A2F6E4D10,0x800,0x100000)/\\EFI\\BOOT\\BOOTAA64.EFI";

void BM_DevicePathToText(benchmark::State& State) {
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
  if (EFI_ERROR(ConvertTextToDevicePath(BOOT_OPTION, &Path))) {
    State.SkipWithError("the boot option does not convert");
    return;
  }
  const BOOLEAN DisplayOnly = State.range(0) != 0 ? TRUE : FALSE;
  for (auto _ : State) {
    CHAR16* Text = ConvertDevicePathToText(Path, DisplayOnly, FALSE);
    benchmark::DoNotOptimize(Text);
    FreePool(Text);
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()));
  FreePool(Path);
}
BENCHMARK(BM_DevicePathToText)->ArgName("display_only")->Arg(0)->Arg(1);

void BM_TextToDevicePath(benchmark::State& State) {
  for (auto _ : State) {
    EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
    benchmark::DoNotOptimize(ConvertTextToDevicePath(BOOT_OPTION, &Path));
    FreePool(Path);
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()));
}
BENCHMARK(BM_TextToDevicePath);

}  // namespace

int main(int Argc, char** Argv) {
  BindPoolOnlyFirmware();
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
