/*
 * Carries out bcfg -opt, which replaces an option's optional data or writes a hot key for it. The
 * text after the position decides which: a leading quote means literal text, no blank means a file
 * name, anything else is key data. Text and file content both end up in a NEW_DATA, which is
 * complete before the option variable is loaded, so a failure while gathering it leaves the option
 * untouched.
 */
#include "platform/runtime/str16.h"
#include "portico/bootlib/option_variables.h"
#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/commands/bcfg/bcfg_operations.h"
#include "shell/commands/bcfg/hot_key.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/shell_file.h"

namespace {

// Owns the new bytes until they are moved into the option record. Size counts the bytes to store,
// and the buffer may be larger.
struct NEW_DATA {
  POOL_PTR<UINT8> Bytes;
  UINT32 Size = 0;
};

// The option's optional data becomes Data; every other byte stays. A damaged
// option is never decoded, and so never rewritten.
SHELL_STATUS AttachToOption(const CHAR16* Name, NEW_DATA Data) {
  auto Read = LoadOptionFromVariable(Name);
  if (!Read.IsError()) {
    LOAD_OPTION_RECORD& Record = *Read.Value();
    // The record takes over the buffer here, and with it the duty to free it.
    Record.OptionalData = static_cast<POOL_PTR<UINT8>&&>(Data.Bytes);
    Record.OptionalDataSize = Data.Size;
    if (!EFI_ERROR(WriteLoadOption(Record))) return SHELL_SUCCESS;
  }
  ReportBcfg(STR_BCFG_SET_FAILED, Name);
  return SHELL_INVALID_PARAMETER;
}

// The file's whole content; Name is reported when it cannot be read.
SHELL_STATUS ReadWholeFile(const CHAR16* File, const CHAR16* Name, NEW_DATA* Data) {
  if (EFI_ERROR(IsFilePath(File))) {
    ReportBcfg(STR_BCFG_FILE_NOT_FOUND, File);
    return SHELL_INVALID_PARAMETER;
  }
  auto Opened = OpenShellFile(File, EFI_FILE_MODE_READ);
  UINT64 Size = 0;
  // The record keeps its data size in 32 bits, so a larger file is refused before the size is
  // narrowed below.
  if (Opened.IsError() || EFI_ERROR(gEfiShellProtocol->GetFileSize(Opened.Value().Get(), &Size)) ||
      Size > 0xFFFFFFFF) {
    ReportBcfg(STR_BCFG_SET_FAILED, Name);
    return SHELL_INVALID_PARAMETER;
  }
  // One byte more, so that an empty file still has a buffer to read into.
  Data->Bytes.Reset(static_cast<UINT8*>(AllocatePool(static_cast<UINTN>(Size) + 1)));
  if (!Data->Bytes) {
    ReportBcfg(STR_BCFG_NO_MEMORY);
    return SHELL_OUT_OF_RESOURCES;
  }
  UINTN Read = static_cast<UINTN>(Size);
  // A short read counts as a failure, since the rest of the buffer would hold undefined bytes.
  if (EFI_ERROR(gEfiShellProtocol->ReadFile(Opened.Value().Get(), &Read, Data->Bytes.Get())) || Read != Size) {
    ReportBcfg(STR_BCFG_SET_FAILED, Name);
    return SHELL_INVALID_PARAMETER;
  }
  Data->Size = static_cast<UINT32>(Size);
  return SHELL_SUCCESS;
}

// "text" without its quotes, as UCS-2 with a NUL.
SHELL_STATUS QuotedText(const CHAR16* Text, NEW_DATA* Data) {
  const UINTN Length = StrLen(Text);
  // The caller has checked the opening quote. The minimum of two keeps a lone quote from serving
  // as both ends.
  if (Length < 2 || Text[Length - 1] != u'"') {
    ReportBcfg(STR_BCFG_INVALID_ARGUMENT, Text);
    return SHELL_INVALID_PARAMETER;
  }
  POOL_PTR<CHAR16> Copy(StrnDup(Text + 1, Length - 2));
  if (!Copy) {
    ReportBcfg(STR_BCFG_ALLOCATION_FAILED);
    return SHELL_OUT_OF_RESOURCES;
  }
  Data->Bytes.Reset(reinterpret_cast<UINT8*>(Copy.Release()));
  // The size includes the NUL: "abc" in quotes gives (3 + 1) * 2 = 8 bytes, and an empty pair of
  // quotes gives 2.
  Data->Size = static_cast<UINT32>(StrSize(reinterpret_cast<const CHAR16*>(Data->Bytes.Get())));
  return SHELL_SUCCESS;
}

}  // namespace

SHELL_STATUS BcfgAttachData(const BCFG_REQUEST& Request) {
  OPT_TEXT Text(Request.OptData);
  Text.SkipBlanks();
  UINT64 Index = 0;
  // The number is a position in the order list, not an option number: with the order 0003, 0001,
  // position 1 means option 0001. The bound also rejects every position when the list is empty.
  if (!Text.ReadNumber(TRUE, 0xFFFF, true, &Index) || Index >= Request.Order.Count()) {
    ReportBcfg(STR_BCFG_INVALID_ARGUMENT, u"Option Index");
    return SHELL_INVALID_PARAMETER;
  }
  const UINT16 Number = Request.Order[static_cast<UINTN>(Index)];
  OPTION_NAME Name;
  FormatOptionName(Request.Target, Number, Name);
  NEW_DATA Data;
  SHELL_STATUS Status;
  // The quote is tested first because quoted text may contain blanks, which would otherwise make
  // it look like key data.
  if (*Text.Rest() == u'"') {
    Status = QuotedText(Text.Rest(), &Data);
  } else if (!Text.RestHasBlank()) {
    Status = ReadWholeFile(Text.Rest(), Name, &Data);
  } else if (Request.Target != LOAD_OPTION_TYPE::BOOT) {
    ReportBcfg(STR_BCFG_HOT_KEY_BOOT_ONLY);
    return SHELL_INVALID_PARAMETER;
  } else {
    // A hot key is a variable of its own that refers to the option by number, so there is no data
    // to attach afterwards.
    return WriteHotKey(Text, Number);
  }
  if (Status != SHELL_SUCCESS) return Status;
  return AttachToOption(Name, static_cast<NEW_DATA&&>(Data));
}
