/*
 * Clears the console, after changing its colours when the caller names them, or prints the current
 * colours with -sfo. CommandCls reads the command line and hands colour texts to ParseBackground
 * and ParseForeground, which accept plain decimal digits within their range. The console's own
 * mode holds the current attribute, a number with the text colour in bits 0-3 and the background
 * in bits 4-6, so no state is kept here.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"

namespace {

constexpr ARG_SPEC CLS_OPTIONS[] = {{u"-sfo", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE CLS_SHAPE = {.Name = u"cls", .Options = CLS_OPTIONS, .MaxArguments = 2};

constexpr HII_STRING STR_CONSOLE_ATTRIBUTE_SFO = {31, "ConOutAttribInfo,\"%d\",\"%d\",\"%d\"\r\n"};
constexpr HII_STRING CLS_STRINGS[] = {STR_CONSOLE_ATTRIBUTE_SFO};

// A background colour is one digit 0-7 (the console has no bright backgrounds).
BOOLEAN ParseBackground(const CHAR16* Text, UINTN* Colour) {
  // Exactly one character is wanted, so "07" is refused as well as "8"; Colour is left untouched
  // on refusal.
  if (StrLen(Text) != 1 || Text[0] < u'0' || Text[0] > u'7') return FALSE;
  *Colour = static_cast<UINTN>(Text[0] - u'0');
  return TRUE;
}

// A foreground colour is 0-15 in at most two decimal digits.
BOOLEAN ParseForeground(const CHAR16* Text, UINTN* Colour) {
  const UINTN Length = StrLen(Text);
  // Two digits at most keep Value at 99 or below, so the sum cannot overflow before the range
  // test.
  if (Length == 0 || Length > 2) return FALSE;
  UINTN Value = 0;
  for (UINTN I = 0; I < Length; ++I) {
    if (Text[I] < u'0' || Text[I] > u'9') return FALSE;
    // "15" gives 1, then 1 * 10 + 5 = 15 and passes; "16" reaches the test below and fails. A
    // leading zero is accepted: "07" is 7.
    Value = Value * 10 + static_cast<UINTN>(Text[I] - u'0');
  }
  if (Value > 15) return FALSE;
  *Colour = Value;
  return TRUE;
}

SHELL_STATUS CommandCls(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, CLS_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  const UINTN Count = Args.ArgumentCount();
  if (Args.Flag(u"-sfo")) {
    // -sfo only reports, so colours beside it are refused rather than ignored.
    if (Count > 0) {
      PrintLevel3(STR_L3_TOO_MANY, u"cls");
      return SHELL_INVALID_PARAMETER;
    }
    const UINTN Attribute = static_cast<UINTN>(Out->Mode->Attribute);
    PrintLevel3(STR_L3_SFO_HEADER, u"cls");
    // Whole attribute first, then text colour, then background: 0x1F stands for 31, 15 and 1.
    PrintLevel3(STR_CONSOLE_ATTRIBUTE_SFO, Attribute, Attribute & 0x0F, (Attribute >> 4) & 0x07);
    return SHELL_SUCCESS;
  }
  if (Count >= 1) {
    const CHAR16* BackgroundText = Args.Positional(1);
    UINTN Background = 0;
    if (!ParseBackground(BackgroundText, &Background)) {
      PrintLevel3(STR_L3_INVALID_ARGUMENT, u"cls", BackgroundText);
      return SHELL_INVALID_PARAMETER;
    }
    // Starts as the current text colour, so cls with a background alone keeps it.
    UINTN Foreground = static_cast<UINTN>(Out->Mode->Attribute) & 0x0F;
    if (Count == 2) {
      const CHAR16* ForegroundText = Args.Positional(2);
      // Both colours are parsed before SetAttribute runs, so a bad second argument leaves the
      // console as it was. For cls 1 15 the new attribute is 15 | (1 << 4) = 31. It is set before
      // ClearScreen because clearing fills the screen with the background selected at that time.
      if (!ParseForeground(ForegroundText, &Foreground)) {
        PrintLevel3(STR_L3_INVALID_ARGUMENT, u"cls", ForegroundText);
        return SHELL_INVALID_PARAMETER;
      }
    }
    (void)Out->SetAttribute(Out, Foreground | (Background << 4));
  }
  (void)Out->ClearScreen(Out);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE CLS_HELP = {34,
                                 ".TH cls 0 \"clear screen\"\r\n"
                                 ".SH NAME\r\n"
                                 "Clears the console and sets its colours.\r\n"
                                 ".SH SYNOPSIS\r\n"
                                 "cls [background [foreground]] | [-sfo]\r\n"
                                 ".SH OPTIONS\r\n"
                                 "  background  - Background colour, 0-7: 0 black, 1 blue, 2 green, 3 cyan,\r\n"
                                 "                4 red, 5 magenta, 6 brown, 7 light gray.\r\n"
                                 "  foreground  - Text colour, 0-15: the eight above, then their bright forms\r\n"
                                 "                (8 dark gray ... 15 white).\r\n"
                                 "  -sfo        - Prints the console's colours in standard format instead.\r\n"
                                 ".SH DESCRIPTION\r\n"
                                 "cls clears the screen. With a background colour, and optionally a text\r\n"
                                 "colour, it first changes the colours; without a text colour the current\r\n"
                                 "one is kept.\r\n"
                                 ".SH EXAMPLES\r\n"
                                 "  Shell> cls\r\n"
                                 "  Shell> cls 1 15\r\n"
                                 "  Shell> cls -sfo\r\n"
                                 ".SH RETURNVALUES\r\n"
                                 "  SHELL_SUCCESS            The screen was cleared.\r\n"
                                 "  SHELL_INVALID_PARAMETER  A colour was not valid.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION CLS_COMMAND = {u"cls", CommandCls, 3, TRUE, CLS_HELP, CLS_STRINGS};
