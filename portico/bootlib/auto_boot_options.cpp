/*
 * Brings the stored boot options into line with the devices present. Handles are gathered kind by
 * kind, filtered, turned into marked records and numbered where names collide; a platform hook may
 * then swap the whole list for its own. The refresh compares that list with the options read from
 * the variables, first removing marked ones that no longer match, then adding what is new. The
 * list must be finished before the comparison, because description, path and data together decide
 * whether an option counts as known.
 */
#include "portico/bootlib/auto_boot_options.h"

#include "devpath/devpath.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/load_file.h"
#include "platform/uefi/protocols/platform_boot_manager.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "portico/bootlib/auto_option_mark.h"
#include "portico/bootlib/boot_description.h"
#include "shell/lib/formatter.h"

namespace {

// The setup application's own file in a firmware volume.
constexpr EFI_GUID BOOT_MANAGER_MENU_FILE = {0x462caa21, 0x7614, 0x4503, {0x83, 0x6e, 0x8a, 0xb6, 0xf4, 0x66, 0x23, 0x31}};

enum class CANDIDATE_KIND { REMOVABLE_MEDIA, FIXED_MEDIA, FILE_SYSTEM, LOAD_FILE };

// Whether a block device reads now. A removable drive reports its media only
// after an access, so the first block is read before its media is believed.
bool HasMedia(EFI_BLOCK_IO_PROTOCOL* Blocks) {
  if (Blocks->Media->RemovableMedia) {
    POOL_PTR<UINT8> Block(static_cast<UINT8*>(AllocatePool(Blocks->Media->BlockSize == 0 ? 512 : Blocks->Media->BlockSize)));
    // The read's status is ignored, since only its effect on MediaPresent matters. Without a
    // buffer the flag is taken as it stands.
    if (Block) {
      (void)Blocks->ReadBlocks(Blocks, Blocks->Media->MediaId, 0, Blocks->Media->BlockSize, Block.Get());
    }
  }
  return Blocks->Media->MediaPresent != FALSE;
}

bool IsCandidate(EFI_HANDLE Handle, CANDIDATE_KIND Kind) {
  switch (Kind) {
    case CANDIDATE_KIND::REMOVABLE_MEDIA:
    case CANDIDATE_KIND::FIXED_MEDIA: {
      STATUS_OR<EFI_BLOCK_IO_PROTOCOL*> Blocks = HandleProtocolOf<EFI_BLOCK_IO_PROTOCOL>(Handle);
      // Partitions are passed over, so a disk with three partitions gives one option for the whole
      // disk, not four.
      if (Blocks.IsError() || Blocks.Value()->Media->LogicalPartition) return false;
      const bool Removable = Blocks.Value()->Media->RemovableMedia != FALSE;
      // Both block kinds look up the same protocol; this test keeps a device from turning up in
      // both passes.
      if (Removable != (Kind == CANDIDATE_KIND::REMOVABLE_MEDIA)) return false;
      return !Removable || HasMedia(Blocks.Value());
    }
    case CANDIDATE_KIND::FILE_SYSTEM:
      // A volume with block I/O lies on a device the two block passes deal with, so only volumes
      // without it count here.
      return HandleProtocolOf<EFI_BLOCK_IO_PROTOCOL>(Handle).IsError();
    case CANDIDATE_KIND::LOAD_FILE: {
      STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Handle);
      return Path.IsError() || !IsBootManagerMenuPath(Path.Value());
    }
  }
  return false;
}

const EFI_GUID* KindProtocol(CANDIDATE_KIND Kind) {
  switch (Kind) {
    case CANDIDATE_KIND::REMOVABLE_MEDIA:
    case CANDIDATE_KIND::FIXED_MEDIA:
      return &EFI_BLOCK_IO_PROTOCOL::GUID;
    case CANDIDATE_KIND::FILE_SYSTEM:
      return &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID;
    case CANDIDATE_KIND::LOAD_FILE:
      break;
  }
  return &EFI_LOAD_FILE_PROTOCOL::GUID;
}

STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> MakeCandidate(EFI_HANDLE Handle, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  using RESULT = STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>>;
  POOL_PTR<LOAD_OPTION_RECORD> Record(PoolNew<LOAD_OPTION_RECORD>());
  if (!Record) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  Record->OptionType = LOAD_OPTION_TYPE::BOOT;
  Record->Attributes = LOAD_OPTION_ACTIVE;
  Record->Description.Reset(DescribeBootDevice(Handle));
  // The mark lets a later refresh treat the option as its own; without it the option would stay
  // after its device is gone.
  Record->OptionalData.Reset(static_cast<UINT8*>(AllocateCopyPool(&AUTO_OPTION_MARK, sizeof(EFI_GUID))));
  // A missing description fails the candidate like a failed copy does, so no half-filled record
  // leaves here.
  if (!Record->Description || !Record->OptionalData || EFI_ERROR(SetFilePath(*Record, Path))) {
    return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  }
  Record->OptionalDataSize = sizeof(EFI_GUID);
  return Record;
}

// The second and later options of one description get " 2", " 3", ...
EFI_STATUS NumberEqualDescriptions(LOAD_OPTION_LIST& Candidates) {
  const UINTN Count = Candidates.Count();
  POOL_PTR<UINTN> Seen = AllocateArray<UINTN>(Count);
  if (!Seen && Count != 0) return EFI_OUT_OF_RESOURCES;
  // Compared before any is renamed: Seen[I] counts the earlier equal ones.
  for (UINTN I = 0; I < Count; ++I) {
    // Three devices all called "UEFI Disk" get the counts 0, 1 and 2, which become "UEFI Disk",
    // "UEFI Disk 2" and "UEFI Disk 3".
    for (UINTN Earlier = 0; Earlier < I; ++Earlier) {
      if (StrCmp(Candidates[I].Description.Get(), Candidates[Earlier].Description.Get()) == 0) ++Seen[I];
    }
  }
  for (UINTN I = 0; I < Count; ++I) {
    if (Seen[I] == 0) continue;
    // StrSize already counts the terminator; the 24 extra characters hold the blank and the at
    // most 20 digits of a 64-bit number.
    const UINTN Size = StrSize(Candidates[I].Description.Get()) + 24 * sizeof(CHAR16);
    POOL_PTR<CHAR16> Numbered(static_cast<CHAR16*>(AllocateZeroPool(Size)));
    if (!Numbered) return EFI_OUT_OF_RESOURCES;
    (void)FormatText(Numbered.Get(), Size, u"%s %ld", Candidates[I].Description.Get(),
                     static_cast<UINT64>(Seen[I]) + 1);
    Candidates[I].Description = static_cast<POOL_PTR<CHAR16>&&>(Numbered);
  }
  return EFI_SUCCESS;
}

// The platform's list, when its hook gives one, in place of the candidates.
EFI_STATUS AskPlatform(LOAD_OPTION_LIST& Candidates) {
  auto* Platform = LocateOrNull<PLATFORM_BOOT_MANAGER_PROTOCOL>();
  if (Platform == nullptr) return EFI_SUCCESS;
  POOL_PTR<PLATFORM_BOOT_OPTION> Offered = AllocateArray<PLATFORM_BOOT_OPTION>(Candidates.Count());
  if (!Offered && Candidates.Count() != 0) return EFI_OUT_OF_RESOURCES;
  for (UINTN I = 0; I < Candidates.Count(); ++I) {
    const LOAD_OPTION_RECORD& Record = Candidates[I];
    // The entries borrow their strings, path and data from Candidates, so that list must stay
    // unchanged until the hook returns.
    Offered[I] = {Record.OptionNumber,         Record.Attributes,       Record.Description.Get(),
                  Record.FilePath.Get(),       Record.OptionalData.Get(), Record.OptionalDataSize};
  }
  PLATFORM_BOOT_OPTION* Updated = nullptr;
  UINTN UpdatedCount = 0;
  // A hook that fails leaves the found candidates in force instead of failing the refresh.
  if (EFI_ERROR(Platform->RefreshAllBootOptions(Offered.Get(), Candidates.Count(), &Updated, &UpdatedCount))) {
    return EFI_SUCCESS;
  }
  // Every part of the platform's records is ours to free, taken or not.
  LOAD_OPTION_LIST Replacement;
  EFI_STATUS Status = EFI_SUCCESS;
  for (UINTN I = 0; I < UpdatedCount; ++I) {
    POOL_PTR<CHAR16> Description(Updated[I].Description);
    DEVICE_PATH_PTR Path(Updated[I].FilePath);
    POOL_PTR<UINT8> Data(Updated[I].OptionalData);
    // After a failure the loop runs on only to free the remaining entries. An entry without a
    // description or path is dropped without failing the list.
    if (EFI_ERROR(Status) || !Description || !Path) continue;
    POOL_PTR<LOAD_OPTION_RECORD> Record(PoolNew<LOAD_OPTION_RECORD>());
    if (!Record || EFI_ERROR(SetFilePath(*Record, Path.Get()))) {
      Status = EFI_OUT_OF_RESOURCES;
      continue;
    }
    Record->OptionNumber = Updated[I].OptionNumber;
    Record->OptionType = LOAD_OPTION_TYPE::BOOT;
    Record->Attributes = Updated[I].Attributes;
    Record->Description = static_cast<POOL_PTR<CHAR16>&&>(Description);
    Record->OptionalData = static_cast<POOL_PTR<UINT8>&&>(Data);
    Record->OptionalDataSize = Record->OptionalData ? Updated[I].OptionalDataSize : 0;
    Status = Replacement.TryAppend(static_cast<POOL_PTR<LOAD_OPTION_RECORD>&&>(Record));
  }
  FreePool(Updated);
  TRY_STATUS(Status);
  // Replaced only after the whole loop succeeded, so a failure leaves the candidates as they were.
  // A hook that succeeds with no entries empties the list, and the refresh then removes every
  // marked option that has no BBS path.
  Candidates = static_cast<LOAD_OPTION_LIST&&>(Replacement);
  return EFI_SUCCESS;
}

bool IsBbsPath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  return Path != nullptr && DevicePathType(Path) == BBS_DEVICE_PATH && DevicePathSubType(Path) == BBS_BBS_DP;
}

bool HasEqual(const LOAD_OPTION_LIST& List, const LOAD_OPTION_RECORD& Record) {
  for (UINTN I = 0; I < List.Count(); ++I) {
    if (SameLoadOption(List[I], Record)) return true;
  }
  return false;
}

}  // namespace

bool IsBootManagerMenuPath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    // The length is checked before the copy so that a short node is not read past its end. The
    // copy also avoids reading the GUID through an unaligned pointer.
    if (DevicePathType(Node) == MEDIA_DEVICE_PATH && DevicePathSubType(Node) == MEDIA_PIWG_FW_FILE_DP &&
        DevicePathNodeLength(Node) >= sizeof(GUID_DEVICE_PATH)) {
      GUID_DEVICE_PATH File;
      CopyMem(&File, Node, sizeof(File));
      if (CompareMem(&File.Guid, &BOOT_MANAGER_MENU_FILE, sizeof(EFI_GUID)) == 0) return true;
    }
  }
  return false;
}

// Attributes and OptionNumber do not count, so an option that was switched off still matches its
// device and is not added again. Records without a description match nothing. Lengths are compared
// before contents, which keeps CompareMem inside both buffers.
bool SameLoadOption(const LOAD_OPTION_RECORD& Left, const LOAD_OPTION_RECORD& Right) {
  return Left.OptionType == Right.OptionType && Left.Description && Right.Description &&
         StrCmp(Left.Description.Get(), Right.Description.Get()) == 0 &&
         Left.FilePathListLength == Right.FilePathListLength &&
         CompareMem(Left.FilePath.Get(), Right.FilePath.Get(), Left.FilePathListLength) == 0 &&
         Left.OptionalDataSize == Right.OptionalDataSize &&
         (Left.OptionalDataSize == 0 ||
          CompareMem(Left.OptionalData.Get(), Right.OptionalData.Get(), Left.OptionalDataSize) == 0);
}

STATUS_OR<LOAD_OPTION_LIST> FindAutoBootCandidates() {
  using RESULT = STATUS_OR<LOAD_OPTION_LIST>;
  LOAD_OPTION_LIST Candidates;
  constexpr CANDIDATE_KIND KINDS[] = {CANDIDATE_KIND::REMOVABLE_MEDIA, CANDIDATE_KIND::FIXED_MEDIA,
                                      CANDIDATE_KIND::FILE_SYSTEM, CANDIDATE_KIND::LOAD_FILE};
  for (CANDIDATE_KIND Kind : KINDS) {
    STATUS_OR<HANDLE_BUFFER> Handles = LocateHandles(ByProtocol, KindProtocol(Kind));
    if (Handles.IsError()) continue;
    for (EFI_HANDLE Handle : Handles.Value()) {
      STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Handle);
      if (Path.IsError() || !IsCandidate(Handle, Kind)) continue;
      STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> Candidate = MakeCandidate(Handle, Path.Value());
      // One failed record fails the whole search: with a shortened list the refresh would delete
      // options whose devices are still there.
      if (Candidate.IsError()) return RESULT::Failure(Candidate.Status());
      if (EFI_ERROR(Candidates.TryAppend(Candidate.TakeValue()))) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
    }
  }
  // Numbering waits until all kinds are in, since equal names can come from different passes.
  const EFI_STATUS Status = NumberEqualDescriptions(Candidates);
  if (EFI_ERROR(Status)) return RESULT::Failure(Status);
  return Candidates;
}

// Numbered names shift when a device goes. With "X" on path A and "X 2" on path B stored, losing A
// leaves the single candidate "X" on path B: both old options differ from it and are removed, and
// a new "X" is appended.
EFI_STATUS RefreshAutoBootOptions() {
  STATUS_OR<LOAD_OPTION_LIST> Found = FindAutoBootCandidates();
  TRY_STATUS(Found.Status());
  LOAD_OPTION_LIST& Candidates = Found.Value();
  TRY_STATUS(AskPlatform(Candidates));
  // Read once, before any change. Options removed below stay in this list, but they matched no
  // candidate and so cannot hide one from the second loop.
  STATUS_OR<LOAD_OPTION_LIST> Existing = ReadLoadOptions(LOAD_OPTION_TYPE::BOOT);
  TRY_STATUS(Existing.Status());
  for (UINTN I = 0; I < Existing.Value().Count(); ++I) {
    const LOAD_OPTION_RECORD& Option = Existing.Value()[I];
    if (!IsAutoOption(Option) || IsBbsPath(Option.FilePath.Get()) || HasEqual(Candidates, Option)) continue;
    // An error ends the refresh here with the earlier removals already done; the next run starts
    // again from what is stored.
    TRY_STATUS(RemoveLoadOption(static_cast<UINT16>(Option.OptionNumber), LOAD_OPTION_TYPE::BOOT));
  }
  for (UINTN I = 0; I < Candidates.Count(); ++I) {
    if (HasEqual(Existing.Value(), Candidates[I])) continue;
    TRY_STATUS(AppendLoadOption(Candidates[I]));
  }
  return EFI_SUCCESS;
}
