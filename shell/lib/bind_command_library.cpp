/*
 * Connects the command code to the shell that runs it through shared global pointers. Binding
 * first closes the old protocols, then opens those on the image handle, and finally copies the
 * shell's file members into a table, so it has to run before commands use either.
 */
#include "shell/lib/bind_command_library.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/lib/library_state.h"

constinit SHELL_FILE_FUNCTIONS gShellFileFunctions = {};

namespace {

template <typename PROTOCOL>
PROTOCOL* OpenOnImage() {
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->OpenProtocol(gImageHandle, &PROTOCOL::GUID, &Interface, gImageHandle, nullptr,
                                  EFI_OPEN_PROTOCOL_GET_PROTOCOL))) {
    return nullptr;
  }
  return static_cast<PROTOCOL*>(Interface);
}

// A pointer is cleared only when its close worked, so that a binding the
// firmware still records is not forgotten.
template <typename PROTOCOL>
void Release(PROTOCOL** Bound) {
  if (*Bound == nullptr) return;
  if (!EFI_ERROR(gBS->CloseProtocol(gImageHandle, &PROTOCOL::GUID, gImageHandle, nullptr))) *Bound = nullptr;
}

}  // namespace

// A pointer that survives its release is kept, and the open for it is skipped.
EFI_STATUS BindCommandLibrary() {
  Release(&gEfiShellProtocol);
  Release(&gEfiShellParametersProtocol);
  if (gEfiShellProtocol == nullptr) {
    gEfiShellProtocol = OpenOnImage<EFI_SHELL_PROTOCOL>();
    if (gEfiShellProtocol == nullptr) {
      // An image without a shell protocol of its own falls back to one found anywhere in the
      // system.
      VOID* Interface = nullptr;
      if (!EFI_ERROR(gBS->LocateProtocol(&EFI_SHELL_PROTOCOL::GUID, nullptr, &Interface))) {
        gEfiShellProtocol = static_cast<EFI_SHELL_PROTOCOL*>(Interface);
      }
    }
  }
  // Parameters get no such fallback: they describe one image's command line, and another image's
  // arguments would be wrong here.
  if (gEfiShellParametersProtocol == nullptr) {
    gEfiShellParametersProtocol = OpenOnImage<EFI_SHELL_PARAMETERS_PROTOCOL>();
  }
  if (const EFI_SHELL_PROTOCOL* Shell = gEfiShellProtocol) {
    // These are copies of the pointers, so switching to another shell takes a new bind.
    gShellFileFunctions = {Shell->GetFileInfo, Shell->SetFileInfo, Shell->ReadFile,        Shell->WriteFile,
                           Shell->CloseFile,   Shell->DeleteFile,  Shell->GetFilePosition, Shell->SetFilePosition,
                           Shell->FlushFile,   Shell->GetFileSize};
  }
  return EFI_SUCCESS;
}
