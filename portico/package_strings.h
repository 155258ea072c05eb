// Strings of package lists at run time: reading one in the language the
// platform asks for, and adding or changing one in every language a list of
// Portico's holds, so that a page reads the same whichever language is chosen
// later. Texts returned are new pool strings the caller frees.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/hii.h"

// The string in the best language the list offers for the platform's
// language; nullptr when the list has no such string or memory runs out.
CHAR16* ReadPackageString(EFI_HII_HANDLE List, EFI_STRING_ID Id);
// The string in exactly Language; nullptr when that language lacks it.
CHAR16* ReadPackageStringIn(EFI_HII_HANDLE List, EFI_STRING_ID Id, const CHAR8* Language);

// Sets the string in every language of the list.
EFI_STATUS SetPackageString(EFI_HII_HANDLE List, EFI_STRING_ID Id, const CHAR16* Text);
// Sets string To, in each language of the list, to that language's string From.
EFI_STATUS CopyPackageString(EFI_HII_HANDLE List, EFI_STRING_ID From, EFI_STRING_ID To);
// A new string with Text in every language of the list; 0 when it could not
// be added.
EFI_STRING_ID NewPackageString(EFI_HII_HANDLE List, const CHAR16* Text);

// A new string of To holding string Id of From: in each language of To the
// text From has in that language, else From's text in the platform's
// language; 0 when From has no such string or it could not be added.
EFI_STRING_ID CopyStringBetween(EFI_HII_HANDLE To, EFI_HII_HANDLE From, EFI_STRING_ID Id);
// The same into an existing string of To.
EFI_STATUS SetStringFrom(EFI_HII_HANDLE To, EFI_STRING_ID Target, EFI_HII_HANDLE From, EFI_STRING_ID Id);

// The list's languages, ';'-separated; nullptr on failure.
CHAR8* PackageLanguages(EFI_HII_HANDLE List);

// Walks a ';'-separated language list: the code at Index (0-based) copied
// into a new ASCII string, nullptr past the end.
CHAR8* LanguageCodeAt(const CHAR8* Codes, UINTN Index);
