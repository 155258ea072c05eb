// What -i prints of the PCI Express capability and the extended ones: the
// latency and size decodes, the structures' real lengths, and dumps clipped
// to the 4 KiB space.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hostfw/testing/firmware_test.h"
#include "shell/commands/pci/pci_class_names.h"
#include "shell/commands/pci/pcie_capability_view.h"
#include "shell/commands/pci/pcie_extended_view.h"

namespace {

// Each test starts with a zeroed configuration space, writes registers into it with Put, runs one
// of the views and compares the text that reached the firmware's transcript. The space is a plain
// array, so no PCI device or protocol is involved.
class PCI_VIEWS : public hostfw::FIRMWARE_TEST {
 protected:
  // Copies the low Size bytes of Value in host order, which is little-endian as in configuration
  // space. Size must not exceed 4, the width of Value; a size of 2 leaves the neighbouring
  // register alone.
  void Put(UINTN At, UINT32 Value, UINTN Size = 4) { std::memcpy(Space + At, &Value, Size); }
  // The same bytes seen as the conventional header, which the PCI Express view takes by reference
  // to an array. Nothing is copied, so a later Put shows here too.
  UINT8 (&Header())[PCI_HEADER_SIZE] { return *reinterpret_cast<UINT8(*)[PCI_HEADER_SIZE]>(Space); }
  // The transcript keeps growing through a test, so what Print wrote is the part past the length
  // noted before the call.
  std::string Printed(const std::function<void()>& Print) {
    const size_t Before = Transcript().size();
    Print();
    return Transcript().substr(Before);
  }
  // Prints the extended capabilities without choosing one: the FALSE makes the ID after it
  // irrelevant.
  std::string Extended(UINT32 MaximumLinkWidth = 0) {
    return Printed([&] { PrintExtendedCapabilities(Space, MaximumLinkWidth, FALSE, 0); });
  }
  // The offset of the last dumped line.
  static std::string LastDumpLine(const std::string& Out) {
    // Offsets below 0x1000 have eight digits that start with five zeros, so "    00000120: ..."
    // gives "00000120". The search runs from the end because a decoded field can match as well,
    // such as the zero address of a link entry; this relies on the dump being printed after the
    // fields.
    const size_t Line = Out.rfind("    00000");
    return Out.substr(Line + 4, Out.find(':', Line) - Line - 4);
  }
  UINT8 Space[PCI_CONFIG_SIZE] = {};
};

// Both latency fields have three bits. The limit doubles with each code, from 64 ns for L0s and 1
// us for L1, until code 7 means no limit.
TEST_F(PCI_VIEWS, AcceptableLatenciesFollowTheEncoding) {
  const char* L0S[] = {"Maximum of 64 ns", "Maximum of 128 ns", "Maximum of 256 ns", "Maximum of 512 ns",
                       "Maximum of 1 us",  "Maximum of 2 us",   "Maximum of 4 us",   "No limit"};
  const char* L1[] = {"Maximum of 1 us",  "Maximum of 2 us",  "Maximum of 4 us",  "Maximum of 8 us",
                      "Maximum of 16 us", "Maximum of 32 us", "Maximum of 64 us", "No limit"};
  for (UINT32 Code = 0; Code < 8; ++Code) {
    Put(0x42, 0x0002, 2);  // an endpoint
    // The same code goes into both fields of Device Capabilities, at capability + 4, so one print
    // checks both. Code 3 gives 0x6C0, which must read as 512 ns for L0s and 8 us for L1.
    Put(0x44, Code << 6 | Code << 9);
    const std::string Out = Printed([&] { PrintPcieCapability(Header(), 0x40); });
    EXPECT_NE(Out.find(std::string("Endpoint L0s Acceptable Latency(8:6): ") + L0S[Code] + "\r\n"), std::string::npos)
        << Code;
    EXPECT_NE(Out.find(std::string("Endpoint L1 Acceptable Latency(11:9): ") + L1[Code] + "\r\n"), std::string::npos)
        << Code;
  }
}

TEST_F(PCI_VIEWS, TheLinkIsExplainedFromItsRegisters) {
  Put(0x42, 0x0042, 2);  // a root port, version 2
  // Link Capabilities, at capability + 0x0C, becomes 0x01023C84: speed code 4, width 8, both power
  // states, L0s exit code 3, L1 exit code 4 and port 1. The adjoining fields hold values that
  // would print differently if a shift or mask were off.
  Put(0x4C, 4 | 8 << 4 | 3 << 10 | 3 << 12 | 4 << 15 | 1 << 24);
  // Link Control: the low two bits are 3, which enables entry to both L0s and L1. Bit 6 is set as
  // well and must not disturb that decode.
  Put(0x50, 0x0043, 2);
  // Link Status: the low four bits are 3, for 8.0 GT/s, and bits 9:4 are 8, for x8. The current
  // speed differs from the maximum of 16.0 GT/s, so mixing up the two registers would show.
  Put(0x52, 0x1083, 2);
  const std::string Out = Printed([&] { PrintPcieCapability(Header(), 0x40); });
  for (const char* Line : {"  Maximum Link Speed(3:0):          16.0 GT/s\r\n",
                           "  Maximum Link Width(9:4):          x8\r\n",
                           "  Active State Power Management Support(11:10): L0s and L1 Supported\r\n",
                           "  L0s Exit Latency(14:12):          256ns to less than 512ns\r\n",
                           "  L1 Exit Latency(17:15):           8us to less than 16us\r\n",
                           "  Port Number(31:24):               0x01\r\n",
                           "  Active State Power Management Control(1:0): L0s and L1 Entry Enabled\r\n",
                           "  Current Link Speed(3:0):          8.0 GT/s\r\n", "  Negotiated Link Width(9:4):       x8\r\n",
                           "Root Status(60):              00000000\r\n"})
    EXPECT_NE(Out.find(Line), std::string::npos) << Line;
}

// With the capability at 0xF0, Link Capabilities sits at 0xFC, in the header's last DWORD, while
// Link Control would start at 0x100, past its end. The print has to stop between the two.
TEST_F(PCI_VIEWS, ACapabilityNearTheEndOfTheHeaderShowsOnlyWhatTheHeaderHolds) {
  Put(0xF2, 0x0042, 2);
  const std::string Out = Printed([&] { PrintPcieCapability(Header(), 0xF0); });
  EXPECT_NE(Out.find("Link Capabilities(FC):"), std::string::npos);
  EXPECT_EQ(Out.find("Link Control"), std::string::npos);
  // From 0xF4 the Link Capabilities register itself would be at 0x100, so the width is reported as
  // 0 and not read from beyond the header.
  EXPECT_EQ(PcieMaximumLinkWidth(Header(), 0xF4), 0U);
}

TEST_F(PCI_VIEWS, StructuresAreDumpedForTheirRealLength) {
  // Register4 and Register8 are the DWORDs at offsets 4 and 8 of a structure placed at 0x100. They
  // hold the counts and sizes from which the view works out how long the structure is.
  struct CASE {
    const char* Name;
    UINT16 Id;
    UINT32 Register4;
    UINT32 Register8;
    const char* LastLine;  // offset of the dump's last line
    const char* Lines;     // lines that must be there
  };
  const CASE CASES[] = {
      // Two link entries of 16 bytes from 0x10: 0x30 bytes.
      {"link declaration", 0x0005, 0x0200, 0, "00000120", "    LinkEntry[2] Address          0000000000000000\r\n"},
      // Three resizable BARs: 4 + 8 x 3 = 28 bytes, the last control register at 0x118.
      {"resizable BAR", 0x0015, 0xFFF0, 3 << 5, "00000110", "  Resizeable Bar Capability [3]\r\n"},
      // Substates 0 to 17: 0x10 + 18 bytes, the last one at 0x121.
      {"dynamic power allocation", 0x0016, 17, 0, "00000120", "    DpaPowerAllocationArray[11]    00\r\n"},
      // A table of 3 entries in the structure: 12 + 6 bytes.
      {"TPH requester", 0x0017, 1 << 9 | 2 << 16, 0, "00000110", "    TphTable (optional):\r\n        0000010C:"},
      // An egress control vector of 40 bits takes two DWORDs.
      {"ACS", 0x000D, 0x20 | 40 << 8, 0, "00000100", "    EgressControlVectorByte[8]    00\r\n"},
  };
  for (const CASE& Case : CASES) {
    std::memset(Space, 0, sizeof(Space));
    // Version 1 with a next pointer of 0 ends the list here, so the last dump line belongs to this
    // structure.
    Put(0x100, Case.Id | 1 << 16);
    Put(0x104, Case.Register4);
    Put(0x108, Case.Register8);
    const std::string Out = Extended();
    EXPECT_EQ(LastDumpLine(Out), Case.LastLine) << Case.Name << "\n" << Out;
    EXPECT_NE(Out.find(Case.Lines), std::string::npos) << Case.Name << "\n" << Out;
  }
}

TEST_F(PCI_VIEWS, DumpsStopAtTheEndOfTheSpace) {
  // A vendor-specific capability that says it is 0x200 bytes long, 16 bytes
  // before the end, after a serial number whose next pointer leads there.
  Put(0x100, 0x0003 | 1 << 16 | 0xFF0u << 20);
  Put(0xFF0, 0x000B | 1 << 16);
  // The length sits in bits 31:20. A dump that believed it would run to 0xFF0 + 0x200 = 0x11F0,
  // well past the array.
  Put(0xFF4, 0x200u << 20);
  const std::string Out = Extended();
  // The same register appears twice: as the number 20000000 in the decoded line, and as the bytes
  // 00 00 00 20, lowest first, in the dump. The dump has exactly one full line, 0xFF0 to 0xFFF.
  EXPECT_NE(Out.find("  VendorSpecific\r\n    VendorSpecificHeader                  20000000\r\n"
                     "    00000FF0: 0B 00 01 00 00 00 00 20-00 00 00 00 00 00 00 00  *....... ........*\r\n"),
            std::string::npos)
      << Out;
  EXPECT_EQ(LastDumpLine(Out), "00000FF0");

  // A capability in the last DWORD has only its header.
  std::memset(Space, 0, sizeof(Space));
  Put(0x100, 0x0001 | 1 << 16 | 0xFFCu << 20);
  // Just 4 bytes are left at 0xFFC, so the registers that would follow this header lie outside the
  // space and the dump has to end after 01 00 01 00.
  Put(0xFFC, 0x0001 | 1 << 16);
  const std::string Last = Extended();
  EXPECT_NE(Last.find("    00000FFC: 01 00 01 00"), std::string::npos) << Last;
}

// The list runs from 0x100 through 0x148 to 0x158, with IDs 1, 3 and 0x27. The chosen one is in
// the middle, so the walk has to pass over a capability it doesn't print to reach it.
TEST_F(PCI_VIEWS, OnlyTheChosenCapabilityAndUnknownOnesInOneLine) {
  Put(0x100, 0x0001 | 1 << 16 | 0x148u << 20);
  Put(0x148, 0x0003 | 1 << 16 | 0x158u << 20);
  Put(0x158, 0x0027 | 1 << 16);
  const std::string Only = Printed([&] { PrintExtendedCapabilities(Space, 0, TRUE, 0x0003); });
  EXPECT_EQ(Only.find("Advanced Error Reporting"), std::string::npos);
  EXPECT_NE(Only.find("  Serial Number\r\n"), std::string::npos);
  const std::string All = Extended();
  EXPECT_NE(All.find("Unknown PCIe extended capability ID (0027h).  No interpretation available.\r\n"),
            std::string::npos);
}

TEST(PciClassNames, ThreeLevelsWithUndefinedBelowAMissingCode) {
  struct CASE {
    UINT8 Base, Sub, Interface;
    const char* Expected;
  };
  // An empty last part means the code is defined but has no text of its own, unlike UNDEFINED:
  // Ethernet with interface 0 against interface 1. IDE interfaces are built from bits: 0x8A has
  // bits 7, 3 and 1 set, for master and both PI marks, while 0x87 has bits 7, 2, 1 and 0, for
  // master, OM and PI on the primary and OM on the secondary. Once a level is missing, the levels
  // below it are UNDEFINED too.
  const CASE CASES[] = {
      {0x0C, 0x03, 0x30, "Serial Bus Controllers - USB - xHCI"},
      {0x01, 0x01, 0x8A, "Mass Storage Controller - IDE controller - Master, PI-primary, PI-secondary"},
      {0x01, 0x01, 0x87, "Mass Storage Controller - IDE controller - Master, OM/PI-primary, OM-secondary"},
      {0x01, 0x01, 0x00, "Mass Storage Controller - IDE controller - "},
      {0x02, 0x00, 0x00, "Network Controller - Ethernet controller - "},
      {0x02, 0x00, 0x01, "Network Controller - Ethernet controller - UNDEFINED"},
      {0x06, 0x04, 0x01, "Bridge Device - PCI/PCI bridge - Subtractive decode"},
      {0x06, 0x42, 0x00, "Bridge Device - UNDEFINED - UNDEFINED"},
      {0x14, 0x00, 0x00, "UNDEFINED - UNDEFINED - UNDEFINED"},
      {0xFF, 0x00, 0x00, "Device does not fit in any defined classes - UNDEFINED - UNDEFINED"},
  };
  for (const CASE& Case : CASES) {
    PCI_CLASS_NAMES Names;
    LookupPciClassNames(Case.Base, Case.Sub, Case.Interface, &Names);
    EXPECT_EQ(std::string(Names.Base) + " - " + Names.Sub + " - " + Names.Interface, Case.Expected);
  }
}

}  // namespace
