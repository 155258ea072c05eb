/*
 * Finds a command's help page by trying its sources in turn. GetHelpText settles the name to
 * search under, either a registered command's help file name or the command itself without ".efi".
 * FindHelpPage then tries the string, the man file and the tool's image, and ExtractManPage cuts
 * the sections out of whichever is read. Lack of memory ends the search at once, so that it is not
 * mistaken for a missing page.
 */
#include "shell/core/help_text.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/core/help_from_image.h"
#include "shell/core/image_directory.h"
#include "shell/core/man_page.h"
#include "shell/core/read_line.h"
#include "shell/lib/command_library.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/find_file.h"
#include "shell/lib/library_state.h"

namespace {

bool EndsWithIgnoringCase(const CHAR16* Text, const CHAR16* Suffix) {
  const UINTN Length = StrLen(Text);
  const UINTN SuffixLength = StrLen(Suffix);
  // The length test comes first, or the pointer could land before the start of Text.
  return Length >= SuffixLength && StrAsciiICmp(Text + Length - SuffixLength, Suffix) == 0;
}

// Name with Extension in place of a ".man" ending, or appended.
CHAR16* WithExtension(const CHAR16* Name, const CHAR16* Extension) {
  UINTN Length = StrLen(Name);
  // "ls.man" with ".efi" becomes "ls.efi": Length drops from 6 to 2 before the extension is
  // appended.
  if (EndsWithIgnoringCase(Name, u".man")) Length -= 4;
  STRING_BUILDER Text;
  if (!Text.TryAppend(CHAR16_VIEW(Name, Length)) || !Text.TryAppend(Extension)) return nullptr;
  return Text.Release();
}

CHAR16* HiiPage(const CHAR16* Command) {
  if (const SHELL_COMMAND_ENTRY* Entry = FindCommand(Command)) {
    // A registered command hides a dynamic one of the same name, even when it has no page to
    // return.
    return GetCommandHelpPage(*Entry);
  }
  EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* Dynamic = FindDynamicCommand(Command);
  return Dynamic != nullptr ? Dynamic->GetHelp(Dynamic, "en") : nullptr;
}

EFI_STATUS PageFromFile(const CHAR16* Path, const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText) {
  SHELL_FILE_HANDLE File = nullptr;
  if (EFI_ERROR(gEfiShellProtocol->OpenFileByName(Path, &File, EFI_FILE_MODE_READ))) return EFI_NOT_FOUND;
  POOL_PTR<CHAR16> Text(ReadWholeText(static_cast<EFI_FILE_PROTOCOL*>(File)));
  (void)gEfiShellProtocol->CloseFile(File);
  if (!Text) return EFI_OUT_OF_RESOURCES;
  return ExtractManPage(Text.Get(), Command, Sections, HelpText);
}

EFI_STATUS PageFromManFile(const CHAR16* ManFileName, const CHAR16* Command, const CHAR16* Sections,
                           CHAR16** HelpText) {
  POOL_PTR<CHAR16> Name(EndsWithIgnoringCase(ManFileName, u".man") ? StrDup(ManFileName)
                                                                   : WithExtension(ManFileName, u".man"));
  if (!Name) return EFI_OUT_OF_RESOURCES;
  POOL_PTR<CHAR16> Path(FindFile(Name.Get()));
  // The search path's result counts only if the file exists. The path beside the shell image is
  // not tested, because opening it in PageFromFile reports a missing file.
  if (!Path || !IsExistingFile(Path.Get())) Path.Reset(PathBesideShellImage(Name.Get()));
  if (!Path) return EFI_NOT_FOUND;
  return PageFromFile(Path.Get(), Command, Sections, HelpText);
}

}  // namespace

EFI_STATUS FindHelpPage(const CHAR16* ManFileName, const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText) {
  if (ManFileName == nullptr || Command == nullptr || HelpText == nullptr) return EFI_INVALID_PARAMETER;
  if (gEfiShellProtocol == nullptr) return EFI_NOT_FOUND;
  *HelpText = nullptr;
  // A page in the strings is used even when a file of that name exists.
  if (POOL_PTR<CHAR16> Page(HiiPage(Command)); Page) {
    // This result is final: when the string lacks the requested sections, neither the man file nor
    // the image is tried.
    return ExtractManPage(Page.Get(), Command, Sections, HelpText);
  }
  EFI_STATUS Status = PageFromManFile(ManFileName, Command, Sections, HelpText);
  // A man file that is missing or lacks the page gives way to the tool's image.
  if (!EFI_ERROR(Status) || Status == EFI_OUT_OF_RESOURCES) return Status;
  POOL_PTR<CHAR16> ImageName(WithExtension(ManFileName, u".efi"));
  if (!ImageName) return EFI_OUT_OF_RESOURCES;
  POOL_PTR<CHAR16> ImagePath(FindFile(ImageName.Get()));
  if (!ImagePath) return EFI_NOT_FOUND;
  Status = HelpFromImage(ImagePath.Get(), Command, Sections, HelpText);
  // Other failures, such as an error while registering the strings, are reported as a missing
  // page.
  return Status == EFI_OUT_OF_RESOURCES ? Status : (EFI_ERROR(Status) ? EFI_NOT_FOUND : Status);
}

EFI_STATUS EFIAPI GetHelpText(const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText) {
  if (Command == nullptr || HelpText == nullptr) return EFI_INVALID_PARAMETER;
  if (const SHELL_COMMAND_ENTRY* Entry = FindCommand(Command)) {
    const CHAR16* ManFile = Entry->HelpFileName != nullptr ? Entry->HelpFileName() : nullptr;
    // A registered command without a help file name ends here, before its own string is looked at.
    return ManFile != nullptr ? FindHelpPage(ManFile, Command, Sections, HelpText) : EFI_NOT_FOUND;
  }
  const UINTN Length = StrLen(Command);
  // More than 4 characters are required so that the base name is not empty. "tool.efi" has 8 and
  // is searched as "tool".
  if (Length > 4 && EndsWithIgnoringCase(Command, u".efi")) {
    POOL_PTR<CHAR16> Base(StrnDup(Command, Length - 4));
    if (!Base) return EFI_OUT_OF_RESOURCES;
    return FindHelpPage(Base.Get(), Base.Get(), Sections, HelpText);
  }
  return FindHelpPage(Command, Command, Sections, HelpText);
}
