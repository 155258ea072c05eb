// uefi-host: brings up the host firmware with the devices the command line
// asks for, starts one image in it, and exits with the image's status.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hostfw/core/device_path_nodes.h"
#include "hostfw/core/firmware.h"
#include "hostfw/core/firmware_log.h"
#include "hostfw/core/host_file.h"
#include "hostfw/core/host_services.h"
#include "hostfw/core/private_files.h"
#include "hostfw/core/run_options.h"
#include "hostfw/devices/boot_target.h"
#include "hostfw/devices/cpu_io.h"
#include "hostfw/devices/devices.h"
#include "hostfw/devices/driver_tree.h"
#include "hostfw/devices/health_driver.h"
#include "hostfw/devices/load_file_device.h"
#include "hostfw/devices/nic_options.h"
#include "hostfw/devices/packet_capture.h"
#include "hostfw/devices/pci_dump_file.h"
#include "hostfw/devices/platform_configuration.h"
#include "hostfw/devices/sample_drivers.h"
#include "hostfw/devices/serial_port.h"
#include "hostfw/devices/smbios_install.h"
#include "hostfw/devices/status_code_log.h"
#include "hostfw/devices/utf8.h"

namespace {

using namespace hostfw;

// Where an image given as a plain host file appears in the synthetic memory:
// the main image at one address, the --driver images one after the other from
// another, each at a 64 KiB boundary, so every image has a path of its own.
constexpr uint64_t MEMORY_IMAGE_BASE = 0x50000000ULL;
constexpr uint64_t MEMORY_DRIVER_BASE = 0x60000000ULL;
constexpr uint64_t MEMORY_IMAGE_ALIGNMENT = 0x10000ULL;

// Returns the exit code so that a caller can report and leave in one statement. It cleans nothing
// up: once devices are installed, UninstallDevices has to be called first.
int Fail(const std::string& Message) {
  std::fprintf(stderr, "uefi-host: %s\n", Message.c_str());
  return HOST_EXIT_USAGE;
}

// Resolves symbolic links and relative parts, so that two results can be compared as text. A path
// that cannot be resolved gives an empty string.
std::string RealPath(const std::string& Path) {
  char Buffer[PATH_MAX];
  return realpath(Path.c_str(), Buffer) != nullptr ? std::string(Buffer) : std::string();
}

// Ties the host directory given with --fs to the handle its volume got, so that a host path can be
// turned into a firmware path.
struct VOLUME {
  std::string Directory;
  EFI_HANDLE Handle;
};

// The image's path on its volume, when IMAGE lies inside a volume's directory.
bool FindOnVolume(const std::vector<VOLUME>& Volumes, const std::string& Image, EFI_HANDLE& Handle,
                  std::u16string& FilePath) {
  std::string Real = RealPath(Image);
  for (const VOLUME& V : Volumes) {
    std::string Root = RealPath(V.Directory);
    // The character after the root must be a slash, or a root of "/srv/vol" would also claim
    // "/srv/vol2/a.efi". The size test comes first, which keeps that index in range and also drops
    // an image whose path did not resolve.
    if (Root.empty() || Real.size() <= Root.size() + 1 || Real.compare(0, Root.size(), Root) != 0 ||
        Real[Root.size()] != '/')
      continue;
    // The substring keeps its leading slash, so "/srv/vol/efi/a.efi" under "/srv/vol" becomes
    // "\efi\a.efi". The first volume that fits wins.
    std::u16string Path = FromUtf8(Real.substr(Root.size()));
    for (char16_t& C : Path)
      if (C == u'/') C = u'\\';
    Handle = V.Handle;
    FilePath = Path;
    return true;
  }
  return false;
}

// Loaded as a boot manager would: through the volume when the image lies on
// one, else from memory at MemoryBase.
EFI_STATUS LoadHostImage(FIRMWARE& Firmware, const std::vector<VOLUME>& Volumes, const std::string& HostPath,
                         std::string& Bytes, uint64_t MemoryBase, EFI_HANDLE* Image) {
  EFI_BOOT_SERVICES* BS = Firmware.SystemTable()->BootServices;
  EFI_HANDLE Parent = Firmware.Images().FirmwareImage();
  EFI_HANDLE Volume = nullptr;
  std::u16string FilePath;
  DEVICE_PATH_BYTES Path;
  bool OnVolume = FindOnVolume(Volumes, HostPath, Volume, FilePath);
  // A volume without a device path cannot be named to LoadImage, so the image then goes the memory
  // way too.
  void* VolumePath = OnVolume ? Firmware.Handles().InterfaceOf(Volume, EFI_DEVICE_PATH_PROTOCOL::GUID) : nullptr;
  if (VolumePath != nullptr) {
    AppendPathBody(Path, static_cast<EFI_DEVICE_PATH_PROTOCOL*>(VolumePath));
    AppendFilePathNode(Path, FilePath);
    AppendEnd(Path);
    // With no source buffer LoadImage has to fetch the file through the device path, so the image
    // is read from the volume and not from Bytes.
    return BS->LoadImage(FALSE, Parent, reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path.data()), nullptr, 0, Image);
  }
  // The node's end address is inclusive: 0x1800 bytes at 0x50000000 end at 0x500017FF.
  AppendMemoryMappedNode(Path, EfiLoaderCode, MemoryBase, MemoryBase + Bytes.size() - 1);
  AppendEnd(Path);
  return BS->LoadImage(FALSE, Parent, reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path.data()), Bytes.data(),
                       Bytes.size(), Image);
}

// Loads and starts one --driver image, which must be a boot-service or
// runtime driver and stays resident; MemoryBase moves past it. An empty
// result, or what went wrong.
std::string StartDriver(FIRMWARE& Firmware, const std::vector<VOLUME>& Volumes, const std::string& HostPath,
                        uint64_t& MemoryBase) {
  std::string Bytes;
  // The bytes are read even for a driver on a volume, because their number also moves MemoryBase
  // below. An empty file is refused here, before an address range is made of its size.
  if (!ReadHostFile(HostPath, Bytes) || Bytes.empty()) return "--driver: cannot read " + HostPath;
  EFI_HANDLE Image = nullptr;
  EFI_STATUS Status = LoadHostImage(Firmware, Volumes, HostPath, Bytes, MemoryBase, &Image);
  if (EFI_ERROR(Status)) return "--driver: cannot load " + HostPath + ": " + StatusName(Status);
  // Rounds the size up to whole 64 KiB steps: 0x12345 bytes move the base by 0x20000. This keeps
  // the next driver's address range, and with it its device path, distinct.
  MemoryBase += (Bytes.size() + MEMORY_IMAGE_ALIGNMENT - 1) / MEMORY_IMAGE_ALIGNMENT * MEMORY_IMAGE_ALIGNMENT;
  EFI_BOOT_SERVICES* BS = Firmware.SystemTable()->BootServices;
  auto* Loaded = static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(
      Firmware.Handles().InterfaceOf(Image, EFI_LOADED_IMAGE_PROTOCOL::GUID));
  // The loader gives an application's code the type EfiLoaderCode. The check comes before
  // StartImage, so an application is unloaded without having run.
  if (Loaded->ImageCodeType == EfiLoaderCode) {
    (void)BS->UnloadImage(Image);
    return "--driver: " + HostPath + " is an application, not a driver";
  }
  UINTN ExitDataSize = 0;
  CHAR16* ExitData = nullptr;
  Status = BS->StartImage(Image, &ExitDataSize, &ExitData);
  // The exit data was allocated for the caller, so it is freed before the status decides which way
  // to leave.
  if (ExitData != nullptr) (void)BS->FreePool(ExitData);
  if (EFI_ERROR(Status)) return "--driver: " + HostPath + " returned " + StatusName(Status);
  return "";
}

// The devices tests ask for: load-file devices, a driver in given health
// states, the platform configuration database. An empty result, or what is
// wrong.
std::string InstallTestDevices(const RUN_OPTIONS& Options) {
  std::string Error;
  for (const std::string& Spec : Options.LoadFiles) {
    LOAD_FILE_SPEC Parsed;
    // Each device is installed before the next one is parsed, so an error can leave earlier ones
    // in place; Run removes them when it gets a message back.
    if (!ParseLoadFileSpec(Spec, &Parsed, &Error)) return "--load-file " + Spec + ": " + Error;
    if (EFI_STATUS Status = InstallLoadFileDevice(Parsed); EFI_ERROR(Status)) {
      return "--load-file " + Spec + ": " + StatusName(Status);
    }
  }
  if (!Options.DriverHealth.empty() && EFI_ERROR(InstallHealthDriver(Options.DriverHealth, &Error))) {
    // An installation can fail without giving a text, hence the fallback.
    return "--driver-health " + Options.DriverHealth + ": " + (Error.empty() ? "cannot install" : Error);
  }
  if (Options.PlatformConfig && EFI_ERROR(InstallPlatformConfiguration(*Options.PlatformConfig, &Error))) {
    return "--platform-config " + *Options.PlatformConfig + ": " + Error;
  }
  return "";
}

// Works in stages: options that need no firmware are parsed first, then the firmware is created,
// the devices are installed, the drivers are started and last the image. From the first device on,
// an early return has to call UninstallDevices before Firmware goes out of scope, because the
// removal callbacks use its services.
int Run(const RUN_OPTIONS& Options) {
  CONSOLE_CONFIG Console;
  if (!Options.Screen.empty() && !ParseScreenSize(Options.Screen, &Console.Columns, &Console.Rows))
    return Fail("--screen wants COLSxROWS, not '" + Options.Screen + "'");
  std::string Error;
  // The console options come before the key scripts because both key parsers are given
  // Console.Profile.
  if (!Options.Console.empty() && !ParseConsoleSpec(Options.Console, &Console, &Error)) return Fail("--console: " + Error);
  bool Scripted = Options.KeysText || Options.KeysFile;
  if (Options.KeysText &&
      !ParseKeyScript(*Options.KeysText, KEY_SCRIPT_SYNTAX::TEXT, &Console.Keys, &Error, Console.Profile))
    return Fail("--keys: " + Error);
  if (Options.KeysFile) {
    std::string Text;
    if (!ReadHostFile(*Options.KeysFile, Text)) return Fail("cannot read " + *Options.KeysFile);
    std::vector<EFI_KEY_DATA> More;
    if (!ParseKeyScript(Text, KEY_SCRIPT_SYNTAX::FILE, &More, &Error, Console.Profile))
      return Fail(*Options.KeysFile + ": " + Error);
    // With both --keys and --keys-file, the keys of the text are typed first and those of the file
    // after them.
    Console.Keys.insert(Console.Keys.end(), More.begin(), More.end());
  }
  // A scripted run does not take over the terminal even when there is one; its keys come from the
  // script.
  Console.Terminal = !Scripted && StdioIsTerminal() ? CONSOLE_TERMINAL::INTERACTIVE : CONSOLE_TERMINAL::ECHO;
  Console.TranscriptPath = Options.TranscriptPath;
  Console.ScreenDumpPath = Options.ScreenDumpPath;
  Console.ScreenAttributesPath = Options.ScreenAttributesPath;

  CPU_IO_OPTIONS CpuIo;
  if (!ParseCpuIoSpec(Options.CpuIo, &CpuIo, &Error)) return Fail("--cpu-io: " + Error);
  // Parsed now, so that a bad option is reported before there is a firmware to take down; the
  // ports are installed much later from this list.
  std::vector<SERIAL_PORT_OPTIONS> SerialPorts(Options.SerialPorts.size());
  for (size_t I = 0; I < SerialPorts.size(); ++I) {
    if (!ParseSerialPortSpec(Options.SerialPorts[I], &SerialPorts[I], &Error))
      return Fail("--serial " + Options.SerialPorts[I] + ": " + Error);
  }

  std::string ImageBytes;
  // Read before the firmware is created for the same reason. The bytes must stay alive until
  // LoadHostImage has used them.
  if (!ReadHostFile(Options.Image, ImageBytes)) return Fail("cannot read " + Options.Image);

  FIRMWARE_CONFIG Config;
  // Scripted keys imply virtual time unless the command line says otherwise.
  Config.VirtualTime = Options.VirtualTime.value_or(Scripted);
  Config.StartTime = Options.StartTime;
  Config.VariableFile = Options.VariableFile;
  Config.VariableFaults = Options.VariableFaults;
  std::unique_ptr<FIRMWARE> Firmware = FIRMWARE::Create(Config, Error);
  if (!Firmware) return Fail(Error);

  // The log has to be open before the devices are installed, since the status code log below is
  // installed only when it is.
  if (!Options.LogPath.empty() && !OpenFirmwareLog(Options.LogPath, &Error)) return Fail("--log: " + Error);
  InstallBootTargets();
  std::vector<VOLUME> Volumes;
  uint64_t DriverBase = MEMORY_DRIVER_BASE;
  // From here Status carries the first failure along: the later installations are skipped and the
  // common check after the serial ports reports it. Steps with an option to blame report their own
  // error at once.
  EFI_STATUS Status = InstallUnicodeCollation();
  if (!EFI_ERROR(Status) && FirmwareLogOpen()) Status = InstallStatusCodeLog();
  if (!EFI_ERROR(Status)) Status = InstallHii();
  if (!EFI_ERROR(Status)) Status = InstallConsole(Console);
  for (size_t I = 0; I < Options.Volumes.size() && !EFI_ERROR(Status); ++I) {
    std::string Directory;
    VOLUME_OPTIONS VolumeOptions;
    if (!ParseVolumeSpec(Options.Volumes[I], &Directory, &VolumeOptions, &Error)) {
      UninstallDevices();
      return Fail("--fs " + Options.Volumes[I] + ": " + Error);
    }
    EFI_HANDLE Handle = nullptr;
    Status = InstallVolume(Directory, VolumeOptions, &Handle);
    if (EFI_ERROR(Status)) {
      UninstallDevices();
      return Fail("--fs " + Directory + ": " + StatusName(Status));
    }
    // Kept so that the drivers and the image can later be found on this volume.
    Volumes.push_back(VOLUME{Directory, Handle});
  }
  for (size_t I = 0; I < Options.Disks.size() && !EFI_ERROR(Status); ++I) {
    std::string Path;
    DISK_OPTIONS DiskOptions;
    if (!ParseDiskSpec(Options.Disks[I], &Path, &DiskOptions, &Error)) {
      UninstallDevices();
      return Fail("--disk " + Options.Disks[I] + ": " + Error);
    }
    Status = InstallDisk(Path, DiskOptions);
    if (EFI_ERROR(Status)) {
      UninstallDevices();
      return Fail("--disk " + Path + ": " + StatusName(Status));
    }
  }
  if (!EFI_ERROR(Status) && (!Options.AcpiDirectory.empty() || !Options.AcpiRawFile.empty())) {
    // When both ACPI options are given, the raw file is used and the directory is ignored.
    const bool Raw = !Options.AcpiRawFile.empty();
    Status = Raw ? InstallAcpiRaw(Options.AcpiRawFile, &Error) : InstallAcpiTables(Options.AcpiDirectory, &Error);
    if (EFI_ERROR(Status)) {
      UninstallDevices();
      return Fail((Raw ? "--acpi-raw " + Options.AcpiRawFile : "--acpi " + Options.AcpiDirectory) + ": " + Error);
    }
  }
  // The assignment inside the condition is intended: Status keeps the result for the checks that
  // follow.
  if (!EFI_ERROR(Status) && EFI_ERROR(Status = InstallSmbiosTables(Options.SmbiosFiles, &Error))) {
    UninstallDevices();
    return Fail("--smbios " + Error);
  }
  std::vector<PCI_CONFIG_SPACE> PciSpaces;
  // Without --pci the built-in model stands in, so the driver tree gets at least one configuration
  // space.
  if (Options.PciFiles.empty()) {
    PciSpaces.push_back(BuiltInPciModel());
  } else if (!LoadPciDumps(Options.PciFiles, &PciSpaces, &Error)) {
    UninstallDevices();
    return Fail("--pci " + Error);
  }
  if (!EFI_ERROR(Status)) Status = InstallSampleDrivers();
  SAMPLE_DATA Samples;
  if (!ParseSampleData(Options.SampleData, &Samples, &Error)) {
    UninstallDevices();
    return Fail("--sample-data: " + Error);
  }
  for (const std::string& Nic : Options.Nics) {
    // emplace_back adds an empty entry and returns a reference to it, which the parser fills in
    // place.
    if (!ParseNicSpec(Nic, &Samples.Nics.emplace_back(), &Error)) {
      UninstallDevices();
      return Fail("--nic " + Nic + ": " + Error);
    }
  }
  // Assigns the capture and tests it in one go; an empty pointer means the file could not be set
  // up.
  if (!Options.NicPcap.empty() && !(Samples.Capture = PACKET_CAPTURE::Create(Options.NicPcap, &Error))) {
    UninstallDevices();
    return Fail("--nic-pcap: " + Error);
  }
  // PciSpaces is moved from here and must not be used afterwards.
  if (!EFI_ERROR(Status)) Status = InstallDriverTree(Samples, std::move(PciSpaces));
  if (!EFI_ERROR(Status)) Status = InstallCpuIo(CpuIo);
  // Late, so that the handles of the devices above keep their numbers.
  if (!EFI_ERROR(Status)) Status = InstallDecompress();
  if (!EFI_ERROR(Status)) Status = InstallSerialPorts(SerialPorts);
  if (EFI_ERROR(Status)) {
    UninstallDevices();
    return Fail("cannot install the devices: " + StatusName(Status));
  }
  // These run only once the ordinary devices are all in place, and name the option that failed in
  // their message.
  if (std::string Problem = InstallTestDevices(Options); !Problem.empty()) {
    UninstallDevices();
    return Fail(Problem);
  }

  // Drivers start in command-line order, after the devices they may bind to and before the image
  // is loaded. DriverBase is passed by reference and advances with each one.
  for (size_t I = 0; I < Options.Drivers.size(); ++I) {
    std::string Problem = StartDriver(*Firmware, Volumes, Options.Drivers[I], DriverBase);
    if (!Problem.empty()) {
      UninstallDevices();
      return Fail(Problem);
    }
  }

  EFI_HANDLE Image = nullptr;
  Status = LoadHostImage(*Firmware, Volumes, Options.Image, ImageBytes, MEMORY_IMAGE_BASE, &Image);
  if (EFI_ERROR(Status)) {
    UninstallDevices();
    return Fail("cannot load " + Options.Image + ": " + StatusName(Status));
  }
  EFI_BOOT_SERVICES* BS = Firmware->SystemTable()->BootServices;
  // The loaded image only gets a pointer into this string, so it has to live until StartImage has
  // returned.
  std::u16string LoadOptions = FromUtf8(JoinLoadOptions(Options.Arguments));
  auto* Loaded = static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(
      Firmware->Handles().InterfaceOf(Image, EFI_LOADED_IMAGE_PROTOCOL::GUID));
  if (!Options.Arguments.empty()) {
    Loaded->LoadOptions = LoadOptions.data();
    // The size is in bytes and includes the terminator: "a b" gives (3 + 1) * 2 = 8.
    Loaded->LoadOptionsSize = static_cast<UINT32>((LoadOptions.size() + 1) * sizeof(char16_t));
  }
  // The memory failure counts from the image's start, not the firmware's.
  const uint64_t RequestsBefore = Firmware->Memory().AllocationRequests();
  if (Options.FailAllocationAt != 0) Firmware->Memory().FailAllocation(Options.FailAllocationAt);

  UINTN ExitDataSize = 0;
  CHAR16* ExitData = nullptr;
  Status = BS->StartImage(Image, &ExitDataSize, &ExitData);
  // Compared with EFI_SUCCESS instead of using EFI_ERROR, so that warnings are reported too.
  if (Status != EFI_SUCCESS) {
    std::string Data;
    if (ExitData != nullptr) {
      // ExitDataSize is in bytes. The text ends at the first NUL or at that size, whichever comes
      // first, so data without a terminator is not read past its end.
      size_t Chars = ExitDataSize / 2;
      size_t Length = 0;
      while (Length < Chars && ExitData[Length] != u'\0') ++Length;
      Data = ToUtf8(std::u16string_view(ExitData, Length));
    }
    std::string Name = StatusName(Status);
    // A status without a name comes back as a hexadecimal number, which the message already
    // prints, so it is left out here.
    Name = Name.compare(0, 2, "0x") == 0 ? "" : " (" + Name + ")";
    std::fprintf(stderr, "uefi-host: %s returned 0x%016llX%s%s%s\n", Options.Image.c_str(),
                 static_cast<unsigned long long>(Status), Name.c_str(), Data.empty() ? "" : ": ", Data.c_str());
  }
  // Freed only now, after the message has taken its copy, and while the boot services still exist.
  if (ExitData != nullptr) (void)BS->FreePool(ExitData);
  // A sweep over every allocation learns from this where the run's end is.
  if (Options.FailAllocationAt != 0 && Firmware->Memory().FailurePending()) {
    // The difference leaves out the allocations made before the image was started, so the number
    // can be compared with the option's value.
    std::fprintf(stderr, "uefi-host: --fail-alloc %llu not reached: the run made %llu allocations\n",
                 static_cast<unsigned long long>(Options.FailAllocationAt),
                 static_cast<unsigned long long>(Firmware->Memory().AllocationRequests() - RequestsBefore));
  }
  // The order matters: the devices are removed while the firmware still exists, the log stays open
  // for what they do on the way out, and the firmware goes last.
  UninstallDevices();
  CloseFirmwareLog();
  Firmware.reset();
  // A process exit status holds eight bits, so the error bit at the top is lost: EFI_NOT_FOUND,
  // 0x800000000000000E, becomes 14.
  return static_cast<int>(Status & 0xFF);
}

}  // namespace

// A bad command line is reported on stderr with the usage exit code, while requested help goes to
// stdout and counts as success. Neither case creates a firmware.
int main(int Argc, char** Argv) {
  // Comes first so that it covers the rest of the run, option parsing included.
  InstallCrashCleanup();
  std::vector<std::string> Args(Argv + 1, Argv + Argc);
  RUN_OPTIONS Options;
  std::string Error;
  if (!ParseRunOptions(Args, Options, Error)) {
    std::fprintf(stderr, "uefi-host: %s (try --help)\n", Error.c_str());
    return HOST_EXIT_USAGE;
  }
  if (Options.Help) {
    std::fputs(RunUsage(), stdout);
    std::fputs("\n", stdout);
    std::fputs(DevicesUsage(), stdout);
    return 0;
  }
  return Run(Options);
}
