// Test doubles for what the output and prompt code meets around it: the shell
// protocols (standard output that records what is written, arguments, the
// break event and page-break switch) and a console input that plays a key
// script. Each installs itself for its lifetime and restores what was there.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/system_table.h"
#include "shell/lib/library_state.h"

namespace argfmt_test {

// Binds a shell protocol and a parameters protocol whose standard output is a
// recording file: as when the shell redirected the command's output.
class FAKE_SHELL {
 public:
  explicit FAKE_SHELL(std::vector<std::u16string> Arguments = {u"cmd"}) : Arguments_(std::move(Arguments)) {
    Instance_ = this;
    Shell_.WriteFile = &WriteFile;
    Shell_.EnablePageBreak = &EnablePageBreak;
    (void)gBS->CreateEvent(0, 0, nullptr, nullptr, &Shell_.ExecutionBreak);
    for (std::u16string& Argument : Arguments_) Argv_.push_back(Argument.data());
    Parameters_.Argv = Argv_.data();
    Parameters_.Argc = Argv_.size();
    Parameters_.StdOut = &StdOutMarker_;
    SavedShell_ = gEfiShellProtocol;
    SavedParameters_ = gEfiShellParametersProtocol;
    gEfiShellProtocol = &Shell_;
    gEfiShellParametersProtocol = &Parameters_;
  }
  FAKE_SHELL(const FAKE_SHELL&) = delete;
  FAKE_SHELL& operator=(const FAKE_SHELL&) = delete;
  ~FAKE_SHELL() {
    gEfiShellProtocol = SavedShell_;
    gEfiShellParametersProtocol = SavedParameters_;
    (void)gBS->CloseEvent(Shell_.ExecutionBreak);
    Instance_ = nullptr;
  }

  const std::u16string& Output() const { return Output_; }
  // Each write as it arrived.
  const std::vector<std::u16string>& Writes() const { return Writes_; }
  UINTN PageBreakCalls() const { return PageBreakCalls_; }
  void SignalBreak() { (void)gBS->SignalEvent(Shell_.ExecutionBreak); }
  void FailWritesAfter(UINTN Count) { WritesLeft_ = Count; }

 private:
  static EFI_STATUS EFIAPI WriteFile(SHELL_FILE_HANDLE Handle, UINTN* Size, VOID* Buffer) {
    if (Handle != &Instance_->StdOutMarker_) return EFI_INVALID_PARAMETER;
    if (Instance_->WritesLeft_ == 0) return EFI_DEVICE_ERROR;
    if (Instance_->WritesLeft_ != static_cast<UINTN>(-1)) --Instance_->WritesLeft_;
    std::u16string Text(static_cast<const char16_t*>(Buffer), *Size / sizeof(CHAR16));
    Instance_->Output_ += Text;
    Instance_->Writes_.push_back(Text);
    return EFI_SUCCESS;
  }
  static VOID EFIAPI EnablePageBreak() { ++Instance_->PageBreakCalls_; }

  static inline FAKE_SHELL* Instance_ = nullptr;
  std::vector<std::u16string> Arguments_;
  std::vector<CHAR16*> Argv_;
  EFI_SHELL_PROTOCOL Shell_ = {};
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters_ = {};
  int StdOutMarker_ = 0;
  std::u16string Output_;
  std::vector<std::u16string> Writes_;
  UINTN PageBreakCalls_ = 0;
  UINTN WritesLeft_ = static_cast<UINTN>(-1);
  EFI_SHELL_PROTOCOL* SavedShell_;
  EFI_SHELL_PARAMETERS_PROTOCOL* SavedParameters_;
};

// Replaces the console input with a script of keys. When the script runs out
// the double raises the break (through OnEmpty), so that a prompt that wants
// more keys than a test gives ends instead of waiting for ever.
class SCRIPTED_KEYS {
 public:
  explicit SCRIPTED_KEYS(FAKE_SHELL* Shell) : Shell_(Shell) {
    Instance_ = this;
    Input_.Reset = &Reset;
    Input_.ReadKeyStroke = &ReadKeyStroke;
    // A wait event as real consoles make it: its notify function signals it
    // while a key is there to read (or the break was raised, which ends
    // waits on real consoles too, since Ctrl-C arrives as a key).
    (void)gBS->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, &KeyWaitNotify, this, &Input_.WaitForKey);
    Saved_ = gST->ConIn;
    gST->ConIn = &Input_;
  }
  SCRIPTED_KEYS(const SCRIPTED_KEYS&) = delete;
  SCRIPTED_KEYS& operator=(const SCRIPTED_KEYS&) = delete;
  ~SCRIPTED_KEYS() {
    gST->ConIn = Saved_;
    (void)gBS->CloseEvent(Input_.WaitForKey);
    Instance_ = nullptr;
  }

  void Type(const std::u16string& Characters) {
    for (char16_t Char : Characters) Keys_.push_back({SCAN_NULL, Char});
    Refresh();
  }
  void Press(UINT16 ScanCode) {
    Keys_.push_back({ScanCode, 0});
    Refresh();
  }
  UINTN Left() const { return Keys_.size(); }

 private:
  void Refresh() {
    if (Keys_.empty() && Shell_ != nullptr) {
      Shell_->SignalBreak();
      Dry_ = true;
    }
  }
  static VOID EFIAPI KeyWaitNotify(EFI_EVENT Event, VOID* Context) {
    auto* Self = static_cast<SCRIPTED_KEYS*>(Context);
    if (!Self->Keys_.empty() || Self->Dry_) (void)gBS->SignalEvent(Event);
  }
  static EFI_STATUS EFIAPI Reset(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, BOOLEAN) { return EFI_SUCCESS; }
  static EFI_STATUS EFIAPI ReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, EFI_INPUT_KEY* Key) {
    SCRIPTED_KEYS* Self = Instance_;
    if (Self->Keys_.empty()) return EFI_NOT_READY;
    *Key = Self->Keys_.front();
    Self->Keys_.pop_front();
    Self->Refresh();
    return EFI_SUCCESS;
  }

  static inline SCRIPTED_KEYS* Instance_ = nullptr;
  FAKE_SHELL* Shell_;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL Input_ = {};
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* Saved_;
  std::deque<EFI_INPUT_KEY> Keys_;
  bool Dry_ = false;
};

// Stands in front of the console output: records each string with the
// attribute in force when it was written, every attribute set and every cursor
// move, and passes all of it on to the console it replaced.
class RECORDING_CONSOLE {
 public:
  struct PIECE {
    std::u16string Text;
    UINTN Attribute;
  };
  struct MOVE {
    UINTN Column;
    UINTN Row;
  };

  explicit RECORDING_CONSOLE(UINTN Attribute) {
    Instance_ = this;
    Saved_ = gST->ConOut;
    Console_ = *Saved_;
    Mode_ = *Saved_->Mode;
    Mode_.Attribute = static_cast<INT32>(Attribute);
    Console_.Mode = &Mode_;
    Console_.OutputString = &OutputString;
    Console_.SetAttribute = &SetAttribute;
    Console_.SetCursorPosition = &SetCursorPosition;
    gST->ConOut = &Console_;
  }
  RECORDING_CONSOLE(const RECORDING_CONSOLE&) = delete;
  RECORDING_CONSOLE& operator=(const RECORDING_CONSOLE&) = delete;
  ~RECORDING_CONSOLE() {
    gST->ConOut = Saved_;
    Instance_ = nullptr;
  }

  const std::vector<PIECE>& Pieces() const { return Pieces_; }
  const std::vector<UINTN>& AttributesSet() const { return Attributes_; }
  const std::vector<MOVE>& Moves() const { return Moves_; }
  UINTN Attribute() const { return static_cast<UINTN>(Mode_.Attribute); }
  std::u16string Text() const {
    std::u16string All;
    for (const PIECE& Piece : Pieces_) All += Piece.Text;
    return All;
  }

 private:
  static EFI_STATUS EFIAPI OutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, const CHAR16* String) {
    RECORDING_CONSOLE* Self = Instance_;
    Self->Pieces_.push_back({String, Self->Attribute()});
    return Self->Saved_->OutputString(Self->Saved_, String);
  }
  static EFI_STATUS EFIAPI SetAttribute(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, UINTN Attribute) {
    RECORDING_CONSOLE* Self = Instance_;
    Self->Attributes_.push_back(Attribute);
    Self->Mode_.Attribute = static_cast<INT32>(Attribute);
    return Self->Saved_->SetAttribute(Self->Saved_, Attribute);
  }
  static EFI_STATUS EFIAPI SetCursorPosition(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, UINTN Column, UINTN Row) {
    RECORDING_CONSOLE* Self = Instance_;
    Self->Moves_.push_back({Column, Row});
    Self->Mode_.CursorColumn = static_cast<INT32>(Column);
    Self->Mode_.CursorRow = static_cast<INT32>(Row);
    return Self->Saved_->SetCursorPosition(Self->Saved_, Column, Row);
  }

  static inline RECORDING_CONSOLE* Instance_ = nullptr;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Console_;
  SIMPLE_TEXT_OUTPUT_MODE Mode_;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Saved_;
  std::vector<PIECE> Pieces_;
  std::vector<UINTN> Attributes_;
  std::vector<MOVE> Moves_;
};

}  // namespace argfmt_test
