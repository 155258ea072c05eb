/*
 * Builds a full path by putting a current directory in front, then passes the result through
 * CleanPath in place. DirectoryFor finds that directory and points Rest at what follows the first
 * colon. QualifyPath joins the two in a STRING_BUILDER and hands the finished string to the
 * caller.
 */
#include "shell/core/qualify_path.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/core/environment.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/library_state.h"

namespace {

// The current directory for the path's file system, as a new string, or NULL.
CHAR16* DirectoryFor(const CHAR16* Path, const CHAR16** Rest) {
  const CHAR16* Colon = StrChr(Path, u':');
  if (Colon == nullptr) {
    *Rest = Path;
    return GetEnv(u"cwd");
  }
  *Rest = Colon + 1;
  if (gEfiShellProtocol == nullptr) return nullptr;
  // The name keeps its colon: for "FS1:a" the protocol is asked about "FS1:".
  POOL_PTR<CHAR16> FileSystem(StrnDup(Path, static_cast<UINTN>(Colon - Path) + 1));
  if (!FileSystem) return nullptr;
  // The protocol keeps the string it answers with; this copy is ours.
  return StrDup(gEfiShellProtocol->GetCurDir(FileSystem.Get()));
}

}  // namespace

CHAR16* QualifyPath(const CHAR16* Path) {
  if (Path == nullptr) return nullptr;
  const CHAR16* Rest = nullptr;
  POOL_PTR<CHAR16> Directory(DirectoryFor(Path, &Rest));
  STRING_BUILDER Full;
  if (!Directory) {
    if (!Full.TryAppend(Path)) return nullptr;
  } else if (Rest[0] == u'\\' || Rest[0] == u'/') {
    // A rest that starts at the root keeps only the directory's file system: "FS0:\dir" with "\a"
    // gives "FS0:\a".
    const CHAR16* Colon = StrChr(Directory.Get(), u':');
    const UINTN RootLength = Colon != nullptr ? static_cast<UINTN>(Colon - Directory.Get()) + 1 : 0;
    if (!Full.TryAppend(CHAR16_VIEW(Directory.Get(), RootLength)) || !Full.TryAppend(Rest)) return nullptr;
  } else {
    if (!Full.TryAppend(Directory.Get()) || !Full.TryAppendChar(u'\\') || !Full.TryAppend(Rest)) return nullptr;
  }
  CHAR16* Result = Full.Release();
  if (Result == nullptr) return StrDup(u"");
  CleanPath(Result);
  return Result;
}
