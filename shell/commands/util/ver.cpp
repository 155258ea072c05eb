#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC VER_OPTIONS[] = {
    {u"-s", ARG_FLAG}, {u"-terse", ARG_FLAG}, {u"-t", ARG_FLAG}, {u"-_pa", ARG_FLAG}, {nullptr, ARG_FLAG}};

constexpr const CHAR16* SUPPLIER_NAME = u"Tessel";
// The shell is built for 64-bit processors only.
constexpr UINTN PROCESSOR_ADDRESS_WIDTH = 64;

}  // namespace

SHELL_STATUS CommandVer(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel3Command(u"ver", VER_OPTIONS, &Package, &Result)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  if (GetPositionalCount(Package) > 1) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_MANY, u"ver");
    return SHELL_INVALID_PARAMETER;
  }
  const BOOLEAN Terse = GetFlag(Package, u"-terse") || GetFlag(Package, u"-t");
  if (GetFlag(Package, u"-s") && Terse) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_FLAGS_CONFLICT, u"ver", u"-t or -terse", u"-s");
    return SHELL_INVALID_PARAMETER;
  }
  const INTN Row = gST->ConOut->Mode->CursorRow;
  const UINTN Major = gEfiShellProtocol->MajorVersion;
  const UINTN Minor = gEfiShellProtocol->MinorVersion;
  if (GetFlag(Package, u"-s")) {
    (void)PrintMessageAt(0, Row, nullptr, gLevel3HiiHandle, STR_L3_VERSION_SHORT, Major, Minor);
  } else {
    (void)PrintMessageAt(0, Row, nullptr, gLevel3HiiHandle, STR_L3_VERSION_LONG, u"Interactive", Major, Minor);
    if (!Terse) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TEXT_LINE, SUPPLIER_NAME);
      const UINTN Revision = gST->Hdr.Revision;
      (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_FIRMWARE_VERSION, Revision >> 16,
                           Revision & 0xFFFF, gST->FirmwareVendor, static_cast<UINTN>(gST->FirmwareRevision));
    }
  }
  if (GetFlag(Package, u"-_pa")) (void)PrintAt(-1, -1, u"%d\r\n", PROCESSOR_ADDRESS_WIDTH);
  return SHELL_SUCCESS;
}
