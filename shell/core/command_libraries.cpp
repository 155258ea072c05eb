#include "shell/core/command_libraries.h"

#include "shell/commands/flow/flow_library.h"
#include "shell/commands/files/level2_library.h"
#include "shell/commands/util/level3_library.h"
#include "shell/lib/command_library.h"

namespace {

// Level 2, level 1, level 3, driver1, acpiview, debug1 (with bcfg), install1,
// network1: the first registration of a name wins, so the order decides
// which library a shared command such as bcfg belongs to.
constexpr const SHELL_COMMAND_LIBRARY* COMMAND_LIBRARIES[] = {
    &LEVEL2_COMMAND_LIBRARY,
    &LEVEL1_COMMAND_LIBRARY,
    &LEVEL3_COMMAND_LIBRARY,
};

}  // namespace

void ConstructCommandLibraries() {
  for (const SHELL_COMMAND_LIBRARY* Library : COMMAND_LIBRARIES) (void)ConstructCommandLibrary(*Library);
}

void DestructCommandLibraries() {
  for (const SHELL_COMMAND_LIBRARY* Library : COMMAND_LIBRARIES) DestructCommandLibrary(*Library);
  FreeCommandRegistry();
}
