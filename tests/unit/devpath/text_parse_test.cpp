// Text to binary: the forms a person may type (left-out fields, decimal and
// hexadecimal numbers, any case, the named forms), and text that must be refused
// without leaving a half-built path behind.
#include "tests/unit/devpath/devpath_fixture.h"

namespace {

// Sends typed text through the fixture's Parse to ConvertTextToDevicePath, and single nodes to
// ConvertTextToDeviceNode. Accepted input is turned back into text and compared with the complete
// form, which makes the defaults of left-out fields visible. Refused input must report
// EFI_INVALID_PARAMETER and give a null result, and the fixture's leak check covers nodes built
// before the error was met.
constexpr const char* GUID = "12345678-1234-5678-9ABC-DEF012345678";

TEST_F(DEVPATH_TEST, AcceptedFormsReadAsTheirCompleteText) {
  // Names in the output come from the node's bytes, not from the words typed. Path(1,1,0201) is
  // type 1, subtype 1 with function 2 before device 1, and so comes back as Pci(0x1,0x2). Defaults
  // are not always zero: Sata(0) gets 0xFFFF as its second field, and UsbClass() gets 0xFFFF for
  // the two ids and 0xFF for the rest.
  const struct {
    std::string Input;
    std::string Complete;
  } CASES[] = {
      {"Pci(31,2)", "Pci(0x1F,0x2)"},
      {"pci( 0X1f , 0x2 )", "Pci(0x1F,0x2)"},
      {"Pci(0x1)", "Pci(0x1,0x0)"},
      {" PciRoot(0x0) / Pci(0x1,0x0) , VenUtf8() ", "PciRoot(0x0)/Pci(0x1,0x0),VenUtf8()"},
      {"Pci(,0x3)", "Pci(0x0,0x3)"},
      {"PciRoot()", "PciRoot(0x0)"},
      {"Acpi(PNP0A03,0)", "PciRoot(0x0)"},
      {"Acpi(pnp0a08,1)", "PcieRoot(0x1)"},
      {"Acpi(0x0A0341D0,0x0)", "PciRoot(0x0)"},
      {"AcpiEx(PNP0A03,0,Root)", "PciRoot(Root)"},
      {"AcpiExp(PNP0A03,0,7)", "AcpiExp(PNP0A03,0x0,7)"},
      {"Sata(0)", "Sata(0x0,0xFFFF,0x0)"},
      {"Ata(1,0,0)", "Ata(Secondary,Master,0x0)"},
      {std::string("HD(1,GPT,") + GUID + ")", std::string("HD(1,GPT,") + GUID + ",0x0,0x0)"},
      {"HD(1,MBR,0x1234)", "HD(1,MBR,0x00001234,0x0,0x0)"},
      {"HD(3,mbr,4660,2048,4096)", "HD(3,MBR,0x00001234,0x800,0x1000)"},
      {"MAC(52:54:00:12:34:56)", "MAC(525400123456,0x0)"},
      {"MAC(52-54-00-12-34-56,1)", "MAC(525400123456,0x1)"},
      {"IPv4(192.168.0.1)", "IPv4(192.168.0.1,0x0,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)"},
      {"IPv4(192.168.0.1,17,1)", "IPv4(192.168.0.1,UDP,Static,0.0.0.0,0.0.0.0,0.0.0.0)"},
      {"IPv6(::1)", "IPv6(0:0:0:0:0:0:0:1,0x0,Static,0:0:0:0:0:0:0:0,0:0:0:0:0:0:0:0,0)"},
      {"IPv6(fe80::1:2,tcp,StatefulAutoConfigure,::,::,64)",
       "IPv6(FE80:0:0:0:0:0:1:2,TCP,StatefulAutoConfigure,0:0:0:0:0:0:0:0,0:0:0:0:0:0:0:0,64)"},
      {"UsbClass()", "UsbClass(0xFFFF,0xFFFF,0xFF,0xFF,0xFF)"},
      {"UsbHID(0x46D)", "UsbClass(0x46D,0xFFFF,0x3,0xFF,0xFF)"},
      {"Uart(115200)", "Uart(115200,DEFAULT,D,D)"},
      {"Uart(0x2580,8,n,2)", "Uart(9600,8,N,2)"},
      {"VenHw(93e34c7e-b50e-11df-9223-2443dfd72085)", "VenHw(93E34C7E-B50E-11DF-9223-2443DFD72085)"},
      {"Path(1,1,0201)", "Pci(0x1,0x2)"},
      {"HardwarePath(1,0201)", "Pci(0x1,0x2)"},
      {"Msg(5,0100)", "USB(0x1,0x0)"},
      {"MediaPath(4,41000000)", "A"},
      {"FibreEx(0x1,0x2)", "FibreEx(0x0000000000000001,0x0000000000000002)"},
      {"SasEx(0x1)", "SasEx(0x0000000000000001,0x0000000000000000,0x0,NoTopology,0,0,0)"},
      {"SAS(0x1,0,0,SAS)", "SAS(0x1,0x0,0x0,SAS,Internal,Direct,0)"},
      {"Vlan(0x10)", "Vlan(16)"},
      {"Wi-Fi(\"My Net\")", "Wi-Fi(My Net)"},
      {"iSCSI(iqn.x,1,0x1)", "iSCSI(iqn.x,0x1,0x0000000000000001,None,None,CHAP_BI,TCP)"},
      {"UsbWwid(0x1,0x2,0x3,ABC)", "UsbWwid(0x1,0x2,0x3,\"ABC\")"},
      {"UsbWwid(0x1,0x2,0x3,\"A,B/C\")", "UsbWwid(0x1,0x2,0x3,\"A,B/C\")"},
      {"NVMe(0x1)", "NVMe(0x1,00-00-00-00-00-00-00-00)"},
      {"BBS(Floppy,Disk)", "BBS(Floppy,Disk,0x0)"},
      {"Dns()", "Dns()"},
      {"RamDisk(0x1000,0x1FFF,0,77AB535A-45FC-624B-5560-F7B281D1F96E)", "VirtualDisk(0x1000,0x1FFF,0)"},
      {"VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)", "VenPcAnsi()"},
      {"\\EFI\\BOOT", "\\EFI\\BOOT"},
      {"Shell.efi", "Shell.efi"},
  };
  for (const auto& Case : CASES) {
    SCOPED_TRACE(Case.Input);
    EFI_STATUS Status = EFI_SUCCESS;
    DEVICE_PATH_PTR Path = Parse(Case.Input, &Status);
    // Stops here on a refusal, since the fixture would otherwise compare the text <null> with the
    // complete form.
    ASSERT_EQ(Status, EFI_SUCCESS);
    EXPECT_EQ(Text(Path.Get()), Case.Complete);
  }
}

TEST_F(DEVPATH_TEST, MalformedTextIsRefusedWithNothingBuilt) {
  // Besides broken syntax the rows cover values too wide for their field (0x100 for a PCI device
  // byte, 0x10000 for a 16-bit SATA field), an odd count of hex digits, and an end node smuggled
  // in as Path(127,255), which would cut the path short. In the last row two good nodes come
  // before the unknown one, so the parser has something to release.
  const char* const CASES[] = {
      "",
      "Pci(0x1",
      "Pci(0x1))",
      "Pci(0x1,0x0)x",
      "Pci(0x100,0x0)",
      "Pci(0x1,0x0,0x0)",
      "Pci(zz)",
      "Pci(-1)",
      "Pci(0x)",
      "Pci(99999999999999999999999)",
      "NoSuchNode(1)",
      "PciRoot(0x0)//Pci(0x1,0x0)",
      "/Pci(0x1,0x0)",
      "Pci(0x1,0x0)/",
      "Pci(0x1,0x0),",
      "PciRoot(0x0)/\"",
      "VenHw(not-a-guid)",
      "VenHw()",
      "VenHw(93E34C7E-B50E-11DF-9223-2443DFD72085,ABC)",
      "VenHw(93E34C7E-B50E-11DF-9223-2443DFD7208Z)",
      "MAC(5254001)",
      "MAC(52::54)",
      "MAC()",
      "IPv4(256.0.0.1)",
      "IPv4(1.2.3)",
      "IPv4(1.2.3.4,TCP,Static,1.2.3.4,5.6.7.8:80)",
      "IPv6(1::2::3)",
      "IPv6(1:2:3:4:5:6:7:8:9)",
      "IPv6(12345::1)",
      "HD(1,XYZ,0x0)",
      "HD(1)",
      "HD(1,GPT,0x1234)",
      "Path(127,255)",
      "Path(1)",
      "Path()",
      "Path(1,1,0)",
      "Uart(115200,8,X,1)",
      "Uart(115200,8,N,3)",
      "UsbWwid(1,2,3,\"unterminated)",
      "Sata(0x10000)",
      "Dns(1.2.3.4,::1)",
      "Bluetooth(0011)",
      "UartFlowCtrl(Sometimes)",
      "UsbHID(1,2,3,4,5)",
      "VenPcAnsi(1)",
      "Wi-Fi(ThisNameIsLongerThanThirtyTwoBytes)",
      "AcpiAdr()",
      "AcpiAdr(1,,2)",
      "Acpi()",
      "Acpi(PN0A03,0)",
      "SAS(0x1,0,0,SAS,Outside)",
      "Vlan(1)/Pci(0x1,0x0)/Bogus(0x1)",
  };
  for (const char* Case : CASES) {
    SCOPED_TRACE(Case);
    // Starting from success proves that the refusal was actually reported.
    EFI_STATUS Status = EFI_SUCCESS;
    DEVICE_PATH_PTR Path = Parse(Case, &Status);
    EXPECT_EQ(Status, EFI_INVALID_PARAMETER);
    EXPECT_FALSE(Path);
  }
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
  // Either pointer may be null, and both cases are answered with a status before anything is
  // converted.
  EXPECT_EQ(ConvertTextToDevicePath(nullptr, &Path), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ConvertTextToDevicePath(u"Pci(0x1,0x0)", nullptr), EFI_INVALID_PARAMETER);
}

// A path past the 64 KiB limit is refused as a whole, like any malformed text.
TEST_F(DEVPATH_TEST, TextBeyondTheSizeLimitIsRefused) {
  std::string Text = "Pci(0x0,0x0)";
  // This makes 11001 nodes of 6 bytes, or 66010 with the end node, which is more than 65536.
  for (int I = 0; I < 11000; ++I) Text += "/Pci(0x0,0x0)";
  EFI_STATUS Status = EFI_SUCCESS;
  EXPECT_FALSE(Parse(Text, &Status));
  EXPECT_EQ(Status, EFI_INVALID_PARAMETER);
  // The first node takes 12 characters and each later one 13 with its slash, so the cut falls
  // exactly behind node 10000. Another length would leave a broken node, and the parse would fail
  // for the wrong reason.
  Text.resize(12 + 13 * 9999);
  DEVICE_PATH_PTR Long = Parse(Text, &Status);
  ASSERT_TRUE(Long);
  // 60004 bytes stay below the limit, so the refusal above came from the size and not from the
  // number of nodes alone.
  EXPECT_EQ(GetDevicePathSize(Long.Get()), 10000u * 6u + 4u);
}

TEST_F(DEVPATH_TEST, SingleNodesConvertBothWays) {
  EFI_DEVICE_PATH_PROTOCOL* Node = nullptr;
  ASSERT_EQ(ConvertTextToDeviceNode(u"Pci(0x2,0x1)", &Node), EFI_SUCCESS);
  // Takes ownership at once, because the calls below overwrite Node and the first result could
  // then no longer be freed.
  DEVICE_PATH_PTR Owned(Node);
  // The length is that of the node itself, 6 bytes; no end node is counted.
  EXPECT_EQ(DevicePathNodeLength(Node), sizeof(PCI_DEVICE_PATH));
  POOL_PTR<CHAR16> NodeText(ConvertDeviceNodeToText(Node, FALSE, FALSE));
  EXPECT_EQ(Narrow(NodeText.Get()), "Pci(0x2,0x1)");

  // Only one node is allowed here, although the text is a valid path. Node still holds the first
  // result's address, so the null check below shows that a failing call clears its output.
  EXPECT_EQ(ConvertTextToDeviceNode(u"Pci(0x2,0x1)/Pci(0x0,0x0)", &Node), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Node, nullptr);
  EXPECT_EQ(ConvertTextToDeviceNode(u"Pci(0x2", &Node), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Node, nullptr);
}

}  // namespace
