/*
 * Lists, sets, validates or forces driver options through the two versions of the
 * driver-configuration protocol. ConfigureWithProtocols collects the drivers, picks a protocol
 * version and a language for each, and hands both to ConfigureDriver in a DRIVER_RUN.
 * ConfigureDriver walks the driver's controllers and children, prints a line for each and calls
 * Operate, which performs the request. When the driver asks for a follow-up, ProcessActionRequired
 * waits for Enter and carries it out. Failures of single operations gather in the run's Result, so
 * one of them does not stop the walk.
 */
#include "shell/commands/drivers/drvcfg_protocols.h"

#include "platform/hii/best_language.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/driver_configuration.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/driver_handles.h"
#include "shell/commands/drivers/drvcfg_messages.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/prompt_response.h"
#include "shell/lib/protocol_peek.h"

namespace {

// One driver's configuration protocol, whichever version it carries: the two
// share their layout but not their This.
struct CONFIGURATION {
  // Version2 wins when it is set, and Version1 is looked up only without it. At least one must be
  // set before a method is called, as each falls back to Version1 without a test.
  EFI_DRIVER_CONFIGURATION2_PROTOCOL* Version2 = nullptr;
  EFI_DRIVER_CONFIGURATION_PROTOCOL* Version1 = nullptr;

  const CHAR8* Languages() const { return Version2 != nullptr ? Version2->SupportedLanguages : Version1->SupportedLanguages; }
  // The versions write their language codes differently, RFC 4646 such as "en-US" against ISO 639
  // such as "eng", so the matching functions must know which kind of list they read.
  LANGUAGE_LIST Kind() const { return Version2 != nullptr ? LANGUAGE_LIST::RFC4646 : LANGUAGE_LIST::ISO639; }
  EFI_STATUS SetOptions(EFI_HANDLE Controller, EFI_HANDLE Child, const CHAR8* Language,
                        EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* Action) const {
    return Version2 != nullptr ? Version2->SetOptions(Version2, Controller, Child, Language, Action)
                               : Version1->SetOptions(Version1, Controller, Child, Language, Action);
  }
  EFI_STATUS OptionsValid(EFI_HANDLE Controller, EFI_HANDLE Child) const {
    return Version2 != nullptr ? Version2->OptionsValid(Version2, Controller, Child)
                               : Version1->OptionsValid(Version1, Controller, Child);
  }
  EFI_STATUS ForceDefaults(EFI_HANDLE Controller, EFI_HANDLE Child, UINT32 Type,
                           EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* Action) const {
    return Version2 != nullptr ? Version2->ForceDefaults(Version2, Controller, Child, Type, Action)
                               : Version1->ForceDefaults(Version1, Controller, Child, Type, Action);
  }
};

void WaitForEnter(const CHAR16* What) {
  PrintDriver1(STR_DRVCFG_PRESS_ENTER, What);
  VOID* Answer = nullptr;
  (void)PromptForResponse(SHELL_PROMPT_REQUEST_ENTER_TO_CONTINUE, nullptr, &Answer);
  FreePool(Answer);
  // The key is not echoed: the line it ended is closed here.
  (void)PrintAt(-1, -1, u"\r\n");
}

void ClearScreen() { (void)gST->ConOut->ClearScreen(gST->ConOut); }

// Prints the action first, which completes the line left open by the caller, and acts only after
// Enter. A Child of nullptr makes DisconnectController release the whole controller from the
// driver; otherwise just that child is released.
void ProcessActionRequired(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child,
                           EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED Action) {
  switch (Action) {
    case EfiDriverConfigurationActionNone:
      PrintDriver1(STR_DRVCFG_NONE);
      return;
    case EfiDriverConfigurationActionStopController:
      PrintDriver1(STR_DRVCFG_STOP);
      WaitForEnter(u"stop controller");
      (void)gBS->DisconnectController(Controller, Driver, Child);
      PrintDriver1(STR_DRVCFG_CONTROLLER_DONE, u"stopped");
      return;
    case EfiDriverConfigurationActionRestartController: {
      PrintDriver1(STR_DRVCFG_RESTART, u"controller");
      WaitForEnter(u"restart controller");
      (void)gBS->DisconnectController(Controller, Driver, Child);
      // ConnectController reads this list up to its nullptr entry. Naming the driver here has it
      // tried first, so that the controller goes back to the driver just disconnected; TRUE
      // connects the children below as well.
      EFI_HANDLE Drivers[] = {Driver, nullptr};
      (void)gBS->ConnectController(Controller, Drivers, nullptr, TRUE);
      PrintDriver1(STR_DRVCFG_CONTROLLER_DONE, u"restarted");
      return;
    }
    case EfiDriverConfigurationActionRestartPlatform:
      PrintDriver1(STR_DRVCFG_RESTART, u"platform");
      WaitForEnter(u"restart platform");
      gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
      return;
    default:
      return;
  }
}

// Request and Protocol are references and Language is a plain pointer, so their owners must
// outlive the run. Result starts as success and is only ever changed to a failure.
struct DRIVER_RUN {
  const CONFIGURE_REQUEST& Request;
  EFI_HANDLE Driver;
  const CONFIGURATION& Protocol;
  const CHAR8* Language;
  SHELL_STATUS Result = SHELL_SUCCESS;
};

// The requested operation on one controller (and child, when not nullptr),
// after its line has been printed; setting shows the line again, as the
// driver's own screen has cleared it.
void Operate(DRIVER_RUN& Run, EFI_HANDLE Controller, EFI_HANDLE Child, UINTN ChildNumber) {
  const CONFIGURE_REQUEST& Request = Run.Request;
  // Starts as None, so a driver that leaves it untouched asks for nothing.
  EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED Action = EfiDriverConfigurationActionNone;
  if (Request.Force) {
    const EFI_STATUS Status = Run.Protocol.ForceDefaults(Controller, Child, Request.DefaultType, &Action);
    if (EFI_ERROR(Status)) {
      PrintDriver1(STR_DRVCFG_NOT_FORCED, Status);
      Run.Result = SHELL_DEVICE_ERROR;
      return;
    }
    PrintDriver1(STR_DRVCFG_FORCED);
    ProcessActionRequired(Run.Driver, Controller, Child, Action);
  } else if (Request.Validate) {
    const EFI_STATUS Status = Run.Protocol.OptionsValid(Controller, Child);
    if (EFI_ERROR(Status)) {
      PrintDriver1(STR_DRVCFG_NOT_VALID, Status);
      Run.Result = SHELL_DEVICE_ERROR;
      return;
    }
    PrintDriver1(STR_DRVCFG_VALID);
  } else if (Request.Set) {
    // The driver may draw its own forms during SetOptions; clearing on both sides keeps the
    // shell's text and the driver's apart.
    ClearScreen();
    const EFI_STATUS Status = Run.Protocol.SetOptions(Controller, Child, Run.Language, &Action);
    ClearScreen();
    const UINTN DriverNumber = HandleToIndex(Run.Driver), ControllerNumber = HandleToIndex(Controller);
    if (Child == nullptr) {
      PrintDriver1(STR_DRVCFG_CONTROLLER_LINE, DriverNumber, ControllerNumber, Run.Language);
    } else {
      PrintDriver1(STR_DRVCFG_CHILD_LINE, DriverNumber, ControllerNumber, ChildNumber, Run.Language);
    }
    if (EFI_ERROR(Status)) {
      PrintDriver1(STR_DRVCFG_NOT_SET, Status);
      Run.Result = SHELL_DEVICE_ERROR;
      return;
    }
    PrintDriver1(STR_DRVCFG_SET);
    ProcessActionRequired(Run.Driver, Controller, Child, Action);
  } else {
    (void)PrintAt(-1, -1, u"\n");
  }
}

// Setting without a named controller is one driver-wide call with nullptr handles, and the action
// it returns is then applied to each controller in turn. Otherwise the work goes controller by
// controller through Operate.
void ConfigureDriver(DRIVER_RUN& Run, BOOLEAN Set) {
  const CONFIGURE_REQUEST& Request = Run.Request;
  UINTN Count = 0;
  EFI_HANDLE* Controllers = nullptr;
  if (Set && Request.Controller == nullptr) {
    ClearScreen();
    EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED Action = EfiDriverConfigurationActionNone;
    const EFI_STATUS Status = Run.Protocol.SetOptions(nullptr, nullptr, Run.Language, &Action);
    ClearScreen();
    PrintDriver1(STR_DRVCFG_DRIVER_LINE, HandleToIndex(Run.Driver), Run.Language);
    if (EFI_ERROR(Status)) {
      PrintDriver1(STR_DRVCFG_NOT_SET, Status);
      return;
    }
    PrintDriver1(STR_DRVCFG_SET);
    // The controllers are looked up only after SetOptions has succeeded. With none to act on,
    // "None" completes the line left open above.
    if (EFI_ERROR(GetRelatedHandles(Run.Driver, nullptr, REL_CONTROLLER, &Count, &Controllers))) Count = 0;
    POOL_PTR<EFI_HANDLE> Owner(Controllers);
    if (Count == 0) PrintDriver1(STR_DRVCFG_NONE);
    for (UINTN I = 0; I < Count; ++I) ProcessActionRequired(Run.Driver, Controllers[I], nullptr, Action);
    return;
  }
  if (EFI_ERROR(GetRelatedHandles(Run.Driver, nullptr, REL_CONTROLLER, &Count, &Controllers))) Count = 0;
  POOL_PTR<EFI_HANDLE> Owner(Controllers);
  for (UINTN I = 0; I < Count; ++I) {
    const EFI_HANDLE Controller = Controllers[I];
    if (Request.Controller != nullptr && Controller != Request.Controller) continue;
    // A named child skips the controller's own operation and leaves only the child's. Without one
    // the controller comes first, and -c adds its children: "-v -c" on a controller with two
    // children makes three OptionsValid calls.
    if (Request.Child == nullptr) {
      PrintDriver1(STR_DRVCFG_CONTROLLER_LINE, HandleToIndex(Run.Driver), HandleToIndex(Controller), Run.Language);
      Operate(Run, Controller, nullptr, 0);
      if (!Request.AllChildren) continue;
    }
    UINTN ChildCount = 0;
    EFI_HANDLE* Children = nullptr;
    // Read after the controller's own operation, since a stop or restart done there can change
    // which children exist. A failed lookup moves on to the next controller.
    if (EFI_ERROR(GetRelatedHandles(Run.Driver, Controller, REL_CHILD, &ChildCount, &Children))) continue;
    POOL_PTR<EFI_HANDLE> ChildOwner(Children);
    for (UINTN C = 0; C < ChildCount; ++C) {
      if (Request.Child != nullptr && Children[C] != Request.Child) continue;
      const UINTN Number = HandleToIndex(Children[C]);
      PrintDriver1(STR_DRVCFG_CHILD_LINE, HandleToIndex(Run.Driver), HandleToIndex(Controller), Number, Run.Language);
      Operate(Run, Controller, Children[C], Number);
    }
  }
}

}  // namespace

// Listed may be nullptr. SHELL_NOT_FOUND means there was no list of drivers to work on.
SHELL_STATUS ConfigureWithProtocols(const CONFIGURE_REQUEST& Request, bool* Listed) {
  if (Listed != nullptr) *Listed = false;
  // Setting options for every child at once makes no sense: -s with -c and
  // no child only lists.
  const BOOLEAN Set = Request.Set && !(Request.AllChildren && Request.Child == nullptr);
  if (Request.Force) {
    PrintDriver1(STR_DRVCFG_FORCE_TITLE, static_cast<UINTN>(Request.DefaultType));
  } else if (Request.Validate) {
    PrintDriver1(STR_DRVCFG_VALIDATE_TITLE);
  } else if (Set) {
    PrintDriver1(STR_DRVCFG_SET_TITLE);
  }
  POOL_PTR<EFI_HANDLE> Drivers;
  if (Request.Driver != nullptr) {
    // Room for the one driver and the nullptr entry at which the loop below stops, so both cases
    // share that loop.
    Drivers = AllocateArray<EFI_HANDLE>(2);
    if (!Drivers) return SHELL_OUT_OF_RESOURCES;
    Drivers[0] = Request.Driver;
  } else {
    // A driver with both versions is configured once, through version 2.
    Drivers.Reset(DriversWithEither(EFI_DRIVER_CONFIGURATION2_PROTOCOL::GUID, EFI_DRIVER_CONFIGURATION_PROTOCOL::GUID));
  }
  if (!Drivers) return SHELL_NOT_FOUND;

  SHELL_STATUS Result = SHELL_SUCCESS;
  for (UINTN D = 0; Drivers[D] != nullptr; ++D) {
    CONFIGURATION Protocol;
    Protocol.Version2 = PeekProtocol<EFI_DRIVER_CONFIGURATION2_PROTOCOL>(Drivers[D]);
    if (Protocol.Version2 == nullptr) Protocol.Version1 = PeekProtocol<EFI_DRIVER_CONFIGURATION_PROTOCOL>(Drivers[D]);
    // Goes on to the next driver instead of returning, so the result is decided only after the
    // others have had their turn.
    if (Protocol.Version2 == nullptr && Protocol.Version1 == nullptr) {
      Result = SHELL_UNSUPPORTED;
      continue;
    }
    // A language asked for must be one the driver speaks; without one the
    // driver's own first choice serves.
    POOL_PTR<CHAR8> Language(Request.Language != nullptr
                                 ? MatchLanguage(Protocol.Languages(), Protocol.Kind(), Request.Language)
                                 : BestLanguage(Protocol.Languages(), Protocol.Kind(), nullptr));
    if (!Language) {
      PrintDriver1(STR_DRV_MISSING_VALUE, u"drvcfg", u"-l");
      Result = SHELL_INVALID_PARAMETER;
      continue;
    }
    // Set once the driver has a protocol and a language, before its controllers are looked at, so
    // a driver that manages none counts as well.
    if (Listed != nullptr) *Listed = true;
    DRIVER_RUN Run = {Request, Drivers[D], Protocol, Language.Get()};
    ConfigureDriver(Run, Set);
    // A success does not wipe out an earlier failure: if the first driver fails and the second
    // succeeds, the command still returns the first one's error. Among several failures the last
    // one counts.
    if (Run.Result != SHELL_SUCCESS) Result = Run.Result;
  }
  return Result;
}
