/*
 * Wraps an open file in a text input or text output protocol, so that code written for the console
 * reads from or writes to the file. Each Create function allocates a record with the protocol
 * embedded in it, fills in the methods and installs the protocol; the methods get back from the
 * protocol pointer to the record. Input passes through a single read-ahead character shared by
 * ReadKeyStroke and the wait event. The matching Close function must be called to uninstall the
 * protocol and free the record.
 */
#include "shell/core/text_adapters.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/panic.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

constexpr UINT32 TEXT_IN_SIGNATURE = 0x6E695446;   // "FTin"
constexpr UINT32 TEXT_OUT_SIGNATURE = 0x74755446;  // "FTut"

// Input is embedded, not pointed to, because InputOf computes the record's address from it. The
// protocol therefore lives exactly as long as the record.
struct TEXT_IN_ON_FILE {
  UINT32 Signature;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL Input;
  EFI_FILE_PROTOCOL* File;
  EFI_HANDLE Handle;
  // One character read ahead, so that "is there more?" needs no file size:
  // variable files, NUL and pipes have none.
  CHAR16 Pending;
  BOOLEAN HasPending;
};

struct TEXT_OUT_ON_FILE {
  UINT32 Signature;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Output;
  SIMPLE_TEXT_OUTPUT_MODE Mode;
  EFI_FILE_PROTOCOL* File;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Original;
  EFI_HANDLE Handle;
};

// Steps back from the Input member to the start of the record. The signature check catches a
// protocol pointer that does not belong to one of these adapters.
TEXT_IN_ON_FILE* InputOf(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This) {
  TEXT_IN_ON_FILE* Adapter = BASE_CR(This, TEXT_IN_ON_FILE, Input);
  RT_ASSERT(Adapter->Signature == TEXT_IN_SIGNATURE);
  return Adapter;
}

TEXT_OUT_ON_FILE* OutputOf(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This) {
  TEXT_OUT_ON_FILE* Adapter = BASE_CR(This, TEXT_OUT_ON_FILE, Output);
  RT_ASSERT(Adapter->Signature == TEXT_OUT_SIGNATURE);
  return Adapter;
}

// Makes sure a character is waiting, and reads nothing if one already is, so asking repeatedly
// loses no input.
bool FillPending(TEXT_IN_ON_FILE* Adapter) {
  while (!Adapter->HasPending) {
    CHAR16 Char = 0;
    UINTN Size = sizeof(Char);
    // A read at the end of the file succeeds with Size 0, and a lone last byte gives Size 1; both
    // count as no more input, as does a read error.
    if (EFI_ERROR(Adapter->File->Read(Adapter->File, &Size, &Char)) || Size != sizeof(Char)) return false;
    if (Char == UNICODE_BOM) continue;
    Adapter->Pending = Char;
    Adapter->HasPending = TRUE;
  }
  return true;
}

// Nothing is discarded: the pending character and the file position stay as they are.
EFI_STATUS EFIAPI TextInReset(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, BOOLEAN) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI TextInReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, EFI_INPUT_KEY* Key) {
  if (Key == nullptr) return EFI_INVALID_PARAMETER;
  TEXT_IN_ON_FILE* Adapter = InputOf(This);
  if (!FillPending(Adapter)) return EFI_NOT_READY;
  Key->ScanCode = SCAN_NULL;
  Key->UnicodeChar = Adapter->Pending;
  // Only delivery empties the slot; the next call or wait check then reads the following
  // character.
  Adapter->HasPending = FALSE;
  return EFI_SUCCESS;
}

// An EVT_NOTIFY_WAIT notification runs when the event is checked or waited for. It may read the
// file, but it leaves the character in Pending for ReadKeyStroke to deliver.
VOID EFIAPI TextInWaitNotify(EFI_EVENT Event, VOID* Context) {
  if (FillPending(static_cast<TEXT_IN_ON_FILE*>(Context))) (void)gBS->SignalEvent(Event);
}

EFI_STATUS EFIAPI TextOutReset(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, BOOLEAN) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI TextOutOutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const CHAR16* String) {
  if (String == nullptr) return EFI_INVALID_PARAMETER;
  TEXT_OUT_ON_FILE* Adapter = OutputOf(This);
  // Write takes a size in bytes and the terminator is left out: "ab" writes 4 bytes.
  UINTN Size = StrLen(String) * sizeof(CHAR16);
  if (Size == 0) return EFI_SUCCESS;
  return Adapter->File->Write(Adapter->File, &Size, String);
}

EFI_STATUS EFIAPI TextOutTestString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, const CHAR16*) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI TextOutQueryMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN ModeNumber, UINTN* Columns,
                                   UINTN* Rows) {
  // The call passes Original as its This pointer, since the console's own method could not work on
  // the adapter's record.
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Original = OutputOf(This)->Original;
  return Original->QueryMode(Original, ModeNumber, Columns, Rows);
}

// A file has one mode; changing the screen's mode from a redirected command
// would change the console behind the user's back.
EFI_STATUS EFIAPI TextOutSetMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, UINTN) { return EFI_UNSUPPORTED; }

EFI_STATUS EFIAPI TextOutSetAttribute(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Attribute) {
  OutputOf(This)->Mode.Attribute = static_cast<INT32>(Attribute);
  return EFI_SUCCESS;
}

// Nothing is written to the file; only the recorded cursor goes back to the origin.
EFI_STATUS EFIAPI TextOutClearScreen(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This) {
  TEXT_OUT_ON_FILE* Adapter = OutputOf(This);
  Adapter->Mode.CursorColumn = 0;
  Adapter->Mode.CursorRow = 0;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI TextOutSetCursorPosition(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Column, UINTN Row) {
  TEXT_OUT_ON_FILE* Adapter = OutputOf(This);
  Adapter->Mode.CursorColumn = static_cast<INT32>(Column);
  Adapter->Mode.CursorRow = static_cast<INT32>(Row);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI TextOutEnableCursor(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, BOOLEAN Visible) {
  OutputOf(This)->Mode.CursorVisible = Visible;
  return EFI_SUCCESS;
}

}  // namespace

EFI_SIMPLE_TEXT_INPUT_PROTOCOL* CreateTextInOnFile(EFI_FILE_PROTOCOL* File, EFI_HANDLE* Handle) {
  if (File == nullptr || Handle == nullptr) return nullptr;
  auto* Adapter = PoolNew<TEXT_IN_ON_FILE>();
  if (Adapter == nullptr) return nullptr;
  Adapter->Signature = TEXT_IN_SIGNATURE;
  Adapter->File = File;
  Adapter->Input.Reset = TextInReset;
  Adapter->Input.ReadKeyStroke = TextInReadKeyStroke;
  // The event is created before the protocol is installed, so that WaitForKey is valid once others
  // can find the interface. Each failure path undoes just the steps already taken.
  if (EFI_ERROR(
          gBS->CreateEvent(EVT_NOTIFY_WAIT, TPL_CALLBACK, TextInWaitNotify, Adapter, &Adapter->Input.WaitForKey))) {
    FreePool(Adapter);
    return nullptr;
  }
  // Adapter->Handle must be NULL here: the firmware then creates a new handle instead of adding
  // the interface to an existing one.
  if (EFI_ERROR(gBS->InstallProtocolInterface(&Adapter->Handle, &EFI_SIMPLE_TEXT_INPUT_PROTOCOL::GUID,
                                              EFI_NATIVE_INTERFACE, &Adapter->Input))) {
    (void)gBS->CloseEvent(Adapter->Input.WaitForKey);
    FreePool(Adapter);
    return nullptr;
  }
  *Handle = Adapter->Handle;
  return &Adapter->Input;
}

EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* CreateTextOutOnFile(EFI_FILE_PROTOCOL* File, EFI_HANDLE* Handle,
                                                     EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Original) {
  if (File == nullptr || Handle == nullptr || Original == nullptr) return nullptr;
  auto* Adapter = PoolNew<TEXT_OUT_ON_FILE>();
  if (Adapter == nullptr) return nullptr;
  Adapter->Signature = TEXT_OUT_SIGNATURE;
  Adapter->File = File;
  Adapter->Original = Original;
  // A copy, so the adapter starts with the screen's current attribute and cursor and then goes its
  // own way. Original itself is kept for QueryMode and must outlive the adapter.
  Adapter->Mode = *Original->Mode;
  // The initialisers are positional and must follow the protocol's member order. The last one
  // points into this same record, which therefore must not be moved or copied.
  Adapter->Output = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL{
      TextOutReset,        TextOutOutputString, TextOutTestString,        TextOutQueryMode,    TextOutSetMode,
      TextOutSetAttribute, TextOutClearScreen,  TextOutSetCursorPosition, TextOutEnableCursor, &Adapter->Mode};
  if (EFI_ERROR(gBS->InstallProtocolInterface(&Adapter->Handle, &EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::GUID,
                                              EFI_NATIVE_INTERFACE, &Adapter->Output))) {
    FreePool(Adapter);
    return nullptr;
  }
  *Handle = Adapter->Handle;
  return &Adapter->Output;
}

void CloseTextInOnFile(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* Input) {
  if (Input == nullptr) return;
  // The record is found and the interface uninstalled before the memory goes, because the handle
  // database refers to it.
  TEXT_IN_ON_FILE* Adapter = InputOf(Input);
  (void)gBS->UninstallProtocolInterface(Adapter->Handle, &EFI_SIMPLE_TEXT_INPUT_PROTOCOL::GUID, &Adapter->Input);
  (void)gBS->CloseEvent(Adapter->Input.WaitForKey);
  FreePool(Adapter);
}

void CloseTextOutOnFile(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Output) {
  if (Output == nullptr) return;
  TEXT_OUT_ON_FILE* Adapter = OutputOf(Output);
  (void)gBS->UninstallProtocolInterface(Adapter->Handle, &EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::GUID, &Adapter->Output);
  FreePool(Adapter);
}
