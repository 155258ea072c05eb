// The automatic boot options: one for every device a user could boot from,
// named by DescribeBootDevice and carrying the automatic mark. A refresh adds
// options for new devices and removes the marked options of devices that are
// gone; options made by hand are never touched.
#pragma once

#include "portico/bootlib/load_option_list.h"

// The options the devices call for now, in the order removable media, fixed
// media, file systems without blocks, load-file devices; equal descriptions
// numbered " 2", " 3", ...
STATUS_OR<LOAD_OPTION_LIST> FindAutoBootCandidates();

EFI_STATUS RefreshAutoBootOptions();

// Whether two options would boot the same thing the same way: type,
// description, device path and optional data.
bool SameLoadOption(const LOAD_OPTION_RECORD& Left, const LOAD_OPTION_RECORD& Right);

// Whether the path names the setup application itself (its firmware-volume
// file), which is no boot option of its own.
bool IsBootManagerMenuPath(const EFI_DEVICE_PATH_PROTOCOL* Path);
