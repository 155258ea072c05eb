// The runtime-services table: every slot an EFIAPI function that calls into
// the firmware that is up. A host never leaves boot-service time, so the
// services of the switch to virtual addressing answer EFI_UNSUPPORTED.
#include "hostfw/core/firmware.h"

namespace hostfw {
namespace {

// Looked up afresh on each call, since the EFIAPI slots carry no context argument through which an
// image could name its firmware.
FIRMWARE& F() { return Current(); }

EFI_STATUS EFIAPI GetTime(EFI_TIME* Time, EFI_TIME_CAPABILITIES* Capabilities) {
  return F().Rtc().GetTime(Time, Capabilities);
}
EFI_STATUS EFIAPI SetTime(EFI_TIME* Time) { return F().Rtc().SetTime(Time); }
// No wake-up alarm on this platform.
EFI_STATUS EFIAPI GetWakeupTime(BOOLEAN*, BOOLEAN*, EFI_TIME*) { return EFI_UNSUPPORTED; }
EFI_STATUS EFIAPI SetWakeupTime(BOOLEAN, EFI_TIME*) { return EFI_UNSUPPORTED; }
EFI_STATUS EFIAPI SetVirtualAddressMap(UINTN, UINTN, UINT32, EFI_MEMORY_DESCRIPTOR*) { return EFI_UNSUPPORTED; }
EFI_STATUS EFIAPI ConvertPointer(UINTN, VOID**) { return EFI_UNSUPPORTED; }
// Null pointers go through unchecked here: VARIABLES refuses a null Name, Vendor or DataSize and
// takes a null Attributes as "not wanted".
EFI_STATUS EFIAPI GetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32* Attributes, UINTN* DataSize,
                              VOID* Data) {
  return F().Variables().GetVariable(Name, Vendor, Attributes, DataSize, Data);
}
EFI_STATUS EFIAPI GetNextVariableName(UINTN* NameSize, CHAR16* Name, EFI_GUID* Vendor) {
  return F().Variables().GetNextVariableName(NameSize, Name, Vendor);
}
EFI_STATUS EFIAPI SetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32 Attributes, UINTN DataSize,
                              const VOID* Data) {
  return F().Variables().SetVariable(Name, Vendor, Attributes, DataSize, Data);
}
EFI_STATUS EFIAPI GetNextHighMonotonicCount(UINT32* HighCount) {
  // Tested before the count is taken, so a refused call does not reach NextHighMonotonicCount.
  if (HighCount == nullptr) return EFI_INVALID_PARAMETER;
  *HighCount = F().NextHighMonotonicCount();
  return EFI_SUCCESS;
}
// The slot returns void, so there is no status through which a failed reset could be reported to
// the image.
void EFIAPI ResetSystem(EFI_RESET_TYPE ResetType, EFI_STATUS ResetStatus, UINTN DataSize, const VOID* ResetData) {
  F().ResetSystem(ResetType, ResetStatus, DataSize, ResetData);
}
// No capsule updates on a host.
EFI_STATUS EFIAPI UpdateCapsule(EFI_CAPSULE_HEADER**, UINTN, EFI_PHYSICAL_ADDRESS) { return EFI_UNSUPPORTED; }
// The output parameters are left as the caller had them; only the status says that nothing was
// answered.
EFI_STATUS EFIAPI QueryCapsuleCapabilities(EFI_CAPSULE_HEADER**, UINTN, UINT64*, EFI_RESET_TYPE*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI QueryVariableInfo(UINT32 Attributes, UINT64* MaximumStorage, UINT64* Remaining,
                                    UINT64* MaximumSize) {
  return F().Variables().QueryVariableInfo(Attributes, MaximumStorage, Remaining, MaximumSize);
}

}  // namespace

// Sets the function pointers and nothing else. The table header is not touched, and since its
// CRC32 covers the whole table, it has to be computed after this has run.
void FillRuntimeServices(EFI_RUNTIME_SERVICES& T) {
  T.GetTime = GetTime;
  T.SetTime = SetTime;
  T.GetWakeupTime = GetWakeupTime;
  T.SetWakeupTime = SetWakeupTime;
  // The unsupported services get a function as well, so an image that calls one receives a status
  // instead of jumping through an empty slot.
  T.SetVirtualAddressMap = SetVirtualAddressMap;
  T.ConvertPointer = ConvertPointer;
  T.GetVariable = GetVariable;
  T.GetNextVariableName = GetNextVariableName;
  T.SetVariable = SetVariable;
  T.GetNextHighMonotonicCount = GetNextHighMonotonicCount;
  T.ResetSystem = ResetSystem;
  T.UpdateCapsule = UpdateCapsule;
  T.QueryCapsuleCapabilities = QueryCapsuleCapabilities;
  T.QueryVariableInfo = QueryVariableInfo;
}

}  // namespace hostfw
