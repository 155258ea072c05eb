// Load-file devices (`--load-file KIND[,OPTION...]`): the network boot and
// firmware-volume devices that load their boot file themselves. The Nth one
// (from 0) has the MAC address 52:54:00:12:34:(56 + N).
//   pxe    PciRoot(0x0)/Pci(0x3,0x0)/MAC(..,0x1)/IPv4(0.0.0.0)
//   http   the same with /Uri() after the IP node
//   file   VenHw(<guid>)/\NAME: a load-file device whose path names its file
// Options: ipv6 (an IPv6 node in place of IPv4), vlan=N (a Vlan(N) node after
// the MAC), image=HOSTFILE (what LoadFile returns; without it LoadFile answers
// EFI_NOT_FOUND, a boot that fails), name=TEXT (file's name, boot.efi).
// Each request is logged: "load file PATH asked for REMAINING".
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/base.h"

namespace hostfw {

enum class LOAD_FILE_KIND { PXE, HTTP, FILE };

struct LOAD_FILE_SPEC {
  LOAD_FILE_KIND Kind = LOAD_FILE_KIND::PXE;
  bool Ipv6 = false;
  int Vlan = -1;  // none
  std::string Image;
  std::string Name = "boot.efi";
};

bool ParseLoadFileSpec(std::string_view Spec, LOAD_FILE_SPEC* Parsed, std::string* Error);
EFI_STATUS InstallLoadFileDevice(const LOAD_FILE_SPEC& Spec);

}  // namespace hostfw
