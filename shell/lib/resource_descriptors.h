// The ACPI QWORD address-space descriptors a PCI root bridge describes its
// windows with.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"

// No root bridge has more windows than this: a list without its end tag
// stops here instead of running through memory.
inline constexpr UINTN MAX_ADDRESS_DESCRIPTORS = 64;

// Calls Visit with each QWORD descriptor from Resources on, in order, until
// the first byte that starts no such descriptor (the end tag, normally).
template <typename VISIT>
void ForEachAddressDescriptor(const VOID* Resources, VISIT Visit) {
  const auto* Bytes = static_cast<const UINT8*>(Resources);
  for (UINTN I = 0; Bytes != nullptr && I < MAX_ADDRESS_DESCRIPTORS; ++I) {
    const UINT8* At = Bytes + I * sizeof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR);
    if (*At != ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR_TAG) return;
    ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR Descriptor;
    CopyMem(&Descriptor, At, sizeof(Descriptor));
    // A descriptor that declares itself shorter than its layout ends the list.
    if (Descriptor.Length < sizeof(Descriptor) - 3) return;
    Visit(Descriptor);
  }
}
