// The system table's header checksum, which every change of a console pointer
// or handle in the table must renew (UEFI 2.10, 4.2).
#pragma once

void UpdateSystemTableCrc();
