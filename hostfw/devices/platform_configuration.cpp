/*
 * Serves platform configuration values from one table of 64-bit numbers keyed by token.
 * InstallPlatformConfiguration parses the text into a local map, swaps it in as gTokens and
 * publishes the static protocol table; uninstalling clears the tokens again. The value getters and
 * setters share gTokens, so what is set at one width can be read at another.
 */
#include "hostfw/devices/platform_configuration.h"

#include <cstdlib>
#include <map>

#include "hostfw/devices/installer.h"
#include "platform/uefi/protocols/platform_configuration.h"

namespace hostfw {

namespace {

std::map<UINTN, UINT64> gTokens;

UINT64 Token(UINTN Number) {
  auto Found = gTokens.find(Number);
  return Found == gTokens.end() ? 0 : Found->second;
}

VOID EFIAPI SetSku(UINTN) {}
// Narrow getters drop the upper bits while GetBool tests the whole value: for 0x100, Get8 gives 0
// but GetBool gives TRUE.
UINT8 EFIAPI Get8(UINTN Number) { return static_cast<UINT8>(Token(Number)); }
UINT16 EFIAPI Get16(UINTN Number) { return static_cast<UINT16>(Token(Number)); }
UINT32 EFIAPI Get32(UINTN Number) { return static_cast<UINT32>(Token(Number)); }
UINT64 EFIAPI Get64(UINTN Number) { return Token(Number); }
VOID* EFIAPI GetPtr(UINTN) { return nullptr; }
BOOLEAN EFIAPI GetBool(UINTN Number) { return Token(Number) != 0 ? TRUE : FALSE; }
UINTN EFIAPI GetSize(UINTN) { return sizeof(UINT64); }
// The comma operator stores first and then yields the status. Each setter replaces the entire
// 64-bit entry, not just its low bytes.
EFI_STATUS EFIAPI Set8(UINTN Number, UINT8 Value) { return gTokens[Number] = Value, EFI_SUCCESS; }
EFI_STATUS EFIAPI Set16(UINTN Number, UINT16 Value) { return gTokens[Number] = Value, EFI_SUCCESS; }
EFI_STATUS EFIAPI Set32(UINTN Number, UINT32 Value) { return gTokens[Number] = Value, EFI_SUCCESS; }
EFI_STATUS EFIAPI Set64(UINTN Number, UINT64 Value) { return gTokens[Number] = Value, EFI_SUCCESS; }
EFI_STATUS EFIAPI SetBool(UINTN Number, BOOLEAN Value) { return gTokens[Number] = Value, EFI_SUCCESS; }

PLATFORM_CONFIGURATION_PROTOCOL gConfiguration = {SetSku, Get8,  Get16, Get32, Get64, GetPtr, GetBool,
                                                  GetSize, Set8, Set16, Set32, Set64, SetBool};

}  // namespace

EFI_STATUS InstallPlatformConfiguration(std::string_view Spec, std::string* Error) {
  std::map<UINTN, UINT64> Tokens;
  while (!Spec.empty()) {
    const size_t Comma = Spec.find(',');
    const std::string Item(Spec.substr(0, Comma));
    // A trailing comma leaves an empty Spec and ends the loop, whereas an empty item in front or
    // between commas is refused below.
    Spec = Comma == std::string_view::npos ? std::string_view() : Spec.substr(Comma + 1);
    const size_t Equals = Item.find('=');
    char* NumberEnd = nullptr;
    char* ValueEnd = nullptr;
    // Tokens are decimal, but values use base 0: 0x10 is 16 and 010 is 8.
    const unsigned long long Number = std::strtoull(Item.c_str(), &NumberEnd, 10);
    const unsigned long long Value =
        Equals == std::string::npos ? 0 : std::strtoull(Item.c_str() + Equals + 1, &ValueEnd, 0);
    // The tests on Equals catch what the end pointers miss: "=1" and "2=" both parse as an empty
    // number that ends where expected.
    if (Equals == std::string::npos || Equals == 0 || NumberEnd != Item.c_str() + Equals || ValueEnd == nullptr ||
        *ValueEnd != '\0' || Equals + 1 == Item.size()) {
      *Error = "a platform setting is TOKEN=VALUE, not '" + Item + "'";
      return EFI_INVALID_PARAMETER;
    }
    // A token given twice keeps its last value.
    Tokens[Number] = Value;
  }
  // Replaced only once the whole text has parsed, so a bad item leaves the earlier tokens in
  // place.
  gTokens = Tokens;
  EFI_HANDLE Handle = nullptr;
  const std::vector<PROTOCOL_ENTRY> Entries = {{&PLATFORM_CONFIGURATION_PROTOCOL::GUID, &gConfiguration}};
  if (EFI_STATUS Failed = InstallProtocols(&Handle, Entries); EFI_ERROR(Failed)) return Failed;
  AtUninstall([Handle, Entries] {
    (void)UninstallProtocols(Handle, Entries);
    gTokens.clear();
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
