// EFI_FILE_PROTOCOL revision 2 over the files and directories of a host
// directory (UEFI 2.10, 13.5), with FAT's rules for names, attributes and the
// results of each call.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "hostfw/core/host_services.h"
#include "hostfw/devices/case_fold.h"
#include "hostfw/devices/host_volume.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/utf8.h"

namespace hostfw {

struct FILE_HANDLE {
  EFI_FILE_PROTOCOL Protocol;
  VOLUME* Volume;
  std::string Relative;
  bool Directory;
  bool Writable;
  int Fd;
  UINT64 Position;
  // A directory's entries as its first Read saw them ("." and ".." first
  // outside the root), so that a listing is stable while the image changes it.
  std::vector<std::string> Entries;
};

namespace {

constexpr UINT64 END_OF_FILE_POSITION = 0xFFFFFFFFFFFFFFFFULL;
constexpr size_t MAX_NAME_LENGTH = 255;

FILE_HANDLE* From(EFI_FILE_PROTOCOL* This) { return reinterpret_cast<FILE_HANDLE*>(This); }

EFI_STATUS FromErrno(int Error) {
  switch (Error) {
    case ENOENT:
    case ENOTDIR:
      return EFI_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EEXIST:
    case ENOTEMPTY:
      return EFI_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return EFI_VOLUME_FULL;
    case EROFS:
      return EFI_WRITE_PROTECTED;
    default:
      return EFI_DEVICE_ERROR;
  }
}

// FAT long names: no control characters and none of " * / : < > ? \ |, not
// only dots and blanks, at most 255 characters.
bool ValidName(std::u16string_view Name) {
  if (Name.empty() || Name.size() > MAX_NAME_LENGTH) return false;
  bool OnlyDotsAndBlanks = true;
  for (CHAR16 C : Name) {
    if (C < 0x20 || C == u'"' || C == u'*' || C == u'/' || C == u':' || C == u'<' || C == u'>' || C == u'?' ||
        C == u'\\' || C == u'|') {
      return false;
    }
    if (C != u'.' && C != u' ') OnlyDotsAndBlanks = false;
  }
  return !OnlyDotsAndBlanks;
}

// FAT keeps no trailing dots or blanks in a name: "a.txt." and "a.txt " name
// "a.txt", when made and when looked up. "." and ".." are no names to trim,
// nor is one that would trim to nothing (ValidName refuses it).
std::u16string FatName(std::u16string_view Name) {
  if (Name == u"." || Name == u"..") return std::u16string(Name);
  size_t End = Name.find_last_not_of(u". ");
  return std::u16string(End == std::u16string_view::npos ? Name : Name.substr(0, End + 1));
}

std::vector<std::u16string> SplitPath(std::u16string_view Path) {
  std::vector<std::u16string> Parts;
  size_t Start = 0;
  while (Start <= Path.size()) {
    size_t End = Path.find(u'\\', Start);
    if (End == std::u16string_view::npos) End = Path.size();
    if (End > Start) Parts.emplace_back(Path.substr(Start, End - Start));
    Start = End + 1;
  }
  return Parts;
}

// File times are civil times counted from 1970 like the firmware's clock
// (GetTime), so that a file written now shows the time GetTime shows.
EFI_TIME ToEfiTime(const timespec& Time) {
  tm Local{};
  time_t Seconds = Time.tv_sec;
  gmtime_r(&Seconds, &Local);
  EFI_TIME Out{};
  Out.Year = static_cast<UINT16>(Local.tm_year + 1900);
  Out.Month = static_cast<UINT8>(Local.tm_mon + 1);
  Out.Day = static_cast<UINT8>(Local.tm_mday);
  Out.Hour = static_cast<UINT8>(Local.tm_hour);
  Out.Minute = static_cast<UINT8>(Local.tm_min);
  Out.Second = static_cast<UINT8>(Local.tm_sec);
  Out.TimeZone = EFI_UNSPECIFIED_TIMEZONE;
  return Out;
}

// The date of a FAT entry whose date field is zero: year 1980, month 0, day 0.
EFI_TIME ZeroFatDate() {
  EFI_TIME Out{};
  Out.Year = 1980;
  Out.TimeZone = EFI_UNSPECIFIED_TIMEZONE;
  return Out;
}

bool IsZeroTime(const EFI_TIME& Time) {
  return Time.Year == 0 && Time.Month == 0 && Time.Day == 0 && Time.Hour == 0 && Time.Minute == 0 && Time.Second == 0 &&
         Time.Nanosecond == 0;
}

bool ValidTime(const EFI_TIME& Time) {
  return Time.Year >= 1900 && Time.Year <= 9999 && Time.Month >= 1 && Time.Month <= 12 && Time.Day >= 1 &&
         Time.Day <= 31 && Time.Hour <= 23 && Time.Minute <= 59 && Time.Second <= 59 && Time.Nanosecond <= 999999999;
}

timespec ToTimespec(const EFI_TIME& Time) {
  tm Local{};
  Local.tm_year = Time.Year - 1900;
  Local.tm_mon = Time.Month - 1;
  Local.tm_mday = Time.Day;
  Local.tm_hour = Time.Hour;
  Local.tm_min = Time.Minute;
  Local.tm_sec = Time.Second;
  timespec Out{};
  Out.tv_sec = timegm(&Local);
  Out.tv_nsec = static_cast<long>(Time.Nanosecond);
  return Out;
}

// What the firmware's clock says now, for the times a FAT driver stamps on
// what it writes.
timespec FirmwareNow() {
  EFI_SYSTEM_TABLE* Table = SystemTable();
  EFI_TIME Now{};
  if (Table != nullptr && Table->RuntimeServices != nullptr &&
      !EFI_ERROR(Table->RuntimeServices->GetTime(&Now, nullptr)) && ValidTime(Now)) {
    return ToTimespec(Now);
  }
  timespec Host{};
  clock_gettime(CLOCK_REALTIME, &Host);
  return Host;
}

void StampModified(int Fd) {
  timespec Times[2] = {{0, UTIME_OMIT}, FirmwareNow()};
  (void)futimens(Fd, Times);
}

void StampCreated(const std::string& HostPath) {
  timespec Now = FirmwareNow();
  timespec Times[2] = {Now, Now};
  (void)utimensat(AT_FDCWD, HostPath.c_str(), Times, 0);
}

bool SameTime(const EFI_TIME& A, const EFI_TIME& B) { return std::memcmp(&A, &B, sizeof(EFI_TIME)) == 0; }

EFI_STATUS CopyOut(const std::vector<UINT8>& Record, UINTN* BufferSize, VOID* Buffer) {
  if (*BufferSize < Record.size()) {
    *BufferSize = Record.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  std::memcpy(Buffer, Record.data(), Record.size());
  *BufferSize = Record.size();
  return EFI_SUCCESS;
}

// The name a handle's info carries: its own, "" for the root.
std::u16string EntryName(const std::string& Relative) { return FromUtf8(VOLUME::BaseName(Relative)); }

std::vector<UINT8> FileInfoRecord(VOLUME* Volume, const std::string& Relative, std::u16string_view Name) {
  struct stat Info {};
  (void)stat(Volume->HostPath(Relative).c_str(), &Info);
  bool Directory = S_ISDIR(Info.st_mode);
  UINTN Size = SIZE_OF_EFI_FILE_INFO + (Name.size() + 1) * sizeof(CHAR16);
  std::vector<UINT8> Record(Size, 0);
  EFI_FILE_INFO Fixed{};
  Fixed.Size = Size;
  Fixed.FileSize = Directory ? 0 : static_cast<UINT64>(Info.st_size);
  if (Volume->UBootFat()) {
    Fixed.PhysicalSize = Fixed.FileSize;
  } else {
    Fixed.PhysicalSize = Directory ? VOLUME::CLUSTER_SIZE
                                   : (Fixed.FileSize + VOLUME::CLUSTER_SIZE - 1) / VOLUME::CLUSTER_SIZE *
                                         VOLUME::CLUSTER_SIZE;
  }
  if (Volume->Undated(Relative)) {
    Fixed.ModificationTime = ZeroFatDate();
    Fixed.LastAccessTime = ZeroFatDate();
  } else {
    Fixed.ModificationTime = ToEfiTime(Info.st_mtim);
    Fixed.LastAccessTime = ToEfiTime(Info.st_atim);
    // FAT keeps the day of the last access, not its time; U-Boot shows that.
    if (Volume->UBootFat()) Fixed.LastAccessTime.Hour = Fixed.LastAccessTime.Minute = Fixed.LastAccessTime.Second = 0;
  }
  Fixed.CreateTime = Fixed.ModificationTime;
  Fixed.Attribute = Volume->Attributes(Relative, Directory);
  std::memcpy(Record.data(), &Fixed, SIZE_OF_EFI_FILE_INFO);
  std::memcpy(Record.data() + SIZE_OF_EFI_FILE_INFO, Name.data(), Name.size() * sizeof(CHAR16));
  return Record;
}

std::vector<UINT8> FileSystemInfoRecord(VOLUME* Volume) {
  std::u16string Label = Volume->Label();
  UINTN Size = SIZE_OF_EFI_FILE_SYSTEM_INFO + (Label.size() + 1) * sizeof(CHAR16);
  std::vector<UINT8> Record(Size, 0);
  EFI_FILE_SYSTEM_INFO Fixed{};
  Fixed.Size = Size;
  Fixed.ReadOnly = Volume->ReadOnly() ? TRUE : FALSE;
  Fixed.FreeSpace = Volume->FreeSpace();
  // A volume never has more free space than size, whatever free= says.
  Fixed.VolumeSize = std::max<UINT64>(VOLUME::NOMINAL_SIZE, Fixed.FreeSpace);
  Fixed.BlockSize = Volume->UBootFat() ? VOLUME::UBOOT_BLOCK_SIZE : VOLUME::CLUSTER_SIZE;
  std::memcpy(Record.data(), &Fixed, SIZE_OF_EFI_FILE_SYSTEM_INFO);
  std::memcpy(Record.data() + SIZE_OF_EFI_FILE_SYSTEM_INFO, Label.data(), Label.size() * sizeof(CHAR16));
  return Record;
}

std::vector<UINT8> LabelRecord(VOLUME* Volume) {
  std::u16string Label = Volume->Label();
  Label.push_back(0);
  const auto* Bytes = reinterpret_cast<const UINT8*>(Label.data());
  return std::vector<UINT8>(Bytes, Bytes + Label.size() * sizeof(CHAR16));
}

// A NUL-terminated name inside a buffer of Bytes bytes; nullopt when it runs off the end.
std::optional<std::u16string> NameIn(const UINT8* Start, UINTN Bytes) {
  std::u16string Name;
  for (UINTN I = 0; I + 1 < Bytes; I += 2) {
    CHAR16 C;
    std::memcpy(&C, Start + I, sizeof(C));
    if (C == 0) return Name;
    Name.push_back(C);
  }
  return std::nullopt;
}

UINT64 HostFileSize(const FILE_HANDLE* File) {
  struct stat Info {};
  if (fstat(File->Fd, &Info) != 0) return 0;
  return static_cast<UINT64>(Info.st_size);
}

// Resolves Path against the handle's directory (or the root for "\..."): the
// relative host path of the last component's directory, and the last
// component itself (empty when the path names a directory it walked to).
EFI_STATUS Resolve(FILE_HANDLE* Base, std::u16string_view Path, std::string* Directory, std::u16string* Last) {
  VOLUME* Volume = Base->Volume;
  std::string Current = Base->Directory ? Base->Relative : VOLUME::Parent(Base->Relative);
  if (!Path.empty() && Path[0] == u'\\') Current.clear();
  std::vector<std::u16string> Parts = SplitPath(Path);
  for (size_t I = 0; I < Parts.size(); ++I) {
    const std::u16string Part = FatName(Parts[I]);
    // '/' is no separator on this file system, but it is one on the host: a
    // name holding it must not walk host directories, nor out of the volume.
    if (Part.find(u'/') != std::u16string::npos) return EFI_NOT_FOUND;
    bool IsLast = I + 1 == Parts.size();
    if (Part == u".") {
      if (IsLast) break;
      continue;
    }
    if (Part == u"..") {
      if (Current.empty()) return EFI_NOT_FOUND;
      Current = VOLUME::Parent(Current);
      continue;
    }
    if (IsLast) {
      *Directory = Current;
      *Last = Part;
      return EFI_SUCCESS;
    }
    std::optional<std::string> Found = Volume->FindEntry(Current, Part);
    if (!Found) return EFI_NOT_FOUND;
    std::string Next = VOLUME::Join(Current, *Found);
    struct stat Info {};
    if (stat(Volume->HostPath(Next).c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) return EFI_NOT_FOUND;
    Current = Next;
  }
  *Directory = Current;
  Last->clear();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileOpen(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                           UINT64 OpenMode, UINT64 Attributes) {
  FILE_HANDLE* Base = From(This);
  if (Base == nullptr || NewHandle == nullptr || FileName == nullptr) return EFI_INVALID_PARAMETER;
  if (OpenMode != EFI_FILE_MODE_READ && OpenMode != (EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE) &&
      OpenMode != (EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE)) {
    return EFI_INVALID_PARAMETER;
  }
  // A file is no directory to open names in: FAT refuses, where a path
  // walk through it would otherwise land beside it.
  if (!Base->Directory) return EFI_NOT_FOUND;
  VOLUME* Volume = Base->Volume;
  bool Write = (OpenMode & EFI_FILE_MODE_WRITE) != 0;
  bool Create = (OpenMode & EFI_FILE_MODE_CREATE) != 0;
  if (Write && Volume->ReadOnly()) return EFI_WRITE_PROTECTED;
  std::string Directory;
  std::u16string Last;
  EFI_STATUS Status = Resolve(Base, FileName, &Directory, &Last);
  if (EFI_ERROR(Status)) return Status;
  if (Last.empty()) {
    return OpenFileHandle(Volume, Directory, true, Write, NewHandle);
  }
  std::optional<std::string> Found = Volume->FindEntry(Directory, Last);
  if (Found) {
    std::string Relative = VOLUME::Join(Directory, *Found);
    struct stat Info {};
    if (stat(Volume->HostPath(Relative).c_str(), &Info) != 0) return FromErrno(errno);
    bool IsDirectory = S_ISDIR(Info.st_mode);
    if (Write && (Volume->Attributes(Relative, IsDirectory) & EFI_FILE_READ_ONLY) != 0) return EFI_ACCESS_DENIED;
    return OpenFileHandle(Volume, Relative, IsDirectory, Write, NewHandle);
  }
  if (!Create) return EFI_NOT_FOUND;
  if ((Attributes & ~EFI_FILE_VALID_ATTR) != 0) return EFI_INVALID_PARAMETER;
  if (!ValidName(Last) || VOLUME::IsMetadataName(Last)) return EFI_INVALID_PARAMETER;
  std::string Relative = VOLUME::Join(Directory, ToUtf8(Last));
  std::string HostPath = Volume->HostPath(Relative);
  bool MakeDirectory = (Attributes & EFI_FILE_DIRECTORY) != 0;
  Volume->LearnSlots(Directory);
  KEEP_DIRECTORY_TIMES ParentTimes(Volume->HostPath(Directory));
  // A new entry needs room in its directory, a new directory a cluster too.
  UINT64 Needed = MakeDirectory ? VOLUME::CLUSTER_SIZE : 0;
  if (Volume->FreeSpace() == 0 || !Volume->Reserve(Needed)) return EFI_VOLUME_FULL;
  if (MakeDirectory) {
    if (mkdir(HostPath.c_str(), 0777) != 0) {
      Volume->Release(Needed);
      return FromErrno(errno);
    }
  } else {
    int Fd = open(HostPath.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    if (Fd < 0) return FromErrno(errno);
    close(Fd);
  }
  Volume->EntryCreated(Relative);
  if (Volume->UBootFat()) {
    // U-Boot takes no attributes from the caller and marks what it makes,
    // directories too, for archiving.
    Volume->SetAttributes(Relative, MakeDirectory, EFI_FILE_ARCHIVE);
  } else {
    StampCreated(HostPath);
    // FAT marks every new file for archiving; directories only get what is asked.
    Volume->SetAttributes(Relative, MakeDirectory, MakeDirectory ? Attributes : (Attributes | EFI_FILE_ARCHIVE));
  }
  return OpenFileHandle(Volume, Relative, MakeDirectory, true, NewHandle);
}

EFI_STATUS EFIAPI FileClose(EFI_FILE_PROTOCOL* This) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr) return EFI_INVALID_PARAMETER;
  DestroyFileHandle(File);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileDelete(EFI_FILE_PROTOCOL* This) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr) return EFI_INVALID_PARAMETER;
  VOLUME* Volume = File->Volume;
  std::string Relative = File->Relative;
  bool Directory = File->Directory;
  bool Allowed = File->Writable && !Volume->ReadOnly() && !Relative.empty();
  UINT64 Size = Directory ? VOLUME::CLUSTER_SIZE : HostFileSize(File);
  DestroyFileHandle(File);
  if (!Allowed) return EFI_WARN_DELETE_FAILURE;
  std::string HostPath = Volume->HostPath(Relative);
  // Its slots are known before it goes, so that a new entry can fill them.
  Volume->LearnSlots(VOLUME::Parent(Relative));
  KEEP_DIRECTORY_TIMES ParentTimes(Volume->HostPath(VOLUME::Parent(Relative)));
  if (Directory) {
    // A directory holding only our metadata is empty to the image; one with
    // entries keeps them and their attributes.
    if (!Volume->ListEntries(Relative).empty()) return EFI_WARN_DELETE_FAILURE;
    std::remove((HostPath + "/" + VOLUME::ATTRIBUTES_FILE).c_str());
    if (rmdir(HostPath.c_str()) != 0) return EFI_WARN_DELETE_FAILURE;
  } else if (unlink(HostPath.c_str()) != 0) {
    return EFI_WARN_DELETE_FAILURE;
  }
  Volume->ForgetAttributes(Relative);
  Volume->EntryRemoved(Relative, Directory);
  Volume->Release(Size);
  return EFI_SUCCESS;
}

EFI_STATUS ReadDirectory(FILE_HANDLE* File, UINTN* BufferSize, VOID* Buffer) {
  VOLUME* Volume = File->Volume;
  if (File->Position == 0) {
    File->Entries.clear();
    if (!File->Relative.empty()) {
      File->Entries.push_back(".");
      File->Entries.push_back("..");
    }
    for (std::string& Name : Volume->ListEntries(File->Relative)) File->Entries.push_back(std::move(Name));
  }
  while (File->Position < File->Entries.size()) {
    const std::string& Name = File->Entries[File->Position];
    // FAT writes "." and ".." into a new directory with its own attributes
    // and date: both entries read as the directory itself.
    std::string Relative = Name == "." || Name == ".." ? File->Relative : VOLUME::Join(File->Relative, Name);
    struct stat Info {};
    if (stat(Volume->HostPath(Relative).c_str(), &Info) != 0) {
      // Removed since the listing began.
      ++File->Position;
      continue;
    }
    std::vector<UINT8> Record = FileInfoRecord(Volume, Relative, FromUtf8(Name));
    EFI_STATUS Status = CopyOut(Record, BufferSize, Buffer);
    if (!EFI_ERROR(Status)) ++File->Position;
    return Status;
  }
  *BufferSize = 0;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileRead(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr || BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  if (File->Directory) return ReadDirectory(File, BufferSize, Buffer);
  UINT64 Size = HostFileSize(File);
  if (File->Position > Size) return EFI_DEVICE_ERROR;
  if (*BufferSize == 0) return EFI_SUCCESS;
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  UINTN Done = 0;
  auto* Bytes = static_cast<UINT8*>(Buffer);
  while (Done < *BufferSize) {
    ssize_t N = pread(File->Fd, Bytes + Done, *BufferSize - Done, static_cast<off_t>(File->Position + Done));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return EFI_DEVICE_ERROR;
    if (N == 0) break;
    Done += static_cast<UINTN>(N);
  }
  File->Position += Done;
  *BufferSize = Done;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileWrite(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, const VOID* Buffer) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr || BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  if (File->Directory) return EFI_UNSUPPORTED;
  if (File->Volume->ReadOnly()) return EFI_WRITE_PROTECTED;
  if (!File->Writable) return EFI_ACCESS_DENIED;
  if (*BufferSize == 0) return EFI_SUCCESS;
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  VOLUME* Volume = File->Volume;
  EFI_STATUS Fault = Volume->CountWrite();
  if (EFI_ERROR(Fault)) {
    *BufferSize = 0;
    return Fault;
  }
  UINT64 Size = HostFileSize(File);
  UINT64 End = File->Position + *BufferSize;
  UINTN Count = *BufferSize;
  EFI_STATUS Status = EFI_SUCCESS;
  if (End > Size && !Volume->Reserve(End - Size)) {
    // Write what still fits, as a full FAT volume does.
    UINT64 Limit = Size + Volume->FreeSpace();
    Count = Limit > File->Position ? static_cast<UINTN>(std::min<UINT64>(Count, Limit - File->Position)) : 0;
    if (File->Position + Count > Size) (void)Volume->Reserve(File->Position + Count - Size);
    Status = EFI_VOLUME_FULL;
  }
  UINTN Done = 0;
  const auto* Bytes = static_cast<const UINT8*>(Buffer);
  while (Done < Count) {
    ssize_t N = pwrite(File->Fd, Bytes + Done, Count - Done, static_cast<off_t>(File->Position + Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      Status = FromErrno(errno);
      break;
    }
    Done += static_cast<UINTN>(N);
  }
  File->Position += Done;
  *BufferSize = Done;
  if (Done > 0 && !Volume->UBootFat()) StampModified(File->Fd);
  UINT64 Kept = Volume->Attributes(File->Relative, false);
  if ((Kept & EFI_FILE_ARCHIVE) == 0) Volume->SetAttributes(File->Relative, false, Kept | EFI_FILE_ARCHIVE);
  return Status;
}

EFI_STATUS EFIAPI FileGetPosition(EFI_FILE_PROTOCOL* This, UINT64* Position) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr || Position == nullptr) return EFI_INVALID_PARAMETER;
  if (File->Directory) return EFI_UNSUPPORTED;
  *Position = File->Position;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileSetPosition(EFI_FILE_PROTOCOL* This, UINT64 Position) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr) return EFI_INVALID_PARAMETER;
  if (File->Directory) {
    if (Position != 0) return EFI_UNSUPPORTED;
    File->Position = 0;
    return EFI_SUCCESS;
  }
  File->Position = Position == END_OF_FILE_POSITION ? HostFileSize(File) : Position;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileGetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* Type, UINTN* BufferSize, VOID* Buffer) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr || Type == nullptr || BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  if (*Type == EFI_FILE_INFO::GUID) {
    return CopyOut(FileInfoRecord(File->Volume, File->Relative, EntryName(File->Relative)), BufferSize, Buffer);
  }
  if (*Type == EFI_FILE_SYSTEM_INFO::GUID) return CopyOut(FileSystemInfoRecord(File->Volume), BufferSize, Buffer);
  if (*Type == EFI_FILE_SYSTEM_VOLUME_LABEL::GUID) return CopyOut(LabelRecord(File->Volume), BufferSize, Buffer);
  return EFI_UNSUPPORTED;
}

EFI_STATUS Rename(FILE_HANDLE* File, std::u16string_view NewName) {
  VOLUME* Volume = File->Volume;
  FILE_HANDLE ParentView = *File;
  ParentView.Directory = true;
  ParentView.Relative = VOLUME::Parent(File->Relative);
  std::string Directory;
  std::u16string Last;
  EFI_STATUS Status = Resolve(&ParentView, NewName, &Directory, &Last);
  if (EFI_ERROR(Status)) return Status;
  if (Last.empty() || !ValidName(Last) || VOLUME::IsMetadataName(Last)) return EFI_INVALID_PARAMETER;
  std::string Target = VOLUME::Join(Directory, ToUtf8(Last));
  if (Target == File->Relative) return EFI_SUCCESS;
  // A directory cannot move into itself.
  if (File->Directory && (Target + "/").rfind(File->Relative + "/", 0) == 0) return EFI_ACCESS_DENIED;
  std::optional<std::string> Existing = Volume->FindEntry(Directory, Last);
  bool SameEntry = Existing && VOLUME::Join(Directory, *Existing) == File->Relative;
  if (Existing && !SameEntry) return EFI_ACCESS_DENIED;
  UINT64 Attributes = Volume->Attributes(File->Relative, File->Directory);
  Volume->LearnSlots(VOLUME::Parent(File->Relative));
  Volume->LearnSlots(Directory);
  KEEP_DIRECTORY_TIMES SourceTimes(Volume->HostPath(VOLUME::Parent(File->Relative)));
  KEEP_DIRECTORY_TIMES TargetTimes(Volume->HostPath(Directory));
  if (rename(Volume->HostPath(File->Relative).c_str(), Volume->HostPath(Target).c_str()) != 0) {
    return FromErrno(errno);
  }
  Volume->ForgetAttributes(File->Relative);
  Volume->SetAttributes(Target, File->Directory, Attributes);
  // FAT writes a renamed entry anew, where it finds room.
  Volume->EntryMoved(File->Relative, Target, File->Directory);
  File->Relative = Target;
  return EFI_SUCCESS;
}

EFI_STATUS Resize(FILE_HANDLE* File, UINT64 NewSize) {
  VOLUME* Volume = File->Volume;
  UINT64 Size = HostFileSize(File);
  if (NewSize == Size) return EFI_SUCCESS;
  EFI_STATUS Fault = Volume->CountWrite();
  if (EFI_ERROR(Fault)) return Fault;
  if (NewSize > Size && !Volume->Reserve(NewSize - Size)) return EFI_VOLUME_FULL;
  if (ftruncate(File->Fd, static_cast<off_t>(NewSize)) != 0) return FromErrno(errno);
  if (!Volume->UBootFat()) StampModified(File->Fd);
  if (NewSize < Size) Volume->Release(Size - NewSize);
  return EFI_SUCCESS;
}

// U-Boot's FAT can neither rename nor resize through SetInfo and keeps no
// attributes or times it is given, yet answers success to those.
EFI_STATUS SetFileInfoAsUBoot(FILE_HANDLE* File, const EFI_FILE_INFO& New, std::u16string_view NewName) {
  if (NewName != EntryName(File->Relative)) return EFI_ACCESS_DENIED;
  if (!File->Directory && New.FileSize != HostFileSize(File)) return EFI_ACCESS_DENIED;
  return EFI_SUCCESS;
}

EFI_STATUS SetFileInfo(FILE_HANDLE* File, UINTN BufferSize, const VOID* Buffer) {
  VOLUME* Volume = File->Volume;
  if (BufferSize < SIZE_OF_EFI_FILE_INFO) return EFI_BAD_BUFFER_SIZE;
  EFI_FILE_INFO New;
  std::memcpy(&New, Buffer, SIZE_OF_EFI_FILE_INFO);
  if (New.Size < SIZE_OF_EFI_FILE_INFO || New.Size > BufferSize) return EFI_BAD_BUFFER_SIZE;
  std::optional<std::u16string> NewName =
      NameIn(static_cast<const UINT8*>(Buffer) + SIZE_OF_EFI_FILE_INFO, New.Size - SIZE_OF_EFI_FILE_INFO);
  if (!NewName) return EFI_BAD_BUFFER_SIZE;
  if ((New.Attribute & ~EFI_FILE_VALID_ATTR) != 0) return EFI_INVALID_PARAMETER;
  if (((New.Attribute & EFI_FILE_DIRECTORY) != 0) != File->Directory) return EFI_ACCESS_DENIED;
  if (Volume->ReadOnly()) return EFI_WRITE_PROTECTED;
  if (Volume->UBootFat()) return SetFileInfoAsUBoot(File, New, *NewName);

  std::vector<UINT8> CurrentRecord = FileInfoRecord(Volume, File->Relative, EntryName(File->Relative));
  EFI_FILE_INFO Current;
  std::memcpy(&Current, CurrentRecord.data(), SIZE_OF_EFI_FILE_INFO);
  bool NameChanged = *NewName != EntryName(File->Relative);
  bool SizeChanged = !File->Directory && New.FileSize != Current.FileSize;
  bool ModificationChanged =
      !IsZeroTime(New.ModificationTime) && !SameTime(New.ModificationTime, Current.ModificationTime);
  bool AccessChanged = !IsZeroTime(New.LastAccessTime) && !SameTime(New.LastAccessTime, Current.LastAccessTime);
  bool CreateChanged = !IsZeroTime(New.CreateTime) && !SameTime(New.CreateTime, Current.CreateTime);
  for (const EFI_TIME* Time : {&New.ModificationTime, &New.LastAccessTime, &New.CreateTime}) {
    if (!IsZeroTime(*Time) && !ValidTime(*Time)) return EFI_INVALID_PARAMETER;
  }
  // A handle opened for reading, and a read-only file, may change attributes
  // only (UEFI 2.10, 13.5.14). The access time is left out of that rule: the
  // host moves it on reads between GetInfo and SetInfo, and a caller handing
  // back what it got must not fail for it; such a handle just keeps it.
  bool OtherThanAttributes = NameChanged || SizeChanged || ModificationChanged || CreateChanged;
  bool MayChangeMore = File->Writable && (Current.Attribute & EFI_FILE_READ_ONLY) == 0;
  if (OtherThanAttributes && !MayChangeMore) return EFI_ACCESS_DENIED;
  if (!MayChangeMore) AccessChanged = false;
  if (File->Directory && New.FileSize != Current.FileSize && New.FileSize != 0) return EFI_ACCESS_DENIED;
  if (NameChanged) {
    if (File->Relative.empty()) return EFI_ACCESS_DENIED;
    EFI_STATUS Status = Rename(File, *NewName);
    if (EFI_ERROR(Status)) return Status;
  }
  if (SizeChanged) {
    EFI_STATUS Status = Resize(File, New.FileSize);
    if (EFI_ERROR(Status)) return Status;
  }
  if (ModificationChanged || AccessChanged) {
    timespec Times[2];
    Times[0] = AccessChanged ? ToTimespec(New.LastAccessTime) : timespec{0, UTIME_OMIT};
    Times[1] = ModificationChanged ? ToTimespec(New.ModificationTime) : timespec{0, UTIME_OMIT};
    if (utimensat(AT_FDCWD, Volume->HostPath(File->Relative).c_str(), Times, 0) != 0) return FromErrno(errno);
  }
  if (!File->Relative.empty()) Volume->SetAttributes(File->Relative, File->Directory, New.Attribute);
  return EFI_SUCCESS;
}

EFI_STATUS SetLabelFrom(VOLUME* Volume, const UINT8* Start, UINTN Bytes) {
  std::optional<std::u16string> Label = NameIn(Start, Bytes);
  if (!Label) return EFI_BAD_BUFFER_SIZE;
  return Volume->SetLabel(*Label);
}

EFI_STATUS EFIAPI FileSetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* Type, UINTN BufferSize, const VOID* Buffer) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr || Type == nullptr || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  const auto* Bytes = static_cast<const UINT8*>(Buffer);
  if (*Type == EFI_FILE_INFO::GUID) return SetFileInfo(File, BufferSize, Buffer);
  // U-Boot cannot change a volume's label.
  if (File->Volume->UBootFat()) return EFI_UNSUPPORTED;
  if (*Type == EFI_FILE_SYSTEM_INFO::GUID) {
    if (BufferSize < SIZE_OF_EFI_FILE_SYSTEM_INFO) return EFI_BAD_BUFFER_SIZE;
    if (File->Volume->ReadOnly()) return EFI_WRITE_PROTECTED;
    return SetLabelFrom(File->Volume, Bytes + SIZE_OF_EFI_FILE_SYSTEM_INFO, BufferSize - SIZE_OF_EFI_FILE_SYSTEM_INFO);
  }
  if (*Type == EFI_FILE_SYSTEM_VOLUME_LABEL::GUID) {
    if (File->Volume->ReadOnly()) return EFI_WRITE_PROTECTED;
    return SetLabelFrom(File->Volume, Bytes, BufferSize);
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI FileFlush(EFI_FILE_PROTOCOL* This) {
  FILE_HANDLE* File = From(This);
  if (File == nullptr) return EFI_INVALID_PARAMETER;
  if (File->Directory) return EFI_SUCCESS;
  if (File->Volume->ReadOnly()) return EFI_WRITE_PROTECTED;
  if (!File->Writable) return EFI_ACCESS_DENIED;
  return fsync(File->Fd) == 0 ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

// The Ex calls complete at once: the status goes into the token and its event
// is signalled, as an asynchronous request that finished immediately.
EFI_STATUS Complete(EFI_FILE_IO_TOKEN* Token, EFI_STATUS Status) {
  Token->Status = Status;
  if (Token->Event != nullptr) {
    if (EFI_BOOT_SERVICES* Bs = BootServices()) (void)Bs->SignalEvent(Token->Event);
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileOpenEx(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                             UINT64 OpenMode, UINT64 Attributes, EFI_FILE_IO_TOKEN* Token) {
  if (Token == nullptr) return EFI_INVALID_PARAMETER;
  return Complete(Token, FileOpen(This, NewHandle, FileName, OpenMode, Attributes));
}

EFI_STATUS EFIAPI FileReadEx(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token) {
  if (Token == nullptr) return EFI_INVALID_PARAMETER;
  return Complete(Token, FileRead(This, &Token->BufferSize, Token->Buffer));
}

EFI_STATUS EFIAPI FileWriteEx(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token) {
  if (Token == nullptr) return EFI_INVALID_PARAMETER;
  return Complete(Token, FileWrite(This, &Token->BufferSize, Token->Buffer));
}

EFI_STATUS EFIAPI FileFlushEx(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token) {
  if (Token == nullptr) return EFI_INVALID_PARAMETER;
  return Complete(Token, FileFlush(This));
}

}  // namespace

EFI_STATUS OpenFileHandle(VOLUME* Volume, const std::string& Relative, bool Directory, bool Writable,
                          EFI_FILE_PROTOCOL** Handle) {
  int Fd = -1;
  if (!Directory) {
    // Non-blocking, so that a FIFO or device node on the host cannot hang
    // the open; only regular files are files to the image.
    Fd = open(Volume->HostPath(Relative).c_str(), (Writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) return FromErrno(errno);
    struct stat Info {};
    if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
      close(Fd);
      return EFI_ACCESS_DENIED;
    }
  }
  auto* File = new FILE_HANDLE{};
  File->Protocol.Revision = EFI_FILE_PROTOCOL_REVISION2;
  File->Protocol.Open = FileOpen;
  File->Protocol.Close = FileClose;
  File->Protocol.Delete = FileDelete;
  File->Protocol.Read = FileRead;
  File->Protocol.Write = FileWrite;
  File->Protocol.GetPosition = FileGetPosition;
  File->Protocol.SetPosition = FileSetPosition;
  File->Protocol.GetInfo = FileGetInfo;
  File->Protocol.SetInfo = FileSetInfo;
  File->Protocol.Flush = FileFlush;
  File->Protocol.OpenEx = FileOpenEx;
  File->Protocol.ReadEx = FileReadEx;
  File->Protocol.WriteEx = FileWriteEx;
  File->Protocol.FlushEx = FileFlushEx;
  File->Volume = Volume;
  File->Relative = Relative;
  File->Directory = Directory;
  File->Writable = Writable;
  File->Fd = Fd;
  Volume->Track(File);
  *Handle = &File->Protocol;
  return EFI_SUCCESS;
}

void DestroyFileHandle(FILE_HANDLE* File) {
  File->Volume->Untrack(File);
  if (File->Fd >= 0) close(File->Fd);
  // Poisons the slots so that a use after Close faults at once.
  std::memset(&File->Protocol, 0, sizeof(File->Protocol));
  delete File;
}

}  // namespace hostfw
