// The walk from the configuration table: the RSDP checks, XSDT entries that
// lead nowhere, tables too short for their header or longer than their
// memory, the view modes, the statistics and the -r report.
#include <gtest/gtest.h>

#include "tests/unit/acpiview/acpiview_fixture.h"

namespace {

using namespace acpiview_test;

// A minimal MADT with one GICD, valid on Arm.
std::vector<UINT8> Madt() {
  // The body is 8 zero bytes followed by one 24-byte structure: type 12 (GICD), its own length 24,
  // a zero U16, a zero U32, the U64 base address, another zero U32, version 3 and three zero
  // bytes. The length byte has to match what is laid out here, since 1+1+2+4+8+4+1+3 = 24.
  return Table("APIC", 5, TABLE_BYTES().U32(0).U32(0).U8(12).U8(24).U16(0).U32(0).U64(0x2F000000).U32(0).U8(3).U24(0));
}

// One byte of body after the 36-byte header gives a 37-byte table, the smallest that still has
// content.
std::vector<UINT8> Dsdt(UINT8 Revision = 2) { return Table("DSDT", Revision, TABLE_BYTES().U8(0x10)); }

// A revision-6.5 FADT for an Arm machine: hardware-reduced, no FACS.
std::vector<UINT8> Fadt() {
  TABLE_BYTES Body;
  // Body starts after the 36-byte header, so a field at table offset N sits at index N - 36. The
  // whole table is 276 bytes, which leaves 240 for the body.
  Body.Zeros(276 - 36);
  // Flags is a little-endian U32 at offset 112: bit 20 falls in byte 20 / 8 = 2 of it, as bit 4,
  // hence 0x10.
  Body.Bytes[112 - 36 + 2] = 0x10;  // Flags bit 20, HW_REDUCED_ACPI
  Body.Bytes[131 - 36] = 5;         // minor version
  return Table("FACP", 6, Body);
}

// The raw RSDP (revision 2, 36 bytes) pointing at Xsdt.
TABLE_BYTES Rsdp(UINT64 Xsdt, UINT8 Revision = 2) {
  TABLE_BYTES Bytes;
  // Both checksum bytes, at offsets 8 and 32, start as zero so that the sums below can be taken
  // over the bytes as they stand.
  Bytes.Text("RSD PTR ").U8(0).Text("TESSEL").U8(Revision).U32(0).U32(36).U64(Xsdt).U8(0).U24(0);
  UINT8 Sum = 0;
  // The first checksum covers only the first 20 bytes. It must be filled in before the second sum
  // is taken, because that one covers all 36 bytes, this checksum included.
  for (size_t Index = 0; Index < 20; ++Index) Sum = static_cast<UINT8>(Sum + Bytes.Bytes[Index]);
  // The cast keeps the result in a byte even when Sum is 0, where 0x100 - 0 wraps back to 0.
  Bytes.Bytes[8] = static_cast<UINT8>(0x100 - Sum);
  Sum = 0;
  for (UINT8 Byte : Bytes.Bytes) Sum = static_cast<UINT8>(Sum + Byte);
  Bytes.Bytes[32] = static_cast<UINT8>(0x100 - Sum);
  return Bytes;
}

// RSDP at 0, XSDT at 64 with Entries (each an absolute address), then Rest
// at 256.
std::vector<UINT8> RawSet(UINT64 Base, const std::vector<UINT64>& Entries, const std::vector<UINT8>& Rest,
                          UINT32 XsdtLength = 0) {
  TABLE_BYTES Entry;
  for (UINT64 Address : Entries) Entry.U64(Address);
  std::vector<UINT8> Xsdt = Table("XSDT", 1, Entry);
  // Only the Length field at offset 4 changes; the entries stay in place behind it. Zero keeps the
  // true length.
  if (XsdtLength != 0) std::memcpy(&Xsdt[4], &XsdtLength, 4);
  TABLE_BYTES Bytes = Rsdp(Base + 64);
  // The gap sizes are unsigned, so the XSDT must fit in the 192 bytes between 64 and 256. With a
  // 36-byte header and 8 bytes an entry that allows 19 entries; a twentieth would make 196 and
  // wrap the count.
  Bytes.Zeros(64 - Bytes.Size()).Append(Xsdt).Zeros(256 - 64 - Xsdt.size()).Append(Rest);
  return Bytes.Bytes;
}

TEST_F(ACPIVIEW_TEST, WithoutAnAcpi20TableTheWalkEndsNotFound) {
  // View() has to run before Status is read, since Status belongs to the latest walk.
  const std::string Out = View();
  EXPECT_EQ(Status, SHELL_NOT_FOUND);
  EXPECT_EQ(Out, "ERROR: Failed to find ACPI Table Guid in System Configuration Table.\r\n");
}

TEST_F(ACPIVIEW_TEST, AnRsdpBeforeRevision2IsRefused) {
  // The checksums are valid for revision 0 too, and the whole output is compared, so the version
  // is the one thing reported. Nothing is placed at Base + 64, and the walk must end before it
  // matters.
  InstallRaw(4096, [](UINT64 Base) { return Rsdp(Base + 64, 0).Bytes; });
  EXPECT_EQ(View(), "ERROR: RSDP version less than 2 is not supported.\r\n");
  EXPECT_EQ(Status, SHELL_NOT_FOUND);
}

TEST_F(ACPIVIEW_TEST, ANullXsdtEntryIsReportedAndTheNextOnesAreStillShown) {
  InstallRaw(4096, [](UINT64 Base) { return RawSet(Base, {0, Base + 256}, Dsdt()); });
  const std::string Out = View();
  // A bad entry counts as an error in the report but does not change the command's status.
  EXPECT_EQ(Status, SHELL_SUCCESS);
  EXPECT_NE(Out.find("  Entry[0]                           : 0x0\r\n"), std::string::npos) << Out;
  EXPECT_NE(Out.find("ERROR: Invalid table entry at 0x"), std::string::npos);
  EXPECT_NE(Out.find("--------------- DSDT Table ---------------"), std::string::npos);
}

// Each entry leads somewhere no table is: the walk reports it, reads nothing
// there, and goes on with the next entry.
TEST_F(ACPIVIEW_TEST, EntriesThatLeadToNoTableAreReportedAndNotRead) {
  struct CASE {
    const char* Name;
    // Entries are absolute addresses, and Base is known only once the memory is installed, so each
    // case computes its entry from it.
    std::function<UINT64(UINT64 Base)> Entry;
    const char* Message;
  };
  const CASE CASES[] = {
      {"outside ACPI memory", [](UINT64) { return 0xDEAD0000ULL; }, "ERROR: No ACPI table at 0x"},
      {"a length past the memory's end", [](UINT64 Base) { return Base + 4096 - 16; }, "claims"},
      {"garbage claiming 4 GiB", [](UINT64 Base) { return Base + 300; }, "claims 4294967295 bytes"},
  };
  for (const CASE& Case : CASES) {
    InstallRaw(4096, [&](UINT64 Base) {
      std::vector<UINT8> Bytes = RawSet(Base, {Case.Entry(Base), Base + 256}, Dsdt());
      // RawSet yields 256 + 37 = 293 bytes, so Base + 300 lands in the 0xFF fill and reads a
      // length of 0xFFFFFFFF, or 4294967295. The entry at Base + 4080 finds the 0x41 bytes
      // instead: its length reads 0x41414141, far more than the 16 bytes left there.
      Bytes.resize(4096, 0xFF);
      // A "table" whose length field is all ones, 12 bytes before the end.
      for (size_t Index = 4096 - 16; Index < 4096 - 8; ++Index) Bytes[Index] = 0x41;
      return Bytes;
    });
    // Selecting only DSDT shows that a bad entry is reported even when its table was not asked
    // for.
    const std::string Out = View(Selected("DSDT"));
    EXPECT_NE(Out.find(Case.Message), std::string::npos) << Case.Name << "\n" << Out;
    EXPECT_NE(Out.find("DSDT Table"), std::string::npos) << Case.Name;
    // This is a lower bound because the raw DSDT adds a checksum error of its own.
    EXPECT_GE(gAcpiView.ErrorCount, 1u) << Case.Name;
    Uninstall();
  }
}

// Pointers that lead back to a table still being walked would never end.
TEST_F(ACPIVIEW_TEST, PointersThatFormALoopAreReportedOnce) {
  struct CASE {
    const char* Name;
    std::function<std::vector<UINT8>(UINT64 Base)> Make;
  };
  const CASE CASES[] = {
      {"an XSDT that lists itself", [](UINT64 Base) { return RawSet(Base, {Base + 64, Base + 256}, Dsdt()); }},
      {"an FADT whose DSDT is the FADT",
       [](UINT64 Base) {
         std::vector<UINT8> Own = Fadt();
         const UINT64 Self = Base + 256;
         // Offset 140 holds the FADT's 64-bit DSDT address. RawSet places this table at Base +
         // 256, so the pointer leads back to the table that contains it.
         std::memcpy(&Own[140], &Self, 8);
         return RawSet(Base, {Base + 256}, Own);
       }},
  };
  for (const CASE& Case : CASES) {
    InstallRaw(4096, Case.Make);
    const std::string Out = View();
    // Exactly one report means that the walk stopped at the first repeat and did not go round
    // again.
    EXPECT_EQ(Occurrences(Out, "the pointers form a loop."), 1u) << Case.Name << "\n" << Out;
    EXPECT_EQ(Status, SHELL_SUCCESS) << Case.Name;
    Uninstall();
  }
}

TEST_F(ACPIVIEW_TEST, ATableShorterThanItsHeaderIsDumpedAndNotParsed) {
  InstallRaw(4096, [](UINT64 Base) {
    std::vector<UINT8> Short = Madt();
    // Both the bytes and the Length field shrink to 20, below the 36-byte header, so the length
    // agrees with the data and only the header size is violated.
    Short.resize(20);
    const UINT32 Length = 20;
    std::memcpy(&Short[4], &Length, 4);
    return RawSet(Base, {Base + 256}, Short);
  });
  const std::string Out = View(Selected("APIC"));
  EXPECT_NE(Out.find("Length   : 20\r\n"), std::string::npos) << Out;
  EXPECT_NE(Out.find("ERROR: Invalid APIC table length. Length = 20\r\n"), std::string::npos);
  EXPECT_EQ(Out.find("MADT"), std::string::npos);
  // Only the length counts as an error: the checksum, which does not add up in raw sets, must not
  // be counted as a second one.
  EXPECT_EQ(gAcpiView.ErrorCount, 1u);
}

// The XSDT is walked even when it is not shown: a length below its header
// must not turn into a huge entry count.
TEST_F(ACPIVIEW_TEST, AShortXsdtIsNotWalkedWhetherShownOrNot) {
  for (VIEW_MODE Mode : {VIEW_LIST, VIEW_ALL}) {
    // Subtracting the 36-byte header from 30 in 32-bit unsigned arithmetic would give 4294967290,
    // or 536870911 entries of 8 bytes.
    InstallRaw(4096, [](UINT64 Base) { return RawSet(Base, {Base + 256}, Dsdt(), 30); });
    ACPI_VIEW_SETTINGS Settings;
    Settings.ViewMode = Mode;
    const std::string Out = View(Settings);
    EXPECT_EQ(Out.find("DSDT"), std::string::npos) << Out;
    // The list mode drops the short XSDT silently; the error is counted only when the table is
    // shown.
    EXPECT_EQ(gAcpiView.ErrorCount, Mode == VIEW_ALL ? 1u : 0u) << Out;
    if (Mode == VIEW_ALL) {
      EXPECT_NE(Out.find("ERROR: Invalid XSDT table length. Length = 30"), std::string::npos);
    }
    Uninstall();
  }
}

TEST_F(ACPIVIEW_TEST, AChecksumThatDoesNotAddUpIsAnError) {
  // Table() leaves a checksum that does not add up, and RawSet copies it as it is. The RSDP is
  // summed correctly, so the DSDT supplies the single error.
  InstallRaw(4096, [](UINT64 Base) { return RawSet(Base, {Base + 256}, Dsdt()); });
  const std::string Out = View(Selected("DSDT"));
  EXPECT_NE(Out.find("Table Checksum : FAILED (0x"), std::string::npos) << Out;
  EXPECT_NE(Out.find("\t1 Error(s)\r\n\t0 Warning(s)\r\n"), std::string::npos);
}

TEST_F(ACPIVIEW_TEST, TheListNamesEveryTableItMeetsAndNoStatistics) {
  Install({Fadt(), Dsdt(), Madt()});
  ACPI_VIEW_SETTINGS Settings;
  Settings.ViewMode = VIEW_LIST;
  // The whole output is compared, so a statistics block or any stray line would fail the test.
  EXPECT_EQ(View(Settings),
            "\r\nInstalled Table(s):\r\n\t   1. RSDP\r\n\t   2. XSDT\r\n\t   3. FACP\r\n\t   4. DSDT\r\n\t   5. APIC\r\n");
}

TEST_F(ACPIVIEW_TEST, TheViewModesDecideWhatIsShown) {
  Install({Fadt(), Dsdt(), Madt()});
  struct CASE {
    const char* Name;
    ACPI_VIEW_SETTINGS Settings;
    std::vector<const char*> Present;
    std::vector<const char*> Absent;
  };
  ACPI_VIEW_SETTINGS Quiet;
  Quiet.ConsistencyChecks = FALSE;
  const CASE CASES[] = {
      {"all", ACPI_VIEW_SETTINGS{}, {"RSDP Table", "XSDT Table", "FACP Table", "DSDT Table", "APIC Table", "Table Statistics"}, {}},
      {"one signature", Selected("APIC"), {"APIC Table", "\t0 Error(s)"}, {"DSDT Table", "RSDP Table"}},
      {"lower case selects too", Selected("apic"), {"APIC Table"}, {"DSDT Table"}},
      {"an absent table", Selected("XXXX"), {"\r\nRequested ACPI Table not found.\r\n"}, {"Table Statistics", "Table ---"}},
      {"quiet", Quiet, {"APIC Table"}, {"Table Statistics", "Offset Mismatch"}},
  };
  for (const CASE& Case : CASES) {
    const std::string Out = View(Case.Settings);
    EXPECT_EQ(Status, SHELL_SUCCESS) << Case.Name;
    for (const char* Text : Case.Present) EXPECT_NE(Out.find(Text), std::string::npos) << Case.Name << ": " << Text;
    // "Table ---" is the tail of every table banner, so its absence rules out all tables at once,
    // whatever their signature.
    for (const char* Text : Case.Absent) EXPECT_EQ(Out.find(Text), std::string::npos) << Case.Name << ": " << Text;
  }
}

// Nothing else vouches for the pointer the walk starts from.
TEST_F(ACPIVIEW_TEST, QuietStillChecksTheRsdpAlone) {
  Install({Fadt(), Dsdt(), Madt()});
  ACPI_VIEW_SETTINGS Quiet;
  Quiet.ConsistencyChecks = FALSE;
  const std::string Out = View(Quiet);
  // A full view would print a checksum line for other tables as well; one line is left here, and
  // its place before the RSDP row ties it to the RSDP.
  EXPECT_EQ(Occurrences(Out, "Table Checksum : OK"), 1u);
  EXPECT_LT(Out.find("Table Checksum"), Out.find("RSDP                                 :"));
}

TEST_F(ACPIVIEW_TEST, TheMandatoryTableReportFollowsTheVersion) {
  Install({Fadt(), Dsdt(), Madt()});
  struct CASE {
    UINT64 Spec;
    const char* Report;
  };
  const CASE CASES[] = {
      {0,
       "\r\nERROR: SBBR v1.0: Mandatory GTDT table is missing\r\nERROR: SBBR v1.0: Mandatory DBG2 table is missing"
       "\r\nERROR: SBBR v1.0: Mandatory SPCR table is missing\r\n"},
      {2,
       "\r\nERROR: SBBR v1.2: Mandatory GTDT table is missing\r\nERROR: SBBR v1.2: Mandatory DBG2 table is missing"
       "\r\nERROR: SBBR v1.2: Mandatory SPCR table is missing\r\nERROR: SBBR v1.2: Mandatory MCFG table is missing"
       "\r\nERROR: SBBR v1.2: Mandatory PPTT table is missing\r\n"},
      {3, ""},
  };
  for (const CASE& Case : CASES) {
    ACPI_VIEW_SETTINGS Settings;
    Settings.ViewMode = VIEW_LIST;
    Settings.MandatoryCheck = TRUE;
    Settings.MandatorySpec = Case.Spec;
    const std::string Out = View(Settings);
    // APIC is the last table listed, and "APIC\r\n" is 6 characters long, so the rest of the
    // output is exactly the report. For version 3 that rest must be empty.
    EXPECT_EQ(Out.substr(Out.find("APIC\r\n") + 6), Case.Report) << Case.Spec;
  }
}

TEST_F(ACPIVIEW_TEST, AllMandatoryTablesInstalledIsReported) {
  std::vector<std::vector<UINT8>> Tables = {Fadt(), Dsdt(), Madt()};
  // Tables with a header and no body are enough, because the check goes by signature and the list
  // mode does not parse them.
  for (const char* Signature : {"GTDT", "DBG2", "SPCR"}) Tables.push_back(Table(Signature, 1, TABLE_BYTES()));
  Install(Tables);
  ACPI_VIEW_SETTINGS Settings;
  Settings.ViewMode = VIEW_LIST;
  Settings.MandatoryCheck = TRUE;
  const std::string Out = View(Settings);
  EXPECT_NE(Out.find("\r\nINFO: SBBR v1.0: All mandatory ACPI tables are installed\r\n"), std::string::npos) << Out;
}

}  // namespace
