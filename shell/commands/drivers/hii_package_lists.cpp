/*
 * Validates HII package lists, exports them from the database and finds the list that belongs to a
 * device path. CheckPackageLists must accept the bytes before the header's ForEach templates walk
 * them, because those trust the lengths they read. FindHiiHandleForDevice leads to
 * FindHiiHandleForDevicePath, which exports, checks and searches each candidate list in turn.
 */
#include "shell/commands/drivers/hii_package_lists.h"

#include "devpath/devpath.h"
#include "platform/uefi/protocols/device_path.h"
#include "shell/lib/protocol_peek.h"

namespace {

// Needs ListSize to be at least a list header, which the caller checks; from then on Offset never
// passes ListSize, so the subtractions cannot wrap. Base is the list's place in the whole data:
// the first package of a list at 24 is reported at 24 + 20 = 44.
bool CheckPackages(const UINT8* List, UINTN ListSize, UINTN Base, PACKAGE_LIST_CHECK* Check) {
  for (UINTN Offset = sizeof(EFI_HII_PACKAGE_LIST_HEADER);;) {
    Check->Offset = Base + Offset;
    if (ListSize - Offset < sizeof(EFI_HII_PACKAGE_HEADER)) return false;
    EFI_HII_PACKAGE_HEADER Header;
    // Copied out because package lengths are arbitrary byte counts and the header may lie
    // unaligned.
    CopyMem(&Header, List + Offset, sizeof(Header));
    const UINTN Length = Header.Length();
    // The lower bound also guarantees progress: a length of 0 would keep the loop at the same
    // package forever.
    if (Length < sizeof(Header) || Length > ListSize - Offset) return false;
    if (Header.Type() == EFI_HII_PACKAGE_END) return true;
    if (Header.Type() == EFI_HII_PACKAGE_DEVICE_PATH) {
      UINTN PathSize = 0;
      const auto* Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(List + Offset + sizeof(Header));
      // The path's own size must equal the package body, so bytes after the path's end node are
      // refused too.
      if (EFI_ERROR(ValidateDevicePath(Path, Length - sizeof(Header), &PathSize)) ||
          PathSize != Length - sizeof(Header)) {
        return false;
      }
    }
    Offset += Length;
  }
}

// Sizes are compared first, so CompareMem stays within both buffers.
bool SamePath(const UINT8* Body, UINTN BodySize, const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN Size) {
  return BodySize == Size && CompareMem(Body, Path, Size) == 0;
}

}  // namespace

PACKAGE_LIST_CHECK CheckPackageLists(const UINT8* Data, UINTN Size) {
  PACKAGE_LIST_CHECK Check;
  // Empty data is not Valid, and the reported offset is 0.
  if (Data == nullptr || Size == 0) return Check;
  for (UINTN Offset = 0; Offset < Size;) {
    Check.Offset = Offset;
    if (Size - Offset < sizeof(EFI_HII_PACKAGE_LIST_HEADER)) return Check;
    EFI_HII_PACKAGE_LIST_HEADER Header;
    CopyMem(&Header, Data + Offset, sizeof(Header));
    if (Header.PackageLength < sizeof(Header) || Header.PackageLength > Size - Offset) return Check;
    if (!CheckPackages(Data + Offset, Header.PackageLength, Offset, &Check)) return Check;
    Offset += Header.PackageLength;
  }
  Check.Valid = true;
  Check.Offset = Size;
  return Check;
}

EFI_STATUS ExportPackageLists(EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE Handle, POOL_PTR<UINT8>* Data,
                              UINTN* Size) {
  *Size = 0;
  // Called with size 0 to learn the size needed; "buffer too small" is therefore the expected
  // answer, and a success means there is nothing to export.
  EFI_STATUS Status = Database->ExportPackageLists(Database, Handle, Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) return EFI_ERROR(Status) ? Status : EFI_NOT_FOUND;
  Data->Reset(static_cast<UINT8*>(AllocateZeroPool(*Size)));
  if (!*Data) return EFI_OUT_OF_RESOURCES;
  return Database->ExportPackageLists(Database, Handle, Size,
                                      reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Data->Get()));
}

EFI_STATUS FindHiiHandleForDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN Size,
                                      EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE* Handle) {
  UINTN Length = 0;
  EFI_STATUS Status = Database->ListPackageLists(Database, EFI_HII_PACKAGE_DEVICE_PATH, nullptr, &Length, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) return EFI_NOT_FOUND;
  POOL_PTR<EFI_HII_HANDLE> Handles(static_cast<EFI_HII_HANDLE*>(AllocateZeroPool(Length)));
  if (!Handles) return EFI_OUT_OF_RESOURCES;
  if (EFI_ERROR(Database->ListPackageLists(Database, EFI_HII_PACKAGE_DEVICE_PATH, nullptr, &Length, Handles.Get()))) {
    return EFI_NOT_FOUND;
  }
  // The second call has set Length to the bytes it returned, so the count is taken from it
  // afterwards.
  for (UINTN I = 0; I < Length / sizeof(EFI_HII_HANDLE); ++I) {
    POOL_PTR<UINT8> Data;
    UINTN DataSize = 0;
    if (EFI_ERROR(ExportPackageLists(Database, Handles[I], &Data, &DataSize))) continue;
    // The database's own export is checked like a file: it is another
    // driver's data.
    if (!CheckPackageLists(Data.Get(), DataSize).Valid) continue;
    bool Found = false;
    ForEachPackageList(Data.Get(), DataSize, [&](const UINT8* List, UINTN ListSize) {
      ForEachPackage(List, ListSize, [&](UINT8 Type, const UINT8* Body, UINTN BodySize) {
        // The walkers cannot be stopped early, so a match is kept with || while the remaining
        // packages pass by.
        Found = Found || (Type == EFI_HII_PACKAGE_DEVICE_PATH && SamePath(Body, BodySize, Path, Size));
      });
    });
    if (Found) {
      *Handle = Handles[I];
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS FindHiiHandleForDevice(EFI_HANDLE Device, EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE* Handle) {
  auto* Path = PeekProtocol<EFI_DEVICE_PATH_PROTOCOL>(Device);
  const UINTN Size = Path == nullptr ? 0 : GetDevicePathSize(Path);
  if (Size == 0) return EFI_NOT_FOUND;
  return FindHiiHandleForDevicePath(Path, Size, Database, Handle);
}
