// The fuzz target of dmpstore's save-file reader. Every input is read as a
// save file of exactly its size. Faults are left to the sanitizers; broken
// promises of the reader abort:
//  - it never asks for a byte beyond the file;
//  - an accepted file is the records it yields, rebuilt, back to back;
//  - pool memory made by one input is freed by the end of it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/commands/debug/variable_save_file.h"
#include "tests/fuzz/variable_file/crc_pool_firmware.h"

namespace {

[[noreturn]] void Broken(const char* What) {
  std::fprintf(stderr, "fuzz: %s\n", What);
  std::abort();
}

struct SOURCE {
  const uint8_t* Data;
  size_t Size;
  size_t At;
};

EFI_STATUS Read(void* Context, UINTN Size, void* Buffer) {
  auto* Source = static_cast<SOURCE*>(Context);
  if (Size > Source->Size - Source->At) Broken("read past the end of the file");
  std::memcpy(Buffer, Source->Data + Source->At, Size);
  Source->At += Size;
  return EFI_SUCCESS;
}

void CheckRebuilds(LIST_ENTRY* Records, const uint8_t* File, size_t Size) {
  size_t At = 0;
  for (LIST_ENTRY* Link = Records->ForwardLink; Link != Records; Link = Link->ForwardLink) {
    const SAVED_VARIABLE* Saved = BASE_CR(Link, SAVED_VARIABLE, Link);
    POOL_PTR<UINT8> Record;
    UINTN RecordSize = 0;
    if (EFI_ERROR(BuildVariableRecord(Saved->Name, Saved->Guid, Saved->Attributes, Saved->DataSize, Saved->Data,
                                      &Record, &RecordSize))) {
      Broken("an accepted record cannot be built again");
    }
    if (RecordSize > Size - At || std::memcmp(Record.Get(), File + At, RecordSize) != 0) {
      Broken("an accepted record does not rebuild to its bytes");
    }
    At += RecordSize;
  }
  if (At != Size) Broken("the accepted records do not cover the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Bound = (BindCrcPoolFirmware(), true);
  (void)Bound;
  const size_t Outstanding = OutstandingPoolBlocks();
  // An exact-size copy, so that a read past the input is a sanitizer report.
  std::unique_ptr<uint8_t[]> Copy(new uint8_t[Size == 0 ? 1 : Size]);
  if (Size != 0) std::memcpy(Copy.get(), Data, Size);
  SOURCE Source{Copy.get(), Size, 0};
  LIST_ENTRY Records;
  const EFI_STATUS Status = ReadSavedVariables(SAVE_FILE_SOURCE{Read, &Source, Size}, &Records);
  if (Status == EFI_SUCCESS) {
    CheckRebuilds(&Records, Copy.get(), Size);
  } else if (Status != EFI_VOLUME_CORRUPTED || !IsListEmpty(&Records)) {
    Broken("a refused file left records or gave an unexpected status");
  }
  FreeSavedVariables(&Records);
  if (OutstandingPoolBlocks() != Outstanding) Broken("pool memory leaked");
  return 0;
}
