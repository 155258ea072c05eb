/*
 * Builds the in-memory form of a script: its name, its argument array and a list of numbered
 * lines. The arguments are copied first, then the whole file is read and cut at line feeds, each
 * kept line becoming its own pool string. One status steers all steps, so a failure at any point
 * skips the rest and ends in a single release of the partly built script.
 */
#include "shell/core/script_load.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/core/read_line.h"

namespace {

// Takes over Text in every case: the list owns it on success, and it is freed here on failure, so
// the caller must not free it.
EFI_STATUS AppendLine(SHELL_SCRIPT_FILE* Script, CHAR16* Text, UINTN LineNumber) {
  auto* Line = PoolNew<SHELL_SCRIPT_LINE>();
  if (Line == nullptr) {
    FreePool(Text);
    return EFI_OUT_OF_RESOURCES;
  }
  Line->LineNumber = LineNumber;
  Line->CommandLine = Text;
  InsertTailList(&Script->Lines, &Line->Link);
  return EFI_SUCCESS;
}

EFI_STATUS CopyArguments(SHELL_SCRIPT_FILE* Script, const CHAR16* Path, CHAR16* const* Argv, UINTN Argc) {
  // There is always an entry 0, since the path goes there even when the caller passed no
  // arguments.
  const UINTN Count = Argc == 0 ? 1 : Argc;
  Script->Argv = static_cast<CHAR16**>(AllocateZeroPool(Count * sizeof(CHAR16*)));
  if (Script->Argv == nullptr) return EFI_OUT_OF_RESOURCES;
  // Set before the strings are copied; the array is zeroed, so entries not reached yet are null if
  // a copy fails.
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

EFI_STATUS LoadScriptFile(const CHAR16* Path, VOID* File, CHAR16* const* Argv, UINTN Argc, SHELL_SCRIPT_FILE** Script,
                          UINTN* NulLine) {
  auto* New = PoolNew<SHELL_SCRIPT_FILE>();
  if (New == nullptr) return EFI_OUT_OF_RESOURCES;
  InitializeListHead(&New->Lines);
  InitializeListHead(&New->Substitutions);
  // Pointing at the list head means that no line is current yet.
  New->CurrentLine = &New->Lines;
  New->ScriptName = StrDup(Path);
  EFI_STATUS Status = New->ScriptName != nullptr ? CopyArguments(New, Path, Argv, Argc) : EFI_OUT_OF_RESOURCES;
  POOL_PTR<CHAR16> Text;
  UINTN TextLength = 0;
  if (!EFI_ERROR(Status)) {
    Text.Reset(ReadWholeText(static_cast<EFI_FILE_PROTOCOL*>(File), &TextLength));
    if (!Text) Status = EFI_OUT_OF_RESOURCES;
  }
  const CHAR16* Next = Text.Get();
  const CHAR16* const TextEnd = Next + TextLength;
  for (UINTN LineNumber = 1; !EFI_ERROR(Status) && Next != TextEnd; ++LineNumber) {
    const CHAR16* End = Next;
    while (End != TextEnd && *End != u'\n' && *End != 0) ++End;
    if (End != TextEnd && *End == 0) {
      *NulLine = LineNumber;
      Status = EFI_LOAD_ERROR;
      break;
    }
    UINTN Length = static_cast<UINTN>(End - Next);
    while (Length != 0 && Next[Length - 1] == u'\r') --Length;
    // Only a "#" in the first column is dropped here; an indented comment is stored like any other
    // line.
    if (Length != 0 && Next[0] != u'#') {
      CHAR16* Line = StrnDup(Next, Length);
      Status = Line != nullptr ? AppendLine(New, Line, LineNumber) : EFI_OUT_OF_RESOURCES;
    }
    Next = End == TextEnd ? End : End + 1;
  }
  if (EFI_ERROR(Status)) {
    FreeScriptFile(New);
    return Status;
  }
  *Script = New;
  return EFI_SUCCESS;
}
