// Hardware nodes: Pci, PcCard, MemoryMapped, Ctrl, BMC (VenHw is with the vendor forms).
#include "devpath/node_table.h"

bool PciToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Pci = NodeAs<PCI_DEVICE_PATH>(Node);
  // Returning false makes WriteNode fall back to the generic form; the other writers here decline
  // in the same way.
  if (Pci == nullptr) return false;
  Writer.Open(u"Pci");
  // The text puts the device before the function, while the UEFI structure stores the function
  // first. PciFromText names the fields too, so Pci(0x1F,0x2) gives device 0x1F and function 2.
  Writer.Hex(Pci->Device);
  Writer.Hex(Pci->Function);
  Writer.Close();
  return true;
}

EFI_STATUS PciFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Pci = Builder.New<PCI_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_PCI_DP);
  // The builder knows why no node could be made, so its status is passed on.
  if (Pci == nullptr) return Builder.Status();
  Pci->Device = Arguments.U8(0);
  Pci->Function = Arguments.U8(1);
  // The reads above return plain values, so the verdict on the arguments comes from Finish, which
  // is given the number of arguments this form takes.
  return Arguments.Finish(2);
}

bool PcCardToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Card = NodeAs<PCCARD_DEVICE_PATH>(Node);
  if (Card == nullptr) return false;
  Writer.Open(u"PcCard");
  // PcCardFromText reads this back as a single byte.
  Writer.Hex(Card->FunctionNumber);
  Writer.Close();
  return true;
}

EFI_STATUS PcCardFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Card = Builder.New<PCCARD_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_PCCARD_DP);
  if (Card == nullptr) return Builder.Status();
  Card->FunctionNumber = Arguments.U8(0);
  return Arguments.Finish(1);
}

bool MemoryMappedToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Memory = NodeAs<MEMMAP_DEVICE_PATH>(Node);
  if (Memory == nullptr) return false;
  Writer.Open(u"MemoryMapped");
  // The three values must stay in this order, type, start, end, because MemoryMappedFromText finds
  // them by index.
  Writer.Hex(Memory->MemoryType);
  Writer.Hex(Memory->StartingAddress);
  Writer.Hex(Memory->EndingAddress);
  Writer.Close();
  return true;
}

EFI_STATUS MemoryMappedFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Memory = Builder.New<MEMMAP_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_MEMMAP_DP);
  if (Memory == nullptr) return Builder.Status();
  Memory->MemoryType = Arguments.U32(0);
  // The addresses take the full 64 bits, unlike the 32-bit memory type before them.
  Memory->StartingAddress = Arguments.U64(1);
  Memory->EndingAddress = Arguments.U64(2);
  return Arguments.Finish(3);
}

bool ControllerToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Controller = NodeAs<CONTROLLER_DEVICE_PATH>(Node);
  if (Controller == nullptr) return false;
  // The text name is shorter than the structure name, so the table row that leads to
  // ControllerFromText has to use Ctrl as well.
  Writer.Open(u"Ctrl");
  Writer.Hex(Controller->ControllerNumber);
  Writer.Close();
  return true;
}

EFI_STATUS ControllerFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Controller = Builder.New<CONTROLLER_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP);
  if (Controller == nullptr) return Builder.Status();
  // The controller number is a 32-bit field, hence U32 and not the U8 used for PCI and PC Card
  // functions.
  Controller->ControllerNumber = Arguments.U32(0);
  return Arguments.Finish(1);
}

bool BmcToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Bmc = NodeAs<BMC_DEVICE_PATH>(Node);
  if (Bmc == nullptr) return false;
  Writer.Open(u"BMC");
  // The interface type comes first and the address second; BmcFromText expects the same order.
  Writer.Hex(Bmc->InterfaceType);
  Writer.Hex(Bmc->BaseAddress);
  Writer.Close();
  return true;
}

EFI_STATUS BmcFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Bmc = Builder.New<BMC_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_BMC_DP);
  if (Bmc == nullptr) return Builder.Status();
  // The interface type is a single byte, while the base address is read as 64 bits.
  Bmc->InterfaceType = Arguments.U8(0);
  Bmc->BaseAddress = Arguments.U64(1);
  return Arguments.Finish(2);
}
