// Files that live beside the shell image on its own volume: startup.nsh and
// the help files of the commands.
#pragma once

#include "platform/uefi/base.h"

// The shell path of Name in the directory the shell image was loaded from, as
// a new pool string, or nullptr when the image's volume has no mapping.
CHAR16* PathBesideShellImage(const CHAR16* Name);
