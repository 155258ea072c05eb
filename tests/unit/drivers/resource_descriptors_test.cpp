// The walk over a root bridge's windows: it stops at the end tag, at a
// descriptor too short for its layout, and after the most windows a bridge
// can have when the end tag is missing.
#include "shell/lib/resource_descriptors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<UINT8> Descriptors(UINTN Count, bool EndTag) {
  std::vector<UINT8> Bytes(Count * sizeof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR) + 2, 0);
  for (UINTN I = 0; I < Count; ++I) {
    ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR Descriptor = {};
    Descriptor.Descriptor = ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR_TAG;
    Descriptor.Length = sizeof(Descriptor) - 3;
    Descriptor.RangeMinimum = I;
    std::memcpy(&Bytes[I * sizeof(Descriptor)], &Descriptor, sizeof(Descriptor));
  }
  if (EndTag) Bytes[Count * sizeof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR)] = ACPI_END_TAG_DESCRIPTOR_TAG;
  return Bytes;
}

UINTN Walk(const std::vector<UINT8>& Bytes) {
  UINTN Seen = 0;
  ForEachAddressDescriptor(Bytes.data(), [&](const ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR& Descriptor) {
    const UINT64 Minimum = Descriptor.RangeMinimum;  // a packed field, read by value
    EXPECT_EQ(Minimum, Seen);
    ++Seen;
  });
  return Seen;
}

TEST(RESOURCE_DESCRIPTORS, TheWalkStaysInsideTheList) {
  EXPECT_EQ(Walk(Descriptors(3, true)), 3u);
  EXPECT_EQ(Walk(Descriptors(0, true)), 0u);
  // No end tag, every byte a descriptor: the walk ends at the bound, inside
  // the buffer.
  EXPECT_EQ(Walk(Descriptors(MAX_ADDRESS_DESCRIPTORS + 1, false)), MAX_ADDRESS_DESCRIPTORS);
  std::vector<UINT8> Short = Descriptors(3, true);
  Short[sizeof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR) + 1] = 2;  // the second claims 2 bytes
  EXPECT_EQ(Walk(Short), 1u);
  UINTN Nothing = 0;
  ForEachAddressDescriptor(nullptr, [&](const ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR&) { ++Nothing; });
  EXPECT_EQ(Nothing, 0u);
}

}  // namespace
