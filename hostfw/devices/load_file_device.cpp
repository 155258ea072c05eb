/*
 * Publishes a device that serves a boot file through the Load File protocol. ParseLoadFileSpec
 * turns option text into a spec; InstallLoadFileDevice makes a device path from it, reads the
 * image into memory and installs both protocols on a new handle. LoadFile then answers from that
 * memory until the callback given to AtUninstall removes the protocols and deletes the device.
 */
#include "hostfw/devices/load_file_device.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "devpath/devpath.h"
#include "hostfw/core/firmware_log.h"
#include "hostfw/core/host_file.h"
#include "hostfw/core/host_services.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/utf8.h"
#include "platform/uefi/protocols/load_file.h"

namespace hostfw {

namespace {

// Protocol must stay the first member, because LoadFile casts the protocol pointer back to the
// device. Path's buffer is itself an installed interface, so it must not be changed or resized
// while the protocols are there.
struct LOAD_FILE_DEVICE {
  EFI_LOAD_FILE_PROTOCOL Protocol;
  std::vector<UINT8> Path;
  std::string Bytes;
  // Separate from Bytes because an image file may be empty, which differs from having no image.
  bool HasImage = false;
};

// The number of installed devices and also the index of the next one, which makes its path differ
// from the others. A failed install leaves it as it was.
unsigned gDevices = 0;

std::string Text(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  CHAR16* Converted = ConvertDevicePathToText(Path, FALSE, FALSE);
  if (Converted == nullptr) return "(none)";
  // The converted text is pool memory, so it is copied to UTF-8 and then freed.
  std::string Utf8 = ToUtf8(reinterpret_cast<const char16_t*>(Converted));
  (void)SystemTable()->BootServices->FreePool(Converted);
  return Utf8;
}

EFI_STATUS EFIAPI LoadFile(EFI_LOAD_FILE_PROTOCOL* This, EFI_DEVICE_PATH_PROTOCOL* FilePath, BOOLEAN,
                           UINTN* BufferSize, VOID* Buffer) {
  auto* Device = reinterpret_cast<LOAD_FILE_DEVICE*>(This);
  if (BufferSize == nullptr || FilePath == nullptr) return EFI_INVALID_PARAMETER;
  // The size query is the request; the read after it is not logged again.
  if (Buffer == nullptr) {
    FirmwareLog("load file " + Text(reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Device->Path.data())) +
                " asked for " + (IsDevicePathEnd(FilePath) ? std::string("its boot file") : Text(FilePath)));
  }
  if (!Device->HasImage) return EFI_NOT_FOUND;
  // The usual two calls: a null or short buffer gets the needed size and no data. For a 4096-byte
  // image, a 1024-byte buffer returns EFI_BUFFER_TOO_SMALL with *BufferSize set to 4096.
  if (Buffer == nullptr || *BufferSize < Device->Bytes.size()) {
    *BufferSize = Device->Bytes.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Buffer, Device->Bytes.data(), Device->Bytes.size());
  *BufferSize = Device->Bytes.size();
  return EFI_SUCCESS;
}

// HTTP with vlan=5 and ipv6 at Index 2 gives
// PciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123458,0x1)/Vlan(5)/IPv6(::)/Uri(). For FILE the name is
// appended outside the fixed buffer, so a long one is not cut.
std::u16string PathText(const LOAD_FILE_SPEC& Spec, unsigned Index) {
  char Text[160];
  if (Spec.Kind == LOAD_FILE_KIND::FILE) {
    std::snprintf(Text, sizeof(Text), "VenHw(2F1A0C11-7E3B-4D65-9C1F-5A8B%08X)/\\", 0x60000000u + Index);
    return FromUtf8(Text + Spec.Name);
  }
  std::snprintf(Text, sizeof(Text), "PciRoot(0x0)/Pci(0x3,0x0)/MAC(5254001234%02x,0x1)", 0x56u + Index);
  std::string Path = Text;
  if (Spec.Vlan >= 0) Path += "/Vlan(" + std::to_string(Spec.Vlan) + ")";
  Path += Spec.Ipv6 ? "/IPv6(::)" : "/IPv4(0.0.0.0)";
  if (Spec.Kind == LOAD_FILE_KIND::HTTP) Path += "/Uri()";
  return FromUtf8(Path);
}

}  // namespace

bool ParseLoadFileSpec(std::string_view Spec, LOAD_FILE_SPEC* Parsed, std::string* Error) {
  LOAD_FILE_SPEC Out;
  const size_t Comma = Spec.find(',');
  const std::string_view Kind = Spec.substr(0, Comma);
  if (Kind == "pxe") {
    Out.Kind = LOAD_FILE_KIND::PXE;
  } else if (Kind == "http") {
    Out.Kind = LOAD_FILE_KIND::HTTP;
  } else if (Kind == "file") {
    Out.Kind = LOAD_FILE_KIND::FILE;
  } else {
    *Error = "a load-file device is pxe, http or file, not '" + std::string(Kind) + "'";
    return false;
  }
  std::string_view Rest = Comma == std::string_view::npos ? std::string_view() : Spec.substr(Comma + 1);
  while (!Rest.empty()) {
    const size_t Next = Rest.find(',');
    const std::string_view Option = Rest.substr(0, Next);
    // One trailing comma, as in "pxe,", leaves Rest empty and is accepted, while "pxe,,ipv6"
    // yields an empty option and fails.
    Rest = Next == std::string_view::npos ? std::string_view() : Rest.substr(Next + 1);
    if (Option == "ipv6") {
      Out.Ipv6 = true;
    } else if (Option.substr(0, 5) == "vlan=" && Option.size() > 5 && Option.size() <= 9) {
      const std::string Number(Option.substr(5));
      // The digit test comes first because std::stoi throws on text without a number; the length
      // limit of four digits keeps it from overflowing.
      if (Number.find_first_not_of("0123456789") != std::string::npos || std::stoi(Number) > 4095) {
        *Error = "vlan= wants 0 to 4095, not '" + Number + "'";
        return false;
      }
      Out.Vlan = std::stoi(Number);
    } else if (Option.substr(0, 6) == "image=" && Option.size() > 6) {
      Out.Image = std::string(Option.substr(6));
    } else if (Option.substr(0, 5) == "name=" && Option.size() > 5) {
      Out.Name = std::string(Option.substr(5));
    } else {
      *Error = "bad load-file option '" + std::string(Option) + "'";
      return false;
    }
  }
  *Parsed = Out;
  return true;
}

EFI_STATUS InstallLoadFileDevice(const LOAD_FILE_SPEC& Spec) {
  auto* Device = new LOAD_FILE_DEVICE{};
  Device->Protocol.LoadFile = LoadFile;
  Device->Path = PathFromText(PathText(Spec, gDevices).c_str());
  if (!Spec.Image.empty()) {
    if (!ReadHostFile(Spec.Image, Device->Bytes)) {
      delete Device;
      return EFI_NOT_FOUND;
    }
    Device->HasImage = true;
  }
  if (Device->Path.empty()) {
    delete Device;
    return EFI_INVALID_PARAMETER;
  }
  EFI_HANDLE Handle = nullptr;
  // Both entries point into Device, so it has to outlive the installed protocols: the uninstall
  // callback removes them first and deletes it afterwards.
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Device->Path.data()},
                                               {&EFI_LOAD_FILE_PROTOCOL::GUID, &Device->Protocol}};
  const EFI_STATUS Status = InstallProtocols(&Handle, Entries);
  if (EFI_ERROR(Status)) {
    delete Device;
    return Status;
  }
  ++gDevices;
  AtUninstall([Handle, Device, Entries] {
    (void)UninstallProtocols(Handle, Entries);
    delete Device;
    --gDevices;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
