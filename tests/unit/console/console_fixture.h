// A host firmware with the shell core state reset, as start-up leaves it
// before the console logger goes in, and helpers to read handles back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/core/core_state.h"
#include "shell/core/file_handle.h"

// A file of raw bytes in host memory, standing for a file on a volume.
struct BYTE_FILE {
  EFI_FILE_PROTOCOL File;
  std::string Bytes;
  UINTN Position = 0;
  bool Closed = false;

  BYTE_FILE() : File(MakeFileProtocol()) {
    File.Close = [](EFI_FILE_PROTOCOL* This) EFIAPI -> EFI_STATUS {
      Of(This)->Closed = true;
      return EFI_SUCCESS;
    };
    File.Read = [](EFI_FILE_PROTOCOL* This, UINTN* Size, VOID* Buffer) EFIAPI -> EFI_STATUS {
      BYTE_FILE* Self = Of(This);
      const UINTN Count = std::min<UINTN>(*Size, Self->Bytes.size() - Self->Position);
      std::memcpy(Buffer, Self->Bytes.data() + Self->Position, Count);
      Self->Position += Count;
      *Size = Count;
      return EFI_SUCCESS;
    };
    File.Write = [](EFI_FILE_PROTOCOL* This, UINTN* Size, const VOID* Buffer) EFIAPI -> EFI_STATUS {
      BYTE_FILE* Self = Of(This);
      Self->Bytes.replace(Self->Position, *Size, static_cast<const char*>(Buffer), *Size);
      Self->Position += *Size;
      return EFI_SUCCESS;
    };
    File.GetPosition = [](EFI_FILE_PROTOCOL* This, UINT64* Position) EFIAPI -> EFI_STATUS {
      *Position = Of(This)->Position;
      return EFI_SUCCESS;
    };
    File.SetPosition = [](EFI_FILE_PROTOCOL* This, UINT64 Position) EFIAPI -> EFI_STATUS {
      Of(This)->Position = std::min<UINTN>(Position, Of(This)->Bytes.size());
      return EFI_SUCCESS;
    };
  }
  static BYTE_FILE* Of(EFI_FILE_PROTOCOL* This) { return reinterpret_cast<BYTE_FILE*>(This); }
};

class CONSOLE_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    ResetShellCoreState();
  }

  static EFI_STATUS Write(EFI_FILE_PROTOCOL* File, const std::u16string& Text) {
    UINTN Size = Text.size() * sizeof(CHAR16);
    return File->Write(File, &Size, Text.data());
  }
  static EFI_STATUS WriteBytes(EFI_FILE_PROTOCOL* File, const std::string& Bytes) {
    UINTN Size = Bytes.size();
    return File->Write(File, &Size, Bytes.data());
  }
  // Reads in Chunk-byte pieces until a read gives 0 bytes (or fails, or a
  // runaway reader passes Limit bytes).
  static std::string ReadAll(EFI_FILE_PROTOCOL* File, UINTN Chunk = 64, UINTN Limit = 1 << 20) {
    std::string Out;
    std::vector<char> Buffer(Chunk);
    while (Out.size() < Limit) {
      UINTN Size = Chunk;
      if (EFI_ERROR(File->Read(File, &Size, Buffer.data())) || Size == 0) break;
      Out.append(Buffer.data(), Size);
    }
    return Out;
  }
  // The UCS-2 bytes of Text (little-endian), optionally after a byte-order mark.
  static std::string Ucs2(const std::u16string& Text, bool Bom = false) {
    std::string Out;
    if (Bom) Out += "\xFF\xFE";
    for (char16_t C : Text) {
      Out.push_back(static_cast<char>(C & 0xFF));
      Out.push_back(static_cast<char>(C >> 8));
    }
    return Out;
  }
};
