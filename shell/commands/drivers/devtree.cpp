/*
 * Implements the devtree command, which prints devices as an indented tree of parents and
 * children. The command gathers its options into one settings structure, then starts
 * ShowDeviceTree either at the handle given or at each root found by walking the handle numbers.
 * ShowDeviceTree prints one line and calls itself for the children. Each call links its handle to
 * those above it, so that the walk cannot go round in a circle. A break or a lack of memory at any
 * depth ends the whole listing.
 */
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/handle_argument.h"
#include "shell/commands/drivers/language_option.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/break_request.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/library_state.h"

namespace {

constexpr ARG_SPEC DEVTREE_OPTIONS[] = {{u"-d", ARG_FLAG}, {u"-l", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE DEVTREE_SHAPE = {.Name = u"devtree", .Options = DEVTREE_OPTIONS, .MaxArguments = 1};

// This line is also inserted into a longer format by ShowDeviceTree, so its arguments, the handle
// number and the name, must stay in this order.
constexpr HII_STRING STR_DEVTREE_LINE = {81, "Ctrl[%H%02x%N] %s\r\n"};
constexpr HII_STRING DEVTREE_STRINGS[] = {STR_DEVTREE_LINE};

constexpr UINTN INDENT_STEP = 2;

// The handles on the way from the root to where the walk is: a child that
// names one of them (a driver that opened a protocol for an ancestor) would
// otherwise lead the walk round in a circle.
struct PATH_SO_FAR {
  const PATH_SO_FAR* Parent;
  EFI_HANDLE Handle;
  bool Contains(EFI_HANDLE Other) const {
    // The search starts with the current handle itself, so a handle listed as its own child is
    // caught as well.
    for (const PATH_SO_FAR* Step = this; Step != nullptr; Step = Step->Parent) {
      if (Step->Handle == Other) return true;
    }
    return false;
  }
};

// What stays the same for the whole walk. The two pointers are borrowed from CommandDevtree, which
// keeps their owners alive until the walk is over.
struct TREE_SETTINGS {
  const CHAR8* Language;
  BOOLEAN PathNames;
  const CHAR16* LineFormat;
};

// Prints Handle and everything below it, depth first. Above is the chain of handles already on the
// way here, null at the top. Any status other than SHELL_SUCCESS means that the caller must stop
// as well.
SHELL_STATUS ShowDeviceTree(EFI_HANDLE Handle, const TREE_SETTINGS& Settings, UINTN Indent, const PATH_SO_FAR* Above) {
  if (IsBreakRequested()) return SHELL_ABORTED;
  // Handles that carry a driver binding or a loaded image are drivers or images, not devices: they
  // are passed over together with whatever is below them.
  if (HandleHasProtocol(Handle, EFI_DRIVER_BINDING_PROTOCOL::GUID) ||
      HandleHasProtocol(Handle, EFI_LOADED_IMAGE_PROTOCOL::GUID)) {
    return SHELL_SUCCESS;
  }
  // With -d only the device path may supply the name; otherwise the component name is allowed too.
  const EFI_SHELL_DEVICE_NAME_FLAGS Flags =
      Settings.PathNames ? EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH
                         : EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME | EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH;
  CHAR16* Name = nullptr;
  if (EFI_ERROR(gEfiShellProtocol->GetDeviceName(Handle, Flags, const_cast<CHAR8*>(Settings.Language), &Name))) {
    Name = nullptr;
  }
  POOL_PTR<CHAR16> NameOwner(Name);
  // The indent is a width directive of the line itself, so that a level
  // costs no characters of the line's own format.
  POOL_PTR<CHAR16> Format(AppendFormatted(nullptr, u"%%%ds %s", Indent, Settings.LineFormat));
  // With an Indent of 4 the built format begins "%4s Ctrl[": the doubled percent sign became one
  // and the number its width. The empty string passed first when printing is padded to that width,
  // which makes the indent.
  if (!Format) return SHELL_OUT_OF_RESOURCES;
  (void)PrintAt(-1, -1, Format.Get(), u"", HandleToIndex(Handle), Name == nullptr ? u"Unknown" : Name);

  UINTN Count = 0;
  EFI_HANDLE* Children = nullptr;
  // A handle whose children cannot be listed is treated as a leaf; its own line is already out.
  if (EFI_ERROR(GetChildHandles(Handle, &Count, &Children))) return SHELL_SUCCESS;
  POOL_PTR<EFI_HANDLE> ChildOwner(Children);
  // The link lives on the stack of this call, and the calls below only use it while this one is
  // still running.
  const PATH_SO_FAR Here = {Above, Handle};
  for (UINTN I = 0; I < Count; ++I) {
    // Only ancestors are skipped. A device with two parents is shown under both of them.
    if (Here.Contains(Children[I])) continue;
    const SHELL_STATUS Status = ShowDeviceTree(Children[I], Settings, Indent + INDENT_STEP, &Here);
    // Passing the status up at once is what ends the walk at all levels after a break.
    if (Status != SHELL_SUCCESS) return Status;
  }
  return SHELL_SUCCESS;
}

// A root has a device path and no parent. A failed parent query counts as no parent, so the device
// is shown at the top and not lost.
bool IsRoot(EFI_HANDLE Handle) {
  if (!HandleHasProtocol(Handle, EFI_DEVICE_PATH_PROTOCOL::GUID)) return false;
  UINTN Parents = 0;
  return EFI_ERROR(GetRelatedHandles(nullptr, Handle, REL_PARENT, &Parents, nullptr)) || Parents == 0;
}

SHELL_STATUS CommandDevtree(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, DEVTREE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  POOL_PTR<CHAR8> Language;
  if (!ReadLanguageOption(Args, u"devtree", nullptr, &Language)) return SHELL_INVALID_PARAMETER;
  // The line's format is fetched once here in the chosen language, not again for each device.
  POOL_PTR<CHAR16> LineFormat(GetHiiString(gDriver1HiiHandle, STR_DEVTREE_LINE.Id, Language.Get()));
  if (!LineFormat) return SHELL_OUT_OF_RESOURCES;
  const TREE_SETTINGS Settings = {Language.Get(), Args.Flag(u"-d"), LineFormat.Get()};

  if (const CHAR16* Text = Args.Positional(1)) {
    EFI_HANDLE Handle = HandleFromArgument(Text);
    if (Handle == nullptr) {
      PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, u"devtree", Text);
      return SHELL_INVALID_PARAMETER;
    }
    // The handle given need not be a root; the tree simply starts there with no indent.
    return ShowDeviceTree(Handle, Settings, 0, nullptr);
  }
  // Numbers are never given twice, so a removed handle leaves a gap: every
  // number below the next free one is looked at, gaps skipped.
  const UINTN End = NextFreeHandleNumber();
  // Number 0 is not visited. End is read once, so numbers given out during the walk are not
  // visited either.
  for (UINTN Number = 1; Number < End; ++Number) {
    EFI_HANDLE Handle = IndexToHandle(Number);
    if (Handle == nullptr || !IsRoot(Handle)) continue;
    const SHELL_STATUS Status = ShowDeviceTree(Handle, Settings, 0, nullptr);
    if (Status != SHELL_SUCCESS) return Status;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE DEVTREE_HELP = {91,
                                     ".TH devtree 0 \"display device tree\"\r\n"
                                     ".SH NAME\r\n"
                                     "Displays the tree of devices that the drivers built.\r\n"
                                     ".SH SYNOPSIS\r\n"
                                     "devtree [-d] [-l XXX] [DeviceHandle]\r\n"
                                     ".SH OPTIONS\r\n"
                                     "  -d           - Names the devices by their device paths.\r\n"
                                     "  -l XXX       - The language the device names are asked in.\r\n"
                                     "  DeviceHandle - Shows only the tree below this handle (hexadecimal).\r\n"
                                     ".SH DESCRIPTION\r\n"
                                     "devtree shows each root device (a device path and no parent) and below it,\r\n"
                                     "indented, the children its drivers created, down to the last.\r\n"
                                     ".SH EXAMPLES\r\n"
                                     "  Shell> devtree\r\n"
                                     "  Shell> devtree -d 1F\r\n"
                                     ".SH RETURNVALUES\r\n"
                                     "  SHELL_SUCCESS            The tree was shown.\r\n"
                                     "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                     "  SHELL_ABORTED            The listing was broken off.\r\n"};

}  // namespace

// The string table goes with the definition, and CommandDevtree looks its line format up by id.
constinit const SHELL_COMMAND_DEFINITION DEVTREE_COMMAND = {u"devtree", CommandDevtree, 0, TRUE, DEVTREE_HELP,
                                                            DEVTREE_STRINGS};
