#include "shell/commands/debug/variable_walk.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/dmpstore_strings.h"
#include "shell/commands/debug/variable_attributes.h"
#include "shell/commands/debug/variable_names.h"
#include "shell/commands/debug/variable_read.h"
#include "shell/commands/debug/variable_save_file.h"
#include "shell/commands/debug/variable_status.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/break_request.h"
#include "shell/lib/hex_dump.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

constexpr UINTN DUMP_INDENT = 2;

struct VARIABLE {
  const CHAR16* Name;
  const EFI_GUID& Guid;
  UINT32 Attributes;
  const UINT8* Data;
  UINTN Size;
};

// The data as two lower-case hex digits a byte, in a pool string of its own:
// a large variable gives a field far longer than one print call can carry.
CHAR16* DataText(const UINT8* Data, UINTN Size) {
  static constexpr CHAR16 DIGITS[] = u"0123456789abcdef";
  if (Size > (static_cast<UINTN>(-1) / sizeof(CHAR16) - 1) / 2) return nullptr;
  auto* Text = static_cast<CHAR16*>(AllocatePool((2 * Size + 1) * sizeof(CHAR16)));
  if (Text == nullptr) return nullptr;
  for (UINTN I = 0; I < Size; ++I) {
    Text[2 * I] = DIGITS[Data[I] >> 4];
    Text[2 * I + 1] = DIGITS[Data[I] & 0xF];
  }
  Text[2 * Size] = u'\0';
  return Text;
}

// The standard-format line is formatted into a buffer of its own length and
// written as it is, never through the print call's fixed work buffers.
EFI_STATUS PrintSfoLine(const VARIABLE& V) {
  const POOL_PTR<CHAR16> Format(GetHiiString(gDebug1HiiHandle, STR_DMP_VARIABLE_SFO.Id, nullptr));
  const POOL_PTR<CHAR16> Data(DataText(V.Data, V.Size));
  if (!Format || !Data) return EFI_OUT_OF_RESOURCES;
  const POOL_PTR<CHAR16> Line(AppendFormatted(nullptr, Format.Get(), V.Name, &V.Guid,
                                              static_cast<UINTN>(V.Attributes), V.Size, Data.Get()));
  if (!Line) return EFI_OUT_OF_RESOURCES;
  return PrintText(Line.Get());
}

EFI_STATUS Display(const VARIABLE& V, BOOLEAN Sfo) {
  if (Sfo) return PrintSfoLine(V);
  const ATTRIBUTE_TEXT Attributes = AttributeText(V.Attributes);
  const CHAR16* GuidName = nullptr;
  if (!EFI_ERROR(gEfiShellProtocol->GetGuidName(&V.Guid, &GuidName)) && GuidName != nullptr) {
    PrintDebug1(STR_DMP_VARIABLE_NAMED, Attributes.Text, GuidName, V.Name, V.Size);
  } else {
    PrintDebug1(STR_DMP_VARIABLE, Attributes.Text, &V.Guid, V.Name, V.Size);
  }
  (void)HexDump(DUMP_INDENT, 0, V.Size, V.Data);
  return EFI_SUCCESS;
}

EFI_STATUS Delete(const VARIABLE& V, BOOLEAN Sfo) {
  const EFI_STATUS Status = gRT->SetVariable(V.Name, &V.Guid, V.Attributes, 0, nullptr);
  if (!Sfo) {
    PrintDebug1(STR_DMP_DELETED, &V.Guid, V.Name, Status);
  } else if (!EFI_ERROR(Status)) {
    PrintDebug1(STR_DMP_DELETED_SFO, V.Name, &V.Guid);
  }
  return Status;
}

EFI_STATUS Save(const VARIABLE& V, SHELL_FILE_HANDLE File) {
  PrintDebug1(STR_DMP_VARIABLE, AttributeText(V.Attributes).Text, &V.Guid, V.Name, V.Size);
  POOL_PTR<UINT8> Record;
  UINTN RecordSize = 0;
  TRY_STATUS(BuildVariableRecord(V.Name, V.Guid, V.Attributes, V.Size, V.Data, &Record, &RecordSize));
  UINTN Written = RecordSize;
  EFI_STATUS Status = gEfiShellProtocol->WriteFile(File, &Written, Record.Get());
  if (!EFI_ERROR(Status) && Written != RecordSize) Status = EFI_DEVICE_ERROR;
  if (EFI_ERROR(Status)) PrintDebug1(STR_DMP_WRITE_FAILED, u"dmpstore", Status);
  return Status;
}

// One matching variable, acted on as the request says. A save file that
// cannot take a record stops the walk: what follows a torn record could not
// be read back anyway.
EFI_STATUS ActOn(const WALK_REQUEST& Request, const CHAR16* Name, const EFI_GUID& Guid, BOOLEAN* Stop) {
  UINT32 Attributes = 0;
  POOL_PTR<UINT8> Data;
  UINTN Size = 0;
  const EFI_STATUS Read = ReadVariable(Name, Guid, &Attributes, &Data, &Size);
  // A variable that cannot be read can still be deleted by name.
  if (Request.Mode == WALK_DELETE) return Delete(VARIABLE{Name, Guid, Attributes, Data.Get(), Size}, Request.Sfo);
  if (EFI_ERROR(Read)) {
    PrintDebug1(STR_DMP_READ_FAILED, u"dmpstore", &Guid, Name, Read);
    return Read;
  }
  const VARIABLE Variable{Name, Guid, Attributes, Data.Get(), Size};
  if (Request.Mode == WALK_DISPLAY) return Display(Variable, Request.Sfo);
  const EFI_STATUS Saved = Save(Variable, Request.SaveFile);
  *Stop = EFI_ERROR(Saved);
  return Saved;
}

}  // namespace

BOOLEAN VARIABLE_SELECTION::Matches(const CHAR16* Name, const EFI_GUID& Vendor) const {
  if (Guid != nullptr && !(*Guid == Vendor)) return FALSE;
  if (Pattern == nullptr) return TRUE;
  return gUnicodeCollation->MetaiMatch(gUnicodeCollation, Name, Pattern);
}

SHELL_STATUS WalkVariables(const WALK_REQUEST& Request, BOOLEAN* Found) {
  LIST_ENTRY Names;
  const EFI_STATUS Collected = CollectVariableNames(&Names);
  const SCOPE_EXIT FreeNames([&Names] { FreeVariableNames(&Names); });
  if (Collected == EFI_ABORTED) return SHELL_ABORTED;
  SHELL_STATUS Result = SHELL_SUCCESS;
  // The names before a failed enumeration are still acted on; the walk then
  // says it is incomplete.
  if (EFI_ERROR(Collected)) {
    PrintDebug1(STR_DMP_NAMES_FAILED, u"dmpstore", Collected);
    Result = Collected == EFI_OUT_OF_RESOURCES ? SHELL_OUT_OF_RESOURCES : SHELL_DEVICE_ERROR;
  }
  for (LIST_ENTRY* Link = Names.BackLink; Link != &Names; Link = Link->BackLink) {
    if (IsBreakRequested()) return SHELL_ABORTED;
    const VARIABLE_NAME* Entry = BASE_CR(Link, VARIABLE_NAME, Link);
    if (!Request.Selection.Matches(Entry->Name, Entry->Guid)) continue;
    *Found = TRUE;
    BOOLEAN Stop = FALSE;
    const EFI_STATUS Status = ActOn(Request, Entry->Name, Entry->Guid, &Stop);
    if (EFI_ERROR(Status)) Result = VariableFailureStatus(Status);
    if (Stop) break;
  }
  return Result;
}
