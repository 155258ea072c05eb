/*
 * Publishes a Debug Support protocol that describes a single processor and takes no callbacks.
 * Both registration calls answer EFI_UNSUPPORTED and keep nothing, so the protocol has no state
 * beyond its table of functions and the instruction set, read once at install.
 */
#include "hostfw/devices/debug_support.h"

#include <vector>

#include "hostfw/devices/installer.h"
#include "hostfw/devices/sample_data.h"
#include "platform/uefi/protocols/debug_support.h"

namespace hostfw {

namespace {

EFI_STATUS EFIAPI GetMaximumProcessorIndex(EFI_DEBUG_SUPPORT_PROTOCOL* This, UINTN* Index) {
  if (This == nullptr || Index == nullptr) return EFI_INVALID_PARAMETER;
  *Index = 0;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI RegisterPeriodicCallback(EFI_DEBUG_SUPPORT_PROTOCOL*, UINTN, EFI_PERIODIC_CALLBACK) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI RegisterExceptionCallback(EFI_DEBUG_SUPPORT_PROTOCOL*, UINTN, EFI_EXCEPTION_CALLBACK,
                                            EFI_EXCEPTION_TYPE) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI InvalidateInstructionCache(EFI_DEBUG_SUPPORT_PROTOCOL*, UINTN, VOID*, UINT64) {
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallDebugSupport() {
  // On the heap because the installed interface is used after this function returns; the uninstall
  // hook frees it.
  auto* Protocol = new EFI_DEBUG_SUPPORT_PROTOCOL{static_cast<EFI_INSTRUCTION_SET_ARCHITECTURE>(SampleData().DebugIsa),
                                                  GetMaximumProcessorIndex, RegisterPeriodicCallback,
                                                  RegisterExceptionCallback, InvalidateInstructionCache};
  EFI_HANDLE Handle = nullptr;
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_DEBUG_SUPPORT_PROTOCOL::GUID, Protocol}};
  const EFI_STATUS Status = InstallProtocols(&Handle, Entries);
  if (EFI_ERROR(Status)) {
    delete Protocol;
    return Status;
  }
  // Handle is captured by value, so the lambda must be made after InstallProtocols has filled it
  // in. The protocol is removed first and its memory freed after.
  AtUninstall([Handle, Protocol, Entries] {
    (void)UninstallProtocols(Handle, Entries);
    delete Protocol;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
