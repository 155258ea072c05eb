// Protocol names: the table against the GUIDs our own headers define, the
// package numbering that translations rely on, and the look-ups both ways.
#include "shell/lib/protocol_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uefi/protocols/adapter_information.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/bus_driver_override.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/cpu_io2.h"
#include "platform/uefi/protocols/debug_support.h"
#include "platform/uefi/protocols/decompress.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/device_path_from_text.h"
#include "platform/uefi/protocols/device_path_to_text.h"
#include "platform/uefi/protocols/device_path_utilities.h"
#include "platform/uefi/protocols/disk_info.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/driver_configuration.h"
#include "platform/uefi/protocols/driver_diagnostics.h"
#include "platform/uefi/protocols/driver_health.h"
#include "platform/uefi/protocols/driver_supported_efi_version.h"
#include "platform/uefi/protocols/edid.h"
#include "platform/uefi/protocols/firmware_management.h"
#include "platform/uefi/protocols/firmware_volume2.h"
#include "platform/uefi/protocols/form_browser2.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/hii_config_access.h"
#include "platform/uefi/protocols/hii_config_routing.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_font.h"
#include "platform/uefi/protocols/hii_image.h"
#include "platform/uefi/protocols/hii_popup.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/uefi/protocols/ip4.h"
#include "platform/uefi/protocols/ip4_config2.h"
#include "platform/uefi/protocols/ip6.h"
#include "platform/uefi/protocols/ip6_config.h"
#include "platform/uefi/protocols/load_file.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/partition_info.h"
#include "platform/uefi/protocols/pci_io.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"
#include "platform/uefi/protocols/serial_io.h"
#include "platform/uefi/protocols/service_binding.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_dynamic_command.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/simple_network.h"
#include "platform/uefi/protocols/simple_pointer.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/protocols/smbios.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "platform/uefi/protocols/usb_io.h"
#include "shell/lib/guid_text.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/protocol_name_formats.h"
#include "tests/unit/drivers/drivers_fixture.h"

namespace {

using PROTOCOL_NAMES = DRIVERS_TEST;

// The name is copied into a std::string before its buffer is freed. A GUID without a name comes
// back as "(null)", which tests compare with directly.
std::string NameOf(const EFI_GUID& Guid) {
  CHAR16* Name = GetProtocolName(&Guid, nullptr);
  std::string Text = Narrow(Name);
  FreePool(Name);
  return Text;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a mistyped literal
// therefore reports a failure and the test goes on.
EFI_GUID GuidOf(const char16_t* Text) {
  EFI_GUID Guid = {};
  EXPECT_EQ(TextToGuid(Text, &Guid), EFI_SUCCESS);
  return Guid;
}

// Two independent sources: a typo in the table or in a header shows here.
TEST_F(PROTOCOL_NAMES, EveryProtocolOurHeadersDefineHasItsTableName) {
  struct CASE {
    const char16_t* Name;
    const EFI_GUID* Guid;
  };
  // Names are given in the table's own spelling, since the check from GUID to name is
  // case-sensitive: "IPv4" but "Ip6". FileInfo and FileSystemInfo identify file information
  // structures rather than protocols, yet they have names too.
  const CASE Cases[] = {
      {u"AdapterInfo", &EFI_ADAPTER_INFORMATION_PROTOCOL::GUID},
      {u"BlockIO", &EFI_BLOCK_IO_PROTOCOL::GUID},
      {u"BusSpecificDriverOverride", &EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL::GUID},
      {u"ComponentName2", &EFI_COMPONENT_NAME2_PROTOCOL::GUID},
      {u"ComponentName", &EFI_COMPONENT_NAME_PROTOCOL::GUID},
      {u"CpuIo2", &EFI_CPU_IO2_PROTOCOL::GUID},
      {u"DebugSupport", &EFI_DEBUG_SUPPORT_PROTOCOL::GUID},
      {u"Decompress", &EFI_DECOMPRESS_PROTOCOL::GUID},
      {u"DevicePath", &EFI_DEVICE_PATH_PROTOCOL::GUID},
      {u"ImageDevicePath", &EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID},
      {u"DevicePathFromText", &EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL::GUID},
      {u"DevicePathToText", &EFI_DEVICE_PATH_TO_TEXT_PROTOCOL::GUID},
      {u"DevicePathUtilities", &EFI_DEVICE_PATH_UTILITIES_PROTOCOL::GUID},
      {u"DiskInfo", &EFI_DISK_INFO_PROTOCOL::GUID},
      {u"DriverBinding", &EFI_DRIVER_BINDING_PROTOCOL::GUID},
      {u"DriverConfiguration2", &EFI_DRIVER_CONFIGURATION2_PROTOCOL::GUID},
      {u"DriverConfiguration", &EFI_DRIVER_CONFIGURATION_PROTOCOL::GUID},
      {u"DriverDiagnostics2", &EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::GUID},
      {u"DriverDiagnostics", &EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID},
      {u"DriverHealth", &EFI_DRIVER_HEALTH_PROTOCOL::GUID},
      {u"SupportedEfiSpecVersion", &EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL::GUID},
      {u"EDIDActive", &EFI_EDID_ACTIVE_PROTOCOL::GUID},
      {u"EDIDDiscovered", &EFI_EDID_DISCOVERED_PROTOCOL::GUID},
      {u"FirmwareManagement", &EFI_FIRMWARE_MANAGEMENT_PROTOCOL::GUID},
      {u"FirmwareVolume2", &EFI_FIRMWARE_VOLUME2_PROTOCOL::GUID},
      {u"HIIFormBrowser2", &EFI_FORM_BROWSER2_PROTOCOL::GUID},
      {u"GraphicsOutput", &EFI_GRAPHICS_OUTPUT_PROTOCOL::GUID},
      {u"HiiPackageList", &EFI_HII_PACKAGE_LIST_PROTOCOL::GUID},
      {u"HIIConfigAccess", &EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID},
      {u"HIIConfigRouting", &EFI_HII_CONFIG_ROUTING_PROTOCOL::GUID},
      {u"HIIDatabase", &EFI_HII_DATABASE_PROTOCOL::GUID},
      {u"HIIFont", &EFI_HII_FONT_PROTOCOL::GUID},
      {u"HIIImage", &EFI_HII_IMAGE_PROTOCOL::GUID},
      {u"HiiPopup", &EFI_HII_POPUP_PROTOCOL::GUID},
      {u"HIIString", &EFI_HII_STRING_PROTOCOL::GUID},
      {u"IPv4", &EFI_IP4_PROTOCOL::GUID},
      {u"IPv4Config2", &EFI_IP4_CONFIG2_PROTOCOL::GUID},
      {u"Ip6", &EFI_IP6_PROTOCOL::GUID},
      {u"Ip6Config", &EFI_IP6_CONFIG_PROTOCOL::GUID},
      {u"LoadFile2", &EFI_LOAD_FILE2_PROTOCOL::GUID},
      {u"LoadFile", &EFI_LOAD_FILE_PROTOCOL::GUID},
      {u"LoadedImage", &EFI_LOADED_IMAGE_PROTOCOL::GUID},
      {u"PartitionInfo", &EFI_PARTITION_INFO_PROTOCOL::GUID},
      {u"PCIIO", &EFI_PCI_IO_PROTOCOL::GUID},
      {u"PCIRootBridgeIO", &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID},
      {u"SerialIO", &EFI_SERIAL_IO_PROTOCOL::GUID},
      {u"IPv4ServiceBinding", &EFI_IP4_SERVICE_BINDING_PROTOCOL::GUID},
      {u"Ip6ServiceBinding", &EFI_IP6_SERVICE_BINDING_PROTOCOL::GUID},
      {u"TCPv4ServiceBinding", &EFI_TCP4_SERVICE_BINDING_PROTOCOL::GUID},
      {u"Tcp6ServiceBinding", &EFI_TCP6_SERVICE_BINDING_PROTOCOL::GUID},
      {u"Shell", &EFI_SHELL_PROTOCOL::GUID},
      {u"ShellDynamicCommand", &EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::GUID},
      {u"ShellParameters", &EFI_SHELL_PARAMETERS_PROTOCOL::GUID},
      {u"FileInfo", &EFI_FILE_INFO::GUID},
      {u"FileSystemInfo", &EFI_FILE_SYSTEM_INFO::GUID},
      {u"SimpleFileSystem", &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID},
      {u"SimpleNetwork", &EFI_SIMPLE_NETWORK_PROTOCOL::GUID},
      {u"SimplePointer", &EFI_SIMPLE_POINTER_PROTOCOL::GUID},
      {u"SimpleTextInEx", &EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::GUID},
      {u"SimpleTextIn", &EFI_SIMPLE_TEXT_INPUT_PROTOCOL::GUID},
      {u"SimpleTextOut", &EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::GUID},
      {u"Smbios", &EFI_SMBIOS_PROTOCOL::GUID},
      {u"UnicodeCollation2", &EFI_UNICODE_COLLATION2_PROTOCOL::GUID},
      {u"UnicodeCollation", &EFI_UNICODE_COLLATION_PROTOCOL::GUID},
      {u"USBIO", &EFI_USB_IO_PROTOCOL::GUID},
  };
  for (const CASE& Case : Cases) {
    // Checks both directions. The reverse look-up also proves that no earlier table entry claims
    // the same name for a different GUID, because a name resolves to its first GUID.
    EXPECT_EQ(NameOf(*Case.Guid), Narrow(Case.Name));
    EFI_GUID Found = {};
    EXPECT_EQ(GetProtocolGuidByName(Case.Name, nullptr, &Found), EFI_SUCCESS) << Narrow(Case.Name);
    EXPECT_TRUE(Found == *Case.Guid) << Narrow(Case.Name);
  }
}

TEST_F(PROTOCOL_NAMES, AGuidTakesItsFirstNameAndANameItsFirstGuid) {
  // Smm and Mm spellings share a GUID; so do the two shell environments.
  EXPECT_EQ(NameOf(GuidOf(u"F4CCBFB7-F6E0-47FD-9DD4-10A8F150C191")), "SmmBase2");
  // When several names share a GUID, the one listed first in the table is reported, so reordering
  // entries can change what users see.
  EXPECT_EQ(NameOf(GuidOf(u"47C7B221-C42A-11D2-8E57-00A0C969723B")), "ShellEnvironment2");
  EXPECT_EQ(NameOf(GuidOf(u"8F644FA9-E850-4DB1-9CE2-0B44698E8DA4")), "FirmwareVolumeBlock");
  struct CASE {
    const char16_t* Name;
    const char16_t* Guid;
  };
  // "smartcardreader", "diskio" and "DISKIO" show that names are matched without regard to case.
  // "MmBase" resolves to the GUID reported above as "SmmBase2", so going from name to GUID and
  // back need not return the same name.
  const CASE Cases[] = {
      {u"Pcd", u"11B34006-D85B-4D0A-A290-D5A571310EF7"},
      {u"smartcardreader", u"D2B2B828-0826-48A7-B3DF-983C006024F0"},
      {u"MmBase", u"F4CCBFB7-F6E0-47FD-9DD4-10A8F150C191"},
      {u"diskio", u"CE345171-BA0B-11D2-8E4F-00A0C969723B"},
      {u"DISKIO", u"CE345171-BA0B-11D2-8E4F-00A0C969723B"},
      {u"WinNtThunk", u"58C518B1-76F3-11D4-BCEA-0080C73C8881"},
      {u"GetPcdInfoProtocol", u"5BE40F57-FA68-4610-BBBF-E9C5FCDAD365"},
  };
  for (const CASE& Case : Cases) {
    EFI_GUID Found = {};
    // Stops the test on a failed look-up, since comparing an unfilled GUID would just add a
    // misleading second failure.
    ASSERT_EQ(GetProtocolGuidByName(Case.Name, nullptr, &Found), EFI_SUCCESS) << Narrow(Case.Name);
    EXPECT_TRUE(Found == GuidOf(Case.Guid)) << Narrow(Case.Name);
  }
  EFI_GUID Found = {};
  EXPECT_EQ(GetProtocolGuidByName(u"nosuch", nullptr, &Found), EFI_NOT_FOUND);
  // This holds because TearDown calls FreeProtocolNames: another test registers a name for this
  // same GUID, and it must not survive into this one.
  EXPECT_EQ(NameOf(TEST_PROTOCOL_GUID), "(null)");
}

// Names hold 2-110 and 113-284, the detail formats 111, 112 and 285-332.
TEST_F(PROTOCOL_NAMES, ThePackageKeepsItsNumbering) {
  // Translations refer to strings by number, so inserting a name in the middle would shift the
  // later ones and attach translated texts to the wrong protocols.
  EFI_HII_HANDLE Package = ProtocolNamePackage();
  ASSERT_NE(Package, nullptr);
  struct CASE {
    EFI_STRING_ID Id;
    const char16_t* Text;
  };
  // The ids include the edges of the name ranges, 2, 110, 113 and 284, where an inserted or
  // dropped string shows up as a shift. The format strings are compared unexpanded, so "%%H" keeps
  // both percent signs.
  const CASE Cases[] = {
      {2, u"LoadedImage"},
      {110, u"Mtftp6ServiceBinding"},
      {STR_PN_TEXT_OUT_HEADER, u"  Address: %%H%p%%N Attrib %02x"},
      {113, u"Mtftp6"},
      {281, u"GetPcdInfoProtocol"},
      {282, u"WinNtThunk"},
      {284, u"WinNtSerialPort"},
      {STR_PN_BLOCK_IO_MEDIA, u"  %s%sMId:%%H%x%%N bsize %%H%x%%N, lblock %lx (%,ld), %s %s %s"},
      {STR_PN_SYSTEM_PARTITION_NO, u"  EFI System Partition : No"},
  };
  for (const CASE& Case : Cases) {
    CHAR16* Text = GetHiiString(Package, Case.Id, "en-US");
    // Both sides go through Narrow, so a missing string is reported as "(null)" beside the
    // expected text.
    EXPECT_EQ(Narrow(Text), Narrow(Case.Text)) << Case.Id;
    FreePool(Text);
  }
  // 333 is one past the last detail format, so a string added at the end is noticed as well.
  EXPECT_EQ(GetHiiString(Package, 333, "en-US"), nullptr);
}

TEST_F(PROTOCOL_NAMES, RegisteredNamesComeLastInTheListAndFirstByGuid) {
  UINTN Count = 0;
  // A null buffer with a count of 0 asks for the size: the call reports BUFFER_TOO_SMALL and sets
  // Count to the number of GUIDs, not bytes.
  EXPECT_EQ(GetAllProtocolGuids(nullptr, &Count), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Count, 283u);

  EXPECT_EQ(RegisterProtocolName(&TEST_PROTOCOL_GUID, u"TestProtocol"), EFI_SUCCESS);
  // A registered GUID cannot be renamed, and neither can one from the built-in table, as the next
  // check shows with block I/O.
  EXPECT_EQ(RegisterProtocolName(&TEST_PROTOCOL_GUID, u"Other"), EFI_ACCESS_DENIED);
  EXPECT_EQ(RegisterProtocolName(&EFI_BLOCK_IO_PROTOCOL::GUID, u"Other"), EFI_ACCESS_DENIED);
  // The GUID already has a name here, yet the result is INVALID_PARAMETER and not ACCESS_DENIED,
  // so the empty name is rejected before the check for duplicates.
  EXPECT_EQ(RegisterProtocolName(&TEST_PROTOCOL_GUID, u""), EFI_INVALID_PARAMETER);
  EXPECT_EQ(NameOf(TEST_PROTOCOL_GUID), "TestProtocol");
  EFI_GUID Found = {};
  // Registered names ignore case just as built-in ones do.
  EXPECT_EQ(GetProtocolGuidByName(u"testprotocol", nullptr, &Found), EFI_SUCCESS);
  EXPECT_TRUE(Found == TEST_PROTOCOL_GUID);

  // 300 leaves room to spare, so Count must change from the capacity passed in to the number
  // filled: 283 built-in GUIDs plus the one registered makes 284.
  std::vector<EFI_GUID> Guids(300);
  Count = Guids.size();
  ASSERT_EQ(GetAllProtocolGuids(Guids.data(), &Count), EFI_SUCCESS);
  ASSERT_EQ(Count, 284u);
  // The list follows its own order, not that of the string ids: WinNtThunk is entry 0 here but
  // string 282, and LoadedImage is entry 3 but string 2. Neither number can be worked out from the
  // other.
  EXPECT_TRUE(Guids[0] == GuidOf(u"58C518B1-76F3-11D4-BCEA-0080C73C8881"));
  EXPECT_TRUE(Guids[3] == EFI_LOADED_IMAGE_PROTOCOL::GUID);
  // The registered GUID takes index 283, directly after the built-in ones at 0 to 282.
  EXPECT_TRUE(Guids[283] == TEST_PROTOCOL_GUID);
}

// Uses plain TEST, without the fixture, because converting text to a GUID needs no firmware
// services.
TEST(GUID_TEXT, OnlyTheRegistryFormConverts) {
  struct CASE {
    const char16_t* Text;
    EFI_STATUS Status;
  };
  // The accepted form is 36 characters grouped 8-4-4-4-12, in either case. Two cases keep the
  // length at 36 and move a hyphen, so checking the length alone is not enough. The "0x" case
  // would get past a number parser that accepts a hexadecimal prefix, so the characters themselves
  // have to be checked as digits.
  const CASE Cases[] = {
      {u"964E5B21-6459-11D2-8E39-00A0C969723B", EFI_SUCCESS},
      {u"964e5b21-6459-11d2-8e39-00a0c969723b", EFI_SUCCESS},
      {u"964E5B21-6459-11D2-8E39-00A0C969723", EFI_UNSUPPORTED},
      {u"964E5B21-6459-11D2-8E39-00A0C969723BB", EFI_UNSUPPORTED},
      {u"964E5B2-16459-11D2-8E39-00A0C969723B", EFI_UNSUPPORTED},
      {u"964E5B21-6459-11D2-8E3900-A0C969723B", EFI_UNSUPPORTED},
      {u"{964E5B21-6459-11D2-8E39-00A0C969723B}", EFI_UNSUPPORTED},
      {u"964E5B21 6459-11D2-8E39-00A0C969723B", EFI_UNSUPPORTED},
      {u"964G5B21-6459-11D2-8E39-00A0C969723B", EFI_UNSUPPORTED},
      {u"0x4E5B21-6459-11D2-8E39-00A0C969723B", EFI_UNSUPPORTED},
      {u"", EFI_UNSUPPORTED},
      {u"diskio", EFI_UNSUPPORTED},
  };
  for (const CASE& Case : Cases) {
    EFI_GUID Guid = {};
    // The temporary u16string just measures the text. Copying char16_t units into a std::string
    // narrows them, which is harmless for these ASCII literals.
    EXPECT_EQ(TextToGuid(Case.Text, &Guid), Case.Status) << std::string(Case.Text, Case.Text + std::u16string(Case.Text).size());
  }
  EFI_GUID Guid = {};
  // The table above checks status codes alone; this compares the value with a GUID from a header,
  // which catches fields or bytes stored in the wrong order. The first three groups are numbers,
  // while the last sixteen digits are single bytes in written order, starting 0x8e, 0x39, 0x00.
  ASSERT_EQ(TextToGuid(u"964e5b21-6459-11d2-8e39-00a0c969723b", &Guid), EFI_SUCCESS);
  EXPECT_TRUE(Guid == EFI_BLOCK_IO_PROTOCOL::GUID);
}

}  // namespace
