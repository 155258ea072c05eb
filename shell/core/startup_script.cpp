/*
 * Finds the startup script and hands it to the script runner. The image's volume is mapped first;
 * only when that works is the script looked for beside the image, and the general file search
 * follows if this yields nothing.
 */
#include "shell/core/startup_script.h"

#include "devpath/devpath.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/core/core_state.h"
#include "shell/core/environment.h"
#include "shell/core/image_directory.h"
#include "shell/core/qualify_path.h"
#include "shell/core/script_runner.h"
#include "shell/lib/find_file.h"
#include "shell/lib/library_state.h"

namespace {

constexpr const CHAR16* STARTUP_SCRIPT = u"startup.nsh";

// The first name of the image volume's mappings ("FS0:;BLK1:" gives "FS0:").
bool SetHomeFileSystem() {
  if (gEfiShellProtocol == nullptr || gShellCore.ImageDevicePath == nullptr) return false;
  // GetMapFromDevicePath advances the pointer it is given, so it gets a copy and
  // gShellCore.ImageDevicePath keeps its start.
  EFI_DEVICE_PATH_PROTOCOL* Walk = gShellCore.ImageDevicePath;
  const CHAR16* Mapping = gEfiShellProtocol->GetMapFromDevicePath(&Walk);
  if (Mapping == nullptr) return false;
  const CHAR16* End = StrChr(Mapping, u';');
  POOL_PTR<CHAR16> Home(End != nullptr ? StrnDup(Mapping, static_cast<UINTN>(End - Mapping)) : StrDup(Mapping));
  if (!Home) return false;
  (void)SetEnvInternal(u"homefilesystem", Home.Get(), TRUE);
  return true;
}

CHAR16* FindStartupScript() {
  if (SetHomeFileSystem()) {
    CHAR16* Beside = PathBesideShellImage(STARTUP_SCRIPT);
    if (Beside != nullptr && IsExistingFile(Beside)) return Beside;
    // Beside is owned here: it is either returned to the caller or released before the wider
    // search.
    FreePool(Beside);
  }
  return FindFile(STARTUP_SCRIPT);
}

}  // namespace

void RunStartupScript() {
  POOL_PTR<CHAR16> Found(FindStartupScript());
  if (!Found || gEfiShellParametersProtocol == nullptr) return;
  POOL_PTR<CHAR16> Qualified(QualifyPath(Found.Get()));
  // Path only borrows from Qualified or Found, which both live until the script has ended.
  const CHAR16* Path = Qualified ? Qualified.Get() : Found.Get();
  (void)ExecuteScript(Path, Path, gEfiShellParametersProtocol);
}
