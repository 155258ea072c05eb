// The detail texts of the protocols whose instances the handle commands can
// describe: given a handle carrying the protocol, a new text the caller
// frees, or nullptr when there is none (a protocol without details, an
// instance that cannot be read, a format the package lacks).
#pragma once

#include "platform/uefi/base.h"

CHAR16* GetProtocolDetail(EFI_HANDLE Handle, const EFI_GUID& Protocol, BOOLEAN Verbose);

// The detail functions, one per protocol.
using PROTOCOL_DETAIL = CHAR16* (*)(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* LoadedImageDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* DevicePathDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* ImageDevicePathDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* BusSpecificDriverOverrideDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* SupportedEfiVersionDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* TextOutDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* GraphicsOutputDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* EdidDiscoveredDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* EdidActiveDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* BlockIoDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* RootBridgeDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* PciIoDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* UsbIoDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* DebugSupportDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* FirmwareManagementDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* AdapterInfoDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
CHAR16* PartitionInfoDetail(EFI_HANDLE Handle, BOOLEAN Verbose);
