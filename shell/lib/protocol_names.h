// Protocol names: the short names by which commands show and take protocol
// GUIDs, from the protocol-name package and from the names applications
// register through the shell protocol.
#pragma once

#include "platform/uefi/base.h"

// The protocol-name package, added to the HII database on first use; nullptr
// when the firmware cannot take it.
EFI_HII_HANDLE ProtocolNamePackage();

// The name of Guid in Language (nullptr: the best the package has): a
// registered name first, then the first table entry of the GUID. A new string
// the caller frees; nullptr when the GUID has no name or memory runs out.
CHAR16* GetProtocolName(const EFI_GUID* Guid, const CHAR8* Language);

// The GUID of the first entry whose name equals Name without regard to case:
// the emulator's protocols, the main table, then the registered names.
// EFI_NOT_FOUND when none.
EFI_STATUS GetProtocolGuidByName(const CHAR16* Name, const CHAR8* Language, EFI_GUID* Guid);

// Every GUID the tables know, then the registered ones, in that order. *Count
// holds the capacity of Guids in entries; EFI_BUFFER_TOO_SMALL with the needed
// count in *Count when it is too small (Guids may then be nullptr).
EFI_STATUS GetAllProtocolGuids(EFI_GUID* Guids, UINTN* Count);

// Adds a name for a GUID that has none. EFI_INVALID_PARAMETER for nullptr
// arguments or an empty name, EFI_ACCESS_DENIED when the GUID has a name
// already, EFI_OUT_OF_RESOURCES. The names are kept as text: registering a
// string in the firmware's HII database would corrupt U-Boot's heap.
EFI_STATUS RegisterProtocolName(const EFI_GUID* Guid, const CHAR16* Name);

// Removes the package and forgets the registered names (shell exit).
void FreeProtocolNames();
