/*
 * Builds the list in one pass over the handle's protocols. The string each append returns becomes
 * the one Text owns, and Release hands the last of them to the caller.
 */
#include "shell/commands/drivers/protocol_list_text.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/protocol_names.h"

CHAR16* BuildProtocolListText(EFI_HANDLE Handle, const CHAR8* Language, const CHAR16* Separator, BOOLEAN Verbose,
                              BOOLEAN Details) {
  EFI_GUID** Protocols = nullptr;
  UINTN Count = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(Handle, &Protocols, &Count))) return nullptr;
  // Frees the array of pointers only; the GUIDs they point at belong to the firmware.
  POOL_PTR<EFI_GUID*> ProtocolOwner(Protocols);
  POOL_PTR<CHAR16> Text(AppendFormatted(nullptr, u""));
  for (UINTN I = 0; Text && I < Count; ++I) {
    if (I != 0) Text.Reset(AppendFormatted(Text.Get(), u"%s", Separator));
    POOL_PTR<CHAR16> Name(GetProtocolName(Protocols[I], Language));
    // The doubled percent signs come out single, so the text itself carries the %H and %N marks
    // for when it is printed.
    Text.Reset(Name ? AppendFormatted(Text.Get(), u"%%H%s%%N", Name.Get())
                    : AppendFormatted(Text.Get(), u"%%H%g%%N", Protocols[I]));
    VOID* Interface = nullptr;
    if (Text && Verbose && !EFI_ERROR(gBS->HandleProtocol(Handle, Protocols[I], &Interface))) {
      Text.Reset(AppendFormatted(Text.Get(), u"(%%H%p%%N)", Interface));
    }
    if (!Text || !Details) continue;
    POOL_PTR<CHAR16> Detail(GetProtocolDetail(Handle, *Protocols[I], Verbose));
    if (!Detail) continue;
    Text.Reset(Verbose ? AppendFormatted(Text.Get(), u"%s%s", Separator, Detail.Get())
                       : AppendFormatted(Text.Get(), u"(%s)", Detail.Get()));
  }
  // A handle without protocols gives an empty text with no separator, which the caller can tell
  // from nullptr.
  if (Text && Count != 0) Text.Reset(AppendFormatted(Text.Get(), u"%s", Separator));
  return Text.Release();
}
