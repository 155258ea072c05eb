/*
 * Steps through the images of an option ROM held in memory, one per call to Next, checking each
 * header against the bytes left before reading it. Offset_ moves by the length each image
 * declares, and Done_ stops the walk after the last image or the first bad one.
 */
#include "shell/commands/debug/option_rom.h"

namespace {

constexpr UINT16 ROM_SIGNATURE = 0xAA55;
constexpr UINT16 EFI_ROM_SIGNATURE = 0x0EF1;
constexpr UINT32 PCIR_SIGNATURE = 0x52494350;  // "PCIR"
constexpr UINT8 CODE_TYPE_EFI = 3;
constexpr UINT8 LAST_IMAGE = 0x80;
constexpr UINT16 SUBSYSTEM_BOOT_SERVICE_DRIVER = 11;
constexpr UINT16 SUBSYSTEM_RUNTIME_DRIVER = 12;
constexpr UINT16 COMPRESSION_NONE = 0;
constexpr UINT16 COMPRESSION_UEFI = 1;
constexpr UINT64 BLOCK = 512;

// The ROM header fields up to the PCI data structure's offset.
constexpr UINT64 ROM_HEADER_SIZE = 0x1A;
constexpr UINT64 PCIR_SIZE = 24;

// Built from single bytes, so the address needs no alignment.
UINT16 Le16(const UINT8* At) { return static_cast<UINT16>(At[0] | (At[1] << 8)); }
UINT32 Le32(const UINT8* At) { return static_cast<UINT32>(Le16(At)) | (static_cast<UINT32>(Le16(At + 2)) << 16); }

}  // namespace

ROM_STEP OPTION_ROM_WALK::Next(ROM_IMAGE* Image) {
  if (Started_) ++Index_;
  Started_ = TRUE;
  if (Done_) return ROM_END;
  // Set early so that each ROM_CORRUPT return below ends the walk; only a good image clears it
  // again.
  Done_ = TRUE;
  // Next never leaves Offset_ at or past the end with Done_ clear.
  const UINT64 Left = Size_ - Offset_;
  const UINT8* Header = Rom_ + Offset_;
  if (Left < ROM_HEADER_SIZE || Le16(Header) != ROM_SIGNATURE) return ROM_CORRUPT;

  const UINT16 PcirOffset = Le16(Header + 0x18);
  // The sum is 64-bit and cannot wrap. An offset of 0x1C needs 28 + 24 = 52 bytes left.
  if (PcirOffset == 0 || PcirOffset % 4 != 0 || PcirOffset + PCIR_SIZE > Left) return ROM_CORRUPT;
  const UINT8* Pcir = Header + PcirOffset;
  if (Le32(Pcir) != PCIR_SIGNATURE) return ROM_CORRUPT;
  // A length of 0 would find this image again; one past the end, a file cut short.
  const UINT64 Length = Le16(Pcir + 0x10) * BLOCK;
  if (Length == 0 || Length > Left) return ROM_CORRUPT;

  const UINT64 InitializationSize = Le16(Header + 0x02) * BLOCK;
  const UINT16 Subsystem = Le16(Header + 0x08);
  const UINT16 Compression = Le16(Header + 0x0C);
  const UINT16 EfiOffset = Le16(Header + 0x16);
  Image->Index = Index_;
  Image->Loadable = Pcir[0x14] == CODE_TYPE_EFI && Le16(Header + 0x04) == EFI_ROM_SIGNATURE &&
                    (Subsystem == SUBSYSTEM_BOOT_SERVICE_DRIVER || Subsystem == SUBSYSTEM_RUNTIME_DRIVER) &&
                    InitializationSize <= Length && EfiOffset < InitializationSize &&
                    (Compression == COMPRESSION_NONE || Compression == COMPRESSION_UEFI);
  Image->Compressed = Compression == COMPRESSION_UEFI;
  Image->Efi = Image->Loadable ? Header + EfiOffset : nullptr;
  // EfiOffset is below InitializationSize for a loadable image, so this cannot go negative: 4
  // blocks with offset 0x40 give 2048 - 64 = 1984. Efi points into the caller's buffer.
  Image->EfiSize = Image->Loadable ? static_cast<UINT32>(InitializationSize - EfiOffset) : 0;

  Offset_ += Length;
  Done_ = (Pcir[0x15] & LAST_IMAGE) != 0 || Offset_ >= Size_;
  return ROM_FOUND;
}
