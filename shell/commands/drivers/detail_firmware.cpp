// The firmware-management detail: the image-information block and every
// image descriptor in it, read only as far as the size the protocol gave.
#include "platform/uefi/protocols/firmware_management.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/protocol_name_formats.h"

namespace {

// The descriptor versions the texts know: 1, 2, then 3 and 4 alike.
constexpr UINT32 NEWEST_KNOWN_VERSION = 4;

// Gives the bytes one descriptor takes in the image-information block, by layout version. Versions
// 3 and 4 share the full structure. An unknown version would get the full size too, so the caller
// rejects those first.
UINTN StrideOf(UINT32 Version) {
  if (Version == 1) return EFI_FIRMWARE_IMAGE_DESCRIPTOR_V1_SIZE;
  if (Version == 2) return EFI_FIRMWARE_IMAGE_DESCRIPTOR_V2_SIZE;
  return sizeof(EFI_FIRMWARE_IMAGE_DESCRIPTOR);
}

// Lists the attributes that are set, but answers "None" when the image supports none at all. The
// caller frees the text; nullptr means memory ran out.
CHAR16* AttributeText(const EFI_FIRMWARE_IMAGE_DESCRIPTOR& Descriptor) {
  if (Descriptor.AttributesSupported == 0) return StrDup(u"None");
  // The position in the table is the bit number, so the order must stay. Each name brings its own
  // leading space: a setting of 0x5 has bits 0 and 2 and gives "( IMAGE_ATTRIBUTE_IMAGE_UPDATABLE
  // IMAGE_ATTRIBUTE_AUTHENTICATION_REQUIRED )".
  static constexpr const CHAR16* BITS[] = {
      u" IMAGE_ATTRIBUTE_IMAGE_UPDATABLE", u" IMAGE_ATTRIBUTE_RESET_REQUIRED",
      u" IMAGE_ATTRIBUTE_AUTHENTICATION_REQUIRED", u" IMAGE_ATTRIBUTE_IN_USE", u" IMAGE_ATTRIBUTE_UEFI_IMAGE"};
  POOL_PTR<CHAR16> Text(StrDup(u"("));
  for (UINTN Bit = 0; Text && Bit < sizeof(BITS) / sizeof(BITS[0]); ++Bit) {
    // A failed append leaves Text empty, which ends the loop and makes the function return
    // nullptr.
    if ((Descriptor.AttributesSetting & (1ULL << Bit)) != 0) Text.Reset(AppendFormatted(Text.Get(), u"%s", BITS[Bit]));
  }
  if (!Text) return nullptr;
  return AppendFormatted(Text.Get(), u" )");
}

}  // namespace

CHAR16* FirmwareManagementDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  auto* Firmware = PeekProtocol<EFI_FIRMWARE_MANAGEMENT_PROTOCOL>(Handle);
  if (Firmware == nullptr) return nullptr;
  // The brief form needs no image data, so the firmware is not asked for any.
  if (!Verbose) return StrDup(u"FirmwareManagement");
  UINTN InfoSize = 1;
  UINT32 Version = 0;
  UINT8 Count = 0;
  UINTN DescriptorSize = 0;
  UINT32 PackageVersion = 0;
  CHAR16* PackageName = nullptr;
  // This first call passes no buffer and only asks for the size. EFI_BUFFER_TOO_SMALL is the one
  // answer that leaves a usable InfoSize; any other status, success included, gives no detail.
  if (Firmware->GetImageInfo(Firmware, &InfoSize, nullptr, &Version, &Count, &DescriptorSize, &PackageVersion,
                             &PackageName) != EFI_BUFFER_TOO_SMALL) {
    return nullptr;
  }
  POOL_PTR<UINT8> Info(static_cast<UINT8*>(AllocateZeroPool(InfoSize)));
  if (!Info) return nullptr;
  // The second call may change InfoSize, so the size of the buffer itself is kept apart.
  const UINTN Allocated = InfoSize;
  if (EFI_ERROR(Firmware->GetImageInfo(Firmware, &InfoSize, reinterpret_cast<EFI_FIRMWARE_IMAGE_DESCRIPTOR*>(Info.Get()),
                                       &Version, &Count, &DescriptorSize, &PackageVersion, &PackageName))) {
    return nullptr;
  }
  POOL_PTR<CHAR16> PackageNameOwner(PackageName);
  // Layouts outside 1 to 4 are not read. The check comes before StrideOf, and after the package
  // name has its owner, so that this return frees it.
  if (Version > NEWEST_KNOWN_VERSION || Version == 0) return nullptr;
  // Descriptors are read only where the protocol said its data ends.
  const UINTN Stride = StrideOf(Version);
  // The smaller of the two sizes bounds the reads, so a size reported larger than the buffer
  // cannot lead past its end.
  const UINTN Available = InfoSize < Allocated ? InfoSize : Allocated;
  DETAIL_TEXT Text;
  Text.Add(STR_PN_FMP_INFO_SIZE, static_cast<UINT64>(InfoSize));
  Text.Add(STR_PN_FMP_DESCRIPTOR_VERSION, static_cast<UINTN>(Version));
  Text.Add(STR_PN_FMP_DESCRIPTOR_COUNT, static_cast<UINTN>(Count));
  Text.Add(STR_PN_FMP_DESCRIPTOR_SIZE, static_cast<UINT64>(DescriptorSize));
  Text.Add(STR_PN_FMP_PACKAGE_VERSION, static_cast<UINTN>(PackageVersion));
  Text.Add(STR_PN_FMP_PACKAGE_VERSION_NAME, PackageName);
  bool AnyIndex = false;
  UINTN Shown = 0;
  // A descriptor is read only if it fits whole. With a Stride of 100, 250 bytes available and a
  // Count of 3, the third would end at 300, so the loop stops with Shown at 2.
  for (UINTN I = 0; I < Count && (I + 1) * Stride <= Available; ++I, ++Shown) {
    EFI_FIRMWARE_IMAGE_DESCRIPTOR Descriptor = {};
    // Older layouts fill only the front of the zeroed structure; the fields they lack stay zero.
    CopyMem(&Descriptor, Info.Get() + I * Stride, Stride);
    AnyIndex = AnyIndex || Descriptor.ImageIndex != 0;
    POOL_PTR<CHAR16> Attributes(AttributeText(Descriptor));
    if (!Attributes) return nullptr;
    const UINTN Index = Descriptor.ImageIndex;
    const UINT64 ImageSize = Descriptor.Size;
    // Each format takes the arguments of the one before and adds its own at the end, so arguments
    // and format string must change together.
    if (Version == 1) {
      Text.Add(STR_PN_FMP_DESCRIPTOR_V1, I, Index, &Descriptor.ImageTypeId, Descriptor.ImageId, Descriptor.ImageIdName,
               static_cast<UINTN>(Descriptor.Version), Descriptor.VersionName, ImageSize,
               Descriptor.AttributesSupported, Attributes.Get(), Descriptor.Compatibilities);
    } else if (Version == 2) {
      Text.Add(STR_PN_FMP_DESCRIPTOR_V2, I, Index, &Descriptor.ImageTypeId, Descriptor.ImageId, Descriptor.ImageIdName,
               static_cast<UINTN>(Descriptor.Version), Descriptor.VersionName, ImageSize,
               Descriptor.AttributesSupported, Attributes.Get(), Descriptor.Compatibilities,
               static_cast<UINTN>(Descriptor.LowestSupportedImageVersion));
    } else {
      Text.Add(STR_PN_FMP_DESCRIPTOR_V3, I, Index, &Descriptor.ImageTypeId, Descriptor.ImageId, Descriptor.ImageIdName,
               static_cast<UINTN>(Descriptor.Version), Descriptor.VersionName, ImageSize,
               Descriptor.AttributesSupported, Attributes.Get(), Descriptor.Compatibilities,
               static_cast<UINTN>(Descriptor.LowestSupportedImageVersion),
               static_cast<UINTN>(Descriptor.LastAttemptVersion), static_cast<UINTN>(Descriptor.LastAttemptStatus),
               static_cast<UINTN>(Descriptor.HardwareInstance));
    }
  }
  // Image ids are compared only when some descriptor shown has a nonzero ImageIndex. The loops
  // check each pair once and stop at the first match.
  if (AnyIndex) {
    bool Duplicate = false;
    for (UINTN A = 0; A < Shown && !Duplicate; ++A) {
      for (UINTN B = A + 1; B < Shown && !Duplicate; ++B) {
        UINT64 IdA = 0, IdB = 0;
        // The ids are copied out bytewise because the raw block need not align them at every
        // stride.
        CopyMem(&IdA, Info.Get() + A * Stride + __builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, ImageId), sizeof(IdA));
        CopyMem(&IdB, Info.Get() + B * Stride + __builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, ImageId), sizeof(IdB));
        Duplicate = IdA == IdB;
      }
    }
    if (Duplicate) Text.Add(STR_PN_FMP_IMAGE_ID_NOT_UNIQUE);
  }
  return Text.Release();
}
