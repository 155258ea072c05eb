// Every platform definition header compiles into the host test build (their
// static_asserts pin the layouts); these tests check what an assertion cannot:
// GUIDs against their registry text, and the HII package header bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/browser/display_records.h"
#include "platform/browser/form_browser_keys.h"
#include "platform/browser/form_renderer.h"
#include "platform/browser/ifr_extensions.h"
#include "platform/uefi/acpi_tables.h"
#include "platform/uefi/base.h"
#include "platform/uefi/configuration_tables.h"
#include "platform/uefi/global_variable.h"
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
#include "platform/uefi/protocols/hii_form_types.h"
#include "platform/uefi/protocols/hii_ifr.h"
#include "platform/uefi/protocols/hii_image.h"
#include "platform/uefi/protocols/hii_popup.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/uefi/protocols/ip4.h"
#include "platform/uefi/protocols/ip4_config2.h"
#include "platform/uefi/protocols/ip6.h"
#include "platform/uefi/protocols/ip6_config.h"
#include "platform/uefi/protocols/load_file.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/managed_network_config.h"
#include "platform/uefi/protocols/partition_info.h"
#include "platform/uefi/protocols/pci_io.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"
#include "platform/uefi/protocols/serial_io.h"
#include "platform/uefi/protocols/service_binding.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_dynamic_command.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/shell_status.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/simple_network.h"
#include "platform/uefi/protocols/simple_pointer.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/protocols/smbios.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "platform/uefi/protocols/usb_io.h"
#include "platform/uefi/smbios_tables.h"
#include "platform/uefi/system_table.h"

namespace {

// Builds the 8-4-4-4-12 registry form in upper-case hex. The first three fields are printed as
// integers, so their byte order in memory plays no part, while the eight bytes of Data4 go out in
// array order: two in the fourth group and six in the last. The comparison with the table is
// case-sensitive, so expected texts must be upper case too.
std::string GuidText(const EFI_GUID& Guid) {
  // The text is 32 digits and 4 hyphens, so 37 bytes with the terminator fit.
  char Text[40];
  // The zero padding matters: without it a Data1 of 0x0053D9D6 would come out as 53D9D6 and the
  // shell alias entry would not match.
  std::snprintf(Text, sizeof(Text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", Guid.Data1, Guid.Data2,
                Guid.Data3, Guid.Data4[0], Guid.Data4[1], Guid.Data4[2], Guid.Data4[3], Guid.Data4[4], Guid.Data4[5],
                Guid.Data4[6], Guid.Data4[7]);
  // The return value is a std::string copied out of the local array, so nothing refers to Text
  // after the call.
  return Text;
}

// Pairs a GUID constant with the text it must render to. Guid is a reference, so a row reads the
// header's own constant rather than a copy and needs an object that lives as long as the table.
// Name serves only to identify the row in a failure message.
struct GUID_CASE {
  const char* Name;
  const EFI_GUID& Guid;
  const char* Text;
};

// Registry forms of the GUIDs that other images and stored variables depend on.
const GUID_CASE GUID_CASES[] = {
    {"global variable", EFI_GLOBAL_VARIABLE, "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"},
    {"shell environment", SHELL_VARIABLE_GUID, "158DEF5A-F656-419C-B027-7A3192C079D2"},
    {"shell aliases", SHELL_ALIAS_VARIABLE_GUID, "0053D9D6-2659-4599-A26B-EF4536E631A9"},
    {"shell", EFI_SHELL_PROTOCOL::GUID, "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"},
    {"shell parameters", EFI_SHELL_PARAMETERS_PROTOCOL::GUID, "752F3136-4E16-4FDC-A22A-E5F46812F4CA"},
    {"shell dynamic command", EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::GUID, "3C7200E9-005F-4EA4-87DE-A3DFAC8A27C3"},
    {"form renderer", FORM_RENDERER_PROTOCOL::GUID, "9BBE29E9-FDA1-41EC-AD52-452213742D2E"},
    {"browser keys", FORM_BROWSER_KEYS_PROTOCOL::GUID, "A770C357-B693-4E6D-A6CF-D21C728E550B"},
    {"ifr vendor extension", IFR_VENDOR_EXTENSION_GUID, "0F0B1735-87A0-4193-B266-538C38AF48CE"},
    {"front page class", FRONT_PAGE_FORMSET_CLASS_GUID, "9E0C30BC-3F06-4BA6-8288-09179B855DBE"},
    {"simple file system", EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, "964E5B22-6459-11D2-8E39-00A0C969723B"},
    {"file info", EFI_FILE_INFO::GUID, "09576E92-6D3F-11D2-8E39-00A0C969723B"},
    {"file system info", EFI_FILE_SYSTEM_INFO::GUID, "09576E93-6D3F-11D2-8E39-00A0C969723B"},
    {"volume label", EFI_FILE_SYSTEM_VOLUME_LABEL::GUID, "DB47D7D3-FE81-11D3-9A35-0090273FC14D"},
    {"block io", EFI_BLOCK_IO_PROTOCOL::GUID, "964E5B21-6459-11D2-8E39-00A0C969723B"},
    {"hii database", EFI_HII_DATABASE_PROTOCOL::GUID, "EF9FC172-A1B2-4693-B327-6D32FC416042"},
    {"hii string", EFI_HII_STRING_PROTOCOL::GUID, "0FD96974-23AA-4CDC-B9CB-98D17750322A"},
    {"form browser 2", EFI_FORM_BROWSER2_PROTOCOL::GUID, "B9D4C360-BCFB-4F9B-9298-53C136982258"},
    {"acpi 2.0", EFI_ACPI_20_TABLE_GUID, "8868E871-E4F1-11D3-BC22-0080C73C8881"},
    {"smbios 3", SMBIOS3_TABLE_GUID, "F2FD1544-9794-4A2C-992E-E5BBCF20E394"},
};

// Uses EXPECT rather than ASSERT so that one run reports every row that differs. The left side is
// a std::string, which makes the comparison one of contents although Case.Text is a plain pointer.
TEST(PLATFORM_LAYOUT, GuidsMatchTheirRegistryText) {
  for (const GUID_CASE& Case : GUID_CASES) EXPECT_EQ(GuidText(Case.Guid), Case.Text) << Case.Name;
}

// Checks the header both ways: a known 32-bit word is decoded through the accessors, then Set
// encodes new values that are read back as a word. The length 0xABCDEF has three different bytes,
// so a swapped byte order cannot pass unnoticed.
TEST(PLATFORM_LAYOUT, PackageHeaderIsLittleEndianLengthThenType) {
  // The standard's bit-field form: Length in bits 0-23, Type in bits 24-31.
  const UINT32 Word = (static_cast<UINT32>(EFI_HII_PACKAGE_STRINGS) << 24) | 0x00ABCDEF;
  // The word is copied in bytewise, which needs no alignment or aliasing assumptions about the
  // header type. On a little-endian host the bytes are EF CD AB followed by the type.
  EFI_HII_PACKAGE_HEADER Header;
  std::memcpy(&Header, &Word, sizeof(Header));
  EXPECT_EQ(Header.Length(), 0x00ABCDEFU);
  EXPECT_EQ(Header.Type(), EFI_HII_PACKAGE_STRINGS);

  // The largest length sets all 24 low bits, so a Set that let the length run into the type byte,
  // or kept bits of the earlier 0xABCDEF, would change the word below.
  Header.Set(EFI_HII_PACKAGE_MAX_LENGTH, EFI_HII_PACKAGE_END);
  UINT32 Back = 0;
  std::memcpy(&Back, &Header, sizeof(Back));
  // The type, 0xDF, lands in the top byte and the length, 0xFFFFFF, in the other three.
  EXPECT_EQ(Back, 0xDFFFFFFFU);
}

// An IFR opcode header packs two values into its second byte: the length in the low seven bits and
// the scope flag in bit 7. The test decodes such a byte and then overwrites it through Set.
TEST(PLATFORM_LAYOUT, IfrHeaderSplitsLengthAndScope) {
  // 0x80 | 39 is 0xA7, which must come apart as length 39 with the scope open. Only the two header
  // bytes exist here; the 39 is never used to read an opcode body.
  const UINT8 Bytes[] = {EFI_IFR_FORM_SET_OP, 0x80 | 39};
  EFI_IFR_OP_HEADER Header;
  std::memcpy(&Header, Bytes, sizeof(Header));
  EXPECT_EQ(Header.OpCode, EFI_IFR_FORM_SET_OP);
  EXPECT_EQ(Header.Length(), 39);
  EXPECT_TRUE(Header.Scope());

  // The header still holds 0xA7 at this point, so Set has to clear the scope bit as well as
  // replace the length. An end opcode is just its two-byte header, hence the plain 2 expected
  // next.
  Header.Set(EFI_IFR_END_OP, sizeof(EFI_IFR_END), false);
  EXPECT_EQ(Header.LengthAndScope, 2);
  EXPECT_FALSE(Header.Scope());
}

// Compares the integer constants as they lie in memory, which on a little-endian host puts the
// lowest byte first; a constant with its characters in the opposite order would fail.
TEST(PLATFORM_LAYOUT, SignaturesReadAsTheirAsciiText) {
  // The trailing space belongs to the signature. The size of 8 covers it and leaves out the
  // literal's terminator, which the integer does not have.
  EXPECT_EQ(std::memcmp(&ACPI_RSDP_SIGNATURE, "RSD PTR ", 8), 0);
  EXPECT_EQ(std::memcmp(&EFI_SYSTEM_TABLE_SIGNATURE, "IBI SYST", 8), 0);
  EXPECT_EQ(std::memcmp(&EFI_BOOT_SERVICES_SIGNATURE, "BOOTSERV", 8), 0);
  EXPECT_EQ(std::memcmp(&EFI_RUNTIME_SERVICES_SIGNATURE, "RUNTSERV", 8), 0);
}

}  // namespace
