// A driver-and-application for the browser's tests. It registers a form set
// that uses every opcode the browser handles (built with IFR_BUILDER), a
// second form set to reference, and on its own handle a vendor device path
// and a configuration access protocol over a 32-byte buffer store and a
// name/value store; then it calls SendForm and prints what became of its
// stores, its variable and the database.
//
// The configuration access logs what it is asked ("driver: extract ...",
// "driver: route ...") and every callback ("callback ACTION 0xQID value");
// form-open and form-close are logged for question 0x100C only, retrieve for
// 0x100B only. Words of the load options choose the driver's behaviour:
//   update      the changed callback of 0x100C adds a checkbox (0x1100) in
//               the label area
//   refuse      changing 0x1001 to 2 is refused
//   request=N   the changed callback of 0x100C returns action request N
//   noroute     RouteConfig fails, so saving the buffer store fails
//   var         the variable store's variable exists at the start
//   data        the changed callback of 0x1001 reads the browser's buffer
//               (BrowserCallback) and writes 77 into Count
//   bad=KIND    registers a malformed form set instead: truncated, unclosed,
//               unknown-op, past-store
//   smoke       registers a small form set instead: the variable store's two
//               questions (0x100A first) on form 0x1000
//   reboot      resets the system (warm) when the variable store's variable
//               was first written during this run, so that a second run shows
//               it kept
#include "platform/browser/form_browser_keys.h"
#include "platform/hii/ifr_builder.h"
#include "platform/hii/string_package.h"
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/form_browser2.h"
#include "platform/uefi/protocols/hii_config_routing.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/lib/formatter.h"

namespace {

constexpr EFI_GUID FIXTURE_FORMSET = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x01}};
constexpr EFI_GUID OTHER_FORMSET = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x02}};
constexpr EFI_GUID STORE_GUID = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x03}};
constexpr EFI_GUID VARIABLE_GUID = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x04}};
constexpr EFI_GUID NAME_VALUE_GUID = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x05}};
constexpr EFI_GUID EVENT_GROUP = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x06}};
constexpr EFI_GUID VENDOR_OPCODE = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x07}};
// S_PATH_TEXT spells this id out as VenHw(...), and gPath carries it in binary. The two must
// change together, or the reference by device path no longer leads to this driver's handle.
constexpr EFI_GUID DEVICE_GUID = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x08}};
constexpr EFI_GUID MAIN_LIST = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x09}};
constexpr EFI_GUID OTHER_LIST = {0x6b1e0c2a, 0x11d3, 0x4f57, {0x9a, 0x60, 0x2c, 0x84, 0x1d, 0x7e, 0x33, 0x0a}};

constexpr UINT32 VARIABLE_ATTRIBUTES = 0x7;  // non-volatile, boot service, runtime
// BuildMain lays the store out as Mode at 0, Enabled at 1, Count at 2-3, Name at 4-19 (eight
// characters of two bytes), Day at 20-23, Hour at 24-26, Order at 27-29 and the added checkbox at
// 30. FillStore and ExchangeBrowserData use the same offsets as plain numbers, so moving a
// question means changing them too.
constexpr UINTN STORE_SIZE = 32;
constexpr UINT8 U8 = EFI_IFR_TYPE_NUM_SIZE_8;
constexpr UINT8 U16 = EFI_IFR_TYPE_NUM_SIZE_16;

// Ids start at 2 because string 1 of a package holds the language's name and 0 means no string.
enum STRING : EFI_STRING_ID {
  S_TITLE = 2, S_MAIN, S_SETTINGS, S_MODE, S_OFF, S_ON, S_AUTO, S_ENABLED, S_COUNT, S_NO13, S_NO50, S_NAME, S_TESSEL,
  S_DAY, S_HOUR, S_ORDER, S_ONE, S_TWO, S_THREE, S_MODE_ON, S_LEVEL, S_VAR_FLAG, S_VAR_CHOICE, S_RED, S_GREEN,
  S_BLUE, S_LOCAL, S_LARGE, S_SECRET, S_NEVER, S_LOCKED, S_CLOCK, S_EVENT, S_APPLY, S_DEFAULTS, S_DETAILS,
  S_DETAIL_COUNT, S_OTHER, S_OTHER_BY_PATH, S_PATH_TEXT, S_NESTED, S_REMOVE, S_DETAIL, S_ADDED, S_STANDARD,
  S_MANUFACTURING,
};

constexpr HII_STRING STRINGS[] = {
    {S_TITLE, u"Fixture"}, {S_MAIN, u"Main"}, {S_SETTINGS, u"Settings"}, {S_MODE, u"Mode"}, {S_OFF, u"Off"},
    {S_ON, u"On"}, {S_AUTO, u"Auto"}, {S_ENABLED, u"Enabled"}, {S_COUNT, u"Count"},
    {S_NO13, u"13 cannot be saved"}, {S_NO50, u"50 is not allowed"}, {S_NAME, u"Name"}, {S_TESSEL, u"Tessel"},
    {S_DAY, u"Day"}, {S_HOUR, u"Hour"}, {S_ORDER, u"Order"}, {S_ONE, u"One"}, {S_TWO, u"Two"}, {S_THREE, u"Three"},
    {S_MODE_ON, u"Mode is on"}, {S_LEVEL, u"Level"}, {S_VAR_FLAG, u"Var flag"}, {S_VAR_CHOICE, u"Var choice"},
    {S_RED, u"Red"}, {S_GREEN, u"Green"}, {S_BLUE, u"Blue"}, {S_LOCAL, u"Local"}, {S_LARGE, u"Local is large"},
    {S_SECRET, u"Secret"}, {S_NEVER, u"Never"}, {S_LOCKED, u"Locked text"}, {S_CLOCK, u"Clock"},
    {S_EVENT, u"Event"}, {S_APPLY, u"Apply"}, {S_DEFAULTS, u"Defaults"}, {S_DETAILS, u"Details"},
    {S_DETAIL_COUNT, u"Detail count"}, {S_OTHER, u"Other"}, {S_OTHER_BY_PATH, u"Other by path"},
    {S_PATH_TEXT, u"VenHw(6B1E0C2A-11D3-4F57-9A60-2C841D7E3308)"}, {S_NESTED, u"Nested"}, {S_REMOVE, u"Remove"},
    {S_DETAIL, u"Detail"}, {S_ADDED, u"Added"}, {S_STANDARD, u"Standard"}, {S_MANUFACTURING, u"Manufacturing"},
};
constexpr HII_STRING_TABLE MAIN_TABLE = {"en-US", u"English", STRINGS, sizeof(STRINGS) / sizeof(STRINGS[0])};

// The second package list has its own strings, so O_TITLE and S_TITLE can both be 2.
enum OTHER_STRING : EFI_STRING_ID { O_TITLE = 2, O_PAGE, O_FLAG };
constexpr HII_STRING OTHER_STRINGS[] = {{O_TITLE, u"Other set"}, {O_PAGE, u"Other page"}, {O_FLAG, u"Other flag"}};
// The 3 is the number of entries in OTHER_STRINGS and has to grow with it.
constexpr HII_STRING_TABLE OTHER_TABLE = {"en-US", u"English", OTHER_STRINGS, 3};

#pragma pack(push, 1)
// Device-path nodes are read as bytes laid end to end, so End has to start right after the 4-byte
// header and the 16-byte GUID, at offset 20, which is the length gPath gives its first node.
struct VENDOR_PATH {
  EFI_DEVICE_PATH_PROTOCOL Node;
  EFI_GUID Guid;
  EFI_DEVICE_PATH_PROTOCOL End;
};
#pragma pack(pop)

// The options of this run and the driver's side of the questions. It lives on EfiMain's stack and
// is reached through gFixture.
struct FIXTURE {
  bool Update = false;
  bool Refuse = false;
  bool NoRoute = false;
  bool Data = false;
  bool Smoke = false;
  bool Reboot = false;
  EFI_BROWSER_ACTION_REQUEST ApplyRequest = EFI_BROWSER_ACTION_REQUEST_NONE;
  // Points into the load options just after "bad=", so other options may follow the kind; BuildBad
  // compares it with IsWord for that reason.
  const CHAR16* Bad = nullptr;
  // Set before the first update, so that later changes of 0x100C do not replace the forms again.
  bool Updated = false;
  UINT8 Store[STORE_SIZE] = {};
  UINT16 Level = 3;
  // Question 0x100B has no storage: the callback hands this value out on retrieve and takes the
  // new one on changed.
  UINT8 Local = 42;
  CHAR16 Password[16] = {};
  // True between a correct old password and the new one that follows it.
  bool PasswordVerified = false;
  EFI_HII_HANDLE Main = nullptr;
  EFI_HII_HANDLE Other = nullptr;
  EFI_HANDLE Handle = nullptr;
};

// The protocol functions ignore their own interface pointer and find their state here. It is valid
// from the start of EfiMain until the protocols are uninstalled.
constinit FIXTURE* gFixture = nullptr;
constinit EFI_HII_DATABASE_PROTOCOL* gDatabase = nullptr;

void Print(const CHAR16* Format, ...) {
  CHAR16 Line[600];
  VA_LIST Marker;
  VA_START(Marker, Format);
  (void)FormatTextV(Line, sizeof(Line), Format, Marker);
  VA_END(Marker);
  (void)gST->ConOut->OutputString(gST->ConOut, Line);
}

// Opcodes are written in the order they are read, and End closes the innermost open scope. Form
// sets, forms, one-of and ordered lists and conditions open a scope by themselves; other opcodes
// do so when given IFR_SCOPE::OPEN. A missing or extra End shifts the nesting of what follows it.
void BuildMain(IFR_BUILDER& B, bool WithAdded) {
  B.FormSet(FIXTURE_FORMSET, S_TITLE, 0, &FIXTURE_FORMSET, 1);
  B.Guid(VENDOR_OPCODE, "ab", 2);
  B.DefaultStore(S_STANDARD, EFI_HII_DEFAULT_CLASS_STANDARD);
  B.DefaultStore(S_MANUFACTURING, EFI_HII_DEFAULT_CLASS_MANUFACTURING);
  // The store numbers 1, 2 and 3 are the fourth member of the question headers below, which read
  // prompt, help, question id, store, offset or name, flags. Store 0 stands for a question without
  // storage.
  B.VarStore(STORE_GUID, 1, STORE_SIZE, "FixtureData");
  // Of the four bytes, the flag (0x1009) uses byte 0 and the choice (0x100A) byte 1. BuildSmoke
  // declares the same layout.
  B.VarStoreEfi(2, VARIABLE_GUID, VARIABLE_ATTRIBUTES, 4, "FixtureVar");
  B.VarStoreNameValue(3, NAME_VALUE_GUID);
  B.Form(0x1000, S_MAIN);
  B.Subtitle(S_SETTINGS, 0, 0, IFR_SCOPE::OPEN);
  B.OneOf({S_MODE, 0, 0x1001, 1, 0, EFI_IFR_FLAG_CALLBACK}, EFI_IFR_NUMERIC_SIZE_1, 0, 2, 0);
  B.Option(S_OFF, 0, U8, 0);
  B.Option(S_ON, EFI_IFR_OPTION_DEFAULT, U8, 1);
  B.Option(S_AUTO, EFI_IFR_OPTION_DEFAULT_MFG, U8, 2);
  B.End();
  B.CheckBox({S_ENABLED, 0, 0x1002, 1, 1, 0}, EFI_IFR_CHECKBOX_DEFAULT);
  B.Numeric({S_COUNT, 0, 0x1003, 1, 2, 0}, EFI_IFR_NUMERIC_SIZE_2 | EFI_IFR_DISPLAY_UINT_DEC, 1, 100, 1,
            IFR_SCOPE::OPEN);
  // The value type has to match the two-byte question: a standard default of 10 and a
  // manufacturing default of 20.
  B.Default(EFI_HII_DEFAULT_CLASS_STANDARD, U16, 10);
  B.Default(EFI_HII_DEFAULT_CLASS_MANUFACTURING, U16, 20);
  // The two conditions act at different times. A Count of 50 is refused when it is entered, while
  // 13 can be entered but stops the form from being submitted.
  B.NoSubmitIf(S_NO13);
  B.EqIdVal(0x1003, 13);
  B.End();
  B.InconsistentIf(S_NO50);
  B.EqIdVal(0x1003, 50);
  B.End();
  // Closes the numeric; the End after it closes the subtitle opened before Mode.
  B.End();
  B.End();
  B.String({S_NAME, 0, 0x1004, 1, 4, EFI_IFR_FLAG_RECONNECT_REQUIRED}, 2, 8, 0, IFR_SCOPE::OPEN);
  B.Default(EFI_HII_DEFAULT_CLASS_STANDARD, EFI_IFR_TYPE_STRING, S_TESSEL);
  B.End();
  EFI_IFR_TYPE_VALUE Value = {};
  // The value is a union, so the date's default has to be written before the time overwrites it
  // below.
  Value.date = {2025, 1, 31};
  B.Date({S_DAY, 0, 0x1005, 1, 20, 0}, 0, IFR_SCOPE::OPEN);
  B.Default(EFI_HII_DEFAULT_CLASS_STANDARD, EFI_IFR_TYPE_DATE, Value);
  B.End();
  Value.time = {12, 30, 0};
  B.Time({S_HOUR, 0, 0x1006, 1, 24, 0}, 0, IFR_SCOPE::OPEN);
  B.Default(EFI_HII_DEFAULT_CLASS_STANDARD, EFI_IFR_TYPE_TIME, Value);
  B.End();
  B.OrderedList({S_ORDER, 0, 0x1007, 1, 27, 0}, 3);
  B.Option(S_ONE, 0, U8, 1);
  B.Option(S_TWO, 0, U8, 2);
  B.Option(S_THREE, 0, U8, 3);
  B.End();
  // The text is hidden while Mode is 0 (Off), whereas the condition after it leaves Level visible
  // but not editable while Enabled is 0.
  B.SuppressIf();
  B.EqIdVal(0x1001, 0);
  B.Text(S_MODE_ON, 0);
  B.End();
  B.GrayOutIf();
  B.EqIdVal(0x1002, 0);
  // For a name/value store the fifth member is a string id, not an offset. The text of S_LEVEL is
  // thus the name in the configuration strings, and ExtractConfig and RouteConfig search for that
  // same "Level".
  B.Numeric({S_LEVEL, 0, 0x1008, 3, S_LEVEL, 0}, EFI_IFR_NUMERIC_SIZE_2 | EFI_IFR_DISPLAY_UINT_DEC, 0, 9, 1);
  B.End();
  B.CheckBox({S_VAR_FLAG, 0, 0x1009, 2, 0, EFI_IFR_FLAG_RESET_REQUIRED});
  B.OneOf({S_VAR_CHOICE, 0, 0x100A, 2, 1, 0}, EFI_IFR_NUMERIC_SIZE_1, 0, 2, 0);
  B.Option(S_RED, 0, U8, 0);
  B.Option(S_GREEN, EFI_IFR_OPTION_DEFAULT, U8, 1);
  B.Option(S_BLUE, 0, U8, 2);
  B.End();
  B.Numeric({S_LOCAL, 0, 0x100B, 0, 0, EFI_IFR_FLAG_CALLBACK}, EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_UINT_DEC, 0,
            255, 1, IFR_SCOPE::OPEN);
  B.Refresh(5);
  // The expression is in postfix order: the question's value, then 200, then the comparison. A
  // value of 201 gives the warning and 200 does not.
  B.WarningIf(S_LARGE, 0);
  B.QuestionRef(0x100B);
  B.Uint8(200);
  B.Operator(EFI_IFR_GREATER_THAN_OP);
  B.End();
  B.End();
  B.Password({S_SECRET, 0, 0x1012, 0, 0, EFI_IFR_FLAG_CALLBACK}, 2, 8);
  // The condition is the constant TRUE, so the checkbox inside is disabled for good.
  B.DisableIf();
  B.Operator(EFI_IFR_TRUE_OP);
  B.CheckBox({S_NEVER, 0, 0x1013, 0, 0, 0});
  B.End();
  B.Text(S_LOCKED, 0, 0, IFR_SCOPE::OPEN);
  B.Locked();
  B.End();
  // With this flag the question shows the system clock's time instead of a stored value, and the
  // refresh below rereads it at an interval of one second.
  B.Time({S_CLOCK, 0, 0x1014, 0, 0, 0}, QF_TIME_STORAGE_TIME, IFR_SCOPE::OPEN);
  B.Refresh(1);
  B.End();
  B.Numeric({S_EVENT, 0, 0x1017, 0, 0, 0}, EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_UINT_DEC, 0, 9, 1,
            IFR_SCOPE::OPEN);
  B.RefreshId(EVENT_GROUP);
  B.End();
  B.Action({S_APPLY, 0, 0x100C, 0, 0, EFI_IFR_FLAG_CALLBACK});
  B.ResetButton(S_DEFAULTS, 0, EFI_HII_DEFAULT_CLASS_STANDARD);
  // Four kinds of reference follow: to a form, to a question on a form, to a form set by GUID, and
  // to a form set by GUID on the device that S_PATH_TEXT names. Form 0 leaves the choice to the
  // target set, which means its first form.
  B.Ref({S_DETAILS, 0, 0x100D, 0, 0, 0}, 0x2000);
  B.RefQuestion({S_DETAIL_COUNT, 0, 0x100E, 0, 0, 0}, 0x2000, 0x2001);
  B.RefFormSet({S_OTHER, 0, 0x100F, 0, 0, 0}, 0, 0, OTHER_FORMSET);
  B.RefDevicePath({S_OTHER_BY_PATH, 0, 0x1010, 0, 0, 0}, 0, 0, OTHER_FORMSET, S_PATH_TEXT);
  B.Action({S_NESTED, 0, 0x1015, 0, 0, EFI_IFR_FLAG_CALLBACK});
  B.Action({S_REMOVE, 0, 0x1016, 0, 0, EFI_IFR_FLAG_CALLBACK});
  // The two labels bracket the place where AddQuestion's rebuilt form set has one more checkbox.
  // Label numbers are separate from form ids, so 0x1000 can be both.
  B.Label(0x1000);
  if (WithAdded) B.CheckBox({S_ADDED, 0, 0x1100, 1, 30, 0});
  B.Label(0xFFFF);
  B.End();
  B.Form(0x2000, S_DETAILS);
  B.ModalTag();
  B.Numeric({S_DETAIL, 0, 0x2001, 0, 0, 0}, EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_UINT_DEC, 0, 9, 1,
            IFR_SCOPE::OPEN);
  B.Default(EFI_HII_DEFAULT_CLASS_STANDARD, U8, 5);
  B.End();
  B.End();
  B.End();
}

// One form with a checkbox that has no storage. It is the target of BuildMain's form-set
// references and of the SendForm nested in Callback.
void BuildOther(IFR_BUILDER& B) {
  B.FormSet(OTHER_FORMSET, O_TITLE, 0, &OTHER_FORMSET, 1);
  B.Form(0x3000, O_PAGE);
  B.CheckBox({O_FLAG, 0, 0x3001, 0, 0, 0});
  B.End();
  B.End();
}

// Whether Text starts with Word, a whole blank-separated word (or, when Word
// ends with "=", a valued one).
bool IsWord(const CHAR16* Text, const CHAR16* Word) {
  // Word must not be empty, as its last character is read. The character after the match decides:
  // "var" does not match "variable", while "bad=" matches "bad=truncated" because of its equals
  // sign. Text[Length] is reached after a full match, so it is at most the terminator.
  const UINTN Length = StrLen(Word);
  return StrnCmp(Text, Word, Length) == 0 && (Word[Length - 1] == u'=' || Text[Length] == u' ' || Text[Length] == 0);
}

// The text after Word in the blank-separated options; nullptr when it is not there.
const CHAR16* FindOption(const CHAR16* Options, const CHAR16* Word) {
  // Matches are tried at word starts, so the "data" in "bad=data" is not found. For "update
  // request=3", looking for "request=" skips "update" and returns the text "3". The scan relies on
  // a terminating zero.
  for (const CHAR16* At = Options; *At != 0;) {
    while (*At == u' ') ++At;
    if (IsWord(At, Word)) return At + StrLen(Word);
    while (*At != 0 && *At != u' ') ++At;
  }
  return nullptr;
}

// What a firmware without a setup page can show at least: a setting kept in
// a UEFI variable.
void BuildSmoke(IFR_BUILDER& B) {
  // Store number, offsets and question ids are those of BuildMain, but the choice comes first and
  // the flag does not ask for a reset. The strings still come from MAIN_TABLE.
  B.FormSet(FIXTURE_FORMSET, S_TITLE, 0, &FIXTURE_FORMSET, 1);
  B.VarStoreEfi(2, VARIABLE_GUID, VARIABLE_ATTRIBUTES, 4, "FixtureVar");
  B.Form(0x1000, S_MAIN);
  B.OneOf({S_VAR_CHOICE, 0, 0x100A, 2, 1, 0}, EFI_IFR_NUMERIC_SIZE_1, 0, 2, 0);
  B.Option(S_RED, 0, U8, 0);
  B.Option(S_GREEN, EFI_IFR_OPTION_DEFAULT, U8, 1);
  B.Option(S_BLUE, 0, U8, 2);
  B.End();
  B.CheckBox({S_VAR_FLAG, 0, 0x1009, 2, 0, 0});
  B.End();
  B.End();
}

// An attempt to read the variable serves as the test. The 8-byte buffer has room for the 4 bytes
// this driver stores; a longer variable would make the read fail and count as absent.
bool VariableExists() {
  UINT8 Variable[8];
  UINTN Size = sizeof(Variable);
  return !EFI_ERROR(gRT->GetVariable(u"FixtureVar", &VARIABLE_GUID, nullptr, &Size, Variable));
}

// Malformed form sets, each with its fault near the end.
void BuildBad(IFR_BUILDER& B, const CHAR16* Kind) {
  B.FormSet(FIXTURE_FORMSET, S_TITLE, 0, &FIXTURE_FORMSET, 1);
  B.VarStore(STORE_GUID, 1, 4, "FixtureData");
  B.Form(0x1000, S_MAIN);
  if (IsWord(Kind, u"unknown-op")) {
    // An expression opcode the browser does not evaluate: logged, FALSE.
    B.SuppressIf();
    // A length of 3 is the two-byte opcode header plus one byte of payload, so this opcode is well
    // formed in size.
    B.Raw(EFI_IFR_SPAN_OP, 3, false, "\x01", 1);
    B.Text(S_MODE_ON, 0);
    B.End();
  }
  // Two bytes at offset 3 cover bytes 3 and 4 of a store that ends after byte 3.
  if (IsWord(Kind, u"past-store")) B.Numeric({S_COUNT, 0, 0x1003, 1, 3, 0}, EFI_IFR_NUMERIC_SIZE_2, 0, 9, 1);
  B.CheckBox({S_ENABLED, 0, 0x1002, 1, 1, 0});
  B.End();
  if (!IsWord(Kind, u"unclosed")) B.End();
  // The header claims 40 bytes while 4 are written, two of header and two of payload, so the
  // opcode runs 36 bytes past the end of the forms.
  if (IsWord(Kind, u"truncated")) B.Raw(EFI_IFR_TEXT_OP, 40, false, "\x01\x02", 2);
}

// The text after the header of a configuration string, for the log.
const CHAR16* Body(const CHAR16* Text) {
  // The header ends with the PATH element. The search for the next ampersand starts one character
  // on, so as not to find the one in "&PATH=" itself; a request ending in
  // "&PATH=00&OFFSET=0&WIDTH=1" is logged as "&OFFSET=0&WIDTH=1". A header with nothing after it
  // gives an empty text, and text without a PATH is returned whole.
  const CHAR16* Path = Text == nullptr ? nullptr : StrStr(Text, u"&PATH=");
  if (Path == nullptr) return Text == nullptr ? u"(all)" : Text;
  const CHAR16* Next = StrChr(Path + 1, u'&');
  return Next == nullptr ? u"" : Next;
}

// A name/value store has no name, so its header holds an empty NAME element. The buffer store's
// header has "FixtureData" encoded there, which keeps the two apart.
bool IsNameValueRequest(const CHAR16* Text) { return Text != nullptr && StrStr(Text, u"&NAME=&") != nullptr; }

// Answers a request with the current values. For the buffer store the routing protocol turns
// OFFSET and WIDTH elements into values from Store; for the name/value store the answer is put
// together here, as there is no block to convert.
EFI_STATUS EFIAPI ExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* Request, const CHAR16** Progress,
                                EFI_STRING* Results) {
  if (Progress == nullptr || Results == nullptr) return EFI_INVALID_PARAMETER;
  Print(u"driver: extract %s\n", Body(Request));
  *Progress = Request;
  if (Request == nullptr) return EFI_NOT_FOUND;
  auto* Routing = LocateOrNull<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  if (IsNameValueRequest(Request)) {
    const CHAR16* Name = StrStr(Request, u"&Level");
    if (Name == nullptr) return EFI_NOT_FOUND;
    CHAR16 Value[8];
    (void)FormatText(Value, sizeof(Value), u"%04x", gFixture->Level);
    STRING_BUILDER Text;
    // The 6 is the length of "&Level": the request is kept up to the end of that name and the
    // value appended. With Level at 3 the result ends in "&Level=0003", and whatever followed the
    // name is dropped.
    if (!Text.TryAppend(CHAR16_VIEW(Request, static_cast<UINTN>(Name - Request) + 6)) || !Text.TryAppendChar(u'=') ||
        !Text.TryAppend(Value)) {
      return EFI_OUT_OF_RESOURCES;
    }
    *Results = Text.Release();
    return EFI_SUCCESS;
  }
  return Routing->BlockToConfig(Routing, Request, gFixture->Store, STORE_SIZE, Results, Progress);
}

// The reverse of ExtractConfig: it takes new values into Store or Level. Progress is set to the
// start first, so an early failure reports that nothing was processed.
EFI_STATUS EFIAPI RouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* Config, const CHAR16** Progress) {
  if (Config == nullptr || Progress == nullptr) return EFI_INVALID_PARAMETER;
  Print(u"driver: route %s\n", Body(Config));
  *Progress = Config;
  // This comes after the log line, so a refused save still shows in the output, and before the
  // split, so it covers both stores.
  if (gFixture->NoRoute) return EFI_DEVICE_ERROR;
  if (IsNameValueRequest(Config)) {
    const CHAR16* Value = StrStr(Config, u"&Level=");
    if (Value == nullptr) return EFI_INVALID_PARAMETER;
    UINT16 Level = 0;
    // The 7 skips "&Level=", and hexadecimal digits are taken up to the next element or the end.
    // For "001f" the value goes 0, 0, 1, 31.
    for (const CHAR16* Digit = Value + 7; *Digit != 0 && *Digit != u'&'; ++Digit) {
      const CHAR16 C = CharToUpperAscii(*Digit);
      Level = static_cast<UINT16>(Level * 16 + (C >= u'A' ? C - u'A' + 10 : C - u'0'));
    }
    gFixture->Level = Level;
    return EFI_SUCCESS;
  }
  auto* Routing = LocateOrNull<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  UINTN Size = STORE_SIZE;
  return Routing->ConfigToBlock(Routing, Config, gFixture->Store, &Size, Progress);
}

const CHAR16* ActionName(EFI_BROWSER_ACTION Action) {
  switch (Action) {
    case EFI_BROWSER_ACTION_CHANGING: return u"changing";
    case EFI_BROWSER_ACTION_CHANGED: return u"changed";
    case EFI_BROWSER_ACTION_RETRIEVE: return u"retrieve";
    case EFI_BROWSER_ACTION_FORM_OPEN: return u"form-open";
    case EFI_BROWSER_ACTION_FORM_CLOSE: return u"form-close";
    case EFI_BROWSER_ACTION_SUBMITTED: return u"submitted";
    default: return u"other";
  }
}

// Type tells which member of the union is filled, and reading another would print unrelated bytes.
// A null value prints nothing.
void PrintCallbackValue(UINT8 Type, const EFI_IFR_TYPE_VALUE* Value) {
  if (Value == nullptr) return;
  switch (Type) {
    case EFI_IFR_TYPE_STRING: {
      CHAR16 Text[64] = {};
      UINTN Size = sizeof(Text);
      auto* Strings = LocateOrNull<EFI_HII_STRING_PROTOCOL>();
      // The value is a string id in the fixture's own package list, not text. Text starts zeroed,
      // so id 0 prints as an empty string.
      if (Value->string != 0 && Strings != nullptr) {
        (void)Strings->GetString(Strings, "en-US", gFixture->Main, Value->string, Text, &Size, nullptr);
      }
      Print(u" \"%s\"", Text);
      return;
    }
    case EFI_IFR_TYPE_BOOLEAN:
      Print(u" %s", Value->b ? u"on" : u"off");
      return;
    case EFI_IFR_TYPE_BUFFER: {
      // Such a value is raw bytes from the start of the union; the three printed are the ordered
      // list's three entries.
      const auto* Bytes = reinterpret_cast<const UINT8*>(Value);
      Print(u" %d,%d,%d", Bytes[0], Bytes[1], Bytes[2]);
      return;
    }
    case EFI_IFR_TYPE_DATE:
      Print(u" %04d-%02d-%02d", Value->date.Year, Value->date.Month, Value->date.Day);
      return;
    case EFI_IFR_TYPE_TIME:
      Print(u" %02d:%02d:%02d", Value->time.Hour, Value->time.Minute, Value->time.Second);
      return;
    case EFI_IFR_TYPE_REF:
      Print(u" form 0x%x", Value->ref.FormId);
      return;
    case EFI_IFR_TYPE_ACTION:
      return;
    default:
      // A narrow question fills the low bytes of the union, so the rest is masked off before
      // printing: 0x1234000A as a 16-bit value prints 10. Type 2 is the 32-bit number, and other
      // types keep 64 bits.
      Print(u" %ld", Value->u64 & (Type == U8 ? 0xFF : Type == U16 ? 0xFFFF : Type == 2 ? 0xFFFFFFFF : ~0ULL));
      return;
  }
}

// The browser sets a password in several calls, and the status steers it. With "abcd" set, an
// empty text gets EFI_ALREADY_STARTED (there is an old password), "abcd" gets success and marks it
// verified, and the next text becomes the new password. A wrong old password gets EFI_NOT_READY.
// With none set, the empty text gets success and the next text is stored at once.
EFI_STATUS PasswordCallback(const EFI_IFR_TYPE_VALUE* Value) {
  FIXTURE& F = *gFixture;
  // String id 0 ends the exchange, so a verification half way through does not carry over to the
  // next one.
  if (Value->string == 0) {
    F.PasswordVerified = false;
    return EFI_SUCCESS;
  }
  CHAR16 Typed[16] = {};
  UINTN Size = sizeof(Typed);
  auto* Strings = LocateOrNull<EFI_HII_STRING_PROTOCOL>();
  (void)Strings->GetString(Strings, "en-US", F.Main, Value->string, Typed, &Size, nullptr);
  if (Typed[0] == 0) return F.Password[0] == 0 ? EFI_SUCCESS : EFI_ALREADY_STARTED;
  if (F.Password[0] != 0 && !F.PasswordVerified) {
    if (StrCmp(Typed, F.Password) != 0) return EFI_NOT_READY;
    F.PasswordVerified = true;
    return EFI_SUCCESS;
  }
  // The whole array is copied; Typed was zeroed, so nothing of a longer old password remains.
  // Clearing the flag makes the next change ask for the old password again.
  CopyMem(F.Password, Typed, sizeof(F.Password));
  F.PasswordVerified = false;
  Print(u"driver: password is now \"%s\"\n", F.Password);
  return EFI_SUCCESS;
}

// What a driver with its own copy of the store does: read the browser's edit
// buffer, change it and hand it back.
void ExchangeBrowserData() {
  auto* Browser = LocateOrNull<EFI_FORM_BROWSER2_PROTOCOL>();
  CHAR16 Data[128];
  UINTN Size = sizeof(Data);
  EFI_STATUS Status = Browser->BrowserCallback(Browser, &Size, Data, TRUE, &STORE_GUID, u"FixtureData");
  Print(u"driver: browser data %r %s\n", Status, EFI_ERROR(Status) ? u"" : Data);
  // A zero size without a buffer asks how much room the data would need.
  Size = 0;
  Status = Browser->BrowserCallback(Browser, &Size, nullptr, TRUE, nullptr, nullptr);
  Print(u"driver: browser data size %r %d\n", Status, Size);
  // Offset 2 with width 2 is Count, and 004d is 77, within its range of 1 to 100. This goes into
  // the browser's edit buffer, not into the driver's Store.
  CHAR16 Change[] = u"OFFSET=2&WIDTH=2&VALUE=004d";
  Size = sizeof(Change);
  Print(u"driver: browser data set %r\n", Browser->BrowserCallback(Browser, &Size, Change, FALSE, &STORE_GUID, u"FixtureData"));
  // Offset 1f is 31, so two bytes would cover 31 and 32, one past the end of the 32-byte store.
  CHAR16 Bad[] = u"OFFSET=1f&WIDTH=2&VALUE=0000";
  Print(u"driver: browser data past the store %r\n", Browser->BrowserCallback(Browser, &Size, Bad, FALSE, &STORE_GUID, u"FixtureData"));
}

// Replaces the forms package with one that has the added checkbox.
void AddQuestion() {
  IFR_BUILDER Builder;
  // The form set is built again in full, because an update replaces the package as a whole. No
  // string table goes with it, so the registered strings stay, S_ADDED among them.
  BuildMain(Builder, true);
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  if (EFI_ERROR(BuildFormPackageList(MAIN_LIST, Builder.Data(), Builder.Size(), nullptr, 0, &List))) return;
  Print(u"driver: update %r\n", gDatabase->UpdatePackageList(gDatabase, gFixture->Main, List));
  FreePool(List);
}

// The order matters here: the call is logged first, then the driver's own values are served, then
// a change may be refused, and what remains is for the changed action.
EFI_STATUS EFIAPI Callback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION Action, EFI_QUESTION_ID Id,
                           UINT8 Type, EFI_IFR_TYPE_VALUE* Value, EFI_BROWSER_ACTION_REQUEST* Request) {
  FIXTURE& F = *gFixture;
  // This silences the log and nothing else; the answers below are given all the same.
  const bool Quiet = ((Action == EFI_BROWSER_ACTION_FORM_OPEN || Action == EFI_BROWSER_ACTION_FORM_CLOSE) &&
                      Id != 0x100C) ||
                     (Action == EFI_BROWSER_ACTION_RETRIEVE && Id != 0x100B);
  if (!Quiet) {
    Print(u"callback %s 0x%x", ActionName(Action), Id);
    PrintCallbackValue(Type, Value);
    Print(u"\n");
  }
  if (Id == 0x100B && Action == EFI_BROWSER_ACTION_RETRIEVE) Value->u8 = F.Local;
  if (Id == 0x100B && Action == EFI_BROWSER_ACTION_CHANGED) F.Local = Value->u8;
  // An error status on the changing action makes the browser drop the new value, here Mode 2
  // (Auto).
  if (Id == 0x1001 && Action == EFI_BROWSER_ACTION_CHANGING && F.Refuse && Value->u8 == 2) return EFI_ACCESS_DENIED;
  if (Id == 0x1012 && Action == EFI_BROWSER_ACTION_CHANGING) return PasswordCallback(Value);
  if (Action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
  if (Id == 0x1001 && F.Data) ExchangeBrowserData();
  // Tells the browser what to do once the callback returns; without "request=" it is the request
  // for nothing.
  if (Id == 0x100C) *Request = F.ApplyRequest;
  if (Id == 0x100C && F.Update && !F.Updated) {
    F.Updated = true;
    AddQuestion();
  }
  // Opens the other form set from within a callback, while the outer SendForm is still running.
  // Inner keeps its action request apart from the one this callback returns.
  if (Id == 0x1015) {
    auto* Browser = LocateOrNull<EFI_FORM_BROWSER2_PROTOCOL>();
    EFI_GUID Guid = OTHER_FORMSET;
    EFI_BROWSER_ACTION_REQUEST Inner = EFI_BROWSER_ACTION_REQUEST_NONE;
    const EFI_STATUS Status = Browser->SendForm(Browser, &F.Other, 1, &Guid, 0, nullptr, &Inner);
    Print(u"nested SendForm: %r, request %d\n", Status, Inner);
  }
  if (Id == 0x1016) {
    Print(u"driver: remove %r\n", gDatabase->RemovePackageList(gDatabase, F.Main));
    // The handle is dead after the removal; clearing it keeps EfiMain from removing the list a
    // second time.
    F.Main = nullptr;
  }
  return EFI_SUCCESS;
}

constinit EFI_HII_CONFIG_ACCESS_PROTOCOL gAccess = {ExtractConfig, RouteConfig, Callback};
// A vendor hardware node of 20 bytes (4 of header, 16 of GUID), then the node of 4 bytes that ends
// the path. Lengths are stored low byte first.
constinit VENDOR_PATH gPath = {{1, 4, {20, 0}}, DEVICE_GUID, {0x7F, 0xFF, {4, 0}}};

EFI_STATUS Register(const EFI_GUID& ListGuid, IFR_BUILDER& Builder, const HII_STRING_TABLE& Table,
                    EFI_HII_HANDLE* Handle) {
  // Scopes may stay open: a malformed form set is registered as it is.
  TRY_STATUS(Builder.Status());
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  TRY_STATUS(BuildFormPackageList(ListGuid, Builder.Data(), Builder.Size(), &Table, 1, &List));
  // Tying the list to the driver's handle lets the browser find the configuration access protocol
  // there, and PrintOutcome later counts lists by this owner. The handle must therefore exist
  // before the first call.
  const EFI_STATUS Status = gDatabase->NewPackageList(gDatabase, List, gFixture->Handle, Handle);
  FreePool(List);
  return Status;
}

// Without a loaded image or load options the fixture keeps its initial values, which means the
// full form set and no special behaviour.
void ReadOptions(EFI_HANDLE ImageHandle, FIXTURE& F) {
  STATUS_OR<EFI_LOADED_IMAGE_PROTOCOL*> Image = HandleProtocolOf<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle);
  if (Image.IsError() || Image.Value()->LoadOptions == nullptr) return;
  const auto* Options = static_cast<const CHAR16*>(Image.Value()->LoadOptions);
  F.Update = FindOption(Options, u"update") != nullptr;
  F.Refuse = FindOption(Options, u"refuse") != nullptr;
  F.NoRoute = FindOption(Options, u"noroute") != nullptr;
  F.Data = FindOption(Options, u"data") != nullptr;
  F.Smoke = FindOption(Options, u"smoke") != nullptr;
  F.Reboot = FindOption(Options, u"reboot") != nullptr;
  // One digit is read, so "request=3" gives 3 and characters after it are ignored.
  if (const CHAR16* Request = FindOption(Options, u"request=")) F.ApplyRequest = Request[0] - u'0';
  F.Bad = FindOption(Options, u"bad=");
  // Writes flag 1 and choice 2 (Blue). EfiMain checks for the variable after this, so it counts as
  // already there and "reboot" then has no effect.
  if (FindOption(Options, u"var") != nullptr) {
    const UINT8 Variable[4] = {1, 2, 0, 0};
    (void)gRT->SetVariable(u"FixtureVar", &VARIABLE_GUID, VARIABLE_ATTRIBUTES, sizeof(Variable), Variable);
  }
}

// What the driver holds at the start, different from every default.
void FillStore(UINT8* Store) {
  // The values are Mode On, Enabled set, Count 7, Name "Boot", 2024-06-15, 08:00:00 and the order
  // 3, 1, 2. Store must arrive zeroed: the high byte of Count and the terminator of "Boot" are not
  // written here.
  Store[0] = 1;
  Store[1] = 1;
  Store[2] = 7;
  CopyMem(Store + 4, u"Boot", 8);
  const EFI_HII_DATE Date = {2024, 6, 15};
  CopyMem(Store + 20, &Date, sizeof(Date));
  const EFI_HII_TIME Time = {8, 0, 0};
  CopyMem(Store + 24, &Time, sizeof(Time));
  Store[27] = 3;
  Store[28] = 1;
  Store[29] = 2;
}

// Called after the package lists are removed, so the count shows whether the database still holds
// one owned by this driver's handle.
void PrintOutcome() {
  FIXTURE& F = *gFixture;
  Print(u"store:");
  for (UINTN I = 0; I < STORE_SIZE; ++I) Print(u" %02x", F.Store[I]);
  UINT8 Variable[8] = {};
  UINTN Size = sizeof(Variable);
  const EFI_STATUS Status = gRT->GetVariable(u"FixtureVar", &VARIABLE_GUID, nullptr, &Size, Variable);
  Print(u"\nlevel: %d\nvariable: ", F.Level);
  if (EFI_ERROR(Status)) {
    Print(u"%r\n", Status);
  } else {
    for (UINTN I = 0; I < Size; ++I) Print(I == 0 ? u"%02x" : u" %02x", Variable[I]);
    Print(u"\n");
  }
  EFI_HII_HANDLE Lists[4];
  UINTN Length = sizeof(Lists);
  UINTN Left = 0;
  if (!EFI_ERROR(gDatabase->ListPackageLists(gDatabase, EFI_HII_PACKAGE_TYPE_ALL, nullptr, &Length, Lists))) {
    for (UINTN I = 0; I < Length / sizeof(EFI_HII_HANDLE); ++I) {
      EFI_HANDLE Owner = nullptr;
      // The database also holds lists of other drivers, so those with another owner are passed
      // over.
      if (!EFI_ERROR(gDatabase->GetPackageListHandle(gDatabase, Lists[I], &Owner)) && Owner == F.Handle) ++Left;
    }
  }
  Print(u"package lists of the fixture: %d\n", Left);
  auto* Keys = LocateOrNull<FORM_BROWSER_KEYS_PROTOCOL>();
  // A browser without this protocol is reported as "no".
  Print(u"reset pending: %s\n", Keys != nullptr && Keys->IsResetPending() ? u"yes" : u"no");
}

}  // namespace

// Sets up the state, publishes the protocols, registers both form sets and blocks in SendForm
// until the browser is left; then it cleans up, prints the outcome and may reset.
EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  FIXTURE Fixture;
  gFixture = &Fixture;
  ReadOptions(ImageHandle, Fixture);
  FillStore(Fixture.Store);
  gDatabase = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  auto* Browser = LocateOrNull<EFI_FORM_BROWSER2_PROTOCOL>();
  if (gDatabase == nullptr || Browser == nullptr) {
    Print(u"no HII database or form browser\n");
    return EFI_NOT_FOUND;
  }
  // The handle starts as null, so this call creates it. It has to come before Register, which ties
  // the package lists to it.
  TRY_STATUS(gBS->InstallMultipleProtocolInterfaces(&Fixture.Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &gPath,
                                                    &EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID, &gAccess, nullptr));
  IFR_BUILDER Main;
  IFR_BUILDER Other;
  // Taken before the browser runs, to tell a variable written in this run from one kept from an
  // earlier run.
  const bool HadVariable = VariableExists();
  if (Fixture.Bad != nullptr) {
    BuildBad(Main, Fixture.Bad);
  } else if (Fixture.Smoke) {
    BuildSmoke(Main);
  } else {
    BuildMain(Main, false);
  }
  BuildOther(Other);
  EFI_STATUS Status = Register(MAIN_LIST, Main, MAIN_TABLE, &Fixture.Main);
  if (!EFI_ERROR(Status)) Status = Register(OTHER_LIST, Other, OTHER_TABLE, &Fixture.Other);
  if (EFI_ERROR(Status)) {
    Print(u"registering the forms: %r\n", Status);
  } else {
    EFI_GUID Guid = FIXTURE_FORMSET;
    EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
    Status = Browser->SendForm(Browser, &Fixture.Main, 1, &Guid, 0, nullptr, &Request);
    Print(u"SendForm: %r, request %d\n", Status, Request);
  }
  // Either handle can be null here, after a failed registration or after question 0x1016 removed
  // the main list.
  if (Fixture.Main != nullptr) (void)gDatabase->RemovePackageList(gDatabase, Fixture.Main);
  if (Fixture.Other != nullptr) (void)gDatabase->RemovePackageList(gDatabase, Fixture.Other);
  Fixture.Main = Fixture.Other = nullptr;
  PrintOutcome();
  (void)gBS->UninstallMultipleProtocolInterfaces(Fixture.Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &gPath,
                                                 &EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID, &gAccess, nullptr);
  // Fixture is about to go out of scope, and with the protocols uninstalled the browser has no way
  // left to call in.
  gFixture = nullptr;
  // The first run that saves the variable resets; after the restart HadVariable is true, so the
  // second run ends normally and there is no reset loop.
  if (Fixture.Reboot && !HadVariable && VariableExists()) {
    Print(u"resetting\n");
    gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr);
  }
  // A failed registration or SendForm returns success as well; the printed lines carry those
  // results.
  return EFI_SUCCESS;
}
