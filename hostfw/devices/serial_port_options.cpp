/*
 * Turns the text of one serial port description into a SERIAL_PORT_OPTIONS and decides which line
 * settings a port can run with. ParseSerialPortSpec reads the baud rate, then passes the
 * comma-separated items to ParseSetting, which picks a parser by key. Results gather in a local
 * value that starts from the struct's defaults and reaches the caller only after UartTakes accepts
 * the combination, so a failed parse leaves *Spec alone.
 */
#include "hostfw/devices/serial_port_options.h"

#include <charconv>

namespace hostfw {

namespace {

template <typename NUMBER>
bool ParseNumber(std::string_view Text, NUMBER Least, NUMBER Most, NUMBER* Value) {
  NUMBER Parsed = 0;
  const auto [End, Problem] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
  // from_chars reports empty text and overflow through Problem; the End test catches a number
  // followed by other text, such as "8x".
  if (Problem != std::errc() || End != Text.data() + Text.size() || Parsed < Least || Parsed > Most) return false;
  *Value = Parsed;
  return true;
}

// The letter's position is the enum value, so LETTERS must keep the order of EFI_PARITY_TYPE: "e"
// is at 2, which is EvenParity.
bool ParseParity(std::string_view Text, EFI_PARITY_TYPE* Parity) {
  static constexpr std::string_view LETTERS = "dneoms";
  const size_t At = Text.size() == 1 ? LETTERS.find(Text[0]) : std::string_view::npos;
  if (At == std::string_view::npos) return false;
  *Parity = static_cast<EFI_PARITY_TYPE>(At);
  return true;
}

bool ParseStopBits(std::string_view Text, EFI_STOP_BITS_TYPE* StopBits) {
  static constexpr std::string_view NAMES[] = {"d", "1", "1.5", "2"};
  // As with parity, the index is the enum value: "1.5" is at 2, OneFiveStopBits.
  for (size_t I = 0; I < 4; ++I) {
    if (Text == NAMES[I]) {
      *StopBits = static_cast<EFI_STOP_BITS_TYPE>(I);
      return true;
    }
  }
  return false;
}

bool ParseFailure(std::string_view Text, EFI_STATUS* Failure) {
  if (Text == "device-error") {
    *Failure = EFI_DEVICE_ERROR;
  } else if (Text == "unsupported") {
    *Failure = EFI_UNSUPPORTED;
  } else {
    return false;
  }
  return true;
}

// A key given twice is not refused; the later value overwrites the earlier one.
bool ParseSetting(std::string_view Key, std::string_view Value, SERIAL_PORT_OPTIONS* Spec) {
  if (Key == "data") return ParseNumber<UINT32>(Value, 5, 8, &Spec->DataBits);
  if (Key == "parity") return ParseParity(Value, &Spec->Parity);
  if (Key == "stop") return ParseStopBits(Value, &Spec->StopBits);
  if (Key == "fifo") return ParseNumber<UINT32>(Value, 1, 4096, &Spec->ReceiveFifoDepth);
  if (Key == "timeout") return ParseNumber<UINT32>(Value, 1, 100000000, &Spec->Timeout);
  if (Key == "max-baud") return ParseNumber<UINT64>(Value, 50, 100000000, &Spec->MaxBaudRate);
  if (Key == "fail") return ParseFailure(Value, &Spec->Failure);
  return false;
}

}  // namespace

bool ParseSerialPortSpec(std::string_view Text, SERIAL_PORT_OPTIONS* Spec, std::string* Error) {
  SERIAL_PORT_OPTIONS Parsed;
  const size_t First = Text.find(',');
  if (!ParseNumber<UINT64>(Text.substr(0, First), 50, 100000000, &Parsed.BaudRate)) {
    *Error = "the baud rate comes first, 50 to 100000000";
    return false;
  }
  // Every comma starts a setting, so a trailing one is an empty, bad setting.
  std::string_view Rest = First == std::string_view::npos ? std::string_view() : Text.substr(First + 1);
  for (bool More = First != std::string_view::npos; More;) {
    const size_t Comma = Rest.find(',');
    const std::string_view Item = Rest.substr(0, Comma);
    const size_t Equals = Item.find('=');
    if (Equals == std::string_view::npos || !ParseSetting(Item.substr(0, Equals), Item.substr(Equals + 1), &Parsed)) {
      *Error = "bad setting '" + std::string(Item) + "'";
      return false;
    }
    More = Comma != std::string_view::npos;
    if (More) Rest.remove_prefix(Comma + 1);
  }
  // Checked after the last setting because they come in any order: "230400" alone exceeds the
  // default MaxBaudRate of 115200, while "230400,max-baud=230400" passes.
  if (!UartTakes(Parsed, Parsed.BaudRate, Parsed.DataBits, Parsed.Parity, Parsed.StopBits)) {
    *Error = "the UART cannot start with these settings";
    return false;
  }
  *Spec = Parsed;
  return true;
}

bool UartTakes(const SERIAL_PORT_OPTIONS& Port, UINT64 BaudRate, UINT32 DataBits, EFI_PARITY_TYPE Parity,
               EFI_STOP_BITS_TYPE StopBits) {
  if (BaudRate > Port.MaxBaudRate || DataBits < 5 || DataBits > 8 || Parity > SpaceParity || StopBits > TwoStopBits)
    return false;
  if (StopBits == OneFiveStopBits) return DataBits == 5;
  // One and default stop bits go with any of the data bits from 5 to 8.
  return StopBits != TwoStopBits || DataBits != 5;
}

}  // namespace hostfw
