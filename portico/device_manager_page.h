// The device manager page: a link to every driver's setup form set, with the
// network devices gathered on a page of their own where they are listed by
// MAC address, each leading to the form sets of that device.
#pragma once

#include "platform/uefi/base.h"

EFI_STATUS SetUpDeviceManager();
void TearDownDeviceManager();
