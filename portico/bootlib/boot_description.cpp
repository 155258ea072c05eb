/*
 * Names a device by trying a table of builders in turn and prefixing the first text that one of
 * them yields.
 */
#include "portico/bootlib/boot_description.h"

#include "platform/runtime/str16.h"

namespace {

using BUILDER = CHAR16* (*)(EFI_HANDLE Handle);

constexpr BUILDER BUILDERS[] = {
    DescribeUsbDevice,     DescribeDiskInfo,      DescribeNetworkBoot,
    DescribeLoadFilePath,  DescribeNvmeNamespace, DescribeByDevicePath,
};

}  // namespace

CHAR16* DescribeBootDevice(EFI_HANDLE Handle) {
  for (BUILDER Build : BUILDERS) {
    POOL_PTR<CHAR16> Text(Build(Handle));
    if (!Text) continue;
    STRING_BUILDER Description;
    // Text still owns the builder's string, so it is freed on both returns.
    if (!Description.TryAppend(u"UEFI ") || !Description.TryAppend(Text.Get())) return nullptr;
    return Description.Release();
  }
  return nullptr;
}
