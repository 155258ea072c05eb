/*
 * Walks a stream of IFR opcodes once and turns those of one form into linked statement and option
 * records, plus a flat array that numbers the form's statements. BuildHarnessForm keeps a stack of
 * open scopes to decide where a record belongs, and BUILDER allocates it, links it and fills in
 * the question's value. The records point into the caller's IFR bytes, so the stream must outlive
 * the form. FreeHarnessForm releases the lists and the array, and also cleans up when a build
 * fails.
 */
#include "tests/images/lantern_harness/display_form.h"

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/hii_ifr.h"

namespace {

constexpr UINTN MAX_DEPTH = 32;

bool IsStatement(UINT8 Code) {
  switch (Code) {
    case EFI_IFR_SUBTITLE_OP:
    case EFI_IFR_TEXT_OP:
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_CHECKBOX_OP:
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_RESET_BUTTON_OP:
    case EFI_IFR_REF_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
    case EFI_IFR_STRING_OP:
    case EFI_IFR_ORDERED_LIST_OP:
    case EFI_IFR_GUID_OP:
      return true;
    default:
      return false;
  }
}

// Asked only about codes that IsStatement accepted, so it lists just the exceptions; for a
// form-set opcode it would answer true.
bool HasQuestionId(UINT8 Code) {
  return Code != EFI_IFR_SUBTITLE_OP && Code != EFI_IFR_TEXT_OP && Code != EFI_IFR_RESET_BUTTON_OP &&
         Code != EFI_IFR_GUID_OP;
}

class BUILDER {
 public:
  BUILDER(HARNESS_FORM* Out, const QUESTION_VALUE* Values, UINTN ValueCount)
      : Out_(Out), Values_(Values), ValueCount_(ValueCount) {}

  // Statements of the form are numbered; out-of-form ones are not.
  EFI_STATUS Add(UINT8* OpCode, LIST_ENTRY* List, bool Numbered, DISPLAY_STATEMENT** Made) {
    auto* Statement = PoolNew<DISPLAY_STATEMENT>();
    if (Statement == nullptr) return EFI_OUT_OF_RESOURCES;
    Statement->OpCode = OpCode;
    InitializeListHead(&Statement->Nested);
    InitializeListHead(&Statement->Options);
    // Linked before the steps that can still fail, so that FreeHarnessForm finds the statement
    // through its list.
    InsertTailList(List, &Statement->Link);
    *Made = Statement;
    if (!Numbered) return EFI_SUCCESS;
    auto** Grown = static_cast<DISPLAY_STATEMENT**>(ReallocatePool(
        Out_->Statements, Out_->StatementCount * sizeof(void*), (Out_->StatementCount + 1) * sizeof(void*)));
    if (Grown == nullptr) return EFI_OUT_OF_RESOURCES;
    Out_->Statements = Grown;
    Out_->Statements[Out_->StatementCount++] = Statement;
    return SetValue(Statement);
  }

  EFI_STATUS AddOption(UINT8* OpCode, DISPLAY_STATEMENT* Owner) {
    auto* Option = PoolNew<DISPLAY_OPTION>();
    if (Option == nullptr) return EFI_OUT_OF_RESOURCES;
    Option->OptionOpCode = OpCode;
    InsertTailList(&Owner->Options, &Option->Link);
    return EFI_SUCCESS;
  }

 private:
  EFI_STATUS SetValue(DISPLAY_STATEMENT* Statement) {
    EFI_IFR_OP_HEADER Header;
    CopyMem(&Header, Statement->OpCode, sizeof(Header));
    // The question id fills bytes 6 and 7, after the two-byte header and the prompt and help ids,
    // so a shorter opcode has none.
    if (!HasQuestionId(Header.OpCode) || Header.Length() < 8) return EFI_SUCCESS;
    EFI_QUESTION_ID Id;
    CopyMem(&Id, Statement->OpCode + 6, sizeof(Id));
    for (UINTN I = 0; I < ValueCount_; ++I) {
      const QUESTION_VALUE& V = Values_[I];
      if (V.QuestionId != Id) continue;
      Statement->Value.Type = V.Type;
      CopyMem(&Statement->Value.Value, &V.Number, sizeof(V.Number));
      if (V.Buffer != nullptr) {
        Statement->Value.Buffer = static_cast<UINT8*>(AllocateCopyPool(V.Buffer, V.BufferLen));
        if (Statement->Value.Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
        Statement->Value.BufferLen = V.BufferLen;
      }
    }
    return EFI_SUCCESS;
  }

  HARNESS_FORM* Out_;
  const QUESTION_VALUE* Values_;
  UINTN ValueCount_;
};

// Frees records and their copied value buffers, but not OpCode, which points into the IFR. The
// recursion follows the nesting, which MAX_DEPTH bounds.
void FreeStatementList(LIST_ENTRY* Head) {
  while (!IsListEmpty(Head)) {
    LIST_ENTRY* Link = Head->ForwardLink;
    RemoveEntryList(Link);
    auto* Statement = BASE_CR(Link, DISPLAY_STATEMENT, Link);
    while (!IsListEmpty(&Statement->Options)) {
      LIST_ENTRY* Option = Statement->Options.ForwardLink;
      RemoveEntryList(Option);
      PoolDelete(BASE_CR(Option, DISPLAY_OPTION, Link));
    }
    FreeStatementList(&Statement->Nested);
    FreePool(Statement->Value.Buffer);
    PoolDelete(Statement);
  }
}

}  // namespace

// Out is overwritten, not freed, so an earlier form must be released first. On failure the partial
// records are already gone; the caller frees only after success.
EFI_STATUS BuildHarnessForm(const UINT8* Ifr, UINTN IfrSize, EFI_FORM_ID FormId, const QUESTION_VALUE* Values,
                            UINTN ValueCount, EFI_HII_HANDLE HiiHandle, HARNESS_FORM* Out) {
  *Out = {};
  DISPLAY_FORM& Form = Out->Form;
  InitializeListHead(&Form.Statements);
  InitializeListHead(&Form.OutOfFormStatements);
  InitializeListHead(&Form.HotKeys);
  Form.HiiHandle = HiiHandle;
  Form.FormId = FormId;
  BUILDER Builder(Out, Values, ValueCount);

  // What each open scope belongs to: the statement that opened it, if any.
  DISPLAY_STATEMENT* Owners[MAX_DEPTH] = {};
  // A scope that makes no record inherits the code and owner around it, so a statement in a
  // condition within a subtitle still nests under the subtitle.
  UINT8 Codes[MAX_DEPTH] = {};
  UINTN Depth = 0;
  UINTN FormDepth = 0;  // the depth inside the wanted form, 0 outside it
  bool Found = false;
  EFI_STATUS Status = EFI_SUCCESS;
  for (UINTN At = 0; At + sizeof(EFI_IFR_OP_HEADER) <= IfrSize && !EFI_ERROR(Status);) {
    auto* OpCode = const_cast<UINT8*>(Ifr + At);
    EFI_IFR_OP_HEADER Header;
    CopyMem(&Header, OpCode, sizeof(Header));
    // A length below two counts as two, or a zero length would keep the walk in place forever.
    const UINTN Length = Header.Length() < sizeof(Header) ? sizeof(Header) : Header.Length();
    DISPLAY_STATEMENT* Made = nullptr;
    DISPLAY_STATEMENT* Parent = Depth == 0 ? nullptr : Owners[Depth - 1];
    if (Header.OpCode == EFI_IFR_END_OP) {
      if (Depth > 0) --Depth;
      // With the form inside a form set, FormDepth is 2. Closing a statement's scope takes Depth
      // from 3 to 2 and stays inside; the form's own END makes it 1, and 2 > 1 leaves the form.
      if (FormDepth > Depth) FormDepth = 0;
      At += Length;
      continue;
    }
    if (Header.OpCode == EFI_IFR_FORM_OP && Length >= sizeof(EFI_IFR_FORM)) {
      EFI_FORM_ID Id;
      CopyMem(&Id, OpCode + 2, sizeof(Id));
      if (Id == FormId && !Found) {
        Found = true;
        FormDepth = Depth + 1;
        CopyMem(&Form.TitleId, OpCode + 4, sizeof(Form.TitleId));
      }
    } else if (Header.OpCode == EFI_IFR_ONE_OF_OPTION_OP && FormDepth != 0 && Parent != nullptr) {
      Status = Builder.AddOption(OpCode, Parent);
    } else if (Header.OpCode == EFI_IFR_FORM_SET_OP || (Header.OpCode == EFI_IFR_GUID_OP && FormDepth == 0)) {
      Status = Builder.Add(OpCode, &Form.OutOfFormStatements, false, &Made);
      // 18 bytes are the two-byte header and the 16-byte GUID.
      if (Header.OpCode == EFI_IFR_FORM_SET_OP && Length >= 18) CopyMem(&Form.FormSetGuid, OpCode + 2, 16);
    } else if (IsStatement(Header.OpCode) && FormDepth != 0) {
      // Inside a subtitle's scope statements nest under it.
      const bool Nested = Parent != nullptr && Codes[Depth - 1] == EFI_IFR_SUBTITLE_OP;
      Status = Builder.Add(OpCode, Nested ? &Parent->Nested : &Form.Statements, true, &Made);
    }
    if (Header.Scope()) {
      // Checked before the stacks are written, as Depth is their index.
      if (Depth == MAX_DEPTH) {
        Status = EFI_UNSUPPORTED;
        break;
      }
      Owners[Depth] = Made != nullptr && Made->OpCode[0] != EFI_IFR_FORM_SET_OP ? Made : Parent;
      Codes[Depth] = Made != nullptr ? Header.OpCode : (Depth == 0 ? 0 : Codes[Depth - 1]);
      ++Depth;
    }
    At += Length;
  }
  if (EFI_ERROR(Status)) {
    FreeHarnessForm(Out);
    return Status;
  }
  if (!Found) {
    FreeHarnessForm(Out);
    return EFI_NOT_FOUND;
  }
  return EFI_SUCCESS;
}

void FreeHarnessForm(HARNESS_FORM* Form) {
  FreeStatementList(&Form->Form.Statements);
  FreeStatementList(&Form->Form.OutOfFormStatements);
  // The array only borrows its statements; the lists above have freed them.
  FreePool(Form->Statements);
  Form->Statements = nullptr;
  Form->StatementCount = 0;
}

// Compares addresses, so null and out-of-form statements give -1.
INTN StatementIndex(const HARNESS_FORM& Form, const DISPLAY_STATEMENT* Statement) {
  for (UINTN I = 0; I < Form.StatementCount; ++I) {
    if (Form.Statements[I] == Statement) return static_cast<INTN>(I);
  }
  return -1;
}
