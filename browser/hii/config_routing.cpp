/*
 * Routes configuration text between callers and drivers, and converts between that text and raw
 * blocks. Text is handled section by section: the header's device path selects the handle whose
 * driver gets the section, and the driver's answer or progress is carried back to the caller. The
 * block conversions use no driver; they map offset and width elements straight onto the caller's
 * buffer. The protocol table at the end of the namespace exposes both kinds, with thin wrappers
 * adding the check of This.
 */
#include "browser/hii/config_routing.h"

#include "browser/hii/config_text.h"
#include "devpath/devpath.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_config_access.h"

namespace {

// The configuration access protocol on the handle whose device path is Path.
EFI_HII_CONFIG_ACCESS_PROTOCOL* FindConfigAccess(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN PathSize) {
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandlesWith<EFI_HII_CONFIG_ACCESS_PROTOCOL>();
  if (Handles.IsError()) return nullptr;
  for (EFI_HANDLE Handle : Handles.Value()) {
    STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Candidate = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Handle);
    // Sizes are compared first, so the byte comparison never runs past a shorter candidate path.
    if (Candidate.IsError() || GetDevicePathSize(Candidate.Value()) != PathSize ||
        CompareMem(Candidate.Value(), Path, PathSize) != 0) {
      continue;
    }
    STATUS_OR<EFI_HII_CONFIG_ACCESS_PROTOCOL*> Access = HandleProtocolOf<EFI_HII_CONFIG_ACCESS_PROTOCOL>(Handle);
    // A handle with the right path but without the access protocol does not end the search.
    if (!Access.IsError()) return Access.Value();
  }
  return nullptr;
}

// Runs Deliver(Access, Section, SectionProgress) for every store section of
// Text, each given to the driver as a string of its own. Progress ends at the
// NUL, or inside the section that failed.
template <typename DELIVER>
EFI_STATUS RouteSections(const CHAR16* Text, const CHAR16** Progress, DELIVER Deliver) {
  // Sections are delivered in order and nothing is rolled back: if the third one fails, the first
  // two have already reached their drivers.
  const CHAR16* Section = Text;
  while (*Section != 0) {
    *Progress = Section;
    CONFIG_HEADER Header;
    const CHAR16* Error = nullptr;
    const EFI_STATUS Parsed = ParseConfigHeader(Section, &Header, &Error);
    if (EFI_ERROR(Parsed)) {
      if (Error != nullptr) *Progress = Error;
      return Parsed;
    }
    const CHAR16* End = NextConfigSection(Section);
    EFI_HII_CONFIG_ACCESS_PROTOCOL* Access = FindConfigAccess(Header.Path, Header.PathSize);
    // Progress still points at the start of this section, which tells the caller whose driver was
    // not found.
    if (Access == nullptr) return EFI_NOT_FOUND;
    // The driver gets a terminated copy because the section may be followed by '&' and further
    // sections meant for other drivers.
    POOL_PTR<CHAR16> Copy(StrnDup(Section, static_cast<UINTN>(End - Section)));
    if (!Copy) return EFI_OUT_OF_RESOURCES;
    const CHAR16* DriverProgress = Copy.Get();
    const EFI_STATUS Status = Deliver(Access, Copy.Get(), &DriverProgress);
    // A driver that stops 12 characters into its copy moves the caller's progress to Section + 12.
    // A pointer outside the copy, null included, is ignored, and progress stays at the section's
    // start.
    if (EFI_ERROR(Status)) {
      // The driver's progress points into the copy; the caller's into its own text.
      const UINTN Length = static_cast<UINTN>(End - Section);
      if (DriverProgress >= Copy.Get() && DriverProgress <= Copy.Get() + Length) {
        *Progress = Section + (DriverProgress - Copy.Get());
      }
      return Status;
    }
    // Steps over the '&' between sections so the next header starts at its own first character; at
    // the NUL it stays put and the loop ends.
    Section = *End == u'&' ? End + 1 : End;
  }
  *Progress = Section;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI RoutingExtractConfig(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* Request,
                                       const CHAR16** Progress, EFI_STRING* Results) {
  if (This == nullptr || Request == nullptr || Progress == nullptr || Results == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Results = nullptr;
  // Collects the answers of all sections; the caller's result stays null unless every one of them
  // succeeds.
  STRING_BUILDER Gathered;
  const EFI_STATUS Status = RouteSections(
      Request, Progress,
      [&](EFI_HII_CONFIG_ACCESS_PROTOCOL* Access, const CHAR16* Section, const CHAR16** DriverProgress) {
        EFI_STRING Part = nullptr;
        const EFI_STATUS Extracted = Access->ExtractConfig(Access, Section, DriverProgress, &Part);
        // Owned before the status is looked at, so a string handed over along with an error is
        // freed as well.
        POOL_PTR<CHAR16> PartOwner(Part);
        if (EFI_ERROR(Extracted)) return Extracted;
        // Success without a string would silently drop a section from the result, so it counts as
        // a device error.
        if (Part == nullptr) return EFI_DEVICE_ERROR;
        // The separator goes in only when something is already there, so the result neither starts
        // nor ends with an added '&'.
        if ((Gathered.Length() > 0 && !Gathered.TryAppendChar(u'&')) || !Gathered.TryAppend(Part)) {
          return EFI_OUT_OF_RESOURCES;
        }
        return EFI_SUCCESS;
      });
  if (EFI_ERROR(Status)) return Status;
  *Results = Gathered.Release();
  // Nothing gathered can leave a null here; an empty string takes its place, so success always
  // comes with a string the caller can free.
  if (*Results == nullptr) *Results = StrDup(u"");
  return *Results == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS EFIAPI RoutingExportConfig(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, EFI_STRING* Results) {
  if (This == nullptr || Results == nullptr) return EFI_INVALID_PARAMETER;
  *Results = nullptr;
  STRING_BUILDER Gathered;
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandlesWith<EFI_HII_CONFIG_ACCESS_PROTOCOL>();
  // Finding no handles is not an error: the export is then an empty string.
  if (!Handles.IsError()) {
    for (EFI_HANDLE Handle : Handles.Value()) {
      STATUS_OR<EFI_HII_CONFIG_ACCESS_PROTOCOL*> Found = HandleProtocolOf<EFI_HII_CONFIG_ACCESS_PROTOCOL>(Handle);
      if (Found.IsError()) continue;
      EFI_HII_CONFIG_ACCESS_PROTOCOL* Access = Found.Value();
      // Without a request a driver gives every setting it has.
      const CHAR16* DriverProgress = nullptr;
      EFI_STRING Part = nullptr;
      const EFI_STATUS Status = Access->ExtractConfig(Access, nullptr, &DriverProgress, &Part);
      POOL_PTR<CHAR16> PartOwner(Part);
      // One driver that fails or has nothing to give is skipped, unlike in RoutingExtractConfig,
      // where it ends the whole request. Running out of memory still ends the export, since the
      // result would be incomplete.
      if (EFI_ERROR(Status) || Part == nullptr || Part[0] == 0) continue;
      if ((Gathered.Length() > 0 && !Gathered.TryAppendChar(u'&')) || !Gathered.TryAppend(Part)) {
        return EFI_OUT_OF_RESOURCES;
      }
    }
  }
  *Results = Gathered.Release();
  if (*Results == nullptr) *Results = StrDup(u"");
  return *Results == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS EFIAPI RoutingRouteConfig(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* Configuration,
                                     const CHAR16** Progress) {
  if (This == nullptr || Configuration == nullptr || Progress == nullptr) return EFI_INVALID_PARAMETER;
  // The driver's own status is passed through, and RouteSections translates its progress.
  return RouteSections(Configuration, Progress,
                       [](EFI_HII_CONFIG_ACCESS_PROTOCOL* Access, const CHAR16* Section,
                          const CHAR16** DriverProgress) { return Access->RouteConfig(Access, Section, DriverProgress); });
}

EFI_STATUS EFIAPI RoutingBlockToConfig(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigRequest,
                                       const UINT8* Block, UINTN BlockSize, EFI_STRING* Config,
                                       const CHAR16** Progress) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return BlockToConfig(ConfigRequest, Block, BlockSize, Config, Progress);
}

EFI_STATUS EFIAPI RoutingConfigToBlock(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigResp,
                                       UINT8* Block, UINTN* BlockSize, const CHAR16** Progress) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return ConfigToBlock(ConfigResp, Block, BlockSize, Progress);
}

// Whether the section's header fields match the filters that are given.
bool SectionMatches(const CONFIG_HEADER& Header, const EFI_GUID* Guid, const CHAR16* Name,
                    const EFI_DEVICE_PATH_PROTOCOL* DevicePath) {
  // A null filter matches every section, so with all three null the alternate id alone decides.
  if (Guid != nullptr && !(Header.Guid == *Guid)) return false;
  if (Name != nullptr && StrCmp(Header.Name, Name) != 0) return false;
  if (DevicePath != nullptr &&
      (GetDevicePathSize(DevicePath) != Header.PathSize || CompareMem(DevicePath, Header.Path, Header.PathSize) != 0)) {
    return false;
  }
  return true;
}

// An alternate configuration is a section whose header is followed by
// "&ALTCFG=<id>"; the one asked for is handed back without that field.
EFI_STATUS EFIAPI RoutingGetAltConfig(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigResp,
                                      const EFI_GUID* Guid, const CHAR16* Name,
                                      const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* AltCfgId,
                                      EFI_STRING* AltCfgResp) {
  if (This == nullptr || ConfigResp == nullptr || AltCfgResp == nullptr) return EFI_INVALID_PARAMETER;
  *AltCfgResp = nullptr;
  // Stays 0 when no id is asked for, equal to the Id of a section without the field, so one
  // comparison below serves both cases.
  UINT64 WantedId = 0;
  const CHAR16* IdEnd = nullptr;
  // Characters left over after the number make the id invalid rather than being ignored.
  if (AltCfgId != nullptr && (!ParseConfigNumber(AltCfgId, &WantedId, &IdEnd) || *IdEnd != 0)) {
    return EFI_INVALID_PARAMETER;
  }
  for (const CHAR16* Section = ConfigResp; *Section != 0;) {
    CONFIG_HEADER Header;
    const CHAR16* Error = nullptr;
    // A malformed section ahead of the wanted one ends the search with its error; sections after a
    // match are never parsed.
    TRY_STATUS(ParseConfigHeader(Section, &Header, &Error));
    const CHAR16* End = NextConfigSection(Section);
    // Body starts at the end of the header and moves past the alternate id when there is one, so
    // it marks where the settings begin.
    const CHAR16* Body = Header.End;
    bool IsAlternate = false;
    UINT64 Id = 0;
    if (StrnCmp(Body, u"&ALTCFG=", 8) == 0) {
      IsAlternate = true;
      if (!ParseConfigNumber(Body + 8, &Id, &Body)) return EFI_INVALID_PARAMETER;
    }
    // Comparing IsAlternate as well keeps id 0 apart from no id: asking for 0 does not match a
    // plain section, and asking for none does not match "&ALTCFG=0".
    if (SectionMatches(Header, Guid, Name, DevicePath) && IsAlternate == (AltCfgId != nullptr) && Id == WantedId) {
      STRING_BUILDER Found;
      // Joins the header to the settings and leaves out what lies between:
      // "<header>&ALTCFG=1&OFFSET=0..." becomes "<header>&OFFSET=0...".
      if (!Found.TryAppend(CHAR16_VIEW(Section, static_cast<UINTN>(Header.End - Section))) ||
          !Found.TryAppend(CHAR16_VIEW(Body, static_cast<UINTN>(End - Body)))) {
        return EFI_OUT_OF_RESOURCES;
      }
      *AltCfgResp = Found.Release();
      return *AltCfgResp == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
    }
    Section = *End == u'&' ? End + 1 : End;
  }
  return EFI_NOT_FOUND;
}

// Steps over "&ALTCFG=<id>" right after a header: a driver's own default
// section converts like any other.
const CHAR16* SkipAlternateId(const CHAR16* At) {
  // Without the field, or with an id that does not parse, the position comes back unchanged and
  // the element parser decides what to make of the text.
  if (StrnCmp(At, u"&ALTCFG=", 8) != 0) return At;
  UINT64 Id;
  const CHAR16* End = At + 8;
  return ParseConfigNumber(At + 8, &Id, &End) ? End : At;
}

}  // namespace

// Filled by position, so the entries must stay in the order of the protocol's members.
constinit EFI_HII_CONFIG_ROUTING_PROTOCOL gHiiConfigRouting = {
    RoutingExtractConfig, RoutingExportConfig,  RoutingRouteConfig,
    RoutingBlockToConfig, RoutingConfigToBlock, RoutingGetAltConfig,
};

EFI_STATUS BlockToConfig(const CHAR16* ConfigRequest, const UINT8* Block, UINTN BlockSize, EFI_STRING* Config,
                         const CHAR16** Progress) {
  if (ConfigRequest == nullptr || Block == nullptr || Config == nullptr || Progress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Config = nullptr;
  *Progress = ConfigRequest;
  CONFIG_HEADER Header;
  const CHAR16* Error = nullptr;
  EFI_STATUS Status = ParseConfigHeader(ConfigRequest, &Header, &Error);
  if (EFI_ERROR(Status)) {
    if (Error != nullptr) *Progress = Error;
    return Status;
  }
  STRING_BUILDER Out;
  // The header is copied as written, so a request with no elements gives back just its header.
  if (!Out.TryAppend(CHAR16_VIEW(ConfigRequest, static_cast<UINTN>(Header.End - ConfigRequest)))) {
    return EFI_OUT_OF_RESOURCES;
  }
  for (const CHAR16* At = Header.End; *At != 0;) {
    *Progress = At;
    CONFIG_ELEMENT Element;
    Status = ParseBlockElement(At, false, &Element, &Error);
    if (EFI_ERROR(Status)) {
      *Progress = Error;
      return Status;
    }
    // Subtracting after the offset check avoids a sum that could wrap. With a block of 16 bytes,
    // offset 12 and width 4 fit, while width 5 does not; progress is left at the element that does
    // not fit.
    if (Element.Offset > BlockSize || Element.Width > BlockSize - Element.Offset) return EFI_DEVICE_ERROR;
    // The element's own text is repeated and its value added, so "&OFFSET=2&WIDTH=1" gains
    // "&VALUE=" and the byte at offset 2.
    if (!Out.TryAppend(CHAR16_VIEW(At, static_cast<UINTN>(Element.End - At))) || !Out.TryAppend(u"&VALUE=") ||
        !AppendConfigValue(Out, Block + Element.Offset, Element.Width)) {
      return EFI_OUT_OF_RESOURCES;
    }
    At = Element.End;
  }
  *Progress = ConfigRequest + StrLen(ConfigRequest);
  *Config = Out.Release();
  return *Config == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS ConfigToBlock(const CHAR16* ConfigResp, UINT8* Block, UINTN* BlockSize, const CHAR16** Progress) {
  if (ConfigResp == nullptr || Block == nullptr || BlockSize == nullptr || Progress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = ConfigResp;
  CONFIG_HEADER Header;
  const CHAR16* Error = nullptr;
  EFI_STATUS Status = ParseConfigHeader(ConfigResp, &Header, &Error);
  if (EFI_ERROR(Status)) {
    if (Error != nullptr) *Progress = Error;
    return Status;
  }
  // Progress is set again by ElementsToBlock and points into the same response text, so it needs
  // no translation.
  return ElementsToBlock(SkipAlternateId(Header.End), Block, BlockSize, Progress);
}

EFI_STATUS ElementsToBlock(const CHAR16* Elements, UINT8* Block, UINTN* BlockSize, const CHAR16** Progress) {
  if (Elements == nullptr || Block == nullptr || BlockSize == nullptr || Progress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Elements;
  const CHAR16* Error = nullptr;
  EFI_STATUS Status;
  // Checked whole before a byte is written, so a bad response leaves the block
  // as it was.
  UINTN Needed = 0;
  const CHAR16* At = Elements;
  // Stops at the next section's header as well as at the NUL, so only the elements of one section
  // are converted.
  while (*At != 0 && StrnCmp(At, u"&GUID=", 6) != 0) {
    CONFIG_ELEMENT Element;
    Status = ParseBlockElement(At, true, &Element, &Error);
    if (EFI_ERROR(Status)) {
      *Progress = Error;
      return Status;
    }
    // Offset plus width must not wrap, or a huge offset would give a small Needed and get past the
    // size check below.
    if (Element.Width > ~static_cast<UINTN>(0) - Element.Offset) {
      *Progress = At;
      return EFI_INVALID_PARAMETER;
    }
    // Keeps the furthest end, as elements may come in any order: offset 4 width 2 followed by
    // offset 0 width 1 needs 6 bytes.
    if (Element.Offset + Element.Width > Needed) Needed = Element.Offset + Element.Width;
    At = Element.End;
  }
  // Here BlockSize receives the number of bytes needed, 6 in that example. On success it receives
  // the offset of the last byte covered, 5, or 0 when there were no elements.
  if (Needed > *BlockSize) {
    *BlockSize = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  const CHAR16* Stop = At;
  // The second pass covers exactly the text checked by the first. Bytes no element names keep
  // their contents, and where elements overlap the later one wins.
  for (At = Elements; At != Stop;) {
    CONFIG_ELEMENT Element;
    (void)ParseBlockElement(At, true, &Element, &Error);  // checked above
    DecodeConfigValue(Element.Value, Element.Width, Block + Element.Offset);
    At = Element.End;
  }
  *BlockSize = Needed == 0 ? 0 : Needed - 1;
  *Progress = Stop;
  return EFI_SUCCESS;
}
