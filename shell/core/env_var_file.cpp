#include "shell/core/env_var_file.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "shell/core/environment.h"

namespace {

struct ENV_FILE {
  EFI_FILE_PROTOCOL File;
  BOOLEAN Volatile;
  // Bytes already read of the byte-order mark and value: a reader that loops
  // until it gets 0 bytes must come to an end.
  UINTN Position;
  CHAR16 Name[1];  // the whole name, terminated, runs on past the record
};

ENV_FILE* Env(EFI_FILE_PROTOCOL* This) { return FileHandleRecord<ENV_FILE>(This); }

EFI_STATUS EFIAPI EnvRead(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer) {
  if (BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  ENV_FILE* File = Env(This);
  POOL_PTR<CHAR16> Value(GetEnv(File->Name));
  const UINTN ValueSize = Value ? StrLen(Value.Get()) * sizeof(CHAR16) : 0;
  const UINTN Total = sizeof(CHAR16) + ValueSize;
  const UINTN Left = File->Position < Total ? Total - File->Position : 0;
  const UINTN Room = *BufferSize & ~static_cast<UINTN>(1);
  if (Left == 0) {
    *BufferSize = 0;
    return EFI_SUCCESS;
  }
  if (Room == 0) {
    *BufferSize = Left;
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  const UINTN Size = Room < Left ? Room : Left;
  auto* Out = static_cast<UINT8*>(Buffer);
  for (UINTN Index = 0; Index < Size; ++Index) {
    const UINTN At = File->Position + Index;
    const CHAR16 Char = At < sizeof(CHAR16) ? UNICODE_BOM : Value[At / sizeof(CHAR16) - 1];
    Out[Index] = static_cast<UINT8>(At % 2 == 0 ? Char & 0xFF : Char >> 8);
  }
  File->Position += Size;
  *BufferSize = Size;
  return EFI_SUCCESS;
}

// The text written is appended up to its byte count or an earlier NUL; a
// leading byte-order mark is the writer's file marker, not part of the value.
EFI_STATUS EFIAPI EnvWrite(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, const VOID* Buffer) {
  if (BufferSize == nullptr || (Buffer == nullptr && *BufferSize != 0)) return EFI_INVALID_PARAMETER;
  const CHAR16_VIEW Text = WrittenText(*BufferSize, Buffer);
  if (Text.IsEmpty()) return EFI_SUCCESS;
  ENV_FILE* File = Env(This);
  STRING_BUILDER Value;
  POOL_PTR<CHAR16> Old(GetEnv(File->Name));
  if (Old && !Value.TryAppend(Old.Get())) return EFI_OUT_OF_RESOURCES;
  if (!Value.TryAppend(Text)) return EFI_OUT_OF_RESOURCES;
  return SetEnv(File->Name, Value.Text(), File->Volatile);
}

// Output redirected to a variable nearly always ends in a line break that is
// no part of the value.
EFI_STATUS FinishEnvFile(ENV_FILE* File) {
  EFI_STATUS Status = EFI_SUCCESS;
  POOL_PTR<CHAR16> Value(GetEnv(File->Name));
  if (Value) {
    const UINTN Length = StrLen(Value.Get());
    if (Length >= 2 && Value[Length - 2] == u'\r' && Value[Length - 1] == u'\n') {
      Value[Length - 2] = 0;
      Status = SetEnv(File->Name, Value.Get(), File->Volatile);
    }
  }
  FreePool(File);
  return Status;
}

EFI_STATUS EFIAPI EnvClose(EFI_FILE_PROTOCOL* This) { return FinishEnvFile(Env(This)); }

EFI_STATUS EFIAPI EnvDelete(EFI_FILE_PROTOCOL* This) {
  ENV_FILE* File = Env(This);
  const EFI_STATUS Status = SetEnv(File->Name, u"", File->Volatile);
  const EFI_STATUS Finished = FinishEnvFile(File);
  return EFI_ERROR(Status) ? Status : Finished;
}

}  // namespace

EFI_FILE_PROTOCOL* CreateEnvFile(const CHAR16* Name) {
  if (Name == nullptr || Name[0] == 0) return nullptr;
  UINT32 Attributes = 0;
  UINTN Size = 0;
  const EFI_STATUS Status = gRT->GetVariable(Name, &SHELL_VARIABLE_GUID, &Attributes, &Size, nullptr);
  BOOLEAN Volatile = TRUE;
  if (Status == EFI_BUFFER_TOO_SMALL || Status == EFI_SUCCESS) {
    Volatile = (Attributes & EFI_VARIABLE_NON_VOLATILE) == 0;
  } else if (Status != EFI_NOT_FOUND) {
    return nullptr;
  }
  const UINTN NameSize = StrSize(Name);
  auto* File = static_cast<ENV_FILE*>(AllocateZeroPool(sizeof(ENV_FILE) + NameSize));
  if (File == nullptr) return nullptr;
  File->File = MakeFileProtocol();
  File->File.Close = EnvClose;
  File->File.Delete = EnvDelete;
  File->File.Read = EnvRead;
  File->File.Write = EnvWrite;
  File->Volatile = Volatile;
  CopyMem(File->Name, Name, NameSize);
  return &File->File;
}
