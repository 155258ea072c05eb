// The relationships of the UEFI driver model (which driver manages which
// controller, which controllers a bus driver created), derived from the open
// records the firmware keeps for every protocol instance: the firmware keeps
// them nowhere else. Every query reads all handles anew; nothing is cached,
// so a query always sees the handle database as it is.
#pragma once

#include "platform/uefi/base.h"

// One mask per handle; 0 means nothing is known of it.
constexpr UINTN REL_IMAGE = 0x002;                 // carries Loaded Image
constexpr UINTN REL_DRIVER_BINDING = 0x004;        // carries Driver Binding
constexpr UINTN REL_DEVICE_DRIVER = 0x008;         // opened a protocol of the controller by driver
constexpr UINTN REL_BUS_DRIVER = 0x010;            // opened one by child controller
constexpr UINTN REL_DRIVER_CONFIGURATION = 0x020;  // Driver Configuration 1 or 2
constexpr UINTN REL_DRIVER_DIAGNOSTICS = 0x040;    // Driver Diagnostics 1 or 2
constexpr UINTN REL_COMPONENT_NAME = 0x080;        // Component Name 1 or 2
constexpr UINTN REL_DEVICE = 0x100;                // a device path, or marked as controller, parent or child
constexpr UINTN REL_PARENT = 0x200;                // a parent of the controller
constexpr UINTN REL_CONTROLLER = 0x400;            // the controller, or one the driver manages
constexpr UINTN REL_CHILD = 0x800;                 // a child the driver created from the controller

// Every handle of the firmware and its mask for Driver and Controller (either
// may be nullptr). The caller frees both arrays; on failure both are nullptr
// and *Count is 0.
EFI_STATUS ClassifyHandles(EFI_HANDLE Driver, EFI_HANDLE Controller, UINTN* Count, EFI_HANDLE** Handles,
                           UINTN** Masks);

// The handles whose mask holds every bit of Mask, in handle order. Handles
// (optional) receives a new array ending with nullptr. EFI_NOT_FOUND when
// none matches; EFI_INVALID_PARAMETER when Mask asks for children without a
// driver (children are only known per driver).
EFI_STATUS GetRelatedHandles(EFI_HANDLE Driver, EFI_HANDLE Controller, UINTN Mask, UINTN* Count,
                             EFI_HANDLE** Handles);

// The children every managing driver created from Controller, each once, in
// order of first appearance; never Controller itself, whatever an open record
// claims. EFI_NOT_FOUND when no driver manages it; success with a count of 0
// and *Handles nullptr when it has no children. Handles is optional.
EFI_STATUS GetChildHandles(EFI_HANDLE Controller, UINTN* Count, EFI_HANDLE** Handles);

// Every handle (Protocol nullptr) or those carrying Protocol, in a new array
// ending with nullptr; nullptr when there are none or memory runs out.
EFI_HANDLE* GetHandleList(const EFI_GUID* Protocol);

// Whether Handle carries Protocol, asked without opening it.
bool HandleHasProtocol(EFI_HANDLE Handle, const EFI_GUID& Protocol);
