/*
 * Runs one ping session over IPv4 or IPv6. Run opens a protocol child on the interface, posts a
 * receive, sends the first echo request and then polls until Status leaves EFI_NOT_READY.
 * Meanwhile a one-second timer sends the remaining requests and expires old ones, and the receive
 * event matches replies to requests. Both callbacks work on the same list of outstanding requests
 * and the same counters, and both are queued at TPL_CALLBACK, so neither interrupts the other. The
 * destructor takes everything down, however far Run got.
 */
#include "shell/commands/network/echo_session.h"

#include "platform/runtime/firmware_event.h"
#include "platform/runtime/list.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/ip4.h"
#include "platform/uefi/protocols/ip6.h"
#include "platform/uefi/protocols/service_binding.h"
#include "shell/commands/network/echo_message.h"
#include "shell/commands/network/ip_addresses.h"
#include "shell/commands/network/network1_group.h"
#include "shell/commands/network/ping_messages.h"
#include "shell/commands/network/rtt_clock.h"
#include "shell/lib/break_request.h"

namespace {

// "Ping": callbacks check it before they trust their context.
constexpr UINT32 PING_SIGNATURE = 0x676E6950;
// Timer periods are given in units of 100 ns: 10,000,000 of them make one second.
constexpr UINT64 ONE_SECOND_100NS = 10'000'000;
// Checked once a second with a strict comparison, so a request is given up at the first tick that
// finds it older than 5000 ms.
constexpr UINT64 REPLY_TIMEOUT_MS = 5000;
constexpr UINT8 DEFAULT_TTL = 128;

// The two protocols' tokens and transmit records differ only in their
// packet types; the event and the status lead both.
union COMPLETION_TOKEN {
  EFI_IP4_COMPLETION_TOKEN V4;
  EFI_IP6_COMPLETION_TOKEN V6;
};

// One request in flight. The driver holds pointers to Token, TxData and Message until the transmit
// completes, so the record has to stay at its address and be cancelled before it is freed.
struct ECHO_REQUEST {
  LIST_ENTRY Link;
  UINT16 Sequence;
  UINT32 TimeStamp;
  COMPLETION_TOKEN Token;
  union {
    EFI_IP4_TRANSMIT_DATA V4;
    EFI_IP6_TRANSMIT_DATA V6;
  } TxData;
  POOL_PTR<UINT8> Message;
  FIRMWARE_EVENT Sent;
};

// The first bytes of the data, across as many fragments as they span; FALSE
// when the data is shorter than a header.
template <typename FRAGMENT>
BOOLEAN CopyEchoHeader(const FRAGMENT* Fragments, UINT32 Count, ICMP_ECHO_MESSAGE* Header) {
  auto* Bytes = reinterpret_cast<UINT8*>(Header);
  UINTN Copied = 0;
  for (UINT32 I = 0; I < Count && Copied < sizeof(*Header); ++I) {
    if (Fragments[I].FragmentBuffer == nullptr) return FALSE;
    const UINTN Room = sizeof(*Header) - Copied;
    const UINTN Take = Fragments[I].FragmentLength < Room ? Fragments[I].FragmentLength : Room;
    CopyMem(Bytes + Copied, Fragments[I].FragmentBuffer, Take);
    Copied += Take;
  }
  return Copied == sizeof(*Header) ? TRUE : FALSE;
}

// Completion is read from the token's status; the notify only has to exist.
void EFIAPI OnSent(EFI_EVENT, VOID*) {}

class PING_STATE {
 public:
  // The list head must be linked to itself before use; IsListEmpty and the loops over Outstanding
  // compare against its address.
  explicit PING_STATE(const PING_REQUEST& Request) : Request(Request) { InitializeListHead(&Outstanding); }
  // Copying is ruled out because the events carry this object's address as their context and the
  // list entries point back at its head.
  PING_STATE(const PING_STATE&) = delete;
  PING_STATE& operator=(const PING_STATE&) = delete;
  ~PING_STATE();

  SHELL_STATUS Run(EFI_HANDLE Nic);

 private:
  EFI_STATUS OpenChild(EFI_HANDLE Nic);
  EFI_STATUS Configure();
  EFI_STATUS Receive();
  EFI_STATUS Send();
  EFI_STATUS Poll();
  void CancelToken(COMPLETION_TOKEN* Token);
  void Drop(ECHO_REQUEST* Echo);
  void ReportSendFailure(EFI_STATUS Status);
  void PrintStatistics() const;
  void OnSecond();
  void OnReply();
  BOOLEAN IsOwnReply(VOID* RxData, UINT32* DataLength, UINT8* Ttl, ICMP_ECHO_MESSAGE* Reply) const;
  ECHO_REQUEST* FindRequest(UINT16 Sequence, UINT32 TimeStamp) const;
  static void EFIAPI SecondNotify(EFI_EVENT, VOID* Context);
  static void EFIAPI ReplyNotify(EFI_EVENT, VOID* Context);
  static PING_STATE* From(VOID* Context);

  UINT32 Signature = PING_SIGNATURE;
  // A reference only, so the caller's request must outlive this object.
  const PING_REQUEST& Request;
  EFI_SERVICE_BINDING_PROTOCOL* Binding = nullptr;
  EFI_HANDLE Child = nullptr;
  const EFI_GUID* ChildGuid = nullptr;
  EFI_IP4_PROTOCOL* Ip4 = nullptr;
  EFI_IP6_PROTOCOL* Ip6 = nullptr;
  FIRMWARE_EVENT SecondTimer;
  RTT_CLOCK Clock;
  // EFI_NOT_READY while the run goes on; the callbacks end it.
  volatile EFI_STATUS Status = EFI_NOT_READY;
  // Requests sent but neither answered nor timed out, oldest first, as Send adds at the tail.
  LIST_ENTRY Outstanding;
  // Requests that are settled, whether answered or timed out; FailedCount holds the timed-out
  // part, so the difference is the real replies.
  UINT16 RxCount = 0;
  UINT16 TxCount = 0;
  UINT16 FailedCount = 0;
  UINT64 RttSum = 0;
  // Starts at the largest value so that the first reply replaces it.
  UINT64 RttMin = ~static_cast<UINT64>(0);
  UINT64 RttMax = 0;
  COMPLETION_TOKEN RxToken = {};
  FIRMWARE_EVENT RxEvent;
  // TRUE while the driver holds RxToken; tells the destructor whether there is a receive to
  // cancel.
  BOOLEAN Receiving = FALSE;
};

PING_STATE* PING_STATE::From(VOID* Context) {
  auto* State = static_cast<PING_STATE*>(Context);
  return State != nullptr && State->Signature == PING_SIGNATURE ? State : nullptr;
}

void EFIAPI PING_STATE::SecondNotify(EFI_EVENT, VOID* Context) {
  if (PING_STATE* State = From(Context)) State->OnSecond();
}

void EFIAPI PING_STATE::ReplyNotify(EFI_EVENT, VOID* Context) {
  if (PING_STATE* State = From(Context)) State->OnReply();
}

// Creates a child of the interface's IP service and opens its protocol. Binding, Child and Ip4 or
// Ip6 are filled in step by step, and the destructor uses them to tell how much there is to undo.
EFI_STATUS PING_STATE::OpenChild(EFI_HANDLE Nic) {
  const BOOLEAN V6 = Request.IpVersion == 6;
  VOID* Interface = nullptr;
  TRY_STATUS(gBS->HandleProtocol(Nic, V6 ? &EFI_IP6_SERVICE_BINDING_PROTOCOL::GUID : &EFI_IP4_SERVICE_BINDING_PROTOCOL::GUID,
                                 &Interface));
  Binding = static_cast<EFI_SERVICE_BINDING_PROTOCOL*>(Interface);
  // Child is still nullptr here, which asks the service binding to create a new handle.
  TRY_STATUS(Binding->CreateChild(Binding, &Child));
  ChildGuid = V6 ? &EFI_IP6_PROTOCOL::GUID : &EFI_IP4_PROTOCOL::GUID;
  // The destructor's CloseProtocol has to name the same handle, protocol, agent and controller as
  // this call.
  TRY_STATUS(gBS->OpenProtocol(Child, ChildGuid, &Interface, gImageHandle, Child, EFI_OPEN_PROTOCOL_BY_DRIVER));
  if (V6) {
    Ip6 = static_cast<EFI_IP6_PROTOCOL*>(Interface);
  } else {
    Ip4 = static_cast<EFI_IP4_PROTOCOL*>(Interface);
  }
  return EFI_SUCCESS;
}

EFI_STATUS PING_STATE::Configure() {
  if (Ip6 != nullptr) {
    EFI_IP6_CONFIG_DATA Config = {};
    // 58 is the IP protocol number of ICMPv6; the IPv4 branch below uses 1, that of ICMP.
    Config.DefaultProtocol = 58;
    Config.AcceptIcmpErrors = TRUE;
    Config.StationAddress = Request.Source.v6;
    Config.DestinationAddress = Request.Target.v6;
    Config.HopLimit = DEFAULT_TTL;
    return Ip6->Configure(Ip6, &Config);
  }
  EFI_IP4_CONFIG_DATA Config = {};
  Config.DefaultProtocol = 1;
  Config.AcceptIcmpErrors = TRUE;
  // IPv4 uses the interface's own configured address, while the IPv6 branch sets the source
  // address from the request.
  Config.UseDefaultAddress = TRUE;
  Config.TimeToLive = DEFAULT_TTL;
  return Ip4->Configure(Ip4, &Config);
}

// Posts RxToken for one datagram. A token serves a single receive, so OnReply calls this again for
// the next one.
EFI_STATUS PING_STATE::Receive() {
  // The V4 view serves both versions, since event and status lead both token types.
  RxToken.V4.Status = EFI_NOT_READY;
  RxToken.V4.Packet.RxData = nullptr;
  const EFI_STATUS Result = Ip6 != nullptr ? Ip6->Receive(Ip6, &RxToken.V6) : Ip4->Receive(Ip4, &RxToken.V4);
  Receiving = EFI_ERROR(Result) ? FALSE : TRUE;
  return Result;
}

EFI_STATUS PING_STATE::Poll() { return Ip6 != nullptr ? Ip6->Poll(Ip6) : Ip4->Poll(Ip4); }

void PING_STATE::CancelToken(COMPLETION_TOKEN* Token) {
  if (Ip6 != nullptr) {
    (void)Ip6->Cancel(Ip6, &Token->V6);
  } else {
    (void)Ip4->Cancel(Ip4, &Token->V4);
  }
}

void PING_STATE::Drop(ECHO_REQUEST* Echo) {
  RemoveEntryList(&Echo->Link);
  // A status still at EFI_NOT_READY means the driver has not finished with the token; it must be
  // cancelled before the memory it points to is freed.
  if (Echo->Token.V4.Status == EFI_NOT_READY) CancelToken(&Echo->Token);
  PoolDelete(Echo);
}

// Builds and transmits the next request. Until the transmit succeeds, Echo owns the record and
// frees it on return; afterwards the list holds it and Drop frees it.
EFI_STATUS PING_STATE::Send() {
  POOL_PTR<ECHO_REQUEST> Echo(PoolNew<ECHO_REQUEST>());
  if (!Echo) return EFI_OUT_OF_RESOURCES;
  Echo->Message.Reset(static_cast<UINT8*>(AllocatePool(Request.BufferSize)));
  if (!Echo->Message) return EFI_OUT_OF_RESOURCES;
  TRY_STATUS(Echo->Sent.Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnSent, nullptr));
  // Numbers start at 1 and follow TxCount, which grows only on success, so a failed send leaves
  // its number to the next try.
  Echo->Sequence = static_cast<UINT16>(TxCount + 1);
  Echo->TimeStamp = Clock.Ticks();
  BuildEchoRequest(Echo->Message.Get(), Request.BufferSize, Request.IpVersion, Echo->Sequence, Echo->TimeStamp);
  Echo->Token.V4.Event = Echo->Sent.Get();
  Echo->Token.V4.Status = EFI_NOT_READY;
  EFI_STATUS Result;
  if (Ip6 != nullptr) {
    EFI_IP6_TRANSMIT_DATA& Tx = Echo->TxData.V6;
    Tx = {};
    Tx.DestinationAddress = Request.Target.v6;
    Tx.NextHeader = 58;
    Tx.DataLength = Request.BufferSize;
    Tx.FragmentCount = 1;
    // One fragment covers the whole message. The driver gets the address, not a copy, which is why
    // the record keeps the buffer.
    Tx.FragmentTable[0] = {Request.BufferSize, Echo->Message.Get()};
    Echo->Token.V6.Packet.TxData = &Tx;
    InsertTailList(&Outstanding, &Echo->Link);
    Result = Ip6->Transmit(Ip6, &Echo->Token.V6);
  } else {
    EFI_IP4_TRANSMIT_DATA& Tx = Echo->TxData.V4;
    Tx = {};
    Tx.DestinationAddress = Request.Target.v4;
    Tx.TotalDataLength = Request.BufferSize;
    Tx.FragmentCount = 1;
    Tx.FragmentTable[0] = {Request.BufferSize, Echo->Message.Get()};
    Echo->Token.V4.Packet.TxData = &Tx;
    InsertTailList(&Outstanding, &Echo->Link);
    Result = Ip4->Transmit(Ip4, &Echo->Token.V4);
  }
  if (EFI_ERROR(Result)) {
    // The record was linked before the transmit, so it has to leave the list before Echo frees it.
    RemoveEntryList(&Echo->Link);
    return Result;
  }
  (void)Echo.Release();
  ++TxCount;
  return EFI_SUCCESS;
}

// What the first request's failure tells about the way to the target.
void PING_STATE::ReportSendFailure(EFI_STATUS Failure) {
  // The same EFI_NOT_FOUND is reported as missing sources for a multicast target but as a missing
  // route for a single host.
  const BOOLEAN Multicast = Request.IpVersion == 6 ? IsIpv6Multicast(Request.Target.v6)
                                                   : IsIpv4Multicast(Request.Target.v4);
  if (Failure == EFI_NOT_FOUND && Multicast) {
    PrintNetwork1(STR_PING_NO_SOURCES, Request.TargetText);
  } else if (Failure == EFI_NOT_FOUND || Failure == EFI_NO_MAPPING) {
    PrintNetwork1(STR_PING_NO_ROUTE, Request.TargetText, Request.SourceText);
  } else {
    PrintNetwork1(STR_PING_NETWORK_FAILED, u"ping", Failure);
  }
}

// Both number and time stamp must match. A second copy of a reply, or one that comes after the
// timeout, finds nothing because Drop has already removed its request.
ECHO_REQUEST* PING_STATE::FindRequest(UINT16 Sequence, UINT32 TimeStamp) const {
  for (LIST_ENTRY* Link = Outstanding.ForwardLink; Link != &Outstanding; Link = Link->ForwardLink) {
    ECHO_REQUEST* Echo = BASE_CR(Link, ECHO_REQUEST, Link);
    if (Echo->Sequence == Sequence && Echo->TimeStamp == TimeStamp) return Echo;
  }
  return nullptr;
}

// Each tick sends at most one request, then expires old ones. The first request comes from Run, so
// a count of 4 needs at least three ticks.
void PING_STATE::OnSecond() {
  if (TxCount < Request.SendNum) {
    const EFI_STATUS Sent = Send();
    if (EFI_ERROR(Sent)) PrintNetwork1(STR_PING_SEND_FAILED, static_cast<UINTN>(TxCount + 1));
  }
  LIST_ENTRY* Link = Outstanding.ForwardLink;
  while (Link != &Outstanding) {
    ECHO_REQUEST* Echo = BASE_CR(Link, ECHO_REQUEST, Link);
    // Step on before the drop, which frees the record that Link is part of.
    Link = Link->ForwardLink;
    if (Clock.MillisecondsSince(Echo->TimeStamp) <= REPLY_TIMEOUT_MS) continue;
    PrintNetwork1(STR_PING_TIMEOUT, static_cast<UINTN>(Echo->Sequence));
    Drop(Echo);
    // A timeout settles a request just as a reply does, so that RxCount can still reach SendNum.
    ++RxCount;
    ++FailedCount;
  }
  // Ends the run when the last open request has timed out rather than been answered; OnReply ends
  // it in the other case.
  if (IsListEmpty(&Outstanding) && TxCount == Request.SendNum && Status == EFI_NOT_READY) Status = EFI_TIMEOUT;
}

// Tells whether the datagram is a reply from the target of the right size,
// with the echo header copied out of its fragments (which may split it); Ttl
// is the hop count the reply arrived with.
BOOLEAN PING_STATE::IsOwnReply(VOID* RxData, UINT32* DataLength, UINT8* Ttl, ICMP_ECHO_MESSAGE* Reply) const {
  BOOLEAN FromTarget = FALSE;
  BOOLEAN Copied = FALSE;
  if (Ip6 != nullptr) {
    const auto* Rx = static_cast<EFI_IP6_RECEIVE_DATA*>(RxData);
    if (Rx->Header == nullptr || Rx->Header->NextHeader != 58) return FALSE;
    // Replies to a multicast request carry the sender's own address, so for such a target any
    // source is accepted.
    FromTarget = IsIpv6Multicast(Request.Target.v6) ||
                 CompareMem(&Rx->Header->SourceAddress, &Request.Target.v6, sizeof(EFI_IPv6_ADDRESS)) == 0;
    *DataLength = Rx->DataLength;
    *Ttl = Rx->Header->HopLimit;
    Copied = CopyEchoHeader(Rx->FragmentTable, Rx->FragmentCount, Reply);
  } else {
    const auto* Rx = static_cast<EFI_IP4_RECEIVE_DATA*>(RxData);
    if (Rx->Header == nullptr || Rx->HeaderLength < sizeof(EFI_IP4_HEADER)) return FALSE;
    FromTarget = IsIpv4Multicast(Request.Target.v4) || Ipv4Equal(Rx->Header->SourceAddress, Request.Target.v4);
    *DataLength = Rx->DataLength;
    *Ttl = Rx->Header->TimeToLive;
    Copied = CopyEchoHeader(Rx->FragmentTable, Rx->FragmentCount, Reply);
  }
  const UINT8 ReplyType = Ip6 != nullptr ? ICMPV6_ECHO_REPLY : ICMP_ECHO_REPLY;
  // The size must be exactly what was sent: a request of 64 bytes is not answered by a datagram of
  // 60.
  return FromTarget && Copied && *DataLength == Request.BufferSize && Reply->Type == ReplyType && Reply->Code == 0
             ? TRUE
             : FALSE;
}

// Handles the datagram, gives its buffer back, then either ends the run or posts the next receive.
// Datagrams that match no request are recycled without being counted.
void PING_STATE::OnReply() {
  Receiving = FALSE;
  const EFI_STATUS Received = RxToken.V4.Status;
  VOID* RxData = Ip6 != nullptr ? static_cast<VOID*>(RxToken.V6.Packet.RxData) : RxToken.V4.Packet.RxData;
  // A cancelled token completes with this status; no new receive may be posted then.
  if (Received == EFI_ABORTED) return;
  if (!EFI_ERROR(Received) && RxData != nullptr) {
    UINT32 Length = 0;
    UINT8 Ttl = 0;
    ICMP_ECHO_MESSAGE Reply = {};
    ECHO_REQUEST* Echo = IsOwnReply(RxData, &Length, &Ttl, &Reply) ? FindRequest(EchoSequence(Reply), Reply.TimeStamp)
                                                                   : nullptr;
    if (Echo != nullptr) {
      ++RxCount;
      const UINT64 Rtt = Clock.MillisecondsSince(Echo->TimeStamp);
      RttSum += Rtt;
      if (Rtt < RttMin) RttMin = Rtt;
      if (Rtt > RttMax) RttMax = Rtt;
      const UINTN Period = Clock.Period();
      // The time is printed as a range, because the clock is only as fine as its period: an Rtt of
      // 20 with a Period of 10 prints 20 and 30.
      PrintNetwork1(STR_PING_REPLY, static_cast<UINTN>(Length), Request.TargetText, static_cast<UINTN>(Echo->Sequence),
                    static_cast<UINTN>(Ttl), static_cast<UINTN>(Rtt), static_cast<UINTN>(Rtt + Period));
      Drop(Echo);
    }
    // The buffer belongs to the IP driver, which gets it back through this signal. It must come
    // after the last use of the data and before Receive, which clears the RxData pointer.
    const EFI_EVENT Recycle = Ip6 != nullptr ? RxToken.V6.Packet.RxData->RecycleSignal
                                             : RxToken.V4.Packet.RxData->RecycleSignal;
    (void)gBS->SignalEvent(Recycle);
  }
  if (RxCount >= Request.SendNum) {
    // Set only while the run is still on, so that an earlier timeout or break is not overwritten.
    if (Status == EFI_NOT_READY) Status = EFI_SUCCESS;
    return;
  }
  if (Status != EFI_NOT_READY) return;
  const EFI_STATUS Again = Receive();
  if (EFI_ERROR(Again)) {
    PrintNetwork1(STR_PING_RECEIVE, Again);
    Status = EFI_ABORTED;
  }
}

void PING_STATE::PrintStatistics() const {
  if (TxCount == 0) return;
  const UINTN Received = static_cast<UINTN>(RxCount - FailedCount);
  // The division rounds down, so the loss rounds up: 2 replies to 3 requests give 100 - 66 = 34
  // percent.
  const UINTN Loss = 100 - Received * 100 / TxCount;
  PrintNetwork1(STR_PING_STATISTICS, static_cast<UINTN>(TxCount), Received, Loss, static_cast<UINTN>(RttSum));
  // Without a reply there is no average to divide out, and RttMin still holds its starting value.
  if (Received == 0) return;
  const UINTN Period = Clock.Period();
  const UINTN Average = static_cast<UINTN>(RttSum / Received);
  PrintNetwork1(STR_PING_RTT, static_cast<UINTN>(RttMin), static_cast<UINTN>(RttMin + Period),
                static_cast<UINTN>(RttMax), static_cast<UINTN>(RttMax + Period), Average, Average + Period);
}

// The order matters: the receive is posted before the first request so that a quick reply finds a
// token waiting, and the clock starts before Send, which stamps the request with its ticks.
SHELL_STATUS PING_STATE::Run(EFI_HANDLE Nic) {
  EFI_STATUS Result = OpenChild(Nic);
  if (!EFI_ERROR(Result)) Result = Configure();
  if (EFI_ERROR(Result)) {
    PrintNetwork1(STR_PING_CONFIG, Result);
    return SHELL_ACCESS_DENIED;
  }
  PrintNetwork1(STR_PING_START, Request.TargetText, static_cast<UINTN>(Request.BufferSize));
  Result = RxEvent.Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, ReplyNotify, this);
  if (!EFI_ERROR(Result)) {
    RxToken.V4.Event = RxEvent.Get();
    Result = Receive();
  }
  if (EFI_ERROR(Result)) {
    PrintNetwork1(STR_PING_RECEIVE, Result);
    return SHELL_ACCESS_DENIED;
  }
  Result = SecondTimer.Create(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SecondNotify, this);
  if (EFI_ERROR(Result)) {
    PrintNetwork1(STR_PING_NETWORK_FAILED, u"ping", Result);
    return SHELL_ACCESS_DENIED;
  }
  if (EFI_ERROR(Clock.Start())) {
    PrintNetwork1(STR_PING_NO_TIMER, u"ping");
    return SHELL_ACCESS_DENIED;
  }
  Result = Send();
  // EFI_NOT_READY is tolerated: TxCount stays at 0 and the timer's first tick tries the same
  // number again.
  if (EFI_ERROR(Result) && Result != EFI_NOT_READY) {
    ReportSendFailure(Result);
    return SHELL_ACCESS_DENIED;
  }
  Result = gBS->SetTimer(SecondTimer.Get(), TimerPeriodic, ONE_SECOND_100NS);
  if (EFI_ERROR(Result)) {
    PrintNetwork1(STR_PING_NETWORK_FAILED, u"ping", Result);
    return SHELL_ACCESS_DENIED;
  }
  // Status is changed by the callbacks that interrupt this loop, hence its volatile. Poll makes
  // the driver process packets sooner than its own timer would.
  while (Status == EFI_NOT_READY) {
    (void)Poll();
    if (IsBreakRequested()) Status = EFI_ABORTED;
  }
  (void)gBS->SetTimer(SecondTimer.Get(), TimerCancel, 0);
  PrintStatistics();
  // The result tells that the session ran, not that the target answered: timeouts and a break by
  // the user return success as well.
  return SHELL_SUCCESS;
}

PING_STATE::~PING_STATE() {
  // Whatever ends the run, no callback may go on from here.
  Status = EFI_ABORTED;
  // Callbacks stop first, then the tokens are cancelled while the protocol is still open, and only
  // then is the protocol closed and the child destroyed.
  SecondTimer.Close();
  Clock.Stop();
  while (!IsListEmpty(&Outstanding)) Drop(BASE_CR(Outstanding.ForwardLink, ECHO_REQUEST, Link));
  if (Receiving) CancelToken(&RxToken);
  RxEvent.Close();
  // Ip4 or Ip6 is set only after OpenProtocol succeeded, so this closes only what was opened.
  if (Ip4 != nullptr || Ip6 != nullptr) (void)gBS->CloseProtocol(Child, ChildGuid, gImageHandle, Child);
  if (Child != nullptr) (void)Binding->DestroyChild(Binding, Child);
}

}  // namespace

// The state lives on the stack, so its destructor has run by the time this returns, and no
// callback is left with a pointer to it.
SHELL_STATUS RunEchoSession(EFI_HANDLE Nic, const PING_REQUEST& Request) {
  PING_STATE State(Request);
  return State.Run(Nic);
}
