/*
 * Builds small HII forms by name, together with the values their questions start from.
 * BuildScenario looks the name up in SCENARIOS and runs its builder, which writes opcodes into the
 * scenario's Ifr and appends matching entries to Values through SetValue. The two are tied just by
 * question id, so an id changed in one place must change in the other. Builders append and reset
 * nothing, so the caller passes a fresh scenario with ValueCount at 0, and finishing the IFR is
 * left to it too. The string tables are shared by all scenarios.
 */
#include "tests/images/lantern_harness/scenarios.h"

#include "platform/browser/ifr_extensions.h"
#include "platform/runtime/str16.h"

namespace {

constexpr EFI_GUID FORMSET_GUID = {0x6d1c3a20, 0x5f3e, 0x4b7a, {0x9d, 0x21, 0x4c, 0x8e, 0x0f, 0x11, 0x7a, 0x02}};

// The ids run without gaps: U-Boot's HII database refuses a string package
// with skip blocks.
enum : EFI_STRING_ID {
  // Starts at 2 because id 1 of a string package holds the language's own name.
  TITLE = 2,
  DEVICES,
  FAST_BOOT,
  FAST_BOOT_HELP,
  BOOT_MODE,
  UEFI,
  LEGACY,
  BOTH,
  OFFSET,
  TIMEOUT,
  BASE,
  DATE,
  TIME,
  ASSET,
  PASSWORD,
  ORDER,
  DISK,
  NETWORK,
  USB,
  ADVANCED,
  VERSION,
  VERSION_VALUE,
  NOTE,
  SAVE_NOW,
  DEFAULTS,
  LONG_PROMPT,
  BROKEN_PROMPT,
  LONG_WORD,
  LONG_HELP,
  LONG_OPTION,
  SHORT_OPTION,
  BANNER_LEFT,
  BANNER_CENTRE,
  BANNER_RIGHT,
  CONTINUE,
  BOOT_MANAGER,
  WARNING,
  NO_SUBMIT,
  INCONSISTENT,
  HELP_ADVANCED,
  MODAL_QUESTION,
  POPUP_MESSAGE,
  POPUP_LONG,
  YES,
  NO,
  REPEATED,
  REPEATED_HELP,
  ORDER_HELP,
  TIMEOUT_HELP,
  FIRST_ENTRY,
};
// The header repeats these three ids as plain numbers (43, 44 and 30) for use outside this
// namespace. An id inserted before one of them shifts it and stops the build here until the header
// follows.
static_assert(POPUP_MESSAGE == STRING_POPUP_MESSAGE && POPUP_LONG == STRING_POPUP_LONG &&
              LONG_HELP == STRING_LONG_TEXT);
// Sizes both the menu in Many and the string count checked below; the ENTRY lines must be changed
// along with it.
constexpr UINTN ENTRIES = 30;

constexpr HII_STRING ENGLISH[] = {
    {TITLE, u"Harness Setup"},
    {DEVICES, u"Devices"},
    {FAST_BOOT, u"Fast Boot"},
    {FAST_BOOT_HELP, u"Skips the memory test at start."},
    {BOOT_MODE, u"Boot Mode"},
    {UEFI, u"UEFI"},
    {LEGACY, u"Legacy"},
    {BOTH, u"Both"},
    {OFFSET, u"Clock Offset"},
    {TIMEOUT, u"Timeout"},
    {BASE, u"Base Address"},
    {DATE, u"System Date"},
    {TIME, u"System Time"},
    {ASSET, u"Asset Tag"},
    {PASSWORD, u"Administrator Password"},
    {ORDER, u"Boot Order"},
    {DISK, u"Disk"},
    {NETWORK, u"Network"},
    {USB, u"USB"},
    {ADVANCED, u"Advanced"},
    {VERSION, u"Firmware Version"},
    {VERSION_VALUE, u"1.0.7"},
    {NOTE, u"Changes take effect at the next start."},
    {SAVE_NOW, u"Save Now"},
    {DEFAULTS, u"Load Defaults"},
    {LONG_PROMPT, u"A rather long prompt that needs more than one row of the prompt column"},
    {BROKEN_PROMPT, u"First line\r\nSecond line"},
    {LONG_WORD, u"Supercalifragilisticexpialidocious-and-then-some-more-letters-without-a-single-blank"},
    {LONG_HELP,
     u"This help is long on purpose. It tells a story that goes on and on, so that the help column has to "
     u"show it in pages: the first page ends with a mark that says more follows, the next pages start with a "
     u"mark that says there is more above, and the keys D and U move between them. A firmware setup screen "
     u"has little room, and a driver that writes long help must still be readable. The last page ends here."},
    {LONG_OPTION, u"An option text far longer than the value column could ever show on one line"},
    {SHORT_OPTION, u"Short"},
    {BANNER_LEFT, u"Tessel Firmware"},
    {BANNER_CENTRE, u"Front Page"},
    {BANNER_RIGHT, u"v1.0"},
    {CONTINUE, u"Continue"},
    {BOOT_MANAGER, u"Boot Manager"},
    {WARNING, u"The clock runs fast."},
    {NO_SUBMIT, u"Timeout must not be 0."},
    {INCONSISTENT, u"Offset and timeout disagree."},
    {HELP_ADVANCED, u"Opens the advanced settings."},
    {MODAL_QUESTION, u"Really reset the settings?"},
    {POPUP_MESSAGE, u"Remove the disk?\r\nThe data on it stays."},
    {POPUP_LONG,
     u"A first line far too long for any console to hold it whole, and so it is cut off with three dots at its end "
     u"where the box ends\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6\r\nline 7\r\nline 8\r\nline 9\r\n"
     u"line 10\r\nline 11\r\nline 12\r\nline 13\r\nline 14\r\nline 15\r\nline 16\r\nline 17\r\nline 18\r\n"
     u"line 19\r\nline 20\r\nline 21\r\nline 22"},
    {YES, u"Yes"},
    {NO, u"No"},
    {REPEATED, u"Repeated line"},
    {REPEATED_HELP, u"The same statement twice."},
    {ORDER_HELP, u"The order in which devices are tried."},
    {TIMEOUT_HELP, u"Seconds to wait, in steps of 5."},
#define ENTRY(N) \
  { static_cast<EFI_STRING_ID>(FIRST_ENTRY + (N)-1), u"Entry " #N }
    ENTRY(1),
    ENTRY(2),
    ENTRY(3),
    ENTRY(4),
    ENTRY(5),
    ENTRY(6),
    ENTRY(7),
    ENTRY(8),
    ENTRY(9),
    ENTRY(10),
    ENTRY(11),
    ENTRY(12),
    ENTRY(13),
    ENTRY(14),
    ENTRY(15),
    ENTRY(16),
    ENTRY(17),
    ENTRY(18),
    ENTRY(19),
    ENTRY(20),
    ENTRY(21),
    ENTRY(22),
    ENTRY(23),
    ENTRY(24),
    ENTRY(25),
    ENTRY(26),
    ENTRY(27),
    ENTRY(28),
    ENTRY(29),
    ENTRY(30),
#undef ENTRY
};
// Ids 2 to 50 are 49 strings, and the entries add 30, which makes 79. This catches a forgotten or
// doubled line by count alone; a swapped id would pass, so keep the table in the order of the
// enum.
static_assert(sizeof(ENGLISH) / sizeof(ENGLISH[0]) == TIMEOUT_HELP - 1 + ENTRIES);

// Covers ids 2 to 20 without a gap; the strings from ADVANCED on exist in English alone.
constexpr HII_STRING FRENCH[] = {
    {TITLE, u"Configuration de test"},
    {DEVICES, u"P\u00e9riph\u00e9riques"},
    {FAST_BOOT, u"D\u00e9marrage rapide"},
    {FAST_BOOT_HELP, u"Saute le test de m\u00e9moire au d\u00e9marrage."},
    {BOOT_MODE, u"Mode de d\u00e9marrage"},
    {UEFI, u"UEFI"},
    {LEGACY, u"H\u00e9rit\u00e9"},
    {BOTH, u"Les deux"},
    {OFFSET, u"D\u00e9calage horloge"},
    {TIMEOUT, u"D\u00e9lai"},
    {BASE, u"Adresse de base"},
    {DATE, u"Date syst\u00e8me"},
    {TIME, u"Heure syst\u00e8me"},
    {ASSET, u"\u00c9tiquette"},
    {PASSWORD, u"Mot de passe administrateur"},
    {ORDER, u"Ordre de d\u00e9marrage"},
    {DISK, u"Disque"},
    {NETWORK, u"R\u00e9seau"},
    {USB, u"USB"},
};

// The zeros are the variable store, the offset in it and the question flags. With no store behind
// a question, its value has to come from SetValue.
constexpr IFR_QUESTION Question(EFI_STRING_ID Prompt, EFI_STRING_ID Help, EFI_QUESTION_ID Id) {
  return {Prompt, Help, Id, 0, 0, 0};
}

// Leaves two scopes open, the form set and the form inside it, so each call needs a matching Close
// after the last statement.
void Open(IFR_BUILDER& B) {
  B.FormSet(FORMSET_GUID, TITLE, 0, nullptr, 0);
  B.Form(SCENARIO_FORM_ID, TITLE);
}

void Close(IFR_BUILDER& B) {
  // The first End closes the form, the second the form set. Scopes opened by a builder itself must
  // be closed before this.
  B.End();
  B.End();
}

// Numbers travel in Number, while strings and ordered lists travel as Buffer with its length in
// bytes. The buffers passed in this namespace are constants of static lifetime, so they outlast
// the builder's call. Once MAX_SCENARIO_VALUES entries are stored, further ones are dropped.
void SetValue(SCENARIO* S, EFI_QUESTION_ID Id, UINT8 Type, UINT64 Number, const void* Buffer = nullptr,
              UINT16 BufferLen = 0) {
  if (S->ValueCount < MAX_SCENARIO_VALUES) S->Values[S->ValueCount++] = {Id, Type, Number, Buffer, BufferLen};
}

// Packs a date in the byte order of the HII date value: year in the low 16 bits, then month, then
// day. 31 January 2024 gives 0x7E8 | 1 << 16 | 31 << 24 = 0x1F0107E8.
UINT64 DateNumber(UINT16 Year, UINT8 Month, UINT8 Day) {
  return Year | static_cast<UINT64>(Month) << 16 | static_cast<UINT64>(Day) << 24;
}

// Hour lies in the lowest byte, so 13:05:09 gives 0x0D | 0x05 << 8 | 0x09 << 16 = 0x09050D.
UINT64 TimeNumber(UINT8 Hour, UINT8 Minute, UINT8 Second) {
  return Hour | static_cast<UINT64>(Minute) << 8 | static_cast<UINT64>(Second) << 16;
}

// The options carry the one-byte values 1, 2 and 3, and the question's buffer lists those values
// in the chosen order. Containers is passed on as it is and may exceed the three options.
void OrderedList(IFR_BUILDER& B, EFI_QUESTION_ID Id, UINT8 Containers) {
  B.OrderedList(Question(ORDER, ORDER_HELP, Id), Containers);
  B.Option(DISK, 0, EFI_IFR_TYPE_NUM_SIZE_8, 1);
  B.Option(NETWORK, 0, EFI_IFR_TYPE_NUM_SIZE_8, 2);
  B.Option(USB, 0, EFI_IFR_TYPE_NUM_SIZE_8, 3);
  B.End();
}

// Offers the values 1 to 3; any other value set for the question matches no option, which Mismatch
// relies on.
void OneOf(IFR_BUILDER& B, EFI_QUESTION_ID Id) {
  B.OneOf(Question(BOOT_MODE, 0, Id), EFI_IFR_NUMERIC_SIZE_1);
  B.Option(UEFI, EFI_IFR_OPTION_DEFAULT, EFI_IFR_TYPE_NUM_SIZE_8, 1);
  B.Option(LEGACY, 0, EFI_IFR_TYPE_NUM_SIZE_8, 2);
  B.Option(BOTH, 0, EFI_IFR_TYPE_NUM_SIZE_8, 3);
  B.End();
}

// String values fill their question's whole buffer, as a browser hands them.
constexpr CHAR16 ASSET_TAG[13] = u"ABC-123";
// Nine characters are the password question's maximum of 8 plus the terminator, just as ASSET_TAG
// has 13 for a maximum of 12.
constexpr CHAR16 NO_PASSWORD[9] = {};
// One byte for each container: Network, Disk, USB.
constexpr UINT8 ORDER_VALUE[] = {2, 1, 3};
// 9 belongs to no option, and Disk, whose value is 1, is left out.
constexpr UINT8 ORPHAN_ORDER[] = {2, 9, 3};
// Names Network alone; the two zeros match no option, so Disk and USB are absent.
constexpr UINT8 SHORT_ORDER[] = {2, 0, 0};

// Every kind of question, with values.
void Questions(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  B.Subtitle(DEVICES, 0);
  B.CheckBox(Question(FAST_BOOT, FAST_BOOT_HELP, 0x101));
  OneOf(B, 0x102);
  // The signed display flag decides how the bounds are read. As raw 16-bit numbers the minimum is
  // 35536 and lies above the maximum of 30000; only a signed comparison gives a valid range.
  B.Numeric(Question(OFFSET, 0, 0x103), EFI_IFR_NUMERIC_SIZE_2 | EFI_IFR_DISPLAY_INT_DEC, static_cast<UINT16>(-30000),
            30000, 1);
  B.Numeric(Question(TIMEOUT, TIMEOUT_HELP, 0x104), EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_UINT_DEC, 0, 255, 5);
  // A step of 0 means the number is typed in and not stepped through.
  B.Numeric(Question(BASE, 0, 0x105), EFI_IFR_NUMERIC_SIZE_4 | EFI_IFR_DISPLAY_UINT_HEX, 0, 0xFFFFFFFF, 0);
  B.Date(Question(DATE, 0, 0x106));
  B.Time(Question(TIME, 0, 0x107));
  B.String(Question(ASSET, 0, 0x108), 2, 12);
  B.Password(Question(PASSWORD, 0, 0x109), 3, 8);
  OrderedList(B, 0x10A, 3);
  Close(B);
  SetValue(S, 0x101, EFI_IFR_TYPE_BOOLEAN, 1);
  SetValue(S, 0x102, EFI_IFR_TYPE_NUM_SIZE_8, 1);
  // Stored as the 16-bit pattern 0xFFF4, without sign extension into the 64-bit Number.
  SetValue(S, 0x103, EFI_IFR_TYPE_NUM_SIZE_16, static_cast<UINT16>(-12));
  SetValue(S, 0x104, EFI_IFR_TYPE_NUM_SIZE_8, 10);
  SetValue(S, 0x105, EFI_IFR_TYPE_NUM_SIZE_32, 0xFE00);
  SetValue(S, 0x106, EFI_IFR_TYPE_DATE, DateNumber(2024, 1, 31));
  SetValue(S, 0x107, EFI_IFR_TYPE_TIME, TimeNumber(13, 5, 9));
  SetValue(S, 0x108, EFI_IFR_TYPE_STRING, 0, ASSET_TAG, sizeof(ASSET_TAG));
  SetValue(S, 0x109, EFI_IFR_TYPE_STRING, 0, NO_PASSWORD, sizeof(NO_PASSWORD));
  SetValue(S, 0x10A, EFI_IFR_TYPE_BUFFER, 0, ORDER_VALUE, sizeof(ORDER_VALUE));
}

// Every kind of statement that is not a question.
void Statements(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  // The open scope makes the reference and the text children of this subtitle, so it needs the End
  // of its own below.
  B.Subtitle(DEVICES, 0, 0, IFR_SCOPE::OPEN);
  // The target, form 2, is not built in this form set; the statement is there to be shown and
  // chosen.
  B.Ref(Question(ADVANCED, HELP_ADVANCED, 0x201), 2);
  B.Text(VERSION, 0, VERSION_VALUE);
  B.End();
  B.Text(NOTE, 0);
  B.Action(Question(SAVE_NOW, 0, 0x202));
  B.ResetButton(DEFAULTS, 0, EFI_HII_DEFAULT_CLASS_STANDARD);
  B.CheckBox(Question(FAST_BOOT, FAST_BOOT_HELP, 0x203));
  Close(B);
  // The checkbox is the one statement here that is given a value; the reference and the action are
  // questions by id but hold none.
  SetValue(S, 0x203, EFI_IFR_TYPE_BOOLEAN, 0);
}

// Prompts and help that wrap, break and page; an option far wider than its column.
void Wrapping(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  // Joins a prompt that wraps with a help text that needs several pages, so one row exercises both
  // columns.
  B.CheckBox(Question(LONG_PROMPT, LONG_HELP, 0x301));
  B.Text(BROKEN_PROMPT, 0);
  // Has no blank to wrap at, so it can only be broken inside the word.
  B.Text(LONG_WORD, 0);
  B.OneOf(Question(BOOT_MODE, 0, 0x302), EFI_IFR_NUMERIC_SIZE_1);
  B.Option(LONG_OPTION, 0, EFI_IFR_TYPE_NUM_SIZE_8, 1);
  B.Option(SHORT_OPTION, 0, EFI_IFR_TYPE_NUM_SIZE_8, 2);
  B.End();
  Close(B);
  SetValue(S, 0x301, EFI_IFR_TYPE_BOOLEAN, 0);
  // Selects the long option, so the overwide text is the current value and shows without opening
  // the list.
  SetValue(S, 0x302, EFI_IFR_TYPE_NUM_SIZE_8, 1);
}

// More rows than a screen: a subtitle, then checkboxes, every third one grayed by the harness option.
void Many(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  B.Subtitle(DEVICES, 0);
  // String ids run from 51 to 80 and question ids from 0x400 to 0x41D. No values are set, and the
  // 16 slots of a scenario could not hold all 30.
  for (UINTN I = 0; I < ENTRIES; ++I) {
    B.CheckBox(Question(static_cast<EFI_STRING_ID>(FIRST_ENTRY + I), 0, static_cast<EFI_QUESTION_ID>(0x400 + I)));
  }
  B.Subtitle(NOTE, 0);
  Close(B);
}

// The front page: banners in three alignments, found before the opcode that
// makes the form a front page.
void FrontPage(SCENARIO* S, bool BySubclass) {
  // Open is not used because the banners must precede the form set opcode and its class varies.
  // The form set and form opened by hand below still match the two Ends in Close.
  IFR_BUILDER& B = S->Ifr;
  B.Banner(BANNER_LEFT, 0, IFR_BANNER_ALIGN_LEFT);
  B.Banner(BANNER_CENTRE, 1, IFR_BANNER_ALIGN_CENTER);
  B.Banner(BANNER_RIGHT, 2, IFR_BANNER_ALIGN_RIGHT);
  B.Banner(BANNER_RIGHT, 6, IFR_BANNER_ALIGN_LEFT);  // past the banner rows: ignored
  // The class pointer and the count change together: one class GUID, or null with a count of 0
  // when the subclass opcode marks the front page instead.
  B.FormSet(FORMSET_GUID, TITLE, 0, BySubclass ? nullptr : &FRONT_PAGE_FORMSET_CLASS_GUID, BySubclass ? 0 : 1);
  // Belongs to the form set, so it has to come before the form opens.
  if (BySubclass) B.SubClass(IFR_SUBCLASS_FRONT_PAGE);
  B.Form(SCENARIO_FORM_ID, TITLE);
  B.Ref(Question(CONTINUE, 0, 0x501), 2);
  B.Ref(Question(BOOT_MANAGER, HELP_ADVANCED, 0x502), 3);
  Close(B);
}

// Spoils one of the two questions and keeps the other valid. A null Order gives the one-of the
// value 7, which no option has, beside a good list; otherwise the one-of is 1 and the list takes
// Order, which must point to three bytes.
void Mismatch(SCENARIO* S, const UINT8* Order) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  OneOf(B, 0x601);
  OrderedList(B, 0x602, 3);
  Close(B);
  SetValue(S, 0x601, EFI_IFR_TYPE_NUM_SIZE_8, Order == nullptr ? 7 : 1);
  SetValue(S, 0x602, EFI_IFR_TYPE_BUFFER, 0, Order == nullptr ? ORDER_VALUE : Order, 3);
}

// The two repeated texts have the same prompt and help and no question id, so only their position
// tells them apart. The checkbox between them keeps them from being neighbours.
void Duplicates(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  B.Text(REPEATED, REPEATED_HELP);
  B.CheckBox(Question(FAST_BOOT, FAST_BOOT_HELP, 0x701));
  B.Text(REPEATED, REPEATED_HELP);
  B.Text(NOTE, 0);
  Close(B);
  SetValue(S, 0x701, EFI_IFR_TYPE_BOOLEAN, 1);
}

// Questions that carry checks, for the error reports that point at them.
void Checks(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  // The open scope nests the three checks in this question; the last End before Close ends it.
  B.Numeric(Question(TIMEOUT, TIMEOUT_HELP, 0x801), EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_UINT_DEC, 0, 255, 5,
            IFR_SCOPE::OPEN);
  B.NoSubmitIf(NO_SUBMIT);
  // True for the value 0 set below, so this check holds from the start.
  B.EqIdVal(0x801, 0);
  B.End();
  B.InconsistentIf(INCONSISTENT);
  // A constant false: the check is present in the form but its condition is never met.
  B.Operator(EFI_IFR_FALSE_OP);
  B.End();
  B.WarningIf(WARNING, 3);
  // A constant true, so the warning's condition is met whatever the value is.
  B.Operator(EFI_IFR_TRUE_OP);
  B.End();
  B.End();
  Close(B);
  SetValue(S, 0x801, EFI_IFR_TYPE_NUM_SIZE_8, 0);
}

void Modal(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  // Applies to the form it stands in, so it must follow Open, which starts that form.
  B.ModalTag();
  B.Text(MODAL_QUESTION, 0);
  B.CheckBox(Question(FAST_BOOT, 0, 0x901));
  B.Action(Question(YES, 0, 0x902));
  B.Action(Question(NO, 0, 0x903));
  Close(B);
  SetValue(S, 0x901, EFI_IFR_TYPE_BOOLEAN, 0);
}

// Numbers as wide as storage goes, where a careless bound check would wrap.
void Wide(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  // The range is all of 64 bits, starting from 0. One step down wraps to the largest number, which
  // a plain comparison with the maximum would accept.
  B.Numeric(Question(BASE, 0, 0xB01), EFI_IFR_NUMERIC_SIZE_8 | EFI_IFR_DISPLAY_UINT_DEC, 0, ~0ULL, 1);
  // As signed numbers the bounds are the lowest and highest 64-bit values; compared unsigned, the
  // minimum would lie above the maximum.
  B.Numeric(Question(OFFSET, 0, 0xB02), EFI_IFR_NUMERIC_SIZE_8 | EFI_IFR_DISPLAY_INT_DEC, 1ULL << 63, ~(1ULL << 63), 1);
  Close(B);
  SetValue(S, 0xB01, EFI_IFR_TYPE_NUM_SIZE_64, 0);
  SetValue(S, 0xB02, EFI_IFR_TYPE_NUM_SIZE_64, 0);
}

// A form without a single statement, so there is nothing to select and no value.
void Empty(SCENARIO* S) {
  Open(S->Ifr);
  Close(S->Ifr);
}

// Opcodes cut short, an ordered list that claims more containers than its
// buffer holds, options without values, prompts that name no string.
void Damaged(SCENARIO* S) {
  IFR_BUILDER& B = S->Ifr;
  Open(B);
  const UINT16 Prompt = FAST_BOOT;
  // Length 4 is the two-byte opcode header plus the prompt id; help, question id and all that
  // follows are absent. The subtitle after it is a bare header.
  B.Raw(EFI_IFR_CHECKBOX_OP, 4, false, &Prompt, sizeof(Prompt));
  B.Raw(EFI_IFR_SUBTITLE_OP, 2, false, nullptr, 0);
  // Ends after the flags, before minimum, maximum and step. The bytes 0x01, 0x0A are the
  // little-endian question id 0xA01 that SetValue uses below. The string id is written as one byte
  // and a zero, so it must stay below 256.
  const UINT8 NumericHead[] = {TIMEOUT, 0, 0, 0, 0x01, 0x0A, 0, 0, 0, 0, 0, EFI_IFR_DISPLAY_UINT_DEC};
  B.Raw(EFI_IFR_NUMERIC_OP, 2 + sizeof(NumericHead), false, NumericHead, sizeof(NumericHead));
  // Claims 8 containers, while the value set below has 3 bytes.
  B.OrderedList(Question(ORDER, ORDER_HELP, 0xA02), 8);
  const UINT16 Option = DISK;
  // Holds only its text id and no value; the whole option after it shows whether reading goes on
  // past the damage.
  B.Raw(EFI_IFR_ONE_OF_OPTION_OP, 4, false, &Option, sizeof(Option));
  B.Option(NETWORK, 0, EFI_IFR_TYPE_NUM_SIZE_8, 2);
  B.End();
  // 0x7FFF is far above the last id in the tables, 80, so the lookup finds no string.
  B.Text(STRING_MISSING, 0);
  // Stops right after the question id, 0xA03, which is still enough to match the value below.
  const UINT8 DateHead[] = {DATE, 0, 0, 0, 0x03, 0x0A};
  B.Raw(EFI_IFR_DATE_OP, 2 + sizeof(DateHead), false, DateHead, sizeof(DateHead));
  Close(B);
  SetValue(S, 0xA01, EFI_IFR_TYPE_NUM_SIZE_8, 7);
  SetValue(S, 0xA02, EFI_IFR_TYPE_BUFFER, 0, SHORT_ORDER, sizeof(SHORT_ORDER));
  SetValue(S, 0xA03, EFI_IFR_TYPE_DATE, DateNumber(2025, 2, 3));
}

// Build is a plain function pointer, so only functions and lambdas without captures fit; the
// lambdas below fix the extra argument of FrontPage and Mismatch.
struct NAMED {
  const CHAR16* Name;
  void (*Build)(SCENARIO*);
};

// ParseHarnessOptions turns '_' into a blank in the scenario word, so a name with an underscore
// here could not be matched by it.
constexpr NAMED SCENARIOS[] = {
    {u"questions", Questions},
    {u"statements", Statements},
    {u"wrapping", Wrapping},
    {u"many", Many},
    {u"frontpage", [](SCENARIO* S) { FrontPage(S, false); }},
    {u"subclass", [](SCENARIO* S) { FrontPage(S, true); }},
    {u"mismatch-oneof", [](SCENARIO* S) { Mismatch(S, nullptr); }},
    {u"mismatch-ordered", [](SCENARIO* S) { Mismatch(S, ORPHAN_ORDER); }},
    {u"missing-ordered", [](SCENARIO* S) { Mismatch(S, SHORT_ORDER); }},
    {u"duplicates", Duplicates},
    {u"checks", Checks},
    {u"modal", Modal},
    {u"wide", Wide},
    {u"empty", Empty},
    {u"damaged", Damaged},
};

}  // namespace

// The counts come from the arrays, so strings can be added without a change here. A further
// language also needs the size in the header raised.
const HII_STRING_TABLE SCENARIO_STRING_TABLES[2] = {
    {"en-US", u"English", ENGLISH, sizeof(ENGLISH) / sizeof(ENGLISH[0])},
    {"fr-FR", u"Fran\u00e7ais", FRENCH, sizeof(FRENCH) / sizeof(FRENCH[0])},
};

// The name must match exactly, case included. An unknown one returns false and leaves Scenario
// untouched.
bool BuildScenario(const CHAR16* Name, SCENARIO* Scenario) {
  for (const NAMED& Named : SCENARIOS) {
    if (StrCmp(Named.Name, Name) == 0) {
      Named.Build(Scenario);
      return true;
    }
  }
  return false;
}
