// Simple File System and File protocols, and the file information records
// (UEFI 2.10, 13.4 and 13.5).
#pragma once

#include "platform/uefi/base.h"

// Gives access to the files of a volume. OpenVolume yields the root directory as an
// EFI_FILE_PROTOCOL, and Open on that handle yields further handles, each of which its opener must
// close or delete. Data moves through Read and Write at a position kept by the handle, while
// GetInfo and SetInfo exchange the variable-length records below, chosen by the record's GUID.
// Handles of revision 2 add calls that complete through an EFI_FILE_IO_TOKEN. This forward
// declaration is needed because OpenVolume names the type before its definition.
struct EFI_FILE_PROTOCOL;

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x964e5b22, 0x6459, 0x11d2, {0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b}};
  UINT64 Revision;
  EFI_STATUS(EFIAPI* OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** Root);
};
static_assert(sizeof(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL) == 16);
static_assert(__builtin_offsetof(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL, OpenVolume) == 8);

constexpr UINT64 EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_REVISION = 0x00010000;

// The request record of the asynchronous calls (OpenEx, ReadEx, WriteEx, FlushEx).
struct EFI_FILE_IO_TOKEN {
  // With a NULL event the call blocks until done; otherwise it returns early, and the token and
  // Buffer must stay valid until the event is signaled.
  EFI_EVENT Event;
  // Holds the outcome of the finished request; the call's own return value tells only whether the
  // request was queued.
  EFI_STATUS Status;
  UINTN BufferSize;
  VOID* Buffer;
};
static_assert(sizeof(EFI_FILE_IO_TOKEN) == 32);
static_assert(__builtin_offsetof(EFI_FILE_IO_TOKEN, Status) == 8);
static_assert(__builtin_offsetof(EFI_FILE_IO_TOKEN, BufferSize) == 16);
static_assert(__builtin_offsetof(EFI_FILE_IO_TOKEN, Buffer) == 24);

// A file handle is not installed on a handle, so it has no GUID of its own.
struct EFI_FILE_PROTOCOL {
  UINT64 Revision;
  // FileName is relative to This, which may be a directory or a file; a leading backslash starts
  // at the volume's root. Attributes matter only when OpenMode has the CREATE bit.
  EFI_STATUS(EFIAPI* Open)(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                           UINT64 OpenMode, UINT64 Attributes);
  EFI_STATUS(EFIAPI* Close)(EFI_FILE_PROTOCOL* This);
  // Closes the handle whatever the result; a file that could not be deleted gives
  // EFI_WARN_DELETE_FAILURE, a warning that EFI_ERROR does not catch.
  EFI_STATUS(EFIAPI* Delete)(EFI_FILE_PROTOCOL* This);
  // At the end of a file this succeeds with *BufferSize set to 0. On a directory it returns one
  // EFI_FILE_INFO per call, again with size 0 after the last; a buffer too small for the record
  // gives EFI_BUFFER_TOO_SMALL and the size needed.
  EFI_STATUS(EFIAPI* Read)(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer);
  EFI_STATUS(EFIAPI* Write)(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, const VOID* Buffer);
  EFI_STATUS(EFIAPI* GetPosition)(EFI_FILE_PROTOCOL* This, UINT64* Position);
  // The all-ones value moves to the end of the file. On a directory 0 is the one valid position
  // and restarts the listing.
  EFI_STATUS(EFIAPI* SetPosition)(EFI_FILE_PROTOCOL* This, UINT64 Position);
  // Usually called twice: first with *BufferSize 0 to learn the size through EFI_BUFFER_TOO_SMALL,
  // then with a buffer that large.
  EFI_STATUS(EFIAPI* GetInfo)(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN* BufferSize,
                              VOID* Buffer);
  EFI_STATUS(EFIAPI* SetInfo)(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN BufferSize,
                              const VOID* Buffer);
  EFI_STATUS(EFIAPI* Flush)(EFI_FILE_PROTOCOL* This);
  // Revision 2 members.
  EFI_STATUS(EFIAPI* OpenEx)(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                             UINT64 OpenMode, UINT64 Attributes, EFI_FILE_IO_TOKEN* Token);
  EFI_STATUS(EFIAPI* ReadEx)(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token);
  EFI_STATUS(EFIAPI* WriteEx)(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token);
  EFI_STATUS(EFIAPI* FlushEx)(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token);
};
static_assert(sizeof(EFI_FILE_PROTOCOL) == 120);
static_assert(__builtin_offsetof(EFI_FILE_PROTOCOL, Open) == 8);
static_assert(__builtin_offsetof(EFI_FILE_PROTOCOL, Read) == 32);
static_assert(__builtin_offsetof(EFI_FILE_PROTOCOL, GetInfo) == 64);
static_assert(__builtin_offsetof(EFI_FILE_PROTOCOL, Flush) == 80);
// A revision 1 handle may end here, so check Revision before using the Ex calls.
static_assert(__builtin_offsetof(EFI_FILE_PROTOCOL, OpenEx) == 88);
static_assert(__builtin_offsetof(EFI_FILE_PROTOCOL, FlushEx) == 112);

constexpr UINT64 EFI_FILE_PROTOCOL_REVISION = 0x00010000;
constexpr UINT64 EFI_FILE_PROTOCOL_REVISION2 = 0x00020000;
constexpr UINT64 EFI_FILE_PROTOCOL_LATEST_REVISION = EFI_FILE_PROTOCOL_REVISION2;

// Open modes: only READ, READ|WRITE and READ|WRITE|CREATE are valid combinations.
constexpr UINT64 EFI_FILE_MODE_READ = 0x0000000000000001ULL;
constexpr UINT64 EFI_FILE_MODE_WRITE = 0x0000000000000002ULL;
constexpr UINT64 EFI_FILE_MODE_CREATE = 0x8000000000000000ULL;

// File attributes.
constexpr UINT64 EFI_FILE_READ_ONLY = 0x0000000000000001ULL;
constexpr UINT64 EFI_FILE_HIDDEN = 0x0000000000000002ULL;
constexpr UINT64 EFI_FILE_SYSTEM = 0x0000000000000004ULL;
constexpr UINT64 EFI_FILE_RESERVED = 0x0000000000000008ULL;
constexpr UINT64 EFI_FILE_DIRECTORY = 0x0000000000000010ULL;
constexpr UINT64 EFI_FILE_ARCHIVE = 0x0000000000000020ULL;
// The settable bits together: 0x01 + 0x02 + 0x04 + 0x10 + 0x20 = 0x37, leaving out the reserved
// 0x08.
constexpr UINT64 EFI_FILE_VALID_ATTR = 0x0000000000000037ULL;

// The information records below end in a NUL-terminated name of any length; the
// one-element array stands for it, and SIZE_OF_* is the size without the name.
struct EFI_FILE_INFO {
  static constexpr EFI_GUID GUID = {0x09576e92, 0x6d3f, 0x11d2, {0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b}};
  UINT64 Size;  // of the whole record, name and its NUL included
  UINT64 FileSize;
  UINT64 PhysicalSize;
  EFI_TIME CreateTime;
  EFI_TIME LastAccessTime;
  EFI_TIME ModificationTime;
  UINT64 Attribute;
  CHAR16 FileName[1];
};
// Size buffers from this, not from sizeof, which counts one name element and tail padding (80 + 2,
// rounded up to 88). For "boot.efi" the record takes 80 + 9 * 2 = 98 bytes, the NUL included.
constexpr UINTN SIZE_OF_EFI_FILE_INFO = __builtin_offsetof(EFI_FILE_INFO, FileName);
static_assert(SIZE_OF_EFI_FILE_INFO == 80);
static_assert(__builtin_offsetof(EFI_FILE_INFO, FileSize) == 8);
static_assert(__builtin_offsetof(EFI_FILE_INFO, PhysicalSize) == 16);
static_assert(__builtin_offsetof(EFI_FILE_INFO, CreateTime) == 24);
static_assert(__builtin_offsetof(EFI_FILE_INFO, LastAccessTime) == 40);
static_assert(__builtin_offsetof(EFI_FILE_INFO, ModificationTime) == 56);
static_assert(__builtin_offsetof(EFI_FILE_INFO, Attribute) == 72);
static_assert(sizeof(EFI_FILE_INFO) == 88);

struct EFI_FILE_SYSTEM_INFO {
  static constexpr EFI_GUID GUID = {0x09576e93, 0x6d3f, 0x11d2, {0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b}};
  UINT64 Size;  // of the whole record, label and its NUL included
  BOOLEAN ReadOnly;
  UINT64 VolumeSize;
  UINT64 FreeSpace;
  UINT32 BlockSize;
  CHAR16 VolumeLabel[1];
};
constexpr UINTN SIZE_OF_EFI_FILE_SYSTEM_INFO = __builtin_offsetof(EFI_FILE_SYSTEM_INFO, VolumeLabel);
// Not a multiple of 8: the label follows the UINT32 BlockSize directly, so sizeof (36 + 2, rounded
// up to 40) is again larger than the fixed part.
static_assert(SIZE_OF_EFI_FILE_SYSTEM_INFO == 36);
static_assert(__builtin_offsetof(EFI_FILE_SYSTEM_INFO, ReadOnly) == 8);
static_assert(__builtin_offsetof(EFI_FILE_SYSTEM_INFO, VolumeSize) == 16);
static_assert(__builtin_offsetof(EFI_FILE_SYSTEM_INFO, FreeSpace) == 24);
static_assert(__builtin_offsetof(EFI_FILE_SYSTEM_INFO, BlockSize) == 32);
static_assert(sizeof(EFI_FILE_SYSTEM_INFO) == 40);

// Has no Size field, as the label starts at offset 0; its length comes from the NUL and the buffer
// size.
struct EFI_FILE_SYSTEM_VOLUME_LABEL {
  static constexpr EFI_GUID GUID = {0xdb47d7d3, 0xfe81, 0x11d3, {0x9a, 0x35, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};
  CHAR16 VolumeLabel[1];
};
static_assert(sizeof(EFI_FILE_SYSTEM_VOLUME_LABEL) == 2);
