/*
 * Implements driver configuration and diagnostics for sample drivers, with no real options or
 * tests behind them. InitializeSampleServices fills the four tables of a record with template
 * functions, each built for its protocol type, the offset of its table and, where it takes one,
 * its language. A call gets back to the record with Owner, asks the Manages callback about the
 * handles, and answers with what SampleData holds at that moment.
 */
#include "hostfw/devices/sample_configuration.h"

#include <cstddef>
#include <cstring>
#include <strings.h>

#include "hostfw/devices/installer.h"
#include "hostfw/devices/sample_data.h"

namespace hostfw {

namespace {

// Names the error when diagnostics fail.
constexpr EFI_GUID DIAGNOSTICS_ERROR = {0x2d9b8e61, 0x3f7a, 0x4c2e, {0x8b, 0x15, 0x6e, 0x0c, 0x47, 0xa3, 0x91, 0x5f}};

// Steps back from a table to the record around it. Offset must belong to the very table This
// points to, or Manages would be read from the wrong address.
template <typename MEMBER>
SAMPLE_SERVICES* Owner(MEMBER* Member, size_t Offset) {
  return reinterpret_cast<SAMPLE_SERVICES*>(reinterpret_cast<UINT8*>(Member) - Offset);
}

// The whole tag must match, ignoring case: "EN-us" matches "en-US" but "en" does not.
bool Speaks(const CHAR8* Language, const char* Own) { return Language != nullptr && strcasecmp(Language, Own) == 0; }

EFI_STATUS Check(const SAMPLE_SERVICES* Services, EFI_HANDLE Controller, EFI_HANDLE Child) {
  if (Controller == nullptr) return EFI_INVALID_PARAMETER;
  return Services->Manages(Controller, Child) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS Answer(EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* Action) {
  if (Action == nullptr) return EFI_INVALID_PARAMETER;
  *Action = SampleData().ConfigAction;
  return EFI_SUCCESS;
}

template <typename PROTOCOL, size_t OFFSET, const char* LANGUAGE>
EFI_STATUS EFIAPI SetOptions(PROTOCOL* This, EFI_HANDLE Controller, EFI_HANDLE Child, const CHAR8* Language,
                             EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* Action) {
  // The language is judged before the handles, so a wrong one gives EFI_UNSUPPORTED even without a
  // controller.
  if (!Speaks(Language, LANGUAGE)) return EFI_UNSUPPORTED;
  // Options may be set for the driver as a whole, without a controller.
  if (Controller != nullptr) {
    const EFI_STATUS Status = Check(Owner(This, OFFSET), Controller, Child);
    if (EFI_ERROR(Status)) return Status;
  }
  return Answer(Action);
}

// Unlike SetOptions this needs a controller, since Check refuses a null one.
template <typename PROTOCOL, size_t OFFSET>
EFI_STATUS EFIAPI OptionsValid(PROTOCOL* This, EFI_HANDLE Controller, EFI_HANDLE Child) {
  return Check(Owner(This, OFFSET), Controller, Child);
}

template <typename PROTOCOL, size_t OFFSET>
EFI_STATUS EFIAPI ForceDefaults(PROTOCOL* This, EFI_HANDLE Controller, EFI_HANDLE Child, UINT32 DefaultType,
                                EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* Action) {
  const EFI_STATUS Status = Check(Owner(This, OFFSET), Controller, Child);
  if (EFI_ERROR(Status)) return Status;
  // The comparison includes the named constant itself; the types that pass all get the same
  // answer.
  if (DefaultType > EFI_DRIVER_CONFIGURATION_PERORMANCE_DEFAULTS) return EFI_UNSUPPORTED;
  return Answer(Action);
}

template <typename PROTOCOL, size_t OFFSET, const char* LANGUAGE>
EFI_STATUS EFIAPI RunDiagnostics(PROTOCOL* This, EFI_HANDLE Controller, EFI_HANDLE Child,
                                 EFI_DRIVER_DIAGNOSTIC_TYPE Type, const CHAR8* Language, EFI_GUID** ErrorType,
                                 UINTN* BufferSize, CHAR16** Buffer) {
  if (ErrorType == nullptr || BufferSize == nullptr || Buffer == nullptr || Type >= EfiDriverDiagnosticTypeMaximum) {
    return EFI_INVALID_PARAMETER;
  }
  *ErrorType = nullptr;
  *BufferSize = 0;
  *Buffer = nullptr;
  // The outputs are cleared before this point, so each later failure leaves null pointers and a
  // zero size instead of stale values.
  if (!Speaks(Language, LANGUAGE)) return EFI_UNSUPPORTED;
  EFI_STATUS Status = Check(Owner(This, OFFSET), Controller, Child);
  if (EFI_ERROR(Status)) return Status;
  Status = SampleData().DiagnosticsStatus;
  // Only a device error comes with a description; other results return with the outputs still
  // cleared.
  if (Status != EFI_DEVICE_ERROR) return Status;
  // The caller frees what describes the error.
  static constexpr char16_t TEXT[] = u"Loopback test failed";
  VOID* Copy = nullptr;
  // The size is in bytes and includes the terminator: 21 characters of 2 bytes make 42. If the
  // allocation fails, its error replaces the device error.
  if (EFI_ERROR(BootServices()->AllocatePool(EfiBootServicesData, sizeof(TEXT), &Copy))) return EFI_OUT_OF_RESOURCES;
  std::memcpy(Copy, TEXT, sizeof(TEXT));
  *ErrorType = const_cast<EFI_GUID*>(&DIAGNOSTICS_ERROR);
  *BufferSize = sizeof(TEXT);
  *Buffer = static_cast<CHAR16*>(Copy);
  return Status;
}

// Named arrays because a string literal cannot be a template argument; their static storage also
// keeps the language pointers in the tables valid.
constexpr char ENGLISH_ISO[] = "eng";
constexpr char ENGLISH_RFC[] = "en-US";

}  // namespace

void InitializeSampleServices(SAMPLE_SERVICES* Services, MANAGES Manages) {
  using C1 = EFI_DRIVER_CONFIGURATION_PROTOCOL;
  using C2 = EFI_DRIVER_CONFIGURATION2_PROTOCOL;
  using D1 = EFI_DRIVER_DIAGNOSTICS_PROTOCOL;
  using D2 = EFI_DRIVER_DIAGNOSTICS2_PROTOCOL;
  // Each offset must be paired with its own table below, because the compiler cannot notice a
  // mix-up between two of the same type.
  constexpr size_t O1 = offsetof(SAMPLE_SERVICES, Configuration1);
  constexpr size_t O2 = offsetof(SAMPLE_SERVICES, Configuration2);
  constexpr size_t P1 = offsetof(SAMPLE_SERVICES, Diagnostics1);
  constexpr size_t P2 = offsetof(SAMPLE_SERVICES, Diagnostics2);
  Services->Manages = Manages;
  Services->Configuration1 = {SetOptions<C1, O1, ENGLISH_ISO>, OptionsValid<C1, O1>, ForceDefaults<C1, O1>,
                              ENGLISH_ISO};
  Services->Configuration2 = {SetOptions<C2, O2, ENGLISH_RFC>, OptionsValid<C2, O2>, ForceDefaults<C2, O2>,
                              ENGLISH_RFC};
  Services->Diagnostics1 = {RunDiagnostics<D1, P1, ENGLISH_ISO>, ENGLISH_ISO};
  Services->Diagnostics2 = {RunDiagnostics<D2, P2, ENGLISH_RFC>, ENGLISH_RFC};
}

}  // namespace hostfw
