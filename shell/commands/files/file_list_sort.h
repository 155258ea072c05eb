// Ordering a file list by name for listings.
#pragma once

#include "platform/uefi/protocols/shell.h"

// Sorts the entries after List (a list head) by FileName without regard to
// case; entries with equal names keep their order. EFI_OUT_OF_RESOURCES leaves
// the list as it was.
EFI_STATUS SortFileListByName(EFI_SHELL_FILE_INFO* List);
