// The save file of dmpstore: records built here read back exactly and match
// the layout byte for byte; every damaged file is refused whole, before any
// allocation for an impossible record and without reading past the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostfw/core/crc32.h"
#include "hostfw/testing/firmware_test.h"
#include "shell/commands/debug/variable_save_file.h"

namespace {

using BYTES = std::vector<uint8_t>;

constexpr EFI_GUID VENDOR = {0x8be4df61, 0x93ca, 0x11d2, {0xaa, 0x0d, 0x00, 0xe0, 0x98, 0x03, 0x2b, 0x8c}};

void Put32(BYTES& Out, uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<uint8_t>(Value >> (8 * I)));
}

// A record laid out by hand from the format: the name and its NUL, then the
// rest, with the size fields as given and a CRC over what was written. Sizes
// that disagree with the name shift where the reader sees each field.
BYTES Record(uint32_t NameSize, uint32_t DataSize, const std::u16string& Name, const std::string& Data,
             uint32_t Attributes = 7) {
  BYTES Out;
  Put32(Out, NameSize);
  Put32(Out, DataSize);
  const auto* NameBytes = reinterpret_cast<const uint8_t*>(Name.c_str());
  Out.insert(Out.end(), NameBytes, NameBytes + (Name.size() + 1) * 2);
  const auto* Guid = reinterpret_cast<const uint8_t*>(&VENDOR);
  Out.insert(Out.end(), Guid, Guid + sizeof(VENDOR));
  Put32(Out, Attributes);
  Out.insert(Out.end(), Data.begin(), Data.end());
  Put32(Out, hostfw::Crc32(Out.data(), Out.size()));
  return Out;
}

BYTES Record(const std::u16string& Name, const std::string& Data) {
  return Record(static_cast<uint32_t>((Name.size() + 1) * 2), static_cast<uint32_t>(Data.size()), Name, Data);
}

BYTES Join(std::initializer_list<BYTES> Parts) {
  BYTES Out;
  for (const BYTES& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

struct MEMORY_SOURCE {
  const BYTES* File;
  size_t At = 0;
  static EFI_STATUS Read(void* Context, UINTN Size, void* Buffer) {
    auto* Self = static_cast<MEMORY_SOURCE*>(Context);
    // The reader must never ask for what the file does not hold.
    EXPECT_LE(Size, Self->File->size() - Self->At);
    if (Size > Self->File->size() - Self->At) return EFI_END_OF_FILE;
    std::memcpy(Buffer, Self->File->data() + Self->At, Size);
    Self->At += Size;
    return EFI_SUCCESS;
  }
};

class SAVE_FILE_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  EFI_STATUS ReadFile(const BYTES& File, LIST_ENTRY* Records) {
    MEMORY_SOURCE Source{&File};
    return ReadSavedVariables(SAVE_FILE_SOURCE{MEMORY_SOURCE::Read, &Source, File.size()}, Records);
  }
};

TEST_F(SAVE_FILE_TEST, BuiltRecordsFollowTheLayoutAndReadBack) {
  POOL_PTR<UINT8> First;
  UINTN FirstSize = 0;
  ASSERT_EQ(BuildVariableRecord(u"Boot0001", VENDOR, 7, 3, "abc", &First, &FirstSize), EFI_SUCCESS);
  EXPECT_EQ(FirstSize, sizeof(u"Boot0001") + 3 + VARIABLE_RECORD_OVERHEAD);
  const BYTES Expected = Record(u"Boot0001", "abc");
  EXPECT_EQ(BYTES(First.Get(), First.Get() + FirstSize), Expected);

  POOL_PTR<UINT8> Empty;
  UINTN EmptySize = 0;
  ASSERT_EQ(BuildVariableRecord(u"E", VENDOR, 3, 0, nullptr, &Empty, &EmptySize), EFI_SUCCESS);
  const BYTES File = Join({BYTES(First.Get(), First.Get() + FirstSize), BYTES(Empty.Get(), Empty.Get() + EmptySize)});

  LIST_ENTRY Records;
  ASSERT_EQ(ReadFile(File, &Records), EFI_SUCCESS);
  std::vector<std::u16string> Names;
  for (LIST_ENTRY* Link = Records.ForwardLink; Link != &Records; Link = Link->ForwardLink) {
    const SAVED_VARIABLE* Saved = BASE_CR(Link, SAVED_VARIABLE, Link);
    Names.push_back(Saved->Name);
    EXPECT_TRUE(Saved->Guid == VENDOR);
  }
  ASSERT_EQ(Names, (std::vector<std::u16string>{u"Boot0001", u"E"}));
  const SAVED_VARIABLE* Saved = BASE_CR(Records.ForwardLink, SAVED_VARIABLE, Link);
  EXPECT_EQ(Saved->Attributes, 7u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Saved->Data), Saved->DataSize), "abc");
  EXPECT_EQ(BASE_CR(Records.BackLink, SAVED_VARIABLE, Link)->DataSize, 0u);
  FreeSavedVariables(&Records);

  ASSERT_EQ(ReadFile({}, &Records), EFI_SUCCESS);  // an empty file holds no records
  EXPECT_TRUE(IsListEmpty(&Records));
}

TEST_F(SAVE_FILE_TEST, DamagedFilesAreRefusedWhole) {
  const BYTES Good = Record(u"Good", "data");
  BYTES BadCrc = Good;
  BadCrc[12] ^= 1;
  BYTES Cut = Good;
  Cut.pop_back();

  struct CASE {
    const char* What;
    BYTES File;
  };
  const CASE CASES[] = {
      {"a wrong CRC", Join({Good, BadCrc})},
      {"a truncated last record", Join({Good, Cut})},
      {"one byte appended", Join({Good, {0}})},
      {"half a size field", Join({Good, {1, 0, 0, 0, 2, 0}})},
      {"sizes whose 32-bit sum wraps", Record(0xFFFFFFF0U, 0x20, u"W", "")},
      {"a data size beyond the file", Record(4, 0xFFFFFFFFU, u"D", "")},
      {"a name size beyond the file", Record(0x7FFFFFFEU, 0, u"N", "")},
      // The written name is 6 bytes; the sizes move the 6th into the data.
      {"an odd name size", Record(5, 1, u"Od", "")},
      {"a name size of 0", Record(0, 2, u"", "")},
      // "ABCD" without the NUL, which the sizes hand to the data.
      {"a name without its terminator", Join({Good, Record(8, 2, u"ABCD", "")})},
      {"a NUL inside the name", Record(8, 0, std::u16string(u"A\0B", 3), "")},
  };
  for (const CASE& C : CASES) {
    LIST_ENTRY Records;
    EXPECT_EQ(ReadFile(C.File, &Records), EFI_VOLUME_CORRUPTED) << C.What;
    EXPECT_TRUE(IsListEmpty(&Records)) << C.What;
  }
}

TEST_F(SAVE_FILE_TEST, ImpossibleSizesAllocateNothing) {
  for (const BYTES& File : {Record(0xFFFFFFF0U, 0x20, u"W", ""), Record(4, 0xFFFFFFFFU, u"D", "")}) {
    const uint64_t Requests = Firmware().Memory().AllocationRequests();
    LIST_ENTRY Records;
    EXPECT_EQ(ReadFile(File, &Records), EFI_VOLUME_CORRUPTED);
    EXPECT_EQ(Firmware().Memory().AllocationRequests(), Requests);
  }
}

TEST_F(SAVE_FILE_TEST, OutOfMemoryFreesWhatWasRead) {
  const BYTES File = Join({Record(u"One", "1"), Record(u"Two", "2")});
  Firmware().Memory().FailAllocation(2);
  LIST_ENTRY Records;
  EXPECT_EQ(ReadFile(File, &Records), EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(IsListEmpty(&Records));
}

}  // namespace
