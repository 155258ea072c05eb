/*
 * Keeps, for each directory path, a list of runs that are either a named entry or free slots, and
 * derives listing order from it. Names reconciles that list with what the host holds, Place fills
 * holes, and Free opens them. Free neighbours are merged after removals, so that one hole is one
 * run and its full length counts when a new entry looks for room. Removing or renaming a directory
 * acts on the records of its whole subtree.
 */
#include "hostfw/devices/directory_slots.h"

#include <algorithm>
#include <set>

#include "hostfw/devices/utf8.h"

namespace hostfw {

namespace {

constexpr size_t LONG_NAME_CHARS_PER_SLOT = 13;

// Lower case passes here because NeedsLongName judges case separately. A dot does not, so "a.b.c",
// split at its first dot, needs a long name.
bool IsShortNameChar(CHAR16 C) {
  if ((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9')) return true;
  return std::u16string_view(u"!#$%&'()-@^_`{}~").find(C) != std::u16string_view::npos;
}

// Upper case, lower case or neither (no letters); false for a mix.
bool OneCase(std::u16string_view Part, bool* Lower) {
  bool SawLower = false;
  bool SawUpper = false;
  for (CHAR16 C : Part) {
    SawLower = SawLower || (C >= u'a' && C <= u'z');
    SawUpper = SawUpper || (C >= u'A' && C <= u'Z');
  }
  *Lower = SawLower;
  return !(SawLower && SawUpper);
}

bool NeedsLongName(std::u16string_view Name, SHORT_NAME_CASE Case) {
  size_t Dot = Name.find(u'.');
  std::u16string_view Base = Name.substr(0, Dot);
  std::u16string_view Extension = Dot == std::u16string_view::npos ? std::u16string_view() : Name.substr(Dot + 1);
  if (Base.empty() || Base.size() > 8 || Extension.size() > 3) return true;
  if (Dot != std::u16string_view::npos && Extension.empty()) return true;
  for (std::u16string_view Part : {Base, Extension}) {
    for (CHAR16 C : Part) {
      if (!IsShortNameChar(C)) return true;
    }
  }
  bool BaseLower = false;
  bool ExtensionLower = false;
  if (!OneCase(Base, &BaseLower) || !OneCase(Extension, &ExtensionLower)) return true;
  // By now each part has a single case. "readme.TXT" stays short with CASE_FLAGS, but UPPER_ONLY
  // gives it a long name.
  return Case == SHORT_NAME_CASE::UPPER_ONLY && (BaseLower || ExtensionLower);
}

}  // namespace

UINT32 DirectorySlots(std::u16string_view Name, SHORT_NAME_CASE Case) {
  if (!NeedsLongName(Name, Case)) return 1;
  // Rounds up: 13 characters take 1 + 1 = 2 slots, 14 take 1 + 2 = 3.
  return 1 + static_cast<UINT32>((Name.size() + LONG_NAME_CHARS_PER_SLOT - 1) / LONG_NAME_CHARS_PER_SLOT);
}

void DIRECTORY_SLOTS::MergeFree(std::vector<RUN>& Runs) {
  std::vector<RUN> Merged;
  for (RUN& Run : Runs) {
    // Free runs of 2 and 3 slots side by side become one of 5, which can then take a 4-slot entry
    // that neither could hold alone.
    if (Run.Name.empty() && !Merged.empty() && Merged.back().Name.empty()) {
      Merged.back().Slots += Run.Slots;
    } else {
      Merged.push_back(std::move(Run));
    }
  }
  Runs = std::move(Merged);
}

std::vector<std::string> DIRECTORY_SLOTS::Names(const std::string& Directory,
                                                const std::vector<std::string>& HostNames) {
  // Creates the record if there is none, so Knows is true from here on, even for an empty
  // directory. The reference stays good while Place runs, as it looks up the same map element.
  std::vector<RUN>& Runs = Directories[Directory];
  std::set<std::string> Present(HostNames.begin(), HostNames.end());
  std::set<std::string> Placed;
  for (RUN& Run : Runs) {
    if (Run.Name.empty()) continue;
    if (Present.count(Run.Name) == 0) {
      Run.Name.clear();
    } else {
      Placed.insert(Run.Name);
    }
  }
  MergeFree(Runs);
  for (const std::string& Name : HostNames) {
    if (Placed.count(Name) == 0) Place(Directory, Name, DirectorySlots(FromUtf8(Name), SHORT_NAME_CASE::CASE_FLAGS));
  }
  std::vector<std::string> Names;
  for (const RUN& Run : Runs) {
    if (!Run.Name.empty()) Names.push_back(Run.Name);
  }
  return Names;
}

void DIRECTORY_SLOTS::Place(const std::string& Directory, const std::string& Name, UINT32 Slots) {
  std::vector<RUN>& Runs = Directories[Directory];
  for (size_t I = 0; I < Runs.size(); ++I) {
    RUN& Free = Runs[I];
    bool Last = I + 1 == Runs.size();
    // A free run at the very end is taken even when too short, since nothing follows it and it can
    // grow.
    if (!Free.Name.empty() || (Free.Slots < Slots && !Last)) continue;
    // Computed before the run is overwritten. An entry of 2 slots in a hole of 3 leaves a free run
    // of 1 behind it; a grown last run leaves 0.
    UINT32 Left = Free.Slots > Slots ? Free.Slots - Slots : 0;
    Free = RUN{Name, Slots};
    if (Left != 0) Runs.insert(Runs.begin() + static_cast<std::ptrdiff_t>(I) + 1, RUN{std::string(), Left});
    return;
  }
  Runs.push_back(RUN{Name, Slots});
}

void DIRECTORY_SLOTS::Free(const std::string& Directory, const std::string& Name) {
  auto Found = Directories.find(Directory);
  // Looks up with find so that an unknown directory does not gain a record.
  if (Found == Directories.end()) return;
  for (RUN& Run : Found->second) {
    if (Run.Name == Name) Run.Name.clear();
  }
  MergeFree(Found->second);
}

namespace {
bool InTree(const std::string& Path, const std::string& Directory) {
  // The slash test keeps siblings out: "a/bc" is not in the tree of "a/b".
  return Path == Directory || (Path.size() > Directory.size() && Path[Directory.size()] == '/' &&
                               Path.compare(0, Directory.size(), Directory) == 0);
}
}  // namespace

void DIRECTORY_SLOTS::ForgetTree(const std::string& Directory) {
  for (auto It = Directories.begin(); It != Directories.end();) {
    It = InTree(It->first, Directory) ? Directories.erase(It) : std::next(It);
  }
}

void DIRECTORY_SLOTS::MoveTree(const std::string& From, const std::string& To) {
  std::vector<std::pair<std::string, std::vector<RUN>>> Moved;
  for (auto It = Directories.begin(); It != Directories.end();) {
    if (!InTree(It->first, From)) {
      ++It;
      continue;
    }
    Moved.emplace_back(To + It->first.substr(From.size()), std::move(It->second));
    It = Directories.erase(It);
  }
  // Added back only after the walk, so the loop can't meet keys it has just made. Moving "a" to
  // "b" turns "a/x" into "b/x" and replaces a record already held under that path.
  for (auto& [Path, Runs] : Moved) Directories[Path] = std::move(Runs);
}

}  // namespace hostfw
