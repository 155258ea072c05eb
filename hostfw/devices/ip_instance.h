// What the IPv4 and IPv6 instances of a simulated interface share: the
// receive tokens waiting for datagrams, the datagrams waiting for a token,
// their delivery, cancelling, and Poll.
#pragma once

#include <deque>
#include <vector>

#include "hostfw/devices/ip_datagram.h"
#include "hostfw/devices/simulated_nic.h"
#include "platform/uefi/protocols/ip4.h"
#include "platform/uefi/protocols/ip6.h"

namespace hostfw {

// The completion tokens of both protocols: an event, a status and a pointer.
struct COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  VOID* Packet;
};
static_assert(sizeof(COMPLETION_TOKEN) == sizeof(EFI_IP4_COMPLETION_TOKEN));
static_assert(sizeof(COMPLETION_TOKEN) == sizeof(EFI_IP6_COMPLETION_TOKEN));
static_assert(__builtin_offsetof(EFI_IP4_COMPLETION_TOKEN, Packet) == __builtin_offsetof(COMPLETION_TOKEN, Packet));
static_assert(__builtin_offsetof(EFI_IP6_COMPLETION_TOKEN, Packet) == __builtin_offsetof(COMPLETION_TOKEN, Packet));

class IP_INSTANCE {
 public:
  explicit IP_INSTANCE(SIMULATED_NIC& Nic) : Nic(Nic) {}
  IP_INSTANCE(const IP_INSTANCE&) = delete;
  IP_INSTANCE& operator=(const IP_INSTANCE&) = delete;
  virtual ~IP_INSTANCE() = default;

  virtual UINT8 Version() const = 0;
  virtual const EFI_GUID& Guid() const = 0;
  virtual VOID* Interface() = 0;

  // A datagram of this instance's version reached the interface.
  void Offer(const std::vector<UINT8>& Datagram, const DATAGRAM_FIELDS& Fields);
  // Back to unconfigured: every pending receive ends with EFI_ABORTED and the
  // waiting datagrams go.
  void Reset();

  EFI_HANDLE Handle = nullptr;

 protected:
  // Whether a configured instance takes the datagram.
  virtual bool Wants(const DATAGRAM_FIELDS& Fields) const = 0;
  // The receive record for Datagram inside Block, which also holds the
  // header and the data it points at; Recycle is its RecycleSignal.
  virtual VOID* FillReceiveData(const std::vector<UINT8>& Datagram, const DATAGRAM_FIELDS& Fields, UINT8* Block,
                                EFI_EVENT Recycle) = 0;
  virtual size_t ReceiveDataSize() const = 0;

  EFI_STATUS QueueReceive(COMPLETION_TOKEN* Token);
  // nullptr: every pending token.
  EFI_STATUS Cancel(COMPLETION_TOKEN* Token);
  // Lets 1 ms of firmware time pass, in which due replies arrive: a loop that
  // polls sees the clock move, under virtual time too. EFI_SUCCESS when a
  // datagram reached the instance meanwhile, EFI_NOT_READY otherwise.
  EFI_STATUS Poll();
  static void Complete(COMPLETION_TOKEN* Token, EFI_STATUS Status);

  SIMULATED_NIC& Nic;
  bool Configured = false;

 private:
  void Deliver();

  std::deque<COMPLETION_TOKEN*> ReceiveTokens;
  std::deque<std::vector<UINT8>> Waiting;
  UINT64 Arrivals = 0;
};

}  // namespace hostfw
