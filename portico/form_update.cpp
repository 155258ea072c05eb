/*
 * Rewrites one region of a registered form: it exports the package list, finds the forms package
 * and the two labels in it, and sends back a list joined from the opcodes before the region, the
 * caller's bytes and the opcodes after it. The search helpers only read the exported copy and
 * report offsets, from which the last step takes its sizes and copies. A failure before the final
 * database call leaves the registered form as it was.
 */
#include "portico/form_update.h"

#include "platform/browser/ifr_extensions.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_database.h"

namespace {

constexpr UINTN IFR_HEADER_SIZE = 2;
constexpr UINTN FORM_ID_OFFSET = 2;
constexpr UINTN LABEL_SIZE = sizeof(IFR_GUID_LABEL);
constexpr UINTN END_PACKAGE_SIZE = sizeof(EFI_HII_PACKAGE_HEADER);

struct BYTES {
  const UINT8* Data;
  UINTN Size;
};

// The second byte of an opcode packs two things: 0x8E means 14 bytes long and opening a scope,
// 0x0E the same length without a scope.
UINTN OpLength(const UINT8* Op) { return Op[1] & 0x7F; }
bool OpensScope(const UINT8* Op) { return (Op[1] & 0x80) != 0; }

// Both the opcode's own length and the bytes left must cover a whole label before it is copied.
// Copying avoids reading fields at an unaligned address.
bool IsLabel(const UINT8* Op, UINTN Left, UINT16 Number) {
  if (Op[0] != EFI_IFR_GUID_OP || OpLength(Op) < LABEL_SIZE || Left < LABEL_SIZE) return false;
  IFR_GUID_LABEL Label;
  CopyMem(&Label, Op, sizeof(Label));
  return CompareMem(&Label.Guid, &IFR_VENDOR_EXTENSION_GUID, sizeof(EFI_GUID)) == 0 &&
         Label.ExtendOpCode == IFR_EXTEND_OP_LABEL && Label.Number == Number;
}

// Where the area of the form lies in the opcode stream: from the end of the
// start label to the start of the end label, both at the form's own depth.
bool FindArea(BYTES Ifr, EFI_FORM_ID FormId, UINT16 StartLabel, UINT16 EndLabel, UINTN* From, UINTN* To) {
  // Depth counts the scopes open before the current opcode. A form directly inside a form set is
  // met at depth 1, so FormDepth becomes 2, and labels nested in a deeper scope of the form do not
  // count.
  UINTN Depth = 0;
  UINTN FormDepth = 0;
  bool InForm = false;
  bool Started = false;
  for (UINTN At = 0; At + IFR_HEADER_SIZE <= Ifr.Size;) {
    const UINT8* Op = Ifr.Data + At;
    const UINTN Length = OpLength(Op);
    // A length of 0 would keep the walk in place for good, and one past the end would lead outside
    // the package.
    if (Length < IFR_HEADER_SIZE || Length > Ifr.Size - At) return false;
    if (Op[0] == EFI_IFR_FORM_OP && Length >= FORM_ID_OFFSET + 2 && !InForm) {
      EFI_FORM_ID Id;
      CopyMem(&Id, Op + FORM_ID_OFFSET, sizeof(Id));
      InForm = Id == FormId;
      FormDepth = Depth + 1;
    } else if (InForm && Depth == FormDepth) {
      if (!Started && IsLabel(Op, Ifr.Size - At, StartLabel)) {
        Started = true;
        *From = At + Length;
      } else if (Started && IsLabel(Op, Ifr.Size - At, EndLabel)) {
        *To = At;
        return true;
      }
    }
    if (Op[0] == EFI_IFR_END_OP) {
      if (Depth == 0) return false;
      --Depth;
      if (InForm && Depth < FormDepth) return false;  // the form ended without both labels
    } else if (OpensScope(Op)) {
      ++Depth;
    }
    At += Length;
  }
  return false;
}

// The forms package inside an exported list.
bool FindFormsPackage(const UINT8* List, UINTN ListSize, UINTN* Offset, UINTN* Length) {
  for (UINTN At = sizeof(EFI_HII_PACKAGE_LIST_HEADER); At + sizeof(EFI_HII_PACKAGE_HEADER) <= ListSize;) {
    EFI_HII_PACKAGE_HEADER Header;
    CopyMem(&Header, List + At, sizeof(Header));
    if (Header.Length() < sizeof(Header) || Header.Length() > ListSize - At) return false;
    if (Header.Type() == EFI_HII_PACKAGE_END) return false;
    if (Header.Type() == EFI_HII_PACKAGE_FORMS) {
      *Offset = At;
      *Length = Header.Length();
      return true;
    }
    At += Header.Length();
  }
  return false;
}

POOL_PTR<UINT8> ExportList(EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE List, UINTN* Size) {
  *Size = 0;
  // Asking with size 0 makes the database report the size it needs, so "too small" is the one
  // answer that lets the export go on.
  if (Database->ExportPackageLists(Database, List, Size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocatePool(*Size)));
  if (!Bytes) return {};
  if (EFI_ERROR(Database->ExportPackageLists(Database, List, Size,
                                             reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Bytes.Get())))) {
    return {};
  }
  return Bytes;
}

}  // namespace

EFI_STATUS UpdateFormArea(EFI_HII_HANDLE List, EFI_FORM_ID FormId, UINT16 StartLabel, UINT16 EndLabel,
                          const UINT8* Opcodes, UINTN Size) {
  auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  if (Database == nullptr || List == nullptr) return EFI_NOT_FOUND;
  UINTN ListSize = 0;
  POOL_PTR<UINT8> Exported = ExportList(Database, List, &ListSize);
  // A size still at 0 means the list could not be measured; otherwise the failure came after that.
  if (!Exported) return ListSize == 0 ? EFI_NOT_FOUND : EFI_OUT_OF_RESOURCES;
  UINTN PackageOffset = 0;
  UINTN PackageLength = 0;
  if (!FindFormsPackage(Exported.Get(), ListSize, &PackageOffset, &PackageLength)) return EFI_NOT_FOUND;
  const BYTES Ifr = {Exported.Get() + PackageOffset + sizeof(EFI_HII_PACKAGE_HEADER),
                     PackageLength - sizeof(EFI_HII_PACKAGE_HEADER)};
  UINTN From = 0;
  UINTN To = 0;
  if (!FindArea(Ifr, FormId, StartLabel, EndLabel, &From, &To)) return EFI_NOT_FOUND;

  // A list of one forms package: the database replaces the old one with it.
  const UINTN NewPackage = sizeof(EFI_HII_PACKAGE_HEADER) + From + Size + (Ifr.Size - To);
  // With 100 bytes of opcodes, From 40, To 60 and Size 30, the package takes 4 + 40 + 30 + 40 =
  // 114 bytes and the whole list 20 + 114 + 4 = 138.
  if (NewPackage > EFI_HII_PACKAGE_MAX_LENGTH) return EFI_OUT_OF_RESOURCES;
  const UINTN NewSize = sizeof(EFI_HII_PACKAGE_LIST_HEADER) + NewPackage + END_PACKAGE_SIZE;
  POOL_PTR<UINT8> Update(static_cast<UINT8*>(AllocatePool(NewSize)));
  if (!Update) return EFI_OUT_OF_RESOURCES;
  EFI_HII_PACKAGE_LIST_HEADER ListHeader;
  CopyMem(&ListHeader, Exported.Get(), sizeof(ListHeader));
  ListHeader.PackageLength = static_cast<UINT32>(NewSize);
  UINT8* Out = Update.Get();
  CopyMem(Out, &ListHeader, sizeof(ListHeader));
  Out += sizeof(ListHeader);
  EFI_HII_PACKAGE_HEADER Header;
  Header.Set(static_cast<UINT32>(NewPackage), EFI_HII_PACKAGE_FORMS);
  CopyMem(Out, &Header, sizeof(Header));
  Out += sizeof(Header);
  // From lies behind the start label and To at the end label, so both labels are kept and the area
  // can be filled again.
  CopyMem(Out, Ifr.Data, From);
  Out += From;
  if (Size != 0) CopyMem(Out, Opcodes, Size);
  Out += Size;
  CopyMem(Out, Ifr.Data + To, Ifr.Size - To);
  Out += Ifr.Size - To;
  Header.Set(END_PACKAGE_SIZE, EFI_HII_PACKAGE_END);
  CopyMem(Out, &Header, sizeof(Header));
  return Database->UpdatePackageList(Database, List, reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Update.Get()));
}
