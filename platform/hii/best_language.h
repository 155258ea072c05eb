// Choosing the language to ask a driver-supplied protocol in, from the
// languages it lists.
#pragma once

#include "platform/uefi/base.h"

enum class LANGUAGE_LIST {
  RFC4646,  // codes separated by ";" ("en-US;fr-FR"): version 2 protocols
  ISO639,   // three-letter codes one after the other ("engfra"): version 1
};

// The first of Wanted (nullptr: skipped), the PlatformLang variable and the
// list's own first language that Supported offers: an RFC 4646 lookup (the
// whole tag, then without its last subtags, then any entry of the same
// primary language) or, for ISO 639-2, the same three letters. A new ASCII string the caller frees; nullptr when the list is
// empty or memory runs out.
CHAR8* BestLanguage(const CHAR8* Supported, LANGUAGE_LIST Kind, const CHAR8* Wanted);

// Only Wanted, without the platform's or the list's fallback: nullptr when
// Supported lacks it.
CHAR8* MatchLanguage(const CHAR8* Supported, LANGUAGE_LIST Kind, const CHAR8* Wanted);
