// Consistent mapping names: the letters-and-digits sequence, the
// hardware-identifying paths, and whole names of SATA partitions and USB
// sticks as the node serialisers build them.
#include "shell/lib/consistent_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devpath/devpath.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/usb_io.h"
#include "shell/lib/consistent_name_text.h"

namespace {

// A device path under construction, as the bytes a driver would produce.
class PATH {
 public:
  // Appends one node as raw bytes. The node is taken by value, so its header is filled in on a
  // copy, and the structure's size serves as the node length; it therefore has to be packed and
  // shorter than 256 bytes. Nodes must be added before the first Get, which closes the path.
  template <typename NODE>
  PATH& Add(UINT8 Type, UINT8 SubType, NODE Node) {
    Node.Header.Type = Type;
    Node.Header.SubType = SubType;
    Node.Header.Length[0] = static_cast<UINT8>(sizeof(NODE));
    Node.Header.Length[1] = 0;
    const auto* Bytes = reinterpret_cast<const UINT8*>(&Node);
    Bytes_.insert(Bytes_.end(), Bytes, Bytes + sizeof(NODE));
    return *this;
  }
  PATH& PciRoot() { return Add(ACPI_DEVICE_PATH, ACPI_DP, ACPI_HID_DEVICE_PATH{{}, EisaPnpId(0x0A03), 0}); }
  PATH& Pci(UINT8 Device, UINT8 Function) {
    // The node stores the function before the device, the reverse of this method's arguments.
    return Add(HARDWARE_DEVICE_PATH, HW_PCI_DP, PCI_DEVICE_PATH{{}, Function, Device});
  }
  PATH& Sata(UINT16 Port, UINT16 Multiplier, UINT16 Lun) {
    return Add(MESSAGING_DEVICE_PATH, MSG_SATA_DP, SATA_DEVICE_PATH{{}, Port, Multiplier, Lun});
  }
  PATH& Usb(UINT8 Port, UINT8 Interface) {
    return Add(MESSAGING_DEVICE_PATH, MSG_USB_DP, USB_DEVICE_PATH{{}, Port, Interface});
  }
  PATH& Partition(UINT32 Number) {
    // Everything but the number is fixed, so two partitions on one disk differ in nothing else.
    HARDDRIVE_DEVICE_PATH Node = {};
    Node.PartitionNumber = Number;
    Node.PartitionStart = 0x800;
    Node.PartitionSize = 0x1000;
    Node.MBRType = MBR_TYPE_EFI_PARTITION_TABLE_HEADER;
    Node.SignatureType = SIGNATURE_TYPE_GUID;
    return Add(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, Node);
  }
  EFI_DEVICE_PATH_PROTOCOL* Get() {
    // The end node is added once, so Get can be called repeatedly. The pointer leads into Bytes_
    // and holds only as long as this PATH exists and gets no more nodes.
    if (!Finished_) {
      const UINT8 End[4] = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0};
      Bytes_.insert(Bytes_.end(), End, End + 4);
      Finished_ = true;
    }
    return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Bytes_.data());
  }

 private:
  std::vector<UINT8> Bytes_;
  bool Finished_ = false;
};

// Null becomes "(null)", which is how a test expects a device that gets no name.
std::string Text(const CHAR16* Name) { return Name == nullptr ? "(null)" : std::string(Name, Name + StrLen(Name)); }

struct NUMBER_CASE {
  std::vector<UINT64> Numbers;
  const char* Expected;
};

class CONSISTENT_NAMES : public hostfw::FIRMWARE_TEST {};

TEST_F(CONSISTENT_NAMES, NumbersAlternateBetweenBase25LettersAndDecimal) {
  // The first number is written in letters, the next in decimal, and so on. Letters are base 25
  // with a = 0 and y = 24, highest digit first: 25 is 1, 0 or "ba", and 626 is 1, 0, 1 or "bab",
  // while a second 626 stays decimal.
  const NUMBER_CASE Cases[] = {
      {{0}, "a"}, {{24}, "y"}, {{25}, "ba"}, {{0, 65535, 0, 1}, "a65535a1"}, {{626, 626}, "bab626"}, {{1, 2, 3}, "b2d"},
  };
  for (const NUMBER_CASE& Case : Cases) {
    // The name remembers whose turn it is, so each case needs a new one to start with letters.
    CONSISTENT_NAME_TEXT Name;
    for (UINT64 Number : Case.Numbers) ASSERT_TRUE(Name.AppendNumber(Number));
    EXPECT_EQ(Text(Name.Text()), Case.Expected);
  }
}

TEST_F(CONSISTENT_NAMES, HexTextBecomesLettersOrDigitsAndDropsTheRest) {
  CONSISTENT_NAME_TEXT Name;
  ASSERT_TRUE(Name.AppendHexText(u"09aF-x"));  // letters: 0->a 9->j a->k F->p
  ASSERT_TRUE(Name.AppendHexText(u"01:2b"));   // digits: 0 16 2 11
  // Each call takes one turn, however many characters it adds. After two calls it is the letters'
  // turn again, and 3 becomes "d".
  ASSERT_TRUE(Name.AppendNumber(3));           // letters again
  EXPECT_EQ(Text(Name.Text()), "ajkp016211d");
}

TEST_F(CONSISTENT_NAMES, HardwarePathKeepsHardwareNodesAndCountsTheOthers) {
  PATH Partition;
  // The SATA and partition nodes come after the last PCI node, so they vanish without leaving
  // placeholders.
  Partition.PciRoot().Pci(0x1F, 2).Sata(0, 0xFFFF, 0).Partition(1);
  PATH Bridge;
  // Here other nodes stand between the PCI nodes: the USB node raises the count to 1, the SATA
  // node to 2.
  Bridge.PciRoot().Pci(0x1C, 0).Usb(1, 0).Pci(0, 0).Sata(0, 0, 0).Pci(1, 0);
  DEVICE_PATH_PTR HardwareOfPartition(HardwareIdentifyingPath(Partition.Get()));
  DEVICE_PATH_PTR HardwareOfBridge(HardwareIdentifyingPath(Bridge.Get()));
  POOL_PTR<CHAR16> First(ConvertDevicePathToText(HardwareOfPartition.Get(), FALSE, FALSE));
  POOL_PTR<CHAR16> Second(ConvertDevicePathToText(HardwareOfBridge.Get(), FALSE, FALSE));
  EXPECT_EQ(Text(First.Get()), "PciRoot(0x0)/Pci(0x1F,0x2)");
  // One placeholder before the Pci after USB, two before the last Pci: the
  // count is never reset.
  PATH Expected;
  Expected.PciRoot().Pci(0x1C, 0);
  // Copies the common start without its last four bytes, the end node, so that the remaining nodes
  // can follow.
  std::vector<UINT8> Bytes(reinterpret_cast<UINT8*>(Expected.Get()),
                           reinterpret_cast<UINT8*>(Expected.Get()) + GetDevicePathSize(Expected.Get()) - 4);
  const UINT8 Placeholder[4] = {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, 4, 0};
  const UINT8 Pci00[6] = {HARDWARE_DEVICE_PATH, HW_PCI_DP, 6, 0, 0, 0};
  // After the four header bytes come function 0 and device 1, matching Pci(1, 0) above.
  const UINT8 Pci10[6] = {HARDWARE_DEVICE_PATH, HW_PCI_DP, 6, 0, 0, 1};
  const UINT8 End[4] = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0};
  Bytes.insert(Bytes.end(), Placeholder, Placeholder + 4);
  Bytes.insert(Bytes.end(), Pci00, Pci00 + 6);
  for (int I = 0; I < 2; ++I) Bytes.insert(Bytes.end(), Placeholder, Placeholder + 4);
  Bytes.insert(Bytes.end(), Pci10, Pci10 + 6);
  Bytes.insert(Bytes.end(), End, End + 4);
  // The sizes have to agree first, or the comparison below could read past the shorter path.
  ASSERT_EQ(GetDevicePathSize(HardwareOfBridge.Get()), Bytes.size());
  EXPECT_EQ(std::memcmp(HardwareOfBridge.Get(), Bytes.data(), Bytes.size()), 0);
}

TEST_F(CONSISTENT_NAMES, SataPartitionsAreNamedByPortMultiplierLunAndPartition) {
  PATH First;
  First.PciRoot().Pci(0x1, 0).Sata(0, 0xFFFF, 0).Partition(1);
  PATH Sibling;
  // The same controller and port as First, so it is found through the same table entry although
  // only First's hardware path was put in.
  Sibling.PciRoot().Pci(0x1, 0).Sata(0, 0xFFFF, 0).Partition(2);
  PATH Later;
  Later.PciRoot().Pci(0x1F, 2).Sata(3, 0, 1).Partition(1);
  PATH Elsewhere;
  Elsewhere.PciRoot().Pci(0x2, 0).Sata(0, 0, 0).Partition(1);
  DEVICE_PATH_PTR Hardware0(HardwareIdentifyingPath(First.Get()));
  DEVICE_PATH_PTR Hardware1(HardwareIdentifyingPath(Later.Get()));
  // The table ends with a null entry. A path's index in it becomes the number after the prefix, so
  // the order matters.
  EFI_DEVICE_PATH_PROTOCOL* Table[] = {Hardware0.Get(), Hardware1.Get(), nullptr};
  POOL_PTR<CHAR16> Name1(ConsistentName(First.Get(), Table));
  POOL_PTR<CHAR16> Name2(ConsistentName(Sibling.Get(), Table));
  POOL_PTR<CHAR16> Name3(ConsistentName(Later.Get(), Table));
  POOL_PTR<CHAR16> Name4(ConsistentName(Elsewhere.Get(), Table));
  EXPECT_EQ(Text(Name1.Get()), "HD0a65535a1:");
  EXPECT_EQ(Text(Name2.Get()), "HD0a65535a2:");
  // Table entry 1, then port 3 as "d", multiplier 0 as "0", LUN 1 as "b" and partition 1 as "1".
  EXPECT_EQ(Text(Name3.Get()), "HD1d0b1:");
  // The PCI device 2 of this path is in no table entry, so there is no name.
  EXPECT_EQ(Text(Name4.Get()), "(null)");
}

// A USB mass-storage interface that reports a fixed class and subclass.
struct FAKE_USB_IO {
  // Has to stay the first member: the fake casts the protocol pointer it receives back to the
  // whole structure.
  EFI_USB_IO_PROTOCOL Protocol;
  UINT8 Class;
  UINT8 SubClass;
};

EFI_STATUS EFIAPI FakeInterfaceDescriptor(EFI_USB_IO_PROTOCOL* This, EFI_USB_INTERFACE_DESCRIPTOR* Descriptor) {
  const auto* Fake = reinterpret_cast<FAKE_USB_IO*>(This);
  *Descriptor = {};
  Descriptor->InterfaceClass = Fake->Class;
  Descriptor->InterfaceSubClass = Fake->SubClass;
  return EFI_SUCCESS;
}

TEST_F(CONSISTENT_NAMES, UsbMassStorageTakesItsMediaTypeFromTheInterface) {
  PATH Stick;
  Stick.PciRoot().Pci(0x14, 0).Usb(2, 0);
  PATH Cdrom;
  Cdrom.PciRoot().Pci(0x14, 0).Usb(3, 1);
  FAKE_USB_IO StickIo = {};
  StickIo.Protocol.UsbGetInterfaceDescriptor = FakeInterfaceDescriptor;
  // Class 8 is mass storage. Subclass 6, the SCSI command set, gives "HD", and subclass 2, used by
  // CD drives, gives "CD".
  StickIo.Class = 8;
  StickIo.SubClass = 6;
  FAKE_USB_IO CdromIo = StickIo;
  CdromIo.SubClass = 2;
  // Installing on a null handle creates a new one. The path and the USB interface go on the same
  // handle, because ConsistentName is given only a path and has to reach the interface from there.
  EFI_HANDLE StickHandle = nullptr;
  EFI_HANDLE CdromHandle = nullptr;
  ASSERT_EQ(
      BS()->InstallProtocolInterface(&StickHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, Stick.Get()),
      EFI_SUCCESS);
  ASSERT_EQ(BS()->InstallProtocolInterface(&StickHandle, &EFI_USB_IO_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &StickIo),
            EFI_SUCCESS);
  ASSERT_EQ(
      BS()->InstallProtocolInterface(&CdromHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, Cdrom.Get()),
      EFI_SUCCESS);
  ASSERT_EQ(BS()->InstallProtocolInterface(&CdromHandle, &EFI_USB_IO_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &CdromIo),
            EFI_SUCCESS);
  // This path is installed on no handle, so there is no interface to ask and the name falls back
  // to the "F" prefix.
  PATH NoUsbIo;
  NoUsbIo.PciRoot().Pci(0x14, 0).Usb(4, 0);

  DEVICE_PATH_PTR Hardware(HardwareIdentifyingPath(Stick.Get()));
  // One entry serves all three devices, as they share the PCI node and differ only in the USB
  // node.
  EFI_DEVICE_PATH_PROTOCOL* Table[] = {Hardware.Get(), nullptr};
  POOL_PTR<CHAR16> StickName(ConsistentName(Stick.Get(), Table));
  POOL_PTR<CHAR16> CdromName(ConsistentName(Cdrom.Get(), Table));
  POOL_PTR<CHAR16> OtherName(ConsistentName(NoUsbIo.Get(), Table));
  // The hard-disk prefix comes from the interface before any partition node.
  EXPECT_EQ(Text(StickName.Get()), "HD0c0:");
  // Table entry 0, then port 3 as "d" and interface 1 as "1".
  EXPECT_EQ(Text(CdromName.Get()), "CD0d1:");
  EXPECT_EQ(Text(OtherName.Get()), "F0e0:");

  // The installed interfaces are locals of this test, so they have to leave the handle database
  // before it returns.
  EXPECT_EQ(BS()->UninstallProtocolInterface(StickHandle, &EFI_USB_IO_PROTOCOL::GUID, &StickIo), EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallProtocolInterface(StickHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, Stick.Get()), EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallProtocolInterface(CdromHandle, &EFI_USB_IO_PROTOCOL::GUID, &CdromIo), EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallProtocolInterface(CdromHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, Cdrom.Get()), EFI_SUCCESS);
}

}  // namespace
