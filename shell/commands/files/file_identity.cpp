/*
 * Turns a file name into a volume and a normalised path, so that two names can be compared.
 * ResolveFileIdentity makes the name absolute, splits it after the mapping and normalises both
 * parts; SameVolume and IsWithin then compare finished identities and rely on that form.
 */
#include "shell/commands/files/file_identity.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "platform/uefi/system_table.h"
#include "shell/commands/files/file_paths.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/library_state.h"

namespace {

void UpperCase(CHAR16* Text) {
  if (gUnicodeCollation != nullptr) {
    gUnicodeCollation->StrUpr(gUnicodeCollation, Text);
    return;
  }
  // Without the collation protocol only ASCII letters are folded.
  for (; *Text != 0; ++Text) *Text = CharToUpperAscii(*Text);
}

EFI_HANDLE VolumeOfMapping(const CHAR16* Mapping) {
  const EFI_DEVICE_PATH_PROTOCOL* Path = gEfiShellProtocol->GetDevicePathFromMap(Mapping);
  if (Path == nullptr) return nullptr;
  // LocateDevicePath only moves the pointer along the path; it writes nothing.
  EFI_DEVICE_PATH_PROTOCOL* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path);
  EFI_HANDLE Handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Remaining, &Handle))) return nullptr;
  return Handle;
}

}  // namespace

EFI_STATUS ResolveFileIdentity(const CHAR16* Name, FILE_IDENTITY* Identity) {
  POOL_PTR<CHAR16> Absolute;
  TRY_STATUS(MakeAbsolutePath(Name, &Absolute));
  const UINTN MapLength = MappingLength(Absolute.Get());
  Identity->Mapping.Reset(StrnDup(Absolute.Get(), MapLength));
  // JoinPath supplies the leading "\" where it is missing: "fs0:a.txt" and "fs0:\a.txt" both give
  // "\a.txt".
  Identity->Path = JoinPath(u"\\", Absolute.Get() + MapLength);
  if (!Identity->Mapping || !Identity->Path) return EFI_OUT_OF_RESOURCES;
  UpperCase(Identity->Mapping.Get());
  CHAR16* Path = Identity->Path.Get();
  CleanPath(Path);
  UpperCase(Path);
  const UINTN Length = StrLen(Path);
  // "\DIR\" becomes "\DIR", while the root "\" has length 1 and keeps its only character.
  if (Length > 1 && Path[Length - 1] == u'\\') Path[Length - 1] = 0;
  Identity->Volume = MapLength == 0 ? nullptr : VolumeOfMapping(Identity->Mapping.Get());
  return EFI_SUCCESS;
}

BOOLEAN SameVolume(const FILE_IDENTITY& Left, const FILE_IDENTITY& Right) {
  // When just one side has a handle the volumes differ, even if the mapping texts are equal.
  if (Left.Volume != nullptr || Right.Volume != nullptr) return Left.Volume == Right.Volume;
  return StrCmp(Left.Mapping.Get(), Right.Mapping.Get()) == 0;
}

BOOLEAN IsWithin(const FILE_IDENTITY& Inner, const FILE_IDENTITY& Outer) {
  return SameVolume(Inner, Outer) && PathIsWithin(Inner.Path.Get(), Outer.Path.Get());
}
