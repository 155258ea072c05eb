/*
 * Lists combinations of driver, controller and child, or runs the drivers' diagnostics on them.
 * CommandDrvdiag turns the arguments into a DIAGNOSIS and a driver array that ends with nullptr;
 * DiagnoseDriver expands each driver into controllers and children; Visit then prints the
 * combination or has RunOn pick a protocol version and Run call it. One DIAGNOSIS serves the whole
 * walk: its mode, type and language are fixed at the start, while Last takes the status of each
 * run and finally gives the exit status.
 */
#include "platform/hii/best_language.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/driver_diagnostics.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/driver_handles.h"
#include "shell/commands/drivers/driver_result.h"
#include "shell/commands/drivers/language_option.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/protocol_peek.h"

namespace {

// The entry with a nullptr name ends the table, so new options go before it.
constexpr ARG_SPEC DRVDIAG_OPTIONS[] = {{u"-c", ARG_FLAG}, {u"-s", ARG_FLAG}, {u"-e", ARG_FLAG},
                                        {u"-m", ARG_FLAG}, {u"-l", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE DRVDIAG_SHAPE = {.Name = u"drvdiag", .Options = DRVDIAG_OPTIONS, .MaxArguments = 3};

constexpr HII_STRING STR_DRVDIAG_PROTOCOL_MISSING = {
    12, "%H%s%N: The protocol '%H%s%N' is required and not found (%g)\r\n"};
constexpr HII_STRING STR_DRVDIAG_AVAILABLE = {21, "%EAvailable Diagnostics%N.\r\n"};
constexpr HII_STRING STR_DRVDIAG_DRIVER = {22, "Driver [%H%02x%N]: "};
constexpr HII_STRING STR_DRVDIAG_NO_CONTROLLERS = {23, "No controller handles found.\r\n"};
constexpr HII_STRING STR_DRVDIAG_ENTRY = {86, "  Drv[%H%02x%N] Ctrl[%H%02x%N] Child[%H%02x%N]\r\n"};
// The command definition at the end hands this table on, so a string added above belongs in here
// too.
constexpr HII_STRING DRVDIAG_STRINGS[] = {STR_DRVDIAG_PROTOCOL_MISSING, STR_DRVDIAG_AVAILABLE, STR_DRVDIAG_DRIVER,
                                          STR_DRVDIAG_NO_CONTROLLERS, STR_DRVDIAG_ENTRY};

// What the command does with each (driver, controller, child) it reaches.
struct DIAGNOSIS {
  // When set, Visit prints and returns before RunOn, so no diagnostics run and Type goes unused.
  bool ListOnly;
  EFI_DRIVER_DIAGNOSTIC_TYPE Type;
  // Borrowed from the POOL_PTR in CommandDrvdiag, which outlives the walk; nullptr means no
  // preference.
  const CHAR8* Language;
  // Starts as success, so a listing, or a walk that reaches no controller, ends with the success
  // status.
  EFI_STATUS Last = EFI_SUCCESS;
};

// A template because the two protocol versions are separate types used here through the same
// members; Kind tells BestLanguage which format the driver's language list has.
template <typename PROTOCOL>
EFI_STATUS Run(PROTOCOL* Diagnostics, LANGUAGE_LIST Kind, EFI_HANDLE Controller, EFI_HANDLE Child,
               const DIAGNOSIS& Work) {
  // Held in a local owner so that the chosen language stays allocated during the call below and is
  // freed on return.
  POOL_PTR<CHAR8> Language(BestLanguage(Diagnostics->SupportedLanguages, Kind, Work.Language));
  EFI_GUID* ErrorType = nullptr;
  UINTN Size = 0;
  CHAR16* Buffer = nullptr;
  const EFI_STATUS Status = Diagnostics->RunDiagnostics(Diagnostics, Controller, Child, Work.Type, Language.Get(),
                                                        &ErrorType, &Size, &Buffer);
  // The buffer is the caller's to free; the error type stays the driver's.
  FreePool(Buffer);
  return Status;
}

// Version 2 for no language or an RFC 4646 one, version 1 for an ISO 639-2
// code or when the driver lacks version 2.
EFI_STATUS RunOn(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child, const DIAGNOSIS& Work) {
  // The characters are tested in order, so a string shorter than two characters is never read past
  // its terminator. "en-US" has '-' in third place and counts as RFC 4646; "eng" has 'g' there and
  // goes straight to version 1.
  const bool Rfc = Work.Language == nullptr || (Work.Language[0] != 0 && Work.Language[1] != 0 && Work.Language[2] == '-');
  if (Rfc) {
    if (auto* Version2 = PeekProtocol<EFI_DRIVER_DIAGNOSTICS2_PROTOCOL>(Driver)) {
      return Run(Version2, LANGUAGE_LIST::RFC4646, Controller, Child, Work);
    }
  }
  // Reached for an ISO code, and also for an RFC 4646 language or none when the driver has no
  // version 2; in that case BestLanguage gets the language as the user gave it, but with the ISO
  // 639 list kind.
  if (auto* Version1 = PeekProtocol<EFI_DRIVER_DIAGNOSTICS_PROTOCOL>(Driver)) {
    return Run(Version1, LANGUAGE_LIST::ISO639, Controller, Child, Work);
  }
  // Visit prints this status like that of a run, so a named driver without either protocol still
  // gets a result line.
  return EFI_UNSUPPORTED;
}

// Child is nullptr when the controller itself is meant. The handles are turned into the numbers
// that the user types and sees in the shell.
void Visit(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child, DIAGNOSIS& Work) {
  const UINTN Numbers[3] = {HandleToIndex(Driver), HandleToIndex(Controller), HandleToIndex(Child)};
  if (Work.ListOnly) {
    PrintDriver1(STR_DRVDIAG_ENTRY, Numbers[0], Numbers[1], Numbers[2]);
    return;
  }
  Work.Last = RunOn(Driver, Controller, Child, Work);
  PrintDriver1(STR_DRV_THREE_HANDLE_RESULT, u"DrvDiag", Numbers[0], Numbers[1], Numbers[2], Work.Last);
}

// Walks the controllers of one driver: the one given, or else those that GetRelatedHandles reports
// as managed by it. Each is visited first by itself and then, with Children set, once for each
// child; a given child replaces both kinds of visit.
void DiagnoseDriver(EFI_HANDLE Driver, const DRIVER_HANDLE_ARGUMENTS& Given, BOOLEAN Children, DIAGNOSIS& Work) {
  if (Work.ListOnly) PrintDriver1(STR_DRVDIAG_DRIVER, HandleToIndex(Driver));
  UINTN Count = 0;
  EFI_HANDLE* Found = nullptr;
  if (Given.Controller != nullptr) {
    // Found stays nullptr here, so the loop must take the controller from Given and not from the
    // array.
    Count = 1;
  } else if (EFI_ERROR(GetRelatedHandles(Driver, nullptr, REL_CONTROLLER | REL_DEVICE, &Count, &Found))) {
    // A failed lookup is treated as a driver without controllers, which keeps the loop from
    // touching Found.
    Count = 0;
  }
  POOL_PTR<EFI_HANDLE> Owner(Found);
  // The "Driver [..]: " heading has no line end of its own. With controllers the entries start on
  // a new line; without any, the message below completes the heading's line.
  if (Work.ListOnly) (void)PrintAt(-1, -1, Count == 0 ? u"" : u"\r\n");
  if (Count == 0 && Work.ListOnly) PrintDriver1(STR_DRVDIAG_NO_CONTROLLERS);
  for (UINTN C = 0; C < Count; ++C) {
    const EFI_HANDLE Controller = Given.Controller != nullptr ? Given.Controller : Found[C];
    if (Given.Child != nullptr) {
      Visit(Driver, Controller, Given.Child, Work);
      continue;
    }
    Visit(Driver, Controller, nullptr, Work);
    if (!Children) continue;
    UINTN ChildCount = 0;
    EFI_HANDLE* Kids = nullptr;
    // The controller itself has been visited by now, so a failed child lookup only moves the walk
    // on to the next controller.
    if (EFI_ERROR(GetRelatedHandles(Driver, Controller, REL_CHILD | REL_DEVICE, &ChildCount, &Kids))) continue;
    // Declared inside the loop so that each controller's child array is freed before the next one
    // is fetched.
    POOL_PTR<EFI_HANDLE> KidOwner(Kids);
    for (UINTN K = 0; K < ChildCount; ++K) Visit(Driver, Controller, Kids[K], Work);
  }
}

SHELL_STATUS CommandDrvdiag(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, DRVDIAG_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // Counts the mode options: "-s -e" gives 2 and is refused below, "-s" alone gives 1 and runs,
  // and none gives 0, which selects the listing.
  const UINTN Modes = (Args.Flag(u"-s") ? 1 : 0) + (Args.Flag(u"-e") ? 1 : 0) + (Args.Flag(u"-m") ? 1 : 0);
  if (Modes > 1) return ReportTooManyArguments(DRIVER1_GROUP, u"drvdiag");
  POOL_PTR<CHAR8> Language;
  if (!ReadLanguageOption(Args, u"drvdiag", nullptr, &Language)) return SHELL_INVALID_PARAMETER;
  DRIVER_HANDLE_ARGUMENTS Given;
  if (!ReadDriverHandles(Args, u"drvdiag", &Given)) return SHELL_INVALID_PARAMETER;
  const BOOLEAN Children = Args.Flag(u"-c");
  // A named child leaves no children for -c to enumerate, so the two are not accepted together.
  if (Children && Given.Child != nullptr) return SHELL_INVALID_PARAMETER;

  // Fields are given in declaration order, with Last left at its default. Without a mode option
  // Type becomes the standard one, but ListOnly keeps it from being used.
  DIAGNOSIS Work = {Modes == 0,
                    Args.Flag(u"-e")   ? EfiDriverDiagnosticTypeExtended
                    : Args.Flag(u"-m") ? EfiDriverDiagnosticTypeManufacturing
                                       : EfiDriverDiagnosticTypeStandard,
                    Language.Get()};
  POOL_PTR<EFI_HANDLE> Drivers;
  if (Given.Driver != nullptr) {
    // Two slots, because the loop over Drivers ends at a nullptr entry: one for the handle and one
    // for the terminator.
    Drivers = AllocateArray<EFI_HANDLE>(2);
    if (!Drivers) return SHELL_OUT_OF_RESOURCES;
    Drivers[0] = Given.Driver;
  } else {
    Drivers.Reset(DriversWithEither(EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::GUID, EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID));
  }
  // Only the search can leave Drivers empty, since a given driver has filled it above. Both
  // protocols are reported because either one would have been enough.
  if (!Drivers) {
    PrintDriver1(STR_DRVDIAG_PROTOCOL_MISSING, u"drvdiag", u"gEfiDriverDiagnosticsProtocolGuid",
                 &EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID);
    PrintDriver1(STR_DRVDIAG_PROTOCOL_MISSING, u"drvdiag", u"gEfiDriverDiagnostics2ProtocolGuid",
                 &EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::GUID);
    return SHELL_NOT_FOUND;
  }
  if (Work.ListOnly) PrintDriver1(STR_DRVDIAG_AVAILABLE);
  for (UINTN D = 0; Drivers[D] != nullptr; ++D) DiagnoseDriver(Drivers[D], Given, Children, Work);
  return ShellStatusOfDriverResult(Work.Last);
}

constexpr HELP_PAGE DRVDIAG_HELP = {95,
                                     ".TH drvdiag 0 \"diagnose a driver\"\r\n"
                                     ".SH NAME\r\n"
                                     "Runs the diagnostics of drivers.\r\n"
                                     ".SH SYNOPSIS\r\n"
                                     "drvdiag [-c] [-l XXX] [-s|-e|-m] [DriverHandle [DeviceHandle [ChildHandle]]]\r\n"
                                     ".SH OPTIONS\r\n"
                                     "  -c           - Diagnoses the children of each controller too.\r\n"
                                     "  -l XXX       - The language the diagnostics speak.\r\n"
                                     "  -s           - Runs the standard diagnostics.\r\n"
                                     "  -e           - Runs the extended diagnostics.\r\n"
                                     "  -m           - Runs the manufacturing diagnostics.\r\n"
                                     "  DriverHandle - The driver (hexadecimal).\r\n"
                                     "  DeviceHandle - The controller (hexadecimal).\r\n"
                                     "  ChildHandle  - The child (hexadecimal).\r\n"
                                     ".SH DESCRIPTION\r\n"
                                     "Without -s, -e or -m drvdiag lists what can be diagnosed; with one of them\r\n"
                                     "it runs that kind of diagnostics on every controller the driver manages,\r\n"
                                     "or on the one given, and prints each result.\r\n"
                                     ".SH EXAMPLES\r\n"
                                     "  Shell> drvdiag\r\n"
                                     "  Shell> drvdiag -s 1F\r\n"
                                     ".SH RETURNVALUES\r\n"
                                     "  SHELL_SUCCESS            The diagnostics ran or were listed.\r\n"
                                     "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                     "  SHELL_NOT_FOUND          No driver has diagnostics, or one failed.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION DRVDIAG_COMMAND = {u"drvdiag", CommandDrvdiag, 0, TRUE, DRVDIAG_HELP,
                                                            DRVDIAG_STRINGS};
