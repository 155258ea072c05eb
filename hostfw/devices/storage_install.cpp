// The volumes (--fs) and raw disks (--disk) of a run: their handles, device
// paths and option syntax.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "hostfw/devices/block_device.h"
#include "hostfw/devices/devices.h"
#include "hostfw/devices/disk_identity.h"
#include "hostfw/devices/host_volume.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/nvme_controller.h"
#include "hostfw/devices/partition_scan.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/usb_io.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/partition_info.h"

namespace hostfw {

namespace {

// Ports in installation order; disks and SATA volumes share one controller.
UINT16 gSataPorts = 0;
// Each counter gives the next number on its bus. The numbers feed the device paths, GUIDs and
// signatures below, so the same options in the same order give the same identities.
UINT8 gUsbPorts = 0;
UINT8 gBarePorts = 0;
constexpr UINT8 HW_VENDOR_DP = 0x04;

// Where the partition starts on every synthetic disk (1 MiB, as partitioning
// tools align it), and the blocks after it for the backup GPT.
constexpr UINT64 PARTITION_LBA = 0x800;
// With 512-byte blocks, 128 entries of 128 bytes fill 32 blocks, and the backup header takes the
// last one.
constexpr UINT64 GPT_TAIL_BLOCKS = 33;

// The port is the second field, so every SATA volume gets its own disk GUID, and the same one
// whenever it has the same port. PartitionGuid differs in the first and third fields, so the two
// never collide.
EFI_GUID DiskGuid(UINT16 Port) { return {0x7e550d15u, Port, 0x4b1d, {0x9a, 0x3c, 0x48, 0x4f, 0x53, 0x54, 0x46, 0x57}}; }
EFI_GUID PartitionGuid(UINT16 Port) {
  return {0x7e550001u, Port, 0x4a2e, {0x8b, 0x5d, 0x48, 0x4f, 0x53, 0x54, 0x46, 0x57}};
}
// Port 2 gives 0x7e550002. The value goes both into the MBR and into the partition's path node,
// which must agree.
UINT32 MbrSignature(UINT8 Port) { return 0x7e550000u + Port; }

// Owns everything the installed protocols point into, the path bytes included. While the handles
// exist it must stay alive and its path vectors must not be resized.
struct VOLUME_DEVICE {
  std::unique_ptr<VOLUME> Volume;
  std::unique_ptr<BLOCK_DEVICE> Disk;
  std::unique_ptr<BLOCK_DEVICE> Partition;
  EFI_PARTITION_INFO_PROTOCOL PartitionInfo{};
  std::vector<UINT8> DiskPath;
  std::vector<UINT8> PartitionPath;
  EFI_HANDLE DiskHandle = nullptr;
  EFI_HANDLE PartitionHandle = nullptr;

  // Built afresh for installing and for uninstalling. Both calls must see the same pointers, so
  // nothing listed here may be replaced in between.
  std::vector<PROTOCOL_ENTRY> DiskProtocols() {
    return {{&EFI_DEVICE_PATH_PROTOCOL::GUID, DiskPath.data()}, {&EFI_BLOCK_IO_PROTOCOL::GUID, Disk->Protocol()}};
  }
  std::vector<PROTOCOL_ENTRY> PartitionProtocols() {
    return {{&EFI_DEVICE_PATH_PROTOCOL::GUID, PartitionPath.data()},
            {&EFI_BLOCK_IO_PROTOCOL::GUID, Partition->Protocol()},
            {&EFI_PARTITION_INFO_PROTOCOL::GUID, &PartitionInfo},
            {&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, Volume->Protocol()}};
  }
};

// A partition of a raw disk, on a handle of its own below the disk's.
struct PARTITION_DEVICE {
  std::unique_ptr<BLOCK_DEVICE> Io;
  EFI_PARTITION_INFO_PROTOCOL Info{};
  std::vector<UINT8> Path;
  EFI_HANDLE Handle = nullptr;

  std::vector<PROTOCOL_ENTRY> Protocols() {
    return {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Path.data()},
            {&EFI_BLOCK_IO_PROTOCOL::GUID, Io->Protocol()},
            {&EFI_PARTITION_INFO_PROTOCOL::GUID, &Info}};
  }
};

// A raw disk with the partitions found on it. The partitions' protocols point into objects held
// here through unique_ptr, so growing the vector does not move them.
struct DISK_DEVICE {
  std::unique_ptr<BLOCK_DEVICE> Disk;
  std::vector<UINT8> Path;
  EFI_HANDLE Handle = nullptr;
  std::vector<std::unique_ptr<PARTITION_DEVICE>> Partitions;

  std::vector<PROTOCOL_ENTRY> Protocols() {
    return {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Path.data()}, {&EFI_BLOCK_IO_PROTOCOL::GUID, Disk->Protocol()}};
  }

  // Takes the partitions off in reverse order, then the disk they lie below. Clearing the list
  // frees the partition objects, so it has to follow the removal of their protocols. The object
  // itself remains for the caller to free.
  void Uninstall() {
    for (auto Partition = Partitions.rbegin(); Partition != Partitions.rend(); ++Partition) {
      (void)UninstallProtocols((*Partition)->Handle, (*Partition)->Protocols());
    }
    Partitions.clear();
    (void)UninstallProtocols(Handle, Protocols());
  }
};

std::vector<UINT8> AppendNode(std::vector<UINT8> Path, const HARD_DRIVE_NODE& Node) {
  // Path ends in its 4-byte end node; the partition node goes before it.
  std::vector<UINT8> Out(Path.begin(), Path.end() - 4);
  // The header is filled in here, so callers only set the partition fields; the node is packed and
  // smaller than 256 bytes, which lets the high length byte be 0.
  HARD_DRIVE_NODE Copy = Node;
  Copy.Header.Type = MEDIA_DEVICE_PATH;
  Copy.Header.SubType = MEDIA_HARDDRIVE_DP;
  Copy.Header.Length[0] = sizeof(HARD_DRIVE_NODE);
  Copy.Header.Length[1] = 0;
  const auto* Bytes = reinterpret_cast<const UINT8*>(&Copy);
  Out.insert(Out.end(), Bytes, Bytes + sizeof(Copy));
  Out.insert(Out.end(), Path.end() - 4, Path.end());
  return Out;
}

std::vector<UINT8> SataPath(UINT16 Port) {
  SATA_NODE Sata{};
  Sata.HbaPortNumber = Port;
  // 0xFFFF is the UEFI value for a device attached directly, with no port multiplier between.
  Sata.PortMultiplierPortNumber = 0xFFFF;
  Sata.Lun = 0;
  return PATH_BUILDER().PciRoot(0).Pci(0x1F, 0x2).Add(Sata, MESSAGING_DEVICE_PATH, MSG_SATA_DP).Finish();
}

std::vector<UINT8> UsbPath(UINT8 Port) {
  USB_NODE Usb{};
  Usb.ParentPortNumber = Port;
  Usb.InterfaceNumber = 0;
  return PATH_BUILDER().PciRoot(0).Pci(0x14, 0x0).Add(Usb, MESSAGING_DEVICE_PATH, MSG_USB_DP).Finish();
}

// Accepts decimal digits only. Nineteen digits reach at most 9999999999999999999, which is below
// 2^64, so the sum cannot overflow; longer text is refused even if its value would fit. *Value is
// written only on success.
bool ParseUnsigned(std::string_view Text, UINT64* Value) {
  if (Text.empty() || Text.size() > 19) return false;
  UINT64 N = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    N = N * 10 + static_cast<UINT64>(C - '0');
  }
  *Value = N;
  return true;
}

// Applies one --fs option; false when Option is not one.
bool ApplyVolumeOption(std::string_view Option, VOLUME_OPTIONS* Options) {
  UINT64 Value = 0;
  if (Option == "ro") {
    Options->ReadOnly = true;
  } else if (Option == "usb") {
    Options->Bus = VOLUME_BUS::USB;
  } else if (Option == "sata") {
    Options->Bus = VOLUME_BUS::SATA;
  } else if (Option == "uboot") {
    Options->UBootFat = true;
  } else if (Option == "bare") {
    Options->Bare = true;
  } else if (Option == "full") {
    // The same as "free=0".
    Options->FreeBytes = 0;
  } else if (Option.substr(0, 5) == "free=" && ParseUnsigned(Option.substr(5), &Value)) {
    Options->FreeBytes = Value;
  } else if (Option.substr(0, 11) == "fail-write=" && ParseUnsigned(Option.substr(11), &Value) && Value > 0) {
    // The count must be above 0, so "fail-write=0" falls through to the false below, and its '='
    // makes ParseVolumeSpec report it as an error.
    Options->FailWriteAt = Value;
  } else {
    return false;
  }
  return true;
}

// A file system alone on VenHw(7E550DFA-0000-4C3E-8B5D-484F5354465N).
EFI_STATUS InstallBareVolume(std::unique_ptr<VOLUME> Volume, EFI_HANDLE* Handle) {
  // Local owner of what the two protocols point at, kept on the heap so that the addresses outlast
  // this call.
  struct BARE {
    std::unique_ptr<VOLUME> Volume;
    std::vector<UINT8> Path;
    EFI_HANDLE Handle = nullptr;
    std::vector<PROTOCOL_ENTRY> Protocols() {
      return {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Path.data()}, {&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, Volume->Protocol()}};
    }
  };
  auto Device = std::make_unique<BARE>();
  Device->Volume = std::move(Volume);
  GUID_NODE Node{};
  // The last GUID byte tells bare volumes apart: the first gets 0x50, the second 0x51.
  Node.Guid = {0x7e550dfa, 0x0000, 0x4c3e, {0x8b, 0x5d, 0x48, 0x4f, 0x53, 0x54, 0x46, static_cast<UINT8>(0x50 + gBarePorts)}};
  Device->Path = PATH_BUILDER().Add(Node, HARDWARE_DEVICE_PATH, HW_VENDOR_DP).Finish();
  EFI_STATUS Status = InstallProtocols(&Device->Handle, Device->Protocols());
  if (EFI_ERROR(Status)) return Status;
  // Counted only after a successful install, so a failed one leaves its number for the next
  // volume.
  ++gBarePorts;
  if (Handle != nullptr) *Handle = Device->Handle;
  // From here the uninstall callback owns the object, and frees it only after its protocols are
  // removed.
  BARE* Installed = Device.release();
  AtUninstall([Installed] {
    (void)UninstallProtocols(Installed->Handle, Installed->Protocols());
    delete Installed;
  });
  return EFI_SUCCESS;
}

}  // namespace

// Starts the numbering again at 0. Calling it while volumes are installed would give later ones
// device paths already in use.
void ResetVolumePorts() {
  gSataPorts = 0;
  gUsbPorts = 0;
  gBarePorts = 0;
}

// Takes options off the right end until a word is not one; what remains is the directory, which
// may thus hold commas. In "my,dir,ro" the "ro" is taken, "dir" is no option, and the directory is
// "my,dir". The outputs are written only on success.
bool ParseVolumeSpec(std::string_view Spec, std::string* Directory, VOLUME_OPTIONS* Options, std::string* Error) {
  VOLUME_OPTIONS Parsed;
  std::vector<std::string_view> Taken;
  std::string_view Rest = Spec;
  for (;;) {
    size_t Comma = Rest.rfind(',');
    if (Comma == std::string_view::npos) break;
    std::string_view Option = Rest.substr(Comma + 1);
    VOLUME_OPTIONS Trial = Parsed;
    if (!ApplyVolumeOption(Option, &Trial)) {
      // Tells a mistyped option from a piece of the directory name. An empty piece, one with '='
      // or a bare "free" or "fail-write" is an error; another unknown word ends the options. So
      // "a,b=c" is refused, while "a,b" is a directory.
      if (Option.empty() || Option.find('=') != std::string_view::npos || Option == "fail-write" || Option == "free") {
        *Error = "bad volume option '" + std::string(Option) + "' in '" + std::string(Spec) + "'";
        return false;
      }
      break;
    }
    // Options apply from right to left, so of two that conflict the leftmost wins: "d,usb,sata"
    // gives USB.
    Parsed = Trial;
    Rest = Rest.substr(0, Comma);
  }
  // Reached by an empty spec and by one of options alone, such as ",ro".
  if (Rest.empty()) {
    *Error = "no directory in '" + std::string(Spec) + "'";
    return false;
  }
  *Directory = std::string(Rest);
  *Options = Parsed;
  return true;
}

// Puts a host directory behind a synthetic disk: an in-memory store carries the partition table,
// and a disk handle and a partition handle are made over it. The file system protocol sits on the
// partition handle, which is the one returned.
EFI_STATUS InstallVolume(const std::string& Directory, const VOLUME_OPTIONS& Options, EFI_HANDLE* PartitionHandle) {
  struct stat Info {};
  if (stat(Directory.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) return EFI_NOT_FOUND;
  // The volume gets the resolved absolute path, so its root does not depend on symbolic links or
  // the working directory. realpath allocates the string, hence the free after the copy.
  char* Real = realpath(Directory.c_str(), nullptr);
  if (Real == nullptr) return EFI_NOT_FOUND;
  std::string Root = Real;
  std::free(Real);

  auto Device = std::make_unique<VOLUME_DEVICE>();
  Device->Volume = std::make_unique<VOLUME>(Root, Options);
  // A bare volume has no disk or partition, so it leaves before a port is used or a store is
  // built.
  if (Options.Bare) return InstallBareVolume(std::move(Device->Volume), PartitionHandle);
  UINT64 PartitionBlocks = VOLUME::NOMINAL_SIZE / BLOCK_SIZE;
  // Room for the blocks before the partition, the partition itself and the backup GPT. The size is
  // the same for USB, whose MBR layout has no backup table.
  auto Store = BLOCK_STORE::InMemory(PARTITION_LBA + PartitionBlocks + GPT_TAIL_BLOCKS);
  HARD_DRIVE_NODE Hd{};
  Hd.PartitionNumber = 1;
  Hd.PartitionStart = PARTITION_LBA;
  Hd.PartitionSize = PartitionBlocks;
  bool Usb = Options.Bus == VOLUME_BUS::USB;
  if (Usb) {
    // The port is used up even if a later step fails. The USB I/O step at the end relies on this
    // being the latest one, as it passes gUsbPorts - 1.
    UINT8 Port = gUsbPorts++;
    UINT32 Signature = MbrSignature(Port);
    WriteMbrLayout(*Store, Signature, PARTITION_LBA, PartitionBlocks);
    // An MBR signature fills the first 4 bytes of the 16-byte field; the others stay zero from the
    // initializer. A GPT partition GUID fills all 16.
    std::memcpy(Hd.Signature, &Signature, sizeof(Signature));
    Hd.MbrType = MBR_TYPE_PCAT;
    Hd.SignatureType = SIGNATURE_TYPE_MBR;
    Device->DiskPath = UsbPath(Port);
  } else {
    UINT16 Port = gSataPorts++;
    EFI_GUID Guid = PartitionGuid(Port);
    WriteGptLayout(*Store, DiskGuid(Port), Guid, PARTITION_LBA, PartitionBlocks);
    std::memcpy(Hd.Signature, &Guid, sizeof(Guid));
    Hd.MbrType = MBR_TYPE_EFI_PARTITION_TABLE_HEADER;
    Hd.SignatureType = SIGNATURE_TYPE_GUID;
    Device->DiskPath = SataPath(Port);
  }
  // The partition's path is the disk's path plus one node, which is how UEFI code finds the parent
  // disk.
  Device->PartitionPath = AppendNode(Device->DiskPath, Hd);
  // The partition's own table record, as a partition driver reports it.
  std::vector<UINT8> Table(BLOCK_SIZE);
  EFI_PARTITION_INFO_PROTOCOL& PartitionInfo = Device->PartitionInfo;
  PartitionInfo.Revision = EFI_PARTITION_INFO_PROTOCOL_REVISION;
  // Marks the partition as an EFI system partition.
  PartitionInfo.System = 1;
  if (Usb) {
    (void)Store->Read(0, 1, Table.data());
    PartitionInfo.Type = PARTITION_TYPE_MBR;
    // The MBR's partition records start at byte 446 and the first one is this partition. For GPT,
    // block 2 is read instead, where the entry array starts.
    std::memcpy(&PartitionInfo.Info.Mbr, Table.data() + 446, sizeof(MBR_PARTITION_RECORD));
  } else {
    (void)Store->Read(2, 1, Table.data());
    PartitionInfo.Type = PARTITION_TYPE_GPT;
    std::memcpy(&PartitionInfo.Info.Gpt, Table.data(), sizeof(EFI_PARTITION_ENTRY));
  }
  // Both devices look at one store, the disk from block 0 and the partition from PARTITION_LBA, so
  // partition block 0 is disk block 2048.
  Device->Disk = std::make_unique<BLOCK_DEVICE>(Store, 0, Store->Blocks(), Options.ReadOnly, Usb, false);
  Device->Partition =
      std::make_unique<BLOCK_DEVICE>(Store, PARTITION_LBA, PartitionBlocks, Options.ReadOnly, Usb, true);

  // The disk goes first and the partition second. If the partition fails, the disk's protocols
  // must come off before Device is freed, or they would point at freed memory.
  EFI_STATUS Status = InstallProtocols(&Device->DiskHandle, Device->DiskProtocols());
  if (EFI_ERROR(Status)) return Status;
  Status = InstallProtocols(&Device->PartitionHandle, Device->PartitionProtocols());
  if (EFI_ERROR(Status)) {
    (void)UninstallProtocols(Device->DiskHandle, Device->DiskProtocols());
    return Status;
  }
  if (PartitionHandle != nullptr) *PartitionHandle = Device->PartitionHandle;
  const EFI_HANDLE DiskHandle = Device->DiskHandle;
  // Ownership passes to the callback, which removes the partition before its disk. It is
  // registered before USB I/O is added, so the volume is still cleaned up if that step fails.
  VOLUME_DEVICE* Installed = Device.release();
  AtUninstall([Installed] {
    (void)UninstallProtocols(Installed->PartitionHandle, Installed->PartitionProtocols());
    (void)UninstallProtocols(Installed->DiskHandle, Installed->DiskProtocols());
    delete Installed;
  });
  // A USB volume's disk is a mass-storage device and says so through USB I/O.
  if (Usb) return InstallUsbMassStorageIo(DiskHandle, static_cast<UINT8>(gUsbPorts - 1));
  return EFI_SUCCESS;
}

// Reads from the right like ParseVolumeSpec: "a,b.img,ro" gives the file "a,b.img", read-only.
// Outputs are written only on success.
bool ParseDiskSpec(std::string_view Spec, std::string* ImagePath, DISK_OPTIONS* Options, std::string* Error) {
  DISK_OPTIONS Parsed;
  std::string_view Path = Spec;
  for (;;) {
    size_t Comma = Path.rfind(',');
    if (Comma == std::string_view::npos) break;
    std::string_view Option = Path.substr(Comma + 1);
    UINT64 Lba = 0;
    if (Option == "ro") {
      Parsed.ReadOnly = true;
    } else if (Option == "removable") {
      Parsed.Removable = true;
    } else if (Option == "no-media") {
      // An empty drive is also made removable.
      Parsed.Removable = Parsed.NoMedia = true;
    } else if (Option == "ata") {
      Parsed.Info = DISK_INFO_KIND::ATA;
    } else if (Option == "scsi") {
      Parsed.Info = DISK_INFO_KIND::SCSI;
    } else if (Option == "nvme") {
      Parsed.Nvme = true;
    } else if (Option.substr(0, 4) == "bad=" && ParseUnsigned(Option.substr(4), &Lba)) {
      // May be given several times; each block is added to the list.
      Parsed.BadBlocks.push_back(Lba);
    } else if (Option.empty() || Option.find('=') != std::string_view::npos) {
      *Error = "bad disk option '" + std::string(Option) + "' in '" + std::string(Spec) + "'";
      return false;
    } else {
      // An unknown word without '=' belongs to the file name, so the whole rest is the path.
      break;
    }
    Path = Path.substr(0, Comma);
  }
  if (Path.empty()) {
    *Error = "no image file in '" + std::string(Spec) + "'";
    return false;
  }
  *ImagePath = std::string(Path);
  *Options = Parsed;
  return true;
}

// Opens the image, builds the disk over it, then adds a handle for each partition found. Only once
// all are installed does the uninstall callback take ownership.
EFI_STATUS InstallDisk(const std::string& ImagePath, const DISK_OPTIONS& Options, EFI_HANDLE* Handle) {
  bool ReadOnly = Options.ReadOnly;
  int Fd = open(ImagePath.c_str(), ReadOnly ? O_RDONLY : O_RDWR);
  // An image that may not be written is opened again for reading. ReadOnly has to change too,
  // since the disk and partition devices are built from it. Other errors, such as a missing file,
  // are not retried.
  if (Fd < 0 && !ReadOnly && (errno == EACCES || errno == EROFS)) {
    ReadOnly = true;
    Fd = open(ImagePath.c_str(), O_RDONLY);
  }
  if (Fd < 0) return EFI_NOT_FOUND;
  struct stat Info {};
  // Only a regular file of at least one block will do; no store has the descriptor yet, so it is
  // closed here.
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size < static_cast<off_t>(BLOCK_SIZE)) {
    close(Fd);
    return EFI_UNSUPPORTED;
  }
  // A partial block at the end is left out: with 512-byte blocks, 1300 bytes give 2 blocks.
  UINT64 Blocks = static_cast<UINT64>(Info.st_size) / BLOCK_SIZE;
  std::shared_ptr<BLOCK_STORE> Store = BLOCK_STORE::OverFile(Fd, Blocks);
  for (UINT64 Lba : Options.BadBlocks) Store->MarkBad(Lba);
  auto Device = std::make_unique<DISK_DEVICE>();
  Device->Disk = std::make_unique<BLOCK_DEVICE>(Store, 0, Blocks, ReadOnly, Options.Removable, false);
  if (Options.NoMedia) Device->Disk->RemoveMedia();
  // An NVMe disk gets its path from the controller and uses no SATA port, so the ports of other
  // disks do not shift.
  if (Options.Nvme) {
    EFI_STATUS Status = InstallNvmeController(&Device->Path);
    if (EFI_ERROR(Status)) return Status;
  } else {
    Device->Path = SataPath(gSataPorts++);
  }
  EFI_STATUS Status = InstallProtocols(&Device->Handle, Device->Protocols());
  if (EFI_ERROR(Status)) return Status;
  // The partitions appear below the disk, as a partition driver makes them;
  // an empty drive has none.
  const std::vector<FOUND_PARTITION> Partitions = Options.NoMedia ? std::vector<FOUND_PARTITION>() : FindPartitions(*Store);
  for (const FOUND_PARTITION& Found : Partitions) {
    auto Partition = std::make_unique<PARTITION_DEVICE>();
    // Copies: the packed node's fields cannot bind to references.
    UINT64 Start = Found.Node.PartitionStart;
    UINT64 Size = Found.Node.PartitionSize;
    Partition->Io = std::make_unique<BLOCK_DEVICE>(Store, Start, Size, ReadOnly, false, true);
    Partition->Info = Found.Info;
    // Found.Node carries the number, range and signature; AppendNode sets the header.
    Partition->Path = AppendNode(Device->Path, Found.Node);
    Status = InstallProtocols(&Partition->Handle, Partition->Protocols());
    // Undoes the partitions already listed and the disk. The failed one is not in the list yet, so
    // it is not uninstalled.
    if (EFI_ERROR(Status)) {
      Device->Uninstall();
      return Status;
    }
    Device->Partitions.push_back(std::move(Partition));
  }
  if (Handle != nullptr) *Handle = Device->Handle;
  DISK_DEVICE* Installed = Device.release();
  AtUninstall([Installed] {
    Installed->Uninstall();
    delete Installed;
  });
  // Added last, when the callback is registered, so a failure here still leaves the disk to be
  // removed at uninstall.
  if (Options.Info == DISK_INFO_KIND::NONE) return EFI_SUCCESS;
  return InstallDiskInfo(Installed->Handle,
                         Options.Info == DISK_INFO_KIND::ATA ? DISK_IDENTITY::ATA : DISK_IDENTITY::SCSI);
}

}  // namespace hostfw
