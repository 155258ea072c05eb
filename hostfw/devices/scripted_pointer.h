// Simple Pointer whose reports are the pointer steps of the key script
// ({move DX DY}, {press}, {release}): one report a step, each handed out by
// the next GetState. The console owns it and puts it on the console-in
// handle, as a console splitter puts the pointers it gathers there.
#pragma once

#include <optional>

#include "platform/uefi/protocols/simple_pointer.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace hostfw {

class SCRIPTED_POINTER {
 public:
  // Counts a millimetre on both axes: at 80 columns and 25 rows a column is
  // 5 counts and a row 16 when a reader scales by 50 mm a screen.
  static constexpr UINT64 RESOLUTION = 8;

  // LookForInput runs whenever the image looks at the pointer (GetState, a
  // check of or wait on WaitForInput), before the pending report is read: the
  // console types the next step there.
  SCRIPTED_POINTER(void (*LookForInput)(void* Context), void* Context);
  SCRIPTED_POINTER(const SCRIPTED_POINTER&) = delete;
  SCRIPTED_POINTER& operator=(const SCRIPTED_POINTER&) = delete;

  EFI_STATUS CreateEvent();
  void CloseEvent();
  EFI_SIMPLE_POINTER_PROTOCOL* Protocol() { return &Interface.Protocol; }

  // A report the image has not read yet.
  bool Pending() const { return Report.has_value(); }
  // Step is a KEY_SCRIPT_POINTER_SCAN record; it becomes the pending report.
  void Take(const EFI_KEY_DATA& Step);

 private:
  struct INTERFACE {
    EFI_SIMPLE_POINTER_PROTOCOL Protocol;
    SCRIPTED_POINTER* Owner;
  };

  static SCRIPTED_POINTER* From(EFI_SIMPLE_POINTER_PROTOCOL* This);
  static EFI_STATUS EFIAPI Reset(EFI_SIMPLE_POINTER_PROTOCOL* This, BOOLEAN ExtendedVerification);
  static EFI_STATUS EFIAPI GetState(EFI_SIMPLE_POINTER_PROTOCOL* This, EFI_SIMPLE_POINTER_STATE* State);
  static VOID EFIAPI WaitNotify(EFI_EVENT Event, VOID* Context);

  void (*Look)(void* Context);
  void* LookContext;
  INTERFACE Interface{};
  EFI_SIMPLE_POINTER_MODE Mode{};
  std::optional<EFI_SIMPLE_POINTER_STATE> Report;
};

}  // namespace hostfw
