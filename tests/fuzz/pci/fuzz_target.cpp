// The PCI viewer's fuzz target: every input is one function's configuration
// space (cut or padded with all ones to 4 KiB, as an absent register reads),
// in a heap block of exactly that size, interpreted as pci -i does: the
// header, the capability list, the PCI Express capability and every
// extended capability.
#include <cstring>
#include <memory>

#include "shell/commands/pci/pci_header_view.h"
#include "shell/commands/pci/pcie_capability_view.h"
#include "shell/commands/pci/pcie_extended_view.h"
#include "tests/fuzz/fuzz_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  (void)fuzz_firmware::Bind();
  const size_t Outstanding = fuzz_firmware::Outstanding();
  std::unique_ptr<UINT8[]> Space(new UINT8[PCI_CONFIG_SIZE]);
  std::memset(Space.get(), 0xFF, PCI_CONFIG_SIZE);
  std::memcpy(Space.get(), Data, Size < PCI_CONFIG_SIZE ? Size : PCI_CONFIG_SIZE);
  auto& Header = *reinterpret_cast<UINT8(*)[PCI_HEADER_SIZE]>(Space.get());
  PrintPciHeader(Header);
  const UINT8 Express = FindCapability(Header, PCI_CAPABILITY_ID_EXPRESS);
  if (Express != 0) PrintPcieCapability(Header, Express);
  PrintExtendedCapabilities(Space.get(), PcieMaximumLinkWidth(Header, Express), FALSE, 0);
  if (fuzz_firmware::Outstanding() != Outstanding) fuzz_firmware::Broken("pool memory leaked");
  return 0;
}
