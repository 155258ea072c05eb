/*
 * Joins the two device paths of the shell image, turns them into a shell path and puts Name in
 * place of its last element.
 */
#include "shell/core/image_directory.h"

#include "devpath/devpath.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/core/core_state.h"
#include "shell/lib/library_state.h"

CHAR16* PathBesideShellImage(const CHAR16* Name) {
  if (gEfiShellProtocol == nullptr || gShellCore.ImageDevicePath == nullptr || gShellCore.FileDevicePath == nullptr) {
    return nullptr;
  }
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> Full(AppendDevicePath(gShellCore.ImageDevicePath, gShellCore.FileDevicePath));
  if (!Full) return nullptr;
  POOL_PTR<CHAR16> ImagePath(gEfiShellProtocol->GetFilePathFromDevicePath(Full.Get()));
  if (!ImagePath) return nullptr;
  CHAR16* Text = ImagePath.Get();
  UINTN Keep = 0;
  for (UINTN Index = 0; Text[Index] != 0; ++Index) {
    // Keep ends up just past the last separator: for "FS0:\efi\shell.efi" it is 9, which keeps
    // "FS0:\efi\".
    if (Text[Index] == u'\\' || Text[Index] == u'/' || Text[Index] == u':') Keep = Index + 1;
  }
  STRING_BUILDER Path;
  if (!Path.TryAppend(CHAR16_VIEW(Text, Keep))) return nullptr;
  // After a bare "FS0:" the backslash anchors Name at the root instead of the volume's current
  // directory.
  if (Keep != 0 && Text[Keep - 1] == u':' && !Path.TryAppendChar(u'\\')) return nullptr;
  if (!Path.TryAppend(Name)) return nullptr;
  return Path.Release();
}
