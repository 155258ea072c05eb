/*
 * Changes one existing option in place: its description for MOD, its first file path for the other
 * kinds. The new path is worked out first, then the option is decoded into a record, one part of
 * the record is replaced and the whole is written back. A failure before the write leaves the
 * stored variable as it was.
 */
#include "platform/runtime/str16.h"
#include "portico/bootlib/option_variables.h"
#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/commands/bcfg/bcfg_new_path.h"
#include "shell/commands/bcfg/bcfg_operations.h"

namespace {

SHELL_STATUS NewPath(const BCFG_REQUEST& Request, DEVICE_PATH_PTR* Path) {
  if (Request.Kind == BCFG_KIND::MODH) return PathOfHandleToEdit(Request, Path);
  return PathOfFile(Request.FileName, Request.Kind == BCFG_KIND::MODP, Path);
}

EFI_STATUS SetDescription(LOAD_OPTION_RECORD& Record, const CHAR16* Description) {
  // The record owns its description, while the request's text belongs to the argument package, so
  // the record gets a pool copy. The old text is replaced only once the copy exists.
  POOL_PTR<CHAR16> Copy(StrDup(Description));
  if (!Copy) return EFI_OUT_OF_RESOURCES;
  Record.Description = static_cast<POOL_PTR<CHAR16>&&>(Copy);
  return EFI_SUCCESS;
}

}  // namespace

SHELL_STATUS BcfgEditOption(const BCFG_REQUEST& Request) {
  const bool Description = Request.Kind == BCFG_KIND::MOD;
  DEVICE_PATH_PTR Path;
  if (!Description) {
    const SHELL_STATUS Found = NewPath(Request, &Path);
    if (Found != SHELL_SUCCESS) return Found;
  }
  OPTION_NAME Name;
  // Number1 indexes the order without a check here; ReadSubCommand has already refused a position
  // outside it.
  FormatOptionName(Request.Target, Request.Order[Request.Number1], Name);
  // Only a valid option is decoded, so a damaged one is never rewritten.
  auto Read = LoadOptionFromVariable(Name);
  if (Read.IsError()) {
    PrintBcfg(STR_BCFG_NO_OPTIONS);
    return SHELL_NOT_FOUND;
  }
  LOAD_OPTION_RECORD& Record = *Read.Value();
  // Everything else stays as it was, the paths after the first included.
  EFI_STATUS Status = Description ? SetDescription(Record, Request.Description) : ReplaceFirstFilePath(Record, Path.Get());
  if (!EFI_ERROR(Status)) Status = WriteLoadOption(Record);
  if (EFI_ERROR(Status)) {
    ReportBcfg(STR_BCFG_SET_FAILED, Name);
    return SHELL_INVALID_PARAMETER;
  }
  return SHELL_SUCCESS;
}
