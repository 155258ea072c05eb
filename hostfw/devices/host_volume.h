// A volume over a host directory: what the file handles share (names,
// attributes, label, free space and the injected faults), and the Simple File
// System protocol that opens its root.
#pragma once

#include <time.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostfw/devices/devices.h"
#include "hostfw/devices/directory_slots.h"
#include "platform/uefi/protocols/simple_file_system.h"

namespace hostfw {

struct FILE_HANDLE;

// FAT dates a directory when it is made, never when entries come and go in
// it, while the host moves a directory's times on every change: this puts
// them back when it goes out of scope.
class KEEP_DIRECTORY_TIMES {
 public:
  explicit KEEP_DIRECTORY_TIMES(const std::string& Path);
  KEEP_DIRECTORY_TIMES(const KEEP_DIRECTORY_TIMES&) = delete;
  KEEP_DIRECTORY_TIMES& operator=(const KEEP_DIRECTORY_TIMES&) = delete;
  ~KEEP_DIRECTORY_TIMES();

 private:
  int Fd;
  timespec Times[2] = {};
};

class VOLUME {
 public:
  // The nominal size of every volume, also its partition's size in the device path.
  static constexpr UINT64 NOMINAL_SIZE = 512ULL << 20;
  static constexpr UINT32 CLUSTER_SIZE = 4096;
  // What U-Boot's FAT reports as the block size, whatever the cluster size.
  static constexpr UINT32 UBOOT_BLOCK_SIZE = 512;
  static constexpr char ATTRIBUTES_FILE[] = ".uefi-attributes";
  static constexpr char LABEL_FILE[] = ".uefi-volume-label";

  VOLUME(std::string Root, const VOLUME_OPTIONS& Options);
  VOLUME(const VOLUME&) = delete;
  VOLUME& operator=(const VOLUME&) = delete;
  ~VOLUME();

  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* Protocol() { return &Fs.Protocol; }
  const VOLUME_OPTIONS& Options() const { return TheOptions; }
  bool ReadOnly() const { return TheOptions.ReadOnly; }
  bool UBootFat() const { return TheOptions.UBootFat; }

  // Relative host paths use '/' and are "" for the root.
  std::string HostPath(const std::string& Relative) const;
  static std::string Join(const std::string& Directory, const std::string& Name);
  static std::string Parent(const std::string& Relative);
  static std::string BaseName(const std::string& Relative);

  // The host name of the entry called Name in Directory: an exact match, else
  // one that differs only in case. Metadata files are never found.
  std::optional<std::string> FindEntry(const std::string& Directory, std::u16string_view Name) const;
  // Entries of Directory as the image sees them (metadata files left out), in
  // the order the directory's slots hold them. What was on the host before
  // the run counts as written in name order, so that listings are the same on
  // every host. Read it before making an entry, so that the new one is placed
  // as new (EntryCreated).
  std::vector<std::string> ListEntries(const std::string& Directory);
  static bool IsMetadataName(std::u16string_view Name);
  // Reads Directory's slots from the host once, before the image first
  // changes it (ListEntries says why).
  void LearnSlots(const std::string& Directory);
  // An entry the image made (created, or renamed to), and one it removed.
  void EntryCreated(const std::string& Relative);
  void EntryRemoved(const std::string& Relative, bool Directory);
  void EntryMoved(const std::string& From, const std::string& To, bool Directory);
  // Made on a U-Boot-like volume, which dates nothing it writes: the zero FAT date.
  bool Undated(const std::string& Relative) const { return UndatedEntries.count(Relative) != 0; }

  // The FAT attributes read-only, hidden, system and archive of an entry.
  UINT64 Attributes(const std::string& Relative, bool Directory);
  void SetAttributes(const std::string& Relative, bool Directory, UINT64 Attributes);
  void ForgetAttributes(const std::string& Relative);

  std::u16string Label() const;
  EFI_STATUS SetLabel(std::u16string_view Label);

  UINT64 FreeSpace() const;
  // Space for a file growing by Bytes: false when the volume is full.
  bool Reserve(UINT64 Bytes);
  void Release(UINT64 Bytes);
  // Counts a write operation; EFI_DEVICE_ERROR for the one the options make fail.
  EFI_STATUS CountWrite();

  EFI_STATUS OpenRoot(EFI_FILE_PROTOCOL** Root);
  void Track(FILE_HANDLE* Handle) { Handles.insert(Handle); }
  void Untrack(FILE_HANDLE* Handle) { Handles.erase(Handle); }

 private:
  struct FS_PROTOCOL {
    EFI_SIMPLE_FILE_SYSTEM_PROTOCOL Protocol;
    VOLUME* Owner;
  };
  using ATTRIBUTE_MAP = std::map<std::string, UINT64>;

  static EFI_STATUS EFIAPI OpenVolume(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** Root);
  ATTRIBUTE_MAP& DirectoryAttributes(const std::string& Directory);
  void StoreAttributes(const std::string& Directory);

  std::string Root;
  VOLUME_OPTIONS TheOptions;
  FS_PROTOCOL Fs{};
  std::map<std::string, ATTRIBUTE_MAP> AttributeCache;
  DIRECTORY_SLOTS Slots;
  std::set<std::string> UndatedEntries;
  UINT64 Consumed = 0;
  UINT64 Writes = 0;
  std::set<FILE_HANDLE*> Handles;
};

// Opens a file handle on the volume (the file protocol's implementation).
EFI_STATUS OpenFileHandle(VOLUME* Volume, const std::string& Relative, bool Directory, bool Writable,
                          EFI_FILE_PROTOCOL** Handle);
void DestroyFileHandle(FILE_HANDLE* Handle);

}  // namespace hostfw
