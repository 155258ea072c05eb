/*
 * Reads a whole script into a list of lines before any of it runs, and frees it again.
 * LoadScriptFile sets up an empty record, copies the name and arguments, then appends the kept
 * lines in file order; a failure on the way hands the partly built record to FreeScriptFile. The
 * open file stays the caller's to close.
 */
#include "shell/core/script_file.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/core/read_line.h"
#include "shell/core/script_substitution.h"

namespace {

// Only the first character is tested, so a "#" after a blank does not drop the line here.
bool IsKeptLine(const CHAR16* Line) { return Line[0] != 0 && Line[0] != u'#'; }

// Takes over Text in both outcomes: the list owns it on success, and it is freed on failure, so
// the caller must not free it.
EFI_STATUS AppendLine(SHELL_SCRIPT_FILE* Script, CHAR16* Text, UINTN LineNumber) {
  auto* Line = static_cast<SHELL_SCRIPT_LINE*>(AllocateZeroPool(sizeof(SHELL_SCRIPT_LINE)));
  if (Line == nullptr) {
    FreePool(Text);
    return EFI_OUT_OF_RESOURCES;
  }
  Line->LineNumber = LineNumber;
  Line->CommandLine = Text;
  InsertTailList(&Script->Lines, &Line->Link);
  return EFI_SUCCESS;
}

// Argv[0] is not read; Path takes its place, even when Argc is 0. After a failure the remaining
// entries are still null and the caller frees the record.
EFI_STATUS CopyArguments(SHELL_SCRIPT_FILE* Script, const CHAR16* Path, CHAR16* const* Argv, UINTN Argc) {
  const UINTN Count = Argc == 0 ? 1 : Argc;
  Script->Argv = static_cast<CHAR16**>(AllocateZeroPool(Count * sizeof(CHAR16*)));
  if (Script->Argv == nullptr) return EFI_OUT_OF_RESOURCES;
  Script->Argc = Count;
  Script->Argv[0] = StrDup(Path);
  if (Script->Argv[0] == nullptr) return EFI_OUT_OF_RESOURCES;
  for (UINTN Index = 1; Index < Count; ++Index) {
    Script->Argv[Index] = StrDup(Argv[Index]);
    if (Script->Argv[Index] == nullptr) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

}  // namespace

SHELL_SCRIPT_LINE* CurrentScriptLine(SHELL_SCRIPT_FILE* Script) {
  // CurrentLine resting on the list head means no line is current, as right after loading.
  if (Script == nullptr || Script->CurrentLine == nullptr || Script->CurrentLine == &Script->Lines) return nullptr;
  return ScriptLineOf(Script->CurrentLine);
}

EFI_STATUS LoadScriptFile(const CHAR16* Path, VOID* File, CHAR16* const* Argv, UINTN Argc, SHELL_SCRIPT_FILE** Script) {
  auto* New = static_cast<SHELL_SCRIPT_FILE*>(AllocateZeroPool(sizeof(SHELL_SCRIPT_FILE)));
  if (New == nullptr) return EFI_OUT_OF_RESOURCES;
  // The lists must be valid before the first step that can fail, because FreeScriptFile walks
  // them.
  InitializeListHead(&New->Lines);
  InitializeListHead(&New->Substitutions);
  New->CurrentLine = &New->Lines;
  New->ScriptName = StrDup(Path);
  EFI_STATUS Status = New->ScriptName != nullptr ? CopyArguments(New, Path, Argv, Argc) : EFI_OUT_OF_RESOURCES;
  auto* Handle = static_cast<EFI_FILE_PROTOCOL*>(File);
  BOOLEAN Ascii = FALSE;
  // Dropped lines are counted too: after a comment and an empty line, the first command gets
  // number 3.
  for (UINTN LineNumber = 1; !EFI_ERROR(Status); ++LineNumber) {
    CHAR16* Text = nullptr;
    UINTN Size = 0;
    // Asks for the size only; "buffer too small" is the expected answer, and the second call then
    // reads the same line.
    Status = ReadLine(Handle, nullptr, &Size, FALSE, &Ascii);
    if (Status == EFI_END_OF_FILE) {
      Status = EFI_SUCCESS;
      break;
    }
    if (Status != EFI_BUFFER_TOO_SMALL) break;
    Text = static_cast<CHAR16*>(AllocatePool(Size));
    if (Text == nullptr) {
      Status = EFI_OUT_OF_RESOURCES;
      break;
    }
    Status = ReadLine(Handle, Text, &Size, FALSE, &Ascii);
    if (EFI_ERROR(Status)) {
      FreePool(Text);
      break;
    }
    if (!IsKeptLine(Text)) {
      FreePool(Text);
      continue;
    }
    Status = AppendLine(New, Text, LineNumber);
  }
  if (EFI_ERROR(Status)) {
    FreeScriptFile(New);
    return Status;
  }
  *Script = New;
  return EFI_SUCCESS;
}

void FreeScriptFile(SHELL_SCRIPT_FILE* Script) {
  if (Script == nullptr) return;
  FreePool(Script->ScriptName);
  if (Script->Argv != nullptr) {
    for (UINTN Index = 0; Index < Script->Argc; ++Index) FreePool(Script->Argv[Index]);
    FreePool(Script->Argv);
  }
  while (!IsListEmpty(&Script->Lines)) {
    SHELL_SCRIPT_LINE* Line = ScriptLineOf(Script->Lines.ForwardLink);
    RemoveEntryList(&Line->Link);
    FreePool(Line->CommandLine);
    FreePool(Line->Data);
    FreePool(Line);
  }
  // Must come before the record itself is freed, since the list head of the substitutions lies
  // inside it.
  FreeScriptSubstitutions(Script);
  FreePool(Script);
}
