// Which questions an action covers: the whole form set, one form, or one
// question. Submitting, discarding and loading defaults all work over one.
#pragma once

#include "browser/forms/form_set.h"

struct QUESTION_SCOPE {
  FORM* Form = nullptr;          // only this form's questions
  STATEMENT* Question = nullptr;  // only this question

  static QUESTION_SCOPE WholeFormSet() { return {}; }
  static QUESTION_SCOPE OfForm(FORM* Form) { return {Form, nullptr}; }
  static QUESTION_SCOPE Only(STATEMENT* Question) { return {nullptr, Question}; }

  bool Covers(const STATEMENT* Statement) const {
    if (Question != nullptr) return Statement == Question;
    return Form == nullptr || Statement->Form == Form;
  }
};

// Calls Visit(STATEMENT*) for each question the scope covers.
template <typename VISIT>
void ForEachQuestionIn(FORM_SET* FormSet, const QUESTION_SCOPE& Scope, VISIT&& Visit) {
  ForEachQuestion(FormSet, [&](STATEMENT* Question) {
    if (Scope.Covers(Question)) Visit(Question);
  });
}
