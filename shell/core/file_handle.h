// The common shape of every shell file handle.
//
// A SHELL_FILE_HANDLE is the address of an EFI_FILE_PROTOCOL (revision
// 0x00010000: the ten classic members set, the four extended ones nullptr). The
// shell protocol's file services never look at what kind of handle they hold:
// ReadFile calls File->Read(File, ...), CloseFile calls File->Close(File), and
// so on for every member. That is how the console streams, the NUL device,
// environment-variable files, memory files (pipes), the ASCII wrapper and the
// file system's own handles all stand behind one interface.
//
// A new kind plugs in by declaring a standard-layout record whose first field
// is `EFI_FILE_PROTOCOL File`, followed by its private fields, filling File from
// MakeFileProtocol() with its own members, and finding its record again in each
// member with FileHandleRecord<KIND>(This). Its Close frees what it owns,
// itself included (fixed handles such as the console streams free nothing).
#pragma once

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_file_system.h"

inline EFI_FILE_PROTOCOL* FileFromShellHandle(SHELL_FILE_HANDLE Handle) {
  return static_cast<EFI_FILE_PROTOCOL*>(Handle);
}

template <typename KIND>
KIND* FileHandleRecord(EFI_FILE_PROTOCOL* This) {
  static_assert(__builtin_offsetof(KIND, File) == 0, "the file protocol must come first");
  return reinterpret_cast<KIND*>(This);
}

// The fixed answers that most kinds give to the members they do not support.
EFI_STATUS EFIAPI FileOpenNotFound(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                                   UINT64 OpenMode, UINT64 Attributes);
EFI_STATUS EFIAPI FileNothingToDo(EFI_FILE_PROTOCOL* This);
EFI_STATUS EFIAPI FileReadUnsupported(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer);
EFI_STATUS EFIAPI FileWriteUnsupported(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, const VOID* Buffer);
EFI_STATUS EFIAPI FileGetPositionUnsupported(EFI_FILE_PROTOCOL* This, UINT64* Position);
EFI_STATUS EFIAPI FileSetPositionUnsupported(EFI_FILE_PROTOCOL* This, UINT64 Position);
EFI_STATUS EFIAPI FileGetInfoUnsupported(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType,
                                         UINTN* BufferSize, VOID* Buffer);
EFI_STATUS EFIAPI FileSetInfoUnsupported(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType,
                                         UINTN BufferSize, const VOID* Buffer);

// A classic file protocol that refuses everything: Open EFI_NOT_FOUND; Close,
// Delete and Flush succeed doing nothing; Read, Write, positions and
// information EFI_UNSUPPORTED. Kinds replace the members they implement.
constexpr EFI_FILE_PROTOCOL MakeFileProtocol() {
  return EFI_FILE_PROTOCOL{EFI_FILE_PROTOCOL_REVISION,
                           FileOpenNotFound,
                           FileNothingToDo,
                           FileNothingToDo,
                           FileReadUnsupported,
                           FileWriteUnsupported,
                           FileGetPositionUnsupported,
                           FileSetPositionUnsupported,
                           FileGetInfoUnsupported,
                           FileSetInfoUnsupported,
                           FileNothingToDo,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr};
}

// The byte-order mark that opens UCS-2 text.
constexpr CHAR16 UNICODE_BOM = 0xFEFF;

// The text a writer hands to a text-only handle: its byte count need not end
// at a terminator, an earlier NUL ends it, and a leading byte-order mark is the
// writer's file marker rather than text.
CHAR16_VIEW WrittenText(UINTN BufferSize, const VOID* Buffer);
