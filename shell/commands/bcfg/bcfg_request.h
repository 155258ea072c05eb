// What one bcfg command line asks for, read from its words.
#pragma once

#include "platform/uefi/protocols/shell_status.h"
#include "portico/bootlib/order_list.h"
#include "shell/lib/arg_parser.h"

enum class BCFG_KIND : UINT8 { NONE, DUMP, ADD, ADDP, ADDH, RM, MV, OPT, MOD, MODF, MODP, MODH };

// The texts point into the command's argument package, which outlives the
// request.
struct BCFG_REQUEST {
  LOAD_OPTION_TYPE Target = LOAD_OPTION_TYPE::BOOT;
  BCFG_KIND Kind = BCFG_KIND::NONE;
  // Positions in the order list, not option numbers.
  UINT16 Number1 = 0;
  UINT16 Number2 = 0;
  UINT16 HandleIndex = 0;
  const CHAR16* FileName = nullptr;
  const CHAR16* Description = nullptr;
  const CHAR16* OptData = nullptr;
  bool Verbose = false;
  // The order list as read at the start.
  ORDER_LIST Order;
};

// Fills Request from the words after the target, each sub-command word
// replacing what an earlier one asked for. Every fault is reported here;
// SHELL_INVALID_PARAMETER then ends the command.
SHELL_STATUS ReadBcfgWords(const ARG_PACKAGE_PTR& Args, BCFG_REQUEST& Request);

// A "#" or handle argument: a hexadecimal number of at most 0xFFFF. Larger
// values are refused, never cut to 16 bits, so "rm 10000" cannot become
// "rm 0".
bool ReadBcfgNumber(const CHAR16* Text, UINT16* Value);
