// The console and display details: text modes, graphics modes and EDID.
#include "platform/uefi/protocols/edid.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/formatter.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/protocol_name_formats.h"
#include "shell/lib/protocol_names.h"

namespace {

// Bytes of text each text mode may take, as the text's buffer is sized.
constexpr UINTN TEXT_MODE_BYTES = 80;

// The names stand in the order of the enumeration, which indexes them directly. PixelFormatMax has
// a name of its own, so the bound is inclusive; a larger value gives null.
const CHAR16* PixelFormatName(EFI_GRAPHICS_PIXEL_FORMAT Format) {
  static constexpr const CHAR16* NAMES[] = {u"PixelRedGreenBlueReserved8BitPerColor",
                                            u"PixelBlueGreenRedReserved8BitPerColor", u"PixelBitMask",
                                            u"PixelBltOnly", u"PixelFormatMax"};
  return Format <= PixelFormatMax ? NAMES[Format] : nullptr;
}

// The body shared by both EDID details. It works for a protocol type that has SizeOfEdid and Edid;
// the caller supplies the short name and the two format strings.
template <typename EDID>
CHAR16* EdidDetail(EFI_HANDLE Handle, BOOLEAN Verbose, const CHAR16* Name, EFI_STRING_ID SizeFormat,
                   EFI_STRING_ID DataFormat) {
  auto* Edid = PeekProtocol<EDID>(Handle);
  if (Edid == nullptr) return nullptr;
  if (!Verbose) return StrDup(Name);
  DETAIL_TEXT Text;
  Text.Add(SizeFormat, static_cast<UINTN>(Edid->SizeOfEdid));
  // With a size of zero only the size line is shown, and the Edid pointer is not used.
  if (Edid->SizeOfEdid != 0) {
    Text.Add(DataFormat);
    Text.AddHexDump(Edid->SizeOfEdid, Edid->Edid);
  }
  return Text.Release();
}

}  // namespace

// The mode list goes into a buffer of (modes + 1) x 80 bytes; a list longer
// than that is cut, as the text always has been.
CHAR16* TextOutDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  if (!Verbose) return nullptr;
  auto* Out = PeekProtocol<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>(Handle);
  // A negative MaxMode has to be refused here, because the cast below would turn it into a huge
  // count and spoil the buffer size.
  if (Out == nullptr || Out->Mode == nullptr || Out->Mode->MaxMode < 0) return nullptr;
  const UINTN Modes = static_cast<UINTN>(Out->Mode->MaxMode);
  // This counts bytes and not characters: 3 modes give 4 x 80 = 320 bytes, which is 160 CHAR16
  // including the terminator. The extra share is there for the header.
  const UINTN Size = (Modes + 1) * TEXT_MODE_BYTES;
  POOL_PTR<CHAR16> Header(GetHiiString(ProtocolNamePackage(), STR_PN_TEXT_OUT_HEADER, nullptr));
  POOL_PTR<CHAR16> Line(GetHiiString(ProtocolNamePackage(), STR_PN_TEXT_OUT_MODE, nullptr));
  POOL_PTR<CHAR16> Buffer(static_cast<CHAR16*>(AllocateZeroPool(Size)));
  if (!Header || !Line || !Buffer) return nullptr;
  // "%%H" in the package's formats is meant to survive one formatting.
  UINTN Used = FormatText(Buffer.Get(), Size, Header.Get(), Out, static_cast<UINTN>(Out->Mode->Attribute));
  // Used counts characters while Size counts bytes. The loop goes on only while one more character
  // fits before the terminator: with 320 bytes it still runs at Used = 158 and stops at 159, where
  // 160 x 2 is no longer below 320.
  for (UINTN Mode = 0; Mode < Modes && (Used + 1) * sizeof(CHAR16) < Size; ++Mode) {
    UINTN Columns = 0, Rows = 0;
    // A mode that cannot be queried keeps its line and shows -1 by -1. This is a normal case,
    // since the UEFI specification lets a console not support mode 1.
    INTN ShownColumns = -1, ShownRows = -1;
    if (!EFI_ERROR(Out->QueryMode(Out, Mode, &Columns, &Rows))) {
      ShownColumns = static_cast<INTN>(Columns);
      ShownRows = static_cast<INTN>(Rows);
    }
    // The current mode is signed and is compared as such, so a value of -1, meaning no mode is
    // set, marks no line.
    const CHAR16 Mark = static_cast<INTN>(Mode) == Out->Mode->Mode ? u'*' : u' ';
    // Each line is written over the terminator of the previous one, and the size passed is what
    // remains in bytes.
    Used += FormatText(Buffer.Get() + Used, Size - Used * sizeof(CHAR16), Line.Get(), static_cast<UINTN>(Mark), Mode,
                       ShownColumns, ShownRows);
  }
  return Buffer.Release();
}

CHAR16* GraphicsOutputDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  auto* Gop = PeekProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(Handle);
  // The mode data is checked before Verbose, so even the short name is given only when the current
  // mode has its information.
  if (Gop == nullptr || Gop->Mode == nullptr || Gop->Mode->Info == nullptr) return nullptr;
  if (!Verbose) return StrDup(u"GraphicsOutput");
  const EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE& Mode = *Gop->Mode;
  const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& Info = *Mode.Info;
  // The masks have a meaning only for PixelBitMask; for the other formats zeros are shown in place
  // of whatever the fields hold.
  const bool Masks = Info.PixelFormat == PixelBitMask;
  DETAIL_TEXT Text;
  Text.Add(STR_PN_GRAPHICS_MODE, static_cast<UINTN>(Mode.MaxMode), static_cast<UINTN>(Mode.Mode),
           static_cast<UINT64>(Mode.FrameBufferBase), static_cast<UINT64>(Mode.FrameBufferSize),
           static_cast<UINT64>(Mode.SizeOfInfo), static_cast<UINTN>(Info.Version),
           static_cast<UINTN>(Info.HorizontalResolution), static_cast<UINTN>(Info.VerticalResolution),
           PixelFormatName(Info.PixelFormat), static_cast<UINTN>(Info.PixelsPerScanLine),
           static_cast<UINTN>(Masks ? Info.PixelInformation.RedMask : 0),
           static_cast<UINTN>(Masks ? Info.PixelInformation.GreenMask : 0),
           static_cast<UINTN>(Masks ? Info.PixelInformation.BlueMask : 0));
  Text.Add(STR_PN_GRAPHICS_RESOLUTIONS);
  for (UINT32 Number = 0; Number < Mode.MaxMode; ++Number) {
    UINTN Size = 0;
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Other = nullptr;
    // A mode that cannot be queried is left out here, so the printed numbers may have gaps.
    if (EFI_ERROR(Gop->QueryMode(Gop, Number, &Size, &Other)) || Other == nullptr) continue;
    // QueryMode allocates a new information block for each call, so it is freed in each round and
    // not at the end.
    POOL_PTR<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> Owner(Other);
    Text.Add(STR_PN_GRAPHICS_RESOLUTION, static_cast<UINTN>(Number), static_cast<UINTN>(Other->HorizontalResolution),
             static_cast<UINTN>(Other->VerticalResolution));
  }
  return Text.Release();
}

// By the UEFI specification this is the EDID read from the display itself, before any override.
CHAR16* EdidDiscoveredDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  return EdidDetail<EFI_EDID_DISCOVERED_PROTOCOL>(Handle, Verbose, u"EDIDDiscovered", STR_PN_EDID_DISCOVERED_SIZE,
                                                  STR_PN_EDID_DISCOVERED_DATA);
}

// By the same specification this is the EDID in use, which may come from an override and so differ
// from the discovered one.
CHAR16* EdidActiveDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  return EdidDetail<EFI_EDID_ACTIVE_PROTOCOL>(Handle, Verbose, u"EDIDActive", STR_PN_EDID_ACTIVE_SIZE,
                                              STR_PN_EDID_ACTIVE_DATA);
}
