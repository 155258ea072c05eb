// Names for automatic boot options: what a user recognises a device by (its
// USB strings, its disk's model and serial, its network address, ...),
// prefixed "UEFI ".
#pragma once

#include "platform/uefi/base.h"

// A new pool string the caller frees; nullptr only when memory runs out.
CHAR16* DescribeBootDevice(EFI_HANDLE Handle);

// The builders DescribeBootDevice tries in this order, each returning a new
// pool string or nullptr when the handle is not of its kind.
CHAR16* DescribeUsbDevice(EFI_HANDLE Handle);
CHAR16* DescribeDiskInfo(EFI_HANDLE Handle);
CHAR16* DescribeNetworkBoot(EFI_HANDLE Handle);
CHAR16* DescribeLoadFilePath(EFI_HANDLE Handle);
CHAR16* DescribeNvmeNamespace(EFI_HANDLE Handle);
CHAR16* DescribeByDevicePath(EFI_HANDLE Handle);
