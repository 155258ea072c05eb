// LanternHarness: a test application that plays the form browser. It builds
// a scenario's form with the IFR builder, hands it to the display engine's
// ShowForm (or its other services), writes what came back to \result.txt on
// the first volume and applies it as a browser would, round after round.
//
//   LanternHarness SCENARIO [OPTION...]
//     rounds=N          call ShowForm N times (default 1)
//     hotkeys=N         list the first N of F10, F9, F2, F4, F5, F6
//     modal locked modified close closeafter ask longtitle
//     focus=N           DISPLAY_FORM.Focus is statement N (IFR order from 0)
//     gray=N readonly=N lock=N    statement attributes
//     status=HEX errortext=TEXT check=warning|nosubmit|inconsistent
//     area=LEFT,RIGHT,TOP,BOTTOM  refresh=SECONDS
//     password=none|old:TEXT|unsupported|handled
//     load              start \Lantern.efi of the first volume itself, after
//                       installing a keys protocol that lists what it adds
//     lang=CODE         PlatformLang before that start
//     popup=STYLE,TYPE[,quiet]    CreatePopup (quiet: no selection pointer)
//     message=long|missing|zero  the popup's message: the long one, one the
//                       package lacks, or string id 0
#include "devpath/devpath.h"
#include "platform/browser/form_browser_keys.h"
#include "platform/browser/form_renderer.h"
#include "platform/hii/string_package.h"
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/hii_popup.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "tests/images/lantern_harness/harness_options.h"
#include "tests/images/lantern_harness/result_log.h"
#include "tests/images/lantern_harness/scenarios.h"

namespace {

constexpr EFI_GUID STRINGS_GUID = {0x3b0d9a61, 0x2a44, 0x4f09, {0x8b, 0x7e, 0x51, 0x0c, 0x9d, 0x3e, 0x6a, 0x14}};
// Bounds both ways of listing keys: hotkeys=N above six is cut to six, and AddHotKey refuses a
// seventh.
constexpr UINTN MAX_HOT_KEYS = 6;

struct HOT_KEY_SPEC {
  UINT16 ScanCode;
  UINT32 Action;
  UINT16 DefaultId;
  const CHAR16* Help;
};

// The order is the one hotkeys=N counts in: N = 2 lists F10 and F9.
constexpr HOT_KEY_SPEC HOT_KEYS[MAX_HOT_KEYS] = {
    {SCAN_F10, FORM_ACTION_SUBMIT, 0, u"F10=Save"},
    {SCAN_F9, FORM_ACTION_DEFAULT, 1, u"F9=Reset to Defaults"},
    {0x0C, FORM_ACTION_DISCARD | FORM_ACTION_EXIT, 0, u"F2=Discard and Exit"},
    {0x0E, FORM_ACTION_SUBMIT | FORM_ACTION_EXIT, 0, u"F4=Save and Exit"},
    {0x0F, FORM_ACTION_GOTO, 0, u"F5=Go"},
    {0x10, FORM_ACTION_RESET, 0, u"F6=Reset"},
};

// Record points at the Key and Help stored beside it, so an entry must stay where it was filled; a
// copy would still point into the first one.
struct HOT_KEY_RECORD {
  DISPLAY_HOT_KEY Record;
  EFI_INPUT_KEY Key;
  CHAR16 Help[40];
};

constinit HOT_KEY_RECORD gHotKeys[MAX_HOT_KEYS] = {};
constinit UINTN gAddedHotKeys = 0;
constinit HARNESS_OPTIONS gOptions = {};

// Writes the whole record, its list link included, so it must run before the record is put on a
// form's list.
void Fill(HOT_KEY_RECORD* Record, EFI_INPUT_KEY Key, UINT32 Action, UINT16 DefaultId, const CHAR16* Help) {
  Record->Key = Key;
  UINTN I = 0;
  // Stops at 39 characters to leave room for the closing zero; a null Help gives an empty text.
  for (; Help != nullptr && Help[I] != 0 && I + 1 < sizeof(Record->Help) / sizeof(CHAR16); ++I) {
    Record->Help[I] = Help[I];
  }
  Record->Help[I] = 0;
  Record->Record = {{}, &Record->Key, Action, DefaultId, Record->Help};
}

// The keys protocol a browser offers: AddHotKey copies what it is given.
EFI_STATUS EFIAPI AddHotKey(EFI_INPUT_KEY* Key, UINT32 Action, UINT16 DefaultId, const CHAR16* Help) {
  // A null key and a full table get the same status, and neither is logged.
  if (Key == nullptr || gAddedHotKeys == MAX_HOT_KEYS) return EFI_OUT_OF_RESOURCES;
  HOT_KEY_RECORD& Record = gHotKeys[gAddedHotKeys++];
  Fill(&Record, *Key, Action, DefaultId, Help);
  LogLine(u"hot key added: scan 0x%x action 0x%x default %d \"%s\"", Key->ScanCode, Action, DefaultId, Record.Help);
  return EFI_SUCCESS;
}

BOOLEAN EFIAPI IsResetPending() { return FALSE; }

// Only AddHotKey and IsResetPending can be called; the other entries are null.
constinit FORM_BROWSER_KEYS_PROTOCOL gKeys = {nullptr, nullptr, AddHotKey, nullptr, nullptr,       nullptr,
                                              nullptr, nullptr, nullptr,   nullptr, IsResetPending};

void ListHotKeys(DISPLAY_FORM* Form) {
  // With the load option the table already holds what came in through AddHotKey while the engine
  // started, and hotkeys=N is ignored. Otherwise the first N specs are filled in here.
  if (!gOptions.Load) {
    for (UINTN I = 0; I < gOptions.HotKeys && I < MAX_HOT_KEYS; ++I) {
      const HOT_KEY_SPEC& Spec = HOT_KEYS[I];
      Fill(&gHotKeys[I], {Spec.ScanCode, 0}, Spec.Action, Spec.DefaultId, Spec.Help);
    }
    gAddedHotKeys = gOptions.HotKeys < MAX_HOT_KEYS ? gOptions.HotKeys : MAX_HOT_KEYS;
  }
  for (UINTN I = 0; I < gAddedHotKeys; ++I) InsertTailList(&Form->HotKeys, &gHotKeys[I].Record.Link);
}

// The password question's check: what a browser does with the typed texts.
EFI_STATUS EFIAPI CheckPassword(DISPLAY_FORM*, DISPLAY_STATEMENT*, CHAR16* Text) {
  // A null text is accepted in every password mode, before the mode is looked at.
  if (Text == nullptr) {
    LogLine(u"password check: NULL");
    return EFI_SUCCESS;
  }
  LogLine(u"password check: \"%s\"", Text);
  switch (gOptions.Password) {
    case PASSWORD_MODE::UNSUPPORTED:
      return EFI_UNSUPPORTED;
    case PASSWORD_MODE::HANDLED:
      return DISPLAY_PASSWORD_HANDLED;
    case PASSWORD_MODE::OLD:
      // With password=old:abc an empty text gets EFI_ALREADY_STARTED, "abc" gets EFI_SUCCESS and
      // "abd" gets EFI_NOT_READY.
      if (Text[0] == 0) return EFI_ALREADY_STARTED;
      return StrCmp(Text, gOptions.OldPassword) == 0 ? EFI_SUCCESS : EFI_NOT_READY;
    default:
      return EFI_SUCCESS;
  }
}

// The keys protocol and PlatformLang must be in place before StartImage, because the engine can
// look for them as soon as its entry point runs.
EFI_STATUS StartEngineFromVolume() {
  EFI_STATUS Status =
      gBS->InstallProtocolInterface(&gImageHandle, &FORM_BROWSER_KEYS_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &gKeys);
  if (EFI_ERROR(Status)) return Status;
  if (gOptions.Language[0] != 0) {
    // The size counts the closing zero, so "en-US" is stored as 6 bytes. Without the non-volatile
    // attribute the variable lasts only until the next reset.
    Status = gRT->SetVariable(u"PlatformLang", &EFI_GLOBAL_VARIABLE,
                              EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS,
                              AsciiStrLen(gOptions.Language) + 1, gOptions.Language);
    if (EFI_ERROR(Status)) return Status;
  }
  EFI_HANDLE* Handles = nullptr;
  UINTN Count = 0;
  Status = gBS->LocateHandleBuffer(ByProtocol, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, nullptr, &Count, &Handles);
  if (EFI_ERROR(Status)) return Status;
  // A successful LocateHandleBuffer returns at least one handle, so the first can be used
  // unchecked. The path is built before the buffer that holds the handle is released.
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> File(FileDevicePath(Handles[0], u"\\Lantern.efi"));
  (void)gBS->FreePool(Handles);
  if (!File) return EFI_OUT_OF_RESOURCES;
  EFI_HANDLE Engine = nullptr;
  // With no source buffer given, the firmware reads the image from the device path itself.
  Status = gBS->LoadImage(FALSE, gImageHandle, File.Get(), nullptr, 0, &Engine);
  if (EFI_ERROR(Status)) return Status;
  return gBS->StartImage(Engine, nullptr, nullptr);
}

// A statement of its own for a check opcode, as a browser points an error
// report's focus at the failing check.
DISPLAY_STATEMENT* FindCheck(const SCENARIO& Scenario, UINT8 Code, DISPLAY_STATEMENT* Record) {
  // Takes the first opcode that matches. Record belongs to the caller and joins no list of the
  // form, so it has to live as long as the form's Focus points at it, and FreeHarnessForm does not
  // touch it.
  const UINT8* Ifr = Scenario.Ifr.Data();
  for (UINTN At = 0; At + 2 <= Scenario.Ifr.Size();) {
    // The low seven bits are the length and the top bit is the scope flag: 0x86 is a 6-byte opcode
    // that opens a scope.
    const UINTN Length = Ifr[At + 1] & 0x7F;
    if (Ifr[At] == Code) {
      Record->OpCode = const_cast<UINT8*>(Ifr + At);
      InitializeListHead(&Record->Nested);
      InitializeListHead(&Record->Options);
      return Record;
    }
    // The same minimum step as in BuildHarnessForm, so a zero length cannot stall the search.
    At += Length < 2 ? 2 : Length;
  }
  return nullptr;
}

void LogResult(UINTN Round, EFI_STATUS Status, const HARNESS_FORM& Form, const DISPLAY_RESULT& Result) {
  const DISPLAY_VALUE& Input = Result.Input;
  UINT64 Value = 0;
  // Logs the value's first eight bytes as they are, whichever member the type selects.
  CopyMem(&Value, &Input.Value, sizeof(Value));
  LogLine(u"round %d: status %r, selected %d, action 0x%x, default %d, input type %d value 0x%lx", Round, Status,
          StatementIndex(Form, Result.Selected), Result.Action, Result.DefaultId, Input.Type, Value);
  if (Input.Buffer == nullptr) return;
  if (Input.Type == EFI_IFR_TYPE_STRING) {
    LogLine(u"  text \"%s\"", reinterpret_cast<CHAR16*>(Input.Buffer));
    return;
  }
  // Three characters for each of at most 32 bytes, plus the closing zero: 0x3F becomes " 3F".
  // Longer buffers are cut there, and since the array starts zeroed the text ends after the last
  // byte written.
  CHAR16 Bytes[3 * 32 + 1] = {};
  for (UINTN I = 0; I < Input.BufferLen && I < 32; ++I) {
    static constexpr CHAR16 HEX[] = u"0123456789ABCDEF";
    Bytes[3 * I] = u' ';
    Bytes[3 * I + 1] = HEX[Input.Buffer[I] >> 4];
    Bytes[3 * I + 2] = HEX[Input.Buffer[I] & 0xF];
  }
  LogLine(u"  buffer%s", Bytes);
}

// Applies a changed value as the browser would before showing the form again.
void Apply(const DISPLAY_RESULT& Result) {
  DISPLAY_STATEMENT* Statement = Result.Selected;
  // A non-zero action, such as a hot key's submit, is not a value change, so the statement keeps
  // its value.
  if (Statement == nullptr || Result.Action != 0) return;
  Statement->Value.Type = Result.Input.Type;
  CopyMem(&Statement->Value.Value, &Result.Input.Value, sizeof(Statement->Value.Value));
  // Copies into the statement's existing buffer and no further than the shorter length; BufferLen
  // stays. Four new bytes for a ten-byte buffer replace the first four and leave six as they were.
  if (Result.Input.Buffer != nullptr && Statement->Value.Buffer != nullptr) {
    const UINTN Size =
        Result.Input.BufferLen < Statement->Value.BufferLen ? Result.Input.BufferLen : Statement->Value.BufferLen;
    CopyMem(Statement->Value.Buffer, Result.Input.Buffer, Size);
  }
}

// Check, Area and Refresh are stored in the form by pointer or handle, so the caller must keep
// them until the last ShowForm has returned.
void ApplyOptions(HARNESS_FORM* Form, const SCENARIO& Scenario, DISPLAY_STATEMENT* Check, EFI_SCREEN_DESCRIPTOR* Area,
                  EFI_EVENT Refresh) {
  DISPLAY_FORM& F = Form->Form;
  ListHotKeys(&F);
  if (gOptions.Modal) F.Flags |= DISPLAY_FORM_MODAL;
  if (gOptions.Locked) F.Flags |= DISPLAY_FORM_LOCKED;
  F.Modified = gOptions.Modified ? TRUE : FALSE;
  F.Status = gOptions.Status;
  F.ErrorText = gOptions.ErrorText[0] != 0 ? gOptions.ErrorText : nullptr;
  F.RefreshEvent = Refresh;
  if (gOptions.LongTitle) F.TitleId = STRING_LONG_TEXT;
  if (gOptions.HasArea) F.Area = Area;
  // An index outside the form gives null, so an option that names a missing statement changes no
  // attribute and leaves the form without a focus.
  auto Statement = [&](INTN Index) -> DISPLAY_STATEMENT* {
    return Index >= 0 && static_cast<UINTN>(Index) < Form->StatementCount ? Form->Statements[Index] : nullptr;
  };
  F.Focus = Statement(gOptions.Focus);
  // Takes the place of focus=N, even when the scenario has no such opcode and the focus becomes
  // null.
  if (gOptions.CheckOpCode != 0) F.Focus = FindCheck(Scenario, gOptions.CheckOpCode, Check);
  if (DISPLAY_STATEMENT* S = Statement(gOptions.Gray)) S->Attributes |= DISPLAY_STATEMENT_GRAY_OUT;
  if (DISPLAY_STATEMENT* S = Statement(gOptions.ReadOnly)) S->Attributes |= DISPLAY_STATEMENT_READ_ONLY;
  if (DISPLAY_STATEMENT* S = Statement(gOptions.Lock)) S->Attributes |= DISPLAY_STATEMENT_LOCKED;
  // Set on every numbered statement, whatever its opcode.
  for (UINTN I = 0; I < Form->StatementCount; ++I) Form->Statements[I]->PasswordCheck = CheckPassword;
}

// Gives the first instance the firmware finds, or null when none is installed. T must carry its
// protocol GUID as a static member.
template <typename T>
T* Locate() {
  VOID* Interface = nullptr;
  return EFI_ERROR(gBS->LocateProtocol(&T::GUID, nullptr, &Interface)) ? nullptr : static_cast<T*>(Interface);
}

EFI_STATUS Popup(EFI_HII_HANDLE Strings) {
  auto* Popup = Locate<EFI_HII_POPUP_PROTOCOL>();
  if (Popup == nullptr) return EFI_NOT_FOUND;
  // A marker that is no real selection: 255 in the log shows that the call left it unwritten, as
  // it must when PopupQuiet passes no pointer.
  EFI_HII_POPUP_SELECTION Selection = static_cast<EFI_HII_POPUP_SELECTION>(0xFF);
  EFI_STRING_ID Message = gOptions.Message != 0 ? gOptions.Message : STRING_POPUP_MESSAGE;
  // Comes last, so that id 0 wins over both the chosen and the default message.
  if (gOptions.MessageZero) Message = 0;
  const EFI_STATUS Status = Popup->CreatePopup(Popup, static_cast<EFI_HII_POPUP_STYLE>(gOptions.PopupStyle),
                                               static_cast<EFI_HII_POPUP_TYPE>(gOptions.PopupType), Strings, Message,
                                               gOptions.PopupQuiet ? nullptr : &Selection);
  LogLine(u"popup: status %r, selection %d", Status, Selection);
  // The popup's own status goes only to the log; the run counts as successful once the call was
  // made.
  return EFI_SUCCESS;
}

// A string or password comes back as a new string of the form's package too;
// what that string holds once the engine is called again shows whether a
// password stays readable there.
void LogEarlierString(EFI_HII_HANDLE Strings, EFI_STRING_ID Id) {
  // Id 0 means that the round before returned no string.
  if (Id == 0) return;
  auto* Hii = Locate<EFI_HII_STRING_PROTOCOL>();
  // Room for 63 characters and the closing zero; for a longer string the logged status tells that
  // it did not fit.
  CHAR16 Text[64] = {};
  UINTN Size = sizeof(Text);
  const EFI_STATUS Status =
      Hii == nullptr ? EFI_NOT_FOUND : Hii->GetString(Hii, "en-US", Strings, Id, Text, &Size, nullptr);
  LogLine(u"  earlier string: %r \"%s\"", Status, Text);
}

EFI_STATUS RunRounds(FORM_RENDERER_PROTOCOL* Renderer, HARNESS_FORM* Form) {
  // Closes the display before this run has shown a form.
  if (gOptions.Close) Renderer->CloseDisplay();
  EFI_STRING_ID Earlier = 0;
  for (UINTN Round = 1; Round <= gOptions.Rounds; ++Round) {
    DISPLAY_RESULT Result = {};
    const EFI_STATUS Status = Renderer->ShowForm(&Form->Form, &Result);
    // Earlier still holds the id from the round before, so with rounds=2 the string from round 1
    // is read after the second ShowForm. The last round's string is not read back.
    LogEarlierString(Form->Form.HiiHandle, Earlier);
    LogResult(Round, Status, *Form, Result);
    Earlier = Result.Input.Type == EFI_IFR_TYPE_STRING ? Result.Input.Value.string : 0;
    // Comes after logging, and makes the next round start from the value just entered.
    Apply(Result);
  }
  if (gOptions.Ask) LogLine(u"ask: 0x%x", Renderer->AskSaveChanges());
  if (gOptions.CloseAfter) Renderer->CloseDisplay();
  // What ShowForm returned is in the log only; a failing round neither stops the loop nor changes
  // this status.
  return EFI_SUCCESS;
}

EFI_STATUS Run() {
  // The engine has to be started before the lookup below, which would otherwise find no renderer.
  if (gOptions.Load) {
    const EFI_STATUS Status = StartEngineFromVolume();
    if (EFI_ERROR(Status)) return Status;
  }
  auto* Renderer = Locate<FORM_RENDERER_PROTOCOL>();
  if (Renderer == nullptr) return EFI_NOT_FOUND;
  EFI_HII_HANDLE Strings = nullptr;
  // Registered first because both the popup and the form refer to their texts by ids in this
  // package list. Every later return has to remove it again.
  EFI_STATUS Status = AddStringPackages(STRINGS_GUID, SCENARIO_STRING_TABLES, 2, &Strings);
  if (EFI_ERROR(Status)) return Status;
  if (gOptions.PopupStyle != NO_POPUP) {
    Status = Popup(Strings);
    RemoveStringPackages(Strings);
    return Status;
  }
  SCENARIO Scenario;
  Scenario.ValueCount = 0;
  // Finish runs only after BuildScenario has succeeded, and the stream is read only after both.
  if (!BuildScenario(gOptions.Scenario, &Scenario) || EFI_ERROR(Scenario.Ifr.Finish())) {
    RemoveStringPackages(Strings);
    return EFI_INVALID_PARAMETER;
  }
  // Left uninitialised, since BuildHarnessForm clears it before use.
  HARNESS_FORM Form;
  Status = BuildHarnessForm(Scenario.Ifr.Data(), Scenario.Ifr.Size(), SCENARIO_FORM_ID, Scenario.Values,
                            Scenario.ValueCount, Strings, &Form);
  if (!EFI_ERROR(Status)) {
    DISPLAY_STATEMENT Check = {};
    EFI_SCREEN_DESCRIPTOR Area = {gOptions.Area[0], gOptions.Area[1], gOptions.Area[2], gOptions.Area[3]};
    EFI_EVENT Refresh = nullptr;
    // The timer counts in units of 100 ns, so refresh=3 becomes 30,000,000. TimerRelative fires
    // once, not once a round. If the event cannot be created, Refresh stays null and the rounds
    // run without it.
    if (gOptions.RefreshSeconds != 0 &&
        !EFI_ERROR(gBS->CreateEvent(EVT_TIMER, TPL_CALLBACK, nullptr, nullptr, &Refresh))) {
      (void)gBS->SetTimer(Refresh, TimerRelative, gOptions.RefreshSeconds * 10000000ULL);
    }
    ApplyOptions(&Form, Scenario, &Check, &Area, Refresh);
    Status = RunRounds(Renderer, &Form);
    // Closed only after the last round, because the form holds this event until then.
    if (Refresh != nullptr) (void)gBS->CloseEvent(Refresh);
    FreeHarnessForm(&Form);
  }
  RemoveStringPackages(Strings);
  return Status;
}

}  // namespace

// BindFirmware comes first because everything after it goes through gBS.
EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  VOID* Interface = nullptr;
  EFI_STATUS Status = gBS->HandleProtocol(ImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface);
  if (EFI_ERROR(Status)) return Status;
  const auto* Loaded = static_cast<const EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
  // The size is given in bytes and the parser wants characters: 60 bytes are 30 CHAR16.
  if (!ParseHarnessOptions(static_cast<const CHAR16*>(Loaded->LoadOptions), Loaded->LoadOptionsSize / sizeof(CHAR16),
                           &gOptions)) {
    // The log is not open yet, so bad options show only in the exit status.
    return EFI_INVALID_PARAMETER;
  }
  Status = OpenResultLog();
  if (EFI_ERROR(Status)) return Status;
  Status = Run();
  // Written before the log closes, so a failed run leaves its reason in the result file.
  if (EFI_ERROR(Status)) LogLine(u"harness: %r", Status);
  CloseResultLog();
  return Status;
}
