/*
 * Shows the boot options as a menu and boots the chosen one. SetUpBootManager registers a mostly
 * fixed form with an empty area between two labels, then publishes the page's state in
 * gBootManager for Callback. Opening the form makes BuildMenu regroup BootOrder, read the options
 * and fill that area with rows. Choosing a row brings its question id back to Boot, which finds
 * the option number through Numbers, boots it and builds the menu again.
 */
#include "portico/boot_manager_page.h"

#include "devpath/devpath.h"
#include "platform/browser/form_browser_keys.h"
#include "platform/hii/ifr_builder.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "portico/boot_manager_strings.h"
#include "portico/bootlib/auto_boot_options.h"
#include "portico/bootlib/boot_option.h"
#include "portico/bootlib/load_option_list.h"
#include "portico/bootlib/option_variables.h"
#include "portico/bootlib/order_list.h"
#include "portico/console_mode.h"
#include "portico/console_text.h"
#include "portico/form_update.h"
#include "portico/front_page.h"
#include "portico/hii_page.h"
#include "portico/package_strings.h"
#include "portico/reset_prompt.h"
#include "portico/string_slots.h"

namespace {

constexpr EFI_GUID BOOT_MANAGER_FORMSET_GUID = {
    0x847bc3fe, 0xb974, 0x446d, {0x94, 0x49, 0x5a, 0xd5, 0x41, 0x2e, 0x99, 0x3b}};
constexpr EFI_GUID BOOT_MANAGER_PATH_GUID = {0x1dddbe15, 0x481d, 0x4d2b, {0x82, 0x77, 0xb1, 0x91, 0xea, 0xf6, 0x65, 0x25}};

constexpr EFI_FORM_ID BOOT_MANAGER_FORM = 0x1000;
constexpr UINT16 AREA_START_LABEL = 0x0000;
constexpr UINT16 AREA_END_LABEL = 0x0001;
// Hidden, so that the browser only tells it the form opened.
constexpr EFI_QUESTION_ID MENU_TRIGGER_QUESTION = 0x1212;
// Menu questions are numbered from 1 and stay below the trigger's id.
constexpr UINTN MAX_MENU_QUESTIONS = MENU_TRIGGER_QUESTION - 1;

constexpr UINTN BOOT_ATTRIBUTE = EfiTextAttr(EFI_LIGHTGRAY, EFI_BLACK);
constexpr UINT16 NO_LEGACY_GROUP = 0xFFFF;

struct BOOT_MANAGER {
  HII_PAGE Page;
  // Question n boots option Numbers[n - 1]: the numbers are taken when the
  // menu is built, so a boot that changes BootOrder cannot shift them.
  POOL_PTR<UINT16> Numbers;
  // Bounds the valid question ids. It counts hidden options too, since they keep their slot in
  // Numbers although they get no row.
  UINTN NumberCount = 0;
  STRING_SLOTS Strings;
};

// Null until the page is registered and again after teardown; Callback and TearDownBootManager
// both test it.
constinit BOOT_MANAGER* gBootManager = nullptr;

void BuildForms(IFR_BUILDER& B) {
  B.FormSet(BOOT_MANAGER_FORMSET_GUID, BM_TITLE, BM_HELP, &FRONT_PAGE_CLASS_GUID, 1);
  B.Form(BOOT_MANAGER_FORM, BM_TITLE);
  B.Subtitle(BM_EMPTY, 0);
  B.Subtitle(BM_MENU, 0);
  B.Subtitle(BM_EMPTY, 0);
  B.SuppressIf();
  B.Operator(EFI_IFR_TRUE_OP);
  B.Action({BM_EMPTY, BM_EMPTY, MENU_TRIGGER_QUESTION, 0, 0, EFI_IFR_FLAG_CALLBACK});
  // Closes the suppressed scope; the two at the end close the form and then the form set.
  B.End();
  B.Label(AREA_START_LABEL);
  B.Label(AREA_END_LABEL);
  B.Subtitle(BM_EMPTY, 0);
  B.Subtitle(BM_USAGE, 0);
  B.End();
  B.End();
}

// The legacy device type of a BBS path, as a group index (0 to 7), or
// NO_LEGACY_GROUP for any other path.
UINT16 LegacyGroup(const LOAD_OPTION_RECORD& Option) {
  // Only the first node is looked at. The length test has to pass before the copy below, which
  // reads a whole BBS_BBS_DEVICE_PATH.
  const EFI_DEVICE_PATH_PROTOCOL* Path = Option.FilePath.Get();
  if (Path == nullptr || DevicePathType(Path) != BBS_DEVICE_PATH || DevicePathSubType(Path) != BBS_BBS_DP ||
      DevicePathNodeLength(Path) < sizeof(BBS_BBS_DEVICE_PATH)) {
    return NO_LEGACY_GROUP;
  }
  BBS_BBS_DEVICE_PATH Bbs;
  CopyMem(&Bbs, Path, sizeof(Bbs));
  // Only the low four bits count: 0x80 becomes group 0, while 0xFF becomes 15 and is capped to the
  // last group, 7.
  const UINT16 Type = Bbs.DeviceType & 0xF;
  return Type < BM_LEGACY_GROUPS ? Type : static_cast<UINT16>(BM_LEGACY_GROUPS - 1);
}

// Later legacy options of a type move up to just after the previous one of
// that type, so that each type's options stand together in BootOrder.
void GroupLegacyOptions() {
  STATUS_OR<ORDER_LIST> Read = ReadOrderList(LOAD_OPTION_TYPE::BOOT);
  if (Read.IsError()) return;
  ORDER_LIST& Order = Read.Value();
  POOL_PTR<UINT16> Groups = AllocateArray<UINT16>(Order.Count());
  if (!Groups) return;
  for (UINTN I = 0; I < Order.Count(); ++I) {
    OPTION_NAME Name;
    FormatOptionName(LOAD_OPTION_TYPE::BOOT, Order[I], Name);
    STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> Option = LoadOptionFromVariable(Name);
    // An option that cannot be read belongs to no group, so it is never picked up and moved.
    Groups[I] = Option.IsError() ? NO_LEGACY_GROUP : LegacyGroup(*Option.Value());
  }
  bool Moved = false;
  for (UINTN I = 0; I < Order.Count(); ++I) {
    if (Groups[I] == NO_LEGACY_GROUP) continue;
    UINTN Last = I;
    for (UINTN J = 0; J < I; ++J) {
      if (Groups[J] == Groups[I]) Last = J;
    }
    if (Last == I || Last + 1 == I) continue;
    Order.Move(I, Last + 1);
    const UINT16 Group = Groups[I];
    // Groups must follow the same shift as Order, or later rounds would compare the wrong entries.
    // With groups 1, none, 2, 1 the last entry has Last 0 and moves to index 1, giving 1, 1, none,
    // 2.
    for (UINTN K = I; K > Last + 1; --K) Groups[K] = Groups[K - 1];
    Groups[Last + 1] = Group;
    Moved = true;
  }
  if (Moved) (void)WriteOrderList(LOAD_OPTION_TYPE::BOOT, Order);
}

// "Device Path : " and the path's text.
EFI_STRING_ID PathHelp(BOOT_MANAGER& Manager, const LOAD_OPTION_RECORD& Option) {
  POOL_PTR<CHAR16> Prefix(ReadPackageString(Manager.Page.Strings, BM_DEVICE_PATH));
  POOL_PTR<CHAR16> Path(ConvertDevicePathToText(Option.FilePath.Get(), FALSE, TRUE));
  STRING_BUILDER Help;
  // A help text that cannot be put together costs the row only its help, not its place in the
  // menu.
  if (!Help.TryAppend(Prefix.Get()) || !Help.TryAppend(Path.Get())) return BM_EMPTY;
  const EFI_STRING_ID Id = Manager.Strings.Next(Manager.Page.Strings, Help.Text());
  return Id == 0 ? EFI_STRING_ID{BM_EMPTY} : Id;
}

// Grouping may rewrite BootOrder, so it comes before the options are read. Runs each time the form
// opens and after each boot attempt.
EFI_STATUS BuildMenu(BOOT_MANAGER& Manager) {
  (void)RefreshAutoBootOptions();
  GroupLegacyOptions();
  STATUS_OR<LOAD_OPTION_LIST> Read = ReadLoadOptions(LOAD_OPTION_TYPE::BOOT);
  TRY_STATUS(Read.Status());
  const LOAD_OPTION_LIST& Options = Read.Value();
  // At most 0x1211 options, so that no row's id reaches the hidden trigger's.
  const UINTN Count = Options.Count() < MAX_MENU_QUESTIONS ? Options.Count() : MAX_MENU_QUESTIONS;
  POOL_PTR<UINT16> Numbers = AllocateArray<UINT16>(Count);
  // Without options a null array is no error; the menu is then just empty.
  if (!Numbers && Count != 0) return EFI_OUT_OF_RESOURCES;
  Manager.Strings.Rewind();
  IFR_BUILDER B;
  UINT16 OpenGroup = NO_LEGACY_GROUP;
  for (UINTN I = 0; I < Count; ++I) {
    const LOAD_OPTION_RECORD& Option = Options[I];
    // Stored before the hidden test so that ids and slots stay in step: if index 1 is hidden, the
    // option at index 2 still gets question 3 and Numbers[2].
    Numbers[I] = static_cast<UINT16>(Option.OptionNumber);
    if ((Option.Attributes & LOAD_OPTION_HIDDEN) != 0) continue;
    const UINT16 Group = LegacyGroup(Option);
    // A group's subtitle stays open over its rows and is closed when the group changes. Groups 2,
    // 2, none give one subtitle, two rows inside it, an End, then a row outside.
    if (Group != OpenGroup && OpenGroup != NO_LEGACY_GROUP) B.End();
    if (Group != OpenGroup && Group != NO_LEGACY_GROUP) {
      B.Subtitle(static_cast<EFI_STRING_ID>(BM_LEGACY_GROUP + Group), 0, 0, IFR_SCOPE::OPEN);
    }
    OpenGroup = Group;
    const EFI_STRING_ID Prompt = Manager.Strings.Next(Manager.Page.Strings, Option.Description.Get());
    B.Action({Prompt == 0 ? EFI_STRING_ID{BM_EMPTY} : Prompt, PathHelp(Manager, Option), static_cast<EFI_QUESTION_ID>(I + 1), 0, 0,
              EFI_IFR_FLAG_CALLBACK});
  }
  // The loop closes a group only on meeting the next row, so one that runs to the end is closed
  // here.
  if (OpenGroup != NO_LEGACY_GROUP) B.End();
  TRY_STATUS(B.Finish());
  TRY_STATUS(UpdateFormArea(Manager.Page.Strings, BOOT_MANAGER_FORM, AREA_START_LABEL, AREA_END_LABEL, B.Data(),
                            B.Size()));
  // Replaced only once the form has taken the new rows; an earlier error return leaves the
  // previous numbers and count in place.
  Manager.Numbers = static_cast<POOL_PTR<UINT16>&&>(Numbers);
  Manager.NumberCount = Count;
  return EFI_SUCCESS;
}

// Without the protocol no reset counts as pending.
bool ResetPending() {
  auto* Keys = LocateOrNull<FORM_BROWSER_KEYS_PROTOCOL>();
  return Keys != nullptr && Keys->IsResetPending() != FALSE;
}

// Boots the option the question was built for; a failure waits for a key.
EFI_STATUS Boot(BOOT_MANAGER& Manager, EFI_QUESTION_ID Question) {
  OPTION_NAME Name;
  // Question must be from 1 to NumberCount, which Callback has checked.
  FormatOptionName(LOAD_OPTION_TYPE::BOOT, Manager.Numbers[Question - 1], Name);
  STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> Option = LoadOptionFromVariable(Name);
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  (void)Out->SetAttribute(Out, BOOT_ATTRIBUTE);
  (void)Out->ClearScreen(Out);
  if (ResetPending()) PromptForReset();
  // If the option's variable could not be read, nothing is booted and this error leads to the key
  // prompt below.
  EFI_STATUS Status = Option.Status();
  if (!Option.IsError()) {
    (void)SwitchConsoleMode(BootConsoleMode());
    Status = BootLoadOption(*Option.Value()).Status;
    (void)SwitchConsoleMode(SETUP_CONSOLE_MODE);
  }
  if (EFI_ERROR(Status)) {
    // The wait does not depend on the text: without it the page still stops for a key.
    POOL_PTR<CHAR16> Text(ReadPackageString(Manager.Page.Strings, BM_PRESS_ANY_KEY));
    if (Text) PrintAtCursor(Text.Get());
    (void)WaitForKey();
  }
  // The display engine repaints its rows, not the rest of the screen, where
  // the booted image's text would stay.
  (void)Out->SetAttribute(Out, BOOT_ATTRIBUTE);
  (void)Out->ClearScreen(Out);
  // What the booted image changed in BootOrder shows when the menu comes back.
  return BuildMenu(Manager);
}

EFI_STATUS Callback(EFI_BROWSER_ACTION Action, EFI_QUESTION_ID Question, UINT8, EFI_IFR_TYPE_VALUE*,
                    EFI_BROWSER_ACTION_REQUEST*) {
  // RegisterPage receives this callback before gBootManager is set, so a call that early is turned
  // away here.
  if (gBootManager == nullptr) return EFI_UNSUPPORTED;
  if (Action == EFI_BROWSER_ACTION_FORM_OPEN) {
    // The rows carry the callback flag as well; only the trigger rebuilds, so one opening does not
    // build the menu once per row.
    return Question == MENU_TRIGGER_QUESTION ? BuildMenu(*gBootManager) : EFI_SUCCESS;
  }
  // Question 0 would index before the start of Numbers, and a larger one past its end.
  if (Action != EFI_BROWSER_ACTION_CHANGED || Question == 0 || Question > gBootManager->NumberCount) {
    return EFI_UNSUPPORTED;
  }
  return Boot(*gBootManager, Question);
}

}  // namespace

EFI_STATUS SetUpBootManager() {
  IFR_BUILDER Forms;
  BuildForms(Forms);
  TRY_STATUS(Forms.Finish());
  POOL_PTR<BOOT_MANAGER> Manager(PoolNew<BOOT_MANAGER>());
  if (!Manager) return EFI_OUT_OF_RESOURCES;
  TRY_STATUS(RegisterPage(&Manager->Page, BOOT_MANAGER_PATH_GUID, BOOT_MANAGER_FORMSET_GUID, Forms.Data(),
                          Forms.Size(), BOOT_MANAGER_TABLES, BOOT_MANAGER_LANGUAGES, Callback));
  // Ownership passes to the global only after registration succeeded; until then an error return
  // leaves the object to the POOL_PTR.
  gBootManager = Manager.Release();
  return EFI_SUCCESS;
}

void TearDownBootManager() {
  if (gBootManager == nullptr) return;
  // The page goes before the memory it lives in. Clearing the pointer afterwards makes a second
  // teardown do nothing.
  UnregisterPage(&gBootManager->Page);
  PoolDelete(gBootManager);
  gBootManager = nullptr;
}
