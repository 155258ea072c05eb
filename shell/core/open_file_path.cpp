#include "shell/core/open_file_path.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "shell/core/file_device_paths.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/shell_file_services.h"

namespace {

// The names of the file-path nodes joined with "\", or nullptr when a node is
// of another kind (Status says which failure).
CHAR16* JoinFileNodes(const EFI_DEVICE_PATH_PROTOCOL* Node, EFI_STATUS* Status) {
  STRING_BUILDER Text;
  *Status = EFI_OUT_OF_RESOURCES;
  for (; !IsDevicePathEnd(Node); Node = NextDevicePathNode(Node)) {
    if (DevicePathType(Node) != MEDIA_DEVICE_PATH || DevicePathSubType(Node) != MEDIA_FILEPATH_DP) {
      *Status = EFI_UNSUPPORTED;
      return nullptr;
    }
    const UINTN Bytes = DevicePathNodeLength(Node) - DEVICE_PATH_NODE_HEADER_SIZE;
    POOL_PTR<CHAR16> Name(static_cast<CHAR16*>(AllocateZeroPool(Bytes + sizeof(CHAR16))));
    if (!Name) return nullptr;
    CopyMem(Name.Get(), reinterpret_cast<const UINT8*>(Node) + DEVICE_PATH_NODE_HEADER_SIZE, Bytes);
    if (!Text.TryAppendChar(u'\\') || !Text.TryAppend(Name.Get())) return nullptr;
  }
  *Status = EFI_SUCCESS;
  if (Text.Length() == 0 && !Text.TryAppendChar(u'\\')) *Status = EFI_OUT_OF_RESOURCES;
  return Text.Release();
}

EFI_STATUS OpenVolumeRoot(EFI_HANDLE Volume, EFI_FILE_PROTOCOL** Root) {
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Volume, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Interface))) return EFI_NOT_FOUND;
  auto* FileSystem = static_cast<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*>(Interface);
  return FileSystem->OpenVolume(FileSystem, Root);
}

// Opens one element below Parent. An intermediate directory that is missing
// is made as a directory when the caller creates.
EFI_STATUS OpenElement(EFI_FILE_PROTOCOL* Parent, const CHAR16* Name, bool Last, UINT64 OpenMode, UINT64 Attributes,
                       EFI_FILE_PROTOCOL** Child) {
  if (Last) return Parent->Open(Parent, Child, Name, OpenMode, Attributes);
  const EFI_STATUS Status = Parent->Open(Parent, Child, Name, OpenMode & ~EFI_FILE_MODE_CREATE, 0);
  if (!EFI_ERROR(Status) || (OpenMode & EFI_FILE_MODE_CREATE) == 0) return Status;
  return Parent->Open(Parent, Child, Name, OpenMode, EFI_FILE_DIRECTORY);
}

bool IsDirectory(EFI_FILE_PROTOCOL* File) {
  POOL_PTR<EFI_FILE_INFO> Info(ShellGetFileInfo(File));
  return Info && (Info->Attribute & EFI_FILE_DIRECTORY) != 0;
}

// A path of plain names ("." and ".." nowhere), leading and trailing
// separators left out; nullptr when it has a dot element.
CHAR16* PlainPath(CHAR16* Path) {
  while (*Path == u'\\') ++Path;
  UINTN Length = StrLen(Path);
  while (Length > 0 && Path[Length - 1] == u'\\') --Length;
  Path[Length] = 0;
  for (const CHAR16* Element = Path; *Element != 0;) {
    const CHAR16* End = Element;
    while (*End != 0 && *End != u'\\') ++End;
    const UINTN Size = static_cast<UINTN>(End - Element);
    if (Element[0] == u'.' && (Size == 1 || (Size == 2 && Element[1] == u'.'))) return nullptr;
    Element = *End == 0 ? End : End + 1;
  }
  return Path;
}

// Writing or creating into an existing directory: the directory that holds
// the last element is opened with one call from Root, through which the file
// system walks directories only; it must be a directory itself, since some
// file systems open a name beside a file whose handle is asked. EFI_NOT_FOUND
// when it is missing or a file (the caller's walk then makes the way, or
// finds the file on it).
EFI_STATUS OpenInParent(EFI_FILE_PROTOCOL* Root, CHAR16* Plain, UINT64 OpenMode, UINT64 Attributes,
                        EFI_FILE_PROTOCOL** File) {
  CHAR16* Last = Plain;
  for (CHAR16* Char = Plain; *Char != 0; ++Char) {
    if (*Char == u'\\') Last = Char + 1;
  }
  if (Last == Plain) return Root->Open(Root, File, Plain, OpenMode, Attributes);
  Last[-1] = 0;
  EFI_FILE_PROTOCOL* Parent = nullptr;
  EFI_STATUS Status = Root->Open(Root, &Parent, Plain, OpenMode & ~EFI_FILE_MODE_CREATE, 0);
  Last[-1] = u'\\';
  if (EFI_ERROR(Status)) return Status;
  Status = IsDirectory(Parent) ? Parent->Open(Parent, File, Last, OpenMode, Attributes) : EFI_NOT_FOUND;
  (void)Parent->Close(Parent);
  return Status;
}

// Opens Path below Root, which it closes. Reading needs nothing of the
// directories on the way, so one open takes the whole path, and so does
// writing into a directory that exists; otherwise the way goes element by
// element, each directory on it opened, and made when missing.
EFI_STATUS OpenBelowRoot(EFI_FILE_PROTOCOL* Root, CHAR16* Path, UINT64 OpenMode, UINT64 Attributes,
                         EFI_FILE_PROTOCOL** File) {
  if (CHAR16* Plain = PlainPath(Path)) {
    if (*Plain == 0) {
      *File = Root;
      return EFI_SUCCESS;
    }
    const EFI_STATUS Status = (OpenMode & (EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE)) == 0
                                  ? Root->Open(Root, File, Plain, OpenMode, Attributes)
                                  : OpenInParent(Root, Plain, OpenMode, Attributes, File);
    if (Status != EFI_NOT_FOUND || (OpenMode & EFI_FILE_MODE_CREATE) == 0) {
      (void)Root->Close(Root);
      return Status;
    }
  }
  EFI_FILE_PROTOCOL* Current = Root;
  CHAR16* Cursor = Path;
  while (*Cursor != 0) {
    while (*Cursor == u'\\') ++Cursor;
    if (*Cursor == 0) break;
    CHAR16* Element = Cursor;
    while (*Cursor != 0 && *Cursor != u'\\') ++Cursor;
    // Trailing separators ("dir\\") leave nothing after this element.
    const CHAR16* After = Cursor;
    while (*After == u'\\') ++After;
    const bool IsLast = *After == 0;
    const CHAR16 Separator = *Cursor;
    *Cursor = 0;
    EFI_FILE_PROTOCOL* Child = nullptr;
    const EFI_STATUS Status = OpenElement(Current, Element, IsLast, OpenMode, Attributes, &Child);
    *Cursor = Separator;
    (void)Current->Close(Current);
    if (EFI_ERROR(Status)) return Status;
    // A file in the middle of a path leads nowhere. Some file systems would
    // open the next name beside it, and a create would then write there.
    if (!IsLast && !IsDirectory(Child)) {
      (void)Child->Close(Child);
      return EFI_NOT_FOUND;
    }
    Current = Child;
  }
  *File = Current;
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS OpenFileByDevicePath(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, UINT64 OpenMode, UINT64 Attributes,
                                EFI_FILE_PROTOCOL** File, const CHAR16* ShellPath) {
  if (DevicePath == nullptr || File == nullptr) return EFI_INVALID_PARAMETER;
  *File = nullptr;
  const EFI_DEVICE_PATH_PROTOCOL* Remaining = nullptr;
  const EFI_HANDLE Volume = LocateFileSystem(DevicePath, &Remaining);
  if (Volume == nullptr) return EFI_NOT_FOUND;
  EFI_STATUS Status = EFI_SUCCESS;
  POOL_PTR<CHAR16> Path(JoinFileNodes(Remaining, &Status));
  if (!Path) return Status;

  EFI_FILE_PROTOCOL* Root = nullptr;
  TRY_STATUS(OpenVolumeRoot(Volume, &Root));
  // The handle path records the path as it was given, not as it was opened.
  POOL_PTR<CHAR16> Opened(StrDup(Path.Get()));
  if (!Opened) {
    (void)Root->Close(Root);
    return EFI_OUT_OF_RESOURCES;
  }
  EFI_FILE_PROTOCOL* Current = nullptr;
  TRY_STATUS(OpenBelowRoot(Root, Opened.Get(), OpenMode, Attributes, &Current));
  POOL_PTR<CHAR16> FoundPath(ShellPath == nullptr ? GetFilePathFromDevicePath(DevicePath) : nullptr);
  if (ShellPath == nullptr) ShellPath = FoundPath ? FoundPath.Get() : Path.Get();
  Status = AddHandlePath(Current, ShellPath);
  if (EFI_ERROR(Status)) {
    (void)Current->Close(Current);
    return Status;
  }
  *File = Current;
  return EFI_SUCCESS;
}
