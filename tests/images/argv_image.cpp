// A test application that reports what the shell handed it: Argc and Argv
// from the Shell Parameters protocol on its own handle, and its load options.
// "-status N" makes it return N, "-error N" the error status of number N.
// Through the shell protocol, after the report:
//   -setenv NAME VALUE     SetEnv, volatile
//   -setenvnv NAME VALUE   SetEnv, non-volatile
//   -getenv NAME           GetEnv
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/lib/formatter.h"

namespace {

void Print(const CHAR16* Text) { (void)gST->ConOut->OutputString(gST->ConOut, Text); }

void PrintNumber(UINTN Value) {
  CHAR16 Digits[24];
  UINTN Index = sizeof(Digits) / sizeof(Digits[0]) - 1;
  Digits[Index] = 0;
  do {
    Digits[--Index] = static_cast<CHAR16>(u'0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  Print(Digits + Index);
}

UINTN ParseNumber(const CHAR16* Text) {
  UINTN Value = 0;
  for (; *Text >= u'0' && *Text <= u'9'; ++Text) Value = Value * 10 + static_cast<UINTN>(*Text - u'0');
  return Value;
}

// Load options are not required to be terminated; print exactly their bytes.
void PrintLoadOptions(const EFI_LOADED_IMAGE_PROTOCOL* Loaded) {
  Print(u"LoadOptions: <");
  const auto* Options = static_cast<const CHAR16*>(Loaded->LoadOptions);
  const UINTN Count = Options == nullptr ? 0 : Loaded->LoadOptionsSize / sizeof(CHAR16);
  for (UINTN Index = 0; Index < Count && Options[Index] != 0; ++Index) {
    const CHAR16 One[2] = {Options[Index], 0};
    Print(One);
  }
  Print(u">\r\n");
}

void PrintFormatted(const CHAR16* Format, ...) {
  CHAR16 Line[256];
  VA_LIST Marker;
  VA_START(Marker, Format);
  (void)FormatTextV(Line, sizeof(Line), Format, Marker);
  VA_END(Marker);
  Print(Line);
}

// Runs the environment requests among the arguments; without a shell
// protocol there is no one to ask, and they are skipped.
void RunEnvironmentRequests(const EFI_SHELL_PARAMETERS_PROTOCOL* Parameters) {
  EFI_SHELL_PROTOCOL* Shell = nullptr;
  const bool HasShell =
      !EFI_ERROR(gBS->LocateProtocol(&EFI_SHELL_PROTOCOL::GUID, nullptr, reinterpret_cast<VOID**>(&Shell)));
  for (UINTN Index = 1; Index < Parameters->Argc; ++Index) {
    const CHAR16* Request = Parameters->Argv[Index];
    const bool Set = StrCmp(Request, u"-setenv") == 0 || StrCmp(Request, u"-setenvnv") == 0;
    if (Set && Index + 2 < Parameters->Argc && HasShell) {
      const CHAR16* Name = Parameters->Argv[Index + 1];
      const EFI_STATUS Status = Shell->SetEnv(Name, Parameters->Argv[Index + 2], StrCmp(Request, u"-setenv") == 0);
      PrintFormatted(u"SetEnv(%s) = %r\r\n", Name, Status);
      Index += 2;
    } else if (StrCmp(Request, u"-getenv") == 0 && Index + 1 < Parameters->Argc && HasShell) {
      const CHAR16* Value = Shell->GetEnv(Parameters->Argv[Index + 1]);
      PrintFormatted(u"GetEnv(%s) = %s\r\n", Parameters->Argv[Index + 1], Value != nullptr ? Value : u"(null)");
      Index += 1;
    }
  }
}

}  // namespace

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  EFI_SHELL_PARAMETERS_PROTOCOL* Parameters = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(ImageHandle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID,
                                    reinterpret_cast<VOID**>(&Parameters)))) {
    Print(u"No shell parameters\r\n");
    return EFI_UNSUPPORTED;
  }
  EFI_STATUS Result = EFI_SUCCESS;
  Print(u"Argc: ");
  PrintNumber(Parameters->Argc);
  Print(u"\r\n");
  for (UINTN Index = 0; Index < Parameters->Argc; ++Index) {
    Print(u"Argv[");
    PrintNumber(Index);
    Print(u"]: <");
    Print(Parameters->Argv[Index]);
    Print(u">\r\n");
    if (Index + 1 < Parameters->Argc && StrCmp(Parameters->Argv[Index], u"-status") == 0) {
      Result = ParseNumber(Parameters->Argv[Index + 1]);
    } else if (Index + 1 < Parameters->Argc && StrCmp(Parameters->Argv[Index], u"-error") == 0) {
      Result = EncodeError(ParseNumber(Parameters->Argv[Index + 1]));
    }
  }
  EFI_LOADED_IMAGE_PROTOCOL* Loaded = nullptr;
  if (!EFI_ERROR(
          gBS->HandleProtocol(ImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, reinterpret_cast<VOID**>(&Loaded)))) {
    PrintLoadOptions(Loaded);
  }
  RunEnvironmentRequests(Parameters);
  return Result;
}
