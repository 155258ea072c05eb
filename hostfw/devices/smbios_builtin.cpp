// The SMBIOS 3 table uefi-host publishes when no --smbios file is given: what
// firmware of a small Arm machine reports, so that smbiosview has something
// real to show in a plain run.
#include <initializer_list>

#include "hostfw/devices/smbios_install.h"

namespace hostfw {
namespace {

class TABLE_BUILDER {
 public:
  // One structure: its formatted area after the header, then its strings.
  void Add(uint8_t Type, uint16_t Handle, std::initializer_list<uint8_t> Formatted,
           std::initializer_list<const char*> Strings = {}) {
    Bytes.push_back(Type);
    Bytes.push_back(static_cast<uint8_t>(4 + Formatted.size()));
    Bytes.push_back(static_cast<uint8_t>(Handle));
    Bytes.push_back(static_cast<uint8_t>(Handle >> 8));
    Bytes.insert(Bytes.end(), Formatted);
    for (const char* Text : Strings) {
      for (; *Text != '\0'; ++Text) Bytes.push_back(static_cast<uint8_t>(*Text));
      Bytes.push_back(0);
    }
    if (Strings.size() == 0) Bytes.push_back(0);
    Bytes.push_back(0);
  }

  // The entry point (SMBIOS 3.3, the table's size as its maximum) at 0, the
  // structures from 0x20: the dump layout, which the installer then places.
  std::vector<uint8_t> Dump() const {
    std::vector<uint8_t> Out(SMBIOS_DUMP_TABLE_OFFSET, 0);
    const char Anchor[] = "_SM3_";
    for (size_t I = 0; I < 5; ++I) Out[I] = static_cast<uint8_t>(Anchor[I]);
    Out[6] = 0x18;  // entry point length
    Out[7] = 3;
    Out[8] = 3;
    Out[10] = 1;  // entry point revision
    const auto Size = static_cast<uint32_t>(Bytes.size());
    for (size_t I = 0; I < 4; ++I) Out[0x0C + I] = static_cast<uint8_t>(Size >> (8 * I));
    Out.insert(Out.end(), Bytes.begin(), Bytes.end());
    return Out;
  }

 private:
  std::vector<uint8_t> Bytes;
};

}  // namespace

std::vector<uint8_t> BuiltInSmbiosDump() {
  TABLE_BUILDER Table;
  // BIOS: 1 MiB ROM, characteristics not supported; UEFI, a virtual machine.
  Table.Add(0, 0x0000, {1, 2, 0x00, 0xE8, 3, 0x0F, 0x08, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x18, 1, 0, 0xFF, 0xFF, 0, 0},
            {"Tessel", "2025.01", "01/01/2025"});
  // System: power-switch wake-up.
  Table.Add(1, 0x0001,
            {1, 2, 3, 4, 0x54, 0x53, 0x4C, 0x01, 0x25, 0x20, 0x01, 0x10, 0x80, 0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E,
             0x5F, 0x06, 5, 6},
            {"Tessel", "uefi-host", "1.0", "TS-0001", "TS1-HOST", "Tessel TS1"});
  // Base board: a motherboard that hosts the others, in the chassis below.
  Table.Add(2, 0x0002, {1, 2, 3, 4, 0, 0x01, 0, 0x03, 0x00, 0x0A, 0}, {"Tessel", "TS1 board", "A1", "TSB-0001"});
  // Chassis: a rack mount one, safe and unsecured.
  Table.Add(3, 0x0003, {1, 0x17, 2, 3, 0, 0x03, 0x03, 0x03, 0x03, 0, 0, 0, 0, 1, 0, 0, 0, 0},
            {"Tessel", "A1", "TSC-0001"});
  // Processor: ARMv8 (through Processor Family 2), 8 cores at 2 GHz.
  Table.Add(4, 0x0004,
            {1,    0x03, 0xFE, 2,    0x70, 0xD0, 0x1F, 0x41, 0x00, 0x00, 0x00, 0x00, 3,    0x8A, 0xE8, 0x03,
             0xD0, 0x07, 0xD0, 0x07, 0x41, 0x01, 0xFF, 0xFF, 0x05, 0x00, 0xFF, 0xFF, 0,    0,    0,    8,
             8,    8,    0x2C, 0x00, 0x01, 0x01, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00},
            {"CPU0", "Arm Limited", "Cortex-A57"});
  // L2 cache: unified, write-back, 2 MiB, 16-way.
  Table.Add(7, 0x0005, {1, 0x81, 0x01, 0x00, 0x08, 0x00, 0x08, 0x02, 0x00, 0x02, 0x00, 0, 0x05, 0x05, 0x08},
            {"L2"});
  // Memory: a 1 GiB array with one DDR4 device, mapped from 1 GiB.
  Table.Add(16, 0x0010, {0x03, 0x03, 0x03, 0x00, 0x00, 0x10, 0x00, 0xFE, 0xFF, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0});
  Table.Add(17, 0x0011,
            {0x10, 0x00, 0xFE, 0xFF, 0x40, 0x00, 0x40, 0x00, 0x00, 0x04, 0x09, 0x00, 1,    2,    0x1A, 0x80, 0x00,
             0x80, 0x0C, 3,    0,    0,    0,    0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0x0C, 0xB0, 0x04, 0xB0, 0x04,
             0xB0, 0x04},
            {"DIMM 0", "BANK 0", "Tessel"});
  Table.Add(19, 0x0013, {0x00, 0x00, 0x10, 0x00, 0xFF, 0xFF, 0x1F, 0x00, 0x10, 0x00, 0x01});
  // Boot status: no errors.
  Table.Add(32, 0x0020, {0, 0, 0, 0, 0, 0, 0x00});
  Table.Add(127, 0xFEFF, {});
  return Table.Dump();
}

}  // namespace hostfw
