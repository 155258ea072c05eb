// The text editor's file commands: Save File, Exit and Open File.
#include "platform/runtime/str16.h"
#include "shell/commands/edit/edit_commands.h"
#include "shell/commands/edit/editor_files.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/input_bar.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/shell_file.h"

namespace {

constexpr UINTN FILE_NAME_REPLY = 100;

// "File modified. Save (Yes/No/Cancel) ? ": 'y' when saved, 'n' to go on
// without saving, 0 to stay (cancel, Esc, or a failed save in *Status).
CHAR16 OfferToSave(TEXT_EDITOR& Editor, EFI_STATUS* Status) {
  *Status = EFI_SUCCESS;
  POOL_PTR<CHAR16> Prompt(FormatMessage(Editor.Package, STR_EDIT_FILE_MODIFIED.Id));
  if (!Prompt) {
    *Status = EFI_OUT_OF_RESOURCES;
    return 0;
  }
  const CHAR16 Answer = AskChoice(Editor.Screen, Editor.Keys, Prompt.Get(), u"ync");
  if (Answer == u'y') {
    *Status = SaveTextFile(Editor.Buffer, Editor.Buffer.FileName);
    if (EFI_ERROR(*Status)) return 0;
  }
  return Answer == u'c' ? 0 : Answer;
}

EFI_STATUS SaveUnder(TEXT_EDITOR& Editor, const CHAR16* Name) {
  Editor.Buffer.Modified = TRUE;
  return SaveTextFile(Editor.Buffer, Name);
}

// Another file of that name: refused when read-only, else overwritten only
// when the user says so.
EFI_STATUS SaveOverExisting(TEXT_EDITOR& Editor, const CHAR16* Name) {
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Name, EFI_FILE_MODE_READ);
  if (Opened.IsError()) {
    Editor.Status.Show(STR_EDITOR_OPEN_FAILED.Id);
    return EFI_SUCCESS;
  }
  POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(Opened.Value().Get()));
  (void)Opened.Value().Close();
  if (!Info) {
    Editor.Status.Show(STR_EDITOR_ACCESS_DENIED.Id);
    return EFI_SUCCESS;
  }
  if ((Info->Attribute & EFI_FILE_READ_ONLY) != 0) {
    Editor.Status.Show(STR_EDITOR_ACCESS_DENIED_READ_ONLY.Id);
    return EFI_SUCCESS;
  }
  POOL_PTR<CHAR16> Prompt(FormatMessage(Editor.Package, STR_EDITOR_FILE_EXISTS.Id));
  if (!Prompt) return EFI_OUT_OF_RESOURCES;
  if (AskChoice(Editor.Screen, Editor.Keys, Prompt.Get(), u"ync") != u'y') return EFI_SUCCESS;
  return SaveUnder(Editor, Name);
}

}  // namespace

EFI_STATUS SaveFileCommand(TEXT_EDITOR& Editor) {
  FILE_BUFFER& Buffer = Editor.Buffer;
  POOL_PTR<CHAR16> Prompt = SavePrompt(Editor.Package, Buffer.FileName);
  if (!Prompt) return EFI_OUT_OF_RESOURCES;
  POOL_PTR<CHAR16> Reply;
  const EFI_STATUS Asked = AskOnInputBar(Editor.Screen, Editor.Keys, Prompt.Get(), FILE_NAME_REPLY, &Reply);
  if (Asked == EFI_NOT_READY) return EFI_SUCCESS;
  TRY_STATUS(Asked);
  const CHAR16* Name = Reply[0] == 0 ? Buffer.FileName : Reply.Get();
  if (!IsValidEditorFileName(Name)) {
    Editor.Status.Show(STR_EDITOR_INVALID_FILE_NAME.Id);
    return EFI_SUCCESS;
  }
  if (NamesEqual(Name, Buffer.FileName)) {
    if (Buffer.ReadOnly) {
      Editor.Status.Show(STR_EDITOR_ACCESS_DENIED.Id);
      return EFI_SUCCESS;
    }
    return SaveUnder(Editor, Name);
  }
  if (!FileExists(Name)) return SaveUnder(Editor, Name);
  return SaveOverExisting(Editor, Name);
}

EFI_STATUS ExitCommand(TEXT_EDITOR& Editor) {
  if (Editor.Buffer.Modified) {
    EFI_STATUS Status = EFI_SUCCESS;
    if (OfferToSave(Editor, &Status) == 0) return Status;
  }
  Editor.ExitRequested = TRUE;
  return EFI_SUCCESS;
}

EFI_STATUS OpenFileCommand(TEXT_EDITOR& Editor) {
  FILE_BUFFER& Buffer = Editor.Buffer;
  if (Buffer.Modified) {
    EFI_STATUS Status = EFI_SUCCESS;
    if (OfferToSave(Editor, &Status) == 0) return Status;
  }
  POOL_PTR<CHAR16> Prompt(FormatMessage(Editor.Package, STR_EDITOR_FILE_TO_OPEN.Id));
  if (!Prompt) return EFI_OUT_OF_RESOURCES;
  POOL_PTR<CHAR16> Reply;
  do {
    const EFI_STATUS Asked = AskOnInputBar(Editor.Screen, Editor.Keys, Prompt.Get(), FILE_NAME_REPLY, &Reply);
    if (Asked == EFI_NOT_READY) return EFI_SUCCESS;
    TRY_STATUS(Asked);
  } while (Reply[0] == 0);
  // A name that cannot be opened leaves the buffer as it is: the text in
  // it, changed or not, is not thrown away for a mistyped name.
  if (!IsValidEditorFileName(Reply.Get())) {
    Editor.Status.Show(STR_EDITOR_INVALID_FILE_NAME.Id);
    return EFI_SUCCESS;
  }
  const EFI_STATUS Read = ReadTextFile(Buffer, Reply.Get());
  if (Read == EFI_OUT_OF_RESOURCES) return Read;
  return EFI_ERROR(Read) ? EFI_LOAD_ERROR : EFI_SUCCESS;
}
