/*
 * Turns the words after the target into a request. The main loop looks up a sub-command word, lets
 * one reader check and store its arguments, and moves on by the number of words that reader took.
 * Positions are checked against the order list already in the request, so the caller must fill in
 * Order and Verbose before the words are read. Reading changes neither of them, and a fault can
 * leave some fields already set.
 */
#include "shell/commands/bcfg/bcfg_request.h"

#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/number_text.h"

namespace {

struct SUB_COMMAND {
  const CHAR16* Word;
  BCFG_KIND Kind;
};
constexpr SUB_COMMAND SUB_COMMANDS[] = {
    {u"dump", BCFG_KIND::DUMP}, {u"add", BCFG_KIND::ADD},   {u"addp", BCFG_KIND::ADDP}, {u"addh", BCFG_KIND::ADDH},
    {u"rm", BCFG_KIND::RM},     {u"mv", BCFG_KIND::MV},     {u"mod", BCFG_KIND::MOD},   {u"modf", BCFG_KIND::MODF},
    {u"modp", BCFG_KIND::MODP}, {u"modh", BCFG_KIND::MODH},
};

// A word that is not in the table gives NONE, which ReadSubCommand later reports as an invalid
// argument. OPT has no entry, so no word here selects it.
BCFG_KIND KindOfWord(const CHAR16* Word) {
  for (const SUB_COMMAND& Sub : SUB_COMMANDS) {
    if (NamesEqual(Word, Sub.Word)) return Sub.Kind;
  }
  return BCFG_KIND::NONE;
}

// The words of one sub-command: the word itself at offset 0, its arguments
// after it. Each check reports its own message.
class SUB_COMMAND_WORDS {
 public:
  // Args and Request are kept by reference and must outlive this object. Request is the same one
  // ReadSubCommand fills, but only its order count is read here.
  SUB_COMMAND_WORDS(const ARG_PACKAGE_PTR& Args, UINTN At, const BCFG_REQUEST& Request)
      : Args_(Args), At_(At), Request_(Request) {}

  const CHAR16* Word(UINTN Offset) const { return Args_.Positional(At_ + Offset); }

  bool HasArguments(UINTN Needed) const {
    // At_ is the index of an existing word, so the subtraction cannot wrap. For "bcfg boot rm" the
    // count is 3 and At_ is 2, which leaves 0 arguments where rm needs 1.
    if (Args_.PositionalCount() - At_ - 1 >= Needed) return true;
    ReportBcfg(STR_BCFG_TOO_FEW);
    return false;
  }

  // A missing word is named as the formatter shows a null text.
  bool Number(UINTN Offset, UINT16* Value) const {
    if (ReadBcfgNumber(Word(Offset), Value)) return true;
    ReportBcfg(STR_BCFG_INVALID_ARGUMENT, Word(Offset));
    return false;
  }

  // The count is shown in decimal, as users of this message know it.
  bool InOrder(UINT16 Position) const {
    // Valid positions run from 0 to the count less one, so an empty order refuses every position.
    if (Position < Request_.Order.Count()) return true;
    ReportOrderCount();
    return false;
  }
  void ReportOrderCount() const {
    ReportBcfg(STR_BCFG_NUMBER_TOO_LARGE, static_cast<INT32>(Request_.Order.Count()));
  }

 private:
  const ARG_PACKAGE_PTR& Args_;
  UINTN At_;
  const BCFG_REQUEST& Request_;
};

// add, addp, addh, rm and mv go on to check their numbers after a short
// count, so a line can earn both messages; the mod family stops at the count.
// Returns the number of argument words taken, or -1 after a fault.
INTN ReadSubCommand(BCFG_KIND Kind, const SUB_COMMAND_WORDS& Words, BCFG_REQUEST& Request) {
  switch (Kind) {
    case BCFG_KIND::ADD:
    case BCFG_KIND::ADDP:
    case BCFG_KIND::ADDH: {
      // The count is kept instead of acted on, so that the number checks below can still report; a
      // short line fails at the final return at the latest.
      const bool Counted = Words.HasArguments(3);
      // Unlike the other kinds, the add family does not have its position compared with the order
      // here.
      if (!Words.Number(1, &Request.Number1)) return -1;
      if (Kind == BCFG_KIND::ADDH) {
        if (!Words.Number(2, &Request.HandleIndex)) return -1;
      } else {
        Request.FileName = Words.Word(2);
      }
      Request.Description = Words.Word(3);
      return Counted ? 3 : -1;
    }
    case BCFG_KIND::RM: {
      const bool Counted = Words.HasArguments(1);
      if (!Words.Number(1, &Request.Number1) || !Words.InOrder(Request.Number1)) return -1;
      return Counted ? 1 : -1;
    }
    case BCFG_KIND::MV: {
      const bool Counted = Words.HasArguments(2);
      if (!Words.Number(1, &Request.Number1) || !Words.InOrder(Request.Number1) ||
          !Words.Number(2, &Request.Number2)) {
        return -1;
      }
      // Moving an option to its own place is refused. This is tested before the range of Number2,
      // and since Number1 is in range by now, an equal Number2 would pass that test.
      if (Request.Number2 == Request.Number1) {
        Words.ReportOrderCount();
        return -1;
      }
      // With three options, "mv 0 3" fails here because 3 is not below 3, while "mv 0 2" passes.
      if (!Words.InOrder(Request.Number2)) return -1;
      return Counted ? 2 : -1;
    }
    case BCFG_KIND::MOD:
    case BCFG_KIND::MODF:
    case BCFG_KIND::MODP:
    case BCFG_KIND::MODH:
      // The tests run left to right and stop at the first fault, so one line earns one message.
      if (!Words.HasArguments(2) || !Words.Number(1, &Request.Number1) || !Words.InOrder(Request.Number1)) return -1;
      if (Kind == BCFG_KIND::MODH) return Words.Number(2, &Request.HandleIndex) ? 2 : -1;
      if (Kind == BCFG_KIND::MOD) {
        Request.Description = Words.Word(2);
      } else {
        Request.FileName = Words.Word(2);
      }
      return 2;
    // These kinds take no arguments through this function; they leave the switch and the
    // sub-command word itself is reported.
    case BCFG_KIND::NONE:
    case BCFG_KIND::DUMP:
    case BCFG_KIND::OPT:
      break;
  }
  ReportBcfg(STR_BCFG_INVALID_ARGUMENT, Words.Word(0));
  return -1;
}

}  // namespace

bool ReadBcfgNumber(const CHAR16* Text, UINT16* Value) {
  UINT64 Number = 0;
  // Text is read as hexadecimal even without a prefix, so "10" gives 16. Value is written only
  // after all three tests pass.
  if (Text == nullptr || EFI_ERROR(TextToUint64(Text, &Number, TRUE, FALSE)) || Number > 0xFFFF) return false;
  *Value = static_cast<UINT16>(Number);
  return true;
}

SHELL_STATUS ReadBcfgWords(const ARG_PACKAGE_PTR& Args, BCFG_REQUEST& Request) {
  const UINTN Count = Args.PositionalCount();
  // Words 0 and 1 are the command and the target. For an add with its three arguments at word 2,
  // At moves to 2 + 1 + 3 = 6. With no word after the target the loop is skipped and Kind stays as
  // the caller set it.
  for (UINTN At = 2; At < Count;) {
    const SUB_COMMAND_WORDS Words(Args, At, Request);
    const BCFG_KIND Kind = KindOfWord(Words.Word(0));
    if (Kind == BCFG_KIND::DUMP) {
      // dump must be the only word after the target: a count of 3 is command, target and dump.
      if (Count > 3) {
        ReportBcfg(STR_BCFG_TOO_MANY);
        return SHELL_INVALID_PARAMETER;
      }
      Request.Kind = Kind;
      ++At;
      continue;
    }
    // Reached only for words other than dump, the one sub-command that accepts the verbose flag.
    if (Request.Verbose) {
      ReportBcfg(STR_BCFG_INVALID_ARGUMENT, u"-v (without dump)");
      return SHELL_INVALID_PARAMETER;
    }
    const INTN Taken = ReadSubCommand(Kind, Words, Request);
    if (Taken < 0) return SHELL_INVALID_PARAMETER;
    Request.Kind = Kind;
    At += 1 + static_cast<UINTN>(Taken);
  }
  return SHELL_SUCCESS;
}
