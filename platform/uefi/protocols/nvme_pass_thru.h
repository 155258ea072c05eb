// NVM Express Pass Thru protocol (UEFI 2.10, 13.15): admin and I/O commands
// sent to an NVMe controller's namespaces.
#pragma once

#include "platform/uefi/protocols/device_path.h"

struct EFI_NVM_EXPRESS_PASS_THRU_MODE {
  UINT32 Attributes;
  UINT32 IoAlign;
  UINT32 NvmeVersion;
};
static_assert(sizeof(EFI_NVM_EXPRESS_PASS_THRU_MODE) == 12);

// Command dword 0: the opcode in bits 0-7, fused operation in bits 8-9.
struct EFI_NVM_EXPRESS_COMMAND {
  UINT32 Cdw0;
  UINT8 Flags;  // which of the dwords below are valid (CDW2_VALID ...)
  UINT32 Nsid;
  UINT32 Cdw2;
  UINT32 Cdw3;
  UINT32 Cdw10;
  UINT32 Cdw11;
  UINT32 Cdw12;
  UINT32 Cdw13;
  UINT32 Cdw14;
  UINT32 Cdw15;
};
static_assert(sizeof(EFI_NVM_EXPRESS_COMMAND) == 44);
static_assert(__builtin_offsetof(EFI_NVM_EXPRESS_COMMAND, Nsid) == 8);
static_assert(__builtin_offsetof(EFI_NVM_EXPRESS_COMMAND, Cdw10) == 20);

constexpr UINT8 CDW10_VALID = 0x04;

struct EFI_NVM_EXPRESS_COMPLETION {
  UINT32 DW0;
  UINT32 DW1;
  UINT32 DW2;
  UINT32 DW3;
};
static_assert(sizeof(EFI_NVM_EXPRESS_COMPLETION) == 16);

constexpr UINT8 NVME_ADMIN_QUEUE = 0x00;

struct EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET {
  UINT64 CommandTimeout;  // 100 ns units; 0 waits for ever
  VOID* TransferBuffer;
  UINT32 TransferLength;
  VOID* MetadataBuffer;
  UINT32 MetadataLength;
  UINT8 QueueType;
  EFI_NVM_EXPRESS_COMMAND* NvmeCmd;
  EFI_NVM_EXPRESS_COMPLETION* NvmeCompletion;
};
static_assert(sizeof(EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET) == 56);
static_assert(__builtin_offsetof(EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET, QueueType) == 36);
static_assert(__builtin_offsetof(EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET, NvmeCompletion) == 48);

struct EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x52c78312, 0x8edc, 0x4233, {0x98, 0xf2, 0x1a, 0x1a, 0xa5, 0xe3, 0x88, 0xa5}};
  EFI_NVM_EXPRESS_PASS_THRU_MODE* Mode;
  EFI_STATUS(EFIAPI* PassThru)(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL* This, UINT32 NamespaceId,
                               EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET* Packet, EFI_EVENT Event);
  EFI_STATUS(EFIAPI* GetNextNamespace)(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL* This, UINT32* NamespaceId);
  EFI_STATUS(EFIAPI* BuildDevicePath)(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL* This, UINT32 NamespaceId,
                                      EFI_DEVICE_PATH_PROTOCOL** DevicePath);
  EFI_STATUS(EFIAPI* GetNamespace)(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL* This, EFI_DEVICE_PATH_PROTOCOL* DevicePath,
                                   UINT32* NamespaceId);
};
static_assert(sizeof(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL) == 40);

// The admin command that reads identify data; CNS 1 in dword 10 asks for the
// controller's 4096 bytes, whose serial number lies at byte 4 (20 characters)
// and model number at byte 24 (40 characters), blank-padded ASCII.
constexpr UINT8 NVME_ADMIN_IDENTIFY_CMD = 0x06;
constexpr UINT32 NVME_IDENTIFY_CONTROLLER = 1;
constexpr UINTN NVME_IDENTIFY_SIZE = 4096;
constexpr UINTN NVME_IDENTIFY_SERIAL_OFFSET = 4;
constexpr UINTN NVME_IDENTIFY_SERIAL_SIZE = 20;
constexpr UINTN NVME_IDENTIFY_MODEL_OFFSET = 24;
constexpr UINTN NVME_IDENTIFY_MODEL_SIZE = 40;
