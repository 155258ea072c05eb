// Decoding what a terminal sends (UTF-8 text, control characters and escape
// sequences) into EFI keys, as a PC firmware does (the sequences of xterm,
// VT220 and the Linux console) or as U-Boot does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hostfw/devices/devices.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace hostfw {

// Decodes one key from the front of Bytes into Keys (a sequence no key stands
// for gives none). Returns the bytes used, 0 when the front is an incomplete
// sequence that may still grow. With Flush (no more bytes will come soon), a
// lone ESC is the Escape key; on PC an unfinished sequence too, while U-Boot
// keeps waiting for the rest of a sequence once it has its second byte.
size_t DecodeTerminalKey(std::string_view Bytes, KEY_PROFILE Profile, bool Flush, std::vector<EFI_KEY_DATA>* Keys);
size_t DecodeUBootTerminalKey(std::string_view Bytes, bool Flush, std::vector<EFI_KEY_DATA>* Keys);

// The xterm modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl) as shift state.
UINT32 ModifierShift(UINT32 Parameter);

class TERMINAL_KEY_DECODER {
 public:
  explicit TERMINAL_KEY_DECODER(KEY_PROFILE Profile = KEY_PROFILE::PC) : Profile(Profile) {}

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
  KEY_PROFILE Profile;
  std::string Buffer;
  UINT64 LastByteNs = 0;
};

}  // namespace hostfw
