/*
 * Brings controllers into a bootable state by asking each health protocol about every handle and
 * acting on the answers. A round collects the states into a table, then repairs or configures and
 * collects again until a pass finds nothing new to do. Only then does it reconnect controllers,
 * which starts a further round with a fresh table, and last of all it resets the machine if a
 * state asked for that. The Handled mark in the table is what carries progress from one pass to
 * the next.
 */
#include "portico/bootlib/driver_health.h"

#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/driver_health.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/protocols/form_browser2.h"
#include "portico/bootlib/form_set_class.h"
#include "shell/lib/formatter.h"

namespace {

constexpr UINTN MAX_DEPTH = 10;
constexpr EFI_GUID DRIVER_HEALTH_FORMSET_GUID = {
    0x4296d9f4, 0xf6fc, 0x4dde, {0x86, 0x85, 0x8c, 0xe2, 0xd7, 0x9d, 0x90, 0xf0}};

// Health and Controller together are the key: one controller can have an entry for each of several
// drivers.
struct HEALTH_ENTRY {
  EFI_DRIVER_HEALTH_PROTOCOL* Health;
  EFI_HANDLE Controller;
  EFI_DRIVER_HEALTH_STATUS Status;
  bool Handled;  // repaired or configured in this round
};

// A growing pool array that frees itself, which is why it can't be copied: two tables would free
// the same block. Pointers from Find and references from operator[] hold only until the next Add,
// which may move the entries.
class HEALTH_TABLE {
 public:
  HEALTH_TABLE(const HEALTH_TABLE&) = delete;
  HEALTH_TABLE& operator=(const HEALTH_TABLE&) = delete;
  HEALTH_TABLE() = default;
  ~HEALTH_TABLE() { FreePool(Entries_); }

  UINTN Count() const { return Count_; }
  HEALTH_ENTRY& operator[](UINTN Index) { return Entries_[Index]; }

  HEALTH_ENTRY* Find(EFI_DRIVER_HEALTH_PROTOCOL* Health, EFI_HANDLE Controller) {
    for (UINTN I = 0; I < Count_; ++I) {
      if (Entries_[I].Health == Health && Entries_[I].Controller == Controller) return &Entries_[I];
    }
    return nullptr;
  }

  bool Add(const HEALTH_ENTRY& Entry) {
    if (Count_ == Capacity_) {
      // Capacity goes 0, 8, 16, 32; the ninth Add copies 8 entries into room for 16. When growing
      // fails, the old array and its count stay as they were.
      const UINTN Capacity = Capacity_ == 0 ? 8 : 2 * Capacity_;
      auto* Grown = static_cast<HEALTH_ENTRY*>(
          ReallocatePool(Entries_, Count_ * sizeof(HEALTH_ENTRY), Capacity * sizeof(HEALTH_ENTRY)));
      if (Grown == nullptr) return false;
      Entries_ = Grown;
      Capacity_ = Capacity;
    }
    Entries_[Count_++] = Entry;
    return true;
  }

 private:
  HEALTH_ENTRY* Entries_ = nullptr;
  UINTN Count_ = 0;
  UINTN Capacity_ = 0;
};

// Reads every controller's state again, keeping what was handled.
void Collect(HEALTH_TABLE& Table) {
  STATUS_OR<HANDLE_BUFFER> Drivers = LocateHandlesWith<EFI_DRIVER_HEALTH_PROTOCOL>();
  STATUS_OR<HANDLE_BUFFER> Controllers = LocateHandles(AllHandles, nullptr);
  // On failure the table keeps its earlier states; entries marked as handled are still skipped, so
  // the caller's loop ends all the same.
  if (Drivers.IsError() || Controllers.IsError()) return;
  for (EFI_HANDLE Driver : Drivers.Value()) {
    STATUS_OR<EFI_DRIVER_HEALTH_PROTOCOL*> Health = HandleProtocolOf<EFI_DRIVER_HEALTH_PROTOCOL>(Driver);
    if (Health.IsError()) continue;
    for (EFI_HANDLE Controller : Controllers.Value()) {
      EFI_DRIVER_HEALTH_STATUS Status = EfiDriverHealthStatusHealthy;
      EFI_DRIVER_HEALTH_HII_MESSAGE* Messages = nullptr;
      EFI_HII_HANDLE Form = nullptr;
      // Every handle is tried with every driver, so an error is the normal answer for a handle the
      // driver does not manage. The null child asks about the controller itself.
      if (EFI_ERROR(Health.Value()->GetHealthStatus(Health.Value(), Controller, nullptr, &Status, &Messages, &Form))) {
        continue;
      }
      FreePool(Messages);
      // Only Status is replaced, since Handled must survive or the same repair would run again in
      // each pass.
      if (HEALTH_ENTRY* Known = Table.Find(Health.Value(), Controller)) {
        Known->Status = Status;
      } else if (!Table.Add({Health.Value(), Controller, Status, false})) {
        return;
      }
    }
  }
}

EFI_STATUS EFIAPI RepairNotify(UINTN Value, UINTN Limit) {
  // The longest line fits: 19 characters of prefix, two numbers of up to 20, the slash, the
  // newline and the terminator make 62.
  CHAR16 Line[64];
  (void)FormatText(Line, sizeof(Line), u"[BDS]RepairNotify: %ld/%ld\n", static_cast<UINT64>(Value),
                   static_cast<UINT64>(Limit));
  (void)gST->StdErr->OutputString(gST->StdErr, Line);
  return EFI_SUCCESS;
}

// The drivers' health pages, each in its own browser session.
void ShowHealthForms() {
  auto* Browser = LocateOrNull<EFI_FORM_BROWSER2_PROTOCOL>();
  if (Browser == nullptr) return;
  STATUS_OR<FORM_SET_LIST> Forms = FindFormSetsOfClass(DRIVER_HEALTH_FORMSET_GUID);
  if (Forms.IsError()) return;
  for (UINTN I = 0; I < Forms.Value().Count; ++I) {
    // SendForm takes pointers to the handle and the GUID, so both are copied into locals.
    EFI_HII_HANDLE List = Forms.Value().Items[I].List;
    EFI_GUID Guid = Forms.Value().Items[I].Guid;
    (void)Browser->SendForm(Browser, &List, 1, &Guid, 0, nullptr, nullptr);
  }
}

// One pass over the table: true when it repaired or configured anything.
bool RepairAndConfigure(HEALTH_TABLE& Table) {
  bool Acted = false;
  bool Configure = false;
  for (UINTN I = 0; I < Table.Count(); ++I) {
    HEALTH_ENTRY& Entry = Table[I];
    if (Entry.Handled) continue;
    if (Entry.Status == EfiDriverHealthStatusRepairRequired) {
      (void)Entry.Health->Repair(Entry.Health, Entry.Controller, nullptr, RepairNotify);
      // Marked whatever Repair returned, so a repair that fails is not tried again in this round.
      Entry.Handled = Acted = true;
    } else if (Entry.Status == EfiDriverHealthStatusConfigurationRequired) {
      Entry.Handled = Acted = Configure = true;
    }
  }
  // Shown once after the scan, however many entries asked. It opens the form sets of all drivers
  // in the class, not just of those that asked.
  if (Configure) ShowHealthForms();
  return Acted;
}

}  // namespace

// Called with 0, rounds run at depths 0 to 10, eleven at most; the call at depth 11 returns at
// once.
void RunDriverHealth(UINTN Depth) {
  if (Depth > MAX_DEPTH) return;
  HEALTH_TABLE Table;
  Collect(Table);
  // Each pass handles entries that no earlier pass handled, so the loop ends
  // after as many passes as there are controllers at most.
  while (RepairAndConfigure(Table)) Collect(Table);
  bool Reconnected = false;
  bool Reboot = false;
  for (UINTN I = 0; I < Table.Count(); ++I) {
    if (Table[I].Status == EfiDriverHealthStatusReconnectRequired) {
      (void)gBS->DisconnectController(Table[I].Controller, nullptr, nullptr);
      (void)gBS->ConnectController(Table[I].Controller, nullptr, nullptr, TRUE);
      Reconnected = true;
    }
    Reboot = Reboot || Table[I].Status == EfiDriverHealthStatusRebootRequired;
  }
  // The inner round comes before this round's reset and may itself reset the machine. If it
  // returns, a reboot noted here still happens.
  if (Reconnected) RunDriverHealth(Depth + 1);
  if (Reboot) gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr);
}
