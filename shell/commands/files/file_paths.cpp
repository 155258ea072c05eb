/*
 * Builds and compares path texts. MakeAbsolutePath uses MappingLength to see whether a path
 * already names its volume and JoinPath to put missing parts in front; it does not resolve "." or
 * "..".
 */
#include "shell/commands/files/file_paths.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/lib/library_state.h"

POOL_PTR<CHAR16> JoinPath(const CHAR16* Left, const CHAR16* Right) {
  CHAR16_VIEW LeftView(Left);
  CHAR16_VIEW RightView(Right);
  const bool LeftEnds = !LeftView.IsEmpty() && LeftView[LeftView.Length - 1] == u'\\';
  const bool RightStarts = !RightView.IsEmpty() && RightView[0] == u'\\';
  // "fs0:\" and "\a" would otherwise give two separators; one is dropped, and the result is
  // "fs0:\a".
  if (LeftEnds && RightStarts) RightView = RightView.From(1);
  STRING_BUILDER Builder;
  if (!Builder.TryAppend(LeftView)) return POOL_PTR<CHAR16>();
  if (!LeftView.IsEmpty() && !RightView.IsEmpty() && !LeftEnds && !RightStarts && !Builder.TryAppendChar(u'\\')) {
    return POOL_PTR<CHAR16>();
  }
  if (!Builder.TryAppend(RightView)) return POOL_PTR<CHAR16>();
  // An empty result is still an allocated string, so nullptr can only mean that memory ran out.
  if (Builder.Length() == 0) return POOL_PTR<CHAR16>(StrDup(u""));
  return POOL_PTR<CHAR16>(Builder.Release());
}

EFI_STATUS MakeAbsolutePath(const CHAR16* Path, POOL_PTR<CHAR16>* Absolute) {
  if (MappingLength(Path) != 0) {
    Absolute->Reset(StrDup(Path));
    return Absolute->Get() == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
  }
  const CHAR16* Current = gEfiShellProtocol == nullptr ? nullptr : gEfiShellProtocol->GetCurDir(nullptr);
  if (Current == nullptr) return EFI_NOT_FOUND;
  // With "fs0:\dir" current, "\x" becomes "fs0:\x" and "x" becomes "fs0:\dir\x".
  if (Path[0] == u'\\') {
    POOL_PTR<CHAR16> Volume(StrnDup(Current, MappingLength(Current)));
    if (!Volume) return EFI_OUT_OF_RESOURCES;
    *Absolute = JoinPath(Volume.Get(), Path);
  } else {
    *Absolute = JoinPath(Current, Path);
  }
  return Absolute->Get() == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

UINTN MappingLength(const CHAR16* Path) {
  const CHAR16* Colon = StrChr(Path, u':');
  // In "fs0:\a" the colon has index 3, so the result is 4.
  return Colon == nullptr ? 0 : static_cast<UINTN>(Colon - Path) + 1;
}

BOOLEAN PathIsWithin(const CHAR16* Path, const CHAR16* Prefix) {
  UINTN Index = 0;
  for (; Prefix[Index] != 0; ++Index) {
    // A Path shorter than Prefix mismatches at its terminator, so the loop does not read past its
    // end.
    if (CharToUpperAscii(Path[Index]) != CharToUpperAscii(Prefix[Index])) return FALSE;
  }
  if (Index > 0 && Prefix[Index - 1] == u'\\') return TRUE;
  // "\AB" is not within "\A", because the next character is "B"; "\A\B" is.
  return Path[Index] == 0 || Path[Index] == u'\\';
}

BOOLEAN IsDotEntry(const CHAR16* FileName) {
  return FileName != nullptr && (StrCmp(FileName, u".") == 0 || StrCmp(FileName, u"..") == 0);
}

UINTN CountFileList(const EFI_SHELL_FILE_INFO* List) {
  if (List == nullptr) return 0;
  UINTN Count = 0;
  for (const LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) ++Count;
  return Count;
}
