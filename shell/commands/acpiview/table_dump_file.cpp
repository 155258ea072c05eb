/*
 * Writes the selected table to a numbered file in the current directory, and can test beforehand
 * whether that directory accepts files. Both paths build their names with DumpFileName, whose pool
 * memory POOL_PTR owns, and both go through the shell protocol, whose pointer is checked for null
 * first.
 */
#include "shell/commands/acpiview/table_dump_file.h"

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/acpiview/acpiview_group.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"
#include "shell/lib/formatter.h"
#include "shell/lib/library_state.h"

namespace {

constexpr UINT64 CREATE_MODE = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;

// ".\<name><number>.<extension>" in pool memory, or nullptr.
CHAR16* DumpFileName(const CHAR16* Name, UINT32 Number, const CHAR16* Extension) {
  // The first call only measures, and its result leaves out the terminator. ".\APIC0000.tmp" is 14
  // characters, so 15 are allocated.
  const UINTN Length = FormatText(nullptr, 0, u".\\%s%04d.%s", Name, Number, Extension);
  CHAR16* Buffer = static_cast<CHAR16*>(AllocatePool((Length + 1) * sizeof(CHAR16)));
  if (Buffer != nullptr) (void)FormatText(Buffer, (Length + 1) * sizeof(CHAR16), u".\\%s%04d.%s", Name, Number,
                                          Extension);
  return Buffer;
}

void ReportCannotWrite() {
  PrintAcpiView(STR_AV_CANNOT_WRITE, u"acpiview");
}

// Opens Name as a new, empty file. An existing file is deleted first: not
// every firmware lets a file be truncated in place (U-Boot refuses), and
// writing over a longer file would leave its tail.
EFI_STATUS CreateEmptyFile(const CHAR16* Name, SHELL_FILE_HANDLE* Handle) {
  SHELL_FILE_HANDLE Old = nullptr;
  // A failed open is not reported, as the file usually does not exist yet; the creating open below
  // returns any real obstacle.
  if (!EFI_ERROR(gEfiShellProtocol->OpenFileByName(Name, &Old, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE))) {
    // DeleteFile closes the handle, whether or not it deletes.
    const EFI_STATUS Status = gEfiShellProtocol->DeleteFile(Old);
    if (EFI_ERROR(Status)) return Status;
  }
  return gEfiShellProtocol->OpenFileByName(Name, Handle, CREATE_MODE);
}

}  // namespace

// Tests by creating a file and deleting it again. The extension "tmp" keeps it apart from the
// "bin" dumps.
BOOLEAN CanWriteCurrentDirectory(const CHAR16* SelectedName) {
  POOL_PTR<CHAR16> Name(DumpFileName(SelectedName, 0, u"tmp"));
  SHELL_FILE_HANDLE Handle = nullptr;
  if (!Name || gEfiShellProtocol == nullptr ||
      EFI_ERROR(gEfiShellProtocol->OpenFileByName(Name.Get(), &Handle, CREATE_MODE))) {
    ReportCannotWrite();
    return FALSE;
  }
  (void)gEfiShellProtocol->DeleteFile(Handle);
  return TRUE;
}

void DumpTableToFile(const UINT8* Table, UINT32 Length) {
  // The number goes up even when the write fails, so several tables with one signature get
  // separate files: 0000, 0001 and so on.
  POOL_PTR<CHAR16> Name(DumpFileName(gAcpiView.Settings.SelectedName, gAcpiView.DumpCount++, u"bin"));
  if (!Name) {
    ViewPrint("ERROR: Failed to write binary file.\n");
    return;
  }
  ViewPrint("Dumping ACPI table to : %s ... ", Name.Get());
  SHELL_FILE_HANDLE Handle = nullptr;
  if (gEfiShellProtocol == nullptr || EFI_ERROR(CreateEmptyFile(Name.Get(), &Handle))) {
    ReportCannotWrite();
    return;
  }
  // WriteFile replaces Size with the bytes it wrote, so a short write shows up as a difference
  // from Length.
  UINTN Size = Length;
  const EFI_STATUS Status = gEfiShellProtocol->WriteFile(Handle, &Size, const_cast<UINT8*>(Table));
  // Closed before either status is examined, so a failed write does not leave the handle open.
  const EFI_STATUS Closed = gEfiShellProtocol->CloseFile(Handle);
  if (EFI_ERROR(Status) || Size != Length || EFI_ERROR(Closed)) {
    ViewPrint("ERROR: Failed to write binary file.\n");
    return;
  }
  ViewPrint("DONE.\n");
}
