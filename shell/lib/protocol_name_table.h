// The protocols the shell knows by name: the three protocols of an emulation
// platform, then the main table, each with its string in the protocol-name
// package. Their GUIDs are the published ones of the UEFI and PI
// specifications; several GUIDs appear under two names (the Smm and Mm
// spellings of one protocol), and the first entry of a GUID names it.
#pragma once

#include "platform/hii/string_package.h"

struct KNOWN_PROTOCOL {
  EFI_STRING_ID StringId;  // in the protocol-name package
  const CHAR8* Name;       // the package's English text (ASCII)
  EFI_GUID Guid;
};

constexpr UINTN EMULATOR_PROTOCOL_COUNT = 3;
constexpr UINTN MAIN_PROTOCOL_COUNT = 280;
constexpr UINTN KNOWN_PROTOCOL_COUNT = EMULATOR_PROTOCOL_COUNT + MAIN_PROTOCOL_COUNT;

// KNOWN_PROTOCOL_COUNT entries: the emulator's first, then the main table in
// table order.
const KNOWN_PROTOCOL* KnownProtocols();

// Adds the protocol-name package, every name and every detail format in
// "en-US", as the package list PackageListGuid; the caller removes it with
// RemoveStringPackages.
EFI_STATUS AddProtocolNamePackage(const EFI_GUID& PackageListGuid, EFI_HII_HANDLE* Handle);
