// The hex editor's commands and the tables that reach them.
#include "platform/runtime/str16.h"
#include "shell/commands/edit/editor_files.h"
#include "shell/commands/edit/editor_help.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/input_bar.h"
#include "shell/commands/edit/safe_save.h"
#include "shell/commands/hexedit/hex_editor.h"
#include "shell/commands/hexedit/hexedit_strings.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/number_text.h"
#include "shell/lib/shell_file.h"

namespace {

// Offsets are typed in hexadecimal, so eight digits reach at most FFFFFFFF, while the sixteen of
// NUMBER_REPLY cover a whole UINT64.
constexpr UINTN OFFSET_REPLY = 8;
constexpr UINTN FILE_NAME_REPLY = 100;
constexpr UINTN NUMBER_REPLY = 16;

constexpr HII_STRING HEX_HELP_LINES[] = {
    STR_HEX_HELP_GO_TO, STR_HEX_HELP_SAVE,  STR_HEX_HELP_EXIT,      STR_HEX_HELP_START,     STR_HEX_HELP_END,
    STR_HEX_HELP_CUT,   STR_HEX_HELP_PASTE, STR_HEX_HELP_OPEN_FILE, STR_HEX_HELP_OPEN_DISK, STR_HEX_HELP_OPEN_MEMORY,
};

// Asks the package's prompt Id; EFI_NOT_READY for Esc. With Again, an
// empty reply asks once more.
EFI_STATUS Ask(HEX_EDITOR& Editor, EFI_STRING_ID Id, UINTN MaxLength, BOOLEAN Again, POOL_PTR<CHAR16>* Reply) {
  POOL_PTR<CHAR16> Prompt(FormatMessage(Editor.Package, Id));
  if (!Prompt) return EFI_OUT_OF_RESOURCES;
  for (;;) {
    // Any error returns from inside the loop, so Esc ends even a prompt that insists on a reply.
    TRY_STATUS(AskOnInputBar(Editor.Screen, Editor.Keys, Prompt.Get(), MaxLength, Reply));
    if (!Again || (*Reply)[0] != 0) return EFI_SUCCESS;
  }
}

// Returns 0 when the prompt cannot be built. The callers compare the answer with 'y' or 'n', so 0
// acts like a cancel: nothing is saved, overwritten or left.
CHAR16 AskChoiceOf(HEX_EDITOR& Editor, EFI_STRING_ID Id) {
  POOL_PTR<CHAR16> Prompt(FormatMessage(Editor.Package, Id));
  return Prompt ? AskChoice(Editor.Screen, Editor.Keys, Prompt.Get(), u"ync") : 0;
}

// A hexadecimal number asked for until one is typed; EFI_NOT_READY for Esc.
EFI_STATUS AskHexNumber(HEX_EDITOR& Editor, EFI_STRING_ID Id, UINT64* Value) {
  for (;;) {
    POOL_PTR<CHAR16> Reply;
    TRY_STATUS(Ask(Editor, Id, NUMBER_REPLY, TRUE, &Reply));
    // A reply that does not parse brings the same prompt back without a message. Only a number or
    // an error from Ask, Esc included, ends the loop.
    if (!EFI_ERROR(TextToUint64(Reply.Get(), Value, TRUE, FALSE))) return EFI_SUCCESS;
  }
}

// The callback SaveFileSafely gets from SaveAsFile to fill the file; Context is the BUFFER_IMAGE
// passed along with it.
EFI_STATUS WriteBytes(SHELL_FILE_HANDLE File, void* Context) {
  const BUFFER_IMAGE& Image = *static_cast<const BUFFER_IMAGE*>(Context);
  UINTN Written = Image.Size;
  // An empty buffer is a valid file of no bytes, so it succeeds without a write.
  if (Written == 0) return EFI_SUCCESS;
  TRY_STATUS(gEfiShellProtocol->WriteFile(File, &Written, Image.Bytes.Get()));
  // WriteFile sets Written to the count it really wrote. A short count fails the save even when
  // the call itself reported success.
  return Written == Image.Size ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

// The buffer under Name; the buffer then stands for that file.
EFI_STATUS SaveAsFile(HEX_EDITOR& Editor, const CHAR16* Name) {
  BUFFER_IMAGE& Image = Editor.Image;
  const EFI_STATUS Saved = SaveFileSafely(Name, WriteBytes, &Image, Editor.Status);
  // EFI_OUT_OF_RESOURCES from a command ends the editor, which would lose the unsaved bytes, so a
  // failed save is reported as EFI_LOAD_ERROR instead.
  if (EFI_ERROR(Saved)) return Saved == EFI_OUT_OF_RESOURCES ? EFI_LOAD_ERROR : Saved;
  // SaveHexBuffer passes the buffer's own name, which needs no new copy; only a save under another
  // name replaces it.
  if (StrCmp(Name, Image.Source.Name.Get()) != 0) {
    CHAR16* Copy = StrDup(Name);
    if (Copy != nullptr) Image.Source.Name.Reset(Copy);
  }
  // The file was just written under this name. A read-only file saved elsewhere would otherwise
  // keep its mark, and SaveHexBuffer would refuse the next save.
  Image.Source.ReadOnly = FALSE;
  Image.Modified = FALSE;
  return EFI_SUCCESS;
}

// "Buffer modified. Save (Yes/No/Cancel) ? " before the buffer is left:
// TRUE to go on (saved, or not wanted), FALSE to stay.
BOOLEAN MayLeaveBuffer(HEX_EDITOR& Editor, EFI_STATUS* Status) {
  *Status = EFI_SUCCESS;
  // An unmodified buffer is left without a question.
  if (!Editor.Image.Modified) return TRUE;
  const CHAR16 Answer = AskChoiceOf(Editor, STR_HEX_BUFFER_MODIFIED.Id);
  if (Answer == u'y') {
    *Status = SaveHexBuffer(Editor);
    // A failed save keeps the user in the buffer, and its status goes to the caller through
    // Status.
    return EFI_ERROR(*Status) ? FALSE : TRUE;
  }
  // Cancel, Esc and a prompt that could not be built all stay, with Status still EFI_SUCCESS.
  return Answer == u'n' ? TRUE : FALSE;
}

// Takes what was read, or leaves the buffer as it was when the read failed
// (its message stays on the bar).
EFI_STATUS TakeRead(HEX_EDITOR& Editor, EFI_STATUS Read, LOADED_SOURCE& Loaded) {
  // Out of memory is passed on unchanged because it ends the editor; every other failure becomes
  // EFI_LOAD_ERROR, and the old buffer stays open.
  if (Read == EFI_OUT_OF_RESOURCES) return Read;
  if (EFI_ERROR(Read)) return EFI_LOAD_ERROR;
  ShowLoaded(Editor, Loaded);
  return EFI_SUCCESS;
}

EFI_STATUS GoToOffsetCommand(HEX_EDITOR& Editor) {
  POOL_PTR<CHAR16> Reply;
  const EFI_STATUS Asked = Ask(Editor, STR_HEX_GO_TO_OFFSET.Id, OFFSET_REPLY, TRUE, &Reply);
  // Esc is a normal way out of a prompt, so the command ends without an error. The other commands
  // that ask treat it the same way.
  if (Asked == EFI_NOT_READY) return EFI_SUCCESS;
  TRY_STATUS(Asked);
  UINT64 Offset = 0;
  // The offset must be that of an existing byte: a buffer of 32 bytes takes 0 to 1F, while 20 is
  // refused. In an empty buffer every offset is refused.
  if (EFI_ERROR(TextToUint64(Reply.Get(), &Offset, TRUE, FALSE)) || Offset >= Editor.Image.Size) {
    Editor.Status.Show(STR_HEX_INVALID_OFFSET.Id);
    return EFI_SUCCESS;
  }
  // Offset is below Image.Size, which is a UINTN, so the cast loses nothing.
  MoveCursorToByte(Editor.Image, static_cast<UINTN>(Offset), FALSE);
  return EFI_SUCCESS;
}

// Settles the name in steps: the reply or the current name, then whether it is valid, then whether
// it is the buffer's own file or another existing one. SaveAsFile runs only after all of these
// pass, so each early return leaves file and buffer unchanged.
EFI_STATUS SaveFileAs(HEX_EDITOR& Editor) {
  BUFFER_IMAGE& Image = Editor.Image;
  POOL_PTR<CHAR16> Prompt = SavePrompt(Editor.Package, Image.Source.Name.Get());
  if (!Prompt) return EFI_OUT_OF_RESOURCES;
  POOL_PTR<CHAR16> Reply;
  const EFI_STATUS Asked = AskOnInputBar(Editor.Screen, Editor.Keys, Prompt.Get(), FILE_NAME_REPLY, &Reply);
  if (Asked == EFI_NOT_READY) return EFI_SUCCESS;
  TRY_STATUS(Asked);
  // An empty reply accepts the current name.
  const CHAR16* Name = Reply[0] == 0 ? Image.Source.Name.Get() : Reply.Get();
  if (!IsValidEditorFileName(Name)) {
    Editor.Status.Show(STR_EDITOR_INVALID_FILE_NAME.Id);
    return EFI_SUCCESS;
  }
  // The buffer's own file is overwritten without a further question, unless it was read-only when
  // it was read.
  if (NamesEqual(Name, Image.Source.Name.Get())) {
    if (Image.Source.ReadOnly) {
      Editor.Status.Show(STR_EDITOR_ACCESS_DENIED.Id);
      return EFI_SUCCESS;
    }
    return SaveAsFile(Editor, Name);
  }
  // Opening for reading only tests whether the name is taken. A name that cannot be opened counts
  // as free, and any real problem with it shows up in SaveAsFile.
  STATUS_OR<SHELL_FILE> Existing = OpenShellFile(Name, EFI_FILE_MODE_READ);
  if (!Existing.IsError()) {
    POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(Existing.Value().Get()));
    (void)Existing.Value().Close();
    // Without file information the attribute is unknown, so the file is treated like a read-only
    // one.
    if (!Info || (Info->Attribute & EFI_FILE_READ_ONLY) != 0) {
      Editor.Status.Show(STR_EDITOR_ACCESS_DENIED.Id);
      return EFI_SUCCESS;
    }
    // Only 'y' overwrites the other file; 'n', cancel and Esc all drop the save.
    if (AskChoiceOf(Editor, STR_EDITOR_FILE_EXISTS.Id) != u'y') return EFI_SUCCESS;
  }
  return SaveAsFile(Editor, Name);
}

// A file goes through the name prompt even when unmodified, since it may be saved under another
// name. A disk or memory range has just one place to go, so it is written only when modified and
// after a confirmation.
EFI_STATUS SaveBufferCommand(HEX_EDITOR& Editor) {
  if (Editor.Image.Source.Type == BUFFER_FILE) return SaveFileAs(Editor);
  if (!Editor.Image.Modified) return EFI_SUCCESS;
  // The length is tested before the question, so the user is not asked to confirm a save that
  // would be refused. TRUE shows the message on each refused try.
  if (!CheckRangeLength(Editor, TRUE)) return EFI_SUCCESS;
  if (AskChoiceOf(Editor, STR_HEX_DANGEROUS_SAVE.Id) != u'y') return EFI_SUCCESS;
  return SaveHexBuffer(Editor);
}

// Only sets a flag on the editor. When the user stays, or the save fails, the flag is not touched
// and the save's status is returned.
EFI_STATUS ExitCommand(HEX_EDITOR& Editor) {
  EFI_STATUS Status = EFI_SUCCESS;
  if (MayLeaveBuffer(Editor, &Status)) Editor.ExitRequested = TRUE;
  return Status;
}

// BlockStart and BlockEnd are 1-based and inclusive, and 0 means not set. With the cursor at
// offset 16, Start is 17: an end of 17 makes a block of one byte, while an end of 16 is refused.
EFI_STATUS SelectStartCommand(HEX_EDITOR& Editor) {
  BUFFER_IMAGE& Image = Editor.Image;
  const UINTN Start = Image.Offset + 1;
  // The cursor may stand one past the last byte, where there is nothing to select.
  if (Image.Offset >= Image.Size || (Image.BlockEnd != 0 && Start > Image.BlockEnd)) {
    Editor.Status.Show(STR_HEX_INVALID_BLOCK_START.Id);
    return EFI_SUCCESS;
  }
  Image.BlockStart = Start;
  Editor.AreaChanged = TRUE;
  return EFI_SUCCESS;
}

// The mirror of SelectStartCommand: either end may be set first, and the one set second is checked
// against the other.
EFI_STATUS SelectEndCommand(HEX_EDITOR& Editor) {
  BUFFER_IMAGE& Image = Editor.Image;
  const UINTN End = Image.Offset + 1;
  if (Image.Offset >= Image.Size || (Image.BlockStart != 0 && End < Image.BlockStart)) {
    Editor.Status.Show(STR_HEX_INVALID_BLOCK_END.Id);
    return EFI_SUCCESS;
  }
  Image.BlockEnd = End;
  Editor.AreaChanged = TRUE;
  return EFI_SUCCESS;
}

EFI_STATUS CutCommand(HEX_EDITOR& Editor) {
  BUFFER_IMAGE& Image = Editor.Image;
  if (Image.BlockStart == 0 || Image.BlockEnd == 0) {
    Editor.Status.Show(STR_HEX_NO_BLOCK.Id);
    return EFI_SUCCESS;
  }
  // Turns the 1-based inclusive block into a 0-based start and a length: BlockStart 5 and BlockEnd
  // 8 give First 4 and Count 4, the bytes at offsets 4 to 7.
  const UINTN First = Image.BlockStart - 1;
  const UINTN Count = Image.BlockEnd - First;
  // The copy is made before anything changes, so when memory runs out both the buffer and the old
  // clipboard are still whole.
  POOL_PTR<UINT8> Cut(static_cast<UINT8*>(AllocateCopyPool(&Image.Bytes[First], Count)));
  if (!Cut) return EFI_OUT_OF_RESOURCES;
  Editor.Clipboard.Replace(static_cast<POOL_PTR<UINT8>&&>(Cut), Count);
  DeleteBytes(Image, First, Count);
  // The block named bytes that are gone now; left set, it would select whatever moved into their
  // place.
  Image.BlockStart = 0;
  Image.BlockEnd = 0;
  // The cursor goes to where the bytes were, so a paste right after the cut puts them back.
  MoveCursorToByte(Image, First, FALSE);
  Editor.AreaChanged = TRUE;
  return EFI_SUCCESS;
}

EFI_STATUS PasteCommand(HEX_EDITOR& Editor) {
  if (Editor.Clipboard.IsEmpty()) {
    Editor.Status.Show(STR_HEX_NOTHING_TO_PASTE.Id);
    return EFI_SUCCESS;
  }
  // Inserts before the byte under the cursor, or appends when the cursor is past the last one. The
  // clipboard is not emptied here, so the same bytes can be pasted again.
  TRY_STATUS(InsertBytes(Editor.Image, Editor.Image.Offset, Editor.Clipboard.Data(), Editor.Clipboard.Size()));
  Editor.AreaChanged = TRUE;
  return EFI_SUCCESS;
}

EFI_STATUS OpenFileCommand(HEX_EDITOR& Editor) {
  EFI_STATUS Status = EFI_SUCCESS;
  // Unsaved changes are settled before the first prompt. Status is EFI_SUCCESS when the user chose
  // to stay and the save's error when saving failed.
  if (!MayLeaveBuffer(Editor, &Status)) return Status;
  POOL_PTR<CHAR16> Name;
  const EFI_STATUS Asked = Ask(Editor, STR_EDITOR_FILE_TO_OPEN.Id, FILE_NAME_REPLY, TRUE, &Name);
  if (Asked == EFI_NOT_READY) return EFI_SUCCESS;
  TRY_STATUS(Asked);
  if (!IsValidEditorFileName(Name.Get())) {
    Editor.Status.Show(STR_EDITOR_INVALID_FILE_NAME.Id);
    return EFI_SUCCESS;
  }
  // The read fills a separate LOADED_SOURCE, and TakeRead moves it into the editor only on
  // success.
  LOADED_SOURCE Loaded;
  return TakeRead(Editor, ReadFileSource(Name.Get(), Editor.Status, &Loaded), Loaded);
}

EFI_STATUS OpenDiskCommand(HEX_EDITOR& Editor) {
  EFI_STATUS Status = EFI_SUCCESS;
  if (!MayLeaveBuffer(Editor, &Status)) return Status;
  POOL_PTR<CHAR16> Disk;
  UINT64 First = 0;
  UINT64 Count = 0;
  EFI_STATUS Asked = Ask(Editor, STR_HEX_DEVICE_TO_OPEN.Id, FILE_NAME_REPLY, TRUE, &Disk);
  // Each question is asked only when the one before was answered, so Esc at any of the three drops
  // the whole command. Both numbers are hexadecimal: a count of 10 means sixteen blocks.
  if (!EFI_ERROR(Asked)) Asked = AskHexNumber(Editor, STR_HEX_FIRST_BLOCK.Id, &First);
  if (!EFI_ERROR(Asked)) Asked = AskHexNumber(Editor, STR_HEX_BLOCK_COUNT.Id, &Count);
  if (Asked == EFI_NOT_READY) return EFI_SUCCESS;
  TRY_STATUS(Asked);
  LOADED_SOURCE Loaded;
  return TakeRead(Editor, ReadDiskSource(Disk.Get(), First, Count, Editor.Status, &Loaded), Loaded);
}

EFI_STATUS OpenMemoryCommand(HEX_EDITOR& Editor) {
  EFI_STATUS Status = EFI_SUCCESS;
  if (!MayLeaveBuffer(Editor, &Status)) return Status;
  POOL_PTR<CHAR16> AddressText;
  POOL_PTR<CHAR16> SizeText;
  // Unlike the numbers of OpenDiskCommand, these are asked once: a reply that does not parse ends
  // the command with a message instead of a new prompt.
  EFI_STATUS Asked = Ask(Editor, STR_HEX_START_ADDRESS.Id, NUMBER_REPLY, FALSE, &AddressText);
  if (!EFI_ERROR(Asked)) Asked = Ask(Editor, STR_HEX_BUFFER_SIZE.Id, NUMBER_REPLY, FALSE, &SizeText);
  if (Asked == EFI_NOT_READY) return EFI_SUCCESS;
  TRY_STATUS(Asked);
  UINT64 Address = 0;
  UINT64 Size = 0;
  if (EFI_ERROR(TextToUint64(AddressText.Get(), &Address, TRUE, FALSE)) ||
      EFI_ERROR(TextToUint64(SizeText.Get(), &Size, TRUE, FALSE))) {
    Editor.Status.Show(STR_HEX_INVALID_PARAMETER.Id);
    return EFI_SUCCESS;
  }
  LOADED_SOURCE Loaded;
  const EFI_STATUS Read = ReadMemorySource(Editor.CpuIo, Address, Size, Editor.Status, &Loaded);
  // Puts the general read error in place of the message ReadMemorySource showed. Its own message
  // stays when memory ran out or when there is no CPU I/O protocol.
  if (EFI_ERROR(Read) && Read != EFI_OUT_OF_RESOURCES && Editor.CpuIo != nullptr) {
    Editor.Status.Show(STR_HEX_READ_DEVICE_ERROR.Id);
  }
  return TakeRead(Editor, Read, Loaded);
}

EFI_STATUS HelpCommand(HEX_EDITOR& Editor) {
  ShowHelpScreen(Editor.Screen, Editor.Keys, Editor.Package, HEX_HELP_LINES);
  // The help screen drew over the editor, so title, status bar and text all have to be drawn
  // again.
  Editor.FirstRefresh = TRUE;
  return EFI_SUCCESS;
}

}  // namespace

// Reached from SaveBufferCommand after its confirmation and from MayLeaveBuffer after a plain yes.
// The second path has checked nothing but Modified, so the read-only and length checks have to be
// made here.
EFI_STATUS SaveHexBuffer(HEX_EDITOR& Editor) {
  BUFFER_IMAGE& Image = Editor.Image;
  if (Image.Source.Type == BUFFER_FILE) {
    if (Image.Source.ReadOnly) {
      Editor.Status.Show(STR_EDITOR_READ_ONLY_NOT_SAVED.Id);
      return EFI_ACCESS_DENIED;
    }
    return SaveAsFile(Editor, Image.Source.Name.Get());
  }
  // A range written back must be the range read: more bytes would land past
  // it, fewer would leave a part of a block.
  if (!CheckRangeLength(Editor, TRUE)) return EFI_BAD_BUFFER_SIZE;
  // Every write error becomes EFI_LOAD_ERROR, so running out of memory for the transfer does not
  // end the editor. Modified stays set and the save can be tried again.
  if (EFI_ERROR(WriteRangeBack(Image, Editor.CpuIo))) {
    Editor.Status.Show(STR_HEX_PROBLEMS_WRITING.Id);
    return EFI_LOAD_ERROR;
  }
  Image.Modified = FALSE;
  return EFI_SUCCESS;
}

void ShowLoaded(HEX_EDITOR& Editor, LOADED_SOURCE& Loaded) {
  TakeBytes(Editor.Image, static_cast<POOL_PTR<UINT8>&&>(Loaded.Bytes), Loaded.Size,
            static_cast<HEX_SOURCE&&>(Loaded.Source));
  Editor.AreaChanged = TRUE;
  Editor.FirstRefresh = TRUE;
  Editor.LengthWarned = FALSE;
  // Rounds up to whole lines: with 16 bytes a line, 33 bytes give (33 + 15) / 16 = 3, and an empty
  // source gives 0.
  Editor.Status.Show(STR_EDITOR_LINES_READ.Id, (Loaded.Size + HEX_LINE_BYTES - 1) / HEX_LINE_BYTES);
}

// F1 to F10 by position; F11 and F12 have no command.
constinit const EDITOR_COMMAND<HEX_EDITOR> HEX_FUNCTION_KEYS[10] = {
    GoToOffsetCommand, SaveBufferCommand, ExitCommand,     SelectStartCommand, SelectEndCommand,
    CutCommand,        PasteCommand,      OpenFileCommand, OpenDiskCommand,    OpenMemoryCommand,
};

// Indexed by control code: Ctrl-D 4, Ctrl-E 5, Ctrl-G 7, Ctrl-I (Tab) 9,
// Ctrl-M (Enter) 13, Ctrl-O 15, Ctrl-Q 17, Ctrl-S 19, Ctrl-T 20, Ctrl-V 22,
// Ctrl-X 24.
constinit const EDITOR_COMMAND<HEX_EDITOR> HEX_CONTROL_KEYS[CONTROL_CODE_COUNT] = {
    nullptr,         nullptr,           nullptr,           nullptr,           SelectEndCommand, HelpCommand,
    nullptr,         GoToOffsetCommand, nullptr,           OpenDiskCommand,   nullptr,          nullptr,
    nullptr,         OpenMemoryCommand, nullptr,           OpenFileCommand,   nullptr,          ExitCommand,
    nullptr,         SaveBufferCommand, SelectStartCommand, nullptr,          PasteCommand,     nullptr,
    CutCommand,      nullptr,           nullptr,
};
