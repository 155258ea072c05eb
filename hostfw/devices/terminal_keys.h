// Decoding what a terminal sends (UTF-8 text, control characters and the
// escape sequences of xterm, VT220 and the Linux console) into EFI keys.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/protocols/simple_text_input.h"

namespace hostfw {

class TERMINAL_KEY_DECODER {
 public:
  // How long an ESC may wait for the rest of its sequence before it counts as
  // the Escape key on its own.
  static constexpr UINT64 ESC_TIMEOUT_NS = 25'000'000;

  // Bytes as read, with the time they arrived.
  void Feed(std::string_view Bytes, UINT64 NowNs);
  // The keys complete by NowNs; a sequence still waiting for bytes is kept
  // until ESC_TIMEOUT_NS has passed since its last byte.
  std::vector<EFI_KEY_DATA> Take(UINT64 NowNs);
  bool Pending() const { return !Buffer.empty(); }

 private:
  // Decodes one key from the front of Buffer. Returns the bytes used, 0 when
  // the front is an incomplete sequence (Flush forces it out).
  size_t DecodeOne(bool Flush, std::vector<EFI_KEY_DATA>* Keys) const;

  std::string Buffer;
  UINT64 LastByteNs = 0;
};

}  // namespace hostfw
