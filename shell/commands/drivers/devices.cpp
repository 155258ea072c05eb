/*
 * Implements the devices command, which prints a row for each handle that has a name and at least
 * one parent, driver or child. The command reads its options, prints a header, then walks the
 * whole handle list. For each handle it asks the shell protocol for the name and the relation
 * helpers for the counts. The driver list found on the way also tells whether configuration or
 * diagnostics are offered. The same facts go out either as a table or as standard-format output.
 */
#include "platform/uefi/protocols/driver_configuration.h"
#include "platform/uefi/protocols/driver_diagnostics.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/language_option.h"
#include "shell/lib/break_request.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/library_state.h"

namespace {

// The entry with the null name ends the table.
constexpr ARG_SPEC DEVICES_OPTIONS[] = {{u"-sfo", ARG_FLAG}, {u"-l", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE DEVICES_SHAPE = {.Name = u"devices", .Options = DEVICES_OPTIONS, .MaxArguments = 0};

// The type, configuration and diagnostics columns carry their titles
// downwards, one letter a row.
constexpr HII_STRING STR_DEVICES_HEADER = {50,
                                           "%H     T   D\r\n"
                                           "     Y C I\r\n"
                                           "     P F A\r\n"
                                           "CTRL E G G #P #D #C  Device Name\r\n"
                                           "%N==== = = = == == === "
                                           "=========================================================\r\n"};
// The directives follow the header's columns: handle number, type, configuration, diagnostics,
// parents, drivers, children, name. The standard-format line below takes its arguments in the same
// order, so both calls in CommandDevices must change with them.
constexpr HII_STRING STR_DEVICES_LINE = {51, "%H%4x%N %1c %1c %1c %2d %2d %3d %s\r\n"};
constexpr HII_STRING STR_DEVICES_SFO = {52, "DevicesInfo,\"%x\",\"%c\",\"%c\",\"%c\",\"%d\",\"%d\",\"%d\",\"%s\"\r\n"};
constexpr HII_STRING DEVICES_STRINGS[] = {STR_DEVICES_HEADER, STR_DEVICES_LINE, STR_DEVICES_SFO};

// Counts the handles related to Controller in the ways Mask names. With a null Handles only the
// count is asked for; otherwise the list goes to the caller's owner. On failure the count is 0 and
// the owner is left as it was, so the list may be read only below the returned count.
UINTN CountRelated(EFI_HANDLE Controller, UINTN Mask, POOL_PTR<EFI_HANDLE>* Handles) {
  UINTN Count = 0;
  EFI_HANDLE* List = nullptr;
  if (EFI_ERROR(GetRelatedHandles(nullptr, Controller, Mask, &Count, Handles == nullptr ? nullptr : &List))) return 0;
  if (Handles != nullptr) Handles->Reset(List);
  return Count;
}

// Whether any driver of the list carries either version of a protocol pair.
bool AnyDriverCarries(const POOL_PTR<EFI_HANDLE>& Drivers, UINTN Count, const EFI_GUID& First, const EFI_GUID& Second) {
  // A Count of 0 answers false without touching the list, which may then be empty.
  for (UINTN I = 0; I < Count; ++I) {
    if (HandleHasProtocol(Drivers[I], First) || HandleHasProtocol(Drivers[I], Second)) return true;
  }
  return false;
}

SHELL_STATUS CommandDevices(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, DEVICES_SHAPE);
  // Once the start has ended the command, its result is returned and the arguments are not looked
  // at.
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  POOL_PTR<CHAR8> Language;
  if (!ReadLanguageOption(Args, u"devices", nullptr, &Language)) return SHELL_INVALID_PARAMETER;
  const BOOLEAN Sfo = Args.Flag(u"-sfo");
  if (Sfo) {
    PrintDriver1(STR_DRV_SFO_HEADER, u"devices");
  } else {
    PrintDriver1(STR_DEVICES_HEADER);
  }

  POOL_PTR<EFI_HANDLE> Handles(GetHandleList(nullptr));
  // The list ends with a null handle. If there is no list at all, only the header is printed and
  // the command still succeeds.
  for (UINTN I = 0; Handles && Handles[I] != nullptr; ++I) {
    const EFI_HANDLE Handle = Handles[I];
    CHAR16* Name = nullptr;
    if (EFI_ERROR(gEfiShellProtocol->GetDeviceName(
            Handle, EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME | EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH, Language.Get(),
            &Name))) {
      // On failure Name is set back to null, so that the owner below does not free a pointer the
      // call may have left behind.
      Name = nullptr;
    }
    POOL_PTR<CHAR16> NameOwner(Name);
    UINTN Children = 0;
    // A failed query counts as no children, as CountRelated does for the other relations.
    if (EFI_ERROR(GetChildHandles(Handle, &Children, nullptr))) Children = 0;
    const UINTN Parents = CountRelated(Handle, REL_PARENT, nullptr);
    POOL_PTR<EFI_HANDLE> Drivers;
    // One query covers both driver relations; its list is used again below for the two capability
    // columns.
    const UINTN DriverCount = CountRelated(Handle, REL_DRIVER_BINDING | REL_DEVICE_DRIVER, &Drivers);
    // Handles without a name or without any relation are left out of the listing.
    if (Name != nullptr && (DriverCount != 0 || Parents != 0 || Children != 0)) {
      // The missing parent is tested first: no parents and four children is still R. One parent
      // and three children is B, one parent and no children is D.
      const CHAR16 Type = Parents == 0 ? u'R' : Children != 0 ? u'B' : u'D';
      const bool Configurable = AnyDriverCarries(Drivers, DriverCount, EFI_DRIVER_CONFIGURATION_PROTOCOL::GUID,
                                                 EFI_DRIVER_CONFIGURATION2_PROTOCOL::GUID);
      const bool Diagnosable = AnyDriverCarries(Drivers, DriverCount, EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID,
                                                EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::GUID);
      // The capability columns read Y or N in standard format, but X or - in the table.
      if (Sfo) {
        PrintDriver1(STR_DEVICES_SFO, HandleToIndex(Handle), static_cast<UINTN>(Type),
                     static_cast<UINTN>(Configurable ? u'Y' : u'N'), static_cast<UINTN>(Diagnosable ? u'Y' : u'N'),
                     Parents, DriverCount, Children, Name);
      } else {
        PrintDriver1(STR_DEVICES_LINE, HandleToIndex(Handle), static_cast<UINTN>(Type),
                     static_cast<UINTN>(Configurable ? u'X' : u'-'), static_cast<UINTN>(Diagnosable ? u'X' : u'-'),
                     Parents, DriverCount, Children, Name);
      }
    }
    // Checked after each handle, listed or not, so a long run of skipped handles can be broken off
    // too. Rows already printed stay.
    if (IsBreakRequested()) return SHELL_ABORTED;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE DEVICES_HELP = {92,
                                     ".TH devices 0 \"display a list of devices\"\r\n"
                                     ".SH NAME\r\n"
                                     "Displays the devices that the drivers of the driver model manage.\r\n"
                                     ".SH SYNOPSIS\r\n"
                                     "devices [-l XXX] [-sfo]\r\n"
                                     ".SH OPTIONS\r\n"
                                     "  -l XXX - The language the device names are asked in.\r\n"
                                     "  -sfo   - Prints in standard-format output.\r\n"
                                     ".SH DESCRIPTION\r\n"
                                     "Each line shows a device's handle number, its type (R root, B bus, D\r\n"
                                     "device), whether a driver of it can be configured (CFG) or diagnosed\r\n"
                                     "(DIAG), its numbers of parents, drivers and children, and its name.\r\n"
                                     ".SH EXAMPLES\r\n"
                                     "  Shell> devices\r\n"
                                     "  Shell> devices -l fr-FR\r\n"
                                     ".SH RETURNVALUES\r\n"
                                     "  SHELL_SUCCESS            The devices were listed.\r\n"
                                     "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                     "  SHELL_ABORTED            The listing was broken off.\r\n"};

}  // namespace

// The definition ties the name, the handler, the help page and the string table together.
constinit const SHELL_COMMAND_DEFINITION DEVICES_COMMAND = {u"devices", CommandDevices, 0, TRUE, DEVICES_HELP,
                                                            DEVICES_STRINGS};
