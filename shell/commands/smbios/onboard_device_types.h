// The device types of on-board devices (types 10 and 41): bits 6:0 of the
// device type byte; bit 7 says whether the device is enabled.
#pragma once

#include "shell/commands/smbios/smbios_names.h"

inline constexpr NAME_LIST ONBOARD_DEVICE_TYPES = Names(1,
                                                        "Other\0"
                                                        "Unknown\0"
                                                        "Video\0"
                                                        "SCSI Controller\0"
                                                        "Ethernet\0"
                                                        "Token Ring\0"
                                                        "Sound\0"
                                                        "PATA Controller\0"
                                                        "SATA Controller\0"
                                                        "SAS Controller\0"
                                                        "Wireless LAN\0"
                                                        "Bluetooth\0"
                                                        "WWAN\0"
                                                        "eMMC (embedded Multi-Media Controller)\0"
                                                        "NVMe Controller\0"
                                                        "UFS Controller\0");

// "Device Enabled" or "Device Disabled", then "Device Type: " and the type.
void PrintOnboardDeviceType(UINT8 TypeAndStatus);
