/*
 * Prints one field of the chosen records in standard-format output. CommandParse first asks
 * StdInHoldsData where the lines come from, because that decides how many arguments are needed and
 * what each position means. It then loads the input into a TEXT_SOURCE and passes it to
 * ParseSource, which moves forward to the wanted section and picks the matching lines. PrintField
 * cuts the field out of each picked line. The source is read in one direction only, so the section
 * has to be found before its records are counted.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/text_source.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/number_text.h"
#include "shell/lib/print.h"
#include "shell/lib/shell_file.h"

namespace {

constexpr ARG_SPEC PARSE_OPTIONS[] = {{u"-i", ARG_VALUE}, {u"-s", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE PARSE_SHAPE = {.Name = u"parse", .Options = PARSE_OPTIONS};
// The length covers the 12 letters and the comma. With the comma included, a record type that
// merely begins with the same letters does not start a section.
constexpr CHAR16_VIEW SECTION_START(u"ShellCommand,", 13);

// A comma alone does not separate fields, so a value such as "a,b" stays whole. At[1] is read only
// when At[0] is a comma, hence not past the terminator.
bool IsFieldStart(const CHAR16* At) { return At[0] == u',' && At[1] == u'"'; }

// Field Column (1-based) of Line without its quotes and escapes, printed;
// FALSE when the line has fewer fields.
bool PrintField(const CHAR16* Line, UINTN Column) {
  // Column 1 is the record type at the start of the line. For Mappings,"fs0:","x" and Column 2 the
  // loop runs once and leaves Field on the quote before fs0:, End stops at the next separator, and
  // fs0: is printed.
  const CHAR16* Field = Line;
  for (UINTN I = 1; I < Column; ++I) {
    while (*Field != 0 && !IsFieldStart(Field)) ++Field;
    if (*Field == 0) return false;
    // Steps over the comma; otherwise the next search would stop at the same separator again.
    ++Field;
  }
  const CHAR16* End = Field;
  while (*End != 0 && !IsFieldStart(End)) ++End;
  while (Field < End && *Field == u' ') ++Field;
  // Each quote is removed only if present, so the unquoted record type passes through unchanged.
  // For an empty value "" both steps apply, Field meets End, and an empty line is printed.
  if (Field < End && *Field == u'"') ++Field;
  if (End > Field && End[-1] == u'"') --End;
  STRING_BUILDER Value;
  for (const CHAR16* C = Field; C < End; ++C) {
    // Drops the escape and keeps the character after it: a^"b becomes a"b, and ^^ becomes ^. A ^
    // before any other character is kept as text.
    if (*C == u'^' && C + 1 < End && (C[1] == u'^' || C[1] == u'"')) ++C;
    if (!Value.TryAppendChar(*C)) return true;
  }
  (void)PrintAt(-1, -1, u"%s\r\n", Value.Text());
  return true;
}

SHELL_STATUS ParseSource(TEXT_SOURCE& Source, BOOLEAN FromStdIn, const CHAR16* Table, UINTN Column, UINTN Instance,
                         UINTN Section) {
  CHAR16_VIEW TableName(Table);
  UINTN Sections = 0;
  const CHAR16* Line = nullptr;
  // Leaves the source just after the start line of the wanted section. With Section 2 the first
  // start line is counted and the lines after it are read past.
  while (Sections < Section) {
    Line = Source.NextLine();
    // Input that ends before the section prints nothing and counts as success. An empty line ends
    // standard input here, while in a file it is passed over.
    if (Line == nullptr || (FromStdIn && *Line == 0)) return SHELL_SUCCESS;
    if (CHAR16_VIEW(Line).StartsWith(SECTION_START)) ++Sections;
  }
  SHELL_STATUS Result = SHELL_SUCCESS;
  UINTN Seen = 0;
  // The section ends at an empty line, at the next start line or at the end of the input.
  while ((Line = Source.NextLine()) != nullptr && *Line != 0 && !CHAR16_VIEW(Line).StartsWith(SECTION_START)) {
    if (!CHAR16_VIEW(Line).StartsWith(TableName)) continue;
    ++Seen;
    // Instance 0 selects every record. With Instance 2 the first match only raises Seen to 1, the
    // second is printed, and later ones are passed over.
    if (Instance != 0 && Seen != Instance) continue;
    if (!PrintField(Line, Column)) {
      PrintLevel2(STR_L2_MISSING_VALUE, u"parse", u"Column Index");
      // A record that is too short does not stop the loop; the records after it are still printed.
      Result = SHELL_INVALID_PARAMETER;
    }
  }
  return Result;
}

// Standard input is a source when it is a file or a pipe with at least two
// bytes left. The console has no position: probing it would wait for keys.
BOOLEAN StdInHoldsData() {
  SHELL_FILE_HANDLE StdIn = nullptr;
  UINT64 Position = 0;
  if (EFI_ERROR(gEfiShellProtocol->OpenFileByName(u">i", &StdIn, EFI_FILE_MODE_READ)) ||
      EFI_ERROR(gEfiShellProtocol->GetFilePosition(StdIn, &Position))) {
    return FALSE;
  }
  UINT8 Probe[2] = {};
  UINTN Size = sizeof(Probe);
  // Size goes in as the room in Probe and comes back as the bytes read, so a shorter rest fails
  // the test below. The read moves the position, which is set back afterwards so that parsing sees
  // these bytes too.
  const EFI_STATUS Status = gEfiShellProtocol->ReadFile(StdIn, &Size, Probe);
  (void)gEfiShellProtocol->SetFilePosition(StdIn, Position);
  return !EFI_ERROR(Status) && Size == sizeof(Probe);
}

SHELL_STATUS CommandParse(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, PARSE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const BOOLEAN FromStdIn = StdInHoldsData();
  const UINTN Count = Args.PositionalCount();
  // Both numbers include position 0: table and column make 3, and a file name before them makes 4.
  const UINTN Needed = FromStdIn ? 3 : 4;
  // Standard input stands for the file name.
  if (Count > Needed) return ReportTooManyArguments(LEVEL2_GROUP, u"parse");
  if (Count < Needed) return ReportTooFewArguments(LEVEL2_GROUP, u"parse");
  const CHAR16* SourceName = FromStdIn ? u">i" : Args.Positional(1);
  const CHAR16* Table = Args.Positional(FromStdIn ? 1 : 2);
  const UINTN Column = TextToUintn(Args.Positional(FromStdIn ? 2 : 3));
  const CHAR16* InstanceText = Args.Value(u"-i");
  const CHAR16* SectionText = Args.Value(u"-s");
  // Without -i every matching record is printed; without -s the first section is read.
  const UINTN Instance = InstanceText == nullptr ? 0 : TextToUintn(InstanceText);
  const UINTN Section = SectionText == nullptr ? 1 : TextToUintn(SectionText);

  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(SourceName, EFI_FILE_MODE_READ);
  if (Opened.IsError()) {
    PrintLevel2(STR_L2_CANNOT_OPEN, u"parse", SourceName);
    return SHELL_NOT_FOUND;
  }
  SHELL_FILE File = Opened.TakeValue();
  // Fetched before the release below, after which File no longer owns the handle. For a named file
  // File stays the owner, so the handle is open until parsing is done.
  const SHELL_FILE_HANDLE Handle = File.Get();
  // ">i" is the command's own standard input, which the shell closes.
  if (FromStdIn) (void)File.Release();
  if (!FromStdIn && IsDirectoryHandle(Handle) == EFI_SUCCESS) {
    PrintLevel2(STR_L2_NOT_A_FILE, u"parse", SourceName);
    return SHELL_NOT_FOUND;
  }
  TEXT_SOURCE Source;
  if (EFI_ERROR(Source.Load(Handle))) return SHELL_DEVICE_ERROR;
  return ParseSource(Source, FromStdIn, Table, Column, Instance, Section);
}

constexpr HELP_PAGE PARSE_HELP = {
    141,
    ".TH parse 0 \"Parses standard format output files.\"\r\n"
    ".SH NAME\r\n"
    "Reads one field back from standard-format output.\r\n"
    ".SH SYNOPSIS\r\n"
    "parse filename tablename column [-i instance] [-s instance]\r\n"
    ".SH OPTIONS\r\n"
    "  filename   - The file holding standard-format output; without it the\r\n"
    "               lines come from standard input.\r\n"
    "  tablename  - The record type to read, such as Mappings.\r\n"
    "  column     - The field of the record, counted from 1.\r\n"
    "  -i         - Only the given record of that type, counted from 1.\r\n"
    "  -s         - The section to read (each command's output is one), counted from 1.\r\n"
    ".SH DESCRIPTION\r\n"
    "parse prints the chosen field of every record of the given type in the\r\n"
    "section, without its quotes. Scripts use it to read the output of a\r\n"
    "command run with -sfo.\r\n"
    ".SH EXAMPLES\r\n"
    "  fs0:\\> map -sfo > maps.txt\r\n"
    "  fs0:\\> parse maps.txt Mappings 2\r\n"
    "  fs0:\\> map -sfo | parse Mappings 2 -i 1\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The fields were printed.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid, or a record is too short.\r\n"
    "  SHELL_NOT_FOUND          The file could not be opened.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION PARSE_COMMAND = {u"parse", CommandParse, 2, TRUE, PARSE_HELP, {}};
