// The order of a directory's entries as a FAT directory keeps it. Each entry
// fills a run of 32-byte slots: its long-name slots, then its short entry. A
// new entry takes the first run of free slots, left by deleted entries, that
// is long enough for it (the free run at the end always is), so a listing
// shows entries in creation order except where a new one filled a hole.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uefi/base.h"

namespace hostfw {

// How the writer of an entry decides that a name which fits 8.3 still needs a
// long name: most FAT drivers and tools keep an all-lower-case base or
// extension as 8.3 with the case flags; U-Boot writes a long name unless the
// whole name is upper case.
enum class SHORT_NAME_CASE { CASE_FLAGS, UPPER_ONLY };

// Slots an entry named Name takes: 1, plus 1 per 13 characters of its long
// name when it needs one.
UINT32 DirectorySlots(std::u16string_view Name, SHORT_NAME_CASE Case);

class DIRECTORY_SLOTS {
 public:
  // The names of Directory's entries in slot order, brought up to date with
  // HostNames, the entries the host holds now: ones gone free their slots,
  // ones the volume never placed (what was there before the run) go after the
  // others in the order given, as a copy in that order would have written them.
  std::vector<std::string> Names(const std::string& Directory, const std::vector<std::string>& HostNames);
  bool Knows(const std::string& Directory) const { return Directories.count(Directory) != 0; }
  // A new entry in a directory whose Names were read before it was made.
  void Place(const std::string& Directory, const std::string& Name, UINT32 Slots);
  void Free(const std::string& Directory, const std::string& Name);
  // A removed directory: its own entries and those of every directory below it.
  void ForgetTree(const std::string& Directory);
  // A renamed directory keeps its entries, and those below it, in their slots.
  void MoveTree(const std::string& From, const std::string& To);

 private:
  // A run of slots: an entry's, or free ones (empty Name).
  struct RUN {
    std::string Name;
    UINT32 Slots;
  };
  void MergeFree(std::vector<RUN>& Runs);
  std::map<std::string, std::vector<RUN>> Directories;
};

}  // namespace hostfw
