/*
 * Lists every handle that carries a driver binding, one row each, as an aligned table or, with
 * -sfo, as quoted fields for other programs. For each driver the command counts the controllers
 * and children it manages, derives its type from those counts, and looks up its protocols, name
 * and image before printing. The counts come from CountManaged, and the image text from ImagePath
 * in the -sfo form or LoadedImageDetail in the table. A break request is honoured between rows.
 */
#include "devpath/devpath.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/driver_configuration.h"
#include "platform/uefi/protocols/driver_diagnostics.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/language_option.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/break_request.h"
#include "shell/lib/driver_names.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/library_state.h"

namespace {

constexpr ARG_SPEC DRIVERS_OPTIONS[] = {{u"-sfo", ARG_FLAG}, {u"-l", ARG_VALUE}, {nullptr, ARG_FLAG}};
// The command takes options only, so MaxArguments is 0 and the start code can turn away positional
// arguments.
constexpr COMMAND_SHAPE DRIVERS_SHAPE = {.Name = u"drivers", .Options = DRIVERS_OPTIONS, .MaxArguments = 0};

// Read downwards, the narrow columns spell TYPE, CFG and DIAG. The widths must match
// STR_DRIVERS_LINE, or the rows drift from the ruler.
constexpr HII_STRING STR_DRIVERS_HEADER = {53,
                                           "%H            T   D\r\n"
                                           "            Y C I\r\n"
                                           "            P F A\r\n"
                                           "DRV VERSION E G G #D #C DRIVER NAME                         IMAGE NAME\r\n"
                                           "%N== ======== = = = == == =================================== "
                                           "==========\r\n"};
// The two counts are texts, not numbers, because a zero is shown as "-".
constexpr HII_STRING STR_DRIVERS_LINE = {54, "%H%2x%N %08x %1c %1c %1c %2s %2s %-35s %s\r\n"};
// The fields come in the same order as in the table, but the counts are plain numbers and a zero
// prints as 0.
constexpr HII_STRING STR_DRIVERS_SFO = {
    55, "DriversInfo,\"%x\",\"%x\",\"%c\",\"%c\",\"%c\",\"%d\",\"%d\",\"%s\",\"%s\"\r\n"};
constexpr HII_STRING DRIVERS_STRINGS[] = {STR_DRIVERS_HEADER, STR_DRIVERS_LINE, STR_DRIVERS_SFO};

// Must equal the width in the %-35s of STR_DRIVERS_LINE, which pads a short name but does not cut
// a long one.
constexpr UINTN NAME_COLUMN = 35;

struct DRIVER_COUNTS {
  UINTN Controllers = 0;
  UINTN Children = 0;
};

// Adds up the children over all controllers of the driver: two controllers with 3 and 1 children
// give {2, 4}.
DRIVER_COUNTS CountManaged(EFI_HANDLE Driver) {
  DRIVER_COUNTS Counts;
  EFI_HANDLE* Controllers = nullptr;
  if (EFI_ERROR(GetRelatedHandles(Driver, nullptr, REL_CONTROLLER | REL_DEVICE, &Counts.Controllers, &Controllers))) {
    // Fresh zeros, so a count written by the failed query is not passed on.
    return {};
  }
  POOL_PTR<EFI_HANDLE> Owner(Controllers);
  for (UINTN I = 0; I < Counts.Controllers; ++I) {
    UINTN Children = 0;
    // A null array pointer asks for the number alone, so there is nothing to free. A controller
    // whose query fails adds no children.
    if (!EFI_ERROR(GetRelatedHandles(Driver, Controllers[I], REL_CHILD | REL_DEVICE, &Children, nullptr))) {
      Counts.Children += Children;
    }
  }
  return Counts;
}

// The image's file as the shell names it (its device's path and its file
// path), else the file path's text.
CHAR16* ImagePath(EFI_HANDLE Image) {
  auto* Loaded = PeekProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Image);
  if (Loaded == nullptr) return nullptr;
  auto* DevicePath = PeekProtocol<EFI_DEVICE_PATH_PROTOCOL>(Loaded->DeviceHandle);
  // The file path in the loaded image is relative to its device, so the two are joined before the
  // shell is asked for a name. A missing device path, a failed join or a path the shell cannot
  // name falls through to the text conversion. The caller frees the result either way.
  if (DevicePath != nullptr && gEfiShellProtocol != nullptr) {
    DEVICE_PATH_PTR Full(AppendDevicePath(DevicePath, Loaded->FilePath));
    if (Full) {
      if (CHAR16* Path = gEfiShellProtocol->GetFilePathFromDevicePath(Full.Get())) return Path;
    }
  }
  return ConvertDevicePathToText(Loaded->FilePath, TRUE, TRUE);
}

// Gives "-" for 0 and "12" for 12. The result is null if the text could not be allocated, which
// the caller must check.
POOL_PTR<CHAR16> CountText(UINTN Count) {
  return POOL_PTR<CHAR16>(Count == 0 ? AppendFormatted(nullptr, u"-") : AppendFormatted(nullptr, u"%d", Count));
}

SHELL_STATUS CommandDrivers(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, DRIVERS_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  POOL_PTR<CHAR8> Language;
  // Read before the heading is printed, so a bad language value leaves no empty table behind.
  if (!ReadLanguageOption(Args, u"drivers", nullptr, &Language)) return SHELL_INVALID_PARAMETER;
  const BOOLEAN Sfo = Args.Flag(u"-sfo");
  if (Sfo) {
    PrintDriver1(STR_DRV_SFO_HEADER, u"drivers");
  } else {
    PrintDriver1(STR_DRIVERS_HEADER);
  }

  POOL_PTR<EFI_HANDLE> Drivers(GetHandleList(&EFI_DRIVER_BINDING_PROTOCOL::GUID));
  // A null list skips the loop: the heading stands alone and the command still succeeds.
  for (UINTN I = 0; Drivers && Drivers[I] != nullptr; ++I) {
    const EFI_HANDLE Driver = Drivers[I];
    const DRIVER_COUNTS Counts = CountManaged(Driver);
    auto* Binding = PeekProtocol<EFI_DRIVER_BINDING_PROTOCOL>(Driver);
    // A handle whose binding cannot be reached shows ffffffff as its version, and its Image below
    // stays null.
    const UINTN Version = Binding == nullptr ? 0xFFFFFFFF : Binding->Version;
    // Children decide first, since a driver with children also has controllers: {2, 4} is B, {2,
    // 0} is D and {0, 0} is ?.
    const CHAR16 Type = Counts.Children != 0 ? u'B' : Counts.Controllers != 0 ? u'D' : u'?';
    // Either version makes a driver configurable: drvcfg takes both.
    const bool Configurable = HandleHasProtocol(Driver, EFI_DRIVER_CONFIGURATION_PROTOCOL::GUID) ||
                              HandleHasProtocol(Driver, EFI_DRIVER_CONFIGURATION2_PROTOCOL::GUID);
    const bool Diagnosable = HandleHasProtocol(Driver, EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::GUID) ||
                             HandleHasProtocol(Driver, EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID);
    // A failed lookup is no error here: Name starts as null and the column is then left empty.
    CHAR16* Name = nullptr;
    (void)LookupDriverName(Driver, Language.Get(), &Name);
    POOL_PTR<CHAR16> NameOwner(Name);
    const EFI_HANDLE Image = Binding == nullptr ? nullptr : Binding->ImageHandle;
    // The -sfo form gives the whole name and the image's path with Y or N; the table gives a cut
    // name and the image's short detail with X or -.
    if (Sfo) {
      POOL_PTR<CHAR16> Path(Image == nullptr ? nullptr : ImagePath(Image));
      PrintDriver1(STR_DRIVERS_SFO, HandleToIndex(Driver), Version, static_cast<UINTN>(Type),
                   static_cast<UINTN>(Configurable ? u'Y' : u'N'), static_cast<UINTN>(Diagnosable ? u'Y' : u'N'),
                   Counts.Controllers, Counts.Children, Name == nullptr ? u"" : Name, Path ? Path.Get() : u"");
    } else {
      POOL_PTR<CHAR16> ImageName(Image == nullptr ? nullptr : LoadedImageDetail(Image, FALSE));
      // The name column is 35 characters wide; a longer name is cut there.
      const UINTN Length = Name == nullptr ? 0 : StrLen(Name);
      // The cut is made on a copy: a name of 50 characters shows its first 35, one of 12 is copied
      // whole.
      POOL_PTR<CHAR16> Shown(StrnDup(Name == nullptr ? u"" : Name, Length < NAME_COLUMN ? Length : NAME_COLUMN));
      POOL_PTR<CHAR16> Controllers = CountText(Counts.Controllers);
      POOL_PTR<CHAR16> Children = CountText(Counts.Children);
      // Rows already printed stay on the screen when memory runs out. A missing image name is not
      // fatal and prints as empty text.
      if (!Shown || !Controllers || !Children) return SHELL_OUT_OF_RESOURCES;
      PrintDriver1(STR_DRIVERS_LINE, HandleToIndex(Driver), Version, static_cast<UINTN>(Type),
                   static_cast<UINTN>(Configurable ? u'X' : u'-'), static_cast<UINTN>(Diagnosable ? u'X' : u'-'),
                   Controllers.Get(), Children.Get(), Shown.Get(), ImageName ? ImageName.Get() : u"");
    }
    // Checked after the row, so a break never leaves half a line.
    if (IsBreakRequested()) return SHELL_ABORTED;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE DRIVERS_HELP = {88,
                                     ".TH drivers 0 \"display a list of drivers\"\r\n"
                                     ".SH NAME\r\n"
                                     "Displays the drivers of the driver model.\r\n"
                                     ".SH SYNOPSIS\r\n"
                                     "drivers [-l XXX] [-sfo]\r\n"
                                     ".SH OPTIONS\r\n"
                                     "  -l XXX - The language the driver names are asked in.\r\n"
                                     "  -sfo   - Prints in standard-format output.\r\n"
                                     ".SH DESCRIPTION\r\n"
                                     "Each line shows a driver's handle number, its version, its type (B bus,\r\n"
                                     "D device, ? managing nothing), whether it can be configured (CFG) or\r\n"
                                     "diagnosed (DIAG), how many devices it manages and children it created,\r\n"
                                     "its name and its image.\r\n"
                                     ".SH EXAMPLES\r\n"
                                     "  Shell> drivers\r\n"
                                     "  Shell> drivers -sfo\r\n"
                                     ".SH RETURNVALUES\r\n"
                                     "  SHELL_SUCCESS            The drivers were listed.\r\n"
                                     "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                     "  SHELL_ABORTED            The listing was broken off.\r\n"};

}  // namespace

// Unlike disconnect, this command brings messages of its own, so they are handed over here with
// the definition.
constinit const SHELL_COMMAND_DEFINITION DRIVERS_COMMAND = {u"drivers", CommandDrivers, 0, TRUE, DRIVERS_HELP,
                                                            DRIVERS_STRINGS};
