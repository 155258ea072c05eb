// acpiview: shows, lists, dumps and checks the firmware's ACPI tables.
#include "platform/runtime/str16.h"
#include "shell/commands/acpiview/acpiview_commands.h"
#include "shell/commands/acpiview/acpiview_group.h"
#include "shell/commands/acpiview/table_dump_file.h"
#include "shell/commands/acpiview/table_walk.h"
#include "shell/lib/number_text.h"

namespace {

constexpr ARG_SPEC ACPIVIEW_OPTIONS[] = {
    {u"-q", ARG_FLAG}, {u"-d", ARG_FLAG}, {u"-h", ARG_FLAG},      {u"-l", ARG_FLAG},
    {u"-s", ARG_VALUE}, {u"-r", ARG_VALUE}, {nullptr, ARG_FLAG},
};
// With no positional arguments allowed, a bare table name is refused at the start; it has to
// follow -s.
constexpr COMMAND_SHAPE ACPIVIEW_SHAPE = {.Name = u"acpiview", .Options = ACPIVIEW_OPTIONS, .MaxArguments = 0};

// The option checks, in the order the command makes them.
SHELL_STATUS CheckOptions(const ARG_PACKAGE_PTR& Args) {
  static constexpr const CHAR16* VALUE_OPTIONS[] = {u"-s", u"-r"};
  for (const CHAR16* Option : VALUE_OPTIONS) {
    // An option typed last on the line is present but has no value. Catching that here lets
    // CommandAcpiView hand the values of -s and -r on without a null test.
    if (Args.Flag(Option) && Args.Value(Option) == nullptr) {
      PrintAcpiView(STR_AV_MISSING_VALUE, u"acpiview", Option);
      return SHELL_INVALID_PARAMETER;
    }
  }
  // Both options choose the view mode, so the two together have no single meaning and are refused.
  if (Args.Flag(u"-s") && Args.Flag(u"-l")) {
    PrintAcpiView(STR_AV_TOO_MANY, u"acpiview");
    return SHELL_INVALID_PARAMETER;
  }
  // -d only adds to what -s selects. For "acpiview -d" the message names -s as the missing option
  // and -d as the flag that needs it; "-l -d" ends here as well, since -s is not there.
  if (Args.Flag(u"-d") && !Args.Flag(u"-s")) {
    PrintAcpiView(STR_AV_MISSING_OPTION, u"acpiview", u"-s", u"-d");
    return SHELL_INVALID_PARAMETER;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandAcpiView(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(ACPIVIEW_GROUP, ACPIVIEW_SHAPE);
  // When the start has already settled the command, for example on a bad command line, its result
  // is passed on unchanged and no option is looked at.
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  const SHELL_STATUS Checked = CheckOptions(Args);
  if (Checked != SHELL_SUCCESS) return Checked;

  ACPI_VIEW_SETTINGS Settings;
  Settings.Highlight = Args.Flag(u"-h");
  Settings.ConsistencyChecks = !Args.Flag(u"-q");
  Settings.MandatoryCheck = Args.Flag(u"-r");
  // "-r 2" stores 2, the number ReportMandatoryTables takes for version 1.2. Text that does not
  // parse becomes the largest 64-bit value, for which that function has no report, so the command
  // goes on instead of failing.
  if (Settings.MandatoryCheck && EFI_ERROR(TextToUint64(Args.Value(u"-r"), &Settings.MandatorySpec, TRUE, FALSE)))
    Settings.MandatorySpec = ~0ULL;
  // CheckOptions has ruled out -l together with -s, so the order of these branches does not
  // matter; with neither given, ViewMode keeps its default.
  if (Args.Flag(u"-l")) {
    Settings.ViewMode = VIEW_LIST;
  } else if (Args.Flag(u"-s")) {
    Settings.ViewMode = VIEW_SELECTED;
    Settings.SelectedName = Args.Value(u"-s");
    Settings.SelectedSignature = SignatureOfName(Settings.SelectedName);
    if (Args.Flag(u"-d")) {
      // The directory is tried before the walk starts, so one that cannot be written ends the
      // command before any table is shown. Only then does VIEW_DUMP replace VIEW_SELECTED, with
      // the name and signature already set.
      if (!CanWriteCurrentDirectory(Settings.SelectedName)) return SHELL_INVALID_PARAMETER;
      Settings.ViewMode = VIEW_DUMP;
    }
  }
  return ViewAcpiTables(Settings);
}

constexpr HELP_PAGE ACPIVIEW_HELP = {
    7,
    ".TH acpiview 0 \"Display ACPI Table information.\"\r\n"
    ".SH NAME\r\n"
    "Displays ACPI Table information.\r\n"
    ".SH SYNOPSIS\r\n"
    "acpiview [[-?] | [[[[-l] | [-s AcpiTable [-d]]] [-q] [-h]] [-r Spec]]]\r\n"
    ".SH OPTIONS\r\n"
    "  -l          - Lists the installed tables.\r\n"
    "  -s          - Shows only the tables of one signature.\r\n"
    "    AcpiTable - The signature of the table, e.g. \"APIC\" or \"FACP\"; case\r\n"
    "                does not matter.\r\n"
    "  -d          - Writes the selected tables to binary files in the current\r\n"
    "                directory, named after AcpiTable and numbered from 0000.\r\n"
    "  -q          - Quiet: no offset, checksum or field checks, and no\r\n"
    "                statistics.\r\n"
    "  -h          - Highlights the output in colour.\r\n"
    "  -r          - Checks that the tables a server boot-requirements version\r\n"
    "                makes mandatory are installed.\r\n"
    "    Spec      - The version: 0 (1.0), 1 (1.1) or 2 (1.2).\r\n"
    "  -?          - Shows this help.\r\n"
    ".SH DESCRIPTION\r\n"
    "acpiview walks the ACPI tables the firmware publishes, from the RSDP through\r\n"
    "the XSDT to every table it lists and those the FADT names, and shows each\r\n"
    "table field by field with a raw dump of its bytes. It checks the checksums,\r\n"
    "the field offsets and the rules Arm platforms set for many fields, and ends\r\n"
    "with the number of errors and warnings it found. Problems in the tables do\r\n"
    "not change the command's result.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> acpiview -l\r\n"
    "  Shell> acpiview -s APIC\r\n"
    "  Shell> acpiview -s FACP -d\r\n"
    "  Shell> acpiview -r 2\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The tables were walked.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid, or the current\r\n"
    "                           directory cannot take the dump files.\r\n"
    "  SHELL_NOT_FOUND          The firmware publishes no ACPI 2.0 tables.\r\n"};

}  // namespace

// Stands outside the unnamed namespace because the library's command table points at it; the
// extern declaration in acpiview_commands.h gives this const external linkage.
constinit const SHELL_COMMAND_DEFINITION ACPIVIEW_COMMAND = {u"acpiview", CommandAcpiView, 0, TRUE, ACPIVIEW_HELP,
                                                             {}};
