// The names a sample driver gives in each of its languages, and the choice
// of one for the language a caller asked in: what Component Name 1 and 2 of
// the host's built-in drivers answer.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/base.h"

namespace hostfw {

struct NAME_IN {
  const char* Rfc4646;  // "en-US", for Component Name 2
  const char* Iso639;   // "eng", for Component Name 1
  std::u16string Text;
};
using NAMES = std::vector<NAME_IN>;

// The text for exactly Language ("en-US" when Iso is false, "eng" when true,
// compared without regard to case); nullptr when the driver lacks it.
const char16_t* NameIn(const NAMES& Names, const CHAR8* Language, bool Iso);
// The SupportedLanguages text of Names: "en-US;fr-FR" or "engfra".
std::string LanguageList(const NAMES& Names, bool Iso);

}  // namespace hostfw
