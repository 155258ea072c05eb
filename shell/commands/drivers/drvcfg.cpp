/*
 * Runs the drvcfg shell command, which lists, exports, imports, checks, forces or sets driver
 * configuration. CommandDrvcfg parses the line against the HII table first and, when that yields
 * nothing, again for the driver-configuration protocols; which parse succeeded decides the mode.
 * Both modes share the checks of language, files, default type, handles and conflicting options,
 * all made before any work starts. File options lead to Export or Import and the HII database,
 * while forcing, validating and setting go through Configure to ConfigureWithProtocols. HII mode
 * without any of these ends in ListConfigurable.
 */
#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/hii_config_access.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/driver_handles.h"
#include "shell/commands/drivers/drvcfg_messages.h"
#include "shell/commands/drivers/drvcfg_protocols.h"
#include "shell/commands/drivers/hii_package_lists.h"
#include "shell/commands/drivers/language_option.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/library_state.h"
#include "shell/lib/number_text.h"
#include "shell/lib/protocol_peek.h"
#include "shell/lib/shell_file.h"

namespace {

// The HII table: export and import files. The driver-configuration table
// takes the older protocols' options; it knows -i and -o only to say they do
// not go with them.
constexpr ARG_SPEC HII_OPTIONS[] = {{u"-s", ARG_FLAG},  {u"-l", ARG_VALUE}, {u"-f", ARG_VALUE},
                                    {u"-o", ARG_VALUE}, {u"-i", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr ARG_SPEC CONFIGURATION_OPTIONS[] = {{u"-c", ARG_FLAG},  {u"-s", ARG_FLAG},  {u"-v", ARG_FLAG},
                                              {u"-l", ARG_VALUE}, {u"-f", ARG_VALUE}, {u"-i", ARG_VALUE},
                                              {u"-o", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE CONFIGURATION_SHAPE = {.Name = u"drvcfg", .Options = CONFIGURATION_OPTIONS,
                                               .MaxArguments = 3};

// Each message of drvcfg_messages.h has an entry here, and DRVCFG_COMMAND carries the array, so a
// message added to the header belongs here too.
constexpr HII_STRING DRVCFG_STRINGS[] = {
    STR_DRVCFG_FILE_NOT_FOUND,  STR_DRVCFG_FILE_EXISTS,      STR_DRVCFG_CANNOT_OPEN,   STR_DRVCFG_WRITE_ERROR,
    STR_DRVCFG_READ_ERROR,      STR_DRVCFG_DAMAGED_FILE,     STR_DRVCFG_FUNCTION_FAILED, STR_DRVCFG_NOTHING,
    STR_DRVCFG_DONE,            STR_DRVCFG_UPDATED,          STR_DRVCFG_HII_HANDLE,    STR_DRVCFG_DRIVER_LINE,
    STR_DRVCFG_CONTROLLER_LINE, STR_DRVCFG_CHILD_LINE,       STR_DRVCFG_RESTART,       STR_DRVCFG_STOP,
    STR_DRVCFG_PRESS_ENTER,     STR_DRVCFG_NONE,             STR_DRVCFG_CONTROLLER_DONE, STR_DRVCFG_FORCE_TITLE,
    STR_DRVCFG_VALIDATE_TITLE,  STR_DRVCFG_SET_TITLE,        STR_DRVCFG_NOT_CONFIGURABLE, STR_DRVCFG_SET,
    STR_DRVCFG_NOT_SET,         STR_DRVCFG_FORCED,           STR_DRVCFG_NOT_FORCED,    STR_DRVCFG_VALID,
    STR_DRVCFG_NOT_VALID,       STR_DRVCFG_PATH_NOT_FOUND,
};

// The HII mode's line: parsed silently first, as a failure there only means
// the older options are meant.
ARG_PACKAGE_PTR ParseForHii() {
  ARG_PACKAGE* Package = nullptr;
  if (EFI_ERROR(ParseArguments(HII_OPTIONS, &Package, nullptr, FALSE))) return ARG_PACKAGE_PTR();
  ARG_PACKAGE_PTR Arguments(Package);
  // HII mode works on one handle at most. A line such as "drvcfg -s 1F 2A" has two arguments, so
  // the empty result sends it to the second parse, whose shape allows three.
  if (Arguments.ArgumentCount() > 1) return ARG_PACKAGE_PTR();
  return Arguments;
}

EFI_HII_DATABASE_PROTOCOL* HiiDatabase() { return gHiiDatabase; }

// No package list file of a driver comes near this; a larger one is refused
// before any memory is asked for it.
constexpr UINT64 MAX_HII_FILE_SIZE = 16 * 1024 * 1024;

SHELL_STATUS Export(const CHAR16* File, EFI_HANDLE Device) {
  EFI_HII_DATABASE_PROTOCOL* Database = HiiDatabase();
  if (Database == nullptr) return SHELL_NOT_FOUND;
  EFI_HII_HANDLE Package = nullptr;
  if (Device == nullptr || EFI_ERROR(FindHiiHandleForDevice(Device, Database, &Package))) {
    PrintDriver1(STR_DRV_NOT_A, u"drvcfg", HandleToIndex(Device), u"Device");
    return SHELL_DEVICE_ERROR;
  }
  POOL_PTR<UINT8> Data;
  UINTN Size = 0;
  if (EFI_ERROR(ExportPackageLists(Database, Package, &Data, &Size))) {
    PrintDriver1(STR_DRV_NOT_A, u"drvcfg", HandleToIndex(Device), u"Device");
    return SHELL_DEVICE_ERROR;
  }
  // Created only now that there is something to write: a failed export
  // leaves no empty file that a retry would then refuse to overwrite.
  STATUS_OR<SHELL_FILE> Opened =
      OpenShellFile(File, EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
  if (Opened.IsError()) {
    PrintDriver1(STR_DRVCFG_CANNOT_OPEN, u"drvcfg", File);
    return SHELL_DEVICE_ERROR;
  }
  SHELL_FILE Output = Opened.TakeValue();
  UINTN Written = Size;
  // WriteFile takes the wanted size in Written and hands back the size really written, so a short
  // write counts as a failure too. Close is called by hand because its error must be known before
  // success is reported.
  if (EFI_ERROR(gEfiShellProtocol->WriteFile(Output.Get(), &Written, Data.Get())) || Written != Size ||
      EFI_ERROR(Output.Close())) {
    PrintDriver1(STR_DRVCFG_WRITE_ERROR, u"drvcfg", File);
    return SHELL_DEVICE_ERROR;
  }
  PrintDriver1(STR_DRVCFG_DONE);
  return SHELL_SUCCESS;
}

SHELL_STATUS ReadWholeFile(const CHAR16* File, POOL_PTR<UINT8>* Data, UINTN* Size) {
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(File, EFI_FILE_MODE_READ);
  if (Opened.IsError()) {
    PrintDriver1(STR_DRVCFG_CANNOT_OPEN, u"drvcfg", File);
    return SHELL_DEVICE_ERROR;
  }
  SHELL_FILE Input = Opened.TakeValue();
  UINT64 FileSize = 0;
  // The limit is checked on the 64-bit size, before the cast to UINTN and the allocation. Exactly
  // 16777216 bytes still pass; one byte more is refused as a read error.
  if (EFI_ERROR(gEfiShellProtocol->GetFileSize(Input.Get(), &FileSize)) || FileSize > MAX_HII_FILE_SIZE) {
    PrintDriver1(STR_DRVCFG_READ_ERROR, u"drvcfg", File);
    return SHELL_DEVICE_ERROR;
  }
  *Size = static_cast<UINTN>(FileSize);
  // The extra byte keeps the request above zero for an empty file, and Size does not count it.
  // Such a file gets through here with Size 0 and is left to CheckPackageLists to judge.
  Data->Reset(static_cast<UINT8*>(AllocateZeroPool(*Size + 1)));
  if (!*Data) return SHELL_OUT_OF_RESOURCES;
  UINTN Read = *Size;
  // Read comes back as the size really read. A file that ends early is refused here, not passed on
  // with zeros at its tail.
  if (EFI_ERROR(gEfiShellProtocol->ReadFile(Input.Get(), &Read, Data->Get())) || Read != *Size) {
    PrintDriver1(STR_DRVCFG_READ_ERROR, u"drvcfg", File);
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

// No length is passed: the database goes by the one in the list's own header, so the list must
// have been through CheckPackageLists before.
SHELL_STATUS ImportList(EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE Package, const UINT8* List) {
  const EFI_STATUS Status =
      Database->UpdatePackageList(Database, Package, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(List));
  if (EFI_ERROR(Status)) {
    PrintDriver1(STR_DRVCFG_FUNCTION_FAILED, u"drvcfg", u"HiiDatabase->UpdatePackageList", Status);
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

// With a device, the list at the start of the file goes to that device's HII handle. Without one,
// the device path packages inside the lists choose the handles, so one file can update several
// devices.
SHELL_STATUS Import(const CHAR16* File, EFI_HANDLE Device) {
  EFI_HII_DATABASE_PROTOCOL* Database = HiiDatabase();
  if (Database == nullptr) return SHELL_NOT_FOUND;
  POOL_PTR<UINT8> Data;
  UINTN Size = 0;
  SHELL_STATUS Result = ReadWholeFile(File, &Data, &Size);
  if (Result != SHELL_SUCCESS) return Result;
  // Lengths come from the file: nothing is handed on before every one of
  // them fits.
  const PACKAGE_LIST_CHECK Check = CheckPackageLists(Data.Get(), Size);
  if (!Check.Valid) {
    PrintDriver1(STR_DRVCFG_DAMAGED_FILE, u"drvcfg", File, Check.Offset);
    return SHELL_VOLUME_CORRUPTED;
  }
  if (Device != nullptr) {
    EFI_HII_HANDLE Package = nullptr;
    if (EFI_ERROR(FindHiiHandleForDevice(Device, Database, &Package))) {
      PrintDriver1(STR_DRV_NOT_A, u"drvcfg", HandleToIndex(Device), u"Device");
      return SHELL_DEVICE_ERROR;
    }
    Result = ImportList(Database, Package, Data.Get());
    if (Result != SHELL_SUCCESS) return Result;
    PrintDriver1(STR_DRVCFG_DONE);
    return SHELL_SUCCESS;
  }
  // The callbacks return nothing and so cannot end the walk: the first failed update stays in
  // Result, and the test at the top of the inner callback skips the remaining packages. With lists
  // A, B and C and B refused, A stays updated and C is not handed over.
  ForEachPackageList(Data.Get(), Size, [&](const UINT8* List, UINTN ListSize) {
    ForEachPackage(List, ListSize, [&](UINT8 Type, const UINT8* Body, UINTN BodySize) {
      if (Result != SHELL_SUCCESS || Type != EFI_HII_PACKAGE_DEVICE_PATH) return;
      const auto* Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Body);
      EFI_HII_HANDLE Package = nullptr;
      // A path that matches no HII handle is named and skipped without touching Result, so it does
      // not turn the import into a failure.
      if (EFI_ERROR(FindHiiHandleForDevicePath(Path, BodySize, Database, &Package))) {
        POOL_PTR<CHAR16> Text(ConvertDevicePathToText(Path, TRUE, TRUE));
        PrintDriver1(STR_DRVCFG_PATH_NOT_FOUND, Text ? Text.Get() : u"");
        return;
      }
      Result = ImportList(Database, Package, List);
      if (Result != SHELL_SUCCESS) return;
      // LocateDevicePath moves the pointer it is given along the path, so it gets a copy; the
      // const_cast only fits its signature. The lookup serves the message alone: when it fails,
      // the list has already been updated.
      EFI_DEVICE_PATH_PROTOCOL* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path);
      EFI_HANDLE Owner = nullptr;
      if (!EFI_ERROR(gBS->LocateDevicePath(&EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID, &Remaining, &Owner))) {
        PrintDriver1(STR_DRVCFG_UPDATED, HandleToIndex(Owner));
      }
    });
  });
  if (Result != SHELL_SUCCESS) return Result;
  PrintDriver1(STR_DRVCFG_DONE);
  return SHELL_SUCCESS;
}

// CommandDrvcfg has already checked a given driver for HII config access, so its line is printed
// without another look. Otherwise the handles with HII config access come first, then the drivers
// with the older protocols, and only when both come up empty is that reported.
SHELL_STATUS ListConfigurable(const CONFIGURE_REQUEST& Request) {
  bool Any = false;
  if (Request.Driver != nullptr) {
    PrintDriver1(STR_DRVCFG_HII_HANDLE, HandleToIndex(Request.Driver));
    return SHELL_SUCCESS;
  }
  POOL_PTR<EFI_HANDLE> Handles(GetHandleList(&EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID));
  for (UINTN I = 0; Handles && Handles[I] != nullptr; ++I) {
    PrintDriver1(STR_DRVCFG_HII_HANDLE, HandleToIndex(Handles[I]));
    Any = true;
  }
  bool Listed = false;
  // Force, validate, set and all children are off, so Operate just ends each printed line. The
  // result is dropped, as having no such driver is no failure of a listing; Listed tells whether
  // one was taken up.
  const CONFIGURE_REQUEST ListOnly = {Request.Language, FALSE, 0, FALSE, FALSE, FALSE, nullptr, nullptr, nullptr};
  (void)ConfigureWithProtocols(ListOnly, &Listed);
  if (!Listed && !Any) PrintDriver1(STR_DRVCFG_NOTHING);
  return SHELL_SUCCESS;
}

// ConfigureWithProtocols returns SHELL_UNSUPPORTED without a message of its own, so the message is
// added here.
SHELL_STATUS Configure(const CONFIGURE_REQUEST& Request) {
  const SHELL_STATUS Result = ConfigureWithProtocols(Request);
  if (Result == SHELL_UNSUPPORTED) PrintDriver1(STR_DRVCFG_NOT_CONFIGURABLE, HandleToIndex(Request.Driver));
  return Result;
}

// Checks the file options the way both modes share them.
bool CheckFiles(const CHAR16* In, const CHAR16* Out) {
  // The input must exist and the output must not, so an export does not overwrite a file. An
  // option without its value gives nullptr and passes here; CommandDrvcfg reports it later.
  if (In != nullptr) {
    if (EFI_ERROR(PathExists(In))) {
      PrintDriver1(STR_DRVCFG_FILE_NOT_FOUND, u"drvcfg", In);
      return false;
    }
    if (Out != nullptr && !EFI_ERROR(PathExists(Out))) {
      PrintDriver1(STR_DRVCFG_FILE_EXISTS, u"drvcfg", Out);
      return false;
    }
  } else if (Out != nullptr && !EFI_ERROR(PathExists(Out))) {
    PrintDriver1(STR_DRVCFG_FILE_EXISTS, u"drvcfg", Out);
    return false;
  }
  return true;
}

// Reports the first pair that matches and stops: with -v, -s and -f together, the first entry
// already fits and the message names -v and -f. The option -c is in no pair.
bool Conflicts(const ARG_PACKAGE_PTR& Args) {
  struct PAIR {
    const CHAR16* First;
    const CHAR16* Second;
  };
  static constexpr PAIR PAIRS[] = {{u"-v", u"-f"}, {u"-v", u"-s"}, {u"-s", u"-f"}, {u"-i", u"-o"}};
  for (const PAIR& Pair : PAIRS) {
    if (Args.Flag(Pair.First) && Args.Flag(Pair.Second)) {
      PrintDriver1(STR_DRV_FLAGS_CONFLICT, u"drvcfg", Pair.First, Pair.Second);
      return true;
    }
  }
  return false;
}

SHELL_STATUS CommandDrvcfg(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE_PTR HiiArgs = ParseForHii();
  const bool HiiMode = HiiArgs.Get() != nullptr;
  // A placeholder that HII mode leaves alone; the other mode replaces it with the outcome of
  // StartCommand, which may already end the command.
  COMMAND_START Fallback = COMMAND_START::End(SHELL_SUCCESS);
  if (!HiiMode) {
    Fallback = StartCommand(DRIVER1_GROUP, CONFIGURATION_SHAPE);
    if (Fallback.Ended()) return Fallback.Result();
  }
  const ARG_PACKAGE_PTR& Args = HiiMode ? HiiArgs : Fallback.Arguments();

  POOL_PTR<CHAR8> Language;
  if (!ReadLanguageOption(Args, u"drvcfg", nullptr, &Language)) return SHELL_INVALID_PARAMETER;
  const CHAR16* In = Args.Value(u"-i");
  const CHAR16* Out = Args.Value(u"-o");
  if (!CheckFiles(In, Out)) return SHELL_INVALID_PARAMETER;

  UINT64 DefaultType = 0;
  if (Args.Flag(u"-f")) {
    const CHAR16* Type = Args.Value(u"-f");
    if (Type == nullptr) {
      PrintDriver1(STR_DRV_MISSING_VALUE, u"drvcfg", u"-f");
      return SHELL_INVALID_PARAMETER;
    }
    // ForceDefaults takes a UINT32, so the 64-bit number is checked before the cast below:
    // 0xFFFFFFFF passes, while 0x100000000 is refused instead of being cut to 0.
    if (EFI_ERROR(TextToUint64(Type, &DefaultType, FALSE, FALSE)) || DefaultType > 0xFFFFFFFF) {
      PrintDriver1(STR_DRV_BAD_VALUE, u"drvcfg", Type, u"-f");
      return SHELL_INVALID_PARAMETER;
    }
  }
  DRIVER_HANDLE_ARGUMENTS Given;
  if (!ReadDriverHandles(Args, u"drvcfg", &Given)) return SHELL_INVALID_PARAMETER;
  static constexpr const CHAR16* FILE_OPTIONS[] = {u"-i", u"-o"};
  // A missing value is reported first. Outside HII mode both options are then refused, although
  // that table knows them: "drvcfg -v -o new.bin" misses the HII table, which has no -v, parses on
  // the second try and ends here.
  for (const CHAR16* Option : FILE_OPTIONS) {
    if (!Args.Flag(Option)) continue;
    if (Args.Value(Option) == nullptr) {
      PrintDriver1(STR_DRV_MISSING_VALUE, u"drvcfg", Option);
      return SHELL_INVALID_PARAMETER;
    }
    if (!HiiMode) {
      PrintDriver1(STR_DRV_INVALID_ARGUMENT, u"drvcfg", Option);
      return SHELL_INVALID_PARAMETER;
    }
  }
  if (Conflicts(Args)) return SHELL_INVALID_PARAMETER;

  // The values go by position and must follow the field order of CONFIGURE_REQUEST; -c, -v and -s
  // are neighbours of one type, so a swap would still compile. Language keeps ownership of its
  // text and must outlive the request.
  const CONFIGURE_REQUEST Request = {Language.Get(), Args.Flag(u"-f"), static_cast<UINT32>(DefaultType),
                                     Args.Flag(u"-c"), Args.Flag(u"-v"), Args.Flag(u"-s"),
                                     Given.Driver,      Given.Controller, Given.Child};
  if (!HiiMode) return Configure(Request);
  const bool Files = In != nullptr || Out != nullptr;
  // A driver without HII config access has nothing to export or import here but may still carry
  // the older protocols, so a line without files goes on to Configure.
  if (Given.Driver != nullptr && !HandleHasProtocol(Given.Driver, EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID)) {
    if (Files) {
      PrintDriver1(STR_DRVCFG_NOT_CONFIGURABLE, HandleToIndex(Given.Driver));
      return SHELL_UNSUPPORTED;
    }
    return Configure(Request);
  }
  // The HII table accepts -s and -f, yet the driver-configuration protocols serve them. So "drvcfg
  // -f 0" parses in HII mode and still ends in Configure, with no driver named and thus for each
  // one that DriversWithEither finds.
  if (!Files && (Request.Set || Request.Validate || Request.Force)) return Configure(Request);
  if (Out != nullptr) return Export(Out, Given.Driver);
  if (In != nullptr) return Import(In, Given.Driver);
  return ListConfigurable(Request);
}

// The synopsis covers both modes at once and has to stay in step with the option tables and the
// pairs in Conflicts. What it does not show is that -i and -o go with one handle at most.
constexpr HELP_PAGE DRVCFG_HELP = {87,
                                    ".TH drvcfg 0 \"configure a UEFI driver.\"\r\n"
                                    ".SH NAME\r\n"
                                    "Configures drivers: their HII settings, or their configuration options.\r\n"
                                    ".SH SYNOPSIS\r\n"
                                    "drvcfg [-l XXX] [-c] [-f <Type>|-v|-s] [DriverHandle [DeviceHandle\r\n"
                                    "       [ChildHandle]]] [-i filename] [-o filename]\r\n"
                                    ".SH OPTIONS\r\n"
                                    "  -l XXX      - The language the driver is asked in.\r\n"
                                    "  -c          - Configures the children of each controller too.\r\n"
                                    "  -f <Type>   - Forces the defaults of this type.\r\n"
                                    "  -v          - Checks that the options are valid.\r\n"
                                    "  -s          - Sets the options.\r\n"
                                    "  -i filename - Imports the HII package lists of the file.\r\n"
                                    "  -o filename - Exports the HII package lists of the device.\r\n"
                                    ".SH DESCRIPTION\r\n"
                                    "Without options drvcfg lists what can be configured. A driver may ask for\r\n"
                                    "its controller to be stopped or restarted, or for the platform to\r\n"
                                    "restart; drvcfg then waits for Enter and does so.\r\n"
                                    ".SH EXAMPLES\r\n"
                                    "  Shell> drvcfg\r\n"
                                    "  Shell> drvcfg -f 0\r\n"
                                    "  Shell> drvcfg -o settings.bin 1F\r\n"
                                    ".SH RETURNVALUES\r\n"
                                    "  SHELL_SUCCESS            The configuration was done.\r\n"
                                    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                    "  SHELL_UNSUPPORTED        The driver cannot be configured.\r\n"
                                    "  SHELL_DEVICE_ERROR       A driver or a file failed.\r\n"};

}  // namespace

// With constinit the compiler must fill in the definition at build time, so using it does not
// depend on the order in which constructors run.
constinit const SHELL_COMMAND_DEFINITION DRVCFG_COMMAND = {u"drvcfg", CommandDrvcfg, 0, TRUE, DRVCFG_HELP,
                                                           DRVCFG_STRINGS};
