/*
 * Restores variables from a dmpstore save file. LoadVariables has ReadSavedVariables parse the
 * file into a list, pulling its bytes through ReadExactly, and then walks the list, printing and
 * setting the records the selection matches. Since parsing finishes before the first SetVariable,
 * a damaged file changes no variable.
 */
#include "shell/commands/debug/variable_load.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/dmpstore_strings.h"
#include "shell/commands/debug/variable_attributes.h"
#include "shell/commands/debug/variable_save_file.h"
#include "shell/commands/debug/variable_status.h"
#include "shell/lib/library_state.h"

namespace {

// Exactly Size bytes of the file, or a failure: a short read is one.
EFI_STATUS ReadExactly(void* Context, UINTN Size, void* Buffer) {
  // ReadFile takes the wanted size in Read and returns the count it got, which can be smaller at
  // the end of the file.
  UINTN Read = Size;
  const EFI_STATUS Status = gEfiShellProtocol->ReadFile(static_cast<SHELL_FILE_HANDLE>(Context), &Read, Buffer);
  if (EFI_ERROR(Status)) return Status;
  return Read == Size ? EFI_SUCCESS : EFI_END_OF_FILE;
}

}  // namespace

SHELL_STATUS LoadVariables(SHELL_FILE_HANDLE File, const VARIABLE_SELECTION& Selection, BOOLEAN* Found) {
  UINT64 FileSize = 0;
  if (EFI_ERROR(gEfiShellProtocol->GetFileSize(File, &FileSize))) return SHELL_SUCCESS;
  LIST_ENTRY Records;
  const EFI_STATUS Read = ReadSavedVariables(SAVE_FILE_SOURCE{ReadExactly, File, FileSize}, &Records);
  if (EFI_ERROR(Read)) {
    PrintDebug1(STR_DMP_BAD_FORMAT, u"dmpstore");
    return Read == EFI_OUT_OF_RESOURCES ? SHELL_OUT_OF_RESOURCES : SHELL_VOLUME_CORRUPTED;
  }
  // Set up only after a successful read; a failed one has already emptied the list.
  const SCOPE_EXIT FreeRecords([&Records] { FreeSavedVariables(&Records); });
  SHELL_STATUS Result = SHELL_SUCCESS;
  for (LIST_ENTRY* Link = Records.ForwardLink; Link != &Records; Link = Link->ForwardLink) {
    const SAVED_VARIABLE* Saved = BASE_CR(Link, SAVED_VARIABLE, Link);
    if (!Selection.Matches(Saved->Name, Saved->Guid)) continue;
    // The temporary AttributeText returns lives until the end of this statement, so its Text stays
    // valid during the call.
    PrintDebug1(STR_DMP_VARIABLE, AttributeText(Saved->Attributes).Text, &Saved->Guid, Saved->Name,
                static_cast<UINTN>(Saved->DataSize));
    *Found = TRUE;
    const EFI_STATUS Set =
        gRT->SetVariable(Saved->Name, &Saved->Guid, Saved->Attributes, Saved->DataSize, Saved->Data);
    if (EFI_ERROR(Set)) {
      PrintDebug1(STR_DMP_SET_FAILED, u"dmpstore", Saved->Name, Set);
      // A later failure replaces an earlier one, and a later success does not clear it.
      Result = VariableFailureStatus(Set);
    }
  }
  return Result;
}
