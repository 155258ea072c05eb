/*
 * Models PCI configuration space as a map from location to a 4 KiB byte array. AddFunction fills
 * an array unrestricted, while Read and Write apply what software would see: absent functions and
 * read-only identity bytes. BuiltInPciModel composes 64-byte headers with Header and SetBar and
 * adds them to a new space.
 */
#include "hostfw/devices/pci_config_space.h"

#include <algorithm>
#include <cstring>

namespace hostfw {

namespace {

// Tested per byte, so a 4-byte write at 0x0C changes 0x0C, 0x0D and 0x0F but leaves the header
// type at 0x0E.
bool IsReadOnly(uint32_t Register) {
  return Register <= 0x03 || (Register >= 0x08 && Register <= 0x0B) || Register == 0x0E;
}

// A type 0 header: identity, class, and the capabilities pointer left empty.
std::vector<uint8_t> Header(uint16_t Vendor, uint16_t Device, uint8_t Class, uint8_t SubClass, uint8_t Interface,
                            uint8_t Revision, uint16_t SubsystemVendor, uint16_t Subsystem) {
  std::vector<uint8_t> Bytes(64, 0);
  // Multi-byte fields are little-endian: vendor 0x8086 is stored as 86 80.
  Bytes[0x00] = static_cast<uint8_t>(Vendor);
  Bytes[0x01] = static_cast<uint8_t>(Vendor >> 8);
  Bytes[0x02] = static_cast<uint8_t>(Device);
  Bytes[0x03] = static_cast<uint8_t>(Device >> 8);
  Bytes[0x04] = 0x07;  // I/O, memory and bus master enabled
  Bytes[0x06] = 0x00;
  Bytes[0x08] = Revision;
  Bytes[0x09] = Interface;
  Bytes[0x0A] = SubClass;
  Bytes[0x0B] = Class;
  Bytes[0x2C] = static_cast<uint8_t>(SubsystemVendor);
  Bytes[0x2D] = static_cast<uint8_t>(SubsystemVendor >> 8);
  Bytes[0x2E] = static_cast<uint8_t>(Subsystem);
  Bytes[0x2F] = static_cast<uint8_t>(Subsystem >> 8);
  return Bytes;
}

// Index counts 4-byte registers from 0x10, so BAR 2 lies at 0x18.
void SetBar(std::vector<uint8_t>& Bytes, size_t Index, uint32_t Value) {
  std::memcpy(&Bytes[0x10 + 4 * Index], &Value, sizeof(Value));
}

}  // namespace

void PCI_CONFIG_SPACE::AddFunction(PCI_LOCATION Where, const std::vector<uint8_t>& Header) {
  auto& Bytes = Functions[Where];
  // Clears what an earlier function at the same location left behind.
  Bytes.fill(0);
  std::memcpy(Bytes.data(), Header.data(), std::min(Header.size(), Bytes.size()));
}

std::vector<PCI_LOCATION> PCI_CONFIG_SPACE::Present() const {
  std::vector<PCI_LOCATION> List;
  for (const auto& [Where, Bytes] : Functions) List.push_back(Where);
  return List;
}

bool PCI_CONFIG_SPACE::Read(PCI_LOCATION Where, uint32_t Register, size_t Size, uint8_t* Out) const {
  // Subtracting instead of adding avoids overflow with a huge Size. Register 0xFFE with Size 4
  // fails, since only 2 bytes remain.
  if (Register > PCI_CONFIG_SIZE || Size > PCI_CONFIG_SIZE - Register) return false;
  auto Found = Functions.find(Where);
  if (Found == Functions.end()) {
    std::memset(Out, 0xFF, Size);
  } else {
    std::memcpy(Out, Found->second.data() + Register, Size);
  }
  return true;
}

bool PCI_CONFIG_SPACE::Write(PCI_LOCATION Where, uint32_t Register, size_t Size, const uint8_t* In) {
  if (Register > PCI_CONFIG_SIZE || Size > PCI_CONFIG_SIZE - Register) return false;
  auto Found = Functions.find(Where);
  if (Found == Functions.end()) return true;
  for (size_t I = 0; I < Size; ++I) {
    if (!IsReadOnly(Register + static_cast<uint32_t>(I))) Found->second[Register + I] = In[I];
  }
  return true;
}

PCI_CONFIG_SPACE BuiltInPciModel() {
  PCI_CONFIG_SPACE Space;
  Space.Segment = 0;
  Space.FirstBus = 0x00;
  Space.LastBus = 0x3F;
  Space.Memory = {0x80000000ULL, 0x8FFFFFFFULL};
  Space.Io = {0x1000, 0xFFFF};

  Space.AddFunction({0, 0x00, 0}, Header(0x8086, 0x29C0, 0x06, 0x00, 0x00, 0x02, 0x1AF4, 0x1100));

  std::vector<uint8_t> Display = Header(0x1234, 0x1111, 0x03, 0x00, 0x00, 0x02, 0x1AF4, 0x1100);
  // The low bits of a BAR are flags, not address: 8 marks prefetchable memory at 0x80000000, the
  // start of the memory window.
  SetBar(Display, 0, 0x80000008);  // prefetchable frame buffer
  SetBar(Display, 2, 0x81000000);
  Space.AddFunction({0, 0x01, 0}, Display);

  std::vector<uint8_t> Network = Header(0x8086, 0x100E, 0x02, 0x00, 0x00, 0x03, 0x8086, 0x001E);
  SetBar(Network, 0, 0x81020000);
  // Bit 0 marks I/O space; the port base is 0x1000, the start of the I/O window.
  SetBar(Network, 1, 0x00001001);  // I/O
  Network[0x3C] = 0x0B;  // interrupt line
  Network[0x3D] = 0x01;  // INTA
  Space.AddFunction({0, 0x03, 0}, Network);

  std::vector<uint8_t> Usb = Header(0x1B36, 0x000D, 0x0C, 0x03, 0x30, 0x01, 0x1AF4, 0x1100);
  // A 64-bit BAR takes two registers; BAR 1, the upper half, stays zero.
  SetBar(Usb, 0, 0x81040004);  // 64-bit memory
  Space.AddFunction({0, 0x04, 0}, Usb);
  return Space;
}

}  // namespace hostfw
