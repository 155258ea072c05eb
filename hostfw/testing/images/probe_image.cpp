// A test image for the firmware core: its load options say what it does, and
// a global counts how often this instance was entered, so that two loads of
// one file show whether they share globals.
//   count     return the entry count (1 for a fresh instance)
//   exit      Exit with status 0x2A and the exit data u"probe exit"
//   resident  set an Unload function (which sets the variable ProbeUnloaded) and stay
//   check     verify the loaded-image protocol; EFI_SUCCESS or EFI_CRC_ERROR
//   echo      print each key typed, forever
//   alloc     allocate pool and return its status
//   crash     write through a null pointer
//   drivers   print how many boot-service driver images are loaded
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constinit UINTN gEntries = 0;
// Volatile so that the compiler cannot see the null write coming.
constinit volatile UINTN gNowhere = 0;
constexpr EFI_GUID PROBE_GUID = {0x5c1a3c6e, 0x5d43, 0x4e8b, {0x9a, 0x42, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};

bool OptionsAre(const EFI_LOADED_IMAGE_PROTOCOL* Loaded, const char* Word) {
  if (Loaded->LoadOptions == nullptr) return false;
  const auto* Text = static_cast<const CHAR16*>(Loaded->LoadOptions);
  UINTN Chars = Loaded->LoadOptionsSize / sizeof(CHAR16);
  UINTN I = 0;
  for (; Word[I] != '\0'; ++I)
    if (I >= Chars || Text[I] != static_cast<CHAR16>(Word[I])) return false;
  return I == Chars || Text[I] == u'\0';
}

// Boot-service drivers loaded from a file or from memory, so not the
// firmware's own image nor the drivers built into its firmware volume
// (whose file path is an FvFile node).
UINTN CountDrivers() {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &EFI_LOADED_IMAGE_PROTOCOL::GUID, nullptr, &Count, &Handles)))
    return 0;
  UINTN Drivers = 0;
  for (UINTN I = 0; I < Count; ++I) {
    void* Interface = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[I], &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface))) continue;
    auto* Image = static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
    const bool FromVolume =
        Image->FilePath != nullptr && Image->FilePath->Type == MEDIA_DEVICE_PATH && Image->FilePath->SubType == 0x06;
    if (Image->ImageCodeType == EfiBootServicesCode && Image->FilePath != nullptr && !FromVolume) ++Drivers;
  }
  (void)gBS->FreePool(Handles);
  return Drivers;
}

EFI_STATUS EFIAPI ProbeUnload(EFI_HANDLE) {
  UINT8 One = 1;
  return gRT->SetVariable(u"ProbeUnloaded", &PROBE_GUID, EFI_VARIABLE_BOOTSERVICE_ACCESS, 1, &One);
}

}  // namespace

extern "C" EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  ++gEntries;
  void* Interface = nullptr;
  EFI_STATUS Status = gBS->HandleProtocol(ImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface);
  if (EFI_ERROR(Status)) return Status;
  auto* Loaded = static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
  if (OptionsAre(Loaded, "count")) return gEntries;
  if (OptionsAre(Loaded, "exit")) {
    static constexpr CHAR16 MESSAGE[] = u"probe exit";
    void* Data = nullptr;
    Status = gBS->AllocatePool(EfiBootServicesData, sizeof(MESSAGE), &Data);
    if (EFI_ERROR(Status)) return Status;
    gBS->CopyMem(Data, MESSAGE, sizeof(MESSAGE));
    gBS->Exit(ImageHandle, 0x2A, sizeof(MESSAGE), static_cast<CHAR16*>(Data));
    return EFI_ABORTED;  // Exit does not return
  }
  if (OptionsAre(Loaded, "resident")) {
    Loaded->Unload = ProbeUnload;
    return EFI_SUCCESS;
  }
  if (OptionsAre(Loaded, "echo")) {
    (void)gST->ConOut->OutputString(gST->ConOut, u"probe: type\r\n");
    for (;;) {
      UINTN Index = 0;
      Status = gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index);
      if (EFI_ERROR(Status)) return Status;
      EFI_INPUT_KEY Key{};
      if (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) continue;
      CHAR16 Text[2] = {Key.UnicodeChar, u'\0'};
      (void)gST->ConOut->OutputString(gST->ConOut, Text);
    }
  }
  if (OptionsAre(Loaded, "drivers")) {
    CHAR16 Text[] = u"probe: 0 drivers\r\n";
    Text[7] = static_cast<CHAR16>(u'0' + CountDrivers() % 10);
    return gST->ConOut->OutputString(gST->ConOut, Text);
  }
  if (OptionsAre(Loaded, "crash")) {
    *reinterpret_cast<volatile UINTN*>(gNowhere) = 1;
    return EFI_ABORTED;
  }
  if (OptionsAre(Loaded, "alloc")) {
    void* Data = nullptr;
    Status = gBS->AllocatePool(EfiBootServicesData, 16, &Data);
    if (!EFI_ERROR(Status)) (void)gBS->FreePool(Data);
    return Status;
  }
  if (OptionsAre(Loaded, "check")) {
    bool Good = Loaded->Revision == EFI_LOADED_IMAGE_PROTOCOL_REVISION && Loaded->SystemTable == SystemTable &&
                Loaded->ImageBase != nullptr && Loaded->ImageSize != 0 &&
                reinterpret_cast<UINTN>(&gEntries) >= reinterpret_cast<UINTN>(Loaded->ImageBase) &&
                reinterpret_cast<UINTN>(&gEntries) < reinterpret_cast<UINTN>(Loaded->ImageBase) + Loaded->ImageSize;
    return Good ? EFI_SUCCESS : EFI_CRC_ERROR;
  }
  return EFI_SUCCESS;
}
