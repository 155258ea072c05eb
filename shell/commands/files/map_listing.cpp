/*
 * Prints the table of mapping names. ShowMappings checks the filters, prints the header and runs
 * ShowHandles twice, first over file systems and then over block devices that have no file system,
 * so that a disk with both is listed once. For each handle ShowDevice fetches the names from the
 * shell, lets IsShown decide, and prints one name as the main one with the rest as aliases. A
 * single Shown flag runs through both passes and decides whether the message about an empty result
 * appears.
 */
#include "shell/commands/files/map_listing.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/map_name_list.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

// Subtype numbers have a meaning only within their node type: 0x02 is a CD-ROM among media nodes
// but SCSI among messaging nodes, so the type must be tested along with them.
constexpr UINT8 MEDIA_HARDDRIVE_DP = 0x01;
constexpr UINT8 MEDIA_CDROM_DP = 0x02;
constexpr UINT8 MSG_SCSI_DP = 0x02;
constexpr UINT8 MSG_USB_DP = 0x05;
// The PNP id of a floppy controller (PNP0604) sits in the HID's upper half.
constexpr UINT32 FLOPPY_PNP_ID = 0x0604;
constexpr UINT32 ACPI_DP = 0x01;

// The first node that identifies a medium decides. The path must be properly terminated, since the
// end node is what stops the walk when none does.
const HII_STRING& MediaTypeOf(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  if (Path == nullptr) return STR_L2_MEDIA_UNKNOWN;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path;; Node = NextDevicePathNode(Node)) {
    if (IsDevicePathEnd(Node)) return STR_L2_MEDIA_UNKNOWN;
    const UINT8 Type = DevicePathType(Node);
    const UINT8 SubType = DevicePathSubType(Node);
    if (Type == MEDIA_DEVICE_PATH && SubType == MEDIA_HARDDRIVE_DP) return STR_L2_MEDIA_HARD_DISK;
    if (Type == MEDIA_DEVICE_PATH && SubType == MEDIA_CDROM_DP) return STR_L2_MEDIA_CD_ROM;
    // An ACPI node is a 4-byte header, a 4-byte HID and a 4-byte UID, hence at least 12 bytes with
    // the HID at offset 4.
    if (Type == ACPI_DEVICE_PATH && SubType == ACPI_DP && DevicePathNodeLength(Node) >= 12) {
      UINT32 Hid = 0;
      // Copied byte by byte because nodes are packed and the field may not be aligned.
      __builtin_memcpy(&Hid, reinterpret_cast<const UINT8*>(Node) + 4, sizeof(Hid));
      // A HID of 0x060441D0 shifted right by 16 gives 0x0604, which is a floppy.
      if ((Hid >> 16) == FLOPPY_PNP_ID) return STR_L2_MEDIA_FLOPPY;
    }
  }
}

BOOLEAN IsRemovable(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  if (Path == nullptr) return FALSE;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; !IsDevicePathEnd(Node); Node = NextDevicePathNode(Node)) {
    if (DevicePathType(Node) == MESSAGING_DEVICE_PATH) {
      // The first messaging node settles the answer, whatever follows it: SCSI and USB count as
      // removable, any other kind does not.
      return DevicePathSubType(Node) == MSG_SCSI_DP || DevicePathSubType(Node) == MSG_USB_DP;
    }
  }
  return FALSE;
}

// A requested name overrides the other filters. Without one, the filters add up: matching any
// single one is enough.
BOOLEAN IsShown(const MAP_LISTING& Listing, const CHAR16* Names) {
  if (Listing.Name != nullptr) {
    // Stored names end in a colon, so "fs0" is completed to "fs0:" before the comparison. The
    // length test keeps an empty name from indexing before its start.
    POOL_PTR<CHAR16> Name(StrLen(Listing.Name) != 0 && Listing.Name[StrLen(Listing.Name) - 1] == u':'
                              ? StrDup(Listing.Name)
                              : AppendFormatted(Listing.Name, u":"));
    return Name.Get() != nullptr && NameListContains(Names, Name.Get(), TRUE, FALSE);
  }
  if (Listing.Consistent &&
      (NameListContains(Names, u"HD*", TRUE, TRUE) || NameListContains(Names, u"CD*", TRUE, TRUE) ||
       NameListContains(Names, u"F*", TRUE, TRUE) || NameListContains(Names, u"FP*", TRUE, TRUE))) {
    return TRUE;
  }
  // Here the trailing digits and colon are stripped and the rest must be equal: "FS0:" becomes
  // "FS" and "BLK12:" becomes "BLK".
  if (Listing.Normal && (NameListContains(Names, u"FS", FALSE, TRUE) || NameListContains(Names, u"BLK", FALSE, TRUE))) {
    return TRUE;
  }
  return Listing.Type != nullptr && NameListContains(Names, Listing.Type, TRUE, TRUE);
}

// EFI_NOT_FOUND when the device has no name or is not to be shown.
EFI_STATUS ShowDevice(const MAP_LISTING& Listing, EFI_HANDLE Handle) {
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) return EFI_NOT_FOUND;
  const auto* DevicePath = static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Interface);
  auto* Walk = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(DevicePath);
  const CHAR16* Names = gEfiShellProtocol->GetMapFromDevicePath(&Walk);
  // A device without names has no place in the table. The string belongs to the shell, so the
  // parts that are printed get copied below.
  if (Names == nullptr) return EFI_NOT_FOUND;
  if (!IsShown(Listing, Names)) return EFI_NOT_FOUND;

  POOL_PTR<CHAR16> Shown;
  POOL_PTR<CHAR16> Aliases;
  // With -c alone the consistent name leads: "FS0:;HD0b:;BLK1:" is shown as "HD0b:" with the
  // aliases "FS0:;BLK1:". FP* is tried before F* because the broader pattern would match those
  // names as well.
  if (Listing.Consistent && !Listing.Normal) {
    constexpr const CHAR16* CONSISTENT_PATTERNS[] = {u"HD*", u"CD*", u"FP*", u"F*"};
    for (const CHAR16* Pattern : CONSISTENT_PATTERNS) {
      Shown.Reset(FindLaterName(Names, Pattern));
      if (Shown.Get() != nullptr) break;
    }
    if (Shown.Get() != nullptr) Aliases.Reset(NameListWithout(Names, Shown.Get()));
  }
  // The usual case, and the fallback when no consistent name was found: the first name leads and
  // the rest follow as aliases. A single name gives an empty alias string, not nullptr, because
  // nullptr means a failed allocation below.
  if (Shown.Get() == nullptr) {
    const CHAR16* Semicolon = StrChr(Names, u';');
    Shown.Reset(Semicolon == nullptr ? StrDup(Names) : StrnDup(Names, static_cast<UINTN>(Semicolon - Names)));
    Aliases.Reset(StrDup(Semicolon == nullptr ? u"" : Semicolon + 1));
  }
  POOL_PTR<CHAR16> PathText(ConvertDevicePathToText(DevicePath, TRUE, FALSE));
  if (Shown.Get() == nullptr || Aliases.Get() == nullptr || PathText.Get() == nullptr) return EFI_OUT_OF_RESOURCES;

  if (Listing.Sfo) {
    const CHAR16* SfoAliases = Listing.Consistent && !Listing.Normal ? u"" : Aliases.Get();
    PrintLevel2(STR_L2_MAP_SFO_LINE, Shown.Get(), PathText.Get(), SfoAliases);
    return EFI_SUCCESS;
  }
  PrintLevel2(STR_L2_MAP_LINE, Shown.Get(), Aliases.Get(), PathText.Get());
  // Details are left out when the listing is restricted by type, even with -v.
  if (Listing.Verbose && Listing.Type == nullptr) {
    POOL_PTR<CHAR16> Media(GetHiiString(gLevel2HiiHandle, MediaTypeOf(DevicePath).Id, nullptr));
    const CHAR16* CurrentDir = gEfiShellProtocol->GetCurDir(Shown.Get());
    // The handle number printed here is of the kind that AddMapping turns back into a handle with
    // IndexToHandle.
    PrintLevel2(STR_L2_MAP_VERBOSE, HandleToIndex(Handle), Media.Get() == nullptr ? u"" : Media.Get(),
                IsRemovable(DevicePath) ? u"Yes" : u"No", CurrentDir == nullptr ? u"" : CurrentDir);
  }
  return EFI_SUCCESS;
}

BOOLEAN HasProtocol(EFI_HANDLE Handle, const EFI_GUID* Guid) {
  VOID* Interface = nullptr;
  return !EFI_ERROR(gBS->HandleProtocol(Handle, Guid, &Interface));
}

// Shows every handle carrying Guid (in the firmware's order) and not Excluded.
EFI_STATUS ShowHandles(const MAP_LISTING& Listing, const EFI_GUID* Guid, const EFI_GUID* Excluded, BOOLEAN* Shown) {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  const EFI_STATUS Status = gBS->LocateHandleBuffer(ByProtocol, Guid, nullptr, &Count, &Handles);
  // Having no such handles is normal and must not keep the second pass from running.
  if (Status == EFI_NOT_FOUND) return EFI_SUCCESS;
  if (EFI_ERROR(Status)) return Status;
  POOL_PTR<EFI_HANDLE> Owner(Handles);
  for (UINTN I = 0; I < Count; ++I) {
    if (Excluded != nullptr && HasProtocol(Handles[I], Excluded)) continue;
    const EFI_STATUS ShowStatus = ShowDevice(Listing, Handles[I]);
    // Only lack of memory ends the walk; a device that has no name or is filtered out is just
    // passed over.
    if (ShowStatus == EFI_OUT_OF_RESOURCES) return ShowStatus;
    if (!EFI_ERROR(ShowStatus)) *Shown = TRUE;
  }
  return EFI_SUCCESS;
}

}  // namespace

SHELL_STATUS ShowMappings(const MAP_LISTING& Listing) {
  // At least one filter has to be set, or no device could match.
  if (!Listing.Consistent && !Listing.Normal && Listing.Type == nullptr && Listing.Name == nullptr) {
    return ReportTooFewArguments(LEVEL2_GROUP, u"map");
  }
  // The caller's listing is const, so the finished pattern goes into a copy. TypePattern owns that
  // text and must outlive both passes.
  MAP_LISTING Effective = Listing;
  POOL_PTR<CHAR16> TypePattern;
  if (Listing.Type != nullptr) {
    const CHAR16* Type = Listing.Type;
    // The second character is read only if the first is not the terminator. Just two characters
    // are compared, so "hdd" counts as "hd", and an empty type is refused.
    CHAR16 Prefix[3] = {CharToUpperAscii(Type[0]), Type[0] == 0 ? u'\0' : CharToUpperAscii(Type[1]), 0};
    if (StrCmp(Prefix, u"CD") != 0 && StrCmp(Prefix, u"HD") != 0 && StrCmp(Prefix, u"FP") != 0) {
      PrintLevel2(STR_L2_INVALID_ARGUMENT, u"map", Type);
      return SHELL_INVALID_PARAMETER;
    }
    // The check above guarantees two capitals, so the arithmetic is valid: "HD" becomes "hd" and
    // the pattern "hd*".
    Prefix[0] = static_cast<CHAR16>(Prefix[0] - u'A' + u'a');
    Prefix[1] = static_cast<CHAR16>(Prefix[1] - u'A' + u'a');
    TypePattern.Reset(AppendFormatted(Prefix, u"*"));
    if (TypePattern.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
    Effective.Type = TypePattern.Get();
  }
  if (Listing.Header) {
    if (Listing.Sfo) {
      PrintLevel2(STR_L2_SFO_HEADER, u"map");
    } else {
      PrintLevel2(STR_L2_MAP_HEADER);
    }
  }
  BOOLEAN Shown = FALSE;
  EFI_STATUS Status = ShowHandles(Effective, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, nullptr, &Shown);
  if (!EFI_ERROR(Status)) {
    Status = ShowHandles(Effective, &EFI_BLOCK_IO_PROTOCOL::GUID, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Shown);
  }
  if (Status == EFI_OUT_OF_RESOURCES) return SHELL_OUT_OF_RESOURCES;
  // Reached with nothing printed by either pass: an unknown name is a failure, while an empty
  // table is only reported.
  if (!Shown) {
    const INTN Column = gST->ConOut->Mode->CursorColumn;
    const INTN Row = gST->ConOut->Mode->CursorRow;
    if (Listing.Name != nullptr) {
      PrintLevel2At(Column, Row - 1, STR_L2_MAP_NOT_FOUND, u"map", Listing.Name);
      // Asking for a name that no device has is a failure, as deleting one is.
      return SHELL_INVALID_PARAMETER;
    }
    PrintLevel2At(Column, Row - 1, STR_L2_NO_MAPPING, u"map");
  }
  return SHELL_SUCCESS;
}
