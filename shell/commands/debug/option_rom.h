// The images of a PCI option ROM file (PCI Firmware 3.0, 5.1; UEFI 2.10,
// 14.4.2): each a ROM header (0xAA55, and for UEFI images the EFI fields),
// a PCI data structure ("PCIR") that gives its length, and the last one
// flagged. Every field is read only where the file holds it.
#pragma once

#include "platform/uefi/base.h"

enum ROM_STEP { ROM_FOUND, ROM_END, ROM_CORRUPT };

struct ROM_IMAGE {
  UINT32 Index;
  // A UEFI driver image the firmware can start: code type 3, the EFI
  // signature, a driver subsystem, sizes inside the image, compression 0 or 1.
  BOOLEAN Loadable;
  BOOLEAN Compressed;
  const UINT8* Efi;
  UINT32 EfiSize;
};

class OPTION_ROM_WALK {
 public:
  OPTION_ROM_WALK(const UINT8* Rom, UINT64 Size) : Rom_(Rom), Size_(Size) {}
  // The next image; ROM_CORRUPT, which ends the walk, when the image at the
  // next offset lacks its ROM header or its PCI data structure, or gives a
  // length of 0 or one past the end of the file; ROM_END once the last image
  // (flagged as such, or reaching the end of the file) has been reported.
  ROM_STEP Next(ROM_IMAGE* Image);
  // The index of the image the walk is at (the one Next reported).
  UINT32 Index() const { return Index_; }

 private:
  const UINT8* Rom_;
  UINT64 Size_;
  UINT64 Offset_ = 0;
  UINT32 Index_ = 0;
  BOOLEAN Done_ = FALSE;
  BOOLEAN Started_ = FALSE;
};
