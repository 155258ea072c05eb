/*
 * Turns a handle number into an image handle, shows the image's details when asked to, gets the
 * user's consent and has the firmware unload the image. The details come before the question, so
 * the user can read them before answering. The firmware's status decides the shell status, while a
 * refusal by the user counts as success.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/driver_result.h"
#include "shell/commands/drivers/handle_argument.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/prompt_response.h"

namespace {

constexpr ARG_SPEC UNLOAD_OPTIONS[] = {{u"-n", ARG_FLAG}, {u"-v", ARG_FLAG}, {u"-verbose", ARG_FLAG}, {nullptr, ARG_FLAG}};
// Exactly one argument must be given, so Positional(1) below is there to read.
constexpr COMMAND_SHAPE UNLOAD_SHAPE = {
    .Name = u"unload", .Options = UNLOAD_OPTIONS, .MinArguments = 1, .MaxArguments = 1};

constexpr HII_STRING STR_UNLOAD_ASK = {82, "%HUnload%N - Handle [%H%02x%N].  [y/n]?\r\n"};
constexpr HII_STRING UNLOAD_STRINGS[] = {STR_UNLOAD_ASK};

// Yes needs a prompt that succeeded, an answer that was returned, and that answer being yes.
// Everything else counts as no, so a failed prompt leaves the image loaded.
bool UserSaysYes() {
  VOID* Answer = nullptr;
  const EFI_STATUS Status = PromptForResponse(SHELL_PROMPT_REQUEST_YES_NO, nullptr, &Answer);
  // Owned before the status is looked at, so an answer that came with an error is freed too.
  POOL_PTR<SHELL_PROMPT_RESPONSE> Owner(static_cast<SHELL_PROMPT_RESPONSE*>(Answer));
  return !EFI_ERROR(Status) && Owner && *Owner == SHELL_PROMPT_RESPONSE_YES;
}

SHELL_STATUS CommandUnload(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, UNLOAD_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  EFI_HANDLE Image = HandleFromArgument(Args.Positional(1));
  if (Image == nullptr) {
    PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, u"unload", Args.Positional(1));
    return SHELL_INVALID_PARAMETER;
  }
  // Both spellings mean the same. Details that cannot be had are passed over in silence and the
  // unload goes on.
  if (Args.Flag(u"-v") || Args.Flag(u"-verbose")) {
    POOL_PTR<CHAR16> Detail(LoadedImageDetail(Image, TRUE));
    // The detail ends without a line end of its own.
    if (Detail) (void)PrintAt(-1, -1, u"%s\r\n", Detail.Get());
  }
  // Taken before the unload, since the handle may be gone by the time the result is printed with
  // this number.
  const UINTN Number = HandleToIndex(Image);
  if (!Args.Flag(u"-n")) {
    PrintDriver1(STR_UNLOAD_ASK, Number);
    // Declining is no error: the image stays and the command succeeds.
    if (!UserSaysYes()) return SHELL_SUCCESS;
  }
  const EFI_STATUS Status = gBS->UnloadImage(Image);
  // Printed for success and failure alike, with the firmware's own status; the next line turns
  // that status into the shell's.
  PrintDriver1(STR_DRV_HANDLE_RESULT, u"Unload", Number, Status);
  return ShellStatusOfDriverResult(Status);
}

constexpr HELP_PAGE UNLOAD_HELP = {97,
                                    ".TH unload 0 \"unload a driver\"\r\n"
                                    ".SH NAME\r\n"
                                    "Unloads a driver image.\r\n"
                                    ".SH SYNOPSIS\r\n"
                                    "unload [-n] [-v|-verbose] Handle\r\n"
                                    ".SH OPTIONS\r\n"
                                    "  -n           - Unloads without asking first.\r\n"
                                    "  -v, -verbose - Shows the image's details first.\r\n"
                                    "  Handle       - The image's handle number (hexadecimal).\r\n"
                                    ".SH DESCRIPTION\r\n"
                                    "unload asks the image to unload itself; an image without an unload\r\n"
                                    "function stays.\r\n"
                                    ".SH EXAMPLES\r\n"
                                    "  Shell> unload 1F\r\n"
                                    "  Shell> unload -n -v 1F\r\n"
                                    ".SH RETURNVALUES\r\n"
                                    "  SHELL_SUCCESS            The image was unloaded, or left as asked.\r\n"
                                    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                    "  SHELL_NOT_FOUND          The image could not be unloaded.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION UNLOAD_COMMAND = {u"unload", CommandUnload, 0, TRUE, UNLOAD_HELP,
                                                           UNLOAD_STRINGS};
