#include "shell/lib/library_state.h"

EFI_HII_STRING_PROTOCOL* gHiiString = nullptr;
EFI_HII_DATABASE_PROTOCOL* gHiiDatabase = nullptr;
EFI_HII_FONT_PROTOCOL* gHiiFont = nullptr;
EFI_UNICODE_COLLATION_PROTOCOL* gUnicodeCollation = nullptr;
EFI_SHELL_PROTOCOL* gEfiShellProtocol = nullptr;
EFI_SHELL_PARAMETERS_PROTOCOL* gEfiShellParametersProtocol = nullptr;
