// A test application that reads its standard input to the end, as shell
// applications do, and reports what it got: the byte count, then the text
// (UCS-2 after a byte-order mark, else bytes) and an end marker. Output goes
// to its standard output through the shell protocol, so that it can itself
// stand in a pipe or be redirected.
//   stdin_echo          reads StdIn with the shell protocol's ReadFile
//   stdin_echo -conin   reads the system table's ConIn key by key instead
//   stdin_echo -stderr  also writes one line to its standard error
//   stdin_echo -lines N prints "line 1" to "line N" instead of reading
//   stdin_echo -pagebreak  turns the shell's page-break mode on first
//   stdin_echo -clear   clears the screen and prints "cleared" instead
//   stdin_echo -count   reads any amount and prints only the byte count
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constexpr UINTN CHUNK_SIZE = 100;  // small, so that reads must loop
constexpr UINTN INPUT_LIMIT = 1 << 20;

struct APP {
  EFI_SHELL_PROTOCOL* Shell;
  EFI_SHELL_PARAMETERS_PROTOCOL* Parameters;
};

void Write(const APP& App, SHELL_FILE_HANDLE Handle, const CHAR16* Text) {
  UINTN Size = StrLen(Text) * sizeof(CHAR16);
  (void)App.Shell->WriteFile(Handle, &Size, const_cast<CHAR16*>(Text));
}

void Print(const APP& App, const CHAR16* Text) { Write(App, App.Parameters->StdOut, Text); }

bool HasOption(const APP& App, const CHAR16* Option) {
  for (UINTN Index = 1; Index < App.Parameters->Argc; ++Index) {
    if (StrCmp(App.Parameters->Argv[Index], Option) == 0) return true;
  }
  return false;
}

void PrintNumber(const APP& App, UINTN Value) {
  CHAR16 Digits[24];
  UINTN Index = sizeof(Digits) / sizeof(Digits[0]) - 1;
  Digits[Index] = 0;
  do {
    Digits[--Index] = static_cast<CHAR16>(u'0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  Print(App, Digits + Index);
}

// The decimal number after Option, or 0.
UINTN NumberAfter(const APP& App, const CHAR16* Option) {
  for (UINTN Index = 1; Index + 1 < App.Parameters->Argc; ++Index) {
    if (StrCmp(App.Parameters->Argv[Index], Option) != 0) continue;
    UINTN Value = 0;
    for (const CHAR16* Digit = App.Parameters->Argv[Index + 1]; *Digit >= u'0' && *Digit <= u'9'; ++Digit) {
      Value = Value * 10 + static_cast<UINTN>(*Digit - u'0');
    }
    return Value;
  }
  return 0;
}

// Everything StdIn gives until a read returns no bytes.
UINTN ReadStdIn(const APP& App, UINT8* Data) {
  UINTN Total = 0;
  while (Total + CHUNK_SIZE <= INPUT_LIMIT) {
    UINTN Size = CHUNK_SIZE;
    if (EFI_ERROR(App.Shell->ReadFile(App.Parameters->StdIn, &Size, Data + Total)) || Size == 0) break;
    Total += Size;
  }
  return Total;
}

// Reads StdIn to its end in large pieces, keeping nothing.
UINTN CountStdIn(const APP& App) {
  constexpr UINTN PIECE_SIZE = 16000;
  POOL_PTR<UINT8> Piece(static_cast<UINT8*>(AllocatePool(PIECE_SIZE)));
  UINTN Total = 0;
  for (;;) {
    UINTN Size = PIECE_SIZE;
    if (!Piece || EFI_ERROR(App.Shell->ReadFile(App.Parameters->StdIn, &Size, Piece.Get())) || Size == 0) break;
    Total += Size;
  }
  return Total;
}

UINTN ReadConIn(UINT8* Data) {
  UINTN Total = 0;
  EFI_INPUT_KEY Key = {};
  while (Total + sizeof(CHAR16) <= INPUT_LIMIT && !EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) {
    CopyMem(Data + Total, &Key.UnicodeChar, sizeof(CHAR16));
    Total += sizeof(CHAR16);
  }
  return Total;
}

void PrintText(const APP& App, const UINT8* Data, UINTN Size) {
  const bool Unicode = Size >= 2 && Data[0] == 0xFF && Data[1] == 0xFE;
  const UINTN Start = Unicode ? 2 : 0;
  const UINTN Step = Unicode ? 2 : 1;
  for (UINTN At = Start; At + Step <= Size; At += Step) {
    const CHAR16 Char = Unicode ? static_cast<CHAR16>(Data[At] | (Data[At + 1] << 8)) : static_cast<CHAR16>(Data[At]);
    const CHAR16 One[2] = {Char, 0};
    Print(App, One);
  }
}

}  // namespace

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  APP App = {};
  if (EFI_ERROR(gBS->HandleProtocol(ImageHandle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID,
                                    reinterpret_cast<VOID**>(&App.Parameters))) ||
      EFI_ERROR(gBS->LocateProtocol(&EFI_SHELL_PROTOCOL::GUID, nullptr, reinterpret_cast<VOID**>(&App.Shell)))) {
    return EFI_UNSUPPORTED;
  }
  if (HasOption(App, u"-clear")) {
    (void)gST->ConOut->ClearScreen(gST->ConOut);
    Print(App, u"cleared\r\n");
    return EFI_SUCCESS;
  }
  if (HasOption(App, u"-pagebreak")) App.Shell->EnablePageBreak();
  const UINTN Lines = NumberAfter(App, u"-lines");
  if (Lines != 0) {
    for (UINTN Line = 1; Line <= Lines; ++Line) {
      Print(App, u"line ");
      PrintNumber(App, Line);
      Print(App, u"\r\n");
    }
    return EFI_SUCCESS;
  }
  if (HasOption(App, u"-count")) {
    Print(App, u"stdin: ");
    PrintNumber(App, CountStdIn(App));
    Print(App, u" bytes\r\n");
    return EFI_SUCCESS;
  }
  POOL_PTR<UINT8> Data(static_cast<UINT8*>(AllocatePool(INPUT_LIMIT)));
  if (!Data) return EFI_OUT_OF_RESOURCES;
  if (HasOption(App, u"-stderr")) Write(App, App.Parameters->StdErr, u"to stderr\r\n");
  const bool FromConIn = HasOption(App, u"-conin");
  const UINTN Size = FromConIn ? ReadConIn(Data.Get()) : ReadStdIn(App, Data.Get());
  Print(App, FromConIn ? u"conin: " : u"stdin: ");
  PrintNumber(App, Size);
  Print(App, u" bytes\r\n");
  PrintText(App, Data.Get(), Size);
  Print(App, u"[end]\r\n");
  return EFI_SUCCESS;
}
