// The table parsers on small tables, one case per rule or bad input: each
// case names the messages it must print, in order, and the errors and
// warnings it must count. Counts from the tables whose products would wrap
// in 32 bits, zero-length structures and structures that run past the
// table must end that table's walk with an error and read nothing beyond it
// (the sanitizers see every read: the tables sit in page-sized ACPI memory
// with nothing readable after them but zeros).
#include <gtest/gtest.h>

#include "tests/unit/acpiview/acpiview_fixture.h"

namespace {

using namespace acpiview_test;

using TABLES = std::vector<std::vector<UINT8>>;

// A revision-6.5 FADT; with HW_REDUCED_ACPI (bit 20) for an Arm machine.
std::vector<UINT8> Fadt(UINT32 Flags = 1U << 20) {
  // Body starts at table offset 36, so each Zeros count is a table offset minus the bytes already
  // written: Flags land at 112, the minor version 5 at 131, and the table ends at 276. The FACS
  // and DSDT addresses stay zero here; cases that need them pass those tables to Install as well.
  TABLE_BYTES Body;
  Body.Zeros(112 - 36).U32(Flags).Zeros(131 - 116).U8(5).Zeros(276 - 132);
  return Table("FACP", 6, Body);
}

// The FACS has no standard description header, so it is written out whole instead of through
// Table. The pieces must add up to the 64 it declares: 4 + 4 + 4 + 20 + 1 + 31, with the version
// at offset 32.
std::vector<UINT8> Facs() { return TABLE_BYTES().Text("FACS").U32(64).U32(0).Zeros(20).U8(2).Zeros(31).Bytes; }

std::vector<UINT8> Dsdt() { return Table("DSDT", 2, TABLE_BYTES().U8(0x10)); }

// A field's line as the viewer prints it, Indent characters in.
std::string Line(size_t Indent, const std::string& Name, const std::string& Value) {
  // Indent, name and padding fill 36 columns before the colon: "Line size" at indent 4 gets 23
  // spaces. Indent plus the name's length must not exceed 36, or the unsigned subtraction wraps
  // and the string constructor throws.
  return std::string(Indent, ' ') + Name + std::string(36 - Indent - Name.size(), ' ') + " : " + Value;
}

// The second byte is the structure's length and must match what is written, 24 here, because the
// walk steps by it to the next structure.
TABLE_BYTES Gicd(UINT32 Id) { return TABLE_BYTES().U8(12).U8(24).U16(0).U32(Id).U64(0x2F000000).U32(0).U8(3).U24(0); }

// The 82 bytes declared end with the two interrupt IDs under test, Spe at offset 78 and Trbe at
// 80.
TABLE_BYTES Gicc(UINT16 Spe, UINT16 Trbe) {
  return TABLE_BYTES().U8(11).U8(82).U16(0).U32(0).U32(0).U32(1).U32(0).U32(23).Zeros(32).U32(25).U64(0).U64(0)
      .U8(0).U8(0).U16(Spe).U16(Trbe);
}

// Two 4-byte fields follow the 36-byte header, so the first structure is at offset 44, the offset
// that the length errors below name.
std::vector<UINT8> Madt(const TABLE_BYTES& Structures) {
  return Table("APIC", 6, TABLE_BYTES().U32(0).U32(0).Append(Structures.Bytes));
}

// Count is written as given and not derived from Matrix, so a case can declare more localities
// than the table holds.
std::vector<UINT8> Slit(UINT64 Count, const std::vector<UINT8>& Matrix) {
  return Table("SLIT", 1, TABLE_BYTES().U64(Count).Append(Matrix));
}

// A matrix that passes the checks: 10 on the diagonal and 20 elsewhere, hence symmetric. Element
// [Row][Column] is at Row * Count + Column.
std::vector<UINT8> Matrix(UINT32 Count) {
  std::vector<UINT8> Distances(Count * Count, 20);
  for (UINT32 Index = 0; Index < Count; ++Index) Distances[Index * Count + Index] = 10;
  return Distances;
}

// Each of the low eight bits of Flags declares one property valid. Cases clear bits to provoke the
// missing-flag errors, or keep them all and spoil a single value.
TABLE_BYTES PpttCache(UINT32 Flags, UINT32 Sets, UINT8 Associativity, UINT16 LineSize, UINT32 CacheId = 1) {
  return TABLE_BYTES().U8(1).U8(28).U16(0).U32(Flags).U32(0).U32(0x8000).U32(Sets).U8(Associativity).U8(0x0A)
      .U16(LineSize).U32(CacheId);
}

std::vector<UINT8> Pptt(const TABLE_BYTES& Structures, UINT8 Revision = 3) {
  return Table("PPTT", Revision, Structures);
}

// A GTDT of revision 3 whose one GT block declares Count timers and holds
// Held of them.
std::vector<UINT8> Gtdt(UINT32 Count, UINT32 Held) {
  // The block's length covers the Held timers, 20 + 40 * Held, while its count field says Count,
  // so the two can disagree.
  TABLE_BYTES Block;
  Block.U8(0).U16(20 + 40 * Held).U8(0).U64(0x2A810000).U32(Count).U32(20);
  for (UINT32 Index = 0; Index < Held; ++Index)
    Block.U8(static_cast<UINT8>(Index)).U24(0).U64(0x2A820000).U64(0).U32(29).U32(0).U32(28).U32(0).U32(0);
  TABLE_BYTES Body;
  // The fixed part ends at 36 + 68 = 104, which is also the platform timer offset written here, so
  // the GT block must be appended directly after it.
  Body.U64(0).U32(0).U32(29).U32(0).U32(30).U32(0).U32(27).U32(0).U32(26).U32(0).U64(0).U32(1).U32(104).U32(28).U32(0);
  return Table("GTDT", 3, Body.Append(Block.Bytes));
}

// Three 4-byte fields follow the header, so the nodes start at 48, the offset written into the
// table. NodeCount is independent of the nodes really appended.
std::vector<UINT8> Iort(UINT8 Revision, const TABLE_BYTES& Nodes, UINT32 NodeCount) {
  return Table("IORT", Revision, TABLE_BYTES().U32(NodeCount).U32(48).U32(0).Append(Nodes.Bytes));
}

std::vector<UINT8> Spcr(UINT8 InterruptType, UINT8 Irq) {
  TABLE_BYTES Body;
  Body.U8(3).U24(0).Gas(0, 0x9000000).U8(InterruptType).U8(Irq).U32(33).U8(7).U8(0).U8(1).U8(0).U8(0).U8(0)
      .U16(0xFFFF).U16(0xFFFF).Zeros(8).U32(0);
  return Table("SPCR", 2, Body);
}

// One table set and what viewing Signature must yield. Messages have to appear in this order, with
// other text allowed between them; Errors and Warnings are exact totals, so an unexpected extra
// error fails the case even though no message names it.
struct CASE {
  const char* Name;
  TABLES Tables;
  const char* Signature;
  std::vector<std::string> Messages;
  UINT32 Errors;
  UINT32 Warnings;
};

class TABLE_PARSERS_TEST : public ACPIVIEW_TEST {
 protected:
  void Check(const CASE& Case) {
    SCOPED_TRACE(Case.Name);
    // A copy, because the case is const and may need a table added.
    TABLES Tables = Case.Tables;
    // A case that brings its own FADT keeps it, such as the one with zero flags; any other gets
    // the default Arm one.
    if (std::none_of(Tables.begin(), Tables.end(), [](const auto& T) { return std::memcmp(T.data(), "FACP", 4) == 0; }))
      Tables.push_back(Fadt());
    Install(Tables);
    const std::string Out = View(Selected(Case.Signature));
    size_t From = 0;
    for (const std::string& Message : Case.Messages) {
      const size_t At = Out.find(Message, From);
      EXPECT_NE(At, std::string::npos) << "missing, in order: " << Message << "\n" << Out;
      // The next search starts behind this match, so a message listed twice must be printed twice.
      // After a miss From stays where it was, and the remaining messages are still looked for.
      if (At != std::string::npos) From = At + Message.size();
    }
    EXPECT_EQ(gAcpiView.ErrorCount, Case.Errors) << Out;
    EXPECT_EQ(gAcpiView.WarningCount, Case.Warnings) << Out;
    // Install overwrites the record of the pages it allocated, so each set has to be freed before
    // the next case; TearDown would release only the last one.
    Uninstall();
  }
};

TEST_F(TABLE_PARSERS_TEST, Madt) {
  // The structure length decides whether the walk can go on. The unknown type 127 has length 4, so
  // it is stepped over and the GICD behind it is still parsed; a length of 0 would never advance,
  // and 200 or a lone remaining byte would lead past the end. Among the interrupt IDs, 22 is a PPI
  // but not the expected 21 and only warns, while 40 falls between the two PPI ranges and 5000
  // above both.
  const CASE CASES[] = {
      {"a valid GICC and GICD", {Madt(TABLE_BYTES().Append(Gicc(21, 0).Bytes).Append(Gicd(0).Bytes))}, "APIC",
       {"GICC", Line(4, "SPE overflow Interrupt", "0x15"), Line(4, "TRBE Interrupt", "0x0"), "GICD"}, 0, 0},
      {"a second GICD", {Madt(TABLE_BYTES().Append(Gicd(0).Bytes).Append(Gicd(1).Bytes))}, "APIC",
       {"GICD", "ERROR: Only one GICD must be present, GICDCount = 2", "GICD"}, 1, 0},
      {"an SPE PPI other than 21", {Madt(Gicc(22, 0))}, "APIC",
       {"WARNING: SPE Overflow Interrupt ID of 22 is not compliant with SBSA Level 3 PPI ID assignment: 21."}, 0, 1},
      {"SPE and TRBE outside the PPIs", {Madt(Gicc(40, 5000))}, "APIC",
       {"ERROR: SPE Overflow Interrupt ID of 40 is not in the allowed PPI ID ranges of 16-31 or 1056-1119",
        "ERROR: TRBE Interrupt ID of 5000 is not in the allowed PPI ID ranges of 16-31 or 1056-1119"},
       2, 0},
      {"an unknown structure, then a GICD", {Madt(TABLE_BYTES().U8(0x7F).U8(4).U16(0).Append(Gicd(0).Bytes))}, "APIC",
       {"ERROR: Unknown Interrupt Controller Structure, Type = 127, Length = 4", "GICD"}, 1, 0},
      {"a zero-length structure ends the walk", {Madt(TABLE_BYTES().U8(11).U8(0).Zeros(22).Append(Gicd(0).Bytes))},
       "APIC", {"ERROR: Invalid Interrupt Controller Structure length. Length = 0. Offset = 44. AcpiTableLength = 92."},
       1, 0},
      {"a structure past the table's end", {Madt(TABLE_BYTES().U8(12).U8(200).Zeros(22))}, "APIC",
       {"ERROR: Invalid Interrupt Controller Structure length. Length = 200. Offset = 44."}, 1, 0},
      {"a header cut by the table's end", {Madt(TABLE_BYTES().U8(12))}, "APIC",
       {"ERROR: Insufficient remaining table buffer length to read the Interrupt Controller Structure header. Length "
        "= 1."},
       1, 0},
  };
  for (const CASE& Case : CASES) Check(Case);
}

TEST_F(TABLE_PARSERS_TEST, Slit) {
  std::vector<UINT8> Asymmetric = Matrix(4);
  // This changes element [1][2] alone; its mirror [2][1] stays 20. Each of the two is compared
  // with the other in its turn, hence two errors for one wrong value.
  Asymmetric[1 * 4 + 2] = 30;
  std::vector<UINT8> BadDiagonal = Matrix(2);
  // Index 3 is element [1][1], the last on the diagonal of a 2 by 2 matrix.
  BadDiagonal[3] = 11;
  // 0x10000 is one above the largest count allowed, so that case needs no matrix. The 300
  // localities would need 90000 bytes, but the table is 36 + 8 + 9 = 53 bytes long.
  const CASE CASES[] = {
      {"four localities, printed", {Slit(4, Matrix(4))}, "SLIT",
       {"Entry[0x4][0x4]", "        (  0)  (  1)  (  2)  (  3) ", " (  3)    20     20     20     10  "}, 0, 0},
      {"a mismatch is reported from both elements", {Slit(4, Asymmetric)}, "SLIT",
       {"ERROR: Relative distances for Element[0x1][0x2] ( 30) and \r\nElement[0x2][0x1] ( 20) do not match.",
        "ERROR: Relative distances for Element[0x2][0x1] ( 20) and \r\nElement[0x1][0x2] ( 30) do not match."},
       2, 0},
      {"a diagonal that is not 10", {Slit(2, BadDiagonal)}, "SLIT",
       {"ERROR: Diagonal Element[0x1][0x1] ( 11). Normalized Value is not 10"}, 1, 0},
      {"twenty localities are checked, not printed", {Slit(20, Matrix(20))}, "SLIT", {"Number of System Localities"},
       0, 0},
      {"too many localities: nothing more is read", {Slit(0x10000, {})}, "SLIT",
       {"ERROR: The Number of System Localities provided can't be represented in the SLIT table. "
        "SlitSystemLocalityCount = 65536. MaxLocalityCountAllowed = 65535."},
       1, 0},
      {"a matrix past the table: nothing more is read", {Slit(300, Matrix(3))}, "SLIT",
       {"ERROR: Invalid Number of System Localities. SlitSystemLocalityCount = 300. AcpiTableLength = 53."}, 1, 0},
  };
  for (const CASE& Case : CASES) Check(Case);
  // Check can only require text to be present, so the missing matrix printout takes a run of its
  // own.
  Install({Slit(20, Matrix(20)), Fadt()});
  EXPECT_EQ(View(Selected("SLIT")).find("Entry["), std::string::npos);
}

TEST_F(TABLE_PARSERS_TEST, Pptt) {
  constexpr UINT32 ALL = 0xFF;
  // Each value breaks one rule at a time: 96 is in range but no power of 2, and 4096 is a power of
  // 2 but out of range. Flags 0x7D lack bits 1 and 7, the number of sets and the cache ID; 0x7F
  // lacks only bit 7, which revision 2 does not require, and the zero ID then passes too.
  const CASE CASES[] = {
      {"a complete cache", {Pptt(PpttCache(ALL, 256, 8, 64))}, "PPTT",
       {Line(2, "* Structure Offset *", "0x24"), "Cache Type Structure", Line(4, "Line size", "64")}, 0, 0},
      {"a line size that is no power of 2", {Pptt(PpttCache(ALL, 256, 8, 96))}, "PPTT",
       {"ERROR: The cache line size is not a power of 2."}, 1, 0},
      {"a line size out of range", {Pptt(PpttCache(ALL, 256, 8, 4096))}, "PPTT",
       {"ERROR: The cache line size must be between 16 and 2048 bytes on ARM Platforms."}, 1, 0},
      {"missing properties", {Pptt(PpttCache(0x7D, 256, 8, 64))}, "PPTT",
       {"Missing 'Number Of Sets Valid' flag.", "Missing 'Cache Id Valid' flag."}, 2, 0},
      {"no cache ID flag before revision 3", {Pptt(PpttCache(0x7F, 256, 8, 64, 0), 2)}, "PPTT", {"Cache ID"}, 0, 0},
      {"a zero cache ID", {Pptt(PpttCache(ALL, 256, 8, 64, 0))}, "PPTT", {"ERROR: 0 is not a valid Cache ID."}, 1, 0},
      {"sets and associativity", {Pptt(PpttCache(ALL, 40000, 0, 64))}, "PPTT",
       {"WARNING: Without ARMv8.3-CCIDX, the maximum cache number of sets must be less than or equal to 32768.",
        "ERROR: Cache associativity must be greater than 0"},
       1, 1},
      {"the removed type 2", {Pptt(TABLE_BYTES().U8(2).U8(4).U16(0))}, "PPTT",
       {"ERROR: PPTT Type 2 - Processor ID has been removed and must not beused."}, 1, 0},
      {"private resources that fit", {Pptt(TABLE_BYTES().U8(0).U8(28).U16(0).U32(0).U32(0).U32(0).U32(2).U32(0x24).U32(0x40))},
       "PPTT", {"Private resources [0]", ": 0x24", "Private resources [1]", ": 0x40"}, 0, 0},
      // 0x40000001 resources of 4 bytes wrap to 4 bytes in 32 bits.
      {"a private resource count whose size wraps",
       {Pptt(TABLE_BYTES().U8(0).U8(24).U16(0).U32(0).U32(0).U32(0).U32(0x40000001).U32(0))}, "PPTT",
       {"ERROR: Invalid Number of Private Resources. PrivateResourceCount = 1073741825. RemainingBufferLength = 4."}, 1,
       0},
  };
  for (const CASE& Case : CASES) Check(Case);
}

TEST_F(TABLE_PARSERS_TEST, Gtdt) {
  // Nine exceeds the limit of 8 and also the two timers present. That counts as one error, and the
  // timers that are there are still parsed.
  const CASE CASES[] = {
      {"two timers", {Gtdt(2, 2)}, "GTDT", {"GT Block", "GT Block Timer", "Frame Number", "GT Block Timer"}, 0, 0},
      {"nine timers declared, two there", {Gtdt(9, 2)}, "GTDT",
       {"ERROR: Timer Count = 9. Max Timer Count is 8.", "GT Block Timer", "GT Block Timer"}, 1, 0},
  };
  for (const CASE& Case : CASES) Check(Case);
  Install({Gtdt(9, 2), Fadt()});
  // The ordered search in Check would also pass with a third timer, so the exact number is counted
  // here.
  EXPECT_EQ(Occurrences(View(Selected("GTDT")), "GT Block Timer"), 2u);
}

TEST_F(TABLE_PARSERS_TEST, Iort) {
  // An ITS group with one ITS, then a root complex with one ID mapping.
  TABLE_BYTES Nodes;
  // This node takes 24 bytes from offset 48, which puts the root complex at 72, the 0x48 expected
  // below.
  Nodes.U8(0).U16(24).U8(1).U32(0).U32(0).U32(0).U32(1).U32(0);
  // The node is 40 bytes plus one 20-byte ID mapping at offset 40, 60 in all. The mapping's output
  // reference, 48, is the table offset of the ITS group and must follow if that node moves.
  Nodes.U8(2).U16(60).U8(4).U32(1).U32(1).U32(40).U32(1).U8(0).U16(0).U8(3).U32(0).U32(0).U8(48).U16(0).U8(0)
      .U32(0).U32(0).U32(0x10000).U32(0).U32(48).U32(0);
  // An ITS group that has an ID mapping, which it must not.
  TABLE_BYTES BadIts;
  // Count 1 and offset 24 are both nonzero, and each is an error of its own.
  BadIts.U8(0).U16(24).U8(1).U32(0).U32(1).U32(24).U32(1).U32(0);
  // A named component whose ID mapping count times 20 wraps in 32 bits.
  TABLE_BYTES Wrapping;
  // 0xCCCCCCCD * 20 is 2^36 + 4, which leaves 4 in 32 bits. The mapping offset 36 in a node of
  // length 40 leaves exactly 4 bytes, so a check done in 32 bits would accept the array.
  Wrapping.U8(1).U16(40).U8(4).U32(0).U32(0xCCCCCCCD).U32(36).U32(0).U64(0).U8(48).Text("\\_SB").U8(0).Zeros(7);
  // Revision 5 is parsed, while 3 and 4 are refused, 4 with a second error for being withdrawn. A
  // node count of 3 with two nodes is no error: the walk ends with the table.
  const CASE CASES[] = {
      {"E.d nodes", {Iort(5, Nodes, 2)}, "IORT",
       {Line(2, "* Node Offset *", "0x30"), "ITS Node", "GIC ITS Identifier Array [0]",
        Line(2, "* Node Offset *", "0x48"), "Root Complex Node", "ID Mapping [0]", "Output reference"},
       0, 0},
      {"revision E.b is not parsed", {Iort(3, Nodes, 2)}, "IORT",
       {"ERROR: Parsing not supported for IORT tabe Revision E, E.<a,b,c>."}, 1, 0},
      {"revision E.c is not parsed and withdrawn", {Iort(4, Nodes, 2)}, "IORT",
       {"ERROR: Parsing not supported for IORT tabe Revision E, E.<a,b,c>.",
        "ERROR: IORT tabe Revision E.c is deprecated and must not be used."},
       2, 0},
      {"an ITS group with ID mappings", {Iort(5, BadIts, 1)}, "IORT",
       {"ERROR: IORT ID Mapping count must be zero.", "ERROR: IORT ID Mapping offset must be zero."}, 2, 0},
      {"an ID mapping count whose size wraps", {Iort(5, Wrapping, 1)}, "IORT",
       {"Named Component Node", Line(4, "Device Object Name", "\\_SB"), "ERROR: Invalid ID Mapping array"}, 1, 0},
      {"a node count beyond the nodes", {Iort(5, Nodes, 3)}, "IORT", {"Root Complex Node"}, 0, 0},
  };
  for (const CASE& Case : CASES) Check(Case);
  // Shows that a refused revision prints none of the table's fields, which Check cannot express.
  Install({Iort(4, Nodes, 2), Fadt()});
  EXPECT_EQ(View(Selected("IORT")).find("Number of IORT Nodes"), std::string::npos);
}

TEST_F(TABLE_PARSERS_TEST, FadtSpcrAndDsdt) {
  // The FADT's own errors count only when it is the table selected: the same three tables give one
  // error for FACP and none for FACS. Version 6.5 joins the header's revision 6 with the minor
  // version 5 in the body.
  const CASE CASES[] = {
      {"an Arm FADT", {Fadt(), Dsdt()}, "FACP",
       {Line(4, "HW_REDUCED_ACPI", "1"), "\r\nSummary:\r\n", Line(2, "FADT Version", "6.5")}, 0, 0},
      {"an FADT that names a FACS", {Fadt(), Facs(), Dsdt()}, "FACP",
       {"ERROR: X Firmware Control must be zero for ARM platforms."}, 1, 0},
      {"an FADT not for Arm", {Fadt(0), Dsdt()}, "FACP",
       {"ERROR: HW_REDUCED_ACPI flag must be set for ARM platforms.",
        "ERROR: No FACS table found, both X_FIRMWARE_CTRL and FIRMWARE_CTRL are zero."},
       2, 0},
      {"an FADT without a DSDT", {Fadt()}, "FACP", {"ERROR: Both X_DSDT and DSDT are invalid."}, 1, 0},
      {"the FACS is reached through the FADT", {Fadt(), Facs(), Dsdt()}, "FACS", {"FACS Table", Line(2, "Version", "2")},
       0, 0},
      {"an Arm SPCR", {Spcr(8, 0)}, "SPCR", {Line(2, "Interrupt Type", "8")}, 0, 0},
      {"an SPCR with a PC-AT interrupt", {Spcr(1, 4)}, "SPCR",
       {"ERROR: InterruptType = 1. This must be 8 on ARM Platforms", "ERROR: Irq = 4. This must be zero on ARM Platforms"},
       2, 0},
      {"a revision-1 DSDT", {Table("DSDT", 1, TABLE_BYTES().U8(0x10))}, "DSDT",
       {"WARNING: DSDT Table Revision less than 2. Integer width restricted to 32 bits. Table Revision = 1."}, 0, 1},
  };
  for (const CASE& Case : CASES) Check(Case);
}

// The HMAT structure must hold 32 fixed bytes, 4 for each initiator and each target, and 2 for
// each pair: 32 + 262144 + 262144 + 8589934592 = 8590458912, the length the message must show
// unwrapped.
TEST_F(TABLE_PARSERS_TEST, CountsFromTheTableThatWrap) {
  // HMAT: 0x10000 initiators and targets make 2 * 2^32 entry bytes.
  const std::vector<UINT8> Hmat = Table(
      "HMAT", 2,
      TABLE_BYTES().U32(0).U16(1).U16(0).U32(40).U8(0).U8(0).U8(0).U8(0).U32(0x10000).U32(0x10000).U32(0).U64(100).U64(0));
  // DBG2: 0xFF registers at offsets that leave room for 1.
  TABLE_BYTES Device;
  // The address sizes start at offset 34 of a 40-byte device, which leaves 6 bytes: enough for one
  // 4-byte size, not for 255.
  Device.U8(0).U16(40).U8(0xFF).U16(2).U16(38).U16(0).U16(0).U16(0x8000).U16(3).U16(0).U16(22).U16(34).Gas(0, 0x9000000)
      .U32(0x1000).Text(".").U8(0);
  const std::vector<UINT8> Dbg2 = Table("DBG2", 0, TABLE_BYTES().U32(44).U32(1).Append(Device.Bytes));
  // ERST: an entry count that does not match the table's length.
  const std::vector<UINT8> Erst = Table("ERST", 1, TABLE_BYTES().U32(48).U32(0).U32(0x08000001));
  // ERST entries are 32 bytes, so 0x08000001 of them come to 2^32 + 32, only 32 when cut to 32
  // bits. That table ends at 48, where its entries would begin.
  const CASE CASES[] = {
      {"HMAT matrix", {Hmat}, "HMAT",
       {"ERROR: Insufficient System Locality Latency and BandwidthInformation Structure length. TableLength = 40. "
        "RequiredTableLength = 8590458912."},
       1, 0},
      {"DBG2 registers", {Dbg2}, "DBG2",
       {"ERROR: Invalid GAS count. GasCount = 255. RemainingBufferLength = 6."}, 1, 0},
      {"ERST entries", {Erst}, "ERST",
       {"ERROR: Invalid InstructionEntryCount. Count = 134217729. Offset = 48. AcpiTableLength = 48."}, 1, 0},
  };
  for (const CASE& Case : CASES) Check(Case);
}

TEST_F(TABLE_PARSERS_TEST, OtherTablesAndTheirRules) {
  TABLE_BYTES Initiator;
  // Handle type 3 is the fault here, since only 0 and 1 exist.
  Initiator.U8(5).U8(32).U8(0).U8(3).U32(0).Zeros(16).U32(1).U32(0);
  TABLE_BYTES PciInitiator;
  // 0x0208 is stored as the bytes 08 02. The first holds the device in its upper five bits and the
  // function in the lower three, giving device 1 and function 0; the second is bus 2.
  PciInitiator.U8(5).U8(32).U8(0).U8(1).U32(0).U16(0).U16(0x0208).Zeros(12).U32(1).U32(0);
  TABLE_BYTES Device;
  // The offsets keep every range within the declared 34 bytes: the address at 22 to 34, its size
  // at 29 to 33 and the one-byte name at 33. The name's length is then the one rule broken.
  Device.U8(0).U16(34).U8(1).U16(1).U16(33).U16(0).U16(0).U16(0x8000).U16(3).U16(0).U16(22).U16(34 - 4 - 1).Gas(0, 0x9000000)
      .U32(0x1000).U8(0);
  // The first SRAT case writes 2 in the reserved field and has the bad handle type, hence two
  // errors; the PCI case writes the required 1. The APMT length of 0 could never advance the walk,
  // and the AEST data offset 8 lies inside the node's 44-byte header.
  const CASE CASES[] = {
      {"SRAT reserved field and handle type", {Table("SRAT", 3, TABLE_BYTES().U32(2).U64(0).Append(Initiator.Bytes))}, "SRAT",
       {"ERROR: Reserved should be 1 for backward compatibility.", "Generic Initiator Affinity Structure [0]",
        "ERROR: Invalid Device Handle Type: 3. Must be between 0 and 1."},
       2, 0},
      {"SRAT PCI device handle", {Table("SRAT", 3, TABLE_BYTES().U32(1).U64(0).Append(PciInitiator.Bytes))}, "SRAT",
       {"PCI BDF Number", Line(8, "PCI Function Number", "0x0"), Line(8, "PCI Device Number", "0x1"),
        Line(8, "PCI Bus Number", "0x2")},
       0, 0},
      {"PCCT type 4 without the platform interrupt flag",
       {Table("PCCT", 2, TABLE_BYTES().U32(0).U64(0).U8(4).U8(164).U32(40).U8(0).U8(0).U64(0x1000).U32(16).Zeros(164 - 20))},
       "PCCT", {"Subspace Type 4", "Error: Global Platform interrupt flag must be set to 1 if a PCC type 4"}, 1, 0},
      {"DBG2 namespace of one byte", {Table("DBG2", 0, TABLE_BYTES().U32(44).U32(1).Append(Device.Bytes))}, "DBG2",
       {"ERROR: NamespaceString Length = 1."}, 1, 0},
      {"APMT node of length 0", {Table("APMT", 0, TABLE_BYTES().U16(0).U8(0).U8(0))}, "APMT",
       {"ERROR: Invalid Node length. Length = 0. Offset = 36. AcpiTableLength = 40."}, 1, 0},
      {"AEST node data before the header's end",
       {Table("AEST", 1, TABLE_BYTES().U8(1).U16(96).U8(0).U32(8).U32(48).U32(96).U32(0).U64(0).U64(0).U64(0).U32(0).Zeros(48))},
       "AEST", {"ERROR: Invalid Node Data Offset: 8.\r\n       It should be between 44 and 96."}, 1, 0},
  };
  for (const CASE& Case : CASES) Check(Case);
}

}  // namespace
