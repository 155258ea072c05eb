// The entry point every image defines. On the host the images are shared
// objects, and this is the one symbol they export.
#pragma once

#include "platform/uefi/system_table.h"

extern "C" __attribute__((visibility("default"))) EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle,
                                                                            EFI_SYSTEM_TABLE* SystemTable);
