// A form set as the browser works with it: parsed from a private copy of its
// package list, every record in one arena, every opcode pointer into that copy,
// so that the records the renderer gets stay valid however the database
// changes meanwhile. Values live in the stores' edit and saved buffers, or,
// for questions without a store, in buffers of their own.
#pragma once

#include "browser/forms/arena.h"
#include "platform/runtime/list.h"
#include "platform/uefi/protocols/hii_config_access.h"
#include "platform/uefi/protocols/hii_ifr.h"
#include "platform/uefi/protocols/device_path.h"

// An expression: a run of expression opcodes in prefix order, evaluated each
// time it is needed. A broken one (an opcode the browser does not know, or
// none at all) is FALSE.
struct EXPRESSION {
  const UINT8* Start;
  UINTN Size;
  BOOLEAN Broken;
};

enum class CONDITION_KIND : UINT8 { SUPPRESS, GRAY_OUT, DISABLE };

// A suppress-if, gray-out-if or disable-if around statements, options or a
// form; Outer is the condition around this one.
struct CONDITION {
  CONDITION_KIND Kind;
  EXPRESSION Expression;
  CONDITION* Outer;
};

struct RULE {
  LIST_ENTRY Link;
  UINT8 Id;
  EXPRESSION Expression;
};

enum class STORAGE_KIND : UINT8 { BUFFER, EFI_VARIABLE, NAME_VALUE };

// One name of a name/value store, as wide as its questions need.
struct NAME_VALUE {
  LIST_ENTRY Link;
  EFI_STRING_ID NameId;
  CHAR16* Name;  // from the package's strings, filled when the store loads
  UINT16 Width;
  UINT8* Edit;
  UINT8* Saved;
  BOOLEAN Loaded;  // the driver gave a value for it
};

struct STORAGE {
  LIST_ENTRY Link;
  STORAGE_KIND Kind;
  EFI_VARSTORE_ID Id;
  EFI_GUID Guid;
  CHAR16* Name;       // buffer and variable stores
  UINT16 Size;        // as declared; questions stay inside it
  UINT32 Attributes;  // variable stores
  UINTN BufferSize;   // of Edit and Saved: at least Size (a variable may be longer)
  UINT8* Edit;        // what the forms show and change
  UINT8* Saved;       // what the driver or the variable holds
  LIST_ENTRY Names;   // NAME_VALUE, name/value stores
  BOOLEAN Loaded;     // the driver or the variable gave its bytes
};

struct OPTION {
  LIST_ENTRY Link;
  const UINT8* OpCode;  // EFI_IFR_ONE_OF_OPTION
  CONDITION* Conditions;
  EFI_STRING_ID Text;
  UINT8 Flags;
  UINT8 Type;
  UINT64 Value;  // numbers and booleans; other types are read from the opcode
};

struct DEFAULT {
  LIST_ENTRY Link;
  EFI_DEFAULT_ID Id;
  UINT8 Type;
  const UINT8* Value;  // the value bytes in the opcode
  UINTN ValueSize;
  BOOLEAN FromExpression;
  EXPRESSION Expression;
};

// A no-submit-if, inconsistent-if or warning-if of a question.
struct CHECK {
  LIST_ENTRY Link;
  const UINT8* OpCode;
  UINT8 Kind;  // the opcode
  EXPRESSION Expression;
};

struct FORM;

struct STATEMENT {
  LIST_ENTRY Link;      // in its form's Statements, or in its parent's Children
  LIST_ENTRY Children;  // statements inside its scope (a subtitle's)
  FORM* Form;           // nullptr outside forms
  STATEMENT* Parent;
  const UINT8* OpCode;
  UINT8 Operand;
  EFI_STRING_ID Prompt;
  EFI_STRING_ID Help;
  CONDITION* Conditions;  // the innermost around it
  BOOLEAN Locked;

  BOOLEAN IsQuestion;
  EFI_QUESTION_ID QuestionId;
  EFI_VARSTORE_ID VarStoreId;
  UINT16 VarOffset;  // or the name's string id in a name/value store
  UINT8 QuestionFlags;
  UINT8 Flags;  // the opcode's own flags (numeric size and display, date parts, ...)
  STORAGE* Storage;
  NAME_VALUE* NameValue;
  UINT8 ValueType;  // EFI_IFR_TYPE_*
  UINT16 Width;     // bytes of its value, 0 for none
  UINT8* LocalEdit;  // the value of a question without a store
  UINT8* LocalSaved;
  UINT64 Minimum;  // numeric and one-of: in the storage width; string and password: characters
  UINT64 Maximum;
  UINT64 Step;
  UINT8 MaxContainers;  // ordered list
  LIST_ENTRY Options;
  LIST_ENTRY Defaults;
  LIST_ENTRY Checks;
  UINT8 RefreshInterval;  // seconds, 0 for none
  BOOLEAN HasRefreshGroup;
  EFI_GUID RefreshGroup;
  // String and password questions: the package string that carries the value
  // to the renderer and the driver (0 until one is made).
  EFI_STRING_ID ValueString;
  // Marked while a submit writes it, for the callbacks that follow.
  BOOLEAN Submitting;
};

struct FORM {
  LIST_ENTRY Link;
  const UINT8* OpCode;
  EFI_FORM_ID FormId;
  EFI_STRING_ID Title;
  CONDITION* Conditions;
  BOOLEAN Modal;
  BOOLEAN Locked;
  LIST_ENTRY Statements;
};

struct DEFAULT_STORE {
  LIST_ENTRY Link;
  EFI_DEFAULT_ID Id;
  EFI_STRING_ID Name;
};

struct FORM_SET {
  ARENA Arena;
  UINT8* PackageList = nullptr;  // the private copy (pool), owned
  UINTN PackageListSize = 0;
  const UINT8* OpCode = nullptr;  // EFI_IFR_FORM_SET
  EFI_GUID Guid = {};
  EFI_STRING_ID Title = 0;
  EFI_STRING_ID Help = 0;
  LIST_ENTRY Forms;
  LIST_ENTRY Storages;
  LIST_ENTRY DefaultStores;
  LIST_ENTRY Rules;
  LIST_ENTRY OutOfForm;  // STATEMENTs of the form set opcode and the GUID opcodes outside forms

  // Where it came from, filled by the browser after parsing.
  EFI_HII_HANDLE HiiHandle = nullptr;
  EFI_HANDLE DriverHandle = nullptr;
  EFI_DEVICE_PATH_PROTOCOL* DevicePath = nullptr;  // the driver handle's, owned by the firmware
  EFI_HII_CONFIG_ACCESS_PROTOCOL* ConfigAccess = nullptr;
  const CHAR8* Language = nullptr;  // of its strings, in the arena
  // A forms package of its list changed (or the list went): it is read again
  // before it is shown next.
  BOOLEAN PackagesChanged = FALSE;
  // Submitted changes to questions that need the driver reconnected.
  BOOLEAN ReconnectPending = FALSE;

  FORM_SET();
  FORM_SET(const FORM_SET&) = delete;
  FORM_SET& operator=(const FORM_SET&) = delete;
  ~FORM_SET() { FreePool(PackageList); }
};

inline STATEMENT* StatementOf(LIST_ENTRY* Link) { return BASE_CR(Link, STATEMENT, Link); }
inline FORM* FormOf(LIST_ENTRY* Link) { return BASE_CR(Link, FORM, Link); }
inline STORAGE* StorageOf(LIST_ENTRY* Link) { return BASE_CR(Link, STORAGE, Link); }
inline OPTION* OptionOf(LIST_ENTRY* Link) { return BASE_CR(Link, OPTION, Link); }
inline DEFAULT* DefaultOf(LIST_ENTRY* Link) { return BASE_CR(Link, DEFAULT, Link); }
inline CHECK* CheckOf(LIST_ENTRY* Link) { return BASE_CR(Link, CHECK, Link); }
inline NAME_VALUE* NameValueOf(LIST_ENTRY* Link) { return BASE_CR(Link, NAME_VALUE, Link); }

// Calls Visit(STATEMENT*) for every statement of the form, children after
// their parent.
template <typename VISIT>
void ForEachStatement(LIST_ENTRY* Statements, VISIT&& Visit) {
  for (LIST_ENTRY* Link : ListLinks(Statements)) {
    STATEMENT* Statement = StatementOf(Link);
    Visit(Statement);
    ForEachStatement(&Statement->Children, Visit);
  }
}
template <typename VISIT>
void ForEachQuestion(FORM_SET* FormSet, VISIT&& Visit) {
  for (LIST_ENTRY* Link : ListLinks(&FormSet->Forms)) {
    ForEachStatement(&FormOf(Link)->Statements, [&](STATEMENT* Statement) {
      if (Statement->IsQuestion) Visit(Statement);
    });
  }
}

FORM* FindForm(FORM_SET* FormSet, EFI_FORM_ID FormId);
// The question with that id (ids are unique in a form set); nullptr for 0.
STATEMENT* FindQuestion(FORM_SET* FormSet, EFI_QUESTION_ID QuestionId);
STORAGE* FindStorage(FORM_SET* FormSet, EFI_VARSTORE_ID Id);
