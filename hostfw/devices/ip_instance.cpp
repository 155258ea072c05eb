/*
 * Pairs received datagrams with the completion tokens that callers queue for them. Offer adds a
 * datagram, QueueReceive adds a token, and both then run Deliver, which matches the two queues
 * oldest first until one of them is empty. Cancel and Reset end tokens without data.
 */
#include "hostfw/devices/ip_instance.h"

#include <algorithm>
#include <cstring>

#include "hostfw/devices/installer.h"

namespace hostfw {

namespace {

// Datagrams kept for an instance that has no receive token out; older ones
// are dropped, as a receive queue overflows.
constexpr size_t MAX_WAITING = 32;
constexpr UINTN POLL_MICROSECONDS = 1000;

}  // namespace

void IP_INSTANCE::Complete(COMPLETION_TOKEN* Token, EFI_STATUS Status) {
  Token->Status = Status;
  (void)BootServices()->SignalEvent(Token->Event);
}

void IP_INSTANCE::Offer(const std::vector<UINT8>& Datagram, const DATAGRAM_FIELDS& Fields) {
  if (!Configured || !Wants(Fields)) return;
  // Counted before the queue is touched, so Poll notices a datagram that goes straight to a token
  // and leaves Waiting as short as before.
  ++Arrivals;
  // The 33rd waiting datagram pushes out the first.
  if (Waiting.size() == MAX_WAITING) Waiting.pop_front();
  Waiting.push_back(Datagram);
  Deliver();
}

void IP_INSTANCE::Deliver() {
  while (!ReceiveTokens.empty() && !Waiting.empty()) {
    const std::vector<UINT8> Datagram = std::move(Waiting.front());
    Waiting.pop_front();
    const std::optional<DATAGRAM_FIELDS> Fields = ReadDatagram(Datagram);
    // A datagram that cannot be read, or for which Lend gives no block, is dropped alone; the
    // token stays queued for the next one.
    if (!Fields) continue;
    EFI_EVENT Recycle = nullptr;
    UINT8* Block = Nic.Lend(ReceiveDataSize() + Datagram.size(), &Recycle);
    if (Block == nullptr) continue;
    COMPLETION_TOKEN* Token = ReceiveTokens.front();
    // The token leaves the queue before its event is signalled, so a notify function can queue it
    // again without meeting EFI_ACCESS_DENIED.
    ReceiveTokens.pop_front();
    Token->Packet = FillReceiveData(Datagram, *Fields, Block, Recycle);
    Complete(Token, EFI_SUCCESS);
  }
}

EFI_STATUS IP_INSTANCE::QueueReceive(COMPLETION_TOKEN* Token) {
  if (Token == nullptr || Token->Event == nullptr) return EFI_INVALID_PARAMETER;
  if (!Configured) return EFI_NOT_STARTED;
  if (std::find(ReceiveTokens.begin(), ReceiveTokens.end(), Token) != ReceiveTokens.end()) return EFI_ACCESS_DENIED;
  Token->Status = EFI_NOT_READY;
  ReceiveTokens.push_back(Token);
  Deliver();
  return EFI_SUCCESS;
}

EFI_STATUS IP_INSTANCE::Cancel(COMPLETION_TOKEN* Token) {
  if (!Configured) return EFI_NOT_STARTED;
  if (Token == nullptr) {
    while (!ReceiveTokens.empty()) {
      COMPLETION_TOKEN* Pending = ReceiveTokens.front();
      ReceiveTokens.pop_front();
      Complete(Pending, EFI_ABORTED);
    }
    return EFI_SUCCESS;
  }
  // Transmissions complete at once, so only receive tokens can be pending.
  const auto Found = std::find(ReceiveTokens.begin(), ReceiveTokens.end(), Token);
  if (Found == ReceiveTokens.end()) return EFI_NOT_FOUND;
  ReceiveTokens.erase(Found);
  Complete(Token, EFI_ABORTED);
  return EFI_SUCCESS;
}

void IP_INSTANCE::Reset() {
  if (Configured) (void)Cancel(nullptr);
  Configured = false;
  Waiting.clear();
}

EFI_STATUS IP_INSTANCE::Poll() {
  if (!Configured) return EFI_NOT_STARTED;
  const UINT64 Before = Arrivals;
  (void)BootServices()->Stall(POLL_MICROSECONDS);
  return Arrivals != Before ? EFI_SUCCESS : EFI_NOT_READY;
}

}  // namespace hostfw
