/*
 * Presents a host directory as a UEFI Simple File System volume and supplies the FAT behaviour the
 * host lacks. OpenVolume gets from the protocol pointer back to its VOLUME, and OpenRoot makes the
 * first file handle. From there, paths stay relative to the root and HostPath turns them into host
 * paths. Attributes and the label live in hidden metadata files, with attributes cached per
 * directory, while entry order, undated entries, consumed space and the write count exist in
 * memory for the run only. A directory's slots must be learned before its first change, and each
 * change is then reported through EntryCreated, EntryMoved or EntryRemoved.
 */
#include "hostfw/devices/host_volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "hostfw/devices/case_fold.h"
#include "hostfw/devices/utf8.h"

namespace hostfw {

// One descriptor for both ends, so that a deep path is walked once.
KEEP_DIRECTORY_TIMES::KEEP_DIRECTORY_TIMES(const std::string& Path)
    : Fd(open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  struct stat Info {};
  // Without the old times there is nothing to restore, so a failed fstat drops the descriptor, and
  // Fd = -1 turns the destructor into a no-op.
  if (Fd >= 0 && fstat(Fd, &Info) != 0) {
    close(Fd);
    Fd = -1;
  }
  Times[0] = Info.st_atim;
  Times[1] = Info.st_mtim;
}

// Restores the times at scope exit, so the object must be declared before the change it covers and
// outlive it.
KEEP_DIRECTORY_TIMES::~KEEP_DIRECTORY_TIMES() {
  if (Fd < 0) return;
  (void)futimens(Fd, Times);
  close(Fd);
}

VOLUME::VOLUME(std::string TheRoot, const VOLUME_OPTIONS& Options) : Root(std::move(TheRoot)), TheOptions(Options) {
  while (Root.size() > 1 && Root.back() == '/') Root.pop_back();
  // OpenVolume receives only a protocol pointer, and Owner is its way back to this object. That
  // address must stay valid, which is why the class cannot be copied.
  Fs.Owner = this;
  Fs.Protocol.Revision = EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_REVISION;
  Fs.Protocol.OpenVolume = OpenVolume;
}

// The closing loop takes the first handle until the set is empty, so it relies on
// DestroyFileHandle removing the handle from Handles through Untrack.
VOLUME::~VOLUME() {
  // A sweep over every write learns from this where the run's end is.
  if (TheOptions.FailWriteAt && Writes < *TheOptions.FailWriteAt) {
    std::fprintf(stderr, "uefi-host: fail-write=%llu not reached on %s: the run made %llu writes\n",
                 static_cast<unsigned long long>(*TheOptions.FailWriteAt), Root.c_str(),
                 static_cast<unsigned long long>(Writes));
  }
  // Handles the image never closed go with the volume.
  while (!Handles.empty()) DestroyFileHandle(*Handles.begin());
}

std::string VOLUME::HostPath(const std::string& Relative) const {
  return Relative.empty() ? Root : Root + "/" + Relative;
}

std::string VOLUME::Join(const std::string& Directory, const std::string& Name) {
  return Directory.empty() ? Name : Directory + "/" + Name;
}

// "EFI/BOOT/A.EFI" gives "EFI/BOOT"; a name without a slash gives "", which is the root.
std::string VOLUME::Parent(const std::string& Relative) {
  size_t Slash = Relative.rfind('/');
  return Slash == std::string::npos ? std::string() : Relative.substr(0, Slash);
}

std::string VOLUME::BaseName(const std::string& Relative) {
  size_t Slash = Relative.rfind('/');
  return Slash == std::string::npos ? Relative : Relative.substr(Slash + 1);
}

bool VOLUME::IsMetadataName(std::u16string_view Name) {
  return EqualsIgnoreCase(Name, u".uefi-attributes") || EqualsIgnoreCase(Name, u".uefi-volume-label");
}

std::vector<std::string> VOLUME::ListEntries(const std::string& Directory) {
  std::vector<std::string> Names;
  DIR* Dir = opendir(HostPath(Directory).c_str());
  if (Dir == nullptr) return Names;
  while (dirent* Entry = readdir(Dir)) {
    std::string Name = Entry->d_name;
    if (Name == "." || Name == "..") continue;
    if (IsMetadataName(FromUtf8(Name))) continue;
    Names.push_back(Name);
  }
  closedir(Dir);
  // Case is ignored first, as FAT does, and the raw bytes break ties between names a
  // case-sensitive host keeps apart: "b", "a", "A" become "A", "a", "b". Without the tie-break,
  // the order of "a" and "A" could depend on readdir.
  std::sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
    std::u16string UpperA = Upper16(FromUtf8(A));
    std::u16string UpperB = Upper16(FromUtf8(B));
    return UpperA != UpperB ? UpperA < UpperB : A < B;
  });
  return Slots.Names(Directory, Names);
}

void VOLUME::LearnSlots(const std::string& Directory) {
  if (!Slots.Knows(Directory)) (void)ListEntries(Directory);
}

// The number of slots depends on the name and on whether lower case can be recorded in flags or
// needs a long name, hence the choice of Case.
void VOLUME::EntryCreated(const std::string& Relative) {
  SHORT_NAME_CASE Case = UBootFat() ? SHORT_NAME_CASE::UPPER_ONLY : SHORT_NAME_CASE::CASE_FLAGS;
  Slots.Place(Parent(Relative), BaseName(Relative), DirectorySlots(FromUtf8(BaseName(Relative)), Case));
  if (UBootFat()) UndatedEntries.insert(Relative);
}

void VOLUME::EntryMoved(const std::string& From, const std::string& To, bool Directory) {
  // The old name's slots are released before the new name is placed. The new name may need a
  // different number of slots, so its count is worked out afresh.
  Slots.Free(Parent(From), BaseName(From));
  if (Directory) Slots.MoveTree(From, To);
  SHORT_NAME_CASE Case = UBootFat() ? SHORT_NAME_CASE::UPPER_ONLY : SHORT_NAME_CASE::CASE_FLAGS;
  Slots.Place(Parent(To), BaseName(To), DirectorySlots(FromUtf8(BaseName(To)), Case));
}

void VOLUME::EntryRemoved(const std::string& Relative, bool Directory) {
  Slots.Free(Parent(Relative), BaseName(Relative));
  UndatedEntries.erase(Relative);
  if (!Directory) return;
  Slots.ForgetTree(Relative);
  // The trailing slash limits the match to real descendants: removing "A" drops "A/x" but leaves
  // "AB" alone.
  std::string Prefix = Relative + "/";
  for (auto It = UndatedEntries.begin(); It != UndatedEntries.end();) {
    It = It->compare(0, Prefix.size(), Prefix) == 0 ? UndatedEntries.erase(It) : std::next(It);
  }
}

std::optional<std::string> VOLUME::FindEntry(const std::string& Directory, std::u16string_view Name) const {
  if (Name.empty() || IsMetadataName(Name)) return std::nullopt;
  std::string Exact = ToUtf8(Name);
  struct stat Info;
  // The exact spelling is tried first, so where the host holds both "Boot" and "BOOT", each can be
  // reached by its own name. The scan below settles for the first match readdir returns.
  if (lstat(HostPath(Join(Directory, Exact)).c_str(), &Info) == 0) return Exact;
  DIR* Dir = opendir(HostPath(Directory).c_str());
  if (Dir == nullptr) return std::nullopt;
  std::optional<std::string> Found;
  while (dirent* Entry = readdir(Dir)) {
    std::string Candidate = Entry->d_name;
    if (Candidate == "." || Candidate == "..") continue;
    if (EqualsIgnoreCase(FromUtf8(Candidate), Name)) {
      Found = Candidate;
      break;
    }
  }
  closedir(Dir);
  return Found;
}

VOLUME::ATTRIBUTE_MAP& VOLUME::DirectoryAttributes(const std::string& Directory) {
  auto Cached = AttributeCache.find(Directory);
  if (Cached != AttributeCache.end()) return Cached->second;
  // The map enters the cache before the file is read, so a directory without an attributes file is
  // cached as empty and not read again. References into a std::map survive later insertions, so
  // callers may hold the result.
  ATTRIBUTE_MAP& Map = AttributeCache[Directory];
  std::ifstream File(HostPath(Join(Directory, ATTRIBUTES_FILE)));
  std::string Line;
  while (std::getline(File, Line)) {
    // Splitting at the last tab keeps a name that itself contains tabs whole. The value is
    // hexadecimal: "a.txt", a tab and "21" mean archive (0x20) plus read-only (0x01).
    size_t Tab = Line.rfind('\t');
    if (Tab == std::string::npos) continue;
    Map[Line.substr(0, Tab)] = std::strtoull(Line.c_str() + Tab + 1, nullptr, 16) & EFI_FILE_VALID_ATTR;
  }
  return Map;
}

void VOLUME::StoreAttributes(const std::string& Directory) {
  const ATTRIBUTE_MAP& Map = DirectoryAttributes(Directory);
  // Declared before the stream, so it is destroyed after it, and the directory's times go back
  // once the metadata file has been created or removed.
  KEEP_DIRECTORY_TIMES Times(HostPath(Directory));
  std::string Path = HostPath(Join(Directory, ATTRIBUTES_FILE));
  if (Map.empty()) {
    std::remove(Path.c_str());
    return;
  }
  std::ofstream File(Path, std::ios::trunc);
  for (const auto& [Name, Value] : Map) {
    char Hex[32];
    std::snprintf(Hex, sizeof(Hex), "%llx", static_cast<unsigned long long>(Value));
    File << Name << '\t' << Hex << '\n';
  }
}

namespace {
// The directory bit is left out because it follows from the entry's kind: Attributes adds it back
// and SetAttributes never stores it.
constexpr UINT64 KEPT_ATTRIBUTES = EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN | EFI_FILE_SYSTEM | EFI_FILE_ARCHIVE;
// What FAT gives an entry nobody set attributes on: files carry the archive
// bit from their creation, directories nothing.
UINT64 DefaultAttributes(bool Directory) { return Directory ? 0 : EFI_FILE_ARCHIVE; }
}  // namespace

// A file with no record reports 0x20, and a directory recorded as hidden reports 0x02 | 0x10 =
// 0x12. The root has no parent to hold a record, so it reports the directory bit alone.
UINT64 VOLUME::Attributes(const std::string& Relative, bool Directory) {
  if (Relative.empty()) return EFI_FILE_DIRECTORY;
  const ATTRIBUTE_MAP& Map = DirectoryAttributes(Parent(Relative));
  auto Found = Map.find(BaseName(Relative));
  UINT64 Kept = Found == Map.end() ? DefaultAttributes(Directory) : Found->second;
  return (Kept & KEPT_ATTRIBUTES) | (Directory ? EFI_FILE_DIRECTORY : 0);
}

void VOLUME::SetAttributes(const std::string& Relative, bool Directory, UINT64 Attributes) {
  if (Relative.empty()) return;
  ATTRIBUTE_MAP& Map = DirectoryAttributes(Parent(Relative));
  UINT64 Kept = Attributes & KEPT_ATTRIBUTES;
  std::string Name = BaseName(Relative);
  auto Found = Map.find(Name);
  // Only departures from the default are recorded. Setting a file to 0x20 erases its record, while
  // setting it to 0 must store an explicit 0, or the archive bit would reappear on the next read.
  if (Kept == DefaultAttributes(Directory)) {
    if (Found == Map.end()) return;
    Map.erase(Found);
  } else {
    if (Found != Map.end() && Found->second == Kept) return;
    Map[Name] = Kept;
  }
  StoreAttributes(Parent(Relative));
}

void VOLUME::ForgetAttributes(const std::string& Relative) {
  if (Relative.empty()) return;
  ATTRIBUTE_MAP& Map = DirectoryAttributes(Parent(Relative));
  // The metadata file is rewritten only if a record was actually erased.
  if (Map.erase(BaseName(Relative)) != 0) StoreAttributes(Parent(Relative));
  // A removed directory takes its own metadata with it.
  AttributeCache.erase(Relative);
}

// Trailing line ends are dropped, so a label file written with a text editor works. A missing file
// gives an empty label.
std::u16string VOLUME::Label() const {
  std::ifstream File(HostPath(LABEL_FILE), std::ios::binary);
  std::ostringstream Text;
  Text << File.rdbuf();
  std::string Label = Text.str();
  while (!Label.empty() && (Label.back() == '\n' || Label.back() == '\r')) Label.pop_back();
  return FromUtf8(Label);
}

EFI_STATUS VOLUME::SetLabel(std::u16string_view Label) {
  if (ReadOnly()) return EFI_WRITE_PROTECTED;
  // The label file sits in the root directory, so both removing and creating it would move the
  // root's times.
  KEEP_DIRECTORY_TIMES Times(Root);
  std::string Path = HostPath(LABEL_FILE);
  if (Label.empty()) {
    std::remove(Path.c_str());
    return EFI_SUCCESS;
  }
  std::ofstream File(Path, std::ios::binary | std::ios::trunc);
  File << ToUtf8(Label);
  return File ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

UINT64 VOLUME::FreeSpace() const {
  // The configured budget replaces the host's figure: 8192 bytes with 4096 consumed leave 4096,
  // and the comparison keeps the unsigned subtraction from wrapping.
  if (TheOptions.FreeBytes) return *TheOptions.FreeBytes > Consumed ? *TheOptions.FreeBytes - Consumed : 0;
  struct statvfs Info;
  if (statvfs(Root.c_str(), &Info) != 0) return 0;
  // f_bavail counts blocks of f_frsize bytes. The result is capped so that free space never
  // exceeds the volume's nominal size.
  UINT64 Host = static_cast<UINT64>(Info.f_bavail) * Info.f_frsize;
  return std::min(Host, NOMINAL_SIZE);
}

bool VOLUME::Reserve(UINT64 Bytes) {
  if (!TheOptions.FreeBytes) return true;
  // A refused request leaves Consumed unchanged, so a smaller one can still succeed.
  if (Bytes > FreeSpace()) return false;
  Consumed += Bytes;
  return true;
}

// Stops at zero, since bytes released may never have been reserved, and free space must not grow
// past the configured budget.
void VOLUME::Release(UINT64 Bytes) { Consumed = Bytes > Consumed ? 0 : Consumed - Bytes; }

// Counting starts at 1 and exactly one write fails: with FailWriteAt = 3, the third returns the
// error and the fourth succeeds.
EFI_STATUS VOLUME::CountWrite() {
  ++Writes;
  if (TheOptions.FailWriteAt && Writes == *TheOptions.FailWriteAt) return EFI_DEVICE_ERROR;
  return EFI_SUCCESS;
}

EFI_STATUS VOLUME::OpenRoot(EFI_FILE_PROTOCOL** RootHandle) {
  return OpenFileHandle(this, std::string(), true, !ReadOnly(), RootHandle);
}

EFI_STATUS EFIAPI VOLUME::OpenVolume(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** RootHandle) {
  if (This == nullptr || RootHandle == nullptr) return EFI_INVALID_PARAMETER;
  // The cast holds because Protocol is the first member of FS_PROTOCOL, so both share an address.
  // Moving it, or passing a copy of the protocol, would make Owner garbage.
  return reinterpret_cast<FS_PROTOCOL*>(This)->Owner->OpenRoot(RootHandle);
}

}  // namespace hostfw
