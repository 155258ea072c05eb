// The host's PCI tree: the root bridge's configuration model and windows,
// the bus driver's children, the device drivers on them, and a tree that
// comes back whole after a disconnect.
#include "hostfw/devices/driver_tree.h"

#include <gtest/gtest.h>

#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/pci_io.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"

namespace hostfw {
namespace {

// Installs a sample PCI tree and inspects it through the boot services and the root bridge, the
// way a firmware client would. One group of checks reads and writes configuration space and memory
// through the bridge; another follows the open-protocol records to see which drivers hold which
// functions. The remaining tests take the tree apart by disconnecting or unloading drivers, and
// look up the handles afresh to see what is left. A second fixture builds the same kind of tree
// with a loop in it.
class DRIVER_TREE_TEST : public FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    ASSERT_EQ(InstallDriverTree(SAMPLE_DATA{}), EFI_SUCCESS);
    AcceptLiveState();
    ASSERT_EQ(BS()->LocateProtocol(&EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, nullptr, reinterpret_cast<VOID**>(&Bridge)),
              EFI_SUCCESS);
  }

  // The handles are copied out and the pool buffer is freed, so callers hold a snapshot. A failed
  // lookup, including one that finds nothing, gives an empty list.
  std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID& Protocol) {
    UINTN Count = 0;
    EFI_HANDLE* Handles = nullptr;
    if (EFI_ERROR(BS()->LocateHandleBuffer(ByProtocol, &Protocol, nullptr, &Count, &Handles))) return {};
    std::vector<EFI_HANDLE> List(Handles, Handles + Count);
    (void)BS()->FreePool(Handles);
    return List;
  }
  // Works like HandlesWith, but returns who has the protocol open on one handle and with which
  // attributes.
  std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> Opens(EFI_HANDLE Handle, const EFI_GUID& Protocol) {
    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Entries = nullptr;
    UINTN Count = 0;
    if (EFI_ERROR(BS()->OpenProtocolInformation(Handle, &Protocol, &Entries, &Count))) return {};
    std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> List(Entries, Entries + Count);
    (void)BS()->FreePool(Entries);
    return List;
  }

  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = nullptr;
};

TEST_F(DRIVER_TREE_TEST, ConfigurationSpaceReadsWritesAndWindows) {
  UINT16 Vendor = 0;
  ASSERT_EQ(Bridge->Pci.Read(Bridge, EfiPciWidthUint16, EfiPciAddress(0, 1, 0, 0), 1, &Vendor), EFI_SUCCESS);
  EXPECT_EQ(Vendor, 0x1234);
  // Reading an empty slot succeeds with all ones, the usual PCI answer; an error is kept for
  // addresses the bridge cannot reach.
  ASSERT_EQ(Bridge->Pci.Read(Bridge, EfiPciWidthUint16, EfiPciAddress(0, 9, 0, 0), 1, &Vendor), EFI_SUCCESS);
  EXPECT_EQ(Vendor, 0xFFFF);  // no device there
  EXPECT_EQ(Bridge->Pci.Read(Bridge, EfiPciWidthUint16, EfiPciAddress(0x40, 0, 0, 0), 1, &Vendor),
            EFI_INVALID_PARAMETER);  // beyond the bridge's buses
  // Four bytes from 0xFFE would end at 0x1002, beyond the 0x1000 bytes of the function.
  EXPECT_EQ(Bridge->Pci.Read(Bridge, EfiPciWidthUint32, EfiPciExtendedAddress(0, 1, 0, 0xFFE), 1, &Vendor),
            EFI_INVALID_PARAMETER);  // past the function's 4 KiB

  // The identity is read-only, the rest keeps what is written.
  UINT32 Value = 0xDEADBEEF;
  // The write reports success although the identity does not change; the read below still finds
  // 0x11111234, whose low half is the vendor 0x1234.
  ASSERT_EQ(Bridge->Pci.Write(Bridge, EfiPciWidthUint32, EfiPciAddress(0, 1, 0, 0), 1, &Value), EFI_SUCCESS);
  ASSERT_EQ(Bridge->Pci.Write(Bridge, EfiPciWidthUint32, EfiPciExtendedAddress(0, 1, 0, 0x140), 1, &Value),
            EFI_SUCCESS);
  UINT32 Read[2] = {};
  ASSERT_EQ(Bridge->Pci.Read(Bridge, EfiPciWidthUint32, EfiPciAddress(0, 1, 0, 0), 1, &Read[0]), EFI_SUCCESS);
  ASSERT_EQ(Bridge->Pci.Read(Bridge, EfiPciWidthUint32, EfiPciExtendedAddress(0, 1, 0, 0x140), 1, &Read[1]),
            EFI_SUCCESS);
  EXPECT_EQ(Read[0], 0x11111234u);
  EXPECT_EQ(Read[1], 0xDEADBEEFu);

  UINT8 Bytes[4] = {1, 2, 3, 4};
  // The four bytes would run up to 0x90000001 and so cross the end of the window, although the
  // first two are inside it.
  EXPECT_EQ(Bridge->Mem.Write(Bridge, EfiPciWidthUint8, 0x8FFFFFFE, 4, Bytes), EFI_INVALID_PARAMETER);
  ASSERT_EQ(Bridge->Mem.Write(Bridge, EfiPciWidthUint8, 0x81000000, 4, Bytes), EFI_SUCCESS);
  UINT32 Word = 0;
  ASSERT_EQ(Bridge->Mem.Read(Bridge, EfiPciWidthUint32, 0x81000000, 1, &Word), EFI_SUCCESS);
  // Four single-byte writes read back as one little-endian word, so the widths share the same
  // storage.
  EXPECT_EQ(Word, 0x04030201u);

  VOID* Resources = nullptr;
  ASSERT_EQ(Bridge->Configuration(Bridge, &Resources), EFI_SUCCESS);
  const auto* Descriptors = static_cast<const UINT8*>(Resources);
  // The resource list is three descriptors of 46 bytes each, which puts the end tag at byte 138.
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Descriptors[I * 46], ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR_TAG);
  EXPECT_EQ(Descriptors[3 * 46], ACPI_END_TAG_DESCRIPTOR_TAG);
}

TEST_F(DRIVER_TREE_TEST, BusChildrenAndTheDriversOnThem) {
  const std::vector<EFI_HANDLE> Functions = HandlesWith(EFI_PCI_IO_PROTOCOL::GUID);
  ASSERT_EQ(Functions.size(), 4u);
  EFI_HANDLE BridgeHandle = HandlesWith(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID).at(0);
  size_t ChildOpens = 0;
  for (const auto& Open : Opens(BridgeHandle, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID)) {
    // The bus driver opens the bridge once on behalf of each child it creates, so this count must
    // equal the number of PCI functions.
    if (Open.Attributes == EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER) ++ChildOpens;
  }
  EXPECT_EQ(ChildOpens, 4u);
  // The display and the network controllers are held exclusively.
  size_t Exclusive = 0;
  for (EFI_HANDLE Function : Functions) {
    for (const auto& Open : Opens(Function, EFI_PCI_IO_PROTOCOL::GUID)) {
      // Both bits must be set and no others, so a driver that holds its function without
      // exclusivity is not counted.
      if (Open.Attributes == (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE)) ++Exclusive;
    }
  }
  EXPECT_EQ(Exclusive, 2u);

  EFI_GRAPHICS_OUTPUT_PROTOCOL* Gop = nullptr;
  ASSERT_EQ(BS()->LocateProtocol(&EFI_GRAPHICS_OUTPUT_PROTOCOL::GUID, nullptr, reinterpret_cast<VOID**>(&Gop)),
            EFI_SUCCESS);
  EXPECT_EQ(Gop->Mode->MaxMode, 4u);
  UINTN Size = 0;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info = nullptr;
  ASSERT_EQ(Gop->QueryMode(Gop, 2, &Size, &Info), EFI_SUCCESS);
  EXPECT_EQ(Info->PixelFormat, PixelBitMask);
  (void)BS()->FreePool(Info);
  // Modes run from 0 to 3, so mode 3 is in range and its query fails as a device error, not as a
  // bad parameter.
  EXPECT_EQ(Gop->QueryMode(Gop, 3, &Size, &Info), EFI_DEVICE_ERROR);
}

TEST_F(DRIVER_TREE_TEST, ReconnectingTheRootBridgeBringsTheTreeBackOnNewHandles) {
  EFI_HANDLE BridgeHandle = HandlesWith(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID).at(0);
  const std::vector<EFI_HANDLE> Before = HandlesWith(EFI_PCI_IO_PROTOCOL::GUID);
  // With no driver and no child named, all drivers on the bridge are stopped and their children go
  // with them.
  ASSERT_EQ(BS()->DisconnectController(BridgeHandle, nullptr, nullptr), EFI_SUCCESS);
  EXPECT_TRUE(HandlesWith(EFI_PCI_IO_PROTOCOL::GUID).empty());
  EXPECT_TRUE(HandlesWith(EFI_GRAPHICS_OUTPUT_PROTOCOL::GUID).empty());
  // The recursive flag is needed to connect drivers to the newly made children; without it the
  // graphics output would not be sure to return.
  ASSERT_EQ(BS()->ConnectController(BridgeHandle, nullptr, nullptr, TRUE), EFI_SUCCESS);
  const std::vector<EFI_HANDLE> After = HandlesWith(EFI_PCI_IO_PROTOCOL::GUID);
  ASSERT_EQ(After.size(), Before.size());
  for (EFI_HANDLE New : After) {
    // Handles kept from before the disconnect are stale, so code that reconnects a tree has to
    // look them up again.
    for (EFI_HANDLE Old : Before) EXPECT_NE(New, Old);
  }
  EXPECT_EQ(HandlesWith(EFI_GRAPHICS_OUTPUT_PROTOCOL::GUID).size(), 1u);
  AcceptLiveState();
}

TEST_F(DRIVER_TREE_TEST, OnlyTheIdleDriverCanBeUnloaded) {
  size_t Unloaded = 0, Refused = 0;
  // The loop walks a snapshot, so unloading a driver does not disturb the iteration.
  for (EFI_HANDLE Driver : HandlesWith(EFI_DRIVER_BINDING_PROTOCOL::GUID)) {
    EFI_LOADED_IMAGE_PROTOCOL* Image = nullptr;
    // A binding handle without a loaded image has nothing to unload and counts in neither total.
    if (EFI_ERROR(BS()->HandleProtocol(Driver, &EFI_LOADED_IMAGE_PROTOCOL::GUID, reinterpret_cast<VOID**>(&Image)))) {
      continue;
    }
    const EFI_STATUS Status = BS()->UnloadImage(Driver);
    if (Status == EFI_SUCCESS) ++Unloaded;
    if (Status == EFI_UNSUPPORTED) ++Refused;
  }
  // A status other than success or EFI_UNSUPPORTED would be missing from both counters and so make
  // one of these totals fall short.
  EXPECT_EQ(Unloaded, 1u);
  EXPECT_EQ(Refused, 3u);
  AcceptLiveState();
}

}  // namespace
}  // namespace hostfw

namespace hostfw {
namespace {

// The misbehaving driver makes the root bridge a child of the USB controller
// below it: taking the tree down must still end.
class LOOPED_TREE_TEST : public FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    SAMPLE_DATA Data;
    // The flag has to be set before the install, which takes the data that shapes the tree.
    Data.Cycle = true;
    ASSERT_EQ(InstallDriverTree(Data), EFI_SUCCESS);
    AcceptLiveState();
  }
};

// Returning at all is the result being tested: the disconnect's status is discarded, and an
// endless walk would show as a hang, not as a failed expectation.
TEST_F(LOOPED_TREE_TEST, DisconnectingTheRootEnds) {
  EFI_HANDLE Bridge = nullptr;
  // The size is in bytes and has room for one handle, so a second root bridge would make the
  // lookup fail with EFI_BUFFER_TOO_SMALL.
  UINTN Size = sizeof(Bridge);
  ASSERT_EQ(BS()->LocateHandle(ByProtocol, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, nullptr, &Size, &Bridge),
            EFI_SUCCESS);
  (void)BS()->DisconnectController(Bridge, nullptr, nullptr);
  AcceptLiveState();
}

}  // namespace
}  // namespace hostfw
