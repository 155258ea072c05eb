// The decoder of the compressed format under arbitrary streams: whatever the
// header and the bits say, it reads only the source, writes only the
// destination of the size it announced, and ends.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/compression/decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::vector<UINT8> Source(Data, Data + Size);
  UINT32 DestinationSize = 0;
  UINT32 ScratchSize = 0;
  const auto SourceSize = static_cast<UINT32>(Source.size());
  if (EFI_ERROR(GetDecompressInfo(Source.data(), SourceSize, &DestinationSize, &ScratchSize))) return 0;
  // A stream this small may claim up to gigabytes; the fuzzer keeps to what
  // it can allocate.
  if (DestinationSize > (64U << 20)) return 0;
  std::vector<UINT8> Destination(DestinationSize);
  std::vector<UINT8> Scratch(ScratchSize);
  (void)Decompress(Source.data(), SourceSize, Destination.data(), DestinationSize, Scratch.data(), ScratchSize);
  return 0;
}
