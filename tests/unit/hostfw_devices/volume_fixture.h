// A firmware fixture with volumes over fresh host directories (header only:
// the unit-test runner takes its sources from *_test.cpp files).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostfw/devices/devices.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/simple_file_system.h"

namespace hostfw {

// Lets a test use a host directory as a UEFI volume. A test makes a directory, fills it through
// the host-side helpers, mounts it, and works from the returned root through the image-side ones.
// Directories and roots are remembered as they are made, and TearDown gives them back. The
// image-side helpers check each status with EXPECT, so a failed call is recorded but does not end
// the helper.
class VOLUME_TEST : public FIRMWARE_TEST {
 protected:
  void TearDown() override;

  // A new empty host directory, removed with everything in it after the test.
  std::string MakeDirectory();
  // Installs a volume over Directory and opens its root.
  EFI_FILE_PROTOCOL* Mount(const std::string& Directory, const VOLUME_OPTIONS& Options = {},
                           EFI_HANDLE* Handle = nullptr);

  // Host-side helpers.
  static void WriteHostFile(const std::string& Path, const std::string& Content);
  static std::string ReadHostFile(const std::string& Path);
  static bool HostExists(const std::string& Path);

  // Image-side helpers; each asserts the calls succeed.
  EFI_FILE_PROTOCOL* Open(EFI_FILE_PROTOCOL* From, const char16_t* Name, UINT64 Mode, UINT64 Attributes = 0);
  static std::vector<UINT8> Info(EFI_FILE_PROTOCOL* File, const EFI_GUID& Type);
  static EFI_FILE_INFO FileInfo(EFI_FILE_PROTOCOL* File);
  static std::u16string InfoName(const std::vector<UINT8>& Record);
  // The names a directory read returns, in order.
  static std::vector<std::u16string> List(EFI_FILE_PROTOCOL* Directory);

 private:
  std::vector<std::string> Directories;
  // Roots that Mount has handed out. TearDown closes each of them, so a test must not close one
  // itself.
  std::vector<EFI_FILE_PROTOCOL*> Roots;
};

inline void VOLUME_TEST::TearDown() {
  // The order matters: the roots are closed while the firmware is still up, and the directories go
  // last, when no volume lies over them any more.
  for (EFI_FILE_PROTOCOL* Root : Roots) (void)Root->Close(Root);
  FIRMWARE_TEST::TearDown();
  for (const std::string& Directory : Directories) std::filesystem::remove_all(Directory);
}

inline std::string VOLUME_TEST::MakeDirectory() {
  // mkdtemp writes the unique name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char Template[] = "/tmp/hostfw-volume-XXXXXX";
  std::string Directory = mkdtemp(Template);
  Directories.push_back(Directory);
  return Directory;
}

inline EFI_FILE_PROTOCOL* VOLUME_TEST::Mount(const std::string& Directory, const VOLUME_OPTIONS& Options,
                                             EFI_HANDLE* Handle) {
  EFI_HANDLE Partition = nullptr;
  EXPECT_EQ(InstallVolume(Directory, Options, &Partition), EFI_SUCCESS);
  // The volume stays until the fixture removes the devices.
  AcceptLiveState();
  if (Handle != nullptr) *Handle = Partition;
  VOID* Interface = nullptr;
  EXPECT_EQ(BS()->HandleProtocol(Partition, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
  auto* Fs = static_cast<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*>(Interface);
  EFI_FILE_PROTOCOL* Root = nullptr;
  EXPECT_EQ(Fs->OpenVolume(Fs, &Root), EFI_SUCCESS);
  Roots.push_back(Root);
  return Root;
}

inline void VOLUME_TEST::WriteHostFile(const std::string& Path, const std::string& Content) {
  std::ofstream File(Path, std::ios::binary | std::ios::trunc);
  File << Content;
}

inline std::string VOLUME_TEST::ReadHostFile(const std::string& Path) {
  // A file that cannot be opened gives an empty string, the same as an empty file; HostExists
  // tells the two apart.
  std::ifstream File(Path, std::ios::binary);
  std::ostringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

inline bool VOLUME_TEST::HostExists(const std::string& Path) {
  struct stat Info;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return lstat(Path.c_str(), &Info) == 0;
}

inline EFI_FILE_PROTOCOL* VOLUME_TEST::Open(EFI_FILE_PROTOCOL* From, const char16_t* Name, UINT64 Mode,
                                            UINT64 Attributes) {
  // Unlike a root from Mount, this file is not remembered by the fixture, so the caller has to
  // close it.
  EFI_FILE_PROTOCOL* File = nullptr;
  EFI_STATUS Status = From->Open(From, &File, Name, Mode, Attributes);
  EXPECT_EQ(Status, EFI_SUCCESS);
  return File;
}

inline std::vector<UINT8> VOLUME_TEST::Info(EFI_FILE_PROTOCOL* File, const EFI_GUID& Type) {
  UINTN Size = 0;
  // The first call passes no buffer and must fail with the size needed; the second fills a buffer
  // of exactly that size and must not report another one.
  EXPECT_EQ(File->GetInfo(File, &Type, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<UINT8> Record(Size);
  EXPECT_EQ(File->GetInfo(File, &Type, &Size, Record.data()), EFI_SUCCESS);
  EXPECT_EQ(Size, Record.size());
  return Record;
}

inline EFI_FILE_INFO VOLUME_TEST::FileInfo(EFI_FILE_PROTOCOL* File) {
  std::vector<UINT8> Record = Info(File, EFI_FILE_INFO::GUID);
  EFI_FILE_INFO Fixed{};
  // The record is the fixed fields followed by a name of varying length. Only the fixed part is
  // copied; InfoName gets the name from the record.
  std::memcpy(&Fixed, Record.data(), SIZE_OF_EFI_FILE_INFO);
  return Fixed;
}

inline std::u16string VOLUME_TEST::InfoName(const std::vector<UINT8>& Record) {
  // What follows the fixed part is the name in two-byte units with its terminator: 12 bytes for
  // "a.txt" give 12 / 2 - 1 = 5 characters. The record must hold at least the terminator, or the
  // unsigned subtraction wraps.
  std::u16string Name((Record.size() - SIZE_OF_EFI_FILE_INFO) / 2 - 1, u'\0');
  std::memcpy(Name.data(), Record.data() + SIZE_OF_EFI_FILE_INFO, Name.size() * 2);
  return Name;
}

inline std::vector<std::u16string> VOLUME_TEST::List(EFI_FILE_PROTOCOL* Directory) {
  std::vector<std::u16string> Names;
  // Back to the first entry, so that a directory can be listed more than once.
  EXPECT_EQ(Directory->SetPosition(Directory, 0), EFI_SUCCESS);
  for (;;) {
    // Room for a name of 255 characters and its terminator.
    std::vector<UINT8> Record(SIZE_OF_EFI_FILE_INFO + 512);
    UINTN Size = Record.size();
    EXPECT_EQ(Directory->Read(Directory, &Size, Record.data()), EFI_SUCCESS);
    // A successful read of zero bytes marks the end of the directory.
    if (Size == 0) return Names;
    // Cut to what was read, because InfoName takes the length of the name from the size of the
    // record.
    Record.resize(Size);
    Names.push_back(InfoName(Record));
  }
}

}  // namespace hostfw
