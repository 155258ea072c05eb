/*
 * Turns a parsed form into the records a renderer walks, all allocated from one arena.
 * BuildDisplayForm fills the form's own record, makes an entry for each top-level statement that
 * IsShown lets through, and hangs the visible descendants below it in one flat list. Conditions
 * are evaluated during the build, so the records are a snapshot: a changed value appears only
 * after another build. When the renderer hands a record back, SourceOf finds the statement behind
 * it by walking the same two levels. An error part way ends the build and leaves the records made
 * so far to the arena.
 */
#include "browser/display_builder.h"

#include "browser/forms/expression.h"
#include "browser/forms/ifr_reader.h"
#include "browser/forms/question_value.h"
#include "browser/hot_keys.h"
#include "browser/password_check.h"
#include "browser/reference.h"
#include "browser/typed_value.h"
#include "platform/runtime/status_or.h"

namespace {

// Each is its quoted text as a little-endian number: the lowest byte, 0x44, is the D and comes
// first in memory.
constexpr UINT64 DISPLAY_FORM_SIGNATURE = 0x4D524F4650534944;       // "DISPFORM"
constexpr UINT64 DISPLAY_STATEMENT_SIGNATURE = 0x544D545350534944;  // "DISPSTMT"
constexpr UINT64 DISPLAY_RECORD_VERSION = 1;

// The flags are independent and can be set together. Gray-out is evaluated against the current
// edit values, and a gray-out around an enclosing scope counts as well. QuestionFlags is looked at
// for questions alone.
UINT32 AttributesOf(FORM_SET* FormSet, STATEMENT* Statement) {
  UINT32 Attributes = 0;
  if (ConditionHolds(Statement->Conditions, CONDITION_KIND::GRAY_OUT, FormSet, Statement)) {
    Attributes |= DISPLAY_STATEMENT_GRAY_OUT;
  }
  if (Statement->Locked) Attributes |= DISPLAY_STATEMENT_LOCKED;
  if (Statement->IsQuestion && (Statement->QuestionFlags & EFI_IFR_FLAG_READ_ONLY) != 0) {
    Attributes |= DISPLAY_STATEMENT_READ_ONLY;
  }
  return Attributes;
}

// Strings and lists are copied into the arena and other values into the union, so a record keeps
// its value when the edit buffer changes later.
EFI_STATUS FillValue(ARENA& Arena, FORM_SET* FormSet, STATEMENT* Statement, DISPLAY_VALUE* Value) {
  Value->Type = Statement->ValueType;
  // Whatever ValueType holds, a statement that is no question must reach the renderer marked as
  // having no value.
  if (!Statement->IsQuestion) {
    Value->Type = EFI_IFR_TYPE_UNDEFINED;
    return EFI_SUCCESS;
  }
  const UINT8* Bytes = EditBytes(Statement);
  switch (Statement->Operand) {
    case EFI_IFR_STRING_OP:
    // The extra character keeps the text terminated even when it fills the field: for a Width of
    // 20 the arena gives 22 zeroed bytes, of which at most 20 are overwritten. For a password none
    // are, so the renderer gets a blank buffer of the field's size.
    case EFI_IFR_PASSWORD_OP: {
      // A password's value never goes to the renderer.
      auto* Text = static_cast<CHAR16*>(Arena.Allocate(Statement->Width + sizeof(CHAR16)));
      if (Text == nullptr) return EFI_OUT_OF_RESOURCES;
      if (Statement->Operand == EFI_IFR_STRING_OP) {
        CopyMem(Text, Bytes, Statement->Width);
        Value->Value.string = CarryText(FormSet, Statement, Text);
      }
      Value->Buffer = reinterpret_cast<UINT8*>(Text);
      Value->BufferLen = Statement->Width;
      return EFI_SUCCESS;
    }
    case EFI_IFR_ORDERED_LIST_OP:
      Value->Buffer = static_cast<UINT8*>(Arena.Copy(Bytes, Statement->Width));
      if (Value->Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
      Value->BufferLen = Statement->Width;
      return EFI_SUCCESS;
    case EFI_IFR_ACTION_OP:
      if (Statement->OpCode[1] >= sizeof(EFI_IFR_ACTION)) Value->Value.string = IfrUint16(Statement->OpCode, 13);
      return EFI_SUCCESS;
    case EFI_IFR_REF_OP:
      Value->Value.ref = ReferenceTarget(Statement);
      return EFI_SUCCESS;
    default:
      BytesToUnion(Statement, Bytes, &Value->Value);
      return EFI_SUCCESS;
  }
}

EFI_STATUS AddEntry(ARENA& Arena, const DISPLAY_REQUEST& Request, STATEMENT* Statement, LIST_ENTRY* List,
                    DISPLAY_ENTRY** Made) {
  auto* Entry = Arena.New<DISPLAY_ENTRY>();
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  DISPLAY_STATEMENT& Display = Entry->Display;
  Display.Signature = DISPLAY_STATEMENT_SIGNATURE;
  Display.Version = DISPLAY_RECORD_VERSION;
  Display.OpCode = const_cast<UINT8*>(Statement->OpCode);
  InitializeListHead(&Display.Nested);
  InitializeListHead(&Display.Options);
  Entry->Source = Statement;
  // A statement outside any form keeps the zero attributes and the zeroed value that the arena
  // gave it.
  if (Statement->Form != nullptr) {
    Display.Attributes = AttributesOf(Request.FormSet, Statement);
    TRY_STATUS(FillValue(Arena, Request.FormSet, Statement, &Display.Value));
  }
  if (Statement->Operand == EFI_IFR_PASSWORD_OP) Display.PasswordCheck = PasswordCheck;
  // The question itself is passed as This, so an option's condition can depend on the value the
  // question has now. Options keep their order.
  for (LIST_ENTRY* Link : ListLinks(&Statement->Options)) {
    OPTION* Option = OptionOf(Link);
    if (ConditionHolds(Option->Conditions, CONDITION_KIND::SUPPRESS, Request.FormSet, Statement) ||
        ConditionHolds(Option->Conditions, CONDITION_KIND::DISABLE, Request.FormSet, Statement)) {
      continue;
    }
    auto* Shown = Arena.New<DISPLAY_OPTION>();
    if (Shown == nullptr) return EFI_OUT_OF_RESOURCES;
    Shown->OptionOpCode = const_cast<UINT8*>(Option->OpCode);
    InsertTailList(&Display.Options, &Shown->Link);
  }
  // Linked in last, so a failure above never leaves a half-filled record in the list.
  InsertTailList(List, &Display.Link);
  *Made = Entry;
  return EFI_SUCCESS;
}

// The renderer indents one level: statements deeper down are listed with
// the first level's.
EFI_STATUS AddChildren(ARENA& Arena, const DISPLAY_REQUEST& Request, STATEMENT* Parent, LIST_ENTRY* Nested,
                       DISPLAY_FORM* Form) {
  for (LIST_ENTRY* Link : ListLinks(&Parent->Children)) {
    STATEMENT* Child = StatementOf(Link);
    // Skipping a hidden statement skips its whole subtree, since the recursion below is not
    // reached for it.
    if (!IsShown(Request.FormSet, Child)) continue;
    DISPLAY_ENTRY* Entry = nullptr;
    TRY_STATUS(AddEntry(Arena, Request, Child, Nested, &Entry));
    if (Child == Request.Focus) Form->Focus = &Entry->Display;
    // Nested is passed on unchanged: with A holding B and B holding C, both B and C land in A's
    // list, B first.
    TRY_STATUS(AddChildren(Arena, Request, Child, Nested, Form));
  }
  return EFI_SUCCESS;
}

}  // namespace

// ConditionHolds goes outward from the innermost condition, so a suppress-if around an enclosing
// scope hides the statement too.
bool IsShown(FORM_SET* FormSet, STATEMENT* Statement) {
  return !ConditionHolds(Statement->Conditions, CONDITION_KIND::SUPPRESS, FormSet, Statement) &&
         !ConditionHolds(Statement->Conditions, CONDITION_KIND::DISABLE, FormSet, Statement);
}

bool IsEditable(FORM_SET* FormSet, STATEMENT* Statement) {
  // The form's lock is not part of the statement's attributes, so it has to be tested here. A
  // statement without a form is not editable.
  if (!IsShown(FormSet, Statement) || Statement->Form == nullptr || Statement->Form->Locked) return false;
  return (AttributesOf(FormSet, Statement) &
          (DISPLAY_STATEMENT_GRAY_OUT | DISPLAY_STATEMENT_LOCKED | DISPLAY_STATEMENT_READ_ONLY)) == 0;
}

EFI_STATUS BuildDisplayForm(ARENA& Arena, const DISPLAY_REQUEST& Request, DISPLAY_FORM** Made) {
  auto* Form = Arena.New<DISPLAY_FORM>();
  if (Form == nullptr) return EFI_OUT_OF_RESOURCES;
  Form->Signature = DISPLAY_FORM_SIGNATURE;
  Form->Version = DISPLAY_RECORD_VERSION;
  InitializeListHead(&Form->Statements);
  InitializeListHead(&Form->OutOfFormStatements);
  InitializeListHead(&Form->HotKeys);
  Form->Area = const_cast<EFI_SCREEN_DESCRIPTOR*>(Request.Area);
  Form->FormSetGuid = Request.FormSet->Guid;
  Form->HiiHandle = Request.FormSet->HiiHandle;
  Form->FormId = Request.FormId;
  // Without a form the record still carries the requested FormId, but no title and no flags.
  if (Request.Form != nullptr) {
    Form->TitleId = Request.Form->Title;
    if (Request.Form->Locked) Form->Flags |= DISPLAY_FORM_LOCKED;
    if (Request.Form->Modal) Form->Flags |= DISPLAY_FORM_MODAL;
  }
  Form->Modified = Request.Modified;
  Form->RefreshEvent = Request.RefreshEvent;
  Form->Status = Request.Status;
  Form->ErrorText = const_cast<CHAR16*>(Request.ErrorText);

  // An empty list to loop over when there is no form, so that the rest of the build runs the same
  // way.
  LIST_ENTRY None;
  InitializeListHead(&None);
  for (LIST_ENTRY* Link : ListLinks(Request.Form != nullptr ? &Request.Form->Statements : &None)) {
    STATEMENT* Statement = StatementOf(Link);
    if (!IsShown(Request.FormSet, Statement)) continue;
    DISPLAY_ENTRY* Entry = nullptr;
    TRY_STATUS(AddEntry(Arena, Request, Statement, &Form->Statements, &Entry));
    if (Statement == Request.Focus) Form->Focus = &Entry->Display;
    TRY_STATUS(AddChildren(Arena, Request, Statement, &Entry->Display.Nested, Form));
  }
  // These are listed without asking IsShown; their children are not added and the focus is not
  // looked for among them.
  for (LIST_ENTRY* Link : ListLinks(&Request.FormSet->OutOfForm)) {
    DISPLAY_ENTRY* Entry = nullptr;
    TRY_STATUS(AddEntry(Arena, Request, StatementOf(Link), &Form->OutOfFormStatements, &Entry));
  }
  TRY_STATUS(ListHotKeys(Arena, &Form->HotKeys));
  if (Request.Check != nullptr) {
    // The failing check stands in for the focus: its opcode names the message.
    auto* Check = Arena.New<DISPLAY_ENTRY>();
    if (Check == nullptr) return EFI_OUT_OF_RESOURCES;
    Check->Display.Signature = DISPLAY_STATEMENT_SIGNATURE;
    Check->Display.Version = DISPLAY_RECORD_VERSION;
    Check->Display.OpCode = const_cast<UINT8*>(Request.Check);
    // Linked only to itself: the record is in none of the form's lists, so SourceOf returns
    // nullptr for it.
    InitializeListHead(&Check->Display.Link);
    InitializeListHead(&Check->Display.Nested);
    InitializeListHead(&Check->Display.Options);
    // Replaces any focus the loops above have set, so it has to come after them.
    Form->Focus = &Check->Display;
  }
  *Made = Form;
  return EFI_SUCCESS;
}

// Statement is only compared by address, never read. One nested level is enough because
// AddChildren lists deeper descendants there; records of out-of-form statements are not searched.
STATEMENT* SourceOf(DISPLAY_FORM* Form, DISPLAY_STATEMENT* Statement) {
  if (Form == nullptr || Statement == nullptr) return nullptr;
  // Only records of this form are taken: a stray pointer finds nothing.
  for (LIST_ENTRY* Link : ListLinks(&Form->Statements)) {
    auto* Entry = BASE_CR(Link, DISPLAY_ENTRY, Display.Link);
    if (&Entry->Display == Statement) return Entry->Source;
    for (LIST_ENTRY* Child : ListLinks(&Entry->Display.Nested)) {
      auto* Nested = BASE_CR(Child, DISPLAY_ENTRY, Display.Link);
      if (&Nested->Display == Statement) return Nested->Source;
    }
  }
  return nullptr;
}
