/*
 * Turns a form's statements into the flat array of entries that the screen is laid out from.
 * BuildMenu walks the statements and puts nested ones right after their parent; AddStatement
 * fetches the prompt, works out columns and rows, and appends one entry, or three for a date or
 * time. Each entry owns its prompt, which FreeMenu relies on. The row counts come from the same
 * wrap widths the layout defines, so the layout must be computed first.
 */
#include "lantern/menu.h"

#include "lantern/messages.h"
#include "lantern/value_text.h"
#include "lantern/wrap_line.h"
#include "platform/runtime/list.h"

namespace {

constexpr UINTN PROMPT_INDENT = 3;
constexpr UINTN NESTED_INDENT = 2;
constexpr UINTN FIRST_CAPACITY = 16;

// Makes room for one more entry: 16 at first, then 32, 64 and so on. Menu is changed only after
// the allocation succeeded, so on failure it still describes its old array and can be freed.
bool Grow(MENU* Menu) {
  if (Menu->Count < Menu->Capacity) return true;
  const UINTN Capacity = Menu->Capacity == 0 ? FIRST_CAPACITY : Menu->Capacity * 2;
  // Keeps the byte count passed below from overflowing.
  if (Capacity > static_cast<UINTN>(-1) / sizeof(MENU_ENTRY)) return false;
  auto* Grown = static_cast<MENU_ENTRY*>(
      ReallocatePool(Menu->Entries, Menu->Count * sizeof(MENU_ENTRY), Capacity * sizeof(MENU_ENTRY)));
  if (Grown == nullptr) return false;
  Menu->Entries = Grown;
  Menu->Capacity = Capacity;
  return true;
}

// Rows the value column (or a text's second text) needs for Entry.
EFI_STATUS ValueRows(const MENU_ENTRY& Entry, const LAYOUT& Layout, UINTN* Rows) {
  STRING_BUILDER Value;
  EFI_STATUS Status = AppendValueText(Entry, true, &Value);
  if (EFI_ERROR(Status)) return Status;
  // The second text is counted together with the value, in the same column; the pointer frees it
  // on return.
  POOL_PTR<CHAR16> Second(SecondText(Entry));
  if (Second && !Value.TryAppend(Second.Get())) return EFI_OUT_OF_RESOURCES;
  *Rows = CountWrappedLines(CHAR16_VIEW(Value.Text(), Value.Length()), Layout.OptionWidth - 1);
  return EFI_SUCCESS;
}

EFI_STATUS AddStatement(const DISPLAY_FORM* Form, const LAYOUT& Layout, DISPLAY_STATEMENT* Statement, bool Nested,
                        UINT16 Number, MENU* Menu) {
  const OPCODE_VIEW Op = OPCODE_VIEW::Of(Statement);
  if (!Op.IsValid() || Op.Code() == EFI_IFR_GUID_OP) return EFI_SUCCESS;
  // The opcode header takes two bytes, so an opcode no longer than that has no prompt field to
  // read.
  CHAR16* Prompt = FormString(Form->HiiHandle, Op.Length() > 2 ? Op.Prompt() : 0);
  // An empty string stands in for a missing prompt, so that later code can measure, copy and free
  // it without a null check.
  if (Prompt == nullptr) Prompt = static_cast<CHAR16*>(AllocateZeroPool(sizeof(CHAR16)));
  if (Prompt == nullptr) return EFI_OUT_OF_RESOURCES;
  // Frees the prompt on the error returns below until the first entry takes it over.
  POOL_PTR<CHAR16> OwnedPrompt(Prompt);

  MENU_ENTRY Entry = {};
  Entry.Statement = Statement;
  Entry.Op = Op;
  Entry.HiiHandle = Form->HiiHandle;
  Entry.EntryNumber = Number;
  const UINTN Indent = Layout.Modal ? Layout.ModalIndent : 0;
  // In an 80-column form at column 0, prompts start at column 3, nested ones at 5 and values at
  // 30, as PromptWidth is 27. A modal form shifts all of them by 13.
  Entry.Col = Layout.Area.Left + PROMPT_INDENT + (Nested ? NESTED_INDENT : 0) + Indent;
  Entry.OptCol = Layout.Area.Left + Layout.PromptWidth + PROMPT_INDENT + Indent;
  Entry.Prompt = Prompt;
  // A lock on the statement or on the whole form grays the entry just as the gray-out attribute
  // does.
  Entry.GrayOut = (Statement->Attributes & (DISPLAY_STATEMENT_GRAY_OUT | DISPLAY_STATEMENT_LOCKED)) != 0 ||
                  (Form->Flags & DISPLAY_FORM_LOCKED) != 0;
  Entry.ReadOnly = (Statement->Attributes & DISPLAY_STATEMENT_READ_ONLY) != 0;
  Entry.IsQuestion = IsQuestionOpCode(Op.Code());
  Entry.Nested = Nested;

  const UINTN PromptRows = CountWrappedLines(Prompt, PromptWrapWidth(Entry, Layout));
  UINTN ValueLines = 0;
  EFI_STATUS Status = ValueRows(Entry, Layout, &ValueLines);
  if (EFI_ERROR(Status)) return Status;
  Entry.HasText = PromptRows != 0 || ValueLines != 0;
  // An entry with nothing to show still keeps its row, as a blank line does.
  UINTN Rows = PromptRows > ValueLines ? PromptRows : ValueLines;
  if (Rows == 0) Rows = 1;

  const UINT8 Parts = IsDateOrTime(Entry) ? 3 : 1;
  for (UINT8 Part = 0; Part < Parts; ++Part) {
    // Room is made before the prompt changes hands or is copied, so a failure here leaks nothing.
    if (!Grow(Menu)) return EFI_OUT_OF_RESOURCES;
    Entry.Sequence = Part;
    // The parts of a date or time share one row (the prompt's first): the
    // last carries the rows of the whole question.
    Entry.Skip = Part + 1 == Parts ? Rows : 0;
    if (Part != 0) {
      // Each part needs a copy of its own because FreeMenu frees the prompt of every entry.
      Entry.Prompt = static_cast<CHAR16*>(AllocateCopyPool(Prompt, StrSize(Prompt)));
      if (Entry.Prompt == nullptr) return EFI_OUT_OF_RESOURCES;
    } else {
      (void)OwnedPrompt.Release();  // the first entry owns it now
    }
    // Counted only once its prompt is owned. If a later part fails, the parts already counted are
    // freed by BuildMenu.
    Menu->Entries[Menu->Count++] = Entry;
  }
  return EFI_SUCCESS;
}

}  // namespace

bool IsDateOrTime(const MENU_ENTRY& Entry) {
  return Entry.Op.Code() == EFI_IFR_DATE_OP || Entry.Op.Code() == EFI_IFR_TIME_OP;
}

bool IsFullLine(const MENU_ENTRY& Entry) {
  switch (Entry.Op.Code()) {
    case EFI_IFR_SUBTITLE_OP:
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_RESET_BUTTON_OP:
    case EFI_IFR_REF_OP:
      return true;
    case EFI_IFR_TEXT_OP:
      // The string id of a text's second text is at offset 6; zero means there is none.
      return Entry.Op.U16(6) == 0;
    default:
      return false;
  }
}

// For an 80-column form that is not modal this gives 52 for full-line entries and 26 for those
// with a value, two less when nested. A modal full-line entry gets 80 - 26 - 6 = 48.
UINTN PromptWrapWidth(const MENU_ENTRY& Entry, const LAYOUT& Layout) {
  const UINTN Nested = Entry.Nested ? NESTED_INDENT : 0;
  if (IsFullLine(Entry)) {
    // A modal form's full-line entries span its whole indented width;
    // entries with a value keep the value column's grid there too.
    if (Layout.Modal) return Layout.Width - 2 * Layout.ModalIndent - 6 - Nested;
    return Layout.PromptWidth + Layout.OptionWidth - 2 - Nested;
  }
  return Layout.PromptWidth - 1 - Nested;
}

// Read-only entries pass, so the highlight can rest on one that IsEditable rejects.
bool IsSelectable(const MENU_ENTRY& Entry) {
  return Entry.Op.Code() != EFI_IFR_SUBTITLE_OP && !Entry.GrayOut && Entry.HasText;
}

bool IsEditable(const MENU_ENTRY& Entry) { return Entry.IsQuestion && !Entry.GrayOut && !Entry.ReadOnly; }

EFI_STATUS BuildMenu(const DISPLAY_FORM* Form, const LAYOUT& Layout, MENU* Menu) {
  *Menu = {};
  UINT16 Number = 0;
  EFI_STATUS Status = EFI_SUCCESS;
  const LIST_ENTRY* Head = &Form->Statements;
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head && !EFI_ERROR(Status); Link = Link->ForwardLink) {
    auto* Statement = BASE_CR(Link, DISPLAY_STATEMENT, Link);
    // Skipped before Number is raised, so GUID opcodes leave no gap in the numbering. A statement
    // that AddStatement passes over as invalid does use up a number.
    if (OPCODE_VIEW::Of(Statement).Code() == EFI_IFR_GUID_OP) continue;
    Status = AddStatement(Form, Layout, Statement, false, Number++, Menu);
    const LIST_ENTRY* Children = &Statement->Nested;
    // Status is tested here too, so a parent that failed does not get its children added.
    for (LIST_ENTRY* Child = Children->ForwardLink; Child != Children && !EFI_ERROR(Status);
         Child = Child->ForwardLink) {
      auto* Nested = BASE_CR(Child, DISPLAY_STATEMENT, Link);
      if (OPCODE_VIEW::Of(Nested).Code() == EFI_IFR_GUID_OP) continue;
      Status = AddStatement(Form, Layout, Nested, true, Number++, Menu);
    }
  }
  if (EFI_ERROR(Status)) FreeMenu(Menu);
  return Status;
}

void FreeMenu(MENU* Menu) {
  // The prompts go first, as they are reached through the array. The statements belong to the form
  // and are left alone.
  for (UINTN I = 0; I < Menu->Count; ++I) FreePool(Menu->Entries[I].Prompt);
  FreePool(Menu->Entries);
  *Menu = {};
}
