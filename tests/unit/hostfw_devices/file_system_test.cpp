// The Simple File System over a host directory, through its protocols.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstring>

#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/partition_info.h"
#include "tests/unit/hostfw_devices/volume_fixture.h"

namespace hostfw {
namespace {

constexpr UINT64 READ = EFI_FILE_MODE_READ;
constexpr UINT64 READ_WRITE = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
constexpr UINT64 CREATE = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;

EFI_STATUS Write(EFI_FILE_PROTOCOL* File, const std::string& Data, UINTN* Written = nullptr) {
  UINTN Size = Data.size();
  EFI_STATUS Status = File->Write(File, &Size, Data.data());
  if (Written != nullptr) *Written = Size;
  return Status;
}

std::string ReadAll(EFI_FILE_PROTOCOL* File) {
  std::string Data(4096, '\0');
  UINTN Size = Data.size();
  EXPECT_EQ(File->Read(File, &Size, Data.data()), EFI_SUCCESS);
  Data.resize(Size);
  return Data;
}

EFI_STATUS SetFileInfo(EFI_FILE_PROTOCOL* File, const EFI_FILE_INFO& Fixed, const std::u16string& Name) {
  std::vector<UINT8> Record(SIZE_OF_EFI_FILE_INFO + (Name.size() + 1) * 2, 0);
  EFI_FILE_INFO Copy = Fixed;
  Copy.Size = Record.size();
  std::memcpy(Record.data(), &Copy, SIZE_OF_EFI_FILE_INFO);
  std::memcpy(Record.data() + SIZE_OF_EFI_FILE_INFO, Name.data(), Name.size() * 2);
  return File->SetInfo(File, &EFI_FILE_INFO::GUID, Record.size(), Record.data());
}

TEST_F(VOLUME_TEST, CreateWriteReadAndPositions) {
  std::string Dir = MakeDirectory();
  EFI_FILE_PROTOCOL* Root = Mount(Dir);
  EXPECT_EQ(Root->Revision, EFI_FILE_PROTOCOL_REVISION2);

  EFI_FILE_PROTOCOL* File = Open(Root, u"Notes.TXT", CREATE);
  ASSERT_NE(File, nullptr);
  EXPECT_EQ(Write(File, "hello world"), EFI_SUCCESS);
  UINT64 Position = 0;
  EXPECT_EQ(File->GetPosition(File, &Position), EFI_SUCCESS);
  EXPECT_EQ(Position, 11u);
  EXPECT_EQ(File->SetPosition(File, 6), EFI_SUCCESS);
  EXPECT_EQ(ReadAll(File), "world");
  // Reading at the end gives nothing; past it is an error.
  EXPECT_EQ(ReadAll(File), "");
  EXPECT_EQ(File->SetPosition(File, 0xFFFFFFFFFFFFFFFFULL), EFI_SUCCESS);
  EXPECT_EQ(File->GetPosition(File, &Position), EFI_SUCCESS);
  EXPECT_EQ(Position, 11u);
  EXPECT_EQ(File->SetPosition(File, 20), EFI_SUCCESS);
  UINTN Size = 4;
  char Buffer[4];
  EXPECT_EQ(File->Read(File, &Size, Buffer), EFI_DEVICE_ERROR);
  // Writing there extends the file with zeros.
  EXPECT_EQ(Write(File, "!"), EFI_SUCCESS);
  EXPECT_EQ(File->Flush(File), EFI_SUCCESS);
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);
  EXPECT_EQ(ReadHostFile(Dir + "/Notes.TXT"), std::string("hello world") + std::string(9, '\0') + "!");

  // Names are found whatever their case, and keep the case they were made with.
  EFI_FILE_PROTOCOL* Again = Open(Root, u"\\notes.txt", READ);
  EXPECT_EQ(InfoName(Info(Again, EFI_FILE_INFO::GUID)), u"Notes.TXT");
  EXPECT_EQ(FileInfo(Again).FileSize, 21u);
  EXPECT_EQ(Write(Again, "x"), EFI_ACCESS_DENIED);
  EXPECT_EQ(Again->Flush(Again), EFI_ACCESS_DENIED);
  EXPECT_EQ(Again->Close(Again), EFI_SUCCESS);

  EFI_FILE_PROTOCOL* Missing = nullptr;
  EXPECT_EQ(Root->Open(Root, &Missing, u"absent.txt", READ, 0), EFI_NOT_FOUND);
  EXPECT_EQ(Root->Open(Root, &Missing, u"notes.txt", EFI_FILE_MODE_WRITE, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Root->Open(Root, &Missing, u"notes.txt", EFI_FILE_MODE_CREATE | READ, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Root->Open(Root, &Missing, u"a*b", CREATE, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Root->Open(Root, &Missing, u".uefi-attributes", CREATE, 0), EFI_INVALID_PARAMETER);
}

TEST_F(VOLUME_TEST, PathsDotsAndDirectories) {
  std::string Dir = MakeDirectory();
  EFI_FILE_PROTOCOL* Root = Mount(Dir);
  EFI_FILE_PROTOCOL* Sub = Open(Root, u"Sub", CREATE, EFI_FILE_DIRECTORY);
  EXPECT_TRUE(HostExists(Dir + "/Sub"));
  EXPECT_NE(FileInfo(Sub).Attribute & EFI_FILE_DIRECTORY, 0u);
  EFI_FILE_PROTOCOL* Deep = Open(Sub, u"deep.txt", CREATE);
  EXPECT_EQ(Write(Deep, "deep"), EFI_SUCCESS);
  EXPECT_EQ(Deep->Close(Deep), EFI_SUCCESS);

  // Relative to a directory, absolute from the root, "." and ".." on the way.
  for (const char16_t* Path :
       {u"deep.txt", u".\\DEEP.txt", u"..\\sub\\deep.txt", u"\\SUB\\.\\deep.txt", u"\\\\sub\\\\deep.txt"}) {
    EFI_FILE_PROTOCOL* File = nullptr;
    ASSERT_EQ(Sub->Open(Sub, &File, Path, READ, 0), EFI_SUCCESS) << std::string(Path, Path + 1);
    EXPECT_EQ(ReadAll(File), "deep");
    EXPECT_EQ(File->Close(File), EFI_SUCCESS);
  }
  EFI_FILE_PROTOCOL* Up = Open(Sub, u"..", READ);
  EXPECT_EQ(InfoName(Info(Up, EFI_FILE_INFO::GUID)), u"");
  EXPECT_EQ(Up->Close(Up), EFI_SUCCESS);
  EFI_FILE_PROTOCOL* Same = Open(Root, u"\\", READ);
  EXPECT_EQ(Same->Close(Same), EFI_SUCCESS);

  EFI_FILE_PROTOCOL* Bad = nullptr;
  EXPECT_EQ(Root->Open(Root, &Bad, u"..", READ, 0), EFI_NOT_FOUND);
  EXPECT_EQ(Root->Open(Root, &Bad, u"\\sub\\..\\..\\x", READ, 0), EFI_NOT_FOUND);
  EXPECT_EQ(Root->Open(Root, &Bad, u"nodir\\deep.txt", CREATE, 0), EFI_NOT_FOUND);
  EXPECT_EQ(Root->Open(Root, &Bad, u"sub\\deep.txt\\x", READ, 0), EFI_NOT_FOUND);
  // A host separator in a name reaches neither host directories nor what lies
  // outside the volume.
  EXPECT_EQ(Root->Open(Root, &Bad, u"sub/deep.txt", READ, 0), EFI_NOT_FOUND);
  EXPECT_EQ(Sub->Open(Sub, &Bad, u"../../../etc/passwd", READ, 0), EFI_NOT_FOUND);
  EXPECT_EQ(Root->Open(Root, &Bad, u"sub\\..\\../x", CREATE, 0), EFI_NOT_FOUND);
  // A FIFO on the host neither hangs the open nor passes for a file.
  ASSERT_EQ(mkfifo((Dir + "/pipe").c_str(), 0600), 0);
  EXPECT_EQ(Root->Open(Root, &Bad, u"pipe", READ, 0), EFI_ACCESS_DENIED);

  // A directory is not written to and only rewinds.
  EXPECT_EQ(Write(Sub, "x"), EFI_UNSUPPORTED);
  EXPECT_EQ(Sub->SetPosition(Sub, 1), EFI_UNSUPPORTED);
  UINT64 Position;
  EXPECT_EQ(Sub->GetPosition(Sub, &Position), EFI_UNSUPPORTED);
  EXPECT_EQ(Sub->Close(Sub), EFI_SUCCESS);
}

TEST_F(VOLUME_TEST, DirectoryReadsOneEntryPerCall) {
  std::string Dir = MakeDirectory();
  WriteHostFile(Dir + "/b.txt", "bb");
  WriteHostFile(Dir + "/A.txt", "a");
  std::filesystem::create_directory(Dir + "/c");
  WriteHostFile(Dir + "/c/inner", "");
  EFI_FILE_PROTOCOL* Root = Mount(Dir);
  // The root has no "." or ".."; what was there before the run comes sorted
  // without regard to case.
  EXPECT_EQ(List(Root), (std::vector<std::u16string>{u"A.txt", u"b.txt", u"c"}));
  EFI_FILE_PROTOCOL* C = Open(Root, u"C", READ);
  EXPECT_EQ(List(C), (std::vector<std::u16string>{u".", u"..", u"inner"}));
  // ".." reads as the directory itself, as FAT writes it when it makes one.
  timespec Old[2] = {{978307200, 0}, {978307200, 0}};  // 2001-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, (Dir + "/c").c_str(), Old, 0), 0);
  ASSERT_EQ(C->SetPosition(C, 0), EFI_SUCCESS);
  for (int Entry = 0; Entry < 2; ++Entry) {
    std::vector<UINT8> Dots(SIZE_OF_EFI_FILE_INFO + 64);
    UINTN DotsSize = Dots.size();
    ASSERT_EQ(C->Read(C, &DotsSize, Dots.data()), EFI_SUCCESS);
    EFI_FILE_INFO DotInfo;
    std::memcpy(&DotInfo, Dots.data(), SIZE_OF_EFI_FILE_INFO);
    EXPECT_EQ(DotInfo.ModificationTime.Year, 2001) << "entry " << Entry;
  }
  EXPECT_EQ(C->Close(C), EFI_SUCCESS);

  // A buffer too small for the next entry says how much it needs and keeps
  // the position.
  ASSERT_EQ(Root->SetPosition(Root, 0), EFI_SUCCESS);
  UINTN Size = SIZE_OF_EFI_FILE_INFO;
  std::vector<UINT8> Record(256);
  EXPECT_EQ(Root->Read(Root, &Size, Record.data()), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, SIZE_OF_EFI_FILE_INFO + 6 * sizeof(CHAR16));
  EXPECT_EQ(Root->Read(Root, &Size, Record.data()), EFI_SUCCESS);
  Record.resize(Size);
  EXPECT_EQ(InfoName(Record), u"A.txt");
  EFI_FILE_INFO First;
  std::memcpy(&First, Record.data(), SIZE_OF_EFI_FILE_INFO);
  EXPECT_EQ(First.Size, Size);
  EXPECT_EQ(First.FileSize, 1u);
  EXPECT_EQ(First.Attribute, EFI_FILE_ARCHIVE);
}

// Entries come in the order of their directory slots: one slot for a name
// that 8.3 holds, one more per 13 characters of a long name; a new entry takes
// the first hole it fits in.
TEST_F(VOLUME_TEST, ListingsKeepTheOrderOfTheDirectorySlots) {
  struct CASE {
    bool UBoot;
    const char16_t* Gone;  // a one-slot entry under both rules
    const char16_t* New;
    bool FillsTheHole;
  };
  const CASE Cases[] = {
      {false, u"B.TXT", u"n.txt", true},           // lower case fits 8.3 with the case flags
      {false, u"B.TXT", u"Mixed.txt", false},      // mixed case needs a long name
      {true, u"B.TXT", u"N.TXT", true},            // upper case is 8.3 on U-Boot too
      {true, u"B.TXT", u"n.txt", false},           // U-Boot writes a long name for lower case
      {true, u"thirteen.char", u"x.txt", true},    // a long name leaves a hole of 2 slots
      {false, u"thirteen.char", u"fourteen.chars", false},
  };
  for (const CASE& Case : Cases) {
    std::string Dir = MakeDirectory();
    for (const char* Name : {"a.txt", "B.TXT", "c.txt", "thirteen.char"}) WriteHostFile(Dir + "/" + Name, "x");
    VOLUME_OPTIONS Options;
    Options.UBootFat = Case.UBoot;
    EFI_FILE_PROTOCOL* Root = Mount(Dir, Options);
    EFI_FILE_PROTOCOL* Later = Open(Root, u"z", CREATE, EFI_FILE_DIRECTORY);
    EXPECT_EQ(Later->Close(Later), EFI_SUCCESS);
    EFI_FILE_PROTOCOL* Gone = Open(Root, Case.Gone, READ_WRITE);
    EXPECT_EQ(Gone->Delete(Gone), EFI_SUCCESS);
    EFI_FILE_PROTOCOL* New = Open(Root, Case.New, CREATE);
    EXPECT_EQ(New->Close(New), EFI_SUCCESS);
    std::vector<std::u16string> Names = List(Root);
    std::vector<std::u16string> Kept;
    for (const char16_t* Name : {u"a.txt", u"B.TXT", u"c.txt", u"thirteen.char"}) {
      if (std::u16string(Name) != Case.Gone) Kept.push_back(Name);
    }
    std::vector<std::u16string> Expected = Kept;
    if (Case.FillsTheHole) {
      size_t Hole = std::u16string(Case.Gone) == u"B.TXT" ? 1 : 3;
      Expected.insert(Expected.begin() + static_cast<std::ptrdiff_t>(Hole), Case.New);
      Expected.push_back(u"z");
    } else {
      Expected.push_back(u"z");
      Expected.push_back(Case.New);
    }
    EXPECT_EQ(Names, Expected) << std::string(Case.New, Case.New + 1) << (Case.UBoot ? " on U-Boot" : "");
  }
}

TEST_F(VOLUME_TEST, NamesFollowFatRules) {
  std::string Dir = MakeDirectory();
  WriteHostFile(Dir + "/file.txt", "f");
  EFI_FILE_PROTOCOL* Root = Mount(Dir);
  // A file is no directory: nothing opens from its handle, not even a name
  // that exists beside it, so that no path can walk through a file.
  EFI_FILE_PROTOCOL* File = Open(Root, u"file.txt", READ_WRITE);
  EFI_FILE_PROTOCOL* Bad = nullptr;
  for (UINT64 Mode : {READ, CREATE}) {
    EXPECT_EQ(File->Open(File, &Bad, u"file.txt", Mode, 0), EFI_NOT_FOUND);
    EXPECT_EQ(File->Open(File, &Bad, u"new.txt", Mode, 0), EFI_NOT_FOUND);
    EXPECT_EQ(File->Open(File, &Bad, u"\\file.txt", Mode, 0), EFI_NOT_FOUND);
  }
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);
  EXPECT_FALSE(HostExists(Dir + "/new.txt"));

  // Trailing dots and blanks are no part of a name, made or looked up.
  EFI_FILE_PROTOCOL* Dotted = Open(Root, u"dots. .", CREATE);
  EXPECT_EQ(InfoName(Info(Dotted, EFI_FILE_INFO::GUID)), u"dots");
  EXPECT_EQ(Dotted->Close(Dotted), EFI_SUCCESS);
  EXPECT_TRUE(HostExists(Dir + "/dots"));
  EFI_FILE_PROTOCOL* Again = Open(Root, u"file.txt...", READ);
  EXPECT_EQ(Again->Close(Again), EFI_SUCCESS);
  for (const char16_t* Name : {u"...", u"  ", u". .", u"a|b", u"a\x01b"}) {
    EXPECT_EQ(Root->Open(Root, &Bad, Name, CREATE, 0), EFI_INVALID_PARAMETER);
  }
  // Characters 8.3 cannot hold are fine in a long name.
  EFI_FILE_PROTOCOL* Long = Open(Root, u"a+b;c=d,e[1] f", CREATE);
  EXPECT_EQ(Long->Close(Long), EFI_SUCCESS);
}

TEST_F(VOLUME_TEST, UBootVolumeKeepsOnlyWhatUBootKeeps) {
  std::string Dir = MakeDirectory();
  WriteHostFile(Dir + "/old.txt", "0123456789");
  VOLUME_OPTIONS Options;
  Options.UBootFat = true;
  EFI_FILE_PROTOCOL* Root = Mount(Dir, Options);

  EFI_FILE_PROTOCOL* Old = Open(Root, u"old.txt", READ_WRITE);
  EFI_FILE_INFO Before = FileInfo(Old);
  EXPECT_EQ(Before.PhysicalSize, 10u);
  EXPECT_NE(Before.ModificationTime.Month, 0);
  // Attribute and time changes answer success and change nothing; renames
  // and size changes are refused.
  EFI_FILE_INFO Changed = Before;
  Changed.Attribute |= EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN;
  Changed.ModificationTime.Year = 2001;
  EXPECT_EQ(SetFileInfo(Old, Changed, u"old.txt"), EFI_SUCCESS);
  EFI_FILE_INFO After = FileInfo(Old);
  EXPECT_EQ(After.Attribute, Before.Attribute);
  EXPECT_EQ(After.ModificationTime.Year, Before.ModificationTime.Year);
  EXPECT_EQ(SetFileInfo(Old, Before, u"renamed.txt"), EFI_ACCESS_DENIED);
  EXPECT_EQ(SetFileInfo(Old, Before, u"OLD.TXT"), EFI_ACCESS_DENIED);
  Changed = Before;
  Changed.FileSize = 4;
  EXPECT_EQ(SetFileInfo(Old, Changed, u"old.txt"), EFI_ACCESS_DENIED);
  // Writing dates nothing.
  ASSERT_EQ(Write(Old, "x"), EFI_SUCCESS);
  EXPECT_EQ(FileInfo(Old).ModificationTime.Year, Before.ModificationTime.Year);
  EXPECT_EQ(Old->Close(Old), EFI_SUCCESS);
  EXPECT_TRUE(HostExists(Dir + "/old.txt"));

  // What it makes has the zero FAT date and the archive bit, asked for or not.
  EFI_FILE_PROTOCOL* New = Open(Root, u"new.txt", CREATE, EFI_FILE_READ_ONLY);
  ASSERT_EQ(Write(New, "abc"), EFI_SUCCESS);
  EFI_FILE_INFO Made = FileInfo(New);
  EXPECT_EQ(Made.Attribute, EFI_FILE_ARCHIVE);
  EXPECT_EQ(Made.PhysicalSize, 3u);
  for (const EFI_TIME& Time : {Made.CreateTime, Made.ModificationTime, Made.LastAccessTime}) {
    EXPECT_EQ(Time.Year, 1980);
    EXPECT_EQ(Time.Month, 0);
    EXPECT_EQ(Time.Day, 0);
  }
  EXPECT_EQ(New->Close(New), EFI_SUCCESS);
  EFI_FILE_PROTOCOL* Folder = Open(Root, u"folder", CREATE, EFI_FILE_DIRECTORY);
  EFI_FILE_INFO FolderInfo = FileInfo(Folder);
  EXPECT_EQ(FolderInfo.Attribute, EFI_FILE_DIRECTORY | EFI_FILE_ARCHIVE);
  EXPECT_EQ(FolderInfo.PhysicalSize, 0u);
  EXPECT_EQ(Folder->Close(Folder), EFI_SUCCESS);

  // The label stays, and blocks are 512 bytes.
  std::vector<UINT8> Volume = Info(Root, EFI_FILE_SYSTEM_INFO::GUID);
  EFI_FILE_SYSTEM_INFO Fixed;
  std::memcpy(&Fixed, Volume.data(), SIZE_OF_EFI_FILE_SYSTEM_INFO);
  EXPECT_EQ(Fixed.BlockSize, 512u);
  EXPECT_EQ(Root->SetInfo(Root, &EFI_FILE_SYSTEM_INFO::GUID, Volume.size(), Volume.data()), EFI_UNSUPPORTED);
  const char16_t Label[] = u"NAME";
  EXPECT_EQ(Root->SetInfo(Root, &EFI_FILE_SYSTEM_VOLUME_LABEL::GUID, sizeof(Label), Label), EFI_UNSUPPORTED);
}

TEST_F(VOLUME_TEST, RenameResizeAndDelete) {
  std::string Dir = MakeDirectory();
  std::filesystem::create_directory(Dir + "/dest");
  WriteHostFile(Dir + "/other.txt", "o");
  EFI_FILE_PROTOCOL* Root = Mount(Dir);
  EFI_FILE_PROTOCOL* File = Open(Root, u"old.txt", CREATE);
  ASSERT_EQ(Write(File, "0123456789"), EFI_SUCCESS);

  EFI_FILE_INFO Fixed = FileInfo(File);
  EXPECT_EQ(SetFileInfo(File, Fixed, u"OTHER.TXT"), EFI_ACCESS_DENIED);
  EXPECT_EQ(SetFileInfo(File, Fixed, u"bad:name"), EFI_INVALID_PARAMETER);
  EXPECT_EQ(SetFileInfo(File, Fixed, u"New.txt"), EFI_SUCCESS);
  EXPECT_TRUE(HostExists(Dir + "/New.txt"));
  EXPECT_FALSE(HostExists(Dir + "/old.txt"));
  // A name with a path moves the file, relative to its directory or from the root.
  EXPECT_EQ(SetFileInfo(File, Fixed, u"dest\\moved.txt"), EFI_SUCCESS);
  EXPECT_TRUE(HostExists(Dir + "/dest/moved.txt"));
  EXPECT_EQ(SetFileInfo(File, Fixed, u"\\back.txt"), EFI_SUCCESS);
  EXPECT_TRUE(HostExists(Dir + "/back.txt"));

  Fixed.FileSize = 4;
  EXPECT_EQ(SetFileInfo(File, Fixed, u"back.txt"), EFI_SUCCESS);
  EXPECT_EQ(ReadHostFile(Dir + "/back.txt"), "0123");
  Fixed.Attribute = EFI_FILE_DIRECTORY;
  EXPECT_EQ(SetFileInfo(File, Fixed, u"back.txt"), EFI_ACCESS_DENIED);
  Fixed.Attribute = 0x40;
  EXPECT_EQ(SetFileInfo(File, Fixed, u"back.txt"), EFI_INVALID_PARAMETER);

  EXPECT_EQ(File->Delete(File), EFI_SUCCESS);
  EXPECT_FALSE(HostExists(Dir + "/back.txt"));

  // A directory with something in it stays, and the handle is closed all the same.
  EFI_FILE_PROTOCOL* Dest = Open(Root, u"dest", READ_WRITE);
  EFI_FILE_PROTOCOL* Inside = Open(Dest, u"keep", CREATE, EFI_FILE_HIDDEN);
  EXPECT_EQ(Inside->Close(Inside), EFI_SUCCESS);
  EXPECT_EQ(Dest->Delete(Dest), EFI_WARN_DELETE_FAILURE);
  EXPECT_TRUE(HostExists(Dir + "/dest"));
  Inside = Open(Root, u"dest\\keep", READ);
  EXPECT_EQ(FileInfo(Inside).Attribute, EFI_FILE_HIDDEN | EFI_FILE_ARCHIVE);
  // Emptied, it goes, and the sidecar with it.
  EXPECT_EQ(Inside->Close(Inside), EFI_SUCCESS);
  Inside = Open(Root, u"dest\\keep", READ_WRITE);
  EXPECT_EQ(Inside->Delete(Inside), EFI_SUCCESS);
  Dest = Open(Root, u"dest", READ_WRITE);
  EXPECT_EQ(Dest->Delete(Dest), EFI_SUCCESS);
  EXPECT_FALSE(HostExists(Dir + "/dest"));
  // So does a file opened for reading only.
  EFI_FILE_PROTOCOL* ReadOnly = Open(Root, u"other.txt", READ);
  EXPECT_EQ(ReadOnly->Delete(ReadOnly), EFI_WARN_DELETE_FAILURE);
  EXPECT_TRUE(HostExists(Dir + "/other.txt"));
}

TEST_F(VOLUME_TEST, TimesComeFromTheFirmwareClock) {
  std::string Dir = MakeDirectory();
  WriteHostFile(Dir + "/old.txt", "x");
  EFI_FILE_PROTOCOL* Root = Mount(Dir);
  EFI_TIME Now{};
  ASSERT_EQ(RT()->GetTime(&Now, nullptr), EFI_SUCCESS);

  // What the firmware writes carries the firmware's time, as a FAT driver
  // stamps it from the real-time clock.
  EFI_FILE_PROTOCOL* File = Open(Root, u"new.txt", CREATE);
  ASSERT_EQ(Write(File, "data"), EFI_SUCCESS);
  EFI_FILE_INFO Fixed = FileInfo(File);
  EXPECT_EQ(Fixed.ModificationTime.Year, Now.Year);
  EXPECT_EQ(Fixed.ModificationTime.Month, Now.Month);
  EXPECT_EQ(Fixed.ModificationTime.Day, Now.Day);
  EXPECT_EQ(Fixed.ModificationTime.Hour, Now.Hour);
  EXPECT_EQ(Fixed.ModificationTime.TimeZone, EFI_UNSPECIFIED_TIMEZONE);

  // A time set through SetInfo is kept as given; zeros leave a time alone.
  EFI_TIME Set{};
  Set.Year = 2020;
  Set.Month = 5;
  Set.Day = 6;
  Set.Hour = 7;
  Set.Minute = 8;
  Set.Second = 9;
  Fixed.ModificationTime = Set;
  Fixed.LastAccessTime = EFI_TIME{};
  Fixed.CreateTime = EFI_TIME{};
  ASSERT_EQ(SetFileInfo(File, Fixed, u"new.txt"), EFI_SUCCESS);
  EFI_FILE_INFO After = FileInfo(File);
  EXPECT_EQ(After.ModificationTime.Year, 2020);
  EXPECT_EQ(After.ModificationTime.Month, 5);
  EXPECT_EQ(After.ModificationTime.Day, 6);
  EXPECT_EQ(After.ModificationTime.Hour, 7);
  EXPECT_EQ(After.ModificationTime.Minute, 8);
  EXPECT_EQ(After.ModificationTime.Second, 9);
  Set.Month = 13;
  Fixed.ModificationTime = Set;
  EXPECT_EQ(SetFileInfo(File, Fixed, u"new.txt"), EFI_INVALID_PARAMETER);
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);

  // Entries coming and going, and attributes set on them, leave the times of
  // their directory alone, as on FAT.
  std::filesystem::create_directory(Dir + "/sub");
  timespec Old[2] = {{978307200, 0}, {978307200, 0}};  // 2001-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, (Dir + "/sub").c_str(), Old, 0), 0);
  EFI_FILE_PROTOCOL* Sub = Open(Root, u"sub", READ_WRITE);
  EFI_FILE_PROTOCOL* Inner = Open(Sub, u"inner.txt", CREATE, EFI_FILE_HIDDEN);
  EXPECT_EQ(Inner->Delete(Inner), EFI_SUCCESS);
  Inner = Open(Sub, u"again", CREATE, EFI_FILE_DIRECTORY | EFI_FILE_SYSTEM);
  EXPECT_EQ(Inner->Close(Inner), EFI_SUCCESS);
  EXPECT_EQ(FileInfo(Sub).ModificationTime.Year, 2001);
  EXPECT_EQ(Sub->Close(Sub), EFI_SUCCESS);
}

TEST_F(VOLUME_TEST, AttributesAndLabelOutliveTheRun) {
  std::string Dir = MakeDirectory();
  {
    EFI_FILE_PROTOCOL* Root = Mount(Dir);
    EFI_FILE_PROTOCOL* File = Open(Root, u"sys.bin", CREATE, EFI_FILE_HIDDEN | EFI_FILE_SYSTEM);
    EXPECT_EQ(FileInfo(File).Attribute, EFI_FILE_HIDDEN | EFI_FILE_SYSTEM | EFI_FILE_ARCHIVE);
    EFI_FILE_INFO Fixed = FileInfo(File);
    Fixed.Attribute = EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN;
    ASSERT_EQ(SetFileInfo(File, Fixed, u"sys.bin"), EFI_SUCCESS);
    EXPECT_EQ(File->Close(File), EFI_SUCCESS);

    std::u16string Label = u"MYDISK";
    std::vector<UINT8> LabelBytes((Label.size() + 1) * 2, 0);
    std::memcpy(LabelBytes.data(), Label.data(), Label.size() * 2);
    EXPECT_EQ(Root->SetInfo(Root, &EFI_FILE_SYSTEM_VOLUME_LABEL::GUID, LabelBytes.size(), LabelBytes.data()),
              EFI_SUCCESS);
  }
  // A second volume over the same directory, as in a later run, sees what was kept.
  EFI_FILE_PROTOCOL* Root = Mount(Dir);
  EXPECT_EQ(List(Root), (std::vector<std::u16string>{u"sys.bin"}));
  EFI_FILE_PROTOCOL* File = Open(Root, u"SYS.BIN", READ);
  EXPECT_EQ(FileInfo(File).Attribute, EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN);
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);
  // A read-only file does not open for writing, nor is it renamed.
  EFI_FILE_PROTOCOL* Denied = nullptr;
  EXPECT_EQ(Root->Open(Root, &Denied, u"sys.bin", READ_WRITE, 0), EFI_ACCESS_DENIED);

  std::vector<UINT8> SystemInfo = Info(Root, EFI_FILE_SYSTEM_INFO::GUID);
  EFI_FILE_SYSTEM_INFO Fixed;
  std::memcpy(&Fixed, SystemInfo.data(), SIZE_OF_EFI_FILE_SYSTEM_INFO);
  EXPECT_EQ(Fixed.ReadOnly, FALSE);
  EXPECT_EQ(Fixed.Size, SystemInfo.size());
  std::u16string Label((SystemInfo.size() - SIZE_OF_EFI_FILE_SYSTEM_INFO) / 2 - 1, u'\0');
  std::memcpy(Label.data(), SystemInfo.data() + SIZE_OF_EFI_FILE_SYSTEM_INFO, Label.size() * 2);
  EXPECT_EQ(Label, u"MYDISK");
  EXPECT_EQ(Info(Root, EFI_FILE_SYSTEM_VOLUME_LABEL::GUID).size(), 14u);
}

TEST_F(VOLUME_TEST, ReadOnlyVolume) {
  std::string Dir = MakeDirectory();
  WriteHostFile(Dir + "/file.txt", "data");
  VOLUME_OPTIONS Options;
  Options.ReadOnly = true;
  EFI_FILE_PROTOCOL* Root = Mount(Dir, Options);
  EFI_FILE_PROTOCOL* File = nullptr;
  EXPECT_EQ(Root->Open(Root, &File, u"new.txt", CREATE, 0), EFI_WRITE_PROTECTED);
  EXPECT_EQ(Root->Open(Root, &File, u"file.txt", READ_WRITE, 0), EFI_WRITE_PROTECTED);
  File = Open(Root, u"file.txt", READ);
  EXPECT_EQ(ReadAll(File), "data");
  EXPECT_EQ(Write(File, "x"), EFI_WRITE_PROTECTED);
  EFI_FILE_INFO Fixed = FileInfo(File);
  EXPECT_EQ(SetFileInfo(File, Fixed, u"file.txt"), EFI_WRITE_PROTECTED);
  EXPECT_EQ(File->Delete(File), EFI_WARN_DELETE_FAILURE);
  EXPECT_EQ(ReadHostFile(Dir + "/file.txt"), "data");
  std::vector<UINT8> SystemInfo = Info(Root, EFI_FILE_SYSTEM_INFO::GUID);
  EXPECT_EQ(SystemInfo[8], TRUE);
}

TEST_F(VOLUME_TEST, FullVolumeAndFailingWrite) {
  VOLUME_OPTIONS Small;
  Small.FreeBytes = 10;
  EFI_FILE_PROTOCOL* Root = Mount(MakeDirectory(), Small);
  EFI_FILE_PROTOCOL* File = Open(Root, u"f", CREATE);
  UINTN Written = 0;
  EXPECT_EQ(Write(File, "0123456", &Written), EFI_SUCCESS);
  // Only what fits is written.
  EXPECT_EQ(Write(File, "789abc", &Written), EFI_VOLUME_FULL);
  EXPECT_EQ(Written, 3u);
  EXPECT_EQ(FileInfo(File).FileSize, 10u);
  // Overwriting needs no new space.
  ASSERT_EQ(File->SetPosition(File, 0), EFI_SUCCESS);
  EXPECT_EQ(Write(File, "ABC"), EFI_SUCCESS);
  EFI_FILE_PROTOCOL* More = nullptr;
  EXPECT_EQ(Root->Open(Root, &More, u"g", CREATE, 0), EFI_VOLUME_FULL);
  // Deleting gives the space back.
  EXPECT_EQ(File->Delete(File), EFI_SUCCESS);
  More = Open(Root, u"g", CREATE);
  EXPECT_EQ(More->Close(More), EFI_SUCCESS);

  VOLUME_OPTIONS Failing;
  Failing.FailWriteAt = 2;
  std::string Dir = MakeDirectory();
  Root = Mount(Dir, Failing);
  File = Open(Root, u"f", CREATE);
  EXPECT_EQ(Write(File, "one"), EFI_SUCCESS);
  EXPECT_EQ(Write(File, "two", &Written), EFI_DEVICE_ERROR);
  EXPECT_EQ(Written, 0u);
  EXPECT_EQ(Write(File, "three"), EFI_SUCCESS);
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);
  EXPECT_EQ(ReadHostFile(Dir + "/f"), "onethree");
}

TEST_F(VOLUME_TEST, HandlesAndDevicePaths) {
  EFI_HANDLE Sata = nullptr;
  EFI_HANDLE Usb = nullptr;
  Mount(MakeDirectory(), {}, &Sata);
  VOLUME_OPTIONS UsbOptions;
  UsbOptions.Bus = VOLUME_BUS::USB;
  Mount(MakeDirectory(), UsbOptions, &Usb);

  // The file systems come out of the handle database in installation order.
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  ASSERT_EQ(BS()->LocateHandleBuffer(ByProtocol, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, nullptr, &Count, &Handles),
            EFI_SUCCESS);
  ASSERT_EQ(Count, 2u);
  EXPECT_EQ(Handles[0], Sata);
  EXPECT_EQ(Handles[1], Usb);
  ASSERT_EQ(BS()->FreePool(Handles), EFI_SUCCESS);

  auto Path = [&](EFI_HANDLE Handle) {
    VOID* Interface = nullptr;
    EXPECT_EQ(BS()->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
    std::vector<UINT8> Bytes;
    for (auto* P = static_cast<const UINT8*>(Interface);;) {
      UINTN Length = P[2] | (P[3] << 8);
      Bytes.insert(Bytes.end(), P, P + Length);
      if (P[0] == END_DEVICE_PATH_TYPE) return Bytes;
      P += Length;
    }
  };
  // PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,...,0x800,...)
  std::vector<UINT8> SataPath = Path(Sata);
  ASSERT_EQ(SataPath.size(), 12u + 6 + 10 + 42 + 4);
  EXPECT_EQ(SataPath[18], MESSAGING_DEVICE_PATH);
  EXPECT_EQ(SataPath[19], 0x12);
  EXPECT_EQ(SataPath[28], MEDIA_DEVICE_PATH);
  EXPECT_EQ(SataPath[28 + 40], 0x02);
  EXPECT_EQ(SataPath[28 + 41], 0x02);
  std::vector<UINT8> UsbPath = Path(Usb);
  ASSERT_EQ(UsbPath.size(), 12u + 6 + 6 + 42 + 4);
  EXPECT_EQ(UsbPath[19], 0x05);
  EXPECT_EQ(UsbPath[24 + 40], 0x01);

  // The partition handle has Block I/O of the partition and its table entry;
  // the disk handle (the path without HD) Block I/O of the whole disk.
  VOID* Interface = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(Sata, &EFI_BLOCK_IO_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
  auto* PartitionIo = static_cast<EFI_BLOCK_IO_PROTOCOL*>(Interface);
  EXPECT_EQ(PartitionIo->Media->LogicalPartition, TRUE);
  EXPECT_EQ(PartitionIo->Media->BlockSize, 512u);
  UINT32 MediaId = PartitionIo->Media->MediaId;
  // Aligned to the block size, as the media asks.
  alignas(512) std::array<UINT8, 1024> Block;
  Block.fill(0xAA);
  EXPECT_EQ(PartitionIo->ReadBlocks(PartitionIo, MediaId, 0, Block.size(), Block.data()), EFI_SUCCESS);
  EXPECT_EQ(Block[0], 0);
  EXPECT_EQ(PartitionIo->ReadBlocks(PartitionIo, MediaId, PartitionIo->Media->LastBlock, 1024, Block.data()),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(PartitionIo->ReadBlocks(PartitionIo, MediaId, 0, 100, Block.data()), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(PartitionIo->ReadBlocks(PartitionIo, MediaId + 1, 0, 512, Block.data()), EFI_MEDIA_CHANGED);

  VOID* Info = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(Sata, &EFI_PARTITION_INFO_PROTOCOL::GUID, &Info), EFI_SUCCESS);
  auto* Partition = static_cast<EFI_PARTITION_INFO_PROTOCOL*>(Info);
  EXPECT_EQ(Partition->Type, PARTITION_TYPE_GPT);
  EXPECT_EQ(Partition->Info.Gpt.StartingLBA, 0x800u);
  // The GPT entry's unique GUID is the one in the HD node.
  EXPECT_EQ(std::memcmp(&Partition->Info.Gpt.UniquePartitionGUID, SataPath.data() + 28 + 24, 16), 0);
  ASSERT_EQ(BS()->HandleProtocol(Usb, &EFI_PARTITION_INFO_PROTOCOL::GUID, &Info), EFI_SUCCESS);
  EXPECT_EQ(static_cast<EFI_PARTITION_INFO_PROTOCOL*>(Info)->Type, PARTITION_TYPE_MBR);

  std::vector<UINT8> DiskPath(SataPath.begin(), SataPath.begin() + 28);
  DiskPath.insert(DiskPath.end(), {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0});
  auto* Remaining = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(DiskPath.data());
  EFI_HANDLE Disk = nullptr;
  ASSERT_EQ(BS()->LocateDevicePath(&EFI_BLOCK_IO_PROTOCOL::GUID, &Remaining, &Disk), EFI_SUCCESS);
  EXPECT_NE(Disk, Sata);
  VOID* DiskIo = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(Disk, &EFI_BLOCK_IO_PROTOCOL::GUID, &DiskIo), EFI_SUCCESS);
  auto* Whole = static_cast<EFI_BLOCK_IO_PROTOCOL*>(DiskIo);
  EXPECT_EQ(Whole->Media->LogicalPartition, FALSE);
  EXPECT_EQ(Whole->Media->LastBlock, PartitionIo->Media->LastBlock + 0x800 + 33);
  alignas(512) std::array<UINT8, 512> Gpt{};
  ASSERT_EQ(Whole->ReadBlocks(Whole, Whole->Media->MediaId, 1, Gpt.size(), Gpt.data()), EFI_SUCCESS);
  EXPECT_EQ(std::string(Gpt.begin(), Gpt.begin() + 8), "EFI PART");
}

TEST(VOLUME_SPEC_TEST, ParsesOptionsFromTheRight) {
  std::string Directory;
  VOLUME_OPTIONS Options;
  std::string Error;
  ASSERT_TRUE(ParseVolumeSpec("dir,ro,usb", &Directory, &Options, &Error));
  EXPECT_EQ(Directory, "dir");
  EXPECT_TRUE(Options.ReadOnly);
  EXPECT_EQ(Options.Bus, VOLUME_BUS::USB);
  ASSERT_TRUE(ParseVolumeSpec("a,b,fail-write=3,free=100", &Directory, &Options, &Error));
  EXPECT_EQ(Directory, "a,b");
  EXPECT_EQ(Options.FailWriteAt, 3u);
  EXPECT_EQ(Options.FreeBytes, 100u);
  EXPECT_FALSE(Options.ReadOnly);
  ASSERT_TRUE(ParseVolumeSpec("x,full", &Directory, &Options, &Error));
  EXPECT_EQ(Options.FreeBytes, 0u);
  EXPECT_FALSE(Options.UBootFat);
  ASSERT_TRUE(ParseVolumeSpec("x,uboot,usb", &Directory, &Options, &Error));
  EXPECT_TRUE(Options.UBootFat);
  for (const char* Bad : {",ro", "dir,fail-write=0", "dir,free=x", "dir,", "dir,speed=3"}) {
    EXPECT_FALSE(ParseVolumeSpec(Bad, &Directory, &Options, &Error)) << Bad;
  }
}

}  // namespace
}  // namespace hostfw
