// One SendForm call: the forms the user walks through, starting at the form
// set the caller named and following its references into other forms and
// form sets, each shown by the renderer until the user leaves the first.
//
// Visits form a stack; Escape goes back one. A form set stays open while any
// visit shows one of its forms, so what the user edited in it survives a trip
// into another form set. A callback may call SendForm again: that is a new
// session whose Outer is this one; the current session is the innermost.
#pragma once

#include "browser/forms/arena.h"
#include "browser/forms/form_set.h"
#include "browser/question_scope.h"
#include "platform/browser/form_renderer.h"

class SESSION {
 public:
  SESSION(SESSION* Outer, FORM_RENDERER_PROTOCOL* Renderer, const EFI_SCREEN_DESCRIPTOR* Area);
  SESSION(const SESSION&) = delete;
  SESSION& operator=(const SESSION&) = delete;
  // Frees every form set still open.
  ~SESSION();

  // Shows form FormId (0: the first) of form set Guid (null: the first) of the
  // package list Handle until the user leaves it; *Request is what the caller
  // still has to do (reset).
  EFI_STATUS Run(EFI_HII_HANDLE Handle, const EFI_GUID* Guid, EFI_FORM_ID FormId,
                 EFI_BROWSER_ACTION_REQUEST* Request);

  SESSION* Outer() const { return Outer_; }
  // The form set of the form shown now, or null before the first is open.
  FORM_SET* CurrentFormSet() const;
  // Every form set open in this session, the current one first.
  template <typename VISIT>
  void ForEachOpenFormSet(VISIT&& Visit) const {
    for (UINTN I = Depth_; I > 0; --I) {
      if (I == Depth_ || Visits_[I - 1].FormSet != Visits_[I].FormSet) Visit(Visits_[I - 1].FormSet);
    }
  }
  // A forms package of Handle changed or its list went: the form sets it
  // holds are read again before they are shown.
  void PackagesChanged(EFI_HII_HANDLE Handle);

 private:
  static constexpr UINTN MAX_VISITS = 32;
  enum class VISIT_STATE : UINT8 { NEW, OPENED, READY };
  struct VISIT {
    FORM_SET* FormSet;
    EFI_FORM_ID FormId;
    EFI_QUESTION_ID Focus;
    VISIT_STATE State;
  };
  enum class SUBMIT_OUTCOME : UINT8 { SAVED, DISCARDED, STAY };

  struct INPUT {
    STATEMENT* Selected;
    DISPLAY_VALUE Value;
  };

  VISIT& Top() { return Visits_[Depth_ - 1]; }
  FORM* TopForm() { return FindForm(Top().FormSet, Top().FormId); }
  EFI_STATUS Step();
  // EFI_OUT_OF_RESOURCES when the way is as deep as the browser follows.
  EFI_STATUS Push(FORM_SET* FormSet, EFI_FORM_ID FormId, EFI_QUESTION_ID Focus);
  void Pop();
  bool IsOpen(const FORM_SET* FormSet) const;
  void Reload(FORM_SET* FormSet);
  void Drop(FORM_SET* FormSet);
  void Reconnect(FORM_SET* FormSet);

  void OpenForm(VISIT_STATE State);
  void CloseForm();
  EFI_STATUS Show(UINT32 Status, const UINT8* Check, UINT32* Action);
  void Apply(const INPUT& Input, UINT32 Action, UINT16 DefaultId);
  void Activate(const INPUT& Input);
  void ChangeValue(STATEMENT* Question, const DISPLAY_VALUE& Input);
  void FollowReference(STATEMENT* Reference);
  void Refresh();
  void HandleRequest(EFI_BROWSER_ACTION_REQUEST Request, STATEMENT* Question);
  UINT32 Report(UINT32 Status, const UINT8* Check = nullptr);
  void GoTo(STATEMENT* Question);

  SUBMIT_OUTCOME Submit(FORM_SET* FormSet, const QUESTION_SCOPE& Scope, bool Leaving);
  bool ConfirmLeave(FORM_SET* FormSet);
  void Leave();
  void Exit(bool Ask);
  void SubmitAndExit();

  SESSION* Outer_;
  FORM_RENDERER_PROTOCOL* Renderer_;
  const EFI_SCREEN_DESCRIPTOR* Area_;
  ARENA Display_;
  VISIT Visits_[MAX_VISITS];
  UINTN Depth_ = 0;
  bool Exiting_ = false;
  bool ResetRequired_ = false;
  EFI_STATUS RendererStatus_ = EFI_SUCCESS;
};

// The innermost SendForm running now, or null.
SESSION* CurrentSession();
// Whether a submitted change asked for a reset since the browser started.
bool IsResetPending();
