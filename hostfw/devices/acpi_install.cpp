// The ACPI tables of --acpi DIR and --acpi-raw FILE, placed in ACPI reclaim
// memory and published under the ACPI 2.0 configuration-table GUID.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "hostfw/core/host_file.h"
#include "hostfw/devices/acpi_table_set.h"
#include "hostfw/devices/devices.h"
#include "hostfw/devices/installer.h"
#include "platform/uefi/configuration_tables.h"

namespace hostfw {
namespace {

// Rounds up: 4096 bytes take one page, 4097 take two.
UINTN PagesFor(UINT64 Bytes) { return static_cast<UINTN>((Bytes + EFI_PAGE_SIZE - 1) / EFI_PAGE_SIZE); }

// Publishes the RSDP at Address, in pages that go when the devices do.
EFI_STATUS Publish(EFI_PHYSICAL_ADDRESS Address, UINTN Pages) {
  EFI_BOOT_SERVICES* BS = BootServices();
  EFI_STATUS Status =
      BS->InstallConfigurationTable(const_cast<EFI_GUID*>(&EFI_ACPI_20_TABLE_GUID), reinterpret_cast<void*>(Address));
  // Publish takes over the pages from its caller: it frees them on failure, so the caller must not
  // do so again.
  if (EFI_ERROR(Status)) {
    (void)BS->FreePages(Address, Pages);
    return Status;
  }
  // The configuration table entry is withdrawn before the pages are freed, so it does not point at
  // released memory. The captures are by value because this runs long after the call has returned.
  AtUninstall([Address, Pages] {
    (void)BootServices()->InstallConfigurationTable(const_cast<EFI_GUID*>(&EFI_ACPI_20_TABLE_GUID), nullptr);
    (void)BootServices()->FreePages(Address, Pages);
  });
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallAcpiTables(const std::string& Directory, std::string* Error) {
  std::error_code Code;
  std::vector<std::filesystem::path> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Directory, Code))
    if (Entry.is_regular_file()) Files.push_back(Entry.path());
  // A directory that cannot be opened gives an empty loop with Code set, hence the test after it.
  if (Code) {
    *Error = "cannot read the directory";
    return EFI_NOT_FOUND;
  }
  // By name, so that the XSDT lists the tables in the same order on every host.
  std::sort(Files.begin(), Files.end());
  // Sized up front because Tables keeps pointers into these strings; growing the vector could move
  // them.
  std::vector<std::string> Contents(Files.size());
  std::vector<ACPI_TABLE_BYTES> Tables;
  for (size_t Index = 0; Index < Files.size(); ++Index) {
    // The upper bound keeps the size within the UINT32 that holds a table's length.
    if (!ReadHostFile(Files[Index].string(), Contents[Index]) || Contents[Index].size() > 0xFFFFFFFFULL) {
      *Error = "cannot read " + Files[Index].filename().string();
      return EFI_NOT_FOUND;
    }
    Tables.push_back(ACPI_TABLE_BYTES{reinterpret_cast<const UINT8*>(Contents[Index].data()),
                                      static_cast<UINT32>(Contents[Index].size())});
  }
  UINTN Bad = 0;
  // Tables has one entry per file in the same order, so Bad also indexes Files.
  if (EFI_ERROR(CheckAcpiTables(Tables.data(), Tables.size(), &Bad))) {
    *Error = Files[Bad].filename().string() + " is not an ACPI table (its header's length is not its size)";
    return EFI_INVALID_PARAMETER;
  }
  const UINTN Pages = PagesFor(AcpiTableSetSize(Tables.data(), Tables.size()));
  // AllocateAddress asks for exactly this address. InstallAcpiRaw uses the same one, so the two
  // cannot both hold their pages at once.
  EFI_PHYSICAL_ADDRESS Address = ACPI_TABLES_BASE;
  EFI_STATUS Status = BootServices()->AllocatePages(AllocateAddress, EfiACPIReclaimMemory, Pages, &Address);
  if (EFI_ERROR(Status)) {
    *Error = "the host has no free memory at the tables' address";
    return Status;
  }
  BuildAcpiTableSet(Tables.data(), Tables.size(), reinterpret_cast<UINT8*>(Address));
  return Publish(Address, Pages);
}

// The bytes are placed unaltered and their start is published as the RSDP, so the file must begin
// with one, and its addresses must already suit ACPI_TABLES_BASE.
EFI_STATUS InstallAcpiRaw(const std::string& File, std::string* Error) {
  std::string Bytes;
  if (!ReadHostFile(File, Bytes) || Bytes.empty()) {
    *Error = "cannot read the file, or it is empty";
    return EFI_NOT_FOUND;
  }
  const UINTN Pages = PagesFor(Bytes.size());
  EFI_PHYSICAL_ADDRESS Address = ACPI_TABLES_BASE;
  EFI_STATUS Status = BootServices()->AllocatePages(AllocateAddress, EfiACPIReclaimMemory, Pages, &Address);
  if (EFI_ERROR(Status)) {
    *Error = "the host has no free memory at the raw tables' address";
    return Status;
  }
  // The pages beyond the file's bytes stay zero.
  std::copy(Bytes.begin(), Bytes.end(), reinterpret_cast<char*>(Address));
  return Publish(Address, Pages);
}

}  // namespace hostfw
