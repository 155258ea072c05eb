// The text editor's commands on the text: Go To Line, Search,
// Search/Replace, Cut Line, Paste Line, File Type and Help, and the tables
// that reach every command.
#include "platform/runtime/str16.h"
#include "shell/commands/edit/edit_commands.h"
#include "shell/commands/edit/editor_help.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/input_bar.h"
#include "shell/lib/number_text.h"

namespace {

constexpr UINTN LINE_NUMBER_REPLY = 6;
constexpr UINTN SEARCH_REPLY = 40;

constexpr HII_STRING EDIT_HELP_LINES[] = {
    STR_EDIT_HELP_GO_TO,  STR_EDIT_HELP_SAVE,  STR_EDIT_HELP_EXIT_EDITOR, STR_EDIT_HELP_SEARCH, STR_EDIT_HELP_REPLACE,
    STR_EDIT_HELP_CUT,    STR_EDIT_HELP_PASTE, STR_EDIT_HELP_OPEN,        STR_EDIT_HELP_TYPE,
};

// Asks the package's prompt Id; EFI_NOT_READY for Esc.
EFI_STATUS Ask(TEXT_EDITOR& Editor, EFI_STRING_ID Id, UINTN MaxLength, POOL_PTR<CHAR16>* Reply) {
  POOL_PTR<CHAR16> Prompt(FormatMessage(Editor.Package, Id));
  if (!Prompt) return EFI_OUT_OF_RESOURCES;
  return AskOnInputBar(Editor.Screen, Editor.Keys, Prompt.Get(), MaxLength, Reply);
}

// The match on the screen, then a choice of Choices.
CHAR16 AskAtMatch(TEXT_EDITOR& Editor, EFI_STRING_ID Id, const CHAR16* Choices) {
  RefreshEditor(Editor);
  POOL_PTR<CHAR16> Prompt(FormatMessage(Editor.Package, Id));
  return Prompt ? AskChoice(Editor.Screen, Editor.Keys, Prompt.Get(), Choices) : 0;
}

// The search text and, for a replace, what replaces it; FALSE when the
// command ends here (Esc, an empty search text). *Status says why it failed.
BOOLEAN AskSearch(TEXT_EDITOR& Editor, POOL_PTR<CHAR16>* Text, POOL_PTR<CHAR16>* Replacement, EFI_STATUS* Status) {
  *Status = Ask(Editor, STR_EDIT_SEARCH_FOR.Id, SEARCH_REPLY, Text);
  if (EFI_ERROR(*Status) || (*Text)[0] == 0) {
    if (*Status == EFI_NOT_READY) *Status = EFI_SUCCESS;
    return FALSE;
  }
  if (Replacement != nullptr) {
    *Status = Ask(Editor, STR_EDIT_REPLACE_WITH.Id, SEARCH_REPLY, Replacement);
    if (EFI_ERROR(*Status)) {
      if (*Status == EFI_NOT_READY) *Status = EFI_SUCCESS;
      return FALSE;
    }
  }
  return TRUE;
}

BOOLEAN Found(TEXT_EDITOR& Editor, const CHAR16* Text, UINTN Offset) {
  if (!EFI_ERROR(SearchForward(Editor.Buffer, Text, Offset))) return TRUE;
  Editor.Status.Show(STR_EDIT_NOT_FOUND.Id);
  return FALSE;
}

BOOLEAN RefusedAsReadOnly(TEXT_EDITOR& Editor) {
  if (!Editor.Buffer.ReadOnly) return FALSE;
  Editor.Status.Show(STR_EDIT_READ_ONLY_NOT_MODIFIED.Id);
  return TRUE;
}

}  // namespace

EFI_STATUS GoToLineCommand(TEXT_EDITOR& Editor) {
  POOL_PTR<CHAR16> Reply;
  const EFI_STATUS Asked = Ask(Editor, STR_EDIT_GO_TO_LINE.Id, LINE_NUMBER_REPLY, &Reply);
  if (Asked == EFI_NOT_READY || (!EFI_ERROR(Asked) && Reply[0] == 0)) return EFI_SUCCESS;
  TRY_STATUS(Asked);
  // Decimal, or hexadecimal when it is no decimal number.
  const UINTN Line = TextToUintn(Reply.Get());
  if (Line == 0 || Line > Editor.Buffer.LineCount) {
    Editor.Status.Show(STR_EDIT_NO_SUCH_LINE.Id);
    return EFI_SUCCESS;
  }
  MoveCursorTo(Editor.Buffer, Line, 1);
  return EFI_SUCCESS;
}

EFI_STATUS SearchCommand(TEXT_EDITOR& Editor) {
  POOL_PTR<CHAR16> Text;
  EFI_STATUS Status = EFI_SUCCESS;
  if (!AskSearch(Editor, &Text, nullptr, &Status)) return Status;
  const UINTN Length = StrLen(Text.Get());
  for (UINTN Offset = 0; Found(Editor, Text.Get(), Offset); Offset = Length) {
    if (AskAtMatch(Editor, STR_EDIT_FIND_NEXT.Id, u"yn") != u'y') break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS SearchReplaceCommand(TEXT_EDITOR& Editor) {
  POOL_PTR<CHAR16> Text;
  POOL_PTR<CHAR16> Replacement;
  EFI_STATUS Status = EFI_SUCCESS;
  if (!AskSearch(Editor, &Text, &Replacement, &Status)) return Status;
  FILE_BUFFER& Buffer = Editor.Buffer;
  const UINTN Length = StrLen(Text.Get());
  for (UINTN Offset = 0; Found(Editor, Text.Get(), Offset);) {
    const CHAR16 Answer = AskAtMatch(Editor, STR_EDIT_REPLACE_WHICH.Id, u"ynac");
    if (Answer == 0 || Answer == u'c') break;
    if ((Answer == u'y' || Answer == u'a') && RefusedAsReadOnly(Editor)) break;
    if (Answer == u'a') {
      UINTN Count = 0;
      return ReplaceAll(Buffer, Text.Get(), Replacement.Get(), &Count);
    }
    if (Answer == u'y') {
      TRY_STATUS(ReplaceInLine(Buffer, Buffer.CurrentLine, Buffer.FilePosition.Column, Length, Replacement.Get()));
      // The search goes on right after what was put in; an empty
      // replacement put nothing there, and the next match may start at once.
      Offset = StrLen(Replacement.Get());
    } else {
      Offset = Length;
    }
    if (AskAtMatch(Editor, STR_EDIT_FIND_NEXT.Id, u"yn") != u'y') break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS CutLineCommand(TEXT_EDITOR& Editor) {
  if (RefusedAsReadOnly(Editor)) {
    Editor.Clipboard.Clear();
    return EFI_SUCCESS;
  }
  EFI_STATUS Status = EFI_SUCCESS;
  TEXT_LINE* Line = CutCurrentLine(Editor.Buffer, &Status);
  if (Line == nullptr) return Status;
  // The clipboard holds the text with its break after it: lines never hold
  // CR or LF themselves, so the break reads back without doubt.
  const CHAR16* Break = u"";
  switch (Line->Ending) {
    case LINE_ENDING_LF:
      Break = u"\n";
      break;
    case LINE_ENDING_CR:
      Break = u"\r";
      break;
    case LINE_ENDING_CRLF:
      Break = u"\r\n";
      break;
    case LINE_ENDING_LFCR:
      Break = u"\n\r";
      break;
    default:
      break;
  }
  const UINTN BreakLength = StrLen(Break);
  const UINTN Size = (Line->Length + BreakLength) * sizeof(CHAR16);
  POOL_PTR<UINT8> Data(static_cast<UINT8*>(AllocatePool(Size + sizeof(CHAR16))));
  if (!Data) {
    FreeLine(Line);
    return EFI_OUT_OF_RESOURCES;
  }
  CopyMem(Data.Get(), Line->Text, Line->Length * sizeof(CHAR16));
  CopyMem(Data.Get() + Line->Length * sizeof(CHAR16), Break, BreakLength * sizeof(CHAR16));
  FreeLine(Line);
  Editor.Clipboard.Replace(static_cast<POOL_PTR<UINT8>&&>(Data), Size);
  return EFI_SUCCESS;
}

EFI_STATUS PasteLineCommand(TEXT_EDITOR& Editor) {
  if (Editor.Clipboard.IsEmpty()) {
    Editor.Status.Show(STR_EDIT_NO_LINE_TO_PASTE.Id);
    return EFI_SUCCESS;
  }
  if (RefusedAsReadOnly(Editor)) return EFI_SUCCESS;
  const CHAR16* Text = reinterpret_cast<const CHAR16*>(Editor.Clipboard.Data());
  UINTN Length = Editor.Clipboard.Size() / sizeof(CHAR16);
  LINE_ENDING Ending = LINE_ENDING_NONE;
  if (Length >= 2 && Text[Length - 2] == u'\r' && Text[Length - 1] == u'\n') {
    Ending = LINE_ENDING_CRLF;
  } else if (Length >= 2 && Text[Length - 2] == u'\n' && Text[Length - 1] == u'\r') {
    Ending = LINE_ENDING_LFCR;
  } else if (Length >= 1 && Text[Length - 1] == u'\n') {
    Ending = LINE_ENDING_LF;
  } else if (Length >= 1 && Text[Length - 1] == u'\r') {
    Ending = LINE_ENDING_CR;
  }
  Length -= Ending == LINE_ENDING_CRLF || Ending == LINE_ENDING_LFCR ? 2 : (Ending == LINE_ENDING_NONE ? 0 : 1);
  TEXT_LINE Line = {TEXT_LINE_TAG, const_cast<CHAR16*>(Text), Length, Length, Ending, {}};
  return PasteLine(Editor.Buffer, Line);
}

EFI_STATUS FileTypeCommand(TEXT_EDITOR& Editor) {
  SwitchFileType(Editor.Buffer);
  return EFI_SUCCESS;
}

EFI_STATUS HelpCommand(TEXT_EDITOR& Editor) {
  ShowHelpScreen(Editor.Screen, Editor.Keys, Editor.Package, EDIT_HELP_LINES);
  Editor.FirstRefresh = TRUE;
  return EFI_SUCCESS;
}

// F10 is File Type a second time; F11 and F12 have no command.
constinit const EDITOR_COMMAND<TEXT_EDITOR> EDIT_FUNCTION_KEYS[10] = {
    GoToLineCommand,  SaveFileCommand,  ExitCommand,     SearchCommand,   SearchReplaceCommand,
    CutLineCommand,   PasteLineCommand, OpenFileCommand, FileTypeCommand, FileTypeCommand,
};

// Indexed by control code: Ctrl-E 5, Ctrl-F 6, Ctrl-G 7, Ctrl-K 11, Ctrl-O
// 15, Ctrl-Q 17, Ctrl-R 18, Ctrl-S 19, Ctrl-T 20, Ctrl-U 21.
constinit const EDITOR_COMMAND<TEXT_EDITOR> EDIT_CONTROL_KEYS[CONTROL_CODE_COUNT] = {
    nullptr,         nullptr,         nullptr,
    nullptr,         nullptr,         HelpCommand,
    SearchCommand,   GoToLineCommand, nullptr,
    nullptr,         nullptr,         CutLineCommand,
    nullptr,         nullptr,         nullptr,
    OpenFileCommand, nullptr,         ExitCommand,
    SearchReplaceCommand, SaveFileCommand, FileTypeCommand,
    PasteLineCommand, nullptr,        nullptr,
    nullptr,         nullptr,         nullptr,
};
