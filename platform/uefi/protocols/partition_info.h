// Partition Information protocol (UEFI 2.10, 13.18), with the MBR and GPT
// partition records it carries (UEFI 2.10, 5.2 and 5.3).
#pragma once

#include "platform/uefi/base.h"

#pragma pack(push, 1)

// Describes one disk partition as published on its handle: EFI_PARTITION_INFO_PROTOCOL carries a
// copy of the MBR or GPT record, and its Type field tells which union member to read. Packing
// keeps the on-disk records free of padding.
struct MBR_PARTITION_RECORD {
  UINT8 BootIndicator;
  UINT8 StartHead;
  UINT8 StartSector;
  UINT8 StartTrack;
  UINT8 OSIndicator;
  UINT8 EndHead;
  UINT8 EndSector;
  UINT8 EndTrack;
  // Little-endian bytes, to be assembled by the reader: 00 08 00 00 is block 2048.
  UINT8 StartingLBA[4];
  UINT8 SizeInLBA[4];
};
static_assert(sizeof(MBR_PARTITION_RECORD) == 16);

struct EFI_PARTITION_ENTRY {
  EFI_GUID PartitionTypeGUID;
  EFI_GUID UniquePartitionGUID;
  EFI_LBA StartingLBA;
  // Inclusive: blocks 2048 to 4095 make 4095 - 2048 + 1 = 2048 blocks.
  EFI_LBA EndingLBA;
  UINT64 Attributes;
  CHAR16 PartitionName[36];
};
static_assert(sizeof(EFI_PARTITION_ENTRY) == 128);
static_assert(__builtin_offsetof(EFI_PARTITION_ENTRY, StartingLBA) == 32);
static_assert(__builtin_offsetof(EFI_PARTITION_ENTRY, PartitionName) == 56);

struct EFI_PARTITION_INFO_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x8cf2f62c, 0xbc9b, 0x4821, {0x80, 0x8d, 0xec, 0x9e, 0xc4, 0x21, 0xa1, 0xa0}};
  UINT32 Revision;
  UINT32 Type;  // PARTITION_TYPE_*
  UINT8 System;  // 1: an EFI system partition
  UINT8 Reserved[7];
  // Check Type first; for PARTITION_TYPE_OTHER neither member applies. The union takes the GPT
  // record's 128 bytes even for a 16-byte MBR record.
  union {
    MBR_PARTITION_RECORD Mbr;
    EFI_PARTITION_ENTRY Gpt;
  } Info;
};
static_assert(sizeof(EFI_PARTITION_INFO_PROTOCOL) == 144);
static_assert(__builtin_offsetof(EFI_PARTITION_INFO_PROTOCOL, Type) == 4);
static_assert(__builtin_offsetof(EFI_PARTITION_INFO_PROTOCOL, System) == 8);
static_assert(__builtin_offsetof(EFI_PARTITION_INFO_PROTOCOL, Info) == 16);

#pragma pack(pop)

constexpr UINT32 EFI_PARTITION_INFO_PROTOCOL_REVISION = 0x0001000;
constexpr UINT32 PARTITION_TYPE_OTHER = 0x00;
constexpr UINT32 PARTITION_TYPE_MBR = 0x01;
constexpr UINT32 PARTITION_TYPE_GPT = 0x02;
