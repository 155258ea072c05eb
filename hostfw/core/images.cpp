#include "hostfw/core/images.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostfw/core/private_files.h"
#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/load_file.h"
#include "platform/uefi/protocols/simple_file_system.h"

namespace hostfw {
namespace {

struct IMAGE_EXTENT {
  const char* Path;
  uintptr_t Base = 0;
  uint64_t Size = 0;
};

int FindExtent(dl_phdr_info* Info, size_t, void* Context) {
  auto* Extent = static_cast<IMAGE_EXTENT*>(Context);
  if (Info->dlpi_name == nullptr || std::strcmp(Info->dlpi_name, Extent->Path) != 0) return 0;
  uintptr_t Low = UINTPTR_MAX, High = 0;
  for (int I = 0; I < Info->dlpi_phnum; ++I) {
    const ElfW(Phdr)& P = Info->dlpi_phdr[I];
    if (P.p_type != PT_LOAD) continue;
    if (P.p_vaddr < Low) Low = P.p_vaddr;
    if (P.p_vaddr + P.p_memsz > High) High = P.p_vaddr + P.p_memsz;
  }
  if (Low < High) {
    Extent->Base = Info->dlpi_addr + Low;
    Extent->Size = High - Low;
  }
  return 1;
}

void DeletePrivateFile(const std::string& Path) {
  unlink(Path.c_str());
  UntrackPrivateFile(Path);
}

SCRIPTED_IMAGE_HANDLER gScriptedImages = nullptr;

std::string PrivateDirectory() {
  const char* Dir = std::getenv("TMPDIR");
  return Dir != nullptr && *Dir != '\0' ? Dir : "/tmp";
}

}  // namespace

void SetScriptedImageHandler(SCRIPTED_IMAGE_HANDLER Handler) { gScriptedImages = Handler; }

IMAGES::IMAGES(HANDLE_DATABASE& Handles, MEMORY& Memory, EVENTS& Events, EFI_SYSTEM_TABLE* SystemTable)
    : Handles(Handles), Memory(Memory), Events(Events), SystemTable(SystemTable) {
  FirmwareLoaded.Revision = EFI_LOADED_IMAGE_PROTOCOL_REVISION;
  FirmwareLoaded.SystemTable = SystemTable;
  FirmwareLoaded.ImageCodeType = EfiBootServicesCode;
  FirmwareLoaded.ImageDataType = EfiBootServicesData;
  (void)Handles.InstallProtocolInterface(&Firmware, &EFI_LOADED_IMAGE_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                         &FirmwareLoaded);
}

IMAGES::~IMAGES() {
  while (!Images.empty()) Release(Images.begin()->first);
  if (Firmware != nullptr) (void)Handles.UninstallProtocolInterface(Firmware, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &FirmwareLoaded);
}

IMAGES::IMAGE* IMAGES::Find(EFI_HANDLE Handle) const {
  auto It = Images.find(Handle);
  return It == Images.end() ? nullptr : It->second.get();
}

namespace {

// SetPosition to this moves to the end of a file (UEFI 2.10, 13.5.12).
constexpr UINT64 END_OF_FILE_POSITION = 0xFFFFFFFFFFFFFFFFULL;

}  // namespace

EFI_STATUS IMAGES::ReadFromLoadFile(EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN BootPolicy, std::vector<uint8_t>& Bytes,
                                    EFI_HANDLE& Device, EFI_DEVICE_PATH_PROTOCOL*& FilePart) {
  // A device that loads files itself (network boot): boot options use Load
  // File, other loads Load File 2 (UEFI 2.10, 7.4.1).
  EFI_DEVICE_PATH_PROTOCOL* Remaining = Path;
  const EFI_GUID& Protocol = BootPolicy ? EFI_LOAD_FILE_PROTOCOL::GUID : EFI_LOAD_FILE2_PROTOCOL::GUID;
  if (EFI_ERROR(Handles.LocateDevicePath(&Protocol, &Remaining, &Device))) return EFI_NOT_FOUND;
  void* Interface = nullptr;
  if (EFI_ERROR(Handles.HandleProtocol(Device, &Protocol, &Interface))) return EFI_NOT_FOUND;
  auto* Loader = static_cast<EFI_LOAD_FILE_PROTOCOL*>(Interface);
  UINTN Size = 0;
  EFI_STATUS Status = Loader->LoadFile(Loader, Remaining, BootPolicy, &Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) return EFI_ERROR(Status) ? Status : EFI_LOAD_ERROR;
  Bytes.resize(Size);
  Status = Loader->LoadFile(Loader, Remaining, BootPolicy, &Size, Bytes.data());
  if (EFI_ERROR(Status)) return Status;
  Bytes.resize(Size);
  FilePart = Remaining;
  return EFI_SUCCESS;
}

EFI_STATUS IMAGES::ReadFromDevicePath(EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN BootPolicy, std::vector<uint8_t>& Bytes,
                                      EFI_HANDLE& Device, EFI_DEVICE_PATH_PROTOCOL*& FilePart) {
  // As a real firmware: find the volume that owns the leading part of the
  // path, then open the file the remaining file-path nodes name.
  EFI_DEVICE_PATH_PROTOCOL* Remaining = Path;
  EFI_STATUS Status = Handles.LocateDevicePath(&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Remaining, &Device);
  if (EFI_ERROR(Status)) return ReadFromLoadFile(Path, BootPolicy, Bytes, Device, FilePart);
  std::u16string Name;
  if (!FilePathText(Remaining, Name) || Name.empty()) return EFI_NOT_FOUND;
  FilePart = Remaining;
  void* Interface = nullptr;
  Status = Handles.HandleProtocol(Device, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Interface);
  if (EFI_ERROR(Status)) return EFI_NOT_FOUND;
  auto* Volume = static_cast<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*>(Interface);
  EFI_FILE_PROTOCOL* Root = nullptr;
  Status = Volume->OpenVolume(Volume, &Root);
  if (EFI_ERROR(Status)) return Status;
  EFI_FILE_PROTOCOL* File = nullptr;
  Status = Root->Open(Root, &File, Name.c_str(), EFI_FILE_MODE_READ, 0);
  (void)Root->Close(Root);
  if (EFI_ERROR(Status)) return Status;
  // The end position gives the size, so the whole file comes in one read; the
  // buffer still grows if more arrives. A directory has no end position and
  // reads as directory entries, never as an image.
  UINT64 End = 0;
  if (!EFI_ERROR(File->SetPosition(File, END_OF_FILE_POSITION)) && !EFI_ERROR(File->GetPosition(File, &End)))
    (void)File->SetPosition(File, 0);
  // One byte beyond the size, so that the read which finds the end needs no growth.
  Bytes.resize(End < (1u << 16) ? (1u << 16) : End + 1);
  size_t Done = 0;
  for (;;) {
    if (Done == Bytes.size()) Bytes.resize(Bytes.size() * 2);
    UINTN Size = Bytes.size() - Done;
    Status = File->Read(File, &Size, Bytes.data() + Done);
    if (EFI_ERROR(Status) || Size == 0) break;
    Done += Size;
  }
  Bytes.resize(Done);
  (void)File->Close(File);
  // A directory reads as directory entries, never as an image.
  return EFI_ERROR(Status) ? Status : EFI_SUCCESS;
}

namespace {

constexpr UINT8 HW_MEMMAP_DP = 0x03;

bool IsMemoryMapped(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return Node->Type == HARDWARE_DEVICE_PATH && Node->SubType == HW_MEMMAP_DP;
}

}  // namespace

void IMAGES::RememberMemoryImage(const EFI_DEVICE_PATH_PROTOCOL* Path, std::vector<uint8_t>&& Bytes) {
  if (!IsMemoryMapped(Path)) return;
  for (const auto& [Known, Content] : MemoryImages)
    if (MatchPrefix(AsPath(Known), Path) >= 0 && Content == Bytes) return;
  DEVICE_PATH_BYTES Node(reinterpret_cast<const uint8_t*>(Path), reinterpret_cast<const uint8_t*>(Path) + NodeLength(Path));
  AppendEnd(Node);
  MemoryImages.emplace_back(std::move(Node), std::move(Bytes));
}

bool IMAGES::ReadFromMemoryPath(const EFI_DEVICE_PATH_PROTOCOL* Path, std::vector<uint8_t>& Bytes) const {
  if (!IsMemoryMapped(Path)) return false;
  // The latest image handed over at that address is what memory holds there.
  for (auto It = MemoryImages.rbegin(); It != MemoryImages.rend(); ++It) {
    if (MatchPrefix(AsPath(It->first), Path) >= 0) {
      Bytes = It->second;
      return true;
    }
  }
  return false;
}

EFI_STATUS IMAGES::Instantiate(IMAGE& Image, const std::vector<uint8_t>& Bytes) {
  if (Bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(Bytes.data(), ELFMAG, SELFMAG) != 0) {
    EFI_IMAGE_ENTRY_POINT Entry = gScriptedImages == nullptr ? nullptr : gScriptedImages(Bytes);
    if (Entry == nullptr) return EFI_LOAD_ERROR;
    Image.Script = Bytes;
    Image.Entry = Entry;
    Image.Subsystem = EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION;
    Image.Loaded.ImageBase = Image.Script.data();
    Image.Loaded.ImageSize = Image.Script.size();
    return EFI_SUCCESS;
  }
  Elf64_Ehdr Header;
  std::memcpy(&Header, Bytes.data(), sizeof(Header));
  if (Header.e_type != ET_DYN) return EFI_LOAD_ERROR;
  if (Header.e_ident[EI_CLASS] != ELFCLASS64 || Header.e_machine != EM_X86_64) return EFI_UNSUPPORTED;

  std::string Template = PrivateDirectory() + "/uefi-host-image-XXXXXX.efi";
  int Fd = mkstemps(Template.data(), 4);
  if (Fd < 0) return EFI_OUT_OF_RESOURCES;
  TrackPrivateFile(Template);
  size_t Written = 0;
  while (Written < Bytes.size()) {
    ssize_t N = write(Fd, Bytes.data() + Written, Bytes.size() - Written);
    if (N <= 0) break;
    Written += static_cast<size_t>(N);
  }
  close(Fd);
  if (Written != Bytes.size()) {
    DeletePrivateFile(Template);
    return EFI_OUT_OF_RESOURCES;
  }
  void* Library = dlopen(Template.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (Library == nullptr) {
    std::fprintf(stderr, "uefi-host: LoadImage: %s\n", dlerror());
    DeletePrivateFile(Template);
    return EFI_LOAD_ERROR;
  }
  void* Entry = dlsym(Library, "EfiMain");
  auto* Subsystem = static_cast<const uint16_t*>(dlsym(Library, "EfiImageSubsystem"));
  EFI_STATUS Status = EFI_SUCCESS;
  if (Entry == nullptr || Subsystem == nullptr)
    Status = EFI_LOAD_ERROR;
  else if (*Subsystem < EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION || *Subsystem > EFI_IMAGE_SUBSYSTEM_EFI_RUNTIME_DRIVER)
    Status = EFI_UNSUPPORTED;
  if (EFI_ERROR(Status)) {
    dlclose(Library);
    DeletePrivateFile(Template);
    return Status;
  }
  Image.Library = Library;
  Image.PrivatePath = Template;
  Image.Entry = reinterpret_cast<EFI_IMAGE_ENTRY_POINT>(Entry);
  Image.Subsystem = *Subsystem;
  IMAGE_EXTENT Extent{Template.c_str()};
  dl_iterate_phdr(FindExtent, &Extent);
  Image.Loaded.ImageBase = reinterpret_cast<void*>(Extent.Base);
  Image.Loaded.ImageSize = Extent.Size;
  return EFI_SUCCESS;
}

EFI_STATUS IMAGES::LoadImage(BOOLEAN BootPolicy, EFI_HANDLE Parent, EFI_DEVICE_PATH_PROTOCOL* DevicePath, void* Source,
                             UINTN SourceSize, EFI_HANDLE* ImageHandle) {
  if (ImageHandle == nullptr) return EFI_INVALID_PARAMETER;
  if (Handles.InterfaceOf(Parent, EFI_LOADED_IMAGE_PROTOCOL::GUID) == nullptr) return EFI_INVALID_PARAMETER;
  if (DevicePath == nullptr && Source == nullptr) return EFI_NOT_FOUND;
  if (DevicePath != nullptr && DevicePathSize(DevicePath) == 0) return EFI_INVALID_PARAMETER;

  auto Image = std::make_unique<IMAGE>();
  std::vector<uint8_t> Bytes;
  EFI_HANDLE Device = nullptr;
  EFI_DEVICE_PATH_PROTOCOL* FilePart = DevicePath;
  if (Source != nullptr) {
    if (SourceSize == 0) return EFI_LOAD_ERROR;
    const auto* Start = static_cast<const uint8_t*>(Source);
    Bytes.assign(Start, Start + SourceSize);
    if (DevicePath != nullptr) {
      EFI_DEVICE_PATH_PROTOCOL* Remaining = DevicePath;
      if (Handles.LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::GUID, &Remaining, &Device) == EFI_SUCCESS)
        FilePart = Remaining;
      else
        Device = nullptr;
    }
  } else if (!ReadFromMemoryPath(DevicePath, Bytes)) {
    EFI_STATUS Status = ReadFromDevicePath(DevicePath, BootPolicy, Bytes, Device, FilePart);
    if (EFI_ERROR(Status)) return Status;
  }
  EFI_STATUS Status = Instantiate(*Image, Bytes);
  if (EFI_ERROR(Status)) return Status;
  if (Source != nullptr && DevicePath != nullptr) RememberMemoryImage(DevicePath, std::move(Bytes));

  if (DevicePath != nullptr) {
    Image->FullPath = CopyPath(DevicePath);
    Image->FilePath = CopyPath(FilePart);
  }
  EFI_LOADED_IMAGE_PROTOCOL& L = Image->Loaded;
  L.Revision = EFI_LOADED_IMAGE_PROTOCOL_REVISION;
  L.ParentHandle = Parent;
  L.SystemTable = SystemTable;
  L.DeviceHandle = Device;
  L.FilePath = Image->FilePath.empty() ? nullptr
                                       : reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Image->FilePath.data());
  switch (Image->Subsystem) {
    case EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION:
      L.ImageCodeType = EfiLoaderCode;
      L.ImageDataType = EfiLoaderData;
      break;
    case EFI_IMAGE_SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER:
      L.ImageCodeType = EfiBootServicesCode;
      L.ImageDataType = EfiBootServicesData;
      break;
    default:
      L.ImageCodeType = EfiRuntimeServicesCode;
      L.ImageDataType = EfiRuntimeServicesData;
      break;
  }
  EFI_HANDLE Handle = nullptr;
  Status = Handles.InstallProtocolInterface(&Handle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &L);
  if (!EFI_ERROR(Status)) {
    void* PathInterface = Image->FullPath.empty() ? nullptr : Image->FullPath.data();
    Status = Handles.InstallProtocolInterface(&Handle, &EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID,
                                              EFI_NATIVE_INTERFACE, PathInterface);
    if (EFI_ERROR(Status)) (void)Handles.UninstallProtocolInterface(Handle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &L);
  }
  // LoadImage puts an image's HII packages on its handle (UEFI 2.10, 7.4.1).
  Image->HiiPackages = Image->Library == nullptr ? nullptr : dlsym(Image->Library, "EfiHiiPackageList");
  if (!EFI_ERROR(Status) && Image->HiiPackages != nullptr) {
    Status = Handles.InstallProtocolInterface(&Handle, &EFI_HII_PACKAGE_LIST_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                              Image->HiiPackages);
    if (EFI_ERROR(Status)) {
      (void)Handles.UninstallProtocolInterface(Handle, &EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID,
                                               Image->FullPath.empty() ? nullptr : Image->FullPath.data());
      (void)Handles.UninstallProtocolInterface(Handle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &L);
    }
  }
  if (EFI_ERROR(Status)) {
    if (Image->Library != nullptr) {
      dlclose(Image->Library);
      DeletePrivateFile(Image->PrivatePath);
    }
    return Status;
  }
  Image->Handle = Handle;
  uint64_t Total = 0;
  Images.emplace(Handle, std::move(Image));
  for (const auto& [H, I] : Images) Total += I->Loaded.ImageSize;
  Memory.SetImageBytes(Total);
  *ImageHandle = Handle;
  return EFI_SUCCESS;
}

EFI_STATUS IMAGES::StartImage(EFI_HANDLE ImageHandle, UINTN* ExitDataSize, CHAR16** ExitData) {
  IMAGE* Image = Find(ImageHandle);
  if (Image == nullptr || Image->Started) return EFI_INVALID_PARAMETER;
  Image->Started = true;
  Running.push_back(ImageHandle);
  EFI_TPL Tpl = Events.CurrentTpl();
  EFI_STATUS Status = Enter(ImageHandle, Image);
  Image = Find(ImageHandle);
  Running.pop_back();
  // An image that exits at a raised TPL leaves the caller's level intact.
  if (Events.CurrentTpl() > Tpl) Events.RestoreTpl(Tpl);
  Image->ExitJump = nullptr;
  UINTN DataSize = Image->ExitDataSize;
  CHAR16* Data = Image->ExitData;
  Image->ExitDataSize = 0;
  Image->ExitData = nullptr;
  if (ExitDataSize != nullptr) *ExitDataSize = DataSize;
  if (ExitData != nullptr)
    *ExitData = Data;
  else if (Data != nullptr)
    (void)Memory.FreePool(Data);
  // Applications, and drivers that fail, leave memory when they end
  // (UEFI 2.10, 7.4.2); a driver that succeeds stays resident.
  if (EFI_ERROR(Status) || Image->Subsystem == EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION) Release(ImageHandle);
  return Status;
}

EFI_STATUS IMAGES::Enter(EFI_HANDLE ImageHandle, IMAGE* Image) {
  // Exit unwinds to here with longjmp. That is sound on this host: image code
  // is built without exceptions or unwind tables and owns no host objects, so
  // nothing between Exit and this frame has a destructor that must run (as on
  // real firmware, what the image held stays held). This frame lives until
  // the image ends, and each start has a jump buffer of its own, so nested
  // images unwind only to their own StartImage. Nothing here is changed
  // between setjmp and longjmp, so no local can be clobbered.
  std::jmp_buf Jump;
  Image->ExitJump = &Jump;
  // A running image cannot be unloaded, so Image is still valid after the jump.
  if (setjmp(Jump) != 0) return Image->ExitStatus;
  return Image->Entry(ImageHandle, SystemTable);
}

EFI_STATUS IMAGES::Exit(EFI_HANDLE ImageHandle, EFI_STATUS ExitStatus, UINTN ExitDataSize, CHAR16* ExitData) {
  IMAGE* Image = Find(ImageHandle);
  if (Image == nullptr) return EFI_INVALID_PARAMETER;
  if (!Image->Started) {
    Release(ImageHandle);
    return EFI_SUCCESS;
  }
  if (Running.empty() || Running.back() != ImageHandle) return EFI_INVALID_PARAMETER;
  Image->ExitStatus = ExitStatus;
  Image->ExitDataSize = ExitData != nullptr ? ExitDataSize : 0;
  Image->ExitData = ExitData;
  std::longjmp(*Image->ExitJump, 1);
}

EFI_STATUS IMAGES::UnloadImage(EFI_HANDLE ImageHandle) {
  IMAGE* Image = Find(ImageHandle);
  if (Image == nullptr) {
    // A driver built into the firmware has a loaded image but no host file:
    // its Unload takes its protocols, the image's among them, off itself.
    auto* Loaded = static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Handles.InterfaceOf(ImageHandle, EFI_LOADED_IMAGE_PROTOCOL::GUID));
    if (Loaded == nullptr || ImageHandle == Firmware) return EFI_INVALID_PARAMETER;
    return Loaded->Unload == nullptr ? EFI_UNSUPPORTED : Loaded->Unload(ImageHandle);
  }
  if (Image->Started) {
    if (std::find(Running.begin(), Running.end(), ImageHandle) != Running.end()) return EFI_INVALID_PARAMETER;
    if (Image->Loaded.Unload == nullptr) return EFI_UNSUPPORTED;
    EFI_STATUS Status = Image->Loaded.Unload(ImageHandle);
    if (EFI_ERROR(Status)) return Status;
  }
  Release(ImageHandle);
  return EFI_SUCCESS;
}

void IMAGES::Release(EFI_HANDLE Handle) {
  IMAGE* Image = Find(Handle);
  if (Image == nullptr) return;
  Handles.CloseAllOpensBy(Handle);
  // The handle goes with every protocol on it, also those others installed
  // there (a shell's parameters protocol), as on U-Boot: whoever uninstalls
  // one afterwards is told the handle is gone.
  Handles.DeleteHandle(Handle);
  if (Image->Library != nullptr) {
    dlclose(Image->Library);
    DeletePrivateFile(Image->PrivatePath);
  }
  Images.erase(Handle);
  uint64_t Total = 0;
  for (const auto& [H, I] : Images) Total += I->Loaded.ImageSize;
  Memory.SetImageBytes(Total);
}


}  // namespace hostfw
