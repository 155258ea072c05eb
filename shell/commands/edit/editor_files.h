// The files both editors open: the name rules, the default name of a new
// file, proving that a new file can be made, and the current directory.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/edit/status_bar.h"

// The part after the last "\" or ":" has at most 255 characters, and no
// character of the name is a control character or one of " * / < > ? |.
BOOLEAN IsValidEditorFileName(const CHAR16* Name);

// "NewFile0.Extension", "NewFile1.Extension", ...: the first for which no
// file exists in the current directory; nullptr when memory runs out or all
// are taken.
POOL_PTR<CHAR16> MakeDefaultFileName(const CHAR16* Extension);

// A file that is not there yet: made and deleted again at once, to prove it
// can be written before anything is typed into it. No missing directory is
// made on the way, so a name in a folder that does not exist fails and
// leaves nothing behind. A failure has set its message.
EFI_STATUS ProbeNewFile(const CHAR16* Name, STATUS_BAR& Status);

// The name's file, read whole into pool memory (*Size bytes). EFI_NOT_FOUND
// when there is none; a directory gives EFI_INVALID_PARAMETER; *ReadOnly
// says whether the file carries the read-only attribute.
EFI_STATUS ReadWholeFile(const CHAR16* Name, POOL_PTR<UINT8>* Bytes, UINTN* Size, BOOLEAN* ReadOnly);

// Without a current directory, the shell gets one from the first entry of
// "path", cut after its first "\" ("FS0:\efi\tools\;..." gives "FS0:\"); a
// missing "path", or a first entry without a ":", changes nothing.
void SetCurrentDirectoryFromPath();

// Whether a file of that name exists (opens for reading).
BOOLEAN FileExists(const CHAR16* Name);
