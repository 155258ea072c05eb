// Every node kind through text and back: the complete text reads back to the same
// bytes and is written again unchanged; the short forms where they lose nothing.
#include "tests/unit/devpath/devpath_fixture.h"

namespace {

// Sends path texts through Parse to bytes and back through the fixture's Text, under the
// display-only and shortcut flags. Two tests walk the one table from RoundTripCases, the first for
// complete text and the second for display-only text. The other two have tables of their own: USB
// class names against the plain class form, and texts against literal node bytes. A new node kind
// therefore needs a row in the shared table and, for its layout, one in the last.
constexpr const char* GUID = "12345678-1234-5678-9ABC-DEF012345678";

// Text must be spelled exactly as the library writes it, with every field, its letter case and its
// digit padding, because the tests compare strings. Looser spellings belong in the table of
// accepted forms in the parse test.
struct ROUND_TRIP_CASE {
  std::string Text;
  // The display-only text, when it leaves fields out; empty: the same text.
  std::string DisplayOnly;
};

// The table is built on the first call and handed out by reference, so both tests see the same
// rows and a new row is checked by both without further code.
const std::vector<ROUND_TRIP_CASE>& RoundTripCases() {
  // Some rows sit on an edge. AcpiEx(PNP0A03,0x0,0x5,,,) keeps its three empty strings as commas
  // in the complete text. Path(1,1,01) has the type of a PCI node but one data byte where the
  // layout needs two, so it stays generic. Path(3,99) has no data at all. The two IPv6 rows with a
  // port need brackets, since a bare colon would look like another group.
  static const std::vector<ROUND_TRIP_CASE> CASES = {
      // A boot option as firmware writes it, and the examples of UEFI 2.10, 10.6.
      {std::string("PciRoot(0x0)/Pci(0x1,0x1)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,") + GUID +
           ",0x800,0x100000)/\\EFI\\BOOT\\BOOTAA64.EFI",
       std::string("PciRoot(0x0)/Pci(0x1,0x1)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,") + GUID +
           ")/\\EFI\\BOOT\\BOOTAA64.EFI"},
      {"PciRoot(0x0)/Pci(0x1F,0x2)/Ata(Primary,Master,0x0)", ""},
      {"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,MBR,0xA1B2C3D4,0x800,0x100000)",
       "PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,MBR,0xA1B2C3D4)"},
      {"PciRoot(0x0)/Pci(0x19,0x0)/MAC(525400123456,0x1)/IPv4(192.168.0.1,TCP,Static,192.168.0.10,"
       "192.168.0.254,255.255.255.0)",
       "PciRoot(0x0)/Pci(0x19,0x0)/MAC(525400123456,0x1)/IPv4(192.168.0.1)"},
      {"Serial(0x0)/Uart(115200,8,N,1)/VenPcAnsi()", ""},
      // Hardware.
      {"PcCard(0x3)", ""},
      {"MemoryMapped(0xB,0x900000,0x10FFFFF)", ""},
      {"VenHw(93E34C7E-B50E-11DF-9223-2443DFD72085)", ""},
      {"VenHw(93E34C7E-B50E-11DF-9223-2443DFD72085,0102AB)", ""},
      {"Ctrl(0x1)", ""},
      {"BMC(0x1,0xFED40000)", ""},
      // ACPI.
      {"PciRoot(0x1)", ""},
      {"PcieRoot(0x0)", ""},
      {"Floppy(0x0)", ""},
      {"Keyboard(0x0)", ""},
      {"Serial(0x1)", ""},
      {"ParallelPort(0x0)", ""},
      {"Acpi(PNP0C0A,0x2)", ""},
      {"Acpi(0x1,0x0)", ""},
      {"AcpiEx(PNP0A03,PNP0A08,0x0,HIDTEXT,CIDTEXT,UIDTEXT)", "AcpiEx(HIDTEXT,CIDTEXT,UIDTEXT)"},
      {"AcpiEx(PNP0A03,0x0,0x5,,,)", "AcpiEx(PNP0A03,0x0,0x5)"},
      {"PciRoot(Root1)", ""},
      {"AcpiExp(PNP0A03,PNP0A08,Root2)", ""},
      {"AcpiAdr(0x80010100)", ""},
      {"AcpiAdr(0x80010100,0x80010200)", ""},
      // Messaging: storage.
      {"Ata(Secondary,Slave,0x1)", ""},
      {"Scsi(0x2,0x0)", ""},
      {"Fibre(0x1122334455667788,0x0)", ""},
      {"FibreEx(0x1122334455667788,0x0000000000000001)", ""},
      {"I1394(0x123456789ABCDEF)", ""},
      {"I2O(0x10)", ""},
      {"Unit(0x3)", ""},
      {"Sata(0x1,0x0,0x0)", ""},
      {"SAS(0x5000C500A1B2C3D4,0x0,0x1,SAS,Internal,Direct,0)", ""},
      {"SAS(0x1,0x0,0x0,NoTopology,0,0,0)", ""},
      {"SAS(0x1,0x2,0x3,SATA,External,Expanded,3,0x7)", ""},
      {"SasEx(0x5000C500A1B2C3D4,0x0000000000000000,0x1,SATA,Internal,Direct,2)", ""},
      {"SasEx(0x0000000000000001,0x0000000000000000,0x0,0x80,0,0,0)", ""},
      {"iSCSI(iqn.2004-01.com.example:target,0x1,0x0000000000000000,None,CRC32C,CHAP_UNI,TCP)",
       "iSCSI(iqn.2004-01.com.example:target,0x1,0x0000000000000000)"},
      {"iSCSI(iqn.x,0x0,0x0000000000000001,CRC32C,None,None,TCP)", "iSCSI(iqn.x,0x0,0x0000000000000001)"},
      {"NVMe(0x1,00-11-22-33-44-55-66-77)", ""},
      {"UFS(0x0,0x1)", ""},
      {"SD(0x0)", ""},
      {"eMMC(0x1)", ""},
      // Messaging: USB.
      {"USB(0x1,0x0)", ""},
      {"UsbClass(0x46D,0xC52B,0x5,0x1,0x2)", ""},
      {"UsbWwid(0x781,0x5567,0x0,\"4C530001\")", ""},
      // Messaging: networks and radios.
      {"IPv4(10.0.0.1:8080,UDP,DHCP,10.0.0.2:69,0.0.0.0,0.0.0.0)", "IPv4(10.0.0.1:8080)"},
      {"IPv6(FE80:0:0:0:0:0:0:1,TCP,Static,FE80:0:0:0:0:0:0:2,0:0:0:0:0:0:0:0,64)", "IPv6(FE80:0:0:0:0:0:0:1)"},
      {"IPv6([2001:DB8:0:0:0:0:0:1]:443,TCP,StatelessAutoConfigure,0:0:0:0:0:0:0:0,0:0:0:0:0:0:0:0,0)",
       "IPv6([2001:DB8:0:0:0:0:0:1]:443)"},
      {"Vlan(100)", ""},
      {std::string("Infiniband(0x1,") + GUID + ",0x1,0x2,0x3)", ""},
      {"Uri(http://192.168.0.1/boot/grubaa64.efi)", ""},
      {"Uri(http://host/a?x=1,2)", ""},
      {"Dns(192.168.0.1,8.8.8.8)", ""},
      {"Dns(2001:4860:4860:0:0:0:0:8888)", ""},
      {"Bluetooth(001122334455)", ""},
      {"BluetoothLE(001122334455,0x1)", ""},
      {"Wi-Fi(HomeNetwork)", ""},
      // Messaging: serial lines and vendor forms.
      {"Uart(DEFAULT,DEFAULT,D,D)", ""},
      {"Uart(9600,7,E,1.5)", ""},
      {"VenMsg(11111111-2222-3333-4444-555555555555,AABB)", ""},
      {"VenVt100()", ""},
      {"VenVt100Plus()", ""},
      {"VenUtf8()", ""},
      {"DebugPort()", ""},
      {"UartFlowCtrl(Hardware)", ""},
      {"UartFlowCtrl(XonXoff)", ""},
      {"UartFlowCtrl(None)", ""},
      // Media.
      {"CDROM(0x0,0x400,0x1000)", "CDROM(0x0)"},
      {std::string("VenMedia(") + GUID + ",00)", ""},
      {"\\EFI\\BOOT\\BOOTAA64.EFI", ""},
      {"\\EFI\\Vendor (x86)\\setup.efi", ""},
      {std::string("Media(") + GUID + ")", ""},
      {std::string("Fv(") + GUID + ")/FvFile(7C04A583-9E3E-4F1C-AD65-E05268D0B4D1)", ""},
      {"Offset(0x0,0xFFF)", ""},
      {std::string("RamDisk(0x10000000,0x1FFFFFFF,0,") + GUID + ")", ""},
      {"VirtualDisk(0x1000,0x1FFF,0)", ""},
      {"VirtualCD(0x1000,0x1FFF,1)", ""},
      {"PersistentVirtualDisk(0x1000,0x1FFF,0)", ""},
      {"PersistentVirtualCD(0x1000,0x1FFF,0)", ""},
      // BIOS boot specification.
      {"BBS(HD,Primary disk,0x0)", "BBS(HD,Primary disk)"},
      {"BBS(0x80,Legacy,0x1)", "BBS(0x80,Legacy)"},
      // Generic forms: an unknown type, a known node too short for its layout.
      {"Path(6,1,ABCD)", ""},
      {"Path(1,1,01)", ""},
      {"Path(3,99)", ""},
      // Several instances.
      {"PciRoot(0x0)/Pci(0x2,0x0),PciRoot(0x0)/Pci(0x3,0x0),VenUtf8()", ""},
  };
  return CASES;
}

TEST_F(DEVPATH_TEST, CompleteTextReadsBackToTheSameBytes) {
  for (const ROUND_TRIP_CASE& Case : RoundTripCases()) {
    SCOPED_TRACE(Case.Text);
    EFI_STATUS Status = EFI_SUCCESS;
    DEVICE_PATH_PTR Path = Parse(Case.Text, &Status);
    // Ends the test at the first row that does not parse, since the checks below need a path.
    ASSERT_EQ(Status, EFI_SUCCESS);
    ASSERT_TRUE(Path);
    // Equal text shows that the row is already in the complete form, so writing and reading it any
    // number of times changes nothing.
    EXPECT_EQ(Text(Path.Get()), Case.Text);
    // The text read here is the one the library wrote, not the row's own. The bytes are compared
    // as well because two different nodes could share one text, and a string comparison alone
    // would miss that.
    DEVICE_PATH_PTR Again = Parse(Text(Path.Get()));
    ASSERT_TRUE(Again);
    EXPECT_EQ(Bytes(Again.Get()), Bytes(Path.Get()));
    // Shortcuts change only USB class nodes, none of which is in this table.
    EXPECT_EQ(Text(Path.Get(), false, true), Case.Text);
  }
}

TEST_F(DEVPATH_TEST, DisplayOnlyTextIsShortWhereItMayBeAndLosslessElsewhere) {
  for (const ROUND_TRIP_CASE& Case : RoundTripCases()) {
    SCOPED_TRACE(Case.Text);
    DEVICE_PATH_PTR Path = Parse(Case.Text);
    ASSERT_TRUE(Path);
    // An empty second column means that display-only output equals the complete text.
    const std::string Expected = Case.DisplayOnly.empty() ? Case.Text : Case.DisplayOnly;
    EXPECT_EQ(Text(Path.Get(), true, false), Expected);
    // The shortcut flag must make no difference for these rows, in the same way as for the
    // complete text.
    EXPECT_EQ(Text(Path.Get(), true, true), Expected);
    // Only rows without a short form can be read back. A short one has lost fields: HD(1,GPT,...)
    // without its start and size would parse with 0x0 for both, and the bytes would differ from
    // the original.
    if (Case.DisplayOnly.empty()) {
      DEVICE_PATH_PTR Again = Parse(Expected);
      ASSERT_TRUE(Again);
      EXPECT_EQ(Bytes(Again.Get()), Bytes(Path.Get()));
    }
  }
}

// With shortcuts a USB class node is written by its class name, and both texts
// read back to the same node.
TEST_F(DEVPATH_TEST, UsbClassNamesAreShortcuts) {
  // A shortcut leaves out what its name already says. UsbHID(0x46D,0xC52B,0x1,0x2) implies class
  // 0x3 and keeps the two ids, the subclass and the protocol. Under class 0xFE the subclass is
  // part of the name as well, so UsbIrdaBridge(0x1,0x2,0x0) has three arguments and stands for
  // class 0xFE, subclass 0x2, protocol 0x0.
  const struct {
    const char* Shortcut;
    const char* Plain;
  } CASES[] = {
      {"UsbAudio(0x1,0x2,0x1,0x0)", "UsbClass(0x1,0x2,0x1,0x1,0x0)"},
      {"UsbCDCControl(0x1,0x2,0x2,0x1)", "UsbClass(0x1,0x2,0x2,0x2,0x1)"},
      {"UsbHID(0x46D,0xC52B,0x1,0x2)", "UsbClass(0x46D,0xC52B,0x3,0x1,0x2)"},
      {"UsbImage(0x1,0x2,0x1,0x1)", "UsbClass(0x1,0x2,0x6,0x1,0x1)"},
      {"UsbPrinter(0x1,0x2,0x1,0x2)", "UsbClass(0x1,0x2,0x7,0x1,0x2)"},
      {"UsbMassStorage(0x781,0x5567,0x6,0x50)", "UsbClass(0x781,0x5567,0x8,0x6,0x50)"},
      {"UsbHub(0x1,0x2,0x0,0x0)", "UsbClass(0x1,0x2,0x9,0x0,0x0)"},
      {"UsbCDCData(0x1,0x2,0x0,0x0)", "UsbClass(0x1,0x2,0xA,0x0,0x0)"},
      {"UsbSmartCard(0x1,0x2,0x0,0x0)", "UsbClass(0x1,0x2,0xB,0x0,0x0)"},
      {"UsbVideo(0x1,0x2,0x1,0x0)", "UsbClass(0x1,0x2,0xE,0x1,0x0)"},
      {"UsbDiagnostic(0x1,0x2,0x1,0x1)", "UsbClass(0x1,0x2,0xDC,0x1,0x1)"},
      {"UsbWireless(0x1,0x2,0x1,0x1)", "UsbClass(0x1,0x2,0xE0,0x1,0x1)"},
      {"UsbDeviceFirmwareUpdate(0x1,0x2,0x1)", "UsbClass(0x1,0x2,0xFE,0x1,0x1)"},
      {"UsbIrdaBridge(0x1,0x2,0x0)", "UsbClass(0x1,0x2,0xFE,0x2,0x0)"},
      {"UsbTestAndMeasurement(0x1,0x2,0x1)", "UsbClass(0x1,0x2,0xFE,0x3,0x1)"},
  };
  for (const auto& Case : CASES) {
    SCOPED_TRACE(Case.Shortcut);
    DEVICE_PATH_PTR Path = Parse(Case.Shortcut);
    ASSERT_TRUE(Path);
    // The shortcut comes back with display-only off and on, so it depends on the second flag alone
    // and no argument is dropped for display.
    EXPECT_EQ(Text(Path.Get(), false, true), Case.Shortcut);
    EXPECT_EQ(Text(Path.Get(), true, true), Case.Shortcut);
    // The node does not remember that it was typed as a shortcut. Without the flag it is written
    // in the plain form, with class and subclass spelled out.
    EXPECT_EQ(Text(Path.Get(), false, false), Case.Plain);
    DEVICE_PATH_PTR Plain = Parse(Case.Plain);
    ASSERT_TRUE(Plain);
    // Equal bytes show that the name filled in the right class, and for class 0xFE the right
    // subclass, and not merely a value that is printed the same way.
    EXPECT_EQ(Bytes(Plain.Get()), Bytes(Path.Get()));
  }
  // A class without a name keeps the generic form even with shortcuts.
  DEVICE_PATH_PTR Unnamed = Parse("UsbClass(0x1,0x2,0xFE,0x9,0x0)");
  ASSERT_TRUE(Unnamed);
  // Class 0xFE has names for subclasses 0x1 to 0x3 in the table above, so the lookup has to go by
  // both values; matching the class alone would give this node a wrong name.
  EXPECT_EQ(Text(Unnamed.Get(), false, true), "UsbClass(0x1,0x2,0xFE,0x9,0x0)");
}

// The bytes the text names, checked against the layouts of UEFI 2.10, 10.3, so a
// round trip through two matching mistakes cannot pass.
TEST_F(DEVPATH_TEST, TextNamesTheNodeBytesOfTheStandard) {
  // Each row starts with the header: type, subtype and a 16-bit length, low byte first. For
  // PciRoot(0x1) that is 02 01 0C 00, 12 bytes, then the id 0x0A0341D0 as D0 41 03 0A and the
  // number 1. Uart has 4 reserved bytes and then the rate in 8, where 115200 is 0x1C200 and so
  // begins 00 C2 01. The MBR signature fills the first 4 of 16 bytes and the rest must be zero.
  const struct {
    const char* Text;
    std::vector<UINT8> Node;
  } CASES[] = {
      {"PciRoot(0x1)", {0x02, 0x01, 0x0C, 0x00, 0xD0, 0x41, 0x03, 0x0A, 0x01, 0x00, 0x00, 0x00}},
      {"Pci(0x1F,0x2)", {0x01, 0x01, 0x06, 0x00, 0x02, 0x1F}},
      {"USB(0x3,0x1)", {0x03, 0x05, 0x06, 0x00, 0x03, 0x01}},
      {"Sata(0x1,0xFFFF,0x0)", {0x03, 0x12, 0x0A, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {"HD(2,MBR,0xA1B2C3D4,0x800,0x1000)",
       {0x04, 0x01, 0x2A, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD4, 0xC3, 0xB2, 0xA1, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01}},
      {"\\A.EFI", {0x04, 0x04, 0x12, 0x00, '\\', 0, 'A', 0, '.', 0, 'E', 0, 'F', 0, 'I', 0, 0, 0}},
      {"UsbClass(0x46D,0xC52B,0x3,0x1,0x2)", {0x03, 0x0F, 0x0B, 0x00, 0x6D, 0x04, 0x2B, 0xC5, 0x03, 0x01, 0x02}},
      {"Uart(115200,8,N,1)",
       {0x03, 0x0E, 0x13, 0x00, 0, 0, 0, 0, 0x00, 0xC2, 0x01, 0x00, 0, 0, 0, 0, 0x08, 0x01, 0x01}},
      {"UartFlowCtrl(Hardware)",
       {0x03, 0x0A, 0x18, 0x00, 0x9D, 0x9A, 0x49, 0x37, 0x2F, 0x54, 0x89, 0x4C, 0xA0, 0x26, 0x35, 0xDA, 0x14, 0x20,
        0x94, 0xE4, 0x01, 0x00, 0x00, 0x00}},
      {"BBS(HD,A,0x1)", {0x05, 0x01, 0x0A, 0x00, 0x02, 0x00, 0x01, 0x00, 'A', 0x00}},
  };
  for (const auto& Case : CASES) {
    SCOPED_TRACE(Case.Text);
    DEVICE_PATH_PTR Path = Parse(Case.Text);
    ASSERT_TRUE(Path);
    std::vector<UINT8> Expected = Case.Node;
    // Parse returns a whole path while the row holds a single node, so the end node is added
    // before the comparison. This also fixes the end node's own bytes.
    Expected.insert(Expected.end(), {0x7F, 0xFF, 0x04, 0x00});
    // Comparing the whole vectors checks the length too, so a node with extra bytes behind the
    // expected ones fails as well.
    EXPECT_EQ(Bytes(Path.Get()), Expected);
  }
}

}  // namespace
