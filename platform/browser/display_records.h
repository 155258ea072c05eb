// The records the firmware's form browser and the display engine exchange: the
// browser builds a DISPLAY_FORM for each form it shows, the engine answers with
// a DISPLAY_RESULT. Both sides are separate images, so every layout is fixed.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/protocols/form_browser2.h"
#include "platform/uefi/protocols/hii_form_types.h"
#include "platform/uefi/protocols/simple_text_input.h"

// A typed question value. Type uses the EFI_IFR_TYPE_* numbering; Buffer and
// BufferLen carry strings, passwords and ordered lists, Value everything else.
// Value follows BufferLen with no gap (the union is byte-aligned).
struct DISPLAY_VALUE {
  UINT8 Type;
  UINT8* Buffer;
  UINT16 BufferLen;
  EFI_IFR_TYPE_VALUE Value;
};
static_assert(sizeof(DISPLAY_VALUE) == 40);
static_assert(__builtin_offsetof(DISPLAY_VALUE, Buffer) == 8);
static_assert(__builtin_offsetof(DISPLAY_VALUE, BufferLen) == 16);
static_assert(__builtin_offsetof(DISPLAY_VALUE, Value) == 18);

struct DISPLAY_FORM;
struct DISPLAY_STATEMENT;

// Checks a typed password for a password question. The engine calls it with
// an empty text first: EFI_SUCCESS means no password is set yet, another error
// that one is (the old one is asked for next), EFI_UNSUPPORTED that passwords
// cannot be changed here, DISPLAY_PASSWORD_HANDLED that nothing is to be typed.
// A typed old password that is wrong gives EFI_NOT_READY. NULL resets the
// check's state after the user gave up.
using DISPLAY_PASSWORD_CHECK = EFI_STATUS(EFIAPI*)(DISPLAY_FORM* Form, DISPLAY_STATEMENT* Statement,
                                                   CHAR16* PasswordString);
constexpr EFI_STATUS DISPLAY_PASSWORD_HANDLED = 0xA000000000000002ULL;

// Statement attribute bits.
constexpr UINT32 DISPLAY_STATEMENT_GRAY_OUT = 0x00000001;
constexpr UINT32 DISPLAY_STATEMENT_LOCKED = 0x00000002;  // also grays the row
constexpr UINT32 DISPLAY_STATEMENT_READ_ONLY = 0x00000004;

struct DISPLAY_STATEMENT {
  UINT64 Signature;
  UINT64 Version;
  LIST_ENTRY Link;  // in DISPLAY_FORM.Statements or in a parent's Nested list
  // The IFR opcode: opcode byte, length in bits 0-6 of the second byte, body.
  UINT8* OpCode;
  DISPLAY_VALUE Value;
  LIST_ENTRY Nested;   // child DISPLAY_STATEMENTs
  LIST_ENTRY Options;  // DISPLAY_OPTIONs of a one-of or ordered list
  UINT32 Attributes;   // DISPLAY_STATEMENT_* bits
  DISPLAY_PASSWORD_CHECK PasswordCheck;
};
static_assert(sizeof(DISPLAY_STATEMENT) == 128);
static_assert(__builtin_offsetof(DISPLAY_STATEMENT, Link) == 16);
static_assert(__builtin_offsetof(DISPLAY_STATEMENT, OpCode) == 32);
static_assert(__builtin_offsetof(DISPLAY_STATEMENT, Value) == 40);
static_assert(__builtin_offsetof(DISPLAY_STATEMENT, Nested) == 80);
static_assert(__builtin_offsetof(DISPLAY_STATEMENT, Options) == 96);
static_assert(__builtin_offsetof(DISPLAY_STATEMENT, Attributes) == 112);
static_assert(__builtin_offsetof(DISPLAY_STATEMENT, PasswordCheck) == 120);

struct DISPLAY_OPTION {
  LIST_ENTRY Link;
  // EFI_IFR_ONE_OF_OPTION: option string id at byte 2, flags at 4, type at 5,
  // value from byte 6 for the opcode length minus 6.
  UINT8* OptionOpCode;
};
static_assert(sizeof(DISPLAY_OPTION) == 24);
static_assert(__builtin_offsetof(DISPLAY_OPTION, OptionOpCode) == 16);

struct DISPLAY_HOT_KEY {
  LIST_ENTRY Link;
  EFI_INPUT_KEY* Key;  // only ScanCode is compared
  UINT32 Action;       // FORM_ACTION_* bits
  UINT16 DefaultId;
  CHAR16* HelpText;  // shown in the footer
};
static_assert(sizeof(DISPLAY_HOT_KEY) == 40);
static_assert(__builtin_offsetof(DISPLAY_HOT_KEY, Key) == 16);
static_assert(__builtin_offsetof(DISPLAY_HOT_KEY, Action) == 24);
static_assert(__builtin_offsetof(DISPLAY_HOT_KEY, DefaultId) == 28);
static_assert(__builtin_offsetof(DISPLAY_HOT_KEY, HelpText) == 32);

// Form flag bits.
constexpr UINT32 DISPLAY_FORM_LOCKED = 0x00000002;  // every row is grayed
constexpr UINT32 DISPLAY_FORM_MODAL = 0x00000008;

// Error reports in DISPLAY_FORM.Status; zero means a normal form.
constexpr UINT32 DISPLAY_STATUS_SAVE_FAILED = 0x80000001;
constexpr UINT32 DISPLAY_STATUS_NO_SUBMIT_IF = 0x80000002;
constexpr UINT32 DISPLAY_STATUS_FORM_NOT_FOUND = 0x80000003;
constexpr UINT32 DISPLAY_STATUS_FORM_SUPPRESSED = 0x80000004;
constexpr UINT32 DISPLAY_STATUS_DEVICE_PATH_FAILED = 0x80000005;
constexpr UINT32 DISPLAY_STATUS_INCONSISTENT_IF = 0x80000006;
constexpr UINT32 DISPLAY_STATUS_WARNING_IF = 0x80000007;
constexpr UINT32 DISPLAY_STATUS_SUBMIT_REFUSED = 0x80000008;
constexpr UINT32 DISPLAY_STATUS_RECONNECT_REQUIRED = 0x80000009;
constexpr UINT32 DISPLAY_STATUS_RECONNECT_FAILED = 0x8000000A;
constexpr UINT32 DISPLAY_STATUS_RECONNECT_CHANGES_PENDING = 0x8000000B;

// Built by the browser for one ShowForm call and read-only to the engine.
struct DISPLAY_FORM {
  UINT64 Signature;
  UINT64 Version;
  LIST_ENTRY Statements;           // DISPLAY_STATEMENTs in display order
  LIST_ENTRY OutOfFormStatements;  // statements outside the form body
  EFI_SCREEN_DESCRIPTOR* Area;     // optional screen rectangle
  EFI_GUID FormSetGuid;
  EFI_HII_HANDLE HiiHandle;  // holds the form's strings
  UINT16 FormId;
  EFI_STRING_ID TitleId;
  UINT32 Flags;  // DISPLAY_FORM_* bits
  BOOLEAN Modified;
  // The statement to highlight; in an error report, the failing check.
  DISPLAY_STATEMENT* Focus;
  EFI_EVENT RefreshEvent;  // optional: when signalled ShowForm returns FORM_ACTION_NONE
  LIST_ENTRY HotKeys;      // DISPLAY_HOT_KEYs
  UINT32 Reserved;
  UINT32 Status;      // zero or a DISPLAY_STATUS_* error report
  CHAR16* ErrorText;  // optional text of the error report
};
static_assert(sizeof(DISPLAY_FORM) == 144);
static_assert(__builtin_offsetof(DISPLAY_FORM, Statements) == 16);
static_assert(__builtin_offsetof(DISPLAY_FORM, OutOfFormStatements) == 32);
static_assert(__builtin_offsetof(DISPLAY_FORM, Area) == 48);
static_assert(__builtin_offsetof(DISPLAY_FORM, FormSetGuid) == 56);
static_assert(__builtin_offsetof(DISPLAY_FORM, HiiHandle) == 72);
static_assert(__builtin_offsetof(DISPLAY_FORM, FormId) == 80);
static_assert(__builtin_offsetof(DISPLAY_FORM, TitleId) == 82);
static_assert(__builtin_offsetof(DISPLAY_FORM, Flags) == 84);
static_assert(__builtin_offsetof(DISPLAY_FORM, Modified) == 88);
static_assert(__builtin_offsetof(DISPLAY_FORM, Focus) == 96);
static_assert(__builtin_offsetof(DISPLAY_FORM, RefreshEvent) == 104);
static_assert(__builtin_offsetof(DISPLAY_FORM, HotKeys) == 112);
static_assert(__builtin_offsetof(DISPLAY_FORM, Reserved) == 128);
static_assert(__builtin_offsetof(DISPLAY_FORM, Status) == 132);
static_assert(__builtin_offsetof(DISPLAY_FORM, ErrorText) == 136);

// What the user did, in DISPLAY_RESULT.Action, hot keys and AskSaveChanges.
constexpr UINT32 FORM_ACTION_DISCARD = 0x00000001;
constexpr UINT32 FORM_ACTION_DEFAULT = 0x00000002;
constexpr UINT32 FORM_ACTION_SUBMIT = 0x00000004;
constexpr UINT32 FORM_ACTION_RESET = 0x00000008;
constexpr UINT32 FORM_ACTION_EXIT = 0x00000010;
constexpr UINT32 FORM_ACTION_GOTO = 0x00000020;
constexpr UINT32 FORM_ACTION_NONE = 0x00010000;
constexpr UINT32 FORM_ACTION_LEAVE_FORM = 0x00020000;

// Filled by the engine. Action is 0 when a question was selected or changed;
// then Selected names it and Input holds a changed value. Input.Buffer (a new
// string, password or ordered-list array) stays the engine's: it is valid
// until the next ShowForm or CloseDisplay, which wipe and free it, so the
// browser copies what it keeps. A string or password is also written as a
// new string of the form's package (Input.Value.string); a password's is
// emptied again at the next call.
struct DISPLAY_RESULT {
  DISPLAY_STATEMENT* Selected;
  DISPLAY_VALUE Input;
  UINT32 Action;
  UINT16 DefaultId;  // default store of FORM_ACTION_DEFAULT
};
static_assert(sizeof(DISPLAY_RESULT) == 56);
static_assert(__builtin_offsetof(DISPLAY_RESULT, Input) == 8);
static_assert(__builtin_offsetof(DISPLAY_RESULT, Action) == 48);
static_assert(__builtin_offsetof(DISPLAY_RESULT, DefaultId) == 52);
