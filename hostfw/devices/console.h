// The console: Simple Text Input and Input Ex on a console-in handle, Simple
// Text Output on a console-out handle (standard error shares it), over one
// screen model. Keys come from the key script or from the terminal; printed
// text goes to the screen, the transcript and, depending on the terminal mode,
// to stdout.
#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostfw/devices/devices.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/screen.h"
#include "hostfw/devices/scripted_pointer.h"
#include "hostfw/devices/terminal.h"
#include "hostfw/devices/terminal_keys.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace hostfw {

class CONSOLE {
 public:
  // A scripted run ends after this many looks for a key in a row
  // (ReadKeyStroke, or a check of the key event, with nothing printed between
  // them) found nothing: with the script used up, or
  // held by a {wait} that only firmware waits can end, an image polling in a
  // busy loop would otherwise never end.
  static constexpr UINT64 MAX_EMPTY_READS = 100000;

  explicit CONSOLE(const CONSOLE_CONFIG& Config);
  CONSOLE(const CONSOLE&) = delete;
  CONSOLE& operator=(const CONSOLE&) = delete;
  ~CONSOLE();

  // Creates the key events, installs the protocols on their handles, and hooks
  // the console into the core (console slots, poll source, input source,
  // shutdown hook).
  EFI_STATUS Install();
  void Uninstall();

  // Writes the screen dump and the rest of the transcript, restores the terminal.
  void Finish();

  SCREEN& Screen() { return TheScreen; }
  std::string Transcript();

  // Types the next key when the input buffer is empty (script), or takes what
  // the terminal sent; key-notify functions run for each key typed.
  void Poll();
  bool InputMayArrive() const;

  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* TextIn() { return &In.Protocol; }
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* TextInEx() { return &InEx.Protocol; }
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* TextOut() { return &Out.Protocol; }

 private:
  struct TEXT_IN {
    EFI_SIMPLE_TEXT_INPUT_PROTOCOL Protocol;
    CONSOLE* Owner;
  };
  struct TEXT_IN_EX {
    EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL Protocol;
    CONSOLE* Owner;
  };
  struct TEXT_OUT {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Protocol;
    CONSOLE* Owner;
  };
  struct NOTIFY {
    EFI_KEY_DATA KeyData;
    EFI_KEY_NOTIFY_FUNCTION Function;
  };

  static CONSOLE* From(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This);
  static CONSOLE* From(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This);
  static CONSOLE* From(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This);

  static EFI_STATUS EFIAPI InReset(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, BOOLEAN ExtendedVerification);
  static EFI_STATUS EFIAPI ReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, EFI_INPUT_KEY* Key);
  static EFI_STATUS EFIAPI InExReset(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, BOOLEAN ExtendedVerification);
  static EFI_STATUS EFIAPI ReadKeyStrokeEx(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, EFI_KEY_DATA* KeyData);
  static EFI_STATUS EFIAPI SetState(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, EFI_KEY_TOGGLE_STATE* KeyToggleState);
  static EFI_STATUS EFIAPI RegisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, EFI_KEY_DATA* KeyData,
                                             EFI_KEY_NOTIFY_FUNCTION Function, VOID** NotifyHandle);
  static EFI_STATUS EFIAPI UnregisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* This, VOID* NotificationHandle);
  static VOID EFIAPI WaitNotify(EFI_EVENT Event, VOID* Context);

  static EFI_STATUS EFIAPI OutReset(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, BOOLEAN ExtendedVerification);
  static EFI_STATUS EFIAPI OutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const CHAR16* String);
  static EFI_STATUS EFIAPI TestString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const CHAR16* String);
  static EFI_STATUS EFIAPI QueryMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN ModeNumber, UINTN* Columns,
                                     UINTN* Rows);
  static EFI_STATUS EFIAPI SetMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN ModeNumber);
  static EFI_STATUS EFIAPI SetAttribute(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Attribute);
  static EFI_STATUS EFIAPI ClearScreen(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This);
  static EFI_STATUS EFIAPI SetCursorPosition(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Column, UINTN Row);
  static EFI_STATUS EFIAPI EnableCursor(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, BOOLEAN Visible);

  static VOID EFIAPI TimedKeyNotify(EFI_EVENT Event, VOID* Context);
  static void PollSource(void* Context);
  static bool InputSource(void* Context);
  static void ShutdownHook(void* Context);

  void Type(EFI_KEY_DATA Key);
  // The image looks for a key: the {screen} steps due now are taken, then
  // the next step is typed as Poll types it.
  void LookForInput();
  // A look that found no key: ends the run once looks keep finding none
  // where none can come (MAX_EMPTY_READS).
  void NoteEmptyLook();
  bool PointerPending() const;
  std::vector<PROTOCOL_ENTRY> InProtocols();
  void TypeScripted();
  void ArmTimedKey();
  EFI_STATUS ReadKey(EFI_KEY_DATA* Key);
  void ResetInput();
  void Record(const CHAR16* String);
  void Painted();

  CONSOLE_CONFIG Config;
  SCREEN TheScreen;
  TERMINAL Terminal;
  TERMINAL_KEY_DECODER Decoder;
  TEXT_IN In{};
  TEXT_IN_EX InEx{};
  TEXT_OUT Out{};

  size_t NextScriptKey = 0;
  // When the {wait} step at NextScriptKey ends (firmware time).
  std::optional<UINT64> WaitUntil;
  // The timer of an {after} step at NextScriptKey, armed while it runs; the
  // firmware time at which the last scripted key was typed, which {after}
  // counts from.
  EFI_EVENT KeyTimer = nullptr;
  bool KeyTimerArmed = false;
  UINT64 LastTypedAt = 0;
  std::deque<EFI_KEY_DATA> Buffer;
  UINT64 EmptyReads = 0;
  UINT64 LastEmptyRead = 0;
  bool Polling = false;
  EFI_KEY_TOGGLE_STATE ToggleState = EFI_TOGGLE_STATE_VALID;
  std::vector<std::unique_ptr<NOTIFY>> Notifies;
  // Only when the script has pointer steps.
  std::unique_ptr<SCRIPTED_POINTER> Pointer;
  std::vector<std::string> ScreenSnapshots;
  std::vector<std::string> AttributeSnapshots;

  std::string TranscriptText;
  std::FILE* TranscriptFile = nullptr;
  bool Finished = false;

  std::vector<UINT8> InPath;
  std::vector<UINT8> OutPath;
  EFI_HANDLE InHandle = nullptr;
  EFI_HANDLE OutHandle = nullptr;
  bool Installed = false;
};

}  // namespace hostfw
