// Load options: the Boot####, Driver####, SysPrep#### and PlatformRecovery####
// variables (UEFI 2.10, 3.1.3), shared by bcfg and the front page's boot
// manager so that both read and write them by the same rules.
//
// Ownership: a LOAD_OPTION_RECORD owns its description, file path list and
// optional data; everything returned here belongs to the caller.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/device_path.h"

// The prefix index of an option variable's name.
enum class LOAD_OPTION_TYPE : UINT8 { DRIVER = 0, SYSPREP = 1, BOOT = 2, PLATFORM_RECOVERY = 3 };
constexpr UINTN LOAD_OPTION_TYPE_COUNT = 4;

constexpr UINT32 LOAD_OPTION_ACTIVE = 0x00000001;
constexpr UINT32 LOAD_OPTION_FORCE_RECONNECT = 0x00000002;
constexpr UINT32 LOAD_OPTION_HIDDEN = 0x00000008;
constexpr UINT32 LOAD_OPTION_CATEGORY = 0x00001F00;
constexpr UINT32 LOAD_OPTION_CATEGORY_APP = 0x00000100;

// OptionNumber of a record that has no variable yet.
constexpr UINTN LOAD_OPTION_NUMBER_NONE = 0x10000;

// The fixed head of EFI_LOAD_OPTION; the description, the file path list and
// the optional data follow it unaligned.
struct [[gnu::packed]] EFI_LOAD_OPTION_HEAD {
  UINT32 Attributes;
  UINT16 FilePathListLength;
};
static_assert(sizeof(EFI_LOAD_OPTION_HEAD) == 6);
static_assert(__builtin_offsetof(EFI_LOAD_OPTION_HEAD, FilePathListLength) == 4);

// Where the parts of a valid load option lie inside its variable's bytes.
struct LOAD_OPTION_LAYOUT {
  UINT32 Attributes = 0;
  const UINT8* Description = nullptr;  // UCS-2, maybe unaligned, NUL-terminated
  UINTN DescriptionSize = 0;            // bytes, NUL included
  const UINT8* FilePathList = nullptr;
  UINT16 FilePathListLength = 0;
  const UINT8* OptionalData = nullptr;  // nullptr when there is none
  UINTN OptionalDataSize = 0;
};

// Checks a variable's bytes by the five rules every reader applies before it
// trusts a field: more than the 6-byte head, a non-empty file path list, a NUL
// in the description, the list inside the data, and a node walk that stays in
// the list up to its end node. EFI_INVALID_PARAMETER for anything else.
STATUS_OR<LOAD_OPTION_LAYOUT> ParseLoadOption(const UINT8* Data, UINTN Size);

struct LOAD_OPTION_RECORD {
  UINTN OptionNumber = LOAD_OPTION_NUMBER_NONE;
  LOAD_OPTION_TYPE OptionType = LOAD_OPTION_TYPE::BOOT;
  UINT32 Attributes = 0;
  POOL_PTR<CHAR16> Description;
  // The whole file path list as stored: the option's image or device first,
  // then any further paths (an initrd, say), which edits must keep.
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> FilePath;
  UINT16 FilePathListLength = 0;
  POOL_PTR<UINT8> OptionalData;
  UINT32 OptionalDataSize = 0;
};

// A record holding copies of a valid option's parts.
STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> LoadOptionFromBytes(const UINT8* Data, UINTN Size);

// The variable's bytes for a record: its attributes, description (an empty
// one when it has none), file path list and optional data.
// EFI_INVALID_PARAMETER without a file path, EFI_OUT_OF_RESOURCES.
struct LOAD_OPTION_BYTES {
  POOL_PTR<UINT8> Data;
  UINTN Size = 0;
};
STATUS_OR<LOAD_OPTION_BYTES> LoadOptionToBytes(const LOAD_OPTION_RECORD& Record);

// Replaces the first path of the record's file path list with Path and keeps
// the paths after it. EFI_OUT_OF_RESOURCES leaves the record unchanged.
EFI_STATUS ReplaceFirstFilePath(LOAD_OPTION_RECORD& Record, const EFI_DEVICE_PATH_PROTOCOL* Path);

// Sets the record's file path list to exactly one path.
EFI_STATUS SetFilePath(LOAD_OPTION_RECORD& Record, const EFI_DEVICE_PATH_PROTOCOL* Path);
