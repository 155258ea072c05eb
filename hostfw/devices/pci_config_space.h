// The configuration space behind the host's PCI root bridge: every function
// of every bus, 4 KiB each, as PCI Express gives them. The built-in model
// fills it with a few devices; a file of recorded configuration space can be
// loaded into the same model instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace hostfw {

constexpr size_t PCI_CONFIG_SIZE = 4096;

struct PCI_LOCATION {
  uint8_t Bus = 0;
  uint8_t Device = 0;  // 0..31
  uint8_t Function = 0;  // 0..7
  bool operator<(const PCI_LOCATION& Other) const {
    return std::tie(Bus, Device, Function) < std::tie(Other.Bus, Other.Device, Other.Function);
  }
};

// An address window of the root bridge (inclusive), as its ACPI resource
// descriptors describe it.
struct PCI_WINDOW {
  uint64_t Minimum = 0;
  uint64_t Maximum = 0;
  bool Contains(uint64_t Address, uint64_t Size) const {
    return Size != 0 && Address >= Minimum && Address <= Maximum && Size - 1 <= Maximum - Address;
  }
};

class PCI_CONFIG_SPACE {
 public:
  uint32_t Segment = 0;
  uint8_t FirstBus = 0;
  uint8_t LastBus = 0;
  PCI_WINDOW Memory;
  PCI_WINDOW Io;

  // Adds a function with Header as its first bytes (the rest zero).
  void AddFunction(PCI_LOCATION Where, const std::vector<uint8_t>& Header);
  bool HasFunction(PCI_LOCATION Where) const { return Functions.count(Where) != 0; }
  std::vector<PCI_LOCATION> Present() const;

  // Reads Size bytes at Register; an absent function reads as all ones, as a
  // bus without a device answers. False when the range passes 4 KiB.
  bool Read(PCI_LOCATION Where, uint32_t Register, size_t Size, uint8_t* Out) const;
  // Writes what a function lets software write: its identity (vendor, device,
  // revision, class, header type) is read-only, writes to an absent function
  // are lost. False when the range passes 4 KiB.
  bool Write(PCI_LOCATION Where, uint32_t Register, size_t Size, const uint8_t* In);

 private:
  std::map<PCI_LOCATION, std::array<uint8_t, PCI_CONFIG_SIZE>> Functions;
};

// Segment 0, buses 0 to 0x3F, a host bridge, a display controller, a network
// controller and a USB controller on bus 0.
PCI_CONFIG_SPACE BuiltInPciModel();

}  // namespace hostfw
