#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/break_request.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC TYPE_OPTIONS[] = {{u"-a", ARG_FLAG}, {u"-u", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr UINTN CHUNK_SIZE = 4096;
constexpr CHAR16 BYTE_ORDER_MARK = 0xFEFF;

enum class TEXT_MODE { UNDECIDED, ASCII, UCS2 };

// Line ends are normalised to CR LF, so a bare LF (also one that starts a
// chunk) gains its CR.
struct LINE_STATE {
  BOOLEAN AfterCr = FALSE;
};

[[nodiscard]] bool AppendShown(STRING_BUILDER& Out, CHAR16 Char, bool Printable, LINE_STATE& Line) {
  if (Char == u'\n') {
    const bool Ok = (Line.AfterCr || Out.TryAppendChar(u'\r')) && Out.TryAppendChar(u'\n');
    Line.AfterCr = FALSE;
    return Ok;
  }
  Line.AfterCr = Char == u'\r';
  return Out.TryAppendChar(Char == u'\r' || Printable ? Char : u'.');
}

// The file's data goes out as text: PrintText, so that "%H" or "^%" inside a
// file are never taken for mark-up.
EFI_STATUS PrintFile(SHELL_FILE_HANDLE Handle, TEXT_MODE Mode) {
  POOL_PTR<UINT8> Buffer(static_cast<UINT8*>(AllocatePool(CHUNK_SIZE)));
  if (Buffer.Get() == nullptr) return EFI_OUT_OF_RESOURCES;
  TRY_STATUS(gEfiShellProtocol->SetFilePosition(Handle, 0));
  LINE_STATE Line;
  bool First = true;
  UINTN Size = CHUNK_SIZE;
  do {
    if (IsBreakRequested()) return EFI_ABORTED;
    Size = CHUNK_SIZE;
    TRY_STATUS(gEfiShellProtocol->ReadFile(Handle, &Size, Buffer.Get()));
    const UINT8* Bytes = Buffer.Get();
    UINTN Start = 0;
    if (First) {
      const bool Marked = Size >= 2 && (Bytes[0] | (Bytes[1] << 8)) == BYTE_ORDER_MARK;
      if (Mode == TEXT_MODE::UNDECIDED) Mode = Marked ? TEXT_MODE::UCS2 : TEXT_MODE::ASCII;
      // The mark says how the text is stored; it is no part of the text.
      if (Marked && Mode == TEXT_MODE::UCS2) Start = 2;
      First = false;
    }
    STRING_BUILDER Out;
    if (Mode == TEXT_MODE::ASCII) {
      for (UINTN I = Start; I < Size; ++I) {
        if (!AppendShown(Out, Bytes[I], Bytes[I] >= 0x20 && Bytes[I] <= 0x7E, Line)) return EFI_OUT_OF_RESOURCES;
      }
    } else {
      for (UINTN I = Start; I + 1 < Size; I += 2) {
        const CHAR16 Char = static_cast<CHAR16>(Bytes[I] | (Bytes[I + 1] << 8));
        if (!AppendShown(Out, Char, Char >= 0x20, Line)) return EFI_OUT_OF_RESOURCES;
      }
    }
    if (Out.Length() != 0) TRY_STATUS(PrintText(Out.Text()));
  } while (Size == CHUNK_SIZE);
  return PrintText(u"\r\n");
}

}  // namespace

SHELL_STATUS CommandType(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel3Command(u"type", TYPE_OPTIONS, &Package, &Result)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  const BOOLEAN Ascii = GetFlag(Package, u"-a");
  const BOOLEAN Ucs2 = GetFlag(Package, u"-u");
  if (Ascii && Ucs2) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_INVALID_ARGUMENT, u"type", u"-a & -u");
    return SHELL_INVALID_PARAMETER;
  }
  const UINTN Count = GetPositionalCount(Package);
  if (Count < 2) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_FEW, u"type");
    return SHELL_INVALID_PARAMETER;
  }
  const TEXT_MODE Mode = Ascii ? TEXT_MODE::ASCII : Ucs2 ? TEXT_MODE::UCS2 : TEXT_MODE::UNDECIDED;
  BOOLEAN Stopped = FALSE;
  for (UINTN Position = 1; Position < Count && !Stopped; ++Position) {
    const CHAR16* Argument = GetPositional(Package, Position);
    EFI_SHELL_FILE_INFO* List = nullptr;
    const EFI_STATUS OpenStatus = OpenMatchingFiles(Argument, EFI_FILE_MODE_READ, &List);
    // A failed open can still leave the matches it did open in List.
    SCOPE_EXIT CloseList([&List] { (void)CloseMatchingFiles(&List); });
    if (EFI_ERROR(OpenStatus)) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_CANNOT_OPEN, u"type", Argument);
      return SHELL_NOT_FOUND;
    }
    if (List == nullptr || IsListEmpty(&List->Link)) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_FILE_NOT_FOUND, u"type", Argument);
      continue;
    }
    for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link && Result == SHELL_SUCCESS;
         Link = Link->ForwardLink) {
      if (IsBreakRequested()) {
        Stopped = TRUE;
        break;
      }
      const EFI_SHELL_FILE_INFO* File = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
      if (EFI_ERROR(File->Status) || File->Handle == nullptr) {
        (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_CANNOT_OPEN, u"type", File->FullName);
        Result = SHELL_NOT_FOUND;
        continue;
      }
      if (IsDirectoryHandle(File->Handle) == EFI_SUCCESS) {
        (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_IS_DIRECTORY, u"type", File->FullName);
        Result = SHELL_NOT_FOUND;
        continue;
      }
      const EFI_STATUS Status = PrintFile(File->Handle, Mode);
      if (Status == EFI_ABORTED) {
        // The break was seen once, by this file; the next files must not print.
        Stopped = TRUE;
        break;
      } else if (EFI_ERROR(Status)) {
        (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_NOT_SUCCESSFUL, u"type", File->FullName);
        Result = SHELL_INVALID_PARAMETER;
      }
    }
  }
  return Stopped ? SHELL_ABORTED : Result;
}
