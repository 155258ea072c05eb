// Simple Network (UEFI 2.10, 24.1) of a simulated interface: its mode (MAC
// address, media state) and the start/initialize state machine. The frame
// services (Transmit, Receive, filters, statistics, NV data) answer
// EFI_UNSUPPORTED: the interface's own IPv4 and IPv6 layers are its only
// users, as a network stack holds its NIC's Simple Network for itself.
#pragma once

#include "hostfw/devices/nic_options.h"
#include "platform/uefi/protocols/simple_network.h"

namespace hostfw {

class NIC_SIMPLE_NETWORK {
 public:
  explicit NIC_SIMPLE_NETWORK(const NIC_OPTIONS& Spec);
  NIC_SIMPLE_NETWORK(const NIC_SIMPLE_NETWORK&) = delete;
  NIC_SIMPLE_NETWORK& operator=(const NIC_SIMPLE_NETWORK&) = delete;
  ~NIC_SIMPLE_NETWORK();

  // Makes the WaitForPacket event; the protocol is usable after it.
  EFI_STATUS Create();
  EFI_SIMPLE_NETWORK_PROTOCOL* Protocol() { return &Snp.Protocol; }
  const EFI_SIMPLE_NETWORK_MODE& Mode() const { return ModeData; }

 private:
  struct SNP_PROTOCOL {
    EFI_SIMPLE_NETWORK_PROTOCOL Protocol;
    NIC_SIMPLE_NETWORK* Owner;
  };
  static NIC_SIMPLE_NETWORK* From(EFI_SIMPLE_NETWORK_PROTOCOL* This);
  static EFI_STATUS EFIAPI Start(EFI_SIMPLE_NETWORK_PROTOCOL* This);
  static EFI_STATUS EFIAPI Stop(EFI_SIMPLE_NETWORK_PROTOCOL* This);
  static EFI_STATUS EFIAPI Initialize(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN, UINTN);
  static EFI_STATUS EFIAPI Reset(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN);
  static EFI_STATUS EFIAPI Shutdown(EFI_SIMPLE_NETWORK_PROTOCOL* This);
  static EFI_STATUS EFIAPI GetStatus(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINT32* InterruptStatus, VOID** TxBuf);

  SNP_PROTOCOL Snp;
  EFI_SIMPLE_NETWORK_MODE ModeData = {};
};

}  // namespace hostfw
