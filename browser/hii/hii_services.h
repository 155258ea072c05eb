// Putting these HII services into a system. The host firmware installs them
// as its own; the form browser driver fills in what a firmware lacks: forms
// need a database that takes forms packages, string services over that same
// database, and configuration routing.
#pragma once

#include "browser/hii/hii_database.h"

// The database, string and configuration routing protocols on a new handle,
// over a new, empty database. The caller keeps both until it takes them off
// with UninstallHiiServices, which frees the database.
EFI_STATUS InstallHiiServices(EFI_HANDLE* Handle, HII_DATABASE** Database);
void UninstallHiiServices(EFI_HANDLE Handle, HII_DATABASE* Database);

// For a driver image that stays resident: when the firmware has no HII
// database, or one that refuses a forms package (U-Boot), a database of ours
// and its string services take the place of the firmware's on the firmware's
// own handle, so that every later LocateProtocol finds them; the firmware's
// string service is never called (U-Boot's NewString corrupts its heap). When
// configuration routing is missing, ours is installed. Whatever is put in
// place stays for the firmware's lifetime; *Made is the database put in place,
// nullptr when the firmware's own serves.
EFI_STATUS ProvideHiiServices(HII_DATABASE** Made);
