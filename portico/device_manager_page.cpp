/*
 * Builds the device manager's three forms and fills them with links to the form sets that drivers
 * register for platform setup. Form sets whose driver handle yields a MAC text are gathered behind
 * one network link, which leads to a list of addresses and from there to the form sets of the
 * chosen address. SetUpDeviceManager registers the static forms and fills the device list;
 * Callback rebuilds a network form when its link is chosen. BuildArea does the filling for all
 * three forms, and the state they share lives in gDeviceManager until TearDownDeviceManager frees
 * it.
 */
#include "portico/device_manager_page.h"

#include "platform/hii/ifr_builder.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_string.h"
#include "portico/bootlib/form_set_class.h"
#include "portico/device_manager_strings.h"
#include "portico/form_update.h"
#include "portico/front_page.h"
#include "portico/hii_page.h"
#include "portico/network_device_text.h"
#include "portico/package_strings.h"
#include "portico/string_slots.h"
#include "shell/lib/formatter.h"

namespace {

constexpr EFI_GUID DEVICE_MANAGER_FORMSET_GUID = {
    0x3ebfa8e6, 0x511d, 0x4b5b, {0xa9, 0x5f, 0xfb, 0x38, 0x26, 0x0f, 0x1c, 0x27}};
constexpr EFI_GUID DEVICE_MANAGER_PATH_GUID = {
    0x102579a0, 0x3686, 0x466e, {0xac, 0xd8, 0x80, 0xc0, 0x87, 0x04, 0x4f, 0x4a}};
// The class of the form sets drivers register for platform setup.
constexpr EFI_GUID PLATFORM_SETUP_FORMSET_GUID = {
    0x93039971, 0x8545, 0x4b04, {0xb4, 0x5e, 0x32, 0xeb, 0x83, 0x26, 0x04, 0x0e}};

// The form numbers are consecutive because a form's distance from DEVICES_FORM picks its label and
// its entry in Strings.
constexpr EFI_FORM_ID DEVICES_FORM = 0x1000;
constexpr EFI_FORM_ID NETWORK_LIST_FORM = 0x1001;
constexpr EFI_FORM_ID NETWORK_DEVICE_FORM = 0x1002;
constexpr UINTN FORM_COUNT = 3;
// The network list, form 0x1001, therefore starts its area at label 0x1101.
constexpr UINT16 AREA_LABEL_BASE = 0x1100;  // + (form - 0x1000)
constexpr UINT16 AREA_END_LABEL = 0xFFFF;
// A question in this range carries an index into the network list: 0x2003 is entry 3. The range
// has room for 4096 addresses.
constexpr EFI_QUESTION_ID FIRST_NETWORK_QUESTION = 0x2000;
constexpr EFI_QUESTION_ID LAST_NETWORK_QUESTION = 0x2FFF;
constexpr EFI_QUESTION_ID NETWORK_LIST_QUESTION = 0x3FFF;
constexpr EFI_QUESTION_ID FIRST_FORM_SET_QUESTION = 0x4000;
// The highest index, 0xBFFE, gives question 0xFFFE, so the sum with FIRST_FORM_SET_QUESTION stays
// within 16 bits.
constexpr UINTN MAX_FORM_SETS = 0xBFFF;
constexpr UINTN NETWORK_LIST_GROWTH = 10;

struct NETWORK_ENTRY {
  CHAR16* Mac;  // owned
  EFI_STRING_ID Text;
};

struct DEVICE_MANAGER {
  HII_PAGE Page;
  STRING_SLOTS Strings[FORM_COUNT];  // per form: its area's strings
  NETWORK_ENTRY* Network = nullptr;
  UINTN NetworkCount = 0;
  UINTN NetworkCapacity = 0;
  POOL_PTR<CHAR16> Selected;  // the MAC text chosen in the network list
};

// Callback receives no context argument, so it reaches the page's state through this pointer. Null
// means that the page is not set up.
constinit DEVICE_MANAGER* gDeviceManager = nullptr;

void BuildForm(IFR_BUILDER& B, EFI_FORM_ID Form, EFI_STRING_ID Title, EFI_STRING_ID Subtitle, bool TwoBlanks) {
  B.Form(Form, Title);
  B.Subtitle(Subtitle, 0);
  // The two labels enclose an empty area in the static form; BuildArea later puts its links
  // between them.
  B.Label(static_cast<UINT16>(AREA_LABEL_BASE + (Form - DEVICES_FORM)));
  B.Label(AREA_END_LABEL);
  B.Subtitle(DM_BLANK, 0);
  if (TwoBlanks) B.Subtitle(DM_BLANK, 0);
  B.Subtitle(DM_PRESS_ESC, 0);
  B.End();
}

void BuildForms(IFR_BUILDER& B) {
  B.FormSet(DEVICE_MANAGER_FORMSET_GUID, DM_TITLE, DM_HELP, &FRONT_PAGE_CLASS_GUID, 1);
  BuildForm(B, DEVICES_FORM, DM_TITLE, DM_DEVICES_LIST, true);
  BuildForm(B, NETWORK_LIST_FORM, DM_NETWORK_LIST_TITLE, DM_NETWORK_LIST_SUBTITLE, false);
  BuildForm(B, NETWORK_DEVICE_FORM, DM_NETWORK_DEVICE_TITLE, DM_NETWORK_DEVICE_SUBTITLE, false);
  B.End();
}

void ClearNetworkList(DEVICE_MANAGER& Manager) {
  for (UINTN I = 0; I < Manager.NetworkCount; ++I) FreePool(Manager.Network[I].Mac);
  // The array and its capacity are kept for the next build; just the address texts are freed.
  Manager.NetworkCount = 0;
}

bool InNetworkList(const DEVICE_MANAGER& Manager, const CHAR16* Mac) {
  for (UINTN I = 0; I < Manager.NetworkCount; ++I) {
    if (StrCmp(Manager.Network[I].Mac, Mac) == 0) return true;
  }
  return false;
}

// Takes the MAC text; false when there was no room.
bool AddToNetworkList(DEVICE_MANAGER& Manager, POOL_PTR<CHAR16>& Mac, EFI_STRING_ID Text) {
  if (Manager.NetworkCount == Manager.NetworkCapacity) {
    const UINTN Capacity = Manager.NetworkCapacity + NETWORK_LIST_GROWTH;
    auto* Grown = static_cast<NETWORK_ENTRY*>(ReallocatePool(
        Manager.Network, Manager.NetworkCount * sizeof(NETWORK_ENTRY), Capacity * sizeof(NETWORK_ENTRY)));
    if (Grown == nullptr) return false;
    Manager.Network = Grown;
    Manager.NetworkCapacity = Capacity;
  }
  // The text is released from the caller's pointer after room is certain, so on false the caller
  // still owns and frees it.
  Manager.Network[Manager.NetworkCount++] = {Mac.Release(), Text};
  return true;
}

// A string of a driver's list copied into the device manager's, in each
// language the driver's list has.
EFI_STRING_ID CopyString(STRING_SLOTS& Slots, EFI_HII_HANDLE To, EFI_HII_HANDLE From, EFI_STRING_ID Id) {
  POOL_PTR<CHAR16> Text(Id == 0 ? nullptr : ReadPackageString(From, Id));
  const EFI_STRING_ID Copy = Text ? Slots.Next(To, Text.Get()) : 0;
  // A link still needs a prompt and a help text, so a missing or unreadable source string gets a
  // fixed replacement.
  if (Copy == 0) return DM_MISSING_STRING;
  // Each language of the source where it has one.
  (void)SetStringFrom(To, Copy, From, Id);
  return Copy;
}

void AddFormSetLink(IFR_BUILDER& B, STRING_SLOTS& Slots, EFI_HII_HANDLE List, const FORM_SET_INFO& FormSet,
                    EFI_QUESTION_ID Question) {
  // The flags are 0, so following this link does not call Callback; the browser opens the driver's
  // form set directly.
  const IFR_QUESTION Header = {CopyString(Slots, List, FormSet.List, FormSet.Title),
                               CopyString(Slots, List, FormSet.List, FormSet.Help), Question, 0, 0, 0};
  POOL_PTR<CHAR16> Path(DriverPathText(FormSet.Driver));
  const EFI_STRING_ID PathId = Path ? Slots.Next(List, Path.Get()) : 0;
  // With a device path the link can tell apart form sets that share a GUID but belong to different
  // devices. Without the text the GUID alone has to do.
  if (PathId != 0) {
    B.RefDevicePath(Header, 0, 0, FormSet.Guid, PathId);
  } else {
    B.RefFormSet(Header, 0, 0, FormSet.Guid);
  }
}

// "Network Device" and the chosen address, in each language.
void SetNetworkDeviceTitle(DEVICE_MANAGER& Manager) {
  const EFI_HII_HANDLE List = Manager.Page.Strings;
  POOL_PTR<CHAR8> Languages(PackageLanguages(List));
  for (UINTN Index = 0;; ++Index) {
    POOL_PTR<CHAR8> Language(LanguageCodeAt(Languages.Get(), Index));
    // The end of the language list is the way out of this loop, which has no other bound.
    if (!Language) return;
    POOL_PTR<CHAR16> Head(ReadPackageStringIn(List, DM_NETWORK_DEVICE_HEAD, Language.Get()));
    if (!Head) continue;
    // Both sizes include a NUL, and one of them pays for the blank between the texts. A head of 14
    // characters and an address of 12 take 30 + 26 = 56 bytes, exactly the 28 characters needed.
    const UINTN Size = StrSize(Head.Get()) + StrSize(Manager.Selected.Get());
    POOL_PTR<CHAR16> Title(static_cast<CHAR16*>(AllocateZeroPool(Size)));
    if (!Title) return;
    (void)FormatText(Title.Get(), Size, u"%s %s", Head.Get(), Manager.Selected.Get());
    auto* Strings = LocateOrNull<EFI_HII_STRING_PROTOCOL>();
    if (Strings != nullptr) {
      (void)Strings->SetString(Strings, List, DM_NETWORK_DEVICE_TITLE, Language.Get(), Title.Get(), nullptr);
    }
  }
}

// Goes through the form sets of the setup class afresh and replaces the area of one form with the
// links that belong there. The same loop serves all three forms, so they sort a form set as
// network or not by the same test.
EFI_STATUS BuildArea(DEVICE_MANAGER& Manager, EFI_FORM_ID Form) {
  const EFI_HII_HANDLE List = Manager.Page.Strings;
  // Strings are kept per form, so rebuilding one area does not take the strings another form still
  // shows.
  STRING_SLOTS& Slots = Manager.Strings[Form - DEVICES_FORM];
  Slots.Rewind();
  // The list must be empty before the loop, because its count supplies the next question number
  // and decides which addresses are duplicates.
  if (Form == NETWORK_LIST_FORM) ClearNetworkList(Manager);
  if (Form == NETWORK_DEVICE_FORM) SetNetworkDeviceTitle(Manager);
  STATUS_OR<FORM_SET_LIST> Found = FindFormSetsOfClass(PLATFORM_SETUP_FORMSET_GUID);
  TRY_STATUS(Found.Status());
  IFR_BUILDER B;
  bool NetworkLinked = false;
  for (UINTN I = 0; I < Found.Value().Count && I < MAX_FORM_SETS; ++I) {
    const FORM_SET_INFO& FormSet = Found.Value().Items[I];
    // A form set without a driver handle has no address and is listed directly among the devices.
    POOL_PTR<CHAR16> Mac(FormSet.Driver == nullptr ? nullptr : MacTextOfDevice(FormSet.Driver));
    if (Form == DEVICES_FORM) {
      if (!Mac) {
        AddFormSetLink(B, Slots, List, FormSet, static_cast<EFI_QUESTION_ID>(FIRST_FORM_SET_QUESTION + I));
      } else if (!NetworkLinked) {
        NetworkLinked = true;
        // The callback flag makes the browser report the choice, which gives Callback the chance
        // to fill the target form.
        B.Ref({DM_NETWORK_LIST_TITLE, DM_NETWORK_LIST_HELP, NETWORK_LIST_QUESTION, 0, 0, EFI_IFR_FLAG_CALLBACK},
              NETWORK_LIST_FORM);
      }
    } else if (Form == NETWORK_LIST_FORM) {
      // Taken before the entry is added, so it is the entry's own index, and Callback can turn the
      // question number back into it.
      const UINTN Index = Manager.NetworkCount;
      // One address can have several form sets but gets a single line; its form sets appear
      // together on the device form.
      if (!Mac || InNetworkList(Manager, Mac.Get()) || FIRST_NETWORK_QUESTION + Index > LAST_NETWORK_QUESTION) {
        continue;
      }
      const EFI_STRING_ID Text = Slots.Next(List, Mac.Get());
      if (Text == 0 || !AddToNetworkList(Manager, Mac, Text)) return EFI_OUT_OF_RESOURCES;
      B.Ref({Text, DM_NETWORK_DEVICE_HELP, static_cast<EFI_QUESTION_ID>(FIRST_NETWORK_QUESTION + Index), 0, 0,
             EFI_IFR_FLAG_CALLBACK},
            NETWORK_DEVICE_FORM);
    } else if (Mac && Manager.Selected && StrCmp(Mac.Get(), Manager.Selected.Get()) == 0) {
      AddFormSetLink(B, Slots, List, FormSet, static_cast<EFI_QUESTION_ID>(FIRST_FORM_SET_QUESTION + I));
    }
  }
  TRY_STATUS(B.Finish());
  return UpdateFormArea(List, Form, static_cast<UINT16>(AREA_LABEL_BASE + (Form - DEVICES_FORM)), AREA_END_LABEL,
                        B.Data(), B.Size());
}

EFI_STATUS Callback(EFI_BROWSER_ACTION Action, EFI_QUESTION_ID Question, UINT8, EFI_IFR_TYPE_VALUE* Value,
                    EFI_BROWSER_ACTION_REQUEST* Request) {
  // The forms are filled while a choice is being made; other browser actions are declined.
  if (gDeviceManager == nullptr || Action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
  if (Value == nullptr || Request == nullptr) return EFI_INVALID_PARAMETER;
  DEVICE_MANAGER& Manager = *gDeviceManager;
  if (Question >= FIRST_NETWORK_QUESTION && Question <= LAST_NETWORK_QUESTION) {
    const UINTN Index = Question - FIRST_NETWORK_QUESTION;
    // A number past the current list has no address behind it and is ignored.
    if (Index >= Manager.NetworkCount) return EFI_SUCCESS;
    // Selected is a copy of its own, because the list's texts are freed when the network list is
    // built again.
    Manager.Selected.Reset(StrDup(Manager.Network[Index].Mac));
    return BuildArea(Manager, NETWORK_DEVICE_FORM);
  }
  if (Question == NETWORK_LIST_QUESTION) return BuildArea(Manager, NETWORK_LIST_FORM);
  return EFI_SUCCESS;
}

}  // namespace

// Builds the static forms, registers them as a page and publishes the state, in that order.
// Failing at any of these steps leaves gDeviceManager null, so TearDownDeviceManager then does
// nothing.
EFI_STATUS SetUpDeviceManager() {
  IFR_BUILDER Forms;
  BuildForms(Forms);
  TRY_STATUS(Forms.Finish());
  POOL_PTR<DEVICE_MANAGER> Manager(PoolNew<DEVICE_MANAGER>());
  if (!Manager) return EFI_OUT_OF_RESOURCES;
  TRY_STATUS(RegisterPage(&Manager->Page, DEVICE_MANAGER_PATH_GUID, DEVICE_MANAGER_FORMSET_GUID, Forms.Data(),
                          Forms.Size(), DEVICE_MANAGER_TABLES, DEVICE_MANAGER_LANGUAGES, Callback));
  // BuildArea needs the string list of the registered page, so it comes after registration. Its
  // failure is not passed on: the page stays registered with its device area unfilled.
  gDeviceManager = Manager.Release();
  // The device list is filled once; the network pages when they are chosen.
  (void)BuildArea(*gDeviceManager, DEVICES_FORM);
  return EFI_SUCCESS;
}

void TearDownDeviceManager() {
  if (gDeviceManager == nullptr) return;
  // The page goes first, while the state Callback works on is still whole.
  UnregisterPage(&gDeviceManager->Page);
  ClearNetworkList(*gDeviceManager);
  // Network is a plain pointer, so the array is freed by hand, after the texts its entries own.
  FreePool(gDeviceManager->Network);
  PoolDelete(gDeviceManager);
  gDeviceManager = nullptr;
}
