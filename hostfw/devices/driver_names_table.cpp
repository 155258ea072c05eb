/*
 * Finds a driver's name by a linear search in which the first match wins, and joins its language
 * codes into one string.
 */
#include "hostfw/devices/driver_names_table.h"

#include <strings.h>

namespace hostfw {

const char16_t* NameIn(const NAMES& Names, const CHAR8* Language, bool Iso) {
  if (Language == nullptr) return nullptr;
  for (const NAME_IN& Name : Names) {
    if (strcasecmp(Iso ? Name.Iso639 : Name.Rfc4646, Language) == 0) return Name.Text.c_str();
  }
  return nullptr;
}

std::string LanguageList(const NAMES& Names, bool Iso) {
  std::string List;
  for (const NAME_IN& Name : Names) {
    // Three-letter codes need no separator; the others vary in length.
    if (!Iso && !List.empty()) List += ';';
    List += Iso ? Name.Iso639 : Name.Rfc4646;
  }
  return List;
}

}  // namespace hostfw
