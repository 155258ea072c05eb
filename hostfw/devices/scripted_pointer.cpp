/*
 * Offers a Simple Pointer that holds at most one report at a time. Take stores the report, and
 * GetState and WaitNotify both call Look first, which gives the owner the chance to supply one.
 * Only GetState consumes the report; the event merely signals that one is there. The event is made
 * and closed separately from the object, since both need boot services.
 */
#include "hostfw/devices/scripted_pointer.h"

#include "hostfw/devices/installer.h"

namespace hostfw {

SCRIPTED_POINTER::SCRIPTED_POINTER(void (*LookForInput)(void* Context), void* Context)
    : Look(LookForInput), LookContext(Context) {
  Mode.ResolutionX = RESOLUTION;
  Mode.ResolutionY = RESOLUTION;
  Mode.LeftButton = TRUE;
  Mode.RightButton = TRUE;
  Interface.Protocol.Reset = Reset;
  Interface.Protocol.GetState = GetState;
  Interface.Protocol.Mode = &Mode;
  // The static protocol functions find the object through this pointer, which a copied object
  // would still aim at the original.
  Interface.Owner = this;
}

EFI_STATUS SCRIPTED_POINTER::CreateEvent() {
  EFI_BOOT_SERVICES* Bs = BootServices();
  if (Bs == nullptr) return EFI_NOT_READY;
  // For an event of this type the firmware runs WaitNotify when the event is checked or waited on
  // while unsignaled.
  return Bs->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, WaitNotify, this, &Interface.Protocol.WaitForInput);
}

void SCRIPTED_POINTER::CloseEvent() {
  EFI_BOOT_SERVICES* Bs = BootServices();
  if (Bs != nullptr && Interface.Protocol.WaitForInput != nullptr) (void)Bs->CloseEvent(Interface.Protocol.WaitForInput);
  // Cleared so that a second call closes nothing.
  Interface.Protocol.WaitForInput = nullptr;
}

// The shift state carries both movements as signed 16-bit halves, X low and Y high: 0xFFFE0003
// means X 3 and Y -2. An unread report is replaced.
void SCRIPTED_POINTER::Take(const EFI_KEY_DATA& Step) {
  const UINT32 Moves = Step.KeyState.KeyShiftState;
  EFI_SIMPLE_POINTER_STATE State{};
  State.RelativeMovementX = static_cast<INT16>(Moves & 0xFFFF);
  State.RelativeMovementY = static_cast<INT16>(Moves >> 16);
  State.LeftButton = Step.Key.UnicodeChar != 0 ? TRUE : FALSE;
  Report = State;
}

// The cast relies on Protocol being the first member of INTERFACE.
SCRIPTED_POINTER* SCRIPTED_POINTER::From(EFI_SIMPLE_POINTER_PROTOCOL* This) {
  return This == nullptr ? nullptr : reinterpret_cast<INTERFACE*>(This)->Owner;
}

// Scripted reports are never thrown away, as scripted keys are not: a test's
// steps must all arrive whenever the image resets the device.
EFI_STATUS EFIAPI SCRIPTED_POINTER::Reset(EFI_SIMPLE_POINTER_PROTOCOL* This, BOOLEAN) {
  return From(This) == nullptr ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

EFI_STATUS EFIAPI SCRIPTED_POINTER::GetState(EFI_SIMPLE_POINTER_PROTOCOL* This, EFI_SIMPLE_POINTER_STATE* State) {
  SCRIPTED_POINTER* Self = From(This);
  if (Self == nullptr || State == nullptr) return EFI_INVALID_PARAMETER;
  Self->Look(Self->LookContext);
  if (!Self->Report) return EFI_NOT_READY;
  *State = *Self->Report;
  Self->Report.reset();
  return EFI_SUCCESS;
}

VOID EFIAPI SCRIPTED_POINTER::WaitNotify(EFI_EVENT Event, VOID* Context) {
  auto* Self = static_cast<SCRIPTED_POINTER*>(Context);
  Self->Look(Self->LookContext);
  // The report is left in place, so GetState can still fetch it after the wait ends.
  if (Self->Report) {
    if (EFI_BOOT_SERVICES* Bs = BootServices()) (void)Bs->SignalEvent(Event);
  }
}

}  // namespace hostfw
