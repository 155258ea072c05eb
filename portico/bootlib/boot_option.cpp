/*
 * Boots one option from start to finish. The option first gets a number that BootCurrent can name,
 * if need be through a variable made just for this boot; then the ready-to-boot work runs, the
 * path is expanded and loaded, and the image is started. When the image returns, or could not be
 * loaded, the same function undoes the BootCurrent and temporary variables. The option must stay
 * alive throughout, because the running image reads its optional data in place.
 */
#include "portico/bootlib/boot_option.h"

#include "devpath/devpath.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/global_variable.h"
#include "platform/uefi/protocols/boot_logo.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "portico/bootlib/auto_boot_options.h"
#include "portico/bootlib/auto_option_mark.h"
#include "portico/bootlib/boot_path_expansion.h"
#include "portico/bootlib/driver_health.h"
#include "portico/bootlib/hard_drive_cache.h"
#include "portico/bootlib/memory_type_information.h"
#include "portico/bootlib/option_variables.h"
#include "portico/bootlib/order_list.h"
#include "portico/bootlib/status_codes.h"
#include "portico/bootlib/uri_boot.h"

namespace {

constexpr EFI_GUID READY_TO_BOOT_EVENT_GROUP = {
    0x7ce88fb3, 0x4bd7, 0x4679, {0x87, 0xa8, 0xa8, 0xd8, 0xde, 0xe5, 0x0d, 0x2b}};
constexpr UINT32 BOOT_CURRENT_ATTRIBUTES = EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
// An image gets five minutes before the firmware's watchdog resets the machine.
constexpr UINTN BOOT_WATCHDOG_SECONDS = 300;

// An event of type EVT_NOTIFY_SIGNAL must have a notify function, even though only the group's
// other events have work to do.
VOID EFIAPI NothingToDo(EFI_EVENT, VOID*) {}

// The drivers that wait for the ready-to-boot group run now.
void SignalReadyToBoot() {
  EFI_EVENT Event = nullptr;
  if (EFI_ERROR(gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, NothingToDo, nullptr, &READY_TO_BOOT_EVENT_GROUP,
                                   &Event))) {
    return;
  }
  (void)gBS->SignalEvent(Event);
  (void)gBS->CloseEvent(Event);
}

// The path must not be null; BootLoadOption has checked that before it asks.
bool IsBbsPath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  return DevicePathType(Path) == BBS_DEVICE_PATH && DevicePathSubType(Path) == BBS_BBS_DP;
}

// The option's number when its variable holds exactly this option.
bool IsStored(const LOAD_OPTION_RECORD& Option) {
  // The number is narrowed to 16 bits below, where 0x10003 would turn into 3 and name some other
  // option.
  if (Option.OptionNumber >= LOAD_OPTION_NUMBER_NONE) return false;
  OPTION_NAME Name;
  FormatOptionName(LOAD_OPTION_TYPE::BOOT, static_cast<UINT16>(Option.OptionNumber), Name);
  STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> Stored = LoadOptionFromVariable(Name);
  // Attributes are compared here because SameLoadOption leaves them out.
  return !Stored.IsError() && Stored.Value()->Attributes == Option.Attributes &&
         SameLoadOption(*Stored.Value(), Option);
}

// A number whose variable holds the option for the time of the boot, so that
// BootCurrent names something; 0x10000 when none could be had.
UINTN StoreTemporarily(const LOAD_OPTION_RECORD& Option, bool* Temporary) {
  *Temporary = false;
  // Temporary stays false for an option that is already stored, which keeps it from being deleted
  // after the boot.
  if (IsStored(Option)) return Option.OptionNumber;
  STATUS_OR<ORDER_LIST> Order = ReadOrderList(LOAD_OPTION_TYPE::BOOT);
  if (Order.IsError()) return LOAD_OPTION_NUMBER_NONE;
  STATUS_OR<UINT16> Free = FindFreeOptionNumber(LOAD_OPTION_TYPE::BOOT, Order.Value(), true);
  STATUS_OR<LOAD_OPTION_BYTES> Bytes = LoadOptionToBytes(Option);
  if (Free.IsError() || Bytes.IsError()) return LOAD_OPTION_NUMBER_NONE;
  OPTION_NAME Name;
  FormatOptionName(LOAD_OPTION_TYPE::BOOT, Free.Value(), Name);
  if (EFI_ERROR(gRT->SetVariable(Name, &EFI_GLOBAL_VARIABLE, LOAD_OPTION_VARIABLE_ATTRIBUTES, Bytes.Value().Size,
                                 Bytes.Value().Data.Get()))) {
    return LOAD_OPTION_NUMBER_NONE;
  }
  *Temporary = true;
  return Free.Value();
}

void ForgetBootLogo() {
  if (auto* Logo = LocateOrNull<BOOT_LOGO_PROTOCOL>()) (void)Logo->SetBootLogo(Logo, nullptr, 0, 0, 0, 0);
}

// Loads the image from the first full path that works.
EFI_STATUS LoadFrom(const EFI_DEVICE_PATH_PROTOCOL* Path, EFI_HANDLE* Image) {
  if (IsUriShortForm(Path)) return LoadFromUri(Path, Image);
  STATUS_OR<PATH_LIST> Paths = ExpandBootPath(Path);
  TRY_STATUS(Paths.Status());
  // This is the answer when the expansion gives no path at all; otherwise the last load's failure
  // is returned.
  EFI_STATUS Status = EFI_NOT_FOUND;
  for (UINTN I = 0; I < Paths.Value().Count(); ++I) {
    Status = gBS->LoadImage(TRUE, gImageHandle, const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Paths.Value()[I]), nullptr, 0,
                            Image);
    if (EFI_ERROR(Status)) continue;
    // The full path is remembered only once an image has loaded from it.
    if (IsHardDriveShortForm(Path)) (void)RememberHardDrivePath(Path, Paths.Value()[I]);
    return EFI_SUCCESS;
  }
  return Status;
}

BOOT_RESULT StartBootImage(const LOAD_OPTION_RECORD& Option) {
  BOOT_RESULT Result;
  EFI_HANDLE Image = nullptr;
  Result.Status = LoadFrom(Option.FilePath.Get(), &Image);
  if (EFI_ERROR(Result.Status)) {
    ReportError(EFI_SOFTWARE_DXE_BS_DRIVER | EFI_SW_DXE_BS_EC_BOOT_OPTION_LOAD_ERROR);
    return Result;
  }
  // The automatic mark is the boot manager's, not the image's.
  if (Option.OptionalDataSize != 0 && !IsAutoOption(Option)) {
    STATUS_OR<EFI_LOADED_IMAGE_PROTOCOL*> Loaded = HandleProtocolOf<EFI_LOADED_IMAGE_PROTOCOL>(Image);
    if (!Loaded.IsError()) {
      // The image gets a pointer into the option, not a copy, so Option has to outlive StartImage.
      Loaded.Value()->LoadOptions = Option.OptionalData.Get();
      Loaded.Value()->LoadOptionsSize = Option.OptionalDataSize;
    }
  }
  (void)gBS->SetWatchdogTimer(BOOT_WATCHDOG_SECONDS, 0, 0, nullptr);
  ReportProgress(OS_LOADER_START_PROGRESS);
  CHAR16* ExitData = nullptr;
  Result.Status = gBS->StartImage(Image, &Result.ExitDataSize, &ExitData);
  // StartImage allocates the exit data and leaves it to the caller to free; Result takes it over.
  Result.ExitData.Reset(ExitData);
  if (EFI_ERROR(Result.Status)) ReportError(EFI_SOFTWARE_DXE_BS_DRIVER | EFI_SW_DXE_BS_EC_BOOT_OPTION_FAILED);
  (void)gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  return Result;
}

}  // namespace

BOOT_RESULT BootLoadOption(const LOAD_OPTION_RECORD& Option) {
  BOOT_RESULT Result;
  if (!Option.FilePath || Option.FilePathListLength == 0 || Option.OptionType != LOAD_OPTION_TYPE::BOOT) {
    Result.Status = EFI_INVALID_PARAMETER;
    return Result;
  }
  bool Temporary = false;
  const UINTN Number = StoreTemporarily(Option, &Temporary);
  // Without a number the boot still goes ahead, only with BootCurrent unset.
  if (Number < LOAD_OPTION_NUMBER_NONE) {
    UINT16 Current = static_cast<UINT16>(Number);
    (void)gRT->SetVariable(u"BootCurrent", &EFI_GLOBAL_VARIABLE, BOOT_CURRENT_ATTRIBUTES, sizeof(Current), &Current);
  }
  // Opening the setup application is no boot attempt, so drivers waiting for ready-to-boot are
  // left alone.
  if (!IsBootManagerMenuPath(Option.FilePath.Get())) {
    SignalReadyToBoot();
    ReportProgress(EFI_SOFTWARE_DXE_BS_DRIVER | EFI_SW_DXE_BS_PC_READY_TO_BOOT_EVENT);
    RunDriverHealth(0);
  }
  (void)UpdateMemoryTypeInformation();
  if (IsBbsPath(Option.FilePath.Get())) {
    Result.Status = EFI_UNSUPPORTED;
  } else {
    Result = StartBootImage(Option);
    // Reached only if the image returned or failed to load; an operating system that has taken
    // over does not come back here.
    ForgetBootLogo();
  }
  (void)gRT->SetVariable(u"BootCurrent", &EFI_GLOBAL_VARIABLE, 0, 0, nullptr);
  // An option given the free number 7 is stored as Boot0007 while it boots. BootCurrent, which
  // names it, goes first, then the variable itself.
  if (Temporary) (void)DeleteLoadOption(LOAD_OPTION_TYPE::BOOT, static_cast<UINT16>(Number));
  return Result;
}
