// Sizes, copies, concatenation, instances, file paths and comparison; and the
// answers to malformed binary paths, which must never be read past their bounds.
#include <cstring>

#include "tests/unit/devpath/devpath_fixture.h"

namespace {

// Runs the size, copy, append, instance, file path and compare functions on paths parsed from text
// or laid out as literal bytes, and checks the results as text, bytes or sizes. What the library
// allocates goes into DEVICE_PATH_PTR or POOL_PTR, so that it is released before the fixture looks
// for leaks. The later tests turn to ValidateDevicePath and the bounded text conversion, which get
// a buffer size and must stop at it.
TEST_F(DEVPATH_TEST, SizeAndDuplicate) {
  DEVICE_PATH_PTR Path = Parse("PciRoot(0x0)/Pci(0x1,0x0)");
  ASSERT_TRUE(Path);
  // The ACPI node takes 12 bytes, the PCI node 6 and the end node 4, so 22 in all. The instance
  // size leaves the end node out and gives 18.
  EXPECT_EQ(GetDevicePathSize(Path.Get()), 12u + 6u + 4u);
  EXPECT_EQ(GetDevicePathInstanceSize(Path.Get()), 12u + 6u);
  EXPECT_EQ(GetDevicePathSize(nullptr), 0u);
  DEVICE_PATH_PTR Copy(DuplicateDevicePath(Path.Get()));
  ASSERT_TRUE(Copy);
  // The copy has to be memory of its own with equal content; returning the same pointer would make
  // both owners free one block.
  EXPECT_NE(Copy.Get(), Path.Get());
  EXPECT_TRUE(IsDevicePathEqual(Copy.Get(), Path.Get()));
  EXPECT_EQ(DuplicateDevicePath(nullptr), nullptr);

  const EFI_DEVICE_PATH_PROTOCOL* Node = Path.Get();
  EXPECT_EQ(DevicePathType(Node), ACPI_DEVICE_PATH);
  Node = NextDevicePathNode(Node);
  EXPECT_EQ(DevicePathSubType(Node), HW_PCI_DP);
  Node = NextDevicePathNode(Node);
  // The last node has the end type with the subtype that closes the whole path, not the one that
  // only separates two instances, and the three predicates must tell these apart.
  EXPECT_TRUE(IsDevicePathEnd(Node));
  EXPECT_TRUE(IsDevicePathEndType(Node));
  EXPECT_FALSE(IsDevicePathEndInstance(Node));
}

TEST_F(DEVPATH_TEST, AppendPathsAndNodes) {
  DEVICE_PATH_PTR First = Parse("PciRoot(0x0)/Pci(0x1,0x0)");
  DEVICE_PATH_PTR Second = Parse("USB(0x1,0x0)/\\EFI");
  ASSERT_TRUE(First && Second);

  DEVICE_PATH_PTR Both(AppendDevicePath(First.Get(), Second.Get()));
  EXPECT_EQ(Text(Both.Get()), "PciRoot(0x0)/Pci(0x1,0x0)/USB(0x1,0x0)/\\EFI");
  // A null operand counts as an empty path, so the result is a copy of the other one.
  DEVICE_PATH_PTR OnlyFirst(AppendDevicePath(First.Get(), nullptr));
  EXPECT_TRUE(IsDevicePathEqual(OnlyFirst.Get(), First.Get()));
  DEVICE_PATH_PTR OnlySecond(AppendDevicePath(nullptr, Second.Get()));
  EXPECT_TRUE(IsDevicePathEqual(OnlySecond.Get(), Second.Get()));
  // Two null operands still give a real path, made of the 4-byte end node alone, and its text is
  // empty. Callers can therefore take a null result for a failed allocation.
  DEVICE_PATH_PTR Neither(AppendDevicePath(nullptr, nullptr));
  ASSERT_TRUE(Neither);
  EXPECT_EQ(GetDevicePathSize(Neither.Get()), 4u);
  EXPECT_EQ(Text(Neither.Get()), "");
  // The end node of the empty first path must be dropped. If it were kept, the result would end
  // before the first node of the second path.
  DEVICE_PATH_PTR AfterEmpty(AppendDevicePath(Neither.Get(), First.Get()));
  EXPECT_TRUE(IsDevicePathEqual(AfterEmpty.Get(), First.Get()));

  EFI_DEVICE_PATH_PROTOCOL* Node = nullptr;
  ASSERT_EQ(ConvertTextToDeviceNode(u"Sata(0x2,0xFFFF,0x0)", &Node), EFI_SUCCESS);
  // The node is appended twice below and still belongs to OwnedNode, so AppendDevicePathNode has
  // to copy it and must not take it over.
  DEVICE_PATH_PTR OwnedNode(Node);
  DEVICE_PATH_PTR WithNode(AppendDevicePathNode(First.Get(), Node));
  EXPECT_EQ(Text(WithNode.Get()), "PciRoot(0x0)/Pci(0x1,0x0)/Sata(0x2,0xFFFF,0x0)");
  DEVICE_PATH_PTR NodeAlone(AppendDevicePathNode(nullptr, Node));
  EXPECT_EQ(Text(NodeAlone.Get()), "Sata(0x2,0xFFFF,0x0)");
  DEVICE_PATH_PTR NoNode(AppendDevicePathNode(First.Get(), nullptr));
  EXPECT_TRUE(IsDevicePathEqual(NoNode.Get(), First.Get()));

  // A created node has no end node behind it. It is appended to a null path first, since the text
  // conversion walks on until it meets an end. The text Ctrl(0x0) also shows that the controller
  // number starts as zero.
  DEVICE_PATH_PTR Made(CreateDeviceNode(HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP, sizeof(CONTROLLER_DEVICE_PATH)));
  ASSERT_TRUE(Made);
  DEVICE_PATH_PTR MadePath(AppendDevicePathNode(nullptr, Made.Get()));
  EXPECT_EQ(Text(MadePath.Get()), "Ctrl(0x0)");
  // A length of 3 cannot hold the 4-byte node header, and 0x10000 does not fit the 16-bit length
  // field, where it would be cut to 0.
  EXPECT_EQ(CreateDeviceNode(HARDWARE_DEVICE_PATH, HW_PCI_DP, 3), nullptr);
  EXPECT_EQ(CreateDeviceNode(HARDWARE_DEVICE_PATH, HW_PCI_DP, 0x10000), nullptr);
}

TEST_F(DEVPATH_TEST, InstancesAreAddedAndWalkedInOrder) {
  DEVICE_PATH_PTR First = Parse("PciRoot(0x0)/Pci(0x2,0x0)");
  DEVICE_PATH_PTR Second = Parse("VenUtf8()");
  ASSERT_TRUE(First && Second);
  EXPECT_FALSE(IsDevicePathMultiInstance(First.Get()));
  // Neither input is consumed: First is used again for the third instance. The end node of the
  // left path becomes an instance end, which the text shows as a comma.
  DEVICE_PATH_PTR Joined(AppendDevicePathInstance(First.Get(), Second.Get()));
  DEVICE_PATH_PTR Three(AppendDevicePathInstance(Joined.Get(), First.Get()));
  ASSERT_TRUE(Three);
  EXPECT_EQ(Text(Three.Get()), "PciRoot(0x0)/Pci(0x2,0x0),VenUtf8(),PciRoot(0x0)/Pci(0x2,0x0)");
  EXPECT_TRUE(IsDevicePathMultiInstance(Three.Get()));
  DEVICE_PATH_PTR FromNull(AppendDevicePathInstance(nullptr, Second.Get()));
  EXPECT_TRUE(IsDevicePathEqual(FromNull.Get(), Second.Get()));

  const EFI_DEVICE_PATH_PROTOCOL* Cursor = Three.Get();
  std::vector<std::string> Instances;
  std::vector<UINTN> Sizes;
  // Each call returns a separate copy of one instance and moves Cursor to the next. After the last
  // instance Cursor becomes null, which is what ends the loop.
  while (Cursor != nullptr) {
    UINTN Size = 0;
    DEVICE_PATH_PTR Instance(GetNextDevicePathInstance(&Cursor, &Size));
    ASSERT_TRUE(Instance);
    EXPECT_EQ(Size, GetDevicePathSize(Instance.Get()));
    Instances.push_back(Text(Instance.Get()));
    Sizes.push_back(Size);
  }
  EXPECT_EQ(Instances, (std::vector<std::string>{"PciRoot(0x0)/Pci(0x2,0x0)", "VenUtf8()", "PciRoot(0x0)/Pci(0x2,0x0)"}));
  // These sizes include the end node that each copy receives, unlike GetDevicePathInstanceSize: 12
  // + 6 + 4 = 22 for the PCI path, and 4 + 16 + 4 = 24 for VenUtf8, a header, a GUID and the end.
  EXPECT_EQ(Sizes, (std::vector<UINTN>{22, 24, 22}));
}

TEST_F(DEVPATH_TEST, FilePathsFollowTheDevice) {
  DEVICE_PATH_PTR Device = Parse("PciRoot(0x0)/Pci(0x1,0x0)/HD(1,MBR,0x1,0x800,0x1000)");
  ASSERT_TRUE(Device);
  DEVICE_PATH_PTR File(CreateFileDevicePath(Device.Get(), u"\\EFI\\BOOT\\BOOTAA64.EFI"));
  EXPECT_EQ(Text(File.Get()), "PciRoot(0x0)/Pci(0x1,0x0)/HD(1,MBR,0x00000001,0x800,0x1000)/\\EFI\\BOOT\\BOOTAA64.EFI");
  DEVICE_PATH_PTR Alone(FileDevicePath(nullptr, u"\\startup.nsh"));
  ASSERT_TRUE(Alone);
  // The file node has a 4-byte header and 13 UTF-16 units, the 12 characters of the name and its
  // terminator, so 26 bytes; the end node adds 4.
  EXPECT_EQ(GetDevicePathSize(Alone.Get()), 4u + 26u + 4u);
  EXPECT_EQ(Text(Alone.Get()), "\\startup.nsh");
  // A missing file name gives null even with a valid device, not a copy of the device path.
  EXPECT_EQ(CreateFileDevicePath(Device.Get(), nullptr), nullptr);
}

TEST_F(DEVPATH_TEST, CompareOrdersByCompleteTextWithoutCase) {
  DEVICE_PATH_PTR Low = Parse("PciRoot(0x0)/Pci(0x1,0x0)");
  DEVICE_PATH_PTR High = Parse("PciRoot(0x0)/Pci(0x2,0x0)");
  DEVICE_PATH_PTR FileUpper = Parse("\\EFI");
  DEVICE_PATH_PTR FileLower = Parse("\\efi");
  ASSERT_TRUE(Low && High && FileUpper && FileLower);
  EXPECT_LT(CompareDevicePaths(Low.Get(), High.Get()), 0);
  EXPECT_GT(CompareDevicePaths(High.Get(), Low.Get()), 0);
  // A result of 0 means equal text apart from case, not equal bytes: the same two paths differ for
  // IsDevicePathEqual on the next line. Code that needs identity must use the latter.
  EXPECT_EQ(CompareDevicePaths(FileUpper.Get(), FileLower.Get()), 0);
  EXPECT_FALSE(IsDevicePathEqual(FileUpper.Get(), FileLower.Get()));
  // A null path sorts before a real one, and two nulls compare equal, so the order stays
  // consistent when the arguments are swapped.
  EXPECT_LT(CompareDevicePaths(nullptr, Low.Get()), 0);
  EXPECT_GT(CompareDevicePaths(Low.Get(), nullptr), 0);
  EXPECT_EQ(CompareDevicePaths(nullptr, nullptr), 0);
}

// Nodes whose bytes no named form can carry are written in the generic form, and
// that text reads back to the same bytes.
TEST_F(DEVPATH_TEST, UnrepresentableNodesUseTheGenericForm) {
  // The generic form holds type, subtype and the bytes after the header: 06 01 06 00 AB CD becomes
  // Path(6,1,ABCD). The length is not written, as it follows from the data, 4 + 2 = 6. A file
  // named Pci(1) needs this form because its plain text would read back as a PCI node. A null Text
  // means that only the prefix and the way back are checked.
  const struct {
    std::vector<UINT8> Node;
    const char* Text;
  } CASES[] = {
      {{0x06, 0x01, 0x06, 0x00, 0xAB, 0xCD}, "Path(6,1,ABCD)"},
      {{0x01, 0x01, 0x07, 0x00, 0x01, 0x02, 0x03}, "Path(1,1,010203)"},
      // File paths with a separator, without a terminator, or empty.
      {{0x04, 0x04, 0x0A, 0x00, 'a', 0, '/', 0, 0, 0}, "Path(4,4,61002F000000)"},
      {{0x04, 0x04, 0x08, 0x00, 'a', 0, 'b', 0}, "Path(4,4,61006200)"},
      {{0x04, 0x04, 0x06, 0x00, 0, 0}, "Path(4,4,0000)"},
      {{0x04, 0x04, 0x12, 0x00, 'P', 0, 'c', 0, 'i', 0, '(', 0, '1', 0, ')', 0, 0, 0},
       "Path(4,4,5000630069002800310029000000)"},
      // HD with a signature kind the text cannot name.
      {{0x04, 0x01, 0x2A, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01},
       nullptr},
      // A BBS description with a comma.
      {{0x05, 0x01, 0x0B, 0x00, 0x02, 0x00, 0x00, 0x00, 'a', ',', 0}, "Path(5,1,02000000612C00)"},
  };
  for (const auto& Case : CASES) {
    std::vector<UINT8> Bytes = Case.Node;
    // The rows hold one node each, so an end node is added to make a complete path.
    Bytes.insert(Bytes.end(), {0x7F, 0xFF, 0x04, 0x00});
    const auto* Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes.data());
    const std::string Written = Text(Path);
    SCOPED_TRACE(Written);
    EXPECT_EQ(Written.rfind("Path(", 0), 0u);
    if (Case.Text != nullptr) {
      EXPECT_EQ(Written, Case.Text);
    }
    DEVICE_PATH_PTR Again = Parse(Written);
    ASSERT_TRUE(Again);
    // The local vector hides the fixture's method of the same name, hence the explicit this.
    EXPECT_EQ(this->Bytes(Again.Get()), Bytes);
  }
}

TEST_F(DEVPATH_TEST, MalformedBinaryIsRejectedWithinItsBounds) {
  // The number in Malformed is the offset of the node at which the walk stopped. After a good
  // 6-byte PCI node that is 0x6, and after a further 4-byte instance end it is 0xA. The nodes
  // before the bad one are still written out.
  const struct {
    const char* What;
    std::vector<UINT8> Bytes;
    const char* Text;
  } CASES[] = {
      {"zero-length node", {0x01, 0x01, 0x00, 0x00, 0x7F, 0xFF, 0x04, 0x00}, "Malformed(0x0)"},
      {"node shorter than its header", {0x01, 0x01, 0x06, 0x00, 0x00, 0x01, 0x03, 0x01, 0x03, 0x00},
       "Pci(0x1,0x0)/Malformed(0x6)"},
      {"node longer than the buffer", {0x01, 0x01, 0x06, 0x00, 0x00, 0x01, 0x01, 0x01, 0x40, 0x00, 0x7F, 0xFF},
       "Pci(0x1,0x0)/Malformed(0x6)"},
      {"no end node", {0x01, 0x01, 0x06, 0x00, 0x00, 0x01}, "Pci(0x1,0x0)/Malformed(0x6)"},
      {"end node cut short", {0x01, 0x01, 0x06, 0x00, 0x00, 0x01, 0x7F, 0xFF}, "Pci(0x1,0x0)/Malformed(0x6)"},
      {"end node too long", {0x7F, 0xFF, 0x05, 0x00, 0x00}, "Malformed(0x0)"},
      {"unknown end subtype", {0x7F, 0x02, 0x04, 0x00, 0x7F, 0xFF, 0x04, 0x00}, "Malformed(0x0)"},
      {"instance then nothing", {0x01, 0x01, 0x06, 0x00, 0x00, 0x01, 0x7F, 0x01, 0x04, 0x00},
       "Pci(0x1,0x0),Malformed(0xA)"},
      {"buffer below a header", {0x7F, 0xFF}, "Malformed(0x0)"},
  };
  for (const auto& Case : CASES) {
    SCOPED_TRACE(Case.What);
    // An exact-size heap copy, so that AddressSanitizer sees any read past it.
    std::unique_ptr<UINT8[]> Buffer(new UINT8[Case.Bytes.size()]);
    std::memcpy(Buffer.get(), Case.Bytes.data(), Case.Bytes.size());
    const auto* Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Buffer.get());
    // The start value of 99 shows that a failed validation writes 0 itself and does not leave the
    // caller's old value.
    UINTN Size = 99;
    EXPECT_EQ(ValidateDevicePath(Path, Case.Bytes.size(), &Size), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Size, 0u);
    POOL_PTR<CHAR16> Written(ConvertDevicePathToTextBounded(Path, Case.Bytes.size(), FALSE, FALSE));
    ASSERT_TRUE(Written);
    EXPECT_EQ(Narrow(Written.Get()), Case.Text);
    // The marker never reads back as a path.
    EFI_STATUS Status = EFI_SUCCESS;
    EXPECT_FALSE(Parse(Narrow(Written.Get()), &Status));
    EXPECT_EQ(Status, EFI_INVALID_PARAMETER);
  }
  // A null path is refused whatever size is claimed for it. The text conversion returns null here
  // and not a Malformed marker, which is kept for paths that exist but are broken.
  EXPECT_EQ(ValidateDevicePath(nullptr, 100), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ConvertDevicePathToText(nullptr, FALSE, FALSE), nullptr);
}

TEST_F(DEVPATH_TEST, ValidationReportsThePathSizeInsideALargerBuffer) {
  // The path takes 6 + 4 = 10 bytes; the two 0xEE bytes behind its end node belong to the buffer
  // only and must be neither counted nor judged.
  const std::vector<UINT8> Bytes = {0x01, 0x01, 0x06, 0x00, 0x00, 0x01, 0x7F, 0xFF, 0x04, 0x00, 0xEE, 0xEE};
  const auto* Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes.data());
  UINTN Size = 0;
  EXPECT_EQ(ValidateDevicePath(Path, Bytes.size(), &Size), EFI_SUCCESS);
  EXPECT_EQ(Size, 10u);
  // With 9 bytes the end node at offset 6 lacks its last byte, so the same data is now refused.
  // The size output may be left out.
  EXPECT_EQ(ValidateDevicePath(Path, 9), EFI_INVALID_PARAMETER);
}

}  // namespace
