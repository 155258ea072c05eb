// One run of ping on one interface: an IPv4 or IPv6 child of the interface's
// service binding, the echo requests it sends once a second, their replies
// and time-outs, and the statistics at the end.
#pragma once

#include "platform/uefi/base.h"
#include "platform/uefi/protocols/shell_status.h"

struct PING_REQUEST {
  UINT8 IpVersion;  // 4 or 6
  UINT32 SendNum;
  UINT32 BufferSize;
  EFI_IP_ADDRESS Source;
  EFI_IP_ADDRESS Target;
  // As the user wrote them, for the messages.
  const CHAR16* TargetText;
  const CHAR16* SourceText;
};

// Sends Request.SendNum echo requests from Nic and prints each reply or
// time-out, then the statistics; a break (Ctrl-C) ends the run early, the
// statistics still printed. SHELL_SUCCESS once the requests ran, whatever
// came back; SHELL_ACCESS_DENIED when the run could not start.
SHELL_STATUS RunEchoSession(EFI_HANDLE Nic, const PING_REQUEST& Request);
