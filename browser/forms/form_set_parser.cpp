/*
 * Turns the IFR opcodes of one form set into the linked records of a FORM_SET. ParseFormSet first
 * walks the forms packages to check them and find the form set opcode, then feeds opcodes from
 * there to a PARSER until that scope closes. The parser keeps a stack of open scopes and the
 * current condition chain, from which each new record learns its form, parent and conditions.
 * Expressions are not evaluated here: their bytes are marked out as a run for later. Stores must
 * come before the questions that use them, since lookups see just what has been taken so far.
 */
#include "browser/forms/form_set_parser.h"

#include "browser/forms/expression.h"
#include "platform/hii/ifr_builder.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii.h"

// A list head must point to itself before anything is inserted or walked, so an untouched set
// already reads as five empty lists.
FORM_SET::FORM_SET() {
  InitializeListHead(&Forms);
  InitializeListHead(&Storages);
  InitializeListHead(&DefaultStores);
  InitializeListHead(&Rules);
  InitializeListHead(&OutOfForm);
}

// Forms with the same id are not refused while parsing, so the first in package order is the one
// found.
FORM* FindForm(FORM_SET* FormSet, EFI_FORM_ID FormId) {
  for (LIST_ENTRY* Link : ListLinks(&FormSet->Forms)) {
    if (FormOf(Link)->FormId == FormId) return FormOf(Link);
  }
  return nullptr;
}

// The walk cannot be cut short, so the test of Found keeps the first match. SetUpQuestion relies
// on getting the first: a newly linked question that is not its own first match is a duplicate.
STATEMENT* FindQuestion(FORM_SET* FormSet, EFI_QUESTION_ID QuestionId) {
  if (QuestionId == 0) return nullptr;
  STATEMENT* Found = nullptr;
  ForEachQuestion(FormSet, [&](STATEMENT* Question) {
    if (Found == nullptr && Question->QuestionId == QuestionId) Found = Question;
  });
  return Found;
}

// Also used during parsing, both to refuse a second store with the same id and to resolve a
// question's store.
STORAGE* FindStorage(FORM_SET* FormSet, EFI_VARSTORE_ID Id) {
  for (LIST_ENTRY* Link : ListLinks(&FormSet->Storages)) {
    if (StorageOf(Link)->Id == Id) return StorageOf(Link);
  }
  return nullptr;
}

namespace {

constexpr UINTN LIST_HEADER_SIZE = sizeof(EFI_HII_PACKAGE_LIST_HEADER);
constexpr UINTN PACKAGE_HEADER_SIZE = sizeof(EFI_HII_PACKAGE_HEADER);
// The end of the part that all questions share: 2 bytes of opcode header and 11 of question header
// make 13, so Bytes[12] holds the question flags and Bytes[13] is the first field of the
// particular opcode.
constexpr UINTN QUESTION_END = sizeof(EFI_IFR_OP_HEADER) + sizeof(EFI_IFR_QUESTION_HEADER);
// Push refuses a deeper scope rather than write past the stack. Scopes inside a collected
// expression are not pushed and do not count.
constexpr UINTN MAX_SCOPE_DEPTH = 64;

// The fixed length of each opcode the parser reads fields from; a shorter one
// is malformed. 0: the parser reads nothing from it.
UINTN MinimumLength(UINT8 OpCode, const UINT8* Bytes, UINT8 Length) {
  switch (OpCode) {
    case EFI_IFR_FORM_SET_OP:
      // The low two bits of byte 22 count the class GUIDs after the fixed part: a count of 2 needs
      // 23 + 32 = 55 bytes. A shorter opcode gets 23 back without byte 22 being read, which is
      // enough to fail the caller's comparison.
      return Length < 23 ? 23 : 23 + sizeof(EFI_GUID) * (Bytes[22] & 0x3);
    case EFI_IFR_FORM_OP:
      return sizeof(EFI_IFR_FORM);
    case EFI_IFR_FORM_MAP_OP:
      // The header and the form id; the map entries behind them are not read.
      return 4;
    case EFI_IFR_SUBTITLE_OP:
      // Up to the end of the help id, the last field TakeStatement reads.
      return 6;
    case EFI_IFR_TEXT_OP:
      return sizeof(EFI_IFR_TEXT);
    case EFI_IFR_RESET_BUTTON_OP:
      return sizeof(EFI_IFR_RESET_BUTTON);
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP:
      // Minimum, maximum and step follow byte 13, each as wide as its size bits say: size 2 means
      // 4 bytes each, so 14 + 3 * 4 = 26.
      return Length < 14 ? 14 : 14 + 3 * (static_cast<UINTN>(1) << (Bytes[13] & EFI_IFR_NUMERIC_SIZE));
    case EFI_IFR_CHECKBOX_OP:
      return sizeof(EFI_IFR_CHECKBOX);
    case EFI_IFR_PASSWORD_OP:
      return sizeof(EFI_IFR_PASSWORD);
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_REF_OP:
      // The question header is enough, because the fields behind it are not read here; references
      // of different lengths all pass.
      return QUESTION_END;
    case EFI_IFR_DATE_OP:
      return sizeof(EFI_IFR_DATE);
    case EFI_IFR_TIME_OP:
      return sizeof(EFI_IFR_TIME);
    case EFI_IFR_STRING_OP:
      return sizeof(EFI_IFR_STRING);
    case EFI_IFR_ORDERED_LIST_OP:
      return sizeof(EFI_IFR_ORDERED_LIST);
    case EFI_IFR_ONE_OF_OPTION_OP:
      // The value starts at byte 6 and its size follows from the type in byte 5. The type is
      // looked up once the length shows that it is there.
      return 6 + (Length < 6 ? 0 : IfrTypeValueSize(Bytes[5]));
    case EFI_IFR_DEFAULT_OP:
      return 5 + (Length < 5 ? 0 : IfrTypeValueSize(Bytes[4]));
    case EFI_IFR_DEFAULTSTORE_OP:
      return sizeof(EFI_IFR_DEFAULTSTORE);
    case EFI_IFR_VARSTORE_OP:
      // Room for the name's NUL at least; StoreName then checks that a NUL really lies inside the
      // opcode.
      return __builtin_offsetof(EFI_IFR_VARSTORE, Name) + 1;
    case EFI_IFR_VARSTORE_EFI_OP:
      return __builtin_offsetof(EFI_IFR_VARSTORE_EFI, Name) + 1;
    case EFI_IFR_VARSTORE_NAME_VALUE_OP:
      return sizeof(EFI_IFR_VARSTORE_NAME_VALUE);
    case EFI_IFR_GUID_OP:
      return sizeof(EFI_IFR_GUID);
    case EFI_IFR_REFRESH_OP:
      return sizeof(EFI_IFR_REFRESH);
    case EFI_IFR_REFRESH_ID_OP:
      return sizeof(EFI_IFR_REFRESH_ID);
    case EFI_IFR_NO_SUBMIT_IF_OP:
    case EFI_IFR_INCONSISTENT_IF_OP:
      return 4;
    case EFI_IFR_WARNING_IF_OP:
      return sizeof(EFI_IFR_WARNING_IF);
    case EFI_IFR_RULE_OP:
      return sizeof(EFI_IFR_RULE);
    default:
      return 0;
  }
}

// These opcodes begin with the same question header, which lets SetUpQuestion read up to byte 12
// before it looks at the kind. A kind added here also needs a length in MinimumLength that covers
// that header.
bool IsQuestionOpCode(UINT8 OpCode) {
  switch (OpCode) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_CHECKBOX_OP:
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_REF_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
    case EFI_IFR_STRING_OP:
    case EFI_IFR_ORDERED_LIST_OP:
      return true;
    default:
      return false;
  }
}

// GUID opcodes count as statements so that they keep their place among the others, though they
// have no prompt or help.
bool IsStatementOpCode(UINT8 OpCode) {
  return IsQuestionOpCode(OpCode) || OpCode == EFI_IFR_SUBTITLE_OP || OpCode == EFI_IFR_TEXT_OP ||
         OpCode == EFI_IFR_RESET_BUTTON_OP || OpCode == EFI_IFR_GUID_OP;
}

// The name of a buffer or variable store: ASCII up to its NUL, which must lie
// inside the opcode.
CHAR16* StoreName(ARENA& Arena, const UINT8* Bytes, UINTN From, UINT8 Length) {
  UINTN End = From;
  while (End < Length && Bytes[End] != 0) ++End;
  // Reaching the end without a NUL means the name is not terminated. An empty name is accepted and
  // gives a string of one NUL.
  if (End == Length) return nullptr;
  auto* Name = static_cast<CHAR16*>(Arena.Allocate((End - From + 1) * sizeof(CHAR16)));
  if (Name == nullptr) return nullptr;
  // The loop does not write the terminator: the extra element allocated above has to come zeroed
  // from the arena.
  for (UINTN I = From; I < End; ++I) Name[I - From] = Bytes[I];
  return Name;
}

// What an open scope belongs to.
enum class ROLE : UINT8 { FORM_SET, FORM, STATEMENT, CONDITION, CHECK, DEFAULT, VALUE, RULE, OPTION, OTHER };

// One open scope. Role tells what Object points to: the record made for the opcode, or nullptr for
// FORM_SET, VALUE and OTHER.
struct SCOPE {
  ROLE Role;
  void* Object;
  CONDITION* ConditionsBefore;  // the condition chain to restore at its end
};

// Builds the records opcode by opcode. Take is to be called in package order until Done. After a
// failure the form set is half built and has to be dropped; the fault describes the failure when
// the status is EFI_INVALID_PARAMETER, not when memory ran out.
class PARSER {
 public:
  PARSER(FORM_SET* FormSet, UNKNOWN_OPCODE_REPORT Report, UINTN Base)
      : FormSet_(FormSet), Report_(Report), Base_(Base) {}

  // Feeds one opcode of the form set's scope (the form set opcode first).
  EFI_STATUS Take(const IFR_OPCODE& Op);
  bool Done() const { return Done_; }
  const IFR_OPCODE& FaultOpcode() const { return Fault_; }
  IFR_FAULT FaultKind() const { return FaultKind_; }

 private:
  // The opcode is copied because FinishQuestion passes a temporary one, which is gone when
  // ParseFormSet asks for the fault.
  EFI_STATUS Fail(IFR_FAULT Kind, const IFR_OPCODE& Op) {
    FaultKind_ = Kind;
    Fault_ = Op;
    return EFI_INVALID_PARAMETER;
  }
  EFI_STATUS Push(ROLE Role, void* Object, const IFR_OPCODE& Op);
  EFI_STATUS Pop(const IFR_OPCODE& Op);
  STATEMENT* CurrentStatement() const;
  FORM* CurrentForm() const;
  // Starts collecting the expression that follows an opcode that opened a
  // scope at Depth - 1.
  void Collect(EXPRESSION* Expression, UINTN Depth) {
    // Depth is where the expression's own top-level opcodes stand: a suppress-if at depth 2
    // collects at depth 3. The counters start afresh, since one parser collects many expressions
    // in turn.
    Collecting_ = Expression;
    CollectDepth_ = Depth;
    PendingExpressionScopes_ = 0;
    Expression->Start = nullptr;
    Expression->Size = 0;
  }
  // Returns false at the first opcode that is not part of the expression; Take then handles that
  // same opcode as usual.
  bool CollectInto(const IFR_OPCODE& Op);
  void FinishCollecting();

  EFI_STATUS TakeFormSet(const IFR_OPCODE& Op);
  EFI_STATUS TakeStore(const IFR_OPCODE& Op);
  EFI_STATUS TakeStatement(const IFR_OPCODE& Op);
  EFI_STATUS SetUpQuestion(STATEMENT* Statement, const IFR_OPCODE& Op);
  EFI_STATUS FinishQuestion(STATEMENT* Statement, const IFR_OPCODE& Op);
  EFI_STATUS TakeOption(const IFR_OPCODE& Op);
  EFI_STATUS TakeDefault(const IFR_OPCODE& Op);

  FORM_SET* FormSet_;
  UNKNOWN_OPCODE_REPORT Report_;
  UINTN Base_;  // offset of the forms package's opcodes in the package list
  // Entries below Depth_ are open scopes, outermost first; the form set's own scope is entry 0.
  SCOPE Scopes_[MAX_SCOPE_DEPTH];
  UINTN Depth_ = 0;
  // The innermost condition around the current opcode, linked outward through Outer. New forms,
  // statements and options copy this pointer.
  CONDITION* Conditions_ = nullptr;
  // The expression being marked out, or nullptr between expressions.
  EXPRESSION* Collecting_ = nullptr;
  UINTN CollectDepth_ = 0;
  // Scopes opened by opcodes at CollectDepth_ and not yet closed; they tell an END of the
  // expression from one that closes something around it.
  UINTN PendingExpressionScopes_ = 0;
  bool Done_ = false;
  IFR_OPCODE Fault_ = {};
  IFR_FAULT FaultKind_ = IFR_FAULT::NONE;
};

// Looks outward through conditions, options, defaults and checks, so an option inside a
// suppress-if still finds its one-of. It stops at the form. The result may be a subtitle or
// another plain statement, so callers that need a question must test for one.
STATEMENT* PARSER::CurrentStatement() const {
  for (UINTN I = Depth_; I > 0; --I) {
    if (Scopes_[I - 1].Role == ROLE::STATEMENT) return static_cast<STATEMENT*>(Scopes_[I - 1].Object);
    if (Scopes_[I - 1].Role == ROLE::FORM || Scopes_[I - 1].Role == ROLE::FORM_SET) return nullptr;
  }
  return nullptr;
}

// Unlike CurrentStatement this looks through statements too, and so finds the form from any depth
// inside it.
FORM* PARSER::CurrentForm() const {
  for (UINTN I = Depth_; I > 0; --I) {
    if (Scopes_[I - 1].Role == ROLE::FORM) return static_cast<FORM*>(Scopes_[I - 1].Object);
  }
  return nullptr;
}

// Saves the condition chain as it is at the call. An opcode that adds a condition must therefore
// push first and change Conditions_ afterwards.
EFI_STATUS PARSER::Push(ROLE Role, void* Object, const IFR_OPCODE& Op) {
  if (Depth_ == MAX_SCOPE_DEPTH) return Fail(IFR_FAULT::BAD_FIELD, Op);
  Scopes_[Depth_++] = {Role, Object, Conditions_};
  return EFI_SUCCESS;
}

EFI_STATUS PARSER::Pop(const IFR_OPCODE& Op) {
  // The reader has checked that every END closes an open scope.
  RT_ASSERT(Depth_ > 0);
  const SCOPE Scope = Scopes_[--Depth_];
  // Drops whatever conditions were added inside the scope, so the next sibling sees the chain its
  // predecessor started with.
  Conditions_ = Scope.ConditionsBefore;
  // Waits for the end of the scope because an ordered list gets its width from the options inside
  // it. Op is the END here, not the question's opcode.
  if (Scope.Role == ROLE::STATEMENT) return FinishQuestion(static_cast<STATEMENT*>(Scope.Object), Op);
  // Ends the parse even if more opcodes follow in the package, such as another form set.
  if (Scope.Role == ROLE::FORM_SET) Done_ = true;
  return EFI_SUCCESS;
}

bool PARSER::CollectInto(const IFR_OPCODE& Op) {
  // An expression has no end marker, so membership is decided by depth. With a suppress-if at
  // depth 1, operands at 2 belong to it, as does everything in a scope they open at 3 and the END
  // back at 2; a statement at 2 is no expression opcode and ends the run. Deeper opcodes are taken
  // whatever they are.
  const bool Inside = Op.Depth > CollectDepth_ ||
                      (Op.Depth == CollectDepth_ && Op.OpCode == EFI_IFR_END_OP && PendingExpressionScopes_ > 0) ||
                      (Op.Depth == CollectDepth_ && IsExpressionOpCode(Op.OpCode));
  if (!Inside) return false;
  if (Op.Depth == CollectDepth_) {
    if (Op.OpCode == EFI_IFR_END_OP) {
      --PendingExpressionScopes_;
    } else {
      if (Op.OpensScope) ++PendingExpressionScopes_;
      if (!IsEvaluatedOpCode(Op.OpCode, Op.Length)) {
        // Broken is tested before it is set, so an expression is reported once, for its first
        // unknown opcode. Collecting goes on, since the parser still has to find where the
        // expression ends.
        if (!Collecting_->Broken && Report_ != nullptr) Report_(Op.OpCode, Base_ + Op.Offset);
        Collecting_->Broken = TRUE;
      }
    }
  }
  if (Collecting_->Start == nullptr) Collecting_->Start = Op.Bytes;
  // The collected opcodes lie one after another in the package, so the run reaches from the first
  // to the end of the newest: opcodes of 6 and 2 bytes give 6, then 8.
  Collecting_->Size = static_cast<UINTN>(Op.Bytes + Op.Length - Collecting_->Start);
  return true;
}

void PARSER::FinishCollecting() {
  // A condition or check with nothing behind it becomes a broken expression, which never holds.
  if (Collecting_->Size == 0) Collecting_->Broken = TRUE;
  Collecting_ = nullptr;
}

EFI_STATUS PARSER::Take(const IFR_OPCODE& Op) {
  // Must come before the switch: an END inside an expression would otherwise pop a scope that was
  // never pushed.
  if (Collecting_ != nullptr) {
    if (CollectInto(Op)) return EFI_SUCCESS;
    FinishCollecting();
  }
  // From here on the fixed fields can be read without further length checks. Anything a handler
  // reads beyond them needs its own check or a larger minimum.
  const UINTN Minimum = MinimumLength(Op.OpCode, Op.Bytes, Op.Length);
  if (Op.Length < Minimum) return Fail(IFR_FAULT::TOO_SHORT, Op);
  ARENA& Arena = FormSet_->Arena;
  // With no scope open this is the form set opcode itself: the reader starts there, and
  // ParseFormSet stops once its scope has closed.
  if (Depth_ == 0) return TakeFormSet(Op);

  switch (Op.OpCode) {
    case EFI_IFR_END_OP:
      return Pop(Op);
    case EFI_IFR_FORM_OP:
    case EFI_IFR_FORM_MAP_OP: {
      // Forms do not nest; a form within a form's scope is malformed.
      if (CurrentForm() != nullptr) return Fail(IFR_FAULT::BAD_FIELD, Op);
      auto* Form = Arena.New<FORM>();
      if (Form == nullptr) return EFI_OUT_OF_RESOURCES;
      Form->OpCode = Op.Bytes;
      Form->FormId = IfrUint16(Op.Bytes, 2);
      // A form map names its title through its first map entry: no title here.
      Form->Title = Op.OpCode == EFI_IFR_FORM_OP ? IfrUint16(Op.Bytes, 4) : 0;
      Form->Conditions = Conditions_;
      InitializeListHead(&Form->Statements);
      InsertTailList(&FormSet_->Forms, &Form->Link);
      return Op.OpensScope ? Push(ROLE::FORM, Form, Op) : EFI_SUCCESS;
    }
    case EFI_IFR_VARSTORE_OP:
    case EFI_IFR_VARSTORE_EFI_OP:
    case EFI_IFR_VARSTORE_NAME_VALUE_OP:
      return TakeStore(Op);
    case EFI_IFR_DEFAULTSTORE_OP: {
      auto* Store = Arena.New<DEFAULT_STORE>();
      if (Store == nullptr) return EFI_OUT_OF_RESOURCES;
      Store->Name = IfrUint16(Op.Bytes, 2);
      Store->Id = IfrUint16(Op.Bytes, 4);
      InsertTailList(&FormSet_->DefaultStores, &Store->Link);
      return Op.OpensScope ? Push(ROLE::OTHER, nullptr, Op) : EFI_SUCCESS;
    }
    case EFI_IFR_SUPPRESS_IF_OP:
    case EFI_IFR_GRAY_OUT_IF_OP:
    case EFI_IFR_DISABLE_IF_OP: {
      // Without a scope there would be nothing to govern and no END at which to take the condition
      // off the chain.
      if (!Op.OpensScope) return Fail(IFR_FAULT::BAD_FIELD, Op);
      auto* Condition = Arena.New<CONDITION>();
      if (Condition == nullptr) return EFI_OUT_OF_RESOURCES;
      Condition->Kind = Op.OpCode == EFI_IFR_SUPPRESS_IF_OP   ? CONDITION_KIND::SUPPRESS
                        : Op.OpCode == EFI_IFR_GRAY_OUT_IF_OP ? CONDITION_KIND::GRAY_OUT
                                                              : CONDITION_KIND::DISABLE;
      Condition->Outer = Conditions_;
      TRY_STATUS(Push(ROLE::CONDITION, Condition, Op));
      // Set after the push, so that the scope has saved the chain without this condition. With A
      // outside B, the END of B restores A.
      Conditions_ = Condition;
      Collect(&Condition->Expression, Op.Depth + 1);
      return EFI_SUCCESS;
    }
    case EFI_IFR_NO_SUBMIT_IF_OP:
    case EFI_IFR_INCONSISTENT_IF_OP:
    case EFI_IFR_WARNING_IF_OP: {
      STATEMENT* Question = CurrentStatement();
      // Checks judge a question's value, so one under a subtitle or directly in a form is refused.
      if (!Op.OpensScope || Question == nullptr || !Question->IsQuestion) return Fail(IFR_FAULT::BAD_FIELD, Op);
      auto* Check = Arena.New<CHECK>();
      if (Check == nullptr) return EFI_OUT_OF_RESOURCES;
      Check->OpCode = Op.Bytes;
      Check->Kind = Op.OpCode;
      InsertTailList(&Question->Checks, &Check->Link);
      TRY_STATUS(Push(ROLE::CHECK, Check, Op));
      Collect(&Check->Expression, Op.Depth + 1);
      return EFI_SUCCESS;
    }
    case EFI_IFR_RULE_OP: {
      if (!Op.OpensScope) return Fail(IFR_FAULT::BAD_FIELD, Op);
      auto* Rule = Arena.New<RULE>();
      if (Rule == nullptr) return EFI_OUT_OF_RESOURCES;
      Rule->Id = Op.Bytes[2];
      // Rules belong to the form set as a whole, whichever form they stand in.
      InsertTailList(&FormSet_->Rules, &Rule->Link);
      TRY_STATUS(Push(ROLE::RULE, Rule, Op));
      Collect(&Rule->Expression, Op.Depth + 1);
      return EFI_SUCCESS;
    }
    case EFI_IFR_ONE_OF_OPTION_OP:
      return TakeOption(Op);
    case EFI_IFR_DEFAULT_OP:
      return TakeDefault(Op);
    case EFI_IFR_VALUE_OP: {
      // Inside a default: the default's value. A question's own value
      // expression is not used: its stored value is what the forms show.
      if (!Op.OpensScope) return EFI_SUCCESS;
      // Looks at the directly enclosing scope alone: a value within a condition inside the default
      // is not taken as the default's.
      DEFAULT* Default = Depth_ > 0 && Scopes_[Depth_ - 1].Role == ROLE::DEFAULT
                             ? static_cast<DEFAULT*>(Scopes_[Depth_ - 1].Object)
                             : nullptr;
      TRY_STATUS(Push(ROLE::VALUE, nullptr, Op));
      // When there is no default nothing is collected, and the expression's opcodes go one by one
      // to the last case of the switch, which passes over them.
      if (Default != nullptr) {
        Default->FromExpression = TRUE;
        Collect(&Default->Expression, Op.Depth + 1);
      }
      return EFI_SUCCESS;
    }
    case EFI_IFR_LOCKED_OP: {
      // The lock goes to the innermost statement, or to the form when no statement is open;
      // outside both it has no effect.
      STATEMENT* Statement = CurrentStatement();
      if (Statement != nullptr) {
        Statement->Locked = TRUE;
      } else if (FORM* Form = CurrentForm()) {
        Form->Locked = TRUE;
      }
      return Op.OpensScope ? Push(ROLE::OTHER, nullptr, Op) : EFI_SUCCESS;
    }
    case EFI_IFR_MODAL_TAG_OP:
      if (FORM* Form = CurrentForm()) Form->Modal = TRUE;
      return Op.OpensScope ? Push(ROLE::OTHER, nullptr, Op) : EFI_SUCCESS;
    case EFI_IFR_REFRESH_OP:
    case EFI_IFR_REFRESH_ID_OP:
      // Outside a statement there is nothing to refresh, and the opcode is passed over.
      if (STATEMENT* Statement = CurrentStatement()) {
        if (Op.OpCode == EFI_IFR_REFRESH_OP) {
          Statement->RefreshInterval = Op.Bytes[2];
        } else {
          Statement->HasRefreshGroup = TRUE;
          Statement->RefreshGroup = IfrGuid(Op.Bytes, 2);
        }
      }
      return Op.OpensScope ? Push(ROLE::OTHER, nullptr, Op) : EFI_SUCCESS;
    default:
      if (IsStatementOpCode(Op.OpCode)) return TakeStatement(Op);
      // Images, animations, expression opcodes out of place and opcodes of
      // later revisions: nothing the browser reads, their scope skipped.
      return Op.OpensScope ? Push(ROLE::OTHER, nullptr, Op) : EFI_SUCCESS;
  }
}

EFI_STATUS PARSER::TakeFormSet(const IFR_OPCODE& Op) {
  // The form set opcode gets a plain statement record as well, so OutOfForm starts with it and the
  // GUID opcodes outside forms follow in order. It has no form and is not a question, so the
  // question walks do not meet it.
  auto* Statement = FormSet_->Arena.New<STATEMENT>();
  if (Statement == nullptr) return EFI_OUT_OF_RESOURCES;
  Statement->OpCode = Op.Bytes;
  Statement->Operand = Op.OpCode;
  InitializeListHead(&Statement->Children);
  InitializeListHead(&Statement->Options);
  InitializeListHead(&Statement->Defaults);
  InitializeListHead(&Statement->Checks);
  InsertTailList(&FormSet_->OutOfForm, &Statement->Link);
  FormSet_->OpCode = Op.Bytes;
  FormSet_->Guid = IfrGuid(Op.Bytes, 2);
  FormSet_->Title = IfrUint16(Op.Bytes, 18);
  FormSet_->Help = IfrUint16(Op.Bytes, 20);
  // Without a scope there is no END to wait for: the set is complete, with no forms.
  if (!Op.OpensScope) {
    Done_ = true;
    return EFI_SUCCESS;
  }
  return Push(ROLE::FORM_SET, nullptr, Op);
}

// The three kinds place their fields differently: a buffer store has its GUID at 2 and its id at
// 18, the other two have the id at 2 and the GUID at 4. The store is linked after all checks, so
// the duplicate test cannot meet the store itself.
EFI_STATUS PARSER::TakeStore(const IFR_OPCODE& Op) {
  auto* Storage = FormSet_->Arena.New<STORAGE>();
  if (Storage == nullptr) return EFI_OUT_OF_RESOURCES;
  InitializeListHead(&Storage->Names);
  if (Op.OpCode == EFI_IFR_VARSTORE_OP) {
    Storage->Kind = STORAGE_KIND::BUFFER;
    Storage->Guid = IfrGuid(Op.Bytes, 2);
    Storage->Id = IfrUint16(Op.Bytes, 18);
    Storage->Size = IfrUint16(Op.Bytes, 20);
    Storage->Name = StoreName(FormSet_->Arena, Op.Bytes, 22, Op.Length);
  } else if (Op.OpCode == EFI_IFR_VARSTORE_EFI_OP) {
    Storage->Kind = STORAGE_KIND::EFI_VARIABLE;
    Storage->Id = IfrUint16(Op.Bytes, 2);
    Storage->Guid = IfrGuid(Op.Bytes, 4);
    Storage->Attributes = IfrUint32(Op.Bytes, 20);
    Storage->Size = IfrUint16(Op.Bytes, 24);
    Storage->Name = StoreName(FormSet_->Arena, Op.Bytes, 26, Op.Length);
  } else {
    Storage->Kind = STORAGE_KIND::NAME_VALUE;
    Storage->Id = IfrUint16(Op.Bytes, 2);
    Storage->Guid = IfrGuid(Op.Bytes, 4);
  }
  if (Storage->Kind != STORAGE_KIND::NAME_VALUE && Storage->Name == nullptr) return Fail(IFR_FAULT::BAD_FIELD, Op);
  // A question uses store id 0 to say that it has no store, so a store with that id could not be
  // reached. A repeated id would leave the later store hidden behind the first.
  if (Storage->Id == 0 || FindStorage(FormSet_, Storage->Id) != nullptr) return Fail(IFR_FAULT::BAD_FIELD, Op);
  if (Storage->Kind != STORAGE_KIND::NAME_VALUE) {
    // A name/value store gets no buffers here; FinishQuestion makes them name by name as questions
    // use them.
    Storage->BufferSize = Storage->Size;
    Storage->Edit = static_cast<UINT8*>(FormSet_->Arena.Allocate(Storage->Size));
    Storage->Saved = static_cast<UINT8*>(FormSet_->Arena.Allocate(Storage->Size));
    if (Storage->Edit == nullptr || Storage->Saved == nullptr) return EFI_OUT_OF_RESOURCES;
  }
  InsertTailList(&FormSet_->Storages, &Storage->Link);
  return Op.OpensScope ? Push(ROLE::OTHER, nullptr, Op) : EFI_SUCCESS;
}

EFI_STATUS PARSER::TakeStatement(const IFR_OPCODE& Op) {
  FORM* Form = CurrentForm();
  auto* Statement = FormSet_->Arena.New<STATEMENT>();
  if (Statement == nullptr) return EFI_OUT_OF_RESOURCES;
  Statement->OpCode = Op.Bytes;
  Statement->Operand = Op.OpCode;
  Statement->Form = Form;
  Statement->Conditions = Conditions_;
  InitializeListHead(&Statement->Children);
  InitializeListHead(&Statement->Options);
  InitializeListHead(&Statement->Defaults);
  InitializeListHead(&Statement->Checks);
  // In a GUID opcode these bytes are part of the GUID, not string ids.
  if (Op.OpCode != EFI_IFR_GUID_OP) {
    Statement->Prompt = IfrUint16(Op.Bytes, 2);
    Statement->Help = IfrUint16(Op.Bytes, 4);
  }
  // Statements inside another's scope (a subtitle's) are its children; GUID
  // opcodes outside forms travel with the form set.
  STATEMENT* Parent = CurrentStatement();
  if (Form == nullptr) {
    // So every question has a form, which FindQuestion needs in order to reach it.
    if (Op.OpCode != EFI_IFR_GUID_OP) return Fail(IFR_FAULT::BAD_FIELD, Op);
    InsertTailList(&FormSet_->OutOfForm, &Statement->Link);
  } else if (Parent != nullptr) {
    Statement->Parent = Parent;
    InsertTailList(&Parent->Children, &Statement->Link);
  } else {
    InsertTailList(&Form->Statements, &Statement->Link);
  }
  // Has to follow the linking above: the duplicate test in SetUpQuestion searches the forms and
  // expects to find this very question.
  if (IsQuestionOpCode(Op.OpCode)) TRY_STATUS(SetUpQuestion(Statement, Op));
  // With no scope there will be no END to finish the question, so it is done at once.
  if (!Op.OpensScope) return FinishQuestion(Statement, Op);
  return Push(ROLE::STATEMENT, Statement, Op);
}

EFI_STATUS PARSER::SetUpQuestion(STATEMENT* Question, const IFR_OPCODE& Op) {
  const UINT8* Bytes = Op.Bytes;
  Question->IsQuestion = TRUE;
  Question->QuestionId = IfrUint16(Bytes, 6);
  Question->VarStoreId = IfrUint16(Bytes, 8);
  Question->VarOffset = IfrUint16(Bytes, 10);
  Question->QuestionFlags = Bytes[12];
  // The question is already linked, so the search must give it back. If an earlier one also has id
  // 5, that one is found instead and the newcomer is refused.
  if (Question->QuestionId == 0 || FindQuestion(FormSet_, Question->QuestionId) != Question) {
    return Fail(IFR_FAULT::BAD_FIELD, Op);
  }
  switch (Op.OpCode) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP: {
      Question->Flags = Bytes[13];
      const UINT8 Size = Bytes[13] & EFI_IFR_NUMERIC_SIZE;
      const UINTN Width = static_cast<UINTN>(1) << Size;
      // The size bits 0 to 3 stand for 1, 2, 4 and 8 bytes, and the numeric types are numbered in
      // the same order, so they can be added to the first.
      Question->ValueType = static_cast<UINT8>(EFI_IFR_TYPE_NUM_SIZE_8 + Size);
      Question->Width = static_cast<UINT16>(Width);
      auto Field = [&](UINTN Index) -> UINT64 {
        // For a 4-byte numeric the fields lie at 14, 18 and 22. They are widened without sign
        // extension, whatever the display flags say.
        const UINTN At = 14 + Index * Width;
        return Width == 1 ? Bytes[At] : Width == 2 ? IfrUint16(Bytes, At) : Width == 4 ? IfrUint32(Bytes, At)
                                                                                      : IfrUint64(Bytes, At);
      };
      Question->Minimum = Field(0);
      Question->Maximum = Field(1);
      Question->Step = Field(2);
      break;
    }
    case EFI_IFR_CHECKBOX_OP:
      Question->Flags = Bytes[13];
      Question->ValueType = EFI_IFR_TYPE_BOOLEAN;
      Question->Width = 1;
      break;
    case EFI_IFR_DATE_OP:
      Question->Flags = Bytes[13];
      Question->ValueType = EFI_IFR_TYPE_DATE;
      Question->Width = sizeof(EFI_HII_DATE);
      break;
    case EFI_IFR_TIME_OP:
      Question->Flags = Bytes[13];
      Question->ValueType = EFI_IFR_TYPE_TIME;
      Question->Width = sizeof(EFI_HII_TIME);
      break;
    case EFI_IFR_STRING_OP:
      Question->Minimum = Bytes[13];
      Question->Maximum = Bytes[14];
      Question->Flags = Bytes[15];
      Question->ValueType = EFI_IFR_TYPE_STRING;
      // Counts characters without a terminator: a maximum of 20 gives 40 bytes. The maximum comes
      // from one byte, so the width stays at 510 or less.
      Question->Width = static_cast<UINT16>(Question->Maximum * sizeof(CHAR16));
      break;
    case EFI_IFR_PASSWORD_OP:
      Question->Minimum = IfrUint16(Bytes, 13);
      Question->Maximum = IfrUint16(Bytes, 15);
      // 0x7FFF characters take 0xFFFE bytes, the most that fits the 16-bit width; 0x8000 would
      // wrap to a width of 0.
      if (Question->Maximum > 0x7FFF) return Fail(IFR_FAULT::BAD_FIELD, Op);
      Question->ValueType = EFI_IFR_TYPE_STRING;
      Question->Width = static_cast<UINT16>(Question->Maximum * sizeof(CHAR16));
      break;
    case EFI_IFR_ORDERED_LIST_OP:
      Question->MaxContainers = Bytes[13];
      Question->Flags = Bytes[14];
      Question->ValueType = EFI_IFR_TYPE_BUFFER;
      break;  // the width follows from the options' type, at the end of its scope
    case EFI_IFR_ACTION_OP:
      // The width stays 0, so FinishQuestion gives an action no value buffers.
      Question->ValueType = EFI_IFR_TYPE_ACTION;
      break;
    case EFI_IFR_REF_OP:
      Question->ValueType = EFI_IFR_TYPE_REF;
      // Only a reference that takes its target from a store has a value.
      if (Question->VarStoreId != 0) Question->Width = sizeof(EFI_HII_REF);
      break;
    default:
      break;
  }
  if ((Op.OpCode == EFI_IFR_STRING_OP || Op.OpCode == EFI_IFR_PASSWORD_OP) && Question->Minimum > Question->Maximum) {
    return Fail(IFR_FAULT::BAD_FIELD, Op);
  }
  if (Question->VarStoreId != 0) {
    // Stays nullptr for store id 0, which later gives the question buffers of its own. A store
    // declared after the question is not found.
    Question->Storage = FindStorage(FormSet_, Question->VarStoreId);
    if (Question->Storage == nullptr) return Fail(IFR_FAULT::MISSING, Op);
  }
  return EFI_SUCCESS;
}

// At the end of a statement (or right after it, when it opens no scope): the
// value's width is known, so its place in the store can be checked.
EFI_STATUS PARSER::FinishQuestion(STATEMENT* Question, const IFR_OPCODE& Op) {
  if (!Question->IsQuestion) return EFI_SUCCESS;
  if (Question->Operand == EFI_IFR_ORDERED_LIST_OP) {
    UINTN ElementWidth = 1;
    // TakeOption has made sure that all options have one type, so the first speaks for the list. A
    // list without options counts one byte per container.
    if (!IsListEmpty(&Question->Options)) ElementWidth = IfrTypeValueSize(OptionOf(Question->Options.ForwardLink)->Type);
    // Types without a fixed size cannot be list elements, nor can those wider than the 8 bytes
    // that an option's Value holds.
    if (ElementWidth == 0 || ElementWidth > 8) return Fail(IFR_FAULT::BAD_FIELD, Op);
    // Ten containers of a 16-bit type give 20 bytes; the largest case, 255 * 8 = 2040, fits the
    // field.
    Question->Width = static_cast<UINT16>(Question->MaxContainers * ElementWidth);
  }
  // No value, no place to check: actions, references without a store, and strings or lists with a
  // maximum of 0 end here.
  if (Question->Width == 0) return EFI_SUCCESS;
  STORAGE* Storage = Question->Storage;
  if (Storage == nullptr) {
    Question->LocalEdit = static_cast<UINT8*>(FormSet_->Arena.Allocate(Question->Width));
    Question->LocalSaved = static_cast<UINT8*>(FormSet_->Arena.Allocate(Question->Width));
    return Question->LocalEdit == nullptr || Question->LocalSaved == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
  }
  if (Storage->Kind != STORAGE_KIND::NAME_VALUE) {
    // The value must end inside the declared size: offset 10 with width 4 fits a store of 14 bytes
    // but not one of 12. Later code can then use the offset on the store's buffers directly.
    if (static_cast<UINTN>(Question->VarOffset) + Question->Width > Storage->Size) {
      // Names the question's own opcode, since Op may be the END of its scope. ParseFormSet reads
      // just the first two fields, so the others are left at zero.
      return Fail(IFR_FAULT::PAST_STORE, IFR_OPCODE{Question->OpCode, Question->Operand, 0, false, 0, 0});
    }
    return EFI_SUCCESS;
  }
  // Questions that share a name share its value; the name is as wide as the
  // widest of them.
  NAME_VALUE* Name = nullptr;
  for (LIST_ENTRY* Link : ListLinks(&Storage->Names)) {
    // In a name/value store VarOffset is the string id of the name, not a byte offset.
    if (NameValueOf(Link)->NameId == Question->VarOffset) Name = NameValueOf(Link);
  }
  if (Name == nullptr) {
    Name = FormSet_->Arena.New<NAME_VALUE>();
    if (Name == nullptr) return EFI_OUT_OF_RESOURCES;
    Name->NameId = Question->VarOffset;
    InsertTailList(&Storage->Names, &Name->Link);
  }
  // A new name has width 0 and gets its buffers here. If questions of 1, 4 and 2 bytes share it,
  // the buffers are made for 1, replaced for 4 and then kept. Earlier questions follow, as they
  // reach the buffers through the name. Nothing is copied, because no values are loaded during
  // parsing.
  if (Question->Width > Name->Width) {
    auto* Edit = static_cast<UINT8*>(FormSet_->Arena.Allocate(Question->Width));
    auto* Saved = static_cast<UINT8*>(FormSet_->Arena.Allocate(Question->Width));
    if (Edit == nullptr || Saved == nullptr) return EFI_OUT_OF_RESOURCES;
    Name->Edit = Edit;
    Name->Saved = Saved;
    Name->Width = Question->Width;
  }
  Question->NameValue = Name;
  return EFI_SUCCESS;
}

EFI_STATUS PARSER::TakeOption(const IFR_OPCODE& Op) {
  STATEMENT* Question = CurrentStatement();
  // The owner is checked by opcode, as options have meaning in these two kinds alone.
  if (Question == nullptr || (Question->Operand != EFI_IFR_ONE_OF_OP && Question->Operand != EFI_IFR_ORDERED_LIST_OP)) {
    return Fail(IFR_FAULT::BAD_FIELD, Op);
  }
  auto* Option = FormSet_->Arena.New<OPTION>();
  if (Option == nullptr) return EFI_OUT_OF_RESOURCES;
  Option->OpCode = Op.Bytes;
  Option->Conditions = Conditions_;
  Option->Text = IfrUint16(Op.Bytes, 2);
  Option->Flags = Op.Bytes[4];
  Option->Type = Op.Bytes[5];
  const UINTN Width = IfrTypeValueSize(Option->Type);
  // Puts the value together from its lowest byte up: 34 12 becomes 0x1234. Of a wider type just
  // the first 8 bytes land here. The bits are OR-ed in, so Value has to start at zero.
  for (UINTN I = 0; I < Width && I < 8; ++I) Option->Value |= static_cast<UINT64>(Op.Bytes[6 + I]) << (8 * I);
  // Every option of an ordered list has the type of the first.
  if (Question->Operand == EFI_IFR_ORDERED_LIST_OP && !IsListEmpty(&Question->Options) &&
      OptionOf(Question->Options.ForwardLink)->Type != Option->Type) {
    return Fail(IFR_FAULT::BAD_FIELD, Op);
  }
  InsertTailList(&Question->Options, &Option->Link);
  return Op.OpensScope ? Push(ROLE::OPTION, Option, Op) : EFI_SUCCESS;
}

EFI_STATUS PARSER::TakeDefault(const IFR_OPCODE& Op) {
  STATEMENT* Question = CurrentStatement();
  if (Question == nullptr || !Question->IsQuestion) return Fail(IFR_FAULT::BAD_FIELD, Op);
  auto* Default = FormSet_->Arena.New<DEFAULT>();
  if (Default == nullptr) return EFI_OUT_OF_RESOURCES;
  Default->Id = IfrUint16(Op.Bytes, 2);
  Default->Type = Op.Bytes[4];
  Default->Value = Op.Bytes + 5;
  // Cannot go below zero, as MinimumLength asks for at least 5 bytes. It counts all bytes after
  // the type, which may be more than the type needs.
  Default->ValueSize = Op.Length - 5u;
  InsertTailList(&Question->Defaults, &Default->Link);
  // A value opcode directly inside this scope switches the default over to an expression.
  return Op.OpensScope ? Push(ROLE::DEFAULT, Default, Op) : EFI_SUCCESS;
}

// A view into the package list; it owns nothing and is valid as long as the list is.
struct FORMS_PACKAGE {
  const UINT8* Opcodes;
  UINTN Size;
  UINTN Base;  // offset of Opcodes in the package list
};

// Calls Visit(FORMS_PACKAGE) for each forms package of the list until it
// returns false; false when the list itself is malformed.
template <typename VISIT>
bool ForEachFormsPackage(const UINT8* List, UINTN Size, FORM_SET_FAULT* Fault, VISIT Visit) {
  auto Bad = [&](UINTN Offset) {
    *Fault = {IFR_FAULT::TRUNCATED, Offset, 0};
    return false;
  };
  if (Size < LIST_HEADER_SIZE) return Bad(0);
  const UINT32 ListLength = IfrUint32(List, 16);
  // The declared length may be smaller than the buffer, in which case the rest is ignored; a
  // larger one would lead the walk past the end.
  if (ListLength < LIST_HEADER_SIZE || ListLength > Size) return Bad(16);
  // Running out of room for another header ends the walk normally, so a list without an end
  // package is accepted.
  for (UINTN Offset = LIST_HEADER_SIZE; Offset + PACKAGE_HEADER_SIZE <= ListLength;) {
    // The low 24 bits are the length and the top byte the type: 0x02000010 is a package of type 2
    // and 16 bytes.
    const UINT32 Length = IfrUint32(List, Offset) & 0x00FFFFFF;
    const UINT8 Type = List[Offset + 3];
    // A length below the header size could leave Offset where it is and loop for ever. Comparing
    // with what is left of the list avoids adding an unchecked length to Offset.
    if (Length < PACKAGE_HEADER_SIZE || Length > ListLength - Offset) return Bad(Offset);
    if (Type == EFI_HII_PACKAGE_END) break;
    if (Type == EFI_HII_PACKAGE_FORMS &&
        !Visit(FORMS_PACKAGE{List + Offset + PACKAGE_HEADER_SIZE, Length - PACKAGE_HEADER_SIZE,
                             Offset + PACKAGE_HEADER_SIZE})) {
      // The walk still returns true when the visitor stops it, so a visitor that stops because of
      // a fault must record that itself.
      break;
    }
    Offset += Length;
  }
  return true;
}

}  // namespace

// Takes ownership of PackageList on success alone; after any failure it is still the caller's. A
// null FormSetGuid picks the first form set. Fault has content when the status is
// EFI_INVALID_PARAMETER, while a set that is not there gives EFI_NOT_FOUND.
EFI_STATUS ParseFormSet(UINT8* PackageList, UINTN PackageListSize, const EFI_GUID* FormSetGuid,
                        UNKNOWN_OPCODE_REPORT Report, FORM_SET** FormSet, FORM_SET_FAULT* Fault) {
  *FormSet = nullptr;
  *Fault = {IFR_FAULT::NONE, 0, 0};
  // Every forms package is checked whole, then the one that holds the form
  // set is parsed.
  FORMS_PACKAGE Holder = {};
  UINTN FormSetOffset = 0;
  bool Found = false;
  // Tells a fault inside a package from a normal stop, which ForEachFormsPackage reports alike.
  bool Malformed = false;
  if (!ForEachFormsPackage(PackageList, PackageListSize, Fault, [&](const FORMS_PACKAGE& Package) {
        IFR_READER Reader(Package.Opcodes, Package.Size);
        IFR_OPCODE Op;
        while (Reader.Next(&Op)) {
          // Goes on reading after the match, so that damage further on in this or a later package
          // is found before any record is made.
          if (Found || Op.OpCode != EFI_IFR_FORM_SET_OP || Op.Depth != 0) continue;
          if (Op.Length < MinimumLength(Op.OpCode, Op.Bytes, Op.Length)) {
            *Fault = {IFR_FAULT::TOO_SHORT, Package.Base + Op.Offset, Op.OpCode};
            Malformed = true;
            return false;
          }
          if (FormSetGuid == nullptr || IfrGuid(Op.Bytes, 2) == *FormSetGuid) {
            Found = true;
            Holder = Package;
            FormSetOffset = Op.Offset;
          }
        }
        // Next returns false both at the end and at damage; the fault tells which.
        if (Reader.Fault() != IFR_FAULT::NONE) {
          *Fault = {Reader.Fault(), Package.Base + Reader.FaultOffset(),
                    Reader.FaultOffset() < Package.Size ? Package.Opcodes[Reader.FaultOffset()] : UINT8{0}};
          Malformed = true;
          return false;
        }
        return true;
      })) {
    return EFI_INVALID_PARAMETER;
  }
  if (Malformed) return EFI_INVALID_PARAMETER;
  if (!Found) return EFI_NOT_FOUND;

  // Frees the half-built set on every early return below. Its PackageList is not set until the
  // parse has succeeded, so this does not touch the caller's list.
  POOL_PTR<FORM_SET> Made(PoolNew<FORM_SET>());
  if (!Made) return EFI_OUT_OF_RESOURCES;
  PARSER Parser(Made.Get(), Report, Holder.Base);
  // Starts at the chosen form set opcode, so depths count from 0 there, as the parser's empty
  // scope stack expects.
  IFR_READER Reader(Holder.Opcodes + FormSetOffset, Holder.Size - FormSetOffset);
  IFR_OPCODE Op;
  while (!Parser.Done() && Reader.Next(&Op)) {
    const EFI_STATUS Status = Parser.Take(Op);
    if (Status == EFI_INVALID_PARAMETER) {
      const IFR_OPCODE& At = Parser.FaultOpcode();
      // Worked out from the opcode's address, which gives an offset in the whole package list
      // wherever the reader started.
      const UINTN Offset = At.Bytes != nullptr ? static_cast<UINTN>(At.Bytes - PackageList) : 0;
      *Fault = {Parser.FaultKind(), Offset, At.OpCode};
      return Status;
    }
    TRY_STATUS(Status);
  }
  // The package was checked whole above: the form set's scope closes.
  RT_ASSERT(Parser.Done());
  // From here the set owns the list, into which the opcode pointers of its records lead.
  Made->PackageList = PackageList;
  Made->PackageListSize = PackageListSize;
  *FormSet = Made.Release();
  return EFI_SUCCESS;
}

// The set's destructor also frees the package list, so opcode pointers taken from its records end
// with it.
void FreeFormSet(FORM_SET* FormSet) { PoolDelete(FormSet); }

// A quick search that builds no records. Damage just ends it: a form set that stands before the
// damaged place still counts as held, so true does not promise that ParseFormSet will succeed.
bool HoldsFormSet(const UINT8* PackageList, UINTN PackageListSize, const EFI_GUID& Guid) {
  bool Found = false;
  FORM_SET_FAULT Fault;
  (void)ForEachFormsPackage(PackageList, PackageListSize, &Fault, [&](const FORMS_PACKAGE& Package) {
    IFR_READER Reader(Package.Opcodes, Package.Size);
    IFR_OPCODE Op;
    while (!Found && Reader.Next(&Op)) {
      // 18 bytes are the header and the GUID, all that is read here.
      Found = Op.OpCode == EFI_IFR_FORM_SET_OP && Op.Depth == 0 && Op.Length >= 18 && IfrGuid(Op.Bytes, 2) == Guid;
    }
    return !Found;
  });
  return Found;
}
