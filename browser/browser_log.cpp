/*
 * Collects one message in memory and writes it when the object is destroyed. The appending methods
 * return the line itself, so calls can be chained, and they share Fits_: after one failed append
 * nothing more is added and the destructor writes nothing, so a cut-off message is never shown.
 */
#include "browser/browser_log.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constexpr CHAR16 DIGITS[] = u"0123456789ABCDEF";

// Writes a fixed number of digits, highest first, with leading zeros: 0x1F in 4 digits is 001F.
// Digits must be 1 to 16 to keep the shift below 64.
bool AppendDigits(STRING_BUILDER& Line, UINT64 Value, int Digits) {
  for (int Shift = 4 * (Digits - 1); Shift >= 0; Shift -= 4) {
    if (!Line.TryAppendChar(DIGITS[(Value >> Shift) & 0xF])) return false;
  }
  return true;
}

}  // namespace

LOG_LINE& LOG_LINE::Text(const CHAR16* Text) {
  Fits_ = Fits_ && Line_.TryAppend(Text);
  return *this;
}

LOG_LINE& LOG_LINE::Hex(UINT64 Value) {
  // Starts at one digit so that zero prints as 0x0; 0x1A3 stops at 3.
  int Digits = 1;
  while (Digits < 16 && (Value >> (4 * Digits)) != 0) ++Digits;
  Fits_ = Fits_ && Line_.TryAppend(u"0x") && AppendDigits(Line_, Value, Digits);
  return *this;
}

LOG_LINE& LOG_LINE::Guid(const EFI_GUID& Guid) {
  Fits_ = Fits_ && AppendDigits(Line_, Guid.Data1, 8) && Line_.TryAppendChar(u'-') &&
          AppendDigits(Line_, Guid.Data2, 4) && Line_.TryAppendChar(u'-') && AppendDigits(Line_, Guid.Data3, 4) &&
          Line_.TryAppendChar(u'-') && AppendDigits(Line_, Guid.Data4[0], 2) && AppendDigits(Line_, Guid.Data4[1], 2) &&
          Line_.TryAppendChar(u'-');
  for (int I = 2; I < 8; ++I) Fits_ = Fits_ && AppendDigits(Line_, Guid.Data4[I], 2);
  return *this;
}

LOG_LINE::~LOG_LINE() {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->StdErr != nullptr ? gST->StdErr : gST->ConOut;
  if (Out == nullptr || !Fits_) return;
  (void)Out->OutputString(Out, u"Browser: ");
  (void)Out->OutputString(Out, Line_.Text());
  (void)Out->OutputString(Out, u"\r\n");
}
