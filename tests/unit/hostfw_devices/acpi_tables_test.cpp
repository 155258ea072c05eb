// --acpi DIR and --acpi-raw FILE: the tables as firmware publishes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/uefi/configuration_tables.h"
#include "tests/unit/hostfw_devices/volume_fixture.h"

namespace hostfw {
namespace {

// Reads the published tables as raw bytes at fixed offsets, so the checks do not depend on
// structures the installer might share.
class ACPI_TABLES_TEST : public VOLUME_TEST {
 protected:
  // Returns null when no ACPI 2.0 entry is published, which the refusal test relies on.
  const UINT8* Rsdp() {
    for (UINTN Index = 0; Index < ST()->NumberOfTableEntries; ++Index) {
      const EFI_CONFIGURATION_TABLE& Entry = ST()->ConfigurationTable[Index];
      if (Entry.VendorGuid == EFI_ACPI_20_TABLE_GUID) return static_cast<const UINT8*>(Entry.VendorTable);
    }
    return nullptr;
  }
  // Copies instead of casting, because table fields can be unaligned: the XSDT's 8-byte entries
  // start at offset 36.
  static UINT32 U32(const UINT8* At) { UINT32 V; std::memcpy(&V, At, 4); return V; }
  static UINT64 U64(const UINT8* At) { UINT64 V; std::memcpy(&V, At, 8); return V; }
  // Addresses in the tables are usable as pointers in this process, so following one is just a
  // cast.
  static const UINT8* At(UINT64 Address) { return reinterpret_cast<const UINT8*>(static_cast<UINTN>(Address)); }
  // Adds modulo 256. An ACPI checksum byte is chosen so that the covered bytes sum to 0.
  static UINT8 Sum(const UINT8* Data, UINT32 Length) {
    UINT8 Total = 0;
    for (UINT32 Index = 0; Index < Length; ++Index) Total = static_cast<UINT8>(Total + Data[Index]);
    return Total;
  }
  // A table of Length bytes with a standard header and a wrong checksum.
  static std::string Table(const char* Signature, UINT32 Length) {
    // Length must be at least 10, since byte 9, the checksum, is written below. The length field
    // sits at offset 4.
    std::string Bytes(Length, '\0');
    std::memcpy(Bytes.data(), Signature, 4);
    std::memcpy(Bytes.data() + 4, &Length, 4);
    Bytes[9] = 0x55;
    return Bytes;
  }
  // Whether Address lies in ACPI reclaim memory of the memory map.
  bool InAcpiMemory(UINT64 Address) {
    // The first call offers no room and only learns the size, so its failure is expected and
    // ignored.
    UINTN Size = 0, Key = 0, DescriptorSize = 0;
    UINT32 Version = 0;
    (void)BS()->GetMemoryMap(&Size, nullptr, &Key, &DescriptorSize, &Version);
    std::vector<UINT8> Map(Size);
    EXPECT_EQ(BS()->GetMemoryMap(&Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.data()), &Key, &DescriptorSize,
                                 &Version),
              EFI_SUCCESS);
    // Steps by the size the firmware reports, which may be larger than the structure.
    for (UINTN Offset = 0; Offset < Size; Offset += DescriptorSize) {
      const auto* Descriptor = reinterpret_cast<const EFI_MEMORY_DESCRIPTOR*>(Map.data() + Offset);
      // The end is exclusive: the first byte after the last page belongs to another range.
      if (Descriptor->Type == EfiACPIReclaimMemory && Address >= Descriptor->PhysicalStart &&
          Address < Descriptor->PhysicalStart + Descriptor->NumberOfPages * EFI_PAGE_SIZE)
        return true;
    }
    return false;
  }
};

TEST_F(ACPI_TABLES_TEST, ADirectoryOfTablesGetsAnRsdpAnXsdtAndItsPointers) {
  const std::string Directory = MakeDirectory();
  std::string Fadt = Table("FACP", 276);
  Fadt[36] = 0x44;  // a stale FIRMWARE_CTRL from the machine the table came from
  WriteHostFile(Directory + "/facp.dat", Fadt);
  WriteHostFile(Directory + "/dsdt.dat", Table("DSDT", 40));
  WriteHostFile(Directory + "/facs.dat", Table("FACS", 64));
  WriteHostFile(Directory + "/apic.dat", Table("APIC", 44));
  WriteHostFile(Directory + "/xsdt.dat", Table("XSDT", 44));
  std::string Error;
  ASSERT_EQ(InstallAcpiTables(Directory, &Error), EFI_SUCCESS) << Error;
  AcceptLiveState();

  const UINT8* Root = Rsdp();
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(std::memcmp(Root, "RSD PTR ", 8), 0);
  EXPECT_EQ(Root[15], 2);
  // The 32-bit RSDT address stays 0, which leaves the XSDT as the only root.
  EXPECT_EQ(U32(Root + 16), 0u);
  // Two checksums apply: one over the first 20 bytes, the ACPI 1.0 part, and one over all 36.
  EXPECT_EQ(Sum(Root, 20), 0);
  EXPECT_EQ(Sum(Root, 36), 0);
  EXPECT_TRUE(InAcpiMemory(reinterpret_cast<UINTN>(Root)));

  // The XSDT lists the tables in file-name order, without the DSDT, the FACS
  // and the XSDT that came with them.
  const UINT8* Xsdt = At(U64(Root + 24));
  // A 36-byte header and two 8-byte pointers make 52 bytes. This must hold before the entries at
  // 36 and 44 are read.
  ASSERT_EQ(U32(Xsdt + 4), 36u + 2 * 8);
  EXPECT_EQ(Sum(Xsdt, U32(Xsdt + 4)), 0);
  const UINT8* Apic = At(U64(Xsdt + 36));
  const UINT8* Facp = At(U64(Xsdt + 44));
  EXPECT_EQ(std::memcmp(Apic, "APIC", 4), 0);
  ASSERT_EQ(std::memcmp(Facp, "FACP", 4), 0);
  // The input carried a wrong checksum, so a sum of 0 shows that it was computed anew.
  EXPECT_EQ(Sum(Apic, 44), 0);
  EXPECT_EQ(Sum(Facp, 276), 0);

  // The 64-bit pointers of the FADT lead to the given tables; the 32-bit ones are 0.
  EXPECT_EQ(U32(Facp + 36), 0u);
  EXPECT_EQ(U32(Facp + 40), 0u);
  // Offsets 132 and 140 are the 64-bit fields for the FACS and the DSDT, the counterparts of those
  // at 36 and 40.
  const UINT8* Facs = At(U64(Facp + 132));
  const UINT8* Dsdt = At(U64(Facp + 140));
  EXPECT_EQ(std::memcmp(Facs, "FACS", 4), 0);
  // ACPI requires the FACS on a 64-byte boundary. It has no checksum field, so its sum is not
  // checked.
  EXPECT_EQ(reinterpret_cast<UINTN>(Facs) % 64, 0u);
  EXPECT_EQ(std::memcmp(Dsdt, "DSDT", 4), 0);
  EXPECT_EQ(Sum(Dsdt, 40), 0);
}

TEST_F(ACPI_TABLES_TEST, AFileThatIsNoTableIsRefused) {
  struct CASE {
    const char* Name;
    std::string Bytes;
  };
  // The first file says 44 bytes but holds 40. The other two have a true length field and fail on
  // their minimum: 20 is below the 36-byte header, and 40 is below what a FACS needs.
  const CASE CASES[] = {
      {"length field unlike the size", Table("APIC", 44).substr(0, 40)},
      {"shorter than a header", Table("APIC", 20)},
      {"a FACS shorter than 64 bytes", Table("FACS", 40)},
  };
  for (const CASE& Case : CASES) {
    // A new directory for each case keeps the earlier bad file from causing the failure.
    const std::string Directory = MakeDirectory();
    WriteHostFile(Directory + "/bad.dat", Case.Bytes);
    std::string Error;
    EXPECT_EQ(InstallAcpiTables(Directory, &Error), EFI_INVALID_PARAMETER) << Case.Name;
    EXPECT_NE(Error.find("bad.dat"), std::string::npos) << Case.Name;
    // A refusal must also publish nothing.
    EXPECT_EQ(Rsdp(), nullptr) << Case.Name;
  }
}

TEST_F(ACPI_TABLES_TEST, RawTablesAreExactlyTheFileAtTheirAddress) {
  const std::string Directory = MakeDirectory();
  // Apart from the signature the contents are no valid RSDP, so success shows that a raw file is
  // not checked as a table.
  std::string Bytes(5000, '\x5A');
  std::memcpy(Bytes.data(), "RSD PTR ", 8);
  WriteHostFile(Directory + "/raw.bin", Bytes);
  std::string Error;
  ASSERT_EQ(InstallAcpiRaw(Directory + "/raw.bin", &Error), EFI_SUCCESS) << Error;
  AcceptLiveState();
  // Must hold before the bytes are compared, as a null result would be read from.
  ASSERT_EQ(reinterpret_cast<UINTN>(Rsdp()), ACPI_TABLES_BASE);
  EXPECT_EQ(std::memcmp(Rsdp(), Bytes.data(), Bytes.size()), 0);
  EXPECT_EQ(Rsdp()[Bytes.size()], 0);
  // 5000 bytes take two 4096-byte pages, so offset 8191 is the last byte that must be ACPI memory.
  EXPECT_TRUE(InAcpiMemory(ACPI_TABLES_BASE + 8191));
}

}  // namespace
}  // namespace hostfw
