/*
 * Shows the front page once: it registers a form set with an empty area, fills in banner and menu,
 * runs the browser and takes everything down again. The menu is built as a separate run of opcodes
 * and swapped in between two labels, because its languages and links are known only at run time.
 * While the browser runs, user actions arrive in Callback, which reaches the page through
 * gFrontPage. The page object lives on the stack of ShowFrontPage, so the registration and that
 * pointer must end before it returns.
 */
#include "portico/front_page.h"

#include "platform/browser/ifr_extensions.h"
#include "platform/hii/ifr_builder.h"
#include "portico/banner.h"
#include "portico/bootlib/platform_configuration.h"
#include "portico/bootlib/status_codes.h"
#include "portico/bootlib/form_set_class.h"
#include "portico/form_update.h"
#include "portico/front_page_strings.h"
#include "portico/hii_page.h"
#include "portico/language_menu.h"
#include "portico/package_strings.h"

namespace {

// The front page lists its own GUID as its class, which is what makes the
// display engine draw it in the front-page style.
constexpr EFI_GUID FRONT_PAGE_FORMSET_GUID = FRONT_PAGE_FORMSET_CLASS_GUID;
constexpr EFI_GUID FRONT_PAGE_PATH_GUID = {0x8e6d99ee, 0x7531, 0x48f8, {0x87, 0x45, 0x7f, 0x61, 0x44, 0x46, 0x8f, 0xf2}};

// Form ids, label numbers and question ids are separate number spaces, so the repeated 0x1000 does
// not clash.
constexpr EFI_FORM_ID FRONT_PAGE_FORM = 0x1000;
constexpr UINT16 AREA_START_LABEL = 0x1000;
constexpr UINT16 AREA_END_LABEL = 0xFFFF;
constexpr EFI_QUESTION_ID CONTINUE_QUESTION = 0x1000;
constexpr EFI_QUESTION_ID RESET_QUESTION = 0x1001;
constexpr EFI_QUESTION_ID FIRST_LINK_QUESTION = 0x2000;
// Link question ids stay below the 16-bit limit.
constexpr UINTN MAX_LINKS = 0xE000;

struct BANNER_PLACE {
  EFI_STRING_ID Title;
  UINT16 Line;
  UINT8 Alignment;
};

constexpr BANNER_PLACE BANNERS[] = {
    {FP_BANNER_PRODUCT, 1, IFR_BANNER_ALIGN_LEFT},     {FP_BANNER_PROCESSOR, 2, IFR_BANNER_ALIGN_LEFT},
    {FP_BANNER_SPEED, 2, IFR_BANNER_ALIGN_RIGHT},      {FP_BANNER_BIOS, 3, IFR_BANNER_ALIGN_LEFT},
    {FP_BANNER_MEMORY, 3, IFR_BANNER_ALIGN_RIGHT},     {FP_BANNER_LINE4_LEFT, 4, IFR_BANNER_ALIGN_LEFT},
    {FP_BANNER_LINE4_RIGHT, 4, IFR_BANNER_ALIGN_RIGHT}, {FP_BANNER_LINE5_LEFT, 5, IFR_BANNER_ALIGN_LEFT},
    {FP_BANNER_LINE5_RIGHT, 5, IFR_BANNER_ALIGN_RIGHT},
};

struct FRONT_PAGE {
  HII_PAGE Page;
  LANGUAGE_MENU Languages;
};

// The page callback receives no pointer to its page, hence this global. It is set only while
// ShowFrontPage has the page registered, and null makes Callback refuse.
constinit FRONT_PAGE* gFrontPage = nullptr;

void BuildForms(IFR_BUILDER& B) {
  B.FormSet(FRONT_PAGE_FORMSET_GUID, FP_TITLE, FP_TITLE, &FRONT_PAGE_FORMSET_GUID, 1);
  B.DefaultStore(FP_TITLE, 0);
  B.DefaultStore(FP_TITLE, 1);
  B.Form(FRONT_PAGE_FORM, FP_TITLE);
  for (const BANNER_PLACE& Place : BANNERS) B.Banner(Place.Title, Place.Line, Place.Alignment);
  // The two labels stand next to each other, leaving an empty area for FillMenu. The two End calls
  // then close the form and the form set, in that order.
  B.Label(AREA_START_LABEL);
  B.Label(AREA_END_LABEL);
  B.End();
  B.End();
}

void SetBannerString(EFI_HII_HANDLE List, EFI_STRING_ID Id, const POOL_PTR<CHAR16>& Text) {
  // A text that could not be read leaves the string as it is.
  if (Text) (void)SetPackageString(List, Id, Text.Get());
}

// Lines the platform leaves alone keep what the package says; line 5 left
// warns when the platform was built with test keys.
void FillBanner(EFI_HII_HANDLE List) {
  if (PlatformTestKeyPresent()) (void)CopyPackageString(List, FP_TEST_KEY, FP_BANNER_LINE5_LEFT);
  const BANNER_TEXTS Texts = ReadBannerTexts(SMBIOS_RECORDS::FromFirmware());
  SetBannerString(List, FP_BANNER_PRODUCT, Texts.ProductName);
  SetBannerString(List, FP_BANNER_PROCESSOR, Texts.ProcessorVersion);
  SetBannerString(List, FP_BANNER_SPEED, Texts.ProcessorSpeed);
  SetBannerString(List, FP_BANNER_BIOS, Texts.BiosVersion);
  SetBannerString(List, FP_BANNER_MEMORY, Texts.MemorySize);
}

// A string of another list copied into the front page's, in each language
// the source has; "Missing String" when the source has none.
EFI_STRING_ID CopyString(EFI_HII_HANDLE To, EFI_HII_HANDLE From, EFI_STRING_ID Id) {
  // A string id is valid only within its own package list, so a link's title and help must be
  // copied before this form can refer to them.
  const EFI_STRING_ID New = Id == 0 ? 0 : CopyStringBetween(To, From, Id);
  return New == 0 ? EFI_STRING_ID{FP_MISSING_STRING} : New;
}

EFI_STATUS AddLinks(IFR_BUILDER& B, EFI_HII_HANDLE List) {
  STATUS_OR<FORM_SET_LIST> Found = FindFormSetsOfClass(FRONT_PAGE_CLASS_GUID);
  if (Found.IsError()) return Found.Status();
  const FORM_SET_LIST& Links = Found.Value();
  for (UINTN I = 0; I < Links.Count && I < MAX_LINKS; ++I) {
    const FORM_SET_INFO& Link = Links.Items[I];
    const IFR_QUESTION Question = {CopyString(List, Link.List, Link.Title), CopyString(List, Link.List, Link.Help),
                                   static_cast<EFI_QUESTION_ID>(FIRST_LINK_QUESTION + I), 0, 0, 0};
    // The path text ties the link to one driver's device, which matters when several drivers carry
    // the same form set GUID. Without a text, or if it cannot be stored, the link falls back to
    // the GUID alone.
    POOL_PTR<CHAR16> Path(DriverPathText(Link.Driver));
    const EFI_STRING_ID PathId = Path ? NewPackageString(List, Path.Get()) : 0;
    if (PathId != 0) {
      B.RefDevicePath(Question, 0, 0, Link.Guid, PathId);
    } else {
      B.RefFormSet(Question, 0, 0, Link.Guid);
    }
  }
  return EFI_SUCCESS;
}

// Loads the languages before building their question, then adds the links, Continue and Reset. New
// strings enter the list before the opcodes naming them, and the form is replaced only once the
// builder reports no error.
EFI_STATUS FillMenu(FRONT_PAGE& Front) {
  const EFI_HII_HANDLE List = Front.Page.Strings;
  TRY_STATUS(Front.Languages.Load(List));
  IFR_BUILDER B;
  Front.Languages.Build(B, FP_SELECT_LANGUAGE, FP_SELECT_LANGUAGE_HELP);
  B.Subtitle(FP_BLANK, 0);
  TRY_STATUS(AddLinks(B, List));
  B.Subtitle(FP_BLANK, 0);
  B.Action({FP_CONTINUE, FP_CONTINUE, CONTINUE_QUESTION, 0, 0, EFI_IFR_FLAG_CALLBACK});
  B.Action({FP_RESET, FP_RESET, RESET_QUESTION, 0, 0, EFI_IFR_FLAG_CALLBACK});
  TRY_STATUS(B.Finish());
  return UpdateFormArea(List, FRONT_PAGE_FORM, AREA_START_LABEL, AREA_END_LABEL, B.Data(), B.Size());
}

EFI_STATUS Callback(EFI_BROWSER_ACTION Action, EFI_QUESTION_ID Question, UINT8, EFI_IFR_TYPE_VALUE* Value,
                    EFI_BROWSER_ACTION_REQUEST* Request) {
  // Link questions start at 0x2000 and carry no callback flag; what this page handles runs from
  // Continue up to the language question.
  if (gFrontPage == nullptr || Question < CONTINUE_QUESTION || Question > LANGUAGE_QUESTION) return EFI_UNSUPPORTED;
  if (Action == EFI_BROWSER_ACTION_RETRIEVE) {
    if (Question != LANGUAGE_QUESTION) return EFI_UNSUPPORTED;
    if (Value == nullptr) return EFI_INVALID_PARAMETER;
    Value->u8 = gFrontPage->Languages.Current();
    return EFI_SUCCESS;
  }
  if (Action != EFI_BROWSER_ACTION_CHANGED) return EFI_UNSUPPORTED;
  if (Value == nullptr || Request == nullptr) return EFI_INVALID_PARAMETER;
  switch (Question) {
    case CONTINUE_QUESTION:
      *Request = EFI_BROWSER_ACTION_REQUEST_EXIT;
      return EFI_SUCCESS;
    case RESET_QUESTION:
      // The cold reset happens right here and does not return when it works, so this path does not
      // go through ResetRequested.
      gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
      return EFI_SUCCESS;
    // Takes whatever else the range check lets through as the language question, so a new question
    // id inside that range needs its own case above.
    default:
      return gFrontPage->Languages.Choose(Value->u8);
  }
}

}  // namespace

EFI_STATUS ShowFrontPage(const EFI_FORM_BROWSER2_PROTOCOL* Browser, bool* ResetRequested) {
  *ResetRequested = false;
  IFR_BUILDER Forms;
  BuildForms(Forms);
  TRY_STATUS(Forms.Finish());
  FRONT_PAGE Front;
  // RegisterPage undoes its own work on failure, so returning early here leaves nothing behind.
  TRY_STATUS(RegisterPage(&Front.Page, FRONT_PAGE_PATH_GUID, FRONT_PAGE_FORMSET_GUID, Forms.Data(), Forms.Size(),
                          FRONT_PAGE_TABLES, FRONT_PAGE_LANGUAGES, Callback));
  gFrontPage = &Front;
  FillBanner(Front.Page.Strings);
  // The status is kept rather than returned at once, because the cleanup below must also run when
  // filling the menu fails.
  EFI_STATUS Status = FillMenu(Front);
  if (!EFI_ERROR(Status)) {
    ReportProgress(EFI_SOFTWARE_DXE_BS_DRIVER | EFI_SW_PC_INPUT_WAIT);
    EFI_HII_HANDLE Handle = Front.Page.Strings;
    EFI_GUID Guid = FRONT_PAGE_FORMSET_GUID;
    EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
    Status = Browser->SendForm(Browser, &Handle, 1, &Guid, 0, nullptr, &Request);
    *ResetRequested = Request == EFI_BROWSER_ACTION_REQUEST_RESET;
  }
  // Cleared first, so a callback arriving during removal is refused. The languages are released
  // after the page is gone.
  gFrontPage = nullptr;
  UnregisterPage(&Front.Page);
  Front.Languages.Clear();
  return Status;
}
