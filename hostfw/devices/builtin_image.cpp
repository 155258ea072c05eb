/*
 * Gives a built-in driver the handle, paths and image bytes that a loaded driver would have.
 * Install registers the file in the firmware volume, builds the bytes and publishes Loaded Image
 * on a fresh handle; InstallDriver then adds the driver's own protocols to that handle.
 * UninstallDriver goes the other way: controllers first, then the protocols, then the image. The
 * published structures point into the BUILT_IN_IMAGE itself, so it must stay in place and alive
 * until it is uninstalled.
 */
#include "hostfw/devices/builtin_image.h"

#include <cstring>

#include "hostfw/core/host_services.h"
#include "hostfw/devices/firmware_volume.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"

namespace hostfw {

namespace {

constexpr size_t IMAGE_SIZE = 0x400;
constexpr size_t PE_HEADER_OFFSET = 0x40;
constexpr size_t PE32_PLUS_OPTIONAL_HEADER_SIZE = 240;
constexpr size_t TE_HEADER_SIZE = 40;
// Where the debug directory and its CodeView record sit, as offsets in the
// loaded image.
constexpr UINT32 DEBUG_DIRECTORY_RVA = 0x200;
// Leaves room for the 28-byte directory entry, which ends at 0x21C.
constexpr UINT32 CODEVIEW_RVA = 0x240;
constexpr UINT32 DEBUG_DIRECTORY_ENTRY_SIZE = 28;
constexpr UINT32 IMAGE_DEBUG_TYPE_CODEVIEW = 2;
// A TE image has its headers stripped down to this much before the TE header.
constexpr UINT16 TE_STRIPPED_SIZE = 0x100;

template <typename T>
void Put(std::vector<UINT8>& Bytes, size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof(Value));
}

// The debug directory and, when it lies inside, its RSDS CodeView record;
// Base is where offset 0 of the bytes sits in the image's address space.
void PutDebugData(std::vector<UINT8>& Bytes, size_t Base, DEBUG_DATA Debug, const std::string& PdbPath) {
  const size_t Entry = DEBUG_DIRECTORY_RVA - Base;
  // Cuts the path so that record and NUL end with the image: 0x400 - (0x240 + 24) - 1 leaves 423
  // characters.
  const std::string Name = PdbPath.substr(0, IMAGE_SIZE - (CODEVIEW_RVA + 24) - 1);
  Put<UINT32>(Bytes, Entry + 12, IMAGE_DEBUG_TYPE_CODEVIEW);
  Put<UINT32>(Bytes, Entry + 16, static_cast<UINT32>(24 + Name.size() + 1));
  // The outside address lies far beyond the 0x400 bytes of the image. The entry still states a
  // size, but no record is written.
  const UINT32 Data = Debug == DEBUG_DATA::OUTSIDE ? 0x7FFFFFF0 : CODEVIEW_RVA;
  // The RVA and the file pointer get the same value, as the bytes are already laid out as loaded.
  Put<UINT32>(Bytes, Entry + 20, Data);
  Put<UINT32>(Bytes, Entry + 24, Data);
  if (Debug != DEBUG_DATA::INSIDE) return;
  const size_t Record = CODEVIEW_RVA - Base;
  std::memcpy(Bytes.data() + Record, "RSDS", 4);
  // A fixed GUID, A0 to AF, followed by age 1; together with the signature they make up the 24
  // bytes before the name.
  for (size_t I = 0; I < 16; ++I) Bytes[Record + 4 + I] = static_cast<UINT8>(0xA0 + I);
  Put<UINT32>(Bytes, Record + 20, 1);
  std::memcpy(Bytes.data() + Record + 24, Name.c_str(), Name.size() + 1);
}

// InstallProtocols takes at most four protocols at a time.
std::vector<std::vector<PROTOCOL_ENTRY>> InGroupsOfFour(const std::vector<PROTOCOL_ENTRY>& Protocols) {
  std::vector<std::vector<PROTOCOL_ENTRY>> Groups;
  for (auto Start = Protocols.begin(); Start != Protocols.end();) {
    const auto End = Protocols.end() - Start > 4 ? Start + 4 : Protocols.end();
    Groups.emplace_back(Start, End);
    Start = End;
  }
  return Groups;
}

}  // namespace

// Builds headers and debug data only; the result is always IMAGE_SIZE bytes, with everything not
// set here left zero.
std::vector<UINT8> BuildImageBytes(IMAGE_FORMAT Format, DEBUG_DATA Debug, const std::string& PdbPath) {
  std::vector<UINT8> Bytes(IMAGE_SIZE, 0);
  const bool WithDebug = Debug != DEBUG_DATA::NONE;
  if (Format == IMAGE_FORMAT::TE) {
    // The TE header stands where the stripped headers were: RVA r is at
    // offset r - StrippedSize + sizeof(TE header).
    const size_t Base = TE_STRIPPED_SIZE - TE_HEADER_SIZE;
    std::memcpy(Bytes.data(), "VZ", 2);
    Put<UINT16>(Bytes, 2, 0xAA64);
    Put<UINT8>(Bytes, 5, 11);  // boot-service driver
    Put<UINT16>(Bytes, 6, TE_STRIPPED_SIZE);
    if (WithDebug) {
      // In a TE header the debug directory is the second of two data directories, at offset 32.
      // With Base 0x100 - 40 = 0xD8, RVA 0x200 is found at offset 0x128.
      Put<UINT32>(Bytes, 32, DEBUG_DIRECTORY_RVA);
      Put<UINT32>(Bytes, 36, DEBUG_DIRECTORY_ENTRY_SIZE);
      PutDebugData(Bytes, Base, Debug, PdbPath);
    }
    return Bytes;
  }
  std::memcpy(Bytes.data(), "MZ", 2);
  Put<UINT32>(Bytes, 0x3C, PE_HEADER_OFFSET);
  std::memcpy(Bytes.data() + PE_HEADER_OFFSET, "PE\0\0", 4);
  const size_t Coff = PE_HEADER_OFFSET + 4;
  Put<UINT16>(Bytes, Coff, 0xAA64);
  // 240 is 112 bytes of fixed fields plus 16 data directories of 8 bytes, matching the count
  // stored at Optional + 108.
  Put<UINT16>(Bytes, Coff + 16, PE32_PLUS_OPTIONAL_HEADER_SIZE);
  Put<UINT16>(Bytes, Coff + 18, 0x2022);
  const size_t Optional = Coff + 20;
  Put<UINT16>(Bytes, Optional, 0x20B);
  Put<UINT32>(Bytes, Optional + 56, static_cast<UINT32>(IMAGE_SIZE));
  Put<UINT16>(Bytes, Optional + 68, 11);  // boot-service driver
  Put<UINT32>(Bytes, Optional + 108, 16);
  if (WithDebug) {
    // The debug directory has index 6 in the table that starts at offset 112.
    Put<UINT32>(Bytes, Optional + 112 + 6 * 8, DEBUG_DIRECTORY_RVA);
    Put<UINT32>(Bytes, Optional + 112 + 6 * 8 + 4, DEBUG_DIRECTORY_ENTRY_SIZE);
    PutDebugData(Bytes, 0, Debug, PdbPath);
  }
  return Bytes;
}

// Uninstall an earlier image before calling this again, since the buffers are rebuilt and Handle_
// is overwritten.
EFI_STATUS BUILT_IN_IMAGE::Install(const BUILT_IN_IMAGE_SPEC& Spec) {
  EFI_HANDLE Volume = FirmwareVolume();
  if (Volume == nullptr) return EFI_OUT_OF_RESOURCES;
  AddVolumeFile(Spec.File, Spec.Name);
  Bytes_ = BuildImageBytes(Spec.Format, Spec.Debug, Spec.PdbPath);
  // FilePath_ is relative to the volume named by DeviceHandle; FullPath_ starts with the volume's
  // own node and serves as the Loaded Image Device Path.
  FilePath_ = PATH_BUILDER().FirmwareFile(Spec.File).Finish();
  FullPath_ = PATH_BUILDER().FirmwareVolume(HOST_FIRMWARE_VOLUME_GUID).FirmwareFile(Spec.File).Finish();
  Loaded_ = {};
  Loaded_.Revision = EFI_LOADED_IMAGE_PROTOCOL_REVISION;
  Loaded_.SystemTable = SystemTable();
  Loaded_.DeviceHandle = Volume;
  Loaded_.FilePath = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(FilePath_.data());
  Loaded_.ImageBase = Bytes_.data();
  Loaded_.ImageSize = Bytes_.size();
  Loaded_.ImageCodeType = EfiBootServicesCode;
  Loaded_.ImageDataType = EfiBootServicesData;
  Loaded_.Unload = Spec.Unload;
  // A null handle asks for a new one to be created.
  Handle_ = nullptr;
  return InstallProtocols(&Handle_, {{&EFI_LOADED_IMAGE_PROTOCOL::GUID, &Loaded_},
                                     {&EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID, FullPath_.data()}});
}

// Clearing Handle_ makes a second call do nothing.
void BUILT_IN_IMAGE::Uninstall() {
  if (Handle_ == nullptr) return;
  (void)UninstallProtocols(Handle_, {{&EFI_LOADED_IMAGE_PROTOCOL::GUID, &Loaded_},
                                     {&EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID, FullPath_.data()}});
  Handle_ = nullptr;
}

// Call after Install has succeeded. Each group is a separate installation, so when group 2 fails,
// groups 1 and 0 are taken off again in that order before the image goes.
EFI_STATUS BUILT_IN_IMAGE::InstallDriver(const std::vector<PROTOCOL_ENTRY>& Protocols) {
  const auto Groups = InGroupsOfFour(Protocols);
  for (size_t Index = 0; Index < Groups.size(); ++Index) {
    const EFI_STATUS Status = InstallProtocols(&Handle_, Groups[Index]);
    if (EFI_ERROR(Status)) {
      while (Index-- > 0) (void)UninstallProtocols(Handle_, Groups[Index]);
      Uninstall();
      return Status;
    }
  }
  return EFI_SUCCESS;
}

// Protocols must be the list given to InstallDriver, with the same interfaces.
void BUILT_IN_IMAGE::UninstallDriver(const std::vector<PROTOCOL_ENTRY>& Protocols,
                                     const std::function<EFI_HANDLE()>& FirstManaged) {
  if (FirstManaged) {
    // Asks again after each stop instead of walking a list, because stopping changes what the
    // driver manages. FirstManaged must no longer name a controller once it is stopped, or the
    // loop does not end.
    for (EFI_HANDLE Controller = FirstManaged(); Controller != nullptr; Controller = FirstManaged()) {
      if (EFI_ERROR(BootServices()->DisconnectController(Controller, Handle_, nullptr))) break;
    }
  }
  // Only after the controllers are released, because disconnecting them needs the driver's binding
  // still on Handle_.
  for (const auto& Group : InGroupsOfFour(Protocols)) (void)UninstallProtocols(Handle_, Group);
  Uninstall();
}

}  // namespace hostfw
