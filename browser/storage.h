// The stores of a form set. Buffer and name/value stores are read and written
// through configuration routing, which hands them to the configuration access
// of the driver that registered the form set; variable stores are UEFI
// variables, read and written as bytes. Questions without a store keep their
// values in the browser.
#pragma once

#include "browser/forms/form_set.h"
#include "browser/question_scope.h"

// Reads every store when the form set opens. A store the driver or the
// variable services cannot give stays unloaded: its questions start from
// their defaults (SetStartingValues). Fails only when memory runs out.
EFI_STATUS LoadStores(FORM_SET* FormSet);
// Reads what one store has not given yet: the whole of a buffer or variable
// store, the names of a name/value store that have no value yet.
EFI_STATUS LoadStore(FORM_SET* FormSet, STORAGE* Storage);

// Writes the questions of Scope that changed: for each store with a changed
// question, every question of the scope in it, in one response (buffer and
// name/value stores) or one SetVariable of the whole variable with those
// questions' bytes changed. What was written becomes the saved value. Stops at
// the first store that fails and returns its status.
EFI_STATUS SubmitQuestions(FORM_SET* FormSet, const QUESTION_SCOPE& Scope);

// The store BrowserCallback names: by GUID and name, or the form set's first
// buffer or variable store when both are null.
STORAGE* FindStoreForCallback(FORM_SET* FormSet, const EFI_GUID* Guid, const CHAR16* Name);
// The edit buffer as configuration text without a header: "OFFSET=0&WIDTH=
// <size>&VALUE=<bytes>" for buffer and variable stores, "<name>=<value>&..."
// for name/value stores. *Size is in bytes, NUL included; EFI_BUFFER_TOO_SMALL
// tells the size needed.
EFI_STATUS ReadStoreText(STORAGE* Storage, UINTN* Size, CHAR16* Text);
// Writes such text (a header in front is allowed and skipped) into the edit
// buffer; nothing is written unless all of it is well formed and fits.
EFI_STATUS WriteStoreText(STORAGE* Storage, const CHAR16* Text);
