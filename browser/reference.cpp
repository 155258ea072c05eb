/*
 * Works out where a reference opcode leads and finds the package list that holds the form set it
 * names. ReferenceTarget decodes the opcode or the stored value, and FindFormSetHandle searches
 * the HII database, trying the preferred list first.
 */
#include "browser/reference.h"

#include "browser/form_set_loader.h"
#include "browser/forms/form_set_parser.h"
#include "browser/forms/question_value.h"
#include "devpath/devpath.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_database.h"

namespace {

// Opcode lengths in bytes. Each longer form appends one field: the form id ends at 15, the
// question id at 17, the 16-byte GUID at 33 and the device path's string id at 35.
constexpr UINT8 REF_TO_FORM = 15;
constexpr UINT8 REF_TO_QUESTION = 17;
constexpr UINT8 REF_TO_FORM_SET = 33;
constexpr UINT8 REF_TO_DEVICE = 35;

bool HasDevicePath(EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE Handle, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  EFI_HANDLE Driver = nullptr;
  if (EFI_ERROR(Database->GetPackageListHandle(Database, Handle, &Driver)) || Driver == nullptr) return false;
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> DriverPath = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Driver);
  return !DriverPath.IsError() && IsDevicePathEqual(DriverPath.Value(), Path);
}

bool Holds(EFI_HII_HANDLE Handle, const EFI_GUID& Guid) {
  UINT8* Bytes = nullptr;
  UINTN Size = 0;
  if (EFI_ERROR(ExportPackageList(Handle, &Bytes, &Size))) return false;
  POOL_PTR<UINT8> Owner(Bytes);
  return HoldsFormSet(Bytes, Size, Guid);
}

}  // namespace

EFI_HII_REF ReferenceTarget(const STATEMENT* Reference) {
  EFI_HII_REF Target = {};
  const UINT8* Op = Reference->OpCode;
  // The top bit of this byte is the scope flag and not part of the length.
  const UINT8 Length = Op[1] & 0x7F;
  if (Length < REF_TO_FORM) {
    // The target is the reference's value.
    if (const UINT8* Bytes = EditBytes(Reference)) CopyMem(&Target, Bytes, sizeof(Target));
    return Target;
  }
  Target.FormId = IfrUint16(Op, 13);
  if (Length >= REF_TO_QUESTION) Target.QuestionId = IfrUint16(Op, 15);
  if (Length >= REF_TO_FORM_SET) Target.FormSetGuid = IfrGuid(Op, 17);
  if (Length >= REF_TO_DEVICE) Target.DevicePath = IfrUint16(Op, 33);
  return Target;
}

EFI_STATUS FindFormSetHandle(const EFI_GUID& Guid, const EFI_DEVICE_PATH_PROTOCOL* DevicePath, EFI_HII_HANDLE Prefer,
                             EFI_HII_HANDLE* Handle) {
  auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  if (Database == nullptr) return EFI_NOT_FOUND;
  auto Fits = [&](EFI_HII_HANDLE Candidate) {
    // The path is compared first because Holds has to export the whole package list.
    return (DevicePath == nullptr || HasDevicePath(Database, Candidate, DevicePath)) && Holds(Candidate, Guid);
  };
  if (Prefer != nullptr && Fits(Prefer)) {
    *Handle = Prefer;
    return EFI_SUCCESS;
  }
  UINTN Length = 0;
  // Called without room, the database reports the size it needs. Another answer, such as no lists
  // at all, counts as not found.
  if (Database->ListPackageLists(Database, EFI_HII_PACKAGE_FORMS, nullptr, &Length, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return EFI_NOT_FOUND;
  }
  POOL_PTR<EFI_HII_HANDLE> Handles(static_cast<EFI_HII_HANDLE*>(AllocatePool(Length)));
  if (!Handles) return EFI_OUT_OF_RESOURCES;
  TRY_STATUS(Database->ListPackageLists(Database, EFI_HII_PACKAGE_FORMS, nullptr, &Length, Handles.Get()));
  // Length was updated by the second call, so this covers the handles it filled in.
  for (UINTN I = 0; I < Length / sizeof(EFI_HII_HANDLE); ++I) {
    if (!Fits(Handles[I])) continue;
    *Handle = Handles[I];
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}
