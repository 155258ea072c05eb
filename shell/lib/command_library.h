// A command library as constant records: its commands, each with its help page
// and the messages only it prints, the messages its commands share, and its
// built-in aliases. The library constructor builds the library's string
// package from the messages and, only when that worked, registers the rest.
// The help pages, most of the text and seldom read, are kept compressed and
// become a second package only when a page is first asked for, so start-up
// neither builds nor registers them.
#pragma once

#include "platform/hii/string_package.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/span.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/help_pages.h"

// One command, defined in the command's own file.
struct SHELL_COMMAND_DEFINITION {
  const CHAR16* Name;
  SHELL_COMMAND_HANDLER Handler;
  UINT32 MinimumLevel;
  BOOLEAN CanAffectLastError;
  // The page in man form, found in its library's help archives; its number
  // is the command's help string id.
  HELP_PAGE HelpPage;
  // The messages no other command of the library prints.
  SPAN<HII_STRING> Strings;
  // The command owns the screen and reads every key itself (the editors
  // save with Ctrl-S), so the shell's Ctrl-S output halt is off while it runs.
  BOOLEAN FullScreen = FALSE;
};

struct SHELL_ALIAS_DEFINITION {
  const CHAR16* CommandText;
  const CHAR16* AliasName;
};

struct SHELL_COMMAND_LIBRARY {
  // nullptr for a library without a package of its own, which only asks for
  // another library.
  const EFI_GUID* PackageListGuid;
  SHELL_GET_MAN_FILE_NAME ManFileName;
  // u"" for none; nullptr for a library whose commands take the profile of
  // the library that asks for it.
  const CHAR16* ProfileName;
  SPAN<const SHELL_COMMAND_DEFINITION*> Commands;
  // The messages several of its commands print.
  SPAN<HII_STRING> Strings;
  SPAN<SHELL_ALIAS_DEFINITION> Aliases;
  // Where the library keeps the handle of its package for its own messages.
  EFI_HII_HANDLE* HiiHandle;
  // Where it keeps the handle of its help pages' package once one is asked
  // for; that package list's GUID is PackageListGuid with its last byte
  // inverted.
  EFI_HII_HANDLE* HelpHiiHandle;
  // A library with a package of its own (bcfg) that this one registers after
  // its own commands, under this one's profile. The first library to ask
  // adds its package; a later request changes nothing, as the first
  // registration of a name wins.
  const SHELL_COMMAND_LIBRARY* AskedFor;
  // Runs before the package is added; a failure (which it reports itself)
  // leaves the library unregistered. nullptr: nothing to prepare.
  EFI_STATUS (*Prepare)() = nullptr;
  // The archives holding its commands' help pages: those of the folders its
  // commands come from.
  SPAN<const HELP_ARCHIVE*> HelpArchives = {};
};

// Adds the library's package (every string number once, ascending) and
// registers its commands and aliases, then those of the library it asks for.
// A package that cannot be added leaves the library unregistered; a command
// or alias that cannot be registered ends it with EFI_OUT_OF_RESOURCES.
EFI_STATUS ConstructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library);
// Removes the library's packages (the registry itself is freed as a whole).
void DestructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library);

// The libraries of an image in their registration order: the first
// registration of a name wins, so the order decides which library a shared
// command belongs to. A library whose package the firmware refuses leaves
// the others registered; running out of memory ends the construction with
// EFI_OUT_OF_RESOURCES, since a shell missing some of its commands would
// run scripts wrongly (DestructCommandLibraries undoes what was done).
EFI_STATUS ConstructCommandLibraries(SPAN<const SHELL_COMMAND_LIBRARY*> Libraries);
// Removes the libraries' packages and frees the registry.
void DestructCommandLibraries(SPAN<const SHELL_COMMAND_LIBRARY*> Libraries);

// The library's strings and its commands' strings, sorted by number, in pool
// memory the caller frees: the rows of its package. The help pages share the
// library's numbering; their numbers, and any other gap, are blank rows.
EFI_STATUS CollectLibraryStrings(const SHELL_COMMAND_LIBRARY& Library, HII_STRING_TABLE* Table);
// Its commands' help pages likewise, the strings' numbers blank: the rows of
// its help package. The rows' texts lie in *Pages, the archives expanded,
// which the caller frees after the rows. EFI_NOT_FOUND when a command's page
// is in none of the archives; EFI_INVALID_PARAMETER for a damaged archive.
EFI_STATUS CollectHelpPages(const SHELL_COMMAND_LIBRARY& Library, HII_STRING_TABLE* Table, POOL_PTR<CHAR8>* Pages);

// The command's help page, newly allocated (the caller frees it); nullptr
// when there is none or its package cannot be added.
CHAR16* GetCommandHelpPage(const SHELL_COMMAND_ENTRY& Command);
