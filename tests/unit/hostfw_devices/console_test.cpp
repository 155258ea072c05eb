// The console through its protocols, in the firmware fixture: scripted keys
// typed one at a time, key notification, the end of input, and what printing
// leaves on the screen and in the transcript.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "hostfw/core/host_services.h"
#include "hostfw/devices/devices.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/simple_pointer.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace hostfw {
namespace {

// Notify functions receive only the key, with no context pointer, so their results go into
// globals. Each test that reads one sets it to 0 first.
int gCtrlCNotifies;
int gEscNotifies;
CHAR16 gControlCharacterSeen;

EFI_STATUS EFIAPI CountCtrlC(EFI_KEY_DATA*) {
  ++gCtrlCNotifies;
  return EFI_SUCCESS;
}

// Keeps the character in the form the notification delivered, which may differ from what a later
// read returns.
EFI_STATUS EFIAPI SeeControlCharacter(EFI_KEY_DATA* Key) {
  gControlCharacterSeen = Key->Key.UnicodeChar;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CountEsc(EFI_KEY_DATA*) {
  ++gEscNotifies;
  return EFI_SUCCESS;
}

// Base for the console tests. Derived fixtures fill in the members in their constructors, since
// ConsoleConfig turns them into the console's settings and a later change would not reach a
// configuration already returned.
class CONSOLE_TEST : public FIRMWARE_TEST {
 protected:
  CONSOLE_CONFIG ConsoleConfig() const override {
    CONSOLE_CONFIG Config;
    std::string Error;
    // A script that does not parse fails the test here with the parser's message, instead of
    // showing up later as missing keys.
    EXPECT_TRUE(ParseKeyScript(Script, KEY_SCRIPT_SYNTAX::TEXT, &Config.Keys, &Error, Profile)) << Error;
    Config.Profile = Profile;
    Config.Baud = Baud;
    Config.Columns = Columns;
    Config.Rows = Rows;
    Config.TranscriptPath = TranscriptPath;
    Config.ScreenDumpPath = ScreenDumpPath;
    return Config;
  }

  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* InEx() {
    VOID* Interface = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. On failure the result is null.
    EXPECT_EQ(BS()->HandleProtocol(ST()->ConsoleInHandle, &EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::GUID, &Interface),
              EFI_SUCCESS);
    return static_cast<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*>(Interface);
  }

  std::string Script;
  KEY_PROFILE Profile = KEY_PROFILE::PC;
  UINT64 Baud = 0;
  UINTN Columns = 0;
  UINTN Rows = 0;
  std::string TranscriptPath;
  std::string ScreenDumpPath;
};

class SCRIPTED_CONSOLE_TEST : public CONSOLE_TEST {
 protected:
  SCRIPTED_CONSOLE_TEST() { Script = "a{ctrl-c}{esc}"; }
};

TEST_F(SCRIPTED_CONSOLE_TEST, KeysArriveOneAtATimeAndNotifyWhenTyped) {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Ex = InEx();
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In = ST()->ConIn;
  gCtrlCNotifies = 0;
  gEscNotifies = 0;
  EFI_KEY_DATA CtrlC{};
  // Ctrl-C can be registered as the letter with the control state or, further down, as the
  // character 0x0003. The one typed key has to match both.
  CtrlC.Key.UnicodeChar = u'c';
  CtrlC.KeyState.KeyShiftState = EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED;
  EFI_KEY_DATA Esc{};
  Esc.Key.ScanCode = SCAN_ESC;
  VOID* CtrlCHandle = nullptr;
  VOID* EscHandle = nullptr;
  VOID* ControlHandle = nullptr;
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &CtrlC, CountCtrlC, &CtrlCHandle), EFI_SUCCESS);
  EFI_KEY_DATA Control = CtrlC;
  Control.Key.UnicodeChar = 0x0003;
  gControlCharacterSeen = 0;
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &Control, SeeControlCharacter, &ControlHandle), EFI_SUCCESS);
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &Esc, CountEsc, &EscHandle), EFI_SUCCESS);

  // A check types the first key; the second waits until the first is read.
  EXPECT_EQ(BS()->CheckEvent(In->WaitForKey), EFI_SUCCESS);
  // The second check finds the same unread key and must not type the next one, so the Ctrl-C count
  // is still 0.
  EXPECT_EQ(BS()->CheckEvent(Ex->WaitForKeyEx), EFI_SUCCESS);
  EXPECT_EQ(gCtrlCNotifies, 0);
  EFI_KEY_DATA Key{};
  ASSERT_EQ(Ex->ReadKeyStrokeEx(Ex, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.UnicodeChar, u'a');
  EXPECT_EQ(Key.KeyState.KeyShiftState, EFI_SHIFT_STATE_VALID);
  EXPECT_EQ(Key.KeyState.KeyToggleState, EFI_TOGGLE_STATE_VALID);

  // The Ctrl-C notify runs as the key is typed, before anyone reads it, and
  // the key is still queued; plain ReadKeyStroke shows it as 0x0003.
  UINTN Index = 99;
  // Reading 'a' made room for Ctrl-C, and this wait types it. Index starts at 99, so the 0 was
  // really written by the call.
  EXPECT_EQ(BS()->WaitForEvent(1, &In->WaitForKey, &Index), EFI_SUCCESS);
  EXPECT_EQ(Index, 0u);
  EXPECT_EQ(gCtrlCNotifies, 1);
  // The registration for the control character is given that form.
  EXPECT_EQ(gControlCharacterSeen, 0x0003);
  EXPECT_EQ(Ex->UnregisterKeyNotify(Ex, ControlHandle), EFI_SUCCESS);
  EFI_INPUT_KEY Plain{};
  ASSERT_EQ(In->ReadKeyStroke(In, &Plain), EFI_SUCCESS);
  EXPECT_EQ(Plain.UnicodeChar, 0x0003);
  EXPECT_EQ(Plain.ScanCode, SCAN_NULL);

  // An unregistered notify no longer fires.
  ASSERT_EQ(Ex->UnregisterKeyNotify(Ex, EscHandle), EFI_SUCCESS);
  // The handle died with the first call, so using it again is an error.
  EXPECT_EQ(Ex->UnregisterKeyNotify(Ex, EscHandle), EFI_INVALID_PARAMETER);
  // Esc is typed only now, after its notify was removed, which is why the count stays 0.
  ASSERT_EQ(In->ReadKeyStroke(In, &Plain), EFI_SUCCESS);
  EXPECT_EQ(Plain.ScanCode, SCAN_ESC);
  EXPECT_EQ(gEscNotifies, 0);
  // With the script used up, a single read just reports that there is no key. The run ends only
  // when the image waits or keeps asking.
  EXPECT_EQ(In->ReadKeyStroke(In, &Plain), EFI_NOT_READY);
  EXPECT_EQ(Ex->UnregisterKeyNotify(Ex, CtrlCHandle), EFI_SUCCESS);

  // Nothing can arrive any more: a wait for a key ends the run.
  EXPECT_EQ(RunUntilEnd([&] { (void)BS()->WaitForEvent(1, &In->WaitForKey, &Index); }), HOST_EXIT_INPUT_EXHAUSTED);
}

TEST_F(SCRIPTED_CONSOLE_TEST, ToggleStateAndRegistrationChecks) {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Ex = InEx();
  EFI_KEY_TOGGLE_STATE Toggle = EFI_CAPS_LOCK_ACTIVE;
  // The state lacks the valid bit and is refused; with that bit added below it is accepted.
  EXPECT_EQ(Ex->SetState(Ex, &Toggle), EFI_UNSUPPORTED);
  Toggle = EFI_TOGGLE_STATE_VALID | EFI_NUM_LOCK_ACTIVE;
  EXPECT_EQ(Ex->SetState(Ex, &Toggle), EFI_SUCCESS);
  EFI_KEY_DATA Key{};
  ASSERT_EQ(Ex->ReadKeyStrokeEx(Ex, &Key), EFI_SUCCESS);
  // The toggle state that was set is reported with keys typed afterwards.
  EXPECT_EQ(Key.KeyState.KeyToggleState, EFI_TOGGLE_STATE_VALID | EFI_NUM_LOCK_ACTIVE);
  EXPECT_EQ(Ex->ReadKeyStrokeEx(Ex, nullptr), EFI_INVALID_PARAMETER);

  // Registering the same key and function twice hands back the same handle.
  EFI_KEY_DATA CtrlC{};
  CtrlC.Key.UnicodeChar = 0x0003;
  VOID* First = nullptr;
  VOID* Second = nullptr;
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &CtrlC, CountCtrlC, &First), EFI_SUCCESS);
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &CtrlC, CountCtrlC, &Second), EFI_SUCCESS);
  // The handle stands for the pair of key and function, so no second registration is made that
  // would need its own removal.
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Ex->RegisterKeyNotify(Ex, &CtrlC, nullptr, &Second), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Ex->UnregisterKeyNotify(Ex, First), EFI_SUCCESS);
}

class WAITING_CONSOLE_TEST : public CONSOLE_TEST {
 protected:
  // The numbers are milliseconds of firmware time.
  WAITING_CONSOLE_TEST() { Script = "a{wait 500}b{wait 150}c{wait 10}d"; }
};

TEST_F(WAITING_CONSOLE_TEST, WaitStepsHoldKeysUntilFirmwareTimePasses) {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In = ST()->ConIn;
  EFI_INPUT_KEY Key{};
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'a');
  EXPECT_EQ(In->ReadKeyStroke(In, &Key), EFI_NOT_READY);
  // Stall counts microseconds, so this passes 400 of the 500 ms and leaves about 100.
  ASSERT_EQ(BS()->Stall(400000), EFI_SUCCESS);
  EXPECT_EQ(In->ReadKeyStroke(In, &Key), EFI_NOT_READY);

  // A timer shorter than the rest of the wait fires before the key comes.
  EFI_EVENT Timer = nullptr;
  ASSERT_EQ(BS()->CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &Timer), EFI_SUCCESS);
  // Timer units are 100 ns: 50 * 10000 is 50 ms, half of what is left of the wait step.
  ASSERT_EQ(BS()->SetTimer(Timer, TimerRelative, 50 * 10000), EFI_SUCCESS);
  EFI_EVENT Events[2] = {In->WaitForKey, Timer};
  UINTN Index = 99;
  ASSERT_EQ(BS()->WaitForEvent(2, Events, &Index), EFI_SUCCESS);
  EXPECT_EQ(Index, 1u);
  // Then the key ends the next wait, once the wait step is over.
  ASSERT_EQ(BS()->WaitForEvent(1, Events, &Index), EFI_SUCCESS);
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'b');
  EXPECT_EQ(BS()->CloseEvent(Timer), EFI_SUCCESS);

  // Reading in a loop that stalls between reads gets past a wait step, however
  // short its stalls.
  UINT64 Reads = 0;
  while (In->ReadKeyStroke(In, &Key) == EFI_NOT_READY) {
    ++Reads;
    // Each stall is 1 microsecond, so the 150 ms step takes up to about 150,000 rounds. The bound
    // of 120,000 below leaves room for time that passes in other ways.
    ASSERT_EQ(BS()->Stall(1), EFI_SUCCESS);
  }
  EXPECT_EQ(Key.UnicodeChar, u'c');
  EXPECT_GT(Reads, 120000u);

  // Reading in a loop that never waits cannot get past a wait step.
  EXPECT_EQ(RunUntilEnd([&] {
              while (In->ReadKeyStroke(In, &Key) == EFI_NOT_READY) {
              }
            }),
            HOST_EXIT_INPUT_EXHAUSTED);
}

// An "after" step counts from the key before it and does not wait for that key to be read. At 1000
// baud each printed character takes up firmware time as well.
class CLOCK_KEYS_CONSOLE_TEST : public CONSOLE_TEST {
 protected:
  CLOCK_KEYS_CONSOLE_TEST() {
    Script = "a{after 300}{ctrl-c}{after 200}{esc}";
    Baud = 1000;
  }
};

TEST_F(CLOCK_KEYS_CONSOLE_TEST, KeysOnTheClockArriveWhileTheImageDoesOtherThings) {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Ex = InEx();
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In = ST()->ConIn;
  gCtrlCNotifies = 0;
  gEscNotifies = 0;
  EFI_KEY_DATA CtrlC = {{SCAN_NULL, 0x0003}, {EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED, 0}};
  // No shift state is given for Esc, and the plain key still matches.
  EFI_KEY_DATA Esc = {{SCAN_ESC, 0}, {0, 0}};
  VOID* CtrlCHandle = nullptr;
  VOID* EscHandle = nullptr;
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &CtrlC, CountCtrlC, &CtrlCHandle), EFI_SUCCESS);
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &Esc, CountEsc, &EscHandle), EFI_SUCCESS);
  EFI_INPUT_KEY Key{};
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  // Zero point for the times below: Ctrl-C is due at 300 ms and Esc at 500 ms.
  const UINT64 Typed = NowNanoseconds();

  // Printing on a 1000-baud line takes 10 ms a character; the key comes 300 ms
  // after the one before, while a stall runs, and nothing reads it.
  ASSERT_EQ(ST()->ConOut->OutputString(ST()->ConOut, u"0123456789"), EFI_SUCCESS);
  EXPECT_EQ(NowNanoseconds() - Typed, 100'000'000u);
  // Time is now 100 + 199 = 299 ms, just before Ctrl-C is due. The next stall takes it to 301.
  ASSERT_EQ(BS()->Stall(199'000), EFI_SUCCESS);
  EXPECT_EQ(gCtrlCNotifies, 0);
  ASSERT_EQ(BS()->Stall(2'000), EFI_SUCCESS);
  EXPECT_EQ(gCtrlCNotifies, 1);
  // The next one comes on time although the first is still unread; a wait
  // for a key ends when it does.
  UINTN Index = 99;
  // Ctrl-C is already queued, so this returns without time passing. The total of 301 + 200 = 501
  // ms checked below depends on that.
  ASSERT_EQ(BS()->WaitForEvent(1, &In->WaitForKey, &Index), EFI_SUCCESS);
  ASSERT_EQ(BS()->Stall(200'000), EFI_SUCCESS);
  EXPECT_EQ(gEscNotifies, 1);
  EXPECT_EQ(NowNanoseconds() - Typed, 501'000'000u);
  // Both keys were queued unread and come out in the order they were typed.
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, 0x0003);
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.ScanCode, SCAN_ESC);
  EXPECT_EQ(Ex->UnregisterKeyNotify(Ex, CtrlCHandle), EFI_SUCCESS);
  EXPECT_EQ(Ex->UnregisterKeyNotify(Ex, EscHandle), EFI_SUCCESS);
}

// The script is the raw control byte instead of a named key, typed under the U-Boot key profile.
class UBOOT_CONSOLE_TEST : public CONSOLE_TEST {
 protected:
  UBOOT_CONSOLE_TEST() {
    Script = "\x03";
    Profile = KEY_PROFILE::UBOOT;
  }
};

TEST_F(UBOOT_CONSOLE_TEST, CtrlCNotifiesOnlyTheControlCharacter) {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Ex = InEx();
  gCtrlCNotifies = 0;
  gControlCharacterSeen = 0;
  EFI_KEY_DATA Letter = {{SCAN_NULL, u'c'}, {EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED, 0}};
  EFI_KEY_DATA Control = {{SCAN_NULL, 0x0003}, {EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED, 0}};
  VOID* LetterHandle = nullptr;
  VOID* ControlHandle = nullptr;
  // Both forms are registered as in the scripted test, but under this profile only the one for
  // 0x0003 may fire.
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &Letter, CountCtrlC, &LetterHandle), EFI_SUCCESS);
  ASSERT_EQ(Ex->RegisterKeyNotify(Ex, &Control, SeeControlCharacter, &ControlHandle), EFI_SUCCESS);
  EFI_KEY_DATA Key{};
  ASSERT_EQ(Ex->ReadKeyStrokeEx(Ex, &Key), EFI_SUCCESS);
  // The read returns the letter with the control state although the notification was given 0x0003,
  // so the two forms differ for one and the same key.
  EXPECT_EQ(Key.Key.UnicodeChar, u'c');
  EXPECT_EQ(Key.KeyState.KeyShiftState, EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED);
  EXPECT_EQ(gCtrlCNotifies, 0);
  EXPECT_EQ(gControlCharacterSeen, 0x0003);
  EXPECT_EQ(Ex->UnregisterKeyNotify(Ex, LetterHandle), EFI_SUCCESS);
  EXPECT_EQ(Ex->UnregisterKeyNotify(Ex, ControlHandle), EFI_SUCCESS);
}

// The script is empty here, so no key can come and the loop could otherwise run forever.
TEST_F(CONSOLE_TEST, AnImageReadingInABusyLoopEndsTheRun) {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In = ST()->ConIn;
  UINT64 Reads = 0;
  int Code = RunUntilEnd([&] {
    EFI_INPUT_KEY Key;
    for (;;) {
      ++Reads;
      // Leaves the loop on any other status, so that an unexpected result shows as a wrong exit
      // code instead of a hang.
      if (In->ReadKeyStroke(In, &Key) != EFI_NOT_READY) return;
    }
  });
  EXPECT_EQ(Code, HOST_EXIT_INPUT_EXHAUSTED);
  // The run must not be ended too early: an image may poll at least 100,000 times first.
  EXPECT_GE(Reads, 100000u);
}

TEST_F(CONSOLE_TEST, AnImageCheckingTheKeyEventInABusyLoopEndsTheRun) {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Ex = InEx();
  int Code = RunUntilEnd([&] {
    for (;;) {
      if (BS()->CheckEvent(Ex->WaitForKeyEx) != EFI_NOT_READY) return;
      (void)BS()->Stall(50);
    }
  });
  EXPECT_EQ(Code, HOST_EXIT_INPUT_EXHAUSTED);
}

class POINTER_CONSOLE_TEST : public CONSOLE_TEST {
 protected:
  // Keys and pointer steps share one queue. A step at its head blocks all that follow until the
  // matching protocol reads it.
  POINTER_CONSOLE_TEST() { Script = "a{move 10 -16}{press}b{release}"; }

  EFI_SIMPLE_POINTER_PROTOCOL* Pointer() {
    VOID* Interface = nullptr;
    EXPECT_EQ(BS()->HandleProtocol(ST()->ConsoleInHandle, &EFI_SIMPLE_POINTER_PROTOCOL::GUID, &Interface),
              EFI_SUCCESS);
    return static_cast<EFI_SIMPLE_POINTER_PROTOCOL*>(Interface);
  }
};

TEST_F(POINTER_CONSOLE_TEST, EachStepIsOneReportAndHoldsTheStepsAfterIt) {
  EFI_SIMPLE_POINTER_PROTOCOL* Mouse = Pointer();
  ASSERT_NE(Mouse, nullptr);
  EXPECT_EQ(Mouse->Mode->ResolutionX, 8u);
  EXPECT_TRUE(Mouse->Mode->LeftButton);
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In = ST()->ConIn;
  EFI_SIMPLE_POINTER_STATE State{};
  EFI_INPUT_KEY Key{};
  // The key 'a' is at the head, so the pointer has nothing to report yet.
  EXPECT_EQ(Mouse->GetState(Mouse, &State), EFI_NOT_READY);
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'a');
  // The move waits for the pointer: no key comes until it is read.
  EXPECT_EQ(In->ReadKeyStroke(In, &Key), EFI_NOT_READY);
  UINTN Index = 9;
  ASSERT_EQ(BS()->WaitForEvent(1, &Mouse->WaitForInput, &Index), EFI_SUCCESS);
  ASSERT_EQ(Mouse->GetState(Mouse, &State), EFI_SUCCESS);
  EXPECT_EQ(State.RelativeMovementX, 10);
  EXPECT_EQ(State.RelativeMovementY, -16);
  EXPECT_FALSE(State.LeftButton);
  // The press is a report of its own: the movement is back to 0 rather than repeated, and only the
  // button has changed.
  ASSERT_EQ(Mouse->GetState(Mouse, &State), EFI_SUCCESS);
  EXPECT_EQ(State.RelativeMovementX, 0);
  EXPECT_TRUE(State.LeftButton);
  // The head is now the key 'b', which only a keyboard read can take.
  EXPECT_EQ(Mouse->GetState(Mouse, &State), EFI_NOT_READY);
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'b');
  // The release waits for a reader that never comes: a key wait ends the run.
  EXPECT_EQ(RunUntilEnd([&] { (void)BS()->WaitForEvent(1, &In->WaitForKey, &Index); }), HOST_EXIT_INPUT_EXHAUSTED);
}

TEST_F(SCRIPTED_CONSOLE_TEST, NoPointerWithoutPointerSteps) {
  VOID* Interface = nullptr;
  // The pointer protocol is offered only when the script has pointer steps, and this script has
  // none.
  EXPECT_EQ(BS()->HandleProtocol(ST()->ConsoleInHandle, &EFI_SIMPLE_POINTER_PROTOCOL::GUID, &Interface),
            EFI_UNSUPPORTED);
}

TEST_F(CONSOLE_TEST, PrintingReachesScreenAndTranscript) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = ST()->ConOut;
  EXPECT_EQ(ST()->StdErr, Out);
  EXPECT_EQ(Out->Mode->MaxMode, 4);
  // The colours must leave no trace in the transcript or the dump, which hold text only.
  ASSERT_EQ(Out->SetAttribute(Out, EfiTextAttr(EFI_WHITE, EFI_BLUE)), EFI_SUCCESS);
  ASSERT_EQ(Out->OutputString(Out, u"Hello \x2500\r\n"), EFI_SUCCESS);
  ASSERT_EQ(Out->SetCursorPosition(Out, 3, 2), EFI_SUCCESS);
  ASSERT_EQ(Out->OutputString(Out, u"x  "), EFI_SUCCESS);
  // Three characters from column 3 end at column 6, since blanks move the cursor too.
  EXPECT_EQ(Out->Mode->CursorColumn, 6);
  EXPECT_EQ(Out->Mode->CursorRow, 2);
  // Columns count from 0, so 80 is one past the last on an 80-column screen.
  EXPECT_EQ(Out->SetCursorPosition(Out, 80, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(Out->SetMode(Out, 9), EFI_UNSUPPORTED);

  // The transcript is the printed text in UTF-8: the cursor move is missing from it and the two
  // trailing blanks are kept.
  EXPECT_EQ(Transcript(), "Hello \xE2\x94\x80\r\nx  ");
  std::string Dump = ConsoleScreenDump();
  // The nested searches cut the dump after its third newline. The dump shows rows, so the skipped
  // row is empty, the 'x' is indented by three, and trailing blanks are gone.
  EXPECT_EQ(Dump.substr(0, Dump.find('\n', Dump.find('\n', Dump.find('\n') + 1) + 1) + 1),
            "Hello \xE2\x94\x80\n\n   x\n");

  // Both console handles carry device paths.
  for (EFI_HANDLE Handle : {ST()->ConsoleInHandle, ST()->ConsoleOutHandle}) {
    VOID* Path = nullptr;
    EXPECT_EQ(BS()->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Path), EFI_SUCCESS);
  }
}

class CONSOLE_FILES_TEST : public CONSOLE_TEST {
 protected:
  CONSOLE_FILES_TEST() {
    // mkdtemp writes the chosen name over the X characters, so the template must be a writable
    // array.
    char Template[] = "/tmp/hostfw-console-XXXXXX";
    Directory = mkdtemp(Template);
    TranscriptPath = Directory + "/transcript.txt";
    ScreenDumpPath = Directory + "/screen.txt";
    Columns = 20;
    Rows = 3;
  }
  // The files go first because rmdir removes only an empty directory.
  ~CONSOLE_FILES_TEST() override {
    std::remove(TranscriptPath.c_str());
    std::remove(ScreenDumpPath.c_str());
    rmdir(Directory.c_str());
  }
  // A file that cannot be opened reads as an empty string, so a missing file fails the comparison
  // rather than stopping the test.
  static std::string Read(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
  }
  std::string Directory;
};

TEST_F(CONSOLE_FILES_TEST, WritesTranscriptAndScreenDumpFiles) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = ST()->ConOut;
  UINTN Columns = 0;
  UINTN Rows = 0;
  ASSERT_EQ(Out->QueryMode(Out, static_cast<UINTN>(Out->Mode->Mode), &Columns, &Rows), EFI_SUCCESS);
  EXPECT_EQ(Columns, 20u);
  EXPECT_EQ(Rows, 3u);
  Out->OutputString(Out, u"one\r\ntwo\r\nthree\r\nfour\xE9");
  // The transcript file is complete while the console is still in use; the screen dump is checked
  // only after the devices are removed.
  EXPECT_EQ(Read(TranscriptPath), "one\r\ntwo\r\nthree\r\nfour\xC3\xA9");
  UninstallDevices();
  // Four lines were printed on three rows, so "one" has scrolled off.
  EXPECT_EQ(Read(ScreenDumpPath), "two\nthree\nfour\xC3\xA9\n");
}

class SCREEN_STEPS_TEST : public CONSOLE_FILES_TEST {
 protected:
  // Each screen step stores the screen as it is when the step is reached. Two in a row store the
  // same screen twice.
  SCREEN_STEPS_TEST() { Script = "x{screen}y{screen}{screen}"; }
};

TEST_F(SCREEN_STEPS_TEST, ScreenStepsTakeTheScreenWhenTheImageNextLooksForInput) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = ST()->ConOut;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* In = ST()->ConIn;
  EFI_INPUT_KEY Key{};
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  // A stall polls but does not look for input: the screen is taken after
  // this is printed.
  (void)BS()->Stall(10);
  Out->OutputString(Out, u"one");
  // This read first takes the screen with "one" and then goes on to type 'y'.
  ASSERT_EQ(In->ReadKeyStroke(In, &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'y');
  Out->OutputString(Out, u" two");
  // Both remaining steps are taken by this one read, after which the script is empty.
  EXPECT_EQ(In->ReadKeyStroke(In, &Key), EFI_NOT_READY);
  Out->OutputString(Out, u"\r\nend");
  UninstallDevices();
  // Four screens of three rows, with a form feed line between them: one from each of the three
  // steps and a last one, with "end", from removing the devices.
  EXPECT_EQ(Read(ScreenDumpPath), "one\n\n\n\f\none two\n\n\n\f\none two\n\n\n\f\none two\nend\n\n");
}

}  // namespace
}  // namespace hostfw
