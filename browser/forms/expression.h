// Evaluating the expressions of conditions, checks and defaults over the
// current (edit) values of a form set's questions. Operands come before their
// operator, as IFR writes them; a value stack of fixed depth holds them.
//
// What an expression gives: numbers (kept as UINT64), booleans, strings (a
// question's text or a string of the package), buffers, and Undefined for
// everything that cannot be worked out (an unknown question, a division by
// zero, mismatched types, a stack that over- or underflows). A condition or
// check holds only when its result is TRUE, or a non-zero number; Undefined
// and broken expressions never hold.
#pragma once

#include "browser/forms/form_set.h"

// Whether OpCode belongs to expressions, known to the evaluator or not: the
// first opcode after a condition that is not one ends its expression.
bool IsExpressionOpCode(UINT8 OpCode);
// Whether the evaluator knows OpCode and Length holds its fields; an
// expression with any other opcode is broken.
bool IsEvaluatedOpCode(UINT8 OpCode, UINT8 Length);

// This is the question the expression belongs to (for EFI_IFR_THIS), or null.
bool ExpressionHolds(const EXPRESSION& Expression, FORM_SET* FormSet, STATEMENT* This);

// The value of a default's expression as a number or boolean; false when it
// gives anything else.
bool EvaluateNumber(const EXPRESSION& Expression, FORM_SET* FormSet, STATEMENT* This, UINT64* Value);

// Whether any condition on the chain of the given kind holds.
bool ConditionHolds(CONDITION* Innermost, CONDITION_KIND Kind, FORM_SET* FormSet, STATEMENT* This);
