/*
 * Runs a text console for a UEFI image on the host: static protocol callbacks find their CONSOLE
 * through the Owner pointer beside the protocol table and work on its one key buffer and one
 * screen. Keys enter the buffer through Type, reached from Poll or from the timer of an {after}
 * step, and leave through ReadKey. Printed text is recorded first, then put on the screen model,
 * then painted if the terminal is interactive. NextScriptKey is the shared place in the script,
 * moved by Poll, LookForInput and the timer. InstallConsole makes the single active console, which
 * lives until the uninstall handler deletes it.
 */
#include "hostfw/devices/console.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "hostfw/core/host_services.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/keys.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/utf8.h"
#include "platform/uefi/protocols/device_path.h"

namespace hostfw {

namespace {

// Host time, used only to feed the terminal decoder; script steps are timed by NowNanoseconds,
// which is firmware time.
UINT64 MonotonicNs() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<UINT64>(Now.tv_sec) * 1'000'000'000ULL + static_cast<UINT64>(Now.tv_nsec);
}

// A PS/2 keyboard on the LPC bridge and a display on the integrated graphics
// adapter, the console devices of a typical PC.
std::vector<UINT8> KeyboardPath() {
  ACPI_HID_NODE Keyboard{};
  Keyboard.Hid = EisaPnpId(0x0303);
  return PATH_BUILDER().PciRoot(0).Pci(0x1F, 0x0).Add(Keyboard, ACPI_DEVICE_PATH, ACPI_DP).Finish();
}

std::vector<UINT8> DisplayPath() {
  ACPI_ADR_NODE Display{};
  Display.Adr = 0x80010100;
  return PATH_BUILDER().PciRoot(0).Pci(0x02, 0x0).Add(Display, ACPI_DEVICE_PATH, ACPI_ADR_DP).Finish();
}

// A step of the script that types a key (not a wait, a clock, a screen or a
// pointer step).
bool IsKeyStep(const EFI_KEY_DATA& Step) {
  return !IsKeyScriptWait(Step) && !IsKeyScriptAfter(Step) && !IsKeyScriptScreen(Step) && !IsKeyScriptPointer(Step);
}

bool HasPointerSteps(const std::vector<EFI_KEY_DATA>& Keys) {
  return std::any_of(Keys.begin(), Keys.end(), [](const EFI_KEY_DATA& Step) { return IsKeyScriptPointer(Step); });
}

// A form feed and a newline follow each snapshot but not the final screen, so two snapshots give
// three screens with two separators, and a run without snapshots gives the final screen alone.
void WriteDump(const std::string& Path, const std::vector<std::string>& Snapshots, const std::string& Final) {
  std::ofstream Dump(Path, std::ios::binary | std::ios::trunc);
  for (const std::string& Snapshot : Snapshots) Dump << Snapshot << "\f\n";
  Dump << Final;
}

bool SameKeyData(const EFI_KEY_DATA& A, const EFI_KEY_DATA& B) {
  return A.Key.ScanCode == B.Key.ScanCode && A.Key.UnicodeChar == B.Key.UnicodeChar &&
         A.KeyState.KeyShiftState == B.KeyState.KeyShiftState && A.KeyState.KeyToggleState == B.KeyState.KeyToggleState;
}

}  // namespace

CONSOLE::CONSOLE(const CONSOLE_CONFIG& TheConfig)
    : Config(TheConfig), TheScreen(TheConfig.Columns, TheConfig.Rows), Decoder(TheConfig.Profile) {
  // ParseConsoleSpec has checked each one against a screen of this size.
  for (const auto& [Mode, Fault] : TheConfig.BrokenModes) (void)TheScreen.BreakMode(Mode, Fault);
  // The callbacks are static and get only the protocol pointer, so Owner must be set before the
  // image can see the table.
  In.Owner = this;
  In.Protocol.Reset = InReset;
  In.Protocol.ReadKeyStroke = ReadKeyStroke;
  InEx.Owner = this;
  InEx.Protocol.Reset = InExReset;
  InEx.Protocol.ReadKeyStrokeEx = ReadKeyStrokeEx;
  InEx.Protocol.SetState = SetState;
  InEx.Protocol.RegisterKeyNotify = RegisterKeyNotify;
  InEx.Protocol.UnregisterKeyNotify = UnregisterKeyNotify;
  Out.Owner = this;
  Out.Protocol.Reset = OutReset;
  Out.Protocol.OutputString = OutputString;
  Out.Protocol.TestString = TestString;
  Out.Protocol.QueryMode = QueryMode;
  Out.Protocol.SetMode = SetMode;
  Out.Protocol.SetAttribute = SetAttribute;
  Out.Protocol.ClearScreen = ClearScreen;
  Out.Protocol.SetCursorPosition = SetCursorPosition;
  Out.Protocol.EnableCursor = EnableCursor;
  // The image reads the mode through this pointer, so TheScreen has to stay alive as long as the
  // protocol is installed.
  Out.Protocol.Mode = TheScreen.ProtocolMode();
  InPath = KeyboardPath();
  OutPath = DisplayPath();
  if (Config.Terminal != CONSOLE_TERMINAL::INTERACTIVE && HasPointerSteps(Config.Keys)) {
    // A look at the pointer types the next step but takes no screen: an
    // editor reads the pointer between a key and its redraw.
    Pointer = std::make_unique<SCRIPTED_POINTER>(PollSource, this);
  }
}

CONSOLE::~CONSOLE() { Finish(); }

// The cast from the protocol to its wrapper holds only while Protocol is the first member of
// TEXT_IN; the same goes for the two overloads below. Callers turn the null result into
// EFI_INVALID_PARAMETER.
CONSOLE* CONSOLE::From(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This) {
  return This == nullptr ? nullptr : reinterpret_cast<TEXT_IN*>(This)->Owner;
}
CONSOLE* CONSOLE::From(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This) {
  return This == nullptr ? nullptr : reinterpret_cast<TEXT_IN_EX*>(This)->Owner;
}
CONSOLE* CONSOLE::From(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This) {
  return This == nullptr ? nullptr : reinterpret_cast<TEXT_OUT*>(This)->Owner;
}

// Acquires in order: transcript file, events, protocols, then the hooks into the core. A failing
// step closes the events made before it; an opened transcript is left to Finish, which the
// destructor runs.
EFI_STATUS CONSOLE::Install() {
  EFI_BOOT_SERVICES* Bs = BootServices();
  if (Bs == nullptr) return EFI_NOT_READY;
  if (!Config.TranscriptPath.empty()) {
    TranscriptFile = std::fopen(Config.TranscriptPath.c_str(), "wb");
    if (TranscriptFile == nullptr) return EFI_DEVICE_ERROR;
  }
  // A wait event runs its notify function when it is checked or waited on, so WaitNotify is where
  // a waiting image gets its keys looked for.
  EFI_STATUS Status = Bs->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, WaitNotify, this, &In.Protocol.WaitForKey);
  if (EFI_ERROR(Status)) return Status;
  Status = Bs->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, WaitNotify, this, &InEx.Protocol.WaitForKeyEx);
  if (EFI_ERROR(Status)) {
    (void)Bs->CloseEvent(In.Protocol.WaitForKey);
    return Status;
  }
  // Keys on the clock arrive from a timer, as a real console's input is
  // taken by its periodic timer whatever the image is doing.
  Status = Bs->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, TimedKeyNotify, this, &KeyTimer);
  if (EFI_ERROR(Status)) {
    (void)Bs->CloseEvent(In.Protocol.WaitForKey);
    (void)Bs->CloseEvent(InEx.Protocol.WaitForKeyEx);
    return Status;
  }
  // Status is assigned only when there is a pointer; without one it keeps the success of the
  // timer's creation.
  if (Pointer != nullptr && EFI_ERROR(Status = Pointer->CreateEvent())) {
    (void)Bs->CloseEvent(In.Protocol.WaitForKey);
    (void)Bs->CloseEvent(InEx.Protocol.WaitForKeyEx);
    (void)Bs->CloseEvent(KeyTimer);
    return Status;
  }
  Status = InstallProtocols(&InHandle, InProtocols());
  if (!EFI_ERROR(Status)) {
    Status = InstallProtocols(&OutHandle, {{&EFI_DEVICE_PATH_PROTOCOL::GUID, OutPath.data()},
                                           {&EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::GUID, &Out.Protocol}});
    // The input handle is already published here, so it has to be taken back before the events it
    // refers to are closed.
    if (EFI_ERROR(Status)) (void)UninstallProtocols(InHandle, InProtocols());
  }
  if (EFI_ERROR(Status)) {
    (void)Bs->CloseEvent(In.Protocol.WaitForKey);
    (void)Bs->CloseEvent(InEx.Protocol.WaitForKeyEx);
    (void)Bs->CloseEvent(KeyTimer);
    if (Pointer != nullptr) Pointer->CloseEvent();
    return Status;
  }
  // Set once the protocols are in place, since Uninstall does nothing without it.
  Installed = true;
  // When the terminal can't be taken over, the console falls back to echoing text to stdout and
  // taking keys from the script. This is settled before the hooks go in, because Poll and Record
  // choose their path by Config.Terminal.
  if (Config.Terminal == CONSOLE_TERMINAL::INTERACTIVE && !Terminal.Enter()) {
    Config.Terminal = CONSOLE_TERMINAL::ECHO;
  }
  SetConsole(InHandle, &In.Protocol, OutHandle, &Out.Protocol, OutHandle, &Out.Protocol);
  AddPollSource(PollSource, this);
  SetInputSource(InputSource, this);
  AddShutdownHook(ShutdownHook, this);
  // Shows the starting screen before the image has printed anything.
  Painted();
  return EFI_SUCCESS;
}

// Takes the hooks off first, so that the core no longer calls in while the protocols and events go
// away, and ends with Finish. A second call, or one after a failed Install, returns at once.
void CONSOLE::Uninstall() {
  if (!Installed) return;
  Installed = false;
  RemoveShutdownHook(ShutdownHook, this);
  SetInputSource(nullptr, nullptr);
  RemovePollSource(PollSource, this);
  SetConsole(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  (void)UninstallProtocols(OutHandle, {{&EFI_DEVICE_PATH_PROTOCOL::GUID, OutPath.data()},
                                       {&EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::GUID, &Out.Protocol}});
  (void)UninstallProtocols(InHandle, InProtocols());
  if (EFI_BOOT_SERVICES* Bs = BootServices()) {
    (void)Bs->CloseEvent(In.Protocol.WaitForKey);
    (void)Bs->CloseEvent(InEx.Protocol.WaitForKeyEx);
    (void)Bs->CloseEvent(KeyTimer);
  }
  if (Pointer != nullptr) Pointer->CloseEvent();
  // A null timer makes ArmTimedKey return early, so no closed event is set again.
  KeyTimer = nullptr;
  InHandle = nullptr;
  OutHandle = nullptr;
  Finish();
}

// Reached from the shutdown hook, from Uninstall and from the destructor; the flag lets only the
// first call write the dumps and close the transcript. Poll also stops typing once it is set.
void CONSOLE::Finish() {
  if (Finished) return;
  Finished = true;
  Terminal.Leave();
  if (!Config.ScreenDumpPath.empty()) WriteDump(Config.ScreenDumpPath, ScreenSnapshots, TheScreen.Dump());
  if (!Config.ScreenAttributesPath.empty()) {
    WriteDump(Config.ScreenAttributesPath, AttributeSnapshots, TheScreen.AttributeDump());
  }
  if (TranscriptFile != nullptr) {
    std::fclose(TranscriptFile);
    TranscriptFile = nullptr;
  }
}

// Install and Uninstall share this list so that what is removed is what was installed. The entries
// point into this object: InPath must not be reallocated while they are installed.
std::vector<PROTOCOL_ENTRY> CONSOLE::InProtocols() {
  std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_DEVICE_PATH_PROTOCOL::GUID, InPath.data()},
                                         {&EFI_SIMPLE_TEXT_INPUT_PROTOCOL::GUID, &In.Protocol},
                                         {&EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::GUID, &InEx.Protocol}};
  if (Pointer != nullptr) Entries.push_back({&EFI_SIMPLE_POINTER_PROTOCOL::GUID, Pointer->Protocol()});
  return Entries;
}

// With a transcript path the text is kept in the file alone, so it is flushed and read back; this
// also works after Finish has closed the file.
std::string CONSOLE::Transcript() {
  if (Config.TranscriptPath.empty()) return TranscriptText;
  if (TranscriptFile != nullptr) std::fflush(TranscriptFile);
  std::ifstream File(Config.TranscriptPath, std::ios::binary);
  std::ostringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

// ---------------------------------------------------------------------------
// Input

void CONSOLE::Type(EFI_KEY_DATA Key) {
  // Overwrites the toggle bits that came with the key by those last set through SetState.
  Key.KeyState.KeyToggleState = ToggleState;
  // Each function is given the form of the key its registration matched (a
  // registration for 0x0003 sees 0x0003), in a copy of its own: a notify
  // function may change the record. A function may unregister itself, so
  // the matches are collected first.
  std::vector<std::pair<EFI_KEY_NOTIFY_FUNCTION, EFI_KEY_DATA>> Matching;
  for (const auto& Notify : Notifies) {
    if (std::optional<EFI_KEY_DATA> Form = KeyNotifyMatch(Notify->KeyData, Key, Config.Profile)) {
      Matching.emplace_back(Notify->Function, *Form);
    }
  }
  // The functions run before the key is queued, and their results are ignored: a notified key
  // still reaches the buffer.
  for (auto& [Function, Form] : Matching) (void)Function(&Form);
  // The wait events are signalled only by their notify function, when a
  // check finds a key waiting: signalling them here would leave them set
  // after the key was read, and the next wait would return with no key.
  Buffer.push_back(Key);
}

// Type runs the image's notify functions, which may look for keys themselves and so come back
// here. Polling turns such a nested call into a no-op; otherwise it would type further steps in
// the middle of the current one.
void CONSOLE::Poll() {
  if (Polling || Finished) return;
  Polling = true;
  if (Config.Terminal == CONSOLE_TERMINAL::INTERACTIVE) {
    UINT64 Now = MonotonicNs();
    Decoder.Feed(Terminal.ReadAvailable(), Now);
    for (const EFI_KEY_DATA& Key : Decoder.Take(Now)) Type(Key);
  } else {
    // Done before the buffer is checked, since an {after} step has to run on the clock even while
    // earlier keys lie unread.
    ArmTimedKey();
    // Script steps are held back until the last key or pointer report has been taken, so at most
    // one is typed in each poll.
    if (Buffer.empty() && !PointerPending()) {
      while (NextScriptKey < Config.Keys.size() && IsKeyScriptWait(Config.Keys[NextScriptKey])) {
        UINT64 Now = NowNanoseconds();
        // The step carries its length in milliseconds in KeyShiftState: 250 gives an end
        // 250,000,000 ns from now. The end is fixed at the first poll that meets the step; later
        // polls only compare against it.
        if (!WaitUntil) WaitUntil = Now + Config.Keys[NextScriptKey].KeyState.KeyShiftState * 1'000'000ULL;
        // Leaving the loop with WaitUntil still set is what keeps the code below from typing the
        // step after the wait.
        if (Now < *WaitUntil) break;
        WaitUntil.reset();
        ++NextScriptKey;
      }
      if (!WaitUntil && NextScriptKey < Config.Keys.size()) {
        const EFI_KEY_DATA& Step = Config.Keys[NextScriptKey];
        // {after} and {screen} steps match neither branch and stay where they are: the first is
        // passed by its timer, the second by LookForInput.
        if (IsKeyScriptPointer(Step)) {
          Pointer->Take(Step);
          ++NextScriptKey;
        } else if (IsKeyStep(Step)) {
          TypeScripted();
        }
      }
      // The step just taken may have uncovered an {after}, whose timer should start now and not at
      // the next poll.
      ArmTimedKey();
    }
  }
  Polling = false;
}

bool CONSOLE::PointerPending() const { return Pointer != nullptr && Pointer->Pending(); }

// {screen} steps are taken here and not in Poll, so a snapshot shows the screen at the moment the
// image asks for input, not at some poll while it is still drawing. Several in a row are all taken
// in one look.
void CONSOLE::LookForInput() {
  if (Config.Terminal != CONSOLE_TERMINAL::INTERACTIVE) {
    while (Buffer.empty() && !PointerPending() && NextScriptKey < Config.Keys.size() &&
           IsKeyScriptScreen(Config.Keys[NextScriptKey])) {
      ScreenSnapshots.push_back(TheScreen.Dump());
      AttributeSnapshots.push_back(TheScreen.AttributeDump());
      ++NextScriptKey;
    }
  }
  Poll();
}

void CONSOLE::NoteEmptyLook() {
  // Looks count when no key can come any more, and, inside a {wait} step,
  // when firmware time has not moved since the last look: under virtual
  // time only firmware waits move it, so such a loop would never see the
  // wait end.
  UINT64 Now = NowNanoseconds();
  // A key held back only by an unfinished wait or timer counts as stuck if firmware time equals
  // that of the last empty look; once time moves, the count starts again from zero.
  bool Stuck = !InputMayArrive() || ((WaitUntil || KeyTimerArmed) && Now == LastEmptyRead);
  LastEmptyRead = Now;
  if (!Stuck) {
    EmptyReads = 0;
  } else if (++EmptyReads >= MAX_EMPTY_READS) {
    // The size less one leaves out the terminating zero.
    static constexpr char MESSAGE[] =
        "uefi-host: the image keeps looking for keys without waiting, and none can arrive that way\n";
    (void)!write(STDERR_FILENO, MESSAGE, sizeof(MESSAGE) - 1);
    EndRun(HOST_EXIT_INPUT_EXHAUSTED);
  }
}

// The index moves on before Type's body runs, so a notify function that lets the key timer fire
// finds the next step and not this one again.
void CONSOLE::TypeScripted() {
  LastTypedAt = NowNanoseconds();
  Type(Config.Keys[NextScriptKey++]);
}

// Starts the timer for an {after} step at the head of the script; KeyTimerArmed keeps a running
// timer from being set anew by each poll.
void CONSOLE::ArmTimedKey() {
  if (KeyTimerArmed || KeyTimer == nullptr || NextScriptKey >= Config.Keys.size()) return;
  const EFI_KEY_DATA& Step = Config.Keys[NextScriptKey];
  if (!IsKeyScriptAfter(Step)) return;
  EFI_BOOT_SERVICES* Bs = BootServices();
  if (Bs == nullptr) return;
  // Counted from the last typed key, not from now, so time the image has already used is part of
  // the delay. With a key typed at 1,000,000 ns, a step of 20 and a present time of 4,000,050, Due
  // is 21,000,000 and the remaining 16,999,950 ns round up to 170,000 units.
  UINT64 Due = LastTypedAt + Step.KeyState.KeyShiftState * 1'000'000ULL;
  UINT64 Now = NowNanoseconds();
  // The timer counts in 100 ns units; one due already fires at the next tick.
  UINT64 Delay = Due > Now ? (Due - Now + 99) / 100 : 1;
  // If the timer can't be set the flag stays false, and the next poll tries again.
  KeyTimerArmed = Bs->SetTimer(KeyTimer, TimerRelative, Delay) == EFI_SUCCESS;
}

// Passes the {after} step and types a key that directly follows it, even if the buffer still holds
// unread keys, which Poll would not do. Other kinds of step are left to Poll and LookForInput, or
// to a new timer.
VOID EFIAPI CONSOLE::TimedKeyNotify(EFI_EVENT, VOID* Context) {
  auto* Self = static_cast<CONSOLE*>(Context);
  Self->KeyTimerArmed = false;
  if (Self->Finished || Self->NextScriptKey >= Self->Config.Keys.size()) return;
  // The index still stands at the {after} step, because nothing else moves past one while its
  // timer runs.
  ++Self->NextScriptKey;
  // Makes {after} steps in a row add up: 100 and then 200 end about 100 and 300 ms after the last
  // key.
  Self->LastTypedAt = NowNanoseconds();
  const std::vector<EFI_KEY_DATA>& Keys = Self->Config.Keys;
  if (Self->NextScriptKey < Keys.size() && IsKeyStep(Keys[Self->NextScriptKey])) Self->TypeScripted();
  Self->ArmTimedKey();
}

bool CONSOLE::InputMayArrive() const {
  if (!Buffer.empty()) return true;
  // At the end of the terminal's input the decoder may still hold something that becomes a key.
  if (Config.Terminal == CONSOLE_TERMINAL::INTERACTIVE) return !Terminal.EndOfInput() || Decoder.Pending();
  // A pointer report nobody reads holds every later step back.
  return !PointerPending() && NextScriptKey < Config.Keys.size();
}

// Never blocks: with no key it returns EFI_NOT_READY, leaves *Key alone and counts the look, while
// a key found clears the count.
EFI_STATUS CONSOLE::ReadKey(EFI_KEY_DATA* Key) {
  LookForInput();
  if (Buffer.empty()) {
    NoteEmptyLook();
    return EFI_NOT_READY;
  }
  EmptyReads = 0;
  *Key = Buffer.front();
  Buffer.pop_front();
  return EFI_SUCCESS;
}

void CONSOLE::ResetInput() {
  // Keys of a script are never thrown away: a test's keys must all arrive,
  // whenever the image chooses to reset its input.
  if (Config.Terminal == CONSOLE_TERMINAL::INTERACTIVE) Buffer.clear();
}

EFI_STATUS EFIAPI CONSOLE::InReset(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, BOOLEAN) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  Self->ResetInput();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CONSOLE::InExReset(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, BOOLEAN) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  Self->ResetInput();
  return EFI_SUCCESS;
}

// Reads from the same buffer as ReadKeyStrokeEx, so a key taken by one is gone for the other. Key
// is written only on success.
EFI_STATUS EFIAPI CONSOLE::ReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, EFI_INPUT_KEY* Key) {
  CONSOLE* Self = From(This);
  if (Self == nullptr || Key == nullptr) return EFI_INVALID_PARAMETER;
  EFI_KEY_DATA Data;
  EFI_STATUS Status = Self->ReadKey(&Data);
  if (!EFI_ERROR(Status)) *Key = PlainKey(Data);
  return Status;
}

EFI_STATUS EFIAPI CONSOLE::ReadKeyStrokeEx(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, EFI_KEY_DATA* KeyData) {
  CONSOLE* Self = From(This);
  if (Self == nullptr || KeyData == nullptr) return EFI_INVALID_PARAMETER;
  return Self->ReadKey(KeyData);
}

// Refuses a state without the valid bit and drops bits it doesn't know. The new state shows in
// keys typed from now on; those already buffered keep the state they were given.
EFI_STATUS EFIAPI CONSOLE::SetState(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, EFI_KEY_TOGGLE_STATE* KeyToggleState) {
  CONSOLE* Self = From(This);
  if (Self == nullptr || KeyToggleState == nullptr) return EFI_INVALID_PARAMETER;
  if ((*KeyToggleState & EFI_TOGGLE_STATE_VALID) == 0) return EFI_UNSUPPORTED;
  Self->ToggleState = static_cast<EFI_KEY_TOGGLE_STATE>(
      EFI_TOGGLE_STATE_VALID | (*KeyToggleState & (EFI_KEY_STATE_EXPOSED | EFI_SCROLL_LOCK_ACTIVE |
                                                   EFI_NUM_LOCK_ACTIVE | EFI_CAPS_LOCK_ACTIVE)));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CONSOLE::RegisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, EFI_KEY_DATA* KeyData,
                                             EFI_KEY_NOTIFY_FUNCTION Function, VOID** NotifyHandle) {
  CONSOLE* Self = From(This);
  if (Self == nullptr || KeyData == nullptr || Function == nullptr || NotifyHandle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  // Registering the same function for the same key again returns the first handle, so one
  // unregister call removes it.
  for (const auto& Notify : Self->Notifies) {
    if (Notify->Function == Function && SameKeyData(Notify->KeyData, *KeyData)) {
      *NotifyHandle = Notify.get();
      return EFI_SUCCESS;
    }
  }
  // The handle is the address of the entry itself. Each entry has its own allocation, so handles
  // stay valid when the vector grows.
  auto Notify = std::make_unique<NOTIFY>(NOTIFY{*KeyData, Function});
  *NotifyHandle = Notify.get();
  Self->Notifies.push_back(std::move(Notify));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CONSOLE::UnregisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, VOID* NotificationHandle) {
  CONSOLE* Self = From(This);
  if (Self == nullptr || NotificationHandle == nullptr) return EFI_INVALID_PARAMETER;
  // The handle is only compared with known entries and not dereferenced, so one that matches none
  // is turned down with an error.
  auto Found = std::find_if(Self->Notifies.begin(), Self->Notifies.end(),
                            [&](const auto& Notify) { return Notify.get() == NotificationHandle; });
  if (Found == Self->Notifies.end()) return EFI_INVALID_PARAMETER;
  Self->Notifies.erase(Found);
  return EFI_SUCCESS;
}

// An image that only checks the key event in a loop (a full-screen editor
// polling between redraws) is caught as one that reads in a loop.
VOID EFIAPI CONSOLE::WaitNotify(EFI_EVENT Event, VOID* Context) {
  auto* Self = static_cast<CONSOLE*>(Context);
  Self->LookForInput();
  // The key stays in the buffer for the image's own read; the event only tells that one is there.
  if (!Self->Buffer.empty()) {
    if (EFI_BOOT_SERVICES* Bs = BootServices()) (void)Bs->SignalEvent(Event);
  } else {
    Self->NoteEmptyLook();
  }
}

// Calls Poll and not LookForInput, so polls made by the core take no {screen} snapshots.
void CONSOLE::PollSource(void* Context) { static_cast<CONSOLE*>(Context)->Poll(); }

bool CONSOLE::InputSource(void* Context) { return static_cast<CONSOLE*>(Context)->InputMayArrive(); }

void CONSOLE::ShutdownHook(void* Context) { static_cast<CONSOLE*>(Context)->Finish(); }

// ---------------------------------------------------------------------------
// Output

void CONSOLE::Record(const CHAR16* String) {
  // Works on the string before the screen has seen it, so the transcript holds the text whatever
  // status the screen returns.
  std::string Text;
  for (const CHAR16* P = String; *P != 0; ++P) AppendUtf8(Text, *P);
  if (TranscriptFile != nullptr) {
    // Flushed at once, so that a run that crashes still leaves all it printed.
    std::fwrite(Text.data(), 1, Text.size(), TranscriptFile);
    std::fflush(TranscriptFile);
  } else {
    TranscriptText += Text;
  }
  if (Config.Terminal == CONSOLE_TERMINAL::ECHO) {
    std::fwrite(Text.data(), 1, Text.size(), stdout);
    std::fflush(stdout);
  }
}

// Does nothing in the other terminal modes, so callers can use it after each change without
// checking the mode.
void CONSOLE::Painted() {
  if (Config.Terminal == CONSOLE_TERMINAL::INTERACTIVE) Terminal.Paint(TheScreen);
}

EFI_STATUS EFIAPI CONSOLE::OutReset(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, BOOLEAN) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  Self->TheScreen.Reset();
  Self->Painted();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CONSOLE::OutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const CHAR16* String) {
  CONSOLE* Self = From(This);
  if (Self == nullptr || String == nullptr) return EFI_INVALID_PARAMETER;
  Self->Record(String);
  // An image that prints between its reads is not stuck in a read loop.
  Self->EmptyReads = 0;
  // A rate of zero costs no time. Otherwise 80 characters at 9600 baud take 80 * 10 *
  // 1,000,000,000 / 9600 = 83,333,333 ns of firmware time, spent before the text gets to the
  // screen. Multiplying first keeps the fraction of a bit time from being lost.
  if (Self->Config.Baud != 0) {
    UINT64 Characters = 0;
    for (const CHAR16* P = String; *P != 0; ++P) ++Characters;
    // A start bit, eight data bits and a stop bit each.
    SpendTime(Characters * 10 * 1'000'000'000ULL / Self->Config.Baud);
  }
  EFI_STATUS Status = Self->TheScreen.OutputString(String);
  Self->Painted();
  return Status;
}

// Only asks the screen model; nothing is recorded or painted.
EFI_STATUS EFIAPI CONSOLE::TestString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const CHAR16* String) {
  CONSOLE* Self = From(This);
  if (Self == nullptr || String == nullptr) return EFI_INVALID_PARAMETER;
  return Self->TheScreen.TestString(String);
}

EFI_STATUS EFIAPI CONSOLE::QueryMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN ModeNumber, UINTN* Columns,
                                     UINTN* Rows) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  return Self->TheScreen.QueryMode(ModeNumber, Columns, Rows);
}

EFI_STATUS EFIAPI CONSOLE::SetMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN ModeNumber) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  EFI_STATUS Status = Self->TheScreen.SetMode(ModeNumber);
  Self->Painted();
  return Status;
}

// No repaint is needed, as the attribute applies to what is printed or cleared later.
EFI_STATUS EFIAPI CONSOLE::SetAttribute(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Attribute) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  return Self->TheScreen.SetAttribute(Attribute);
}

EFI_STATUS EFIAPI CONSOLE::ClearScreen(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  EFI_STATUS Status = Self->TheScreen.ClearScreen();
  Self->Painted();
  return Status;
}

EFI_STATUS EFIAPI CONSOLE::SetCursorPosition(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Column, UINTN Row) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  EFI_STATUS Status = Self->TheScreen.SetCursorPosition(Column, Row);
  Self->Painted();
  return Status;
}

EFI_STATUS EFIAPI CONSOLE::EnableCursor(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, BOOLEAN Visible) {
  CONSOLE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  EFI_STATUS Status = Self->TheScreen.EnableCursor(Visible);
  Self->Painted();
  return Status;
}

// ---------------------------------------------------------------------------
// The console of the run

namespace {
// Returns a reference so that the slot can be assigned. It owns the console from InstallConsole's
// release until the uninstall handler deletes it.
CONSOLE*& ActiveConsole() {
  static CONSOLE* Console = nullptr;
  return Console;
}
}  // namespace

bool StdioIsTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

EFI_STATUS InstallConsole(const CONSOLE_CONFIG& Config) {
  if (ActiveConsole() != nullptr) return EFI_ALREADY_STARTED;
  CONSOLE_CONFIG Chosen = Config;
  // As U-Boot does at a terminal: the terminal's size, smaller or larger
  // than 80x25, gives the console a mode of its own to start in, unless
  // --screen chose one.
  winsize Size{};
  // Columns of zero means that no size was chosen. If the size can't be read or lies outside 1 to
  // 1000, the configuration is used as it is.
  if (Chosen.Terminal == CONSOLE_TERMINAL::INTERACTIVE && Chosen.Columns == 0 &&
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &Size) == 0 && Size.ws_col >= 1 && Size.ws_row >= 1 && Size.ws_col <= 1000 &&
      Size.ws_row <= 1000) {
    Chosen.Columns = Size.ws_col;
    Chosen.Rows = Size.ws_row;
  }
  auto Console = std::make_unique<CONSOLE>(Chosen);
  EFI_STATUS Status = Console->Install();
  // The unique_ptr destroys the half-made console here, and the slot stays null, so a later call
  // may try again.
  if (EFI_ERROR(Status)) return Status;
  ActiveConsole() = Console.release();
  // The slot is emptied before the teardown, so the functions below give empty strings from then
  // on and not a console that is going away.
  AtUninstall([] {
    CONSOLE* Console = ActiveConsole();
    ActiveConsole() = nullptr;
    Console->Uninstall();
    delete Console;
  });
  return EFI_SUCCESS;
}

// Empty when no console is active; a caller that wants the last screen has to ask before the
// uninstall handlers run.
std::string ConsoleScreenDump() {
  CONSOLE* Console = ActiveConsole();
  return Console == nullptr ? std::string() : Console->Screen().Dump();
}

std::string ConsoleScreenAttributes() {
  CONSOLE* Console = ActiveConsole();
  return Console == nullptr ? std::string() : Console->Screen().AttributeDump();
}

std::string ConsoleTranscript() {
  CONSOLE* Console = ActiveConsole();
  return Console == nullptr ? std::string() : Console->Transcript();
}

}  // namespace hostfw
