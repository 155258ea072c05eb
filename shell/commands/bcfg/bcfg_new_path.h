// The file path a new or edited option gets: that of a file (add, addp,
// modf, modp) or of a handle (addh, modh). Each function prints its own
// messages; on success *Path owns the new path.
#pragma once

#include "devpath/devpath.h"
#include "shell/commands/bcfg/bcfg_request.h"

// The single file FileName names. FromHardDrive (addp, modp) keeps the path
// from its first hard-drive node on, so the option still finds the partition
// when the disk moves; a path without one is refused without a message.
SHELL_STATUS PathOfFile(const CHAR16* FileName, bool FromHardDrive, DEVICE_PATH_PTR* Path);

// addh: boot options take a device's own path, driver options the path of
// a driver image that is no controller.
SHELL_STATUS PathOfHandleToAdd(const BCFG_REQUEST& Request, DEVICE_PATH_PTR* Path);
// modh: the same choice, told apart by whether the handle is a controller;
// a controller without a path of its own leaves *Path empty.
SHELL_STATUS PathOfHandleToEdit(const BCFG_REQUEST& Request, DEVICE_PATH_PTR* Path);
