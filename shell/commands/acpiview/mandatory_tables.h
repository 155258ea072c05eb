// The -r check: the tables a server boot-requirements specification version
// makes mandatory, counted as the walk meets them, and the report after it.
#pragma once

#include "platform/uefi/base.h"

void ResetMandatoryTableCounts();
// Counts one instance when Signature is one of the tables that are counted.
void CountMandatoryTable(UINT32 Signature);
// Reports every mandatory table of version Spec (0, 1 or 2) that was not met;
// other versions have no report.
void ReportMandatoryTables(UINT64 Spec);
