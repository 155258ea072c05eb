// The explanation of each PCI Express capability register: one line per
// field, "  Name(bits):" padded to the value's column, the value highlighted.
#pragma once

#include "platform/uefi/base.h"

enum PCIE_REGISTER : UINT8 {
  PCIE_CAPABILITY_REGISTER,
  PCIE_DEVICE_CAPABILITIES,
  PCIE_DEVICE_CONTROL,
  PCIE_DEVICE_STATUS,
  PCIE_LINK_CAPABILITIES,
  PCIE_LINK_CONTROL,
  PCIE_LINK_STATUS,
  PCIE_SLOT_CAPABILITIES,
  PCIE_SLOT_CONTROL,
  PCIE_SLOT_STATUS,
  PCIE_ROOT_CONTROL,
  PCIE_ROOT_CAPABILITIES,
  PCIE_ROOT_STATUS,
};

// Device/port types of the capability register (bits 7:4).
inline constexpr UINT8 PCIE_PORT_ROOT = 4;
inline constexpr UINT8 PCIE_PORT_SWITCH_DOWNSTREAM = 6;
inline constexpr UINT8 PCIE_PORT_INTEGRATED_ENDPOINT = 9;
inline constexpr UINT8 PCIE_PORT_EVENT_COLLECTOR = 10;

// The fields of Register with Value, those the port type has.
void ExplainPcieRegister(PCIE_REGISTER Register, UINT32 Value, UINT8 PortType);
