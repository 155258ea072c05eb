// Whether script lines are echoed (`echo -on` / `echo -off`); TRUE at start.
#pragma once

#include "platform/uefi/base.h"

BOOLEAN GetEchoState();
void SetEchoState(BOOLEAN On);
