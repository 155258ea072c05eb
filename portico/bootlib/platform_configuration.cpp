/*
 * Asks the configuration protocol for the test-key token and answers false when the protocol is
 * absent.
 */
#include "portico/bootlib/platform_configuration.h"

#include "platform/runtime/protocol_lookup.h"

bool PlatformTestKeyPresent() {
  auto* Configuration = LocateOrNull<PLATFORM_CONFIGURATION_PROTOCOL>();
  return Configuration != nullptr && Configuration->GetBool(PLATFORM_TOKEN_TEST_KEY_PRESENT) != FALSE;
}
