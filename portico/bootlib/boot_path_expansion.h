// What a boot option's path means: a whole device stands for the
// removable-media boot file on its file systems; the short forms (a
// partition, a file) for the devices that have it now. (A URI is loaded by
// the devices themselves: uri_boot.h.)
#pragma once

#include "portico/bootlib/path_list.h"

// The file a device boots when the option names only the device.
inline constexpr CHAR16 REMOVABLE_MEDIA_BOOT_FILE[] = u"\\EFI\\BOOT\\BOOTAA64.EFI";

// The full paths to try in order; the path itself when it is none of the
// forms above. When nothing is found every controller is connected and the
// search runs once more. EFI_OUT_OF_RESOURCES only.
STATUS_OR<PATH_LIST> ExpandBootPath(const EFI_DEVICE_PATH_PROTOCOL* Path);
