/*
 * Manages PCI display controllers and gives each started one a child handle whose screen is an
 * ordinary memory buffer. InstallDisplayDriver publishes the binding and hands the driver object
 * to gDisplay, which Start, Stop and Manages share. Start opens PCI I/O, builds an OUTPUT and
 * files it under the controller's handle. Stop works in two calls, first for the child and then
 * for the controller itself. The Graphics Output functions don't use gDisplay: they reach their
 * OUTPUT from the protocol pointer.
 */
#include "hostfw/devices/display_driver.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "hostfw/core/host_services.h"
#include "hostfw/devices/builtin_image.h"
#include "hostfw/devices/driver_names_table.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/sample_configuration.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/driver_supported_efi_version.h"
#include "platform/uefi/protocols/edid.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/pci_io.h"

namespace hostfw {

namespace {

constexpr EFI_GUID DISPLAY_FILE = {0x3a9d5d53, 0x0f6c, 0x4b48, {0x9b, 0x35, 0x1d, 0x9e, 0x3c, 0x74, 0xa0, 0x11}};
// QueryMode answers for the modes below this; the last listed mode it refuses.
constexpr UINT32 MODE_COUNT = 4;
constexpr UINT32 START_MODE = 1;

// There is one entry fewer than MODE_COUNT, so mode 3 is announced but has no geometry, and code
// that indexes MODES must first check against MODE_COUNT - 1. The masks of the last mode put blue
// in the lowest byte, as the other two modes do, which lets Blt copy pixels without conversion.
const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION MODES[MODE_COUNT - 1] = {
    {0, 800, 600, PixelBlueGreenRedReserved8BitPerColor, {0, 0, 0, 0}, 800},
    {0, 1024, 768, PixelBlueGreenRedReserved8BitPerColor, {0, 0, 0, 0}, 1024},
    {0, 1280, 1024, PixelBitMask, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 1280},
};

const NAMES DRIVER_NAMES = {{"en-US", "eng", u"Sample Display Driver"}, {"de-DE", "deu", u"Beispiel-Grafiktreiber"}};
const NAMES CONTROLLER_NAMES = {{"en-US", "eng", u"Sample Display Controller"},
                                {"de-DE", "deu", u"Beispiel-Grafikkarte"}};
const NAMES OUTPUT_NAMES = {{"en-US", "eng", u"Sample Display Output"}, {"de-DE", "deu", u"Beispiel-Bildschirm"}};

// A 128-byte EDID base block (VESA E-EDID 1.4): header, a made-up vendor
// "TSL", 1024x768 preferred, and the checksum that makes the bytes sum to 0.
std::vector<UINT8> EdidBytes() {
  std::vector<UINT8> Edid = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x52, 0x6C, 0x01, 0x00,
                             0x01, 0x00, 0x00, 0x00, 0x01, 0x22, 0x01, 0x04, 0xA5, 0x1E, 0x17, 0x78};
  Edid.resize(128, 0);
  unsigned Sum = 0;
  for (size_t I = 0; I < 127; ++I) Sum += Edid[I];
  // The bytes above add up to 2100, whose low byte is 52, so the checksum is 204 and the total
  // 2304, a multiple of 256. A low byte of 0 would give 0x100, which the cast turns into 0. Any
  // change to the bytes has to be made before this sum.
  Edid[127] = static_cast<UINT8>(0x100 - (Sum & 0xFF));
  return Edid;
}

// Gop must stay first, since OutputOf casts its address to the OUTPUT. The protocols also point
// into this object (Mode to Info, the EDID protocols to Edid), so it must not be copied or moved
// once Start has filled it; CONTROLLER holds it by pointer for that reason.
struct OUTPUT {
  EFI_GRAPHICS_OUTPUT_PROTOCOL Gop;
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE Mode;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION Info;
  EFI_EDID_DISCOVERED_PROTOCOL Discovered;
  EFI_EDID_ACTIVE_PROTOCOL Active;
  std::vector<UINT8> Edid;
  std::vector<UINT32> Frame;
  std::vector<UINT8> DevicePath;
  EFI_HANDLE Handle = nullptr;
};

// A null Output means the child has been stopped while the driver still holds PCI I/O on the
// controller.
struct CONTROLLER {
  EFI_PCI_IO_PROTOCOL* PciIo = nullptr;
  std::unique_ptr<OUTPUT> Output;
};

struct DISPLAY_DRIVER {
  EFI_DRIVER_BINDING_PROTOCOL Binding;
  EFI_COMPONENT_NAME2_PROTOCOL Name2;
  EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL Version;
  SAMPLE_SERVICES Services;
  BUILT_IN_IMAGE Image;
  // Name2 points at this string's characters, so it must not change while the protocol is
  // installed.
  std::string Languages;
  std::map<EFI_HANDLE, CONTROLLER> Controllers;
};

DISPLAY_DRIVER* gDisplay = nullptr;

OUTPUT* OutputOf(EFI_GRAPHICS_OUTPUT_PROTOCOL* This) { return reinterpret_cast<OUTPUT*>(This); }

// Mode must be below MODE_COUNT - 1; the callers see to that. Assigning Frame clears the picture
// and may move its storage, so base and size are taken afterwards. Mode 1 gives 1024 * 768 =
// 786432 pixels, or 3145728 bytes.
void SelectMode(OUTPUT* Output, UINT32 Mode) {
  Output->Info = MODES[Mode];
  Output->Mode.Mode = Mode;
  Output->Frame.assign(static_cast<size_t>(Output->Info.PixelsPerScanLine) * Output->Info.VerticalResolution, 0);
  Output->Mode.FrameBufferBase = reinterpret_cast<EFI_PHYSICAL_ADDRESS>(Output->Frame.data());
  Output->Mode.FrameBufferSize = Output->Frame.size() * sizeof(UINT32);
}

EFI_STATUS EFIAPI QueryMode(EFI_GRAPHICS_OUTPUT_PROTOCOL* This, UINT32 Mode, UINTN* Size,
                            EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** Info) {
  if (This == nullptr || Size == nullptr || Info == nullptr || Mode >= MODE_COUNT) return EFI_INVALID_PARAMETER;
  // Mode 3 passes the range check above and fails here as a device error, whereas mode 4 and
  // higher are invalid parameters.
  if (Mode >= MODE_COUNT - 1) return EFI_DEVICE_ERROR;
  // The caller gets its own pool copy, which it frees by the rules of Graphics Output; a pointer
  // into the constant table could not be freed.
  VOID* Copy = nullptr;
  if (EFI_ERROR(BootServices()->AllocatePool(EfiBootServicesData, sizeof(MODES[Mode]), &Copy))) {
    return EFI_OUT_OF_RESOURCES;
  }
  std::memcpy(Copy, &MODES[Mode], sizeof(MODES[Mode]));
  *Size = sizeof(MODES[Mode]);
  *Info = static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION*>(Copy);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetMode(EFI_GRAPHICS_OUTPUT_PROTOCOL* This, UINT32 Mode) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  if (Mode >= MODE_COUNT - 1) return EFI_UNSUPPORTED;
  SelectMode(OutputOf(This), Mode);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Blt(EFI_GRAPHICS_OUTPUT_PROTOCOL* This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Buffer,
                      EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN SourceX, UINTN SourceY, UINTN DestinationX,
                      UINTN DestinationY, UINTN Width, UINTN Height, UINTN Delta) {
  if (This == nullptr || Operation >= EfiGraphicsOutputBltOperationMax || Width == 0 || Height == 0) {
    return EFI_INVALID_PARAMETER;
  }
  OUTPUT* Output = OutputOf(This);
  const UINTN ScreenWidth = Output->Info.HorizontalResolution, ScreenHeight = Output->Info.VerticalResolution;
  const bool FromVideo = Operation == EfiBltVideoToBltBuffer || Operation == EfiBltVideoToVideo;
  const bool ToVideo = Operation != EfiBltVideoToBltBuffer;
  // The subtractions come after X and Y are known to be on the screen, so nothing wraps even for
  // huge values. On a 1024-pixel row, X = 1000 with Width = 100 fails because only 24 pixels
  // remain.
  auto Fits = [&](UINTN X, UINTN Y) { return X <= ScreenWidth && Width <= ScreenWidth - X && Y <= ScreenHeight &&
                                              Height <= ScreenHeight - Y; };
  // Only the sides that touch the screen are checked. The extent of the caller's buffer is unknown
  // here, so its coordinates and Delta are taken as given.
  if ((FromVideo && !Fits(SourceX, SourceY)) || (ToVideo && !Fits(DestinationX, DestinationY))) {
    return EFI_INVALID_PARAMETER;
  }
  if (Operation != EfiBltVideoToVideo && Buffer == nullptr) return EFI_INVALID_PARAMETER;
  // Delta counts bytes per buffer row and Stride pixels: a Delta of 4096 gives 1024. Zero means
  // that rows of Width pixels follow each other directly.
  const UINTN Stride = Delta == 0 ? Width : Delta / sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  // Reads from the screen come from this snapshot, so a video-to-video move between overlapping
  // areas, such as scrolling by one line, doesn't read pixels it has just written.
  std::vector<UINT32> Copy(Output->Frame);
  for (UINTN Row = 0; Row < Height; ++Row) {
    for (UINTN Column = 0; Column < Width; ++Column) {
      UINT32 Pixel = 0;
      // A fill uses the first pixel of Buffer for the whole rectangle and ignores the source
      // coordinates.
      if (Operation == EfiBltVideoFill) {
        std::memcpy(&Pixel, Buffer, sizeof(Pixel));
      } else if (FromVideo) {
        Pixel = Copy[(SourceY + Row) * Output->Info.PixelsPerScanLine + SourceX + Column];
      } else {
        // Source coordinates refer to the buffer here, but to the screen in the branch above; the
        // destination coordinates below change meaning in the same way.
        std::memcpy(&Pixel, &Buffer[(SourceY + Row) * Stride + SourceX + Column], sizeof(Pixel));
      }
      if (ToVideo) {
        Output->Frame[(DestinationY + Row) * Output->Info.PixelsPerScanLine + DestinationX + Column] = Pixel;
      } else {
        std::memcpy(&Buffer[(DestinationY + Row) * Stride + DestinationX + Column], &Pixel, sizeof(Pixel));
      }
    }
  }
  return EFI_SUCCESS;
}

// Installing and uninstalling both take their list from here, so the interface pointers match.
// DevicePath must be complete before the first call and unchanged until the last, because its data
// pointer is the installed interface.
std::vector<PROTOCOL_ENTRY> OutputProtocols(OUTPUT& Output) {
  return {{&EFI_GRAPHICS_OUTPUT_PROTOCOL::GUID, &Output.Gop},
          {&EFI_EDID_DISCOVERED_PROTOCOL::GUID, &Output.Discovered},
          {&EFI_EDID_ACTIVE_PROTOCOL::GUID, &Output.Active},
          {&EFI_DEVICE_PATH_PROTOCOL::GUID, Output.DevicePath.data()}};
}

// Offset 0x0B of PCI configuration space is the base class, and 0x03 stands for display
// controllers. A failed read counts as no display.
bool IsDisplay(EFI_PCI_IO_PROTOCOL* PciIo) {
  UINT8 Class = 0;
  return !EFI_ERROR(PciIo->Pci.Read(PciIo, EfiPciIoWidthUint8, 0x0B, 1, &Class)) && Class == 0x03;
}

EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  VOID* Interface = nullptr;
  // Opening by driver also tells whether another driver, or this one, already holds the
  // controller; that status is passed on. The open is closed again below, because Supported must
  // leave the controller as it found it.
  EFI_STATUS Status = BootServices()->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface,
                                                   This->DriverBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(Status)) return Status;
  const bool Display = IsDisplay(static_cast<EFI_PCI_IO_PROTOCOL*>(Interface));
  (void)BootServices()->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
  return Display ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

// Builds everything in a local OUTPUT and stores it in gDisplay as the last step, so each failure
// path has just the protocols and opens made so far to undo.
EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  EFI_BOOT_SERVICES* Bs = BootServices();
  VOID* Interface = nullptr;
  EFI_STATUS Status = Bs->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface, This->DriverBindingHandle,
                                       Controller, EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE);
  if (EFI_ERROR(Status)) return Status;
  VOID* ParentPath = nullptr;
  (void)Bs->HandleProtocol(Controller, &EFI_DEVICE_PATH_PROTOCOL::GUID, &ParentPath);
  auto Output = std::make_unique<OUTPUT>();
  Output->Edid = EdidBytes();
  // This assignment sets the frame buffer's base and size to 0, so SelectMode has to come after it
  // to fill them in.
  Output->Mode = {MODE_COUNT, START_MODE, &Output->Info, sizeof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION), 0, 0};
  SelectMode(Output.get(), START_MODE);
  Output->Gop = {QueryMode, SetMode, Blt, &Output->Mode};
  Output->Discovered = {static_cast<UINT32>(Output->Edid.size()), Output->Edid.data()};
  Output->Active = {static_cast<UINT32>(Output->Edid.size()), Output->Edid.data()};
  // The display's ACPI address: a VGA-class output, the first one.
  Output->DevicePath = PATH_BUILDER()
                           .Append(static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(ParentPath))
                           .AcpiAdr(0x80010100)
                           .Finish();
  // Output->Handle is still null, which makes the installation create a new handle for the child.
  Status = InstallProtocols(&Output->Handle, OutputProtocols(*Output));
  if (!EFI_ERROR(Status)) {
    // This open records the child as a user of the controller's PCI I/O. The firmware finds
    // children through such records when it disconnects a controller and passes them to Stop.
    Status = Bs->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface, This->DriverBindingHandle,
                              Output->Handle, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
    // The protocols must go before the return destroys Output, or the handle database would keep
    // pointers into freed memory.
    if (EFI_ERROR(Status)) (void)UninstallProtocols(Output->Handle, OutputProtocols(*Output));
  }
  if (EFI_ERROR(Status)) {
    (void)Bs->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
    return Status;
  }
  gDisplay->Controllers[Controller] = {static_cast<EFI_PCI_IO_PROTOCOL*>(Interface), std::move(Output)};
  return EFI_SUCCESS;
}

// With children, this call removes the output and keeps the controller's entry; without, it drops
// the entry and closes PCI I/O. The firmware makes the two calls in that order when it disconnects
// the whole controller.
EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, UINTN ChildCount, EFI_HANDLE*) {
  EFI_BOOT_SERVICES* Bs = BootServices();
  auto Found = gDisplay->Controllers.find(Controller);
  if (Found == gDisplay->Controllers.end()) return EFI_DEVICE_ERROR;
  if (ChildCount != 0) {
    OUTPUT& Output = *Found->second.Output;
    (void)Bs->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Output.Handle);
    // Uninstalling can be refused while someone still uses the output. The child's open is then
    // restored, so that the output stays a working child and Stop can be tried again.
    if (EFI_ERROR(UninstallProtocols(Output.Handle, OutputProtocols(Output)))) {
      VOID* Interface = nullptr;
      (void)Bs->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface, This->DriverBindingHandle,
                             Output.Handle, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
      return EFI_DEVICE_ERROR;
    }
    Found->second.Output.reset();
    return EFI_SUCCESS;
  }
  // The controller can't be released while its output exists, since the child still depends on PCI
  // I/O.
  if (Found->second.Output != nullptr) return EFI_DEVICE_ERROR;
  gDisplay->Controllers.erase(Found);
  return Bs->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
}

// A null Child asks about the controller itself, which stays managed even after its output is
// stopped; any other Child must be the current output's handle. InitializeSampleServices receives
// this function too.
bool Manages(EFI_HANDLE Controller, EFI_HANDLE Child) {
  auto Found = gDisplay->Controllers.find(Controller);
  if (Found == gDisplay->Controllers.end()) return false;
  return Child == nullptr || (Found->second.Output != nullptr && Found->second.Output->Handle == Child);
}

EFI_STATUS EFIAPI GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8* Language, CHAR16** Name) {
  if (Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  // The text belongs to the constant name tables and stays valid after the call; the caller must
  // not free it.
  const char16_t* Text = NameIn(DRIVER_NAMES, Language, false);
  if (Text == nullptr) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(Text);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE Controller, EFI_HANDLE Child,
                                    const CHAR8* Language, CHAR16** Name) {
  if (Controller == nullptr || Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  if (!Manages(Controller, Child)) return EFI_UNSUPPORTED;
  const char16_t* Text = NameIn(Child == nullptr ? CONTROLLER_NAMES : OUTPUT_NAMES, Language, false);
  if (Text == nullptr) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(Text);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallDisplayDriver() {
  auto Driver = std::make_unique<DISPLAY_DRIVER>();
  EFI_STATUS Status = Driver->Image.Install({u"SampleDisplayDxe", DISPLAY_FILE, "Tessel/HostFirmware/SampleDisplayDxe.pdb",
                                             IMAGE_FORMAT::TE});
  if (EFI_ERROR(Status)) return Status;
  const EFI_HANDLE Handle = Driver->Image.Handle();
  Driver->Languages = LanguageList(DRIVER_NAMES, false);
  Driver->Binding = {Supported, Start, Stop, 0x20, Handle, Handle};
  // Languages has to be filled before this line, because c_str() is taken now and a later
  // assignment could move the characters.
  Driver->Name2 = {GetDriverName, GetControllerName, Driver->Languages.c_str()};
  // The version holds the major number in the upper 16 bits and the minor in the lower: 2 and 70
  // give 0x00020046, UEFI 2.7.
  Driver->Version = {sizeof(EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL), (2U << 16) | 70U};
  InitializeSampleServices(&Driver->Services, Manages);
  const std::vector<PROTOCOL_ENTRY> Protocols = {
      {&EFI_DRIVER_BINDING_PROTOCOL::GUID, &Driver->Binding},
      {&EFI_COMPONENT_NAME2_PROTOCOL::GUID, &Driver->Name2},
      {&EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL::GUID, &Driver->Version},
      {&EFI_DRIVER_CONFIGURATION_PROTOCOL::GUID, &Driver->Services.Configuration1},
      {&EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID, &Driver->Services.Diagnostics1}};
  Status = Driver->Image.InstallDriver(Protocols);
  if (EFI_ERROR(Status)) return Status;
  // Up to here a failure destroys the driver through the unique_ptr; from here on gDisplay owns it
  // until the uninstall action deletes it.
  gDisplay = Driver.release();
  AtUninstall([Protocols] {
    // The callback names one controller the driver still holds, or null once none is left. It
    // reads gDisplay, which therefore has to live until UninstallDriver returns.
    gDisplay->Image.UninstallDriver(Protocols, [] {
      return gDisplay->Controllers.empty() ? nullptr : gDisplay->Controllers.begin()->first;
    });
    delete gDisplay;
    gDisplay = nullptr;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
