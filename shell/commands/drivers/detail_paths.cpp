// The device-path details: the path's text, shortened to its end when the
// line would grow long, or whole after an indent when verbose.
#include "devpath/devpath.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/device_path.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/append_formatted.h"

namespace {

constexpr UINTN SHORT_PATH_LENGTH = 30;
// What a long path keeps of its end, after "..".
constexpr UINTN SHORT_PATH_TAIL = 28;

CHAR16* PathDetail(const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN Verbose) {
  if (Path == nullptr) return nullptr;
  POOL_PTR<CHAR16> Text(ConvertDevicePathToText(Path, TRUE, TRUE));
  if (!Text) return nullptr;
  if (Verbose) return AppendFormatted(nullptr, u"  %s", Text.Get());
  const UINTN Length = StrLen(Text.Get());
  if (Length <= SHORT_PATH_LENGTH) return Text.Release();
  return AppendFormatted(nullptr, u"..%s", Text.Get() + Length - SHORT_PATH_TAIL);
}

}  // namespace

CHAR16* DevicePathDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  return PathDetail(PeekProtocol<EFI_DEVICE_PATH_PROTOCOL>(Handle), Verbose);
}

CHAR16* ImageDevicePathDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  return PathDetail(
      reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(PeekProtocol<EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL>(Handle)),
      Verbose);
}
