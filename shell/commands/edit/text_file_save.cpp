/*
 * Writes a FILE_BUFFER back to disk. SaveTextFile decides whether a save is needed and allowed,
 * then gives SaveFileSafely the WriteText callback, which runs EncodeTextFile over the lines. The
 * encoded bytes collect in a BYTE_WRITER and go through a BYTE_SINK to the shell's file protocol.
 * The buffer's name and flags change only after the save succeeded.
 */
#include "platform/runtime/str16.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/file_buffer.h"
#include "shell/commands/edit/safe_save.h"
#include "shell/lib/library_state.h"

namespace {

// Large files go out in few writes.
constexpr UINTN SAVE_BUFFER_SIZE = 0x200000;

// Collects bytes in the caller's Work and passes them to the sink whenever it is full. The last
// part goes out only through a final Flush, as there is no destructor to do it. Work and the sink
// must outlive the writer.
class BYTE_WRITER {
 public:
  BYTE_WRITER(UINT8* Work, UINTN Size, const BYTE_SINK& Sink) : Work_(Work), Size_(Size), Sink_(Sink) {}

  EFI_STATUS Put(UINT8 Byte) {
    if (Used_ == Size_) TRY_STATUS(Flush());
    Work_[Used_++] = Byte;
    return EFI_SUCCESS;
  }
  // Low byte first for UCS-2, one byte otherwise: 0xFEFF goes out as FF FE, the mark
  // DecodeTextFile looks for.
  EFI_STATUS PutCharacter(CHAR16 Char, BOOLEAN Unicode) {
    TRY_STATUS(Put(static_cast<UINT8>(Char & 0xFF)));
    return Unicode ? Put(static_cast<UINT8>(Char >> 8)) : EFI_SUCCESS;
  }
  EFI_STATUS Flush() {
    if (Used_ == 0) return EFI_SUCCESS;
    const UINTN Used = Used_;
    // Reset before the write, so the buffer counts as empty even if the sink fails.
    Used_ = 0;
    return Sink_.Write(Sink_.Context, Work_, Used);
  }

 private:
  UINT8* Work_;
  UINTN Size_;
  const BYTE_SINK& Sink_;
  UINTN Used_ = 0;
};

EFI_STATUS PutEnding(BYTE_WRITER& Out, LINE_ENDING Ending, BOOLEAN Unicode) {
  constexpr CHAR16 CR = 0x0D;
  constexpr CHAR16 LF = 0x0A;
  switch (Ending) {
    case LINE_ENDING_LF:
      return Out.PutCharacter(LF, Unicode);
    case LINE_ENDING_CR:
      return Out.PutCharacter(CR, Unicode);
    case LINE_ENDING_LFCR:
      TRY_STATUS(Out.PutCharacter(LF, Unicode));
      return Out.PutCharacter(CR, Unicode);
    default:
      TRY_STATUS(Out.PutCharacter(CR, Unicode));
      return Out.PutCharacter(LF, Unicode);
  }
}

struct SAVE_CONTEXT {
  FILE_BUFFER* Buffer;
  UINT8* Work;
};

EFI_STATUS WriteToFile(void* Context, const UINT8* Bytes, UINTN Size) {
  UINTN Written = Size;
  TRY_STATUS(gEfiShellProtocol->WriteFile(static_cast<SHELL_FILE_HANDLE>(Context), &Written, const_cast<UINT8*>(Bytes)));
  // A write can succeed and still store fewer bytes than asked, for instance on a full volume;
  // that has to fail the save.
  return Written == Size ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

EFI_STATUS WriteText(SHELL_FILE_HANDLE File, void* Context) {
  auto* Save = static_cast<SAVE_CONTEXT*>(Context);
  const BYTE_SINK Sink = {WriteToFile, File};
  return EncodeTextFile(*Save->Buffer, Save->Work, SAVE_BUFFER_SIZE, Sink);
}

}  // namespace

EFI_STATUS EncodeTextFile(FILE_BUFFER& Buffer, UINT8* Work, UINTN WorkSize, const BYTE_SINK& Sink) {
  BYTE_WRITER Out(Work, WorkSize, Sink);
  const BOOLEAN Unicode = Buffer.FileType == TEXT_FILE_UNICODE;
  if (Unicode) TRY_STATUS(Out.PutCharacter(0xFEFF, TRUE));
  // Holds the last break seen, CRLF until there is one. If the first line has LF and the second
  // LINE_ENDING_NONE, both are written with LF.
  LINE_ENDING Style = LINE_ENDING_CRLF;
  for (TEXT_LINE* Line = FirstLine(Buffer); Line != nullptr;) {
    for (UINTN Index = 0; Index < Line->Length; ++Index) TRY_STATUS(Out.PutCharacter(Line->Text[Index], Unicode));
    TEXT_LINE* Next = NextLine(Buffer, Line);
    // The last line gets no break. A text that ended in one has an empty last line from reading,
    // so it is written back with its final break.
    if (Next != nullptr) {
      // A line made here breaks as the line above it does.
      if (Line->Ending != LINE_ENDING_NONE) Style = Line->Ending;
      TRY_STATUS(PutEnding(Out, Style, Unicode));
    }
    Line = Next;
  }
  return Out.Flush();
}

EFI_STATUS SaveTextFile(FILE_BUFFER& Buffer, const CHAR16* Name) {
  STATUS_BAR& Status = *Buffer.Status;
  // These checks apply only to the buffer's own name, so a read-only file can still be saved under
  // another one.
  if (Buffer.FileName != nullptr && StrCmp(Buffer.FileName, Name) == 0) {
    if (!Buffer.Modified) return EFI_SUCCESS;
    if (Buffer.ReadOnly) {
      Status.Show(STR_EDITOR_READ_ONLY_NOT_SAVED.Id);
      return EFI_ACCESS_DENIED;
    }
  }
  POOL_PTR<UINT8> Work(static_cast<UINT8*>(AllocatePool(SAVE_BUFFER_SIZE)));
  // Running out of memory while saving must not end the editor and take the
  // text with it: the save fails and the text stays.
  if (!Work) {
    Status.Show(STR_EDITOR_WRITE_FAILED.Id, EFI_OUT_OF_RESOURCES);
    return EFI_LOAD_ERROR;
  }
  SAVE_CONTEXT Context = {&Buffer, Work.Get()};
  const EFI_STATUS Saved = SaveFileSafely(Name, WriteText, &Context, Status);
  // EFI_OUT_OF_RESOURCES would end the editor, so it is turned into EFI_LOAD_ERROR here too.
  if (EFI_ERROR(Saved)) return Saved == EFI_OUT_OF_RESOURCES ? EFI_LOAD_ERROR : Saved;
  Buffer.Modified = FALSE;
  Status.Show(STR_EDITOR_LINES_WRITTEN.Id, Buffer.LineCount);
  if (Buffer.FileName == nullptr || StrCmp(Buffer.FileName, Name) != 0) SetBufferFileName(Buffer, Name);
  // The buffer now stands for the file just written, so a read-only state from the file it was
  // read from no longer applies.
  Buffer.ReadOnly = FALSE;
  return EFI_SUCCESS;
}
