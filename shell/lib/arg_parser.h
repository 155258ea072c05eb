// Command-line options: each command describes its options in an ARG_SPEC
// table; ParseArguments turns the command's Argv into an ARG_PACKAGE of flags,
// option values and positional arguments.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/base.h"

enum ARG_KIND : UINT32 {
  ARG_FLAG = 0,        // present or absent
  ARG_VALUE = 1,       // followed by exactly one value
  ARG_POSITIONAL = 2,  // never in tables: the kind of every positional entry
  ARG_PREFIX = 3,      // the option text directly followed by more text ("-t" in "-tb")
  ARG_TWO_VALUES = 4,  // followed by two values, kept as one text joined by a space
  ARG_ALL_VALUES = 5,  // followed by every argument up to the next known option
  ARG_TIME_VALUE = 6,  // followed by one value that may look like "-5:00"
};

// One row of a command's option table; a row with a null Name ends the table.
struct ARG_SPEC {
  const CHAR16* Name;
  ARG_KIND Kind;
};

struct ARG_ENTRY {
  LIST_ENTRY Link;
  CHAR16* Name;  // owned copy of the option as typed; nullptr for a positional
  ARG_KIND Kind;
  CHAR16* Value;  // owned; nullptr when the option got no value
  INTN Position;  // 0, 1, 2 ... for positionals (0 is the command name); -1 for options
};

// The parsed arguments: newest entry first, so a repeated option is met at its
// last occurrence. Owned by the caller, freed with FreeArgumentPackage.
struct ARG_PACKAGE {
  LIST_ENTRY Entries;
};

// Parses the Argv of the running command (the bound shell parameters
// protocol). An empty argument array gives a null package and success. An
// option-like argument that the table lacks gives EFI_VOLUME_CORRUPTED, a null
// package and, when ProblemParam is not null, a pool copy of the argument that
// the caller frees. "-?" and "-b" are always accepted as flags; "-b" turns the
// shell's page-break mode on. With NumbersNeverOptions, "-5" and "+5" are
// arguments, not options.
EFI_STATUS ParseArguments(const ARG_SPEC* Table, ARG_PACKAGE** Package, CHAR16** ProblemParam,
                          BOOLEAN NumbersNeverOptions);
// The same over an explicit argument array (Argv[0] is the command name).
EFI_STATUS ParseArgumentList(const ARG_SPEC* Table, CHAR16* const* Argv, UINTN Argc, ARG_PACKAGE** Package,
                             CHAR16** ProblemParam, BOOLEAN NumbersNeverOptions);

BOOLEAN GetFlag(const ARG_PACKAGE* Package, const CHAR16* Option);
// The value of the most recent occurrence of Option (for an ARG_PREFIX option
// the text after the prefix), owned by the package; nullptr when absent or
// when the option got no value.
const CHAR16* GetValue(const ARG_PACKAGE* Package, const CHAR16* Option);
const CHAR16* GetPositional(const ARG_PACKAGE* Package, UINTN Position);
// The number of positional entries, the command name included.
UINTN GetPositionalCount(const ARG_PACKAGE* Package);
void FreeArgumentPackage(ARG_PACKAGE* Package);

// Move-only owner of a parsed package, with the look-ups as members. A null
// package (an empty argument array) reads as one without any entry.
class ARG_PACKAGE_PTR {
 public:
  ARG_PACKAGE_PTR() = default;
  explicit ARG_PACKAGE_PTR(ARG_PACKAGE* Package) : Package_(Package) {}
  ARG_PACKAGE_PTR(const ARG_PACKAGE_PTR&) = delete;
  ARG_PACKAGE_PTR& operator=(const ARG_PACKAGE_PTR&) = delete;
  ARG_PACKAGE_PTR(ARG_PACKAGE_PTR&& Other) noexcept : Package_(Other.Package_) { Other.Package_ = nullptr; }
  ARG_PACKAGE_PTR& operator=(ARG_PACKAGE_PTR&& Other) noexcept {
    if (this != &Other) {
      FreeArgumentPackage(Package_);
      Package_ = Other.Package_;
      Other.Package_ = nullptr;
    }
    return *this;
  }
  ~ARG_PACKAGE_PTR() { FreeArgumentPackage(Package_); }

  const ARG_PACKAGE* Get() const { return Package_; }
  [[nodiscard]] ARG_PACKAGE* Release() {
    ARG_PACKAGE* Package = Package_;
    Package_ = nullptr;
    return Package;
  }
  BOOLEAN Flag(const CHAR16* Option) const { return GetFlag(Package_, Option); }
  const CHAR16* Value(const CHAR16* Option) const { return GetValue(Package_, Option); }
  const CHAR16* Positional(UINTN Position) const { return GetPositional(Package_, Position); }
  // Positional entries, the command name included (GetPositionalCount).
  UINTN PositionalCount() const { return GetPositionalCount(Package_); }
  // The arguments after the command name.
  UINTN ArgumentCount() const {
    const UINTN Count = PositionalCount();
    return Count == 0 ? 0 : Count - 1;
  }

 private:
  ARG_PACKAGE* Package_ = nullptr;
};
