/*
 * Turns the text description of one interface into a NIC_OPTIONS. ParseNicSpec takes the name up
 * to the first comma and hands each later item to ParseItem, which chooses a field by key and
 * calls the parser for its kind of value. Values go straight into the caller's struct, so after a
 * failure it may still hold the items parsed before the bad one.
 */
#include "hostfw/devices/nic_options.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace hostfw {

namespace {

constexpr size_t MAX_NAME_LENGTH = 31;
constexpr unsigned long MAX_MILLISECONDS = 3'600'000;

// Only decimal digits get as far as strtoul, which would otherwise accept signs and leading
// spaces. *Value may already be written when the range check fails.
bool ParseNumber(std::string_view Text, unsigned long Max, unsigned long* Value) {
  if (Text.empty() || Text.size() > 10 || Text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  *Value = std::strtoul(std::string(Text).c_str(), nullptr, 10);
  return *Value <= Max;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The length alone selects the form: 17 characters with colons, 12 without. Byte 2 is therefore
// read at offset 6 or at offset 4.
bool ParseMac(std::string_view Text, std::array<uint8_t, 6>* Mac) {
  const bool Colons = Text.size() == 17;
  if (!Colons && Text.size() != 12) return false;
  for (size_t I = 0; I < 6; ++I) {
    const size_t At = Colons ? I * 3 : I * 2;
    if (Colons && I != 0 && Text[At - 1] != ':') return false;
    const int High = HexDigit(Text[At]);
    const int Low = HexDigit(Text[At + 1]);
    if (High < 0 || Low < 0) return false;
    (*Mac)[I] = static_cast<uint8_t>(High * 16 + Low);
  }
  return true;
}

bool ParseAddressWithPrefix(std::string_view Text, NIC_OPTIONS* Spec) {
  const size_t Slash = Text.find('/');
  unsigned long Prefix = 0;
  IPV4 Address;
  if (Slash == std::string_view::npos || !ParseIpv4Text(Text.substr(0, Slash), &Address) ||
      !ParseNumber(Text.substr(Slash + 1), 32, &Prefix)) {
    return false;
  }
  Spec->Address = Address;
  Spec->PrefixLength = static_cast<uint8_t>(Prefix);
  return true;
}

bool ParseItem(std::string_view Key, std::string_view Value, bool HasValue, NIC_OPTIONS* Spec, bool* HasMac) {
  unsigned long Number = 0;
  IPV4 V4;
  IPV6 V6;
  // Flags take no value: "dhcp=1" skips this block and is refused below, as no valued key matches
  // it.
  if (!HasValue) {
    if (Key == "dhcp") {
      Spec->Dhcp = true;
    } else if (Key == "badseq") {
      Spec->WrongSequence = true;
    } else if (Key == "badlen") {
      Spec->WrongLength = true;
    } else if (Key == "nomedia") {
      Spec->NoMedia = true;
    } else {
      return false;
    }
    return true;
  }
  // Most tests include the parse, so a known key with a bad value falls through to the final else
  // and is refused.
  if (Key == "mac" && ParseMac(Value, &Spec->Mac)) {
    *HasMac = true;
  } else if (Key == "ip") {
    return ParseAddressWithPrefix(Value, Spec);
  } else if (Key == "gw" && ParseIpv4Text(Value, &V4)) {
    Spec->Gateway = V4;
  } else if (Key == "dns" && ParseIpv4Text(Value, &V4)) {
    Spec->DnsServers.push_back(V4);
  } else if (Key == "ip6" && ParseIpv6Text(Value, &V6)) {
    Spec->Address6 = V6;
  } else if (Key == "ready" && ParseNumber(Value, MAX_MILLISECONDS, &Number)) {
    Spec->ReadyMs = static_cast<uint32_t>(Number);
  } else if (Key == "delay" && ParseNumber(Value, MAX_MILLISECONDS, &Number)) {
    Spec->DelayMs = static_cast<uint32_t>(Number);
  } else if (Key == "drop" && ParseNumber(Value, 100, &Number)) {
    Spec->DropPercent = static_cast<uint32_t>(Number);
  } else if (Key == "ttl" && ParseNumber(Value, 255, &Number) && Number >= 2) {
    // At least 2, because replies from behind the gateway arrive with one less and must still have
    // 1 left.
    Spec->ReplyTtl = static_cast<uint8_t>(Number);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The copy into a string supplies the terminating NUL that inet_pton needs and a string_view
// lacks.
bool ParseIpv4Text(std::string_view Text, IPV4* Address) {
  return inet_pton(AF_INET, std::string(Text).c_str(), Address->data()) == 1;
}

bool ParseIpv6Text(std::string_view Text, IPV6* Address) {
  return inet_pton(AF_INET6, std::string(Text).c_str(), Address->data()) == 1;
}

bool ParseNicSpec(std::string_view Text, NIC_OPTIONS* Spec, std::string* Error) {
  const size_t First = Text.find(',');
  Spec->Name = std::string(Text.substr(0, First));
  // Refusing '=' catches a description that starts with a setting, such as mac=M, instead of a
  // name.
  if (Spec->Name.empty() || Spec->Name.size() > MAX_NAME_LENGTH || Spec->Name.find('=') != std::string::npos) {
    *Error = "the interface name comes first, 1 to 31 characters";
    return false;
  }
  bool HasMac = false;
  std::string_view Rest = First == std::string_view::npos ? std::string_view() : Text.substr(First + 1);
  // A trailing comma leaves Rest empty and is accepted; two commas in a row give an empty item,
  // which ParseItem refuses.
  while (!Rest.empty()) {
    const size_t Comma = Rest.find(',');
    const std::string_view Item = Rest.substr(0, Comma);
    const size_t Equals = Item.find('=');
    const bool HasValue = Equals != std::string_view::npos;
    if (!ParseItem(Item.substr(0, Equals), HasValue ? Item.substr(Equals + 1) : std::string_view(), HasValue, Spec,
                   &HasMac)) {
      *Error = "bad setting '" + std::string(Item) + "'";
      return false;
    }
    if (Comma == std::string_view::npos) break;
    Rest.remove_prefix(Comma + 1);
  }
  if (!HasMac) {
    *Error = "mac=M is missing";
    return false;
  }
  return true;
}

}  // namespace hostfw
