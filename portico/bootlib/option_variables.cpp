/*
 * Maps option names such as Boot00A3 to a type and number and back, and reads, writes and deletes
 * the variables behind them under the EFI global variable GUID. LoadOptionFromVariable parses the
 * name, fetches the bytes and has LoadOptionFromBytes decode them. WriteLoadOption goes the other
 * way through LoadOptionToBytes. Type and number exist only in the name, not in the stored bytes,
 * so both directions depend on the name format being exact.
 */
#include "portico/bootlib/option_variables.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "platform/uefi/protocols/variable_policy.h"

namespace {

// Indexed by LOAD_OPTION_TYPE, so the order must match the enumeration's values.
constexpr const CHAR16* PREFIXES[LOAD_OPTION_TYPE_COUNT] = {u"Driver", u"SysPrep", u"Boot", u"PlatformRecovery"};
constexpr UINTN DIGITS = 4;

// Accepts upper case only, the form FormatNumberedName writes, so Boot00a3 is not taken for
// Boot00A3.
int HexDigitValue(CHAR16 Char) {
  if (Char >= u'0' && Char <= u'9') return Char - u'0';
  if (Char >= u'A' && Char <= u'F') return Char - u'A' + 10;
  return -1;
}

// Locks the variable against any later change. Firmware without the policy
// service simply keeps the variable writable; the write has happened already.
void LockVariable(const CHAR16* Name) {
  VARIABLE_POLICY_PROTOCOL* Policy = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&VARIABLE_POLICY_PROTOCOL::GUID, nullptr, reinterpret_cast<VOID**>(&Policy)))) {
    return;
  }
  const UINTN NameSize = StrSize(Name);
  const UINTN Size = sizeof(VARIABLE_POLICY_ENTRY) + NameSize;
  // The entry's size field has 16 bits, so a longer entry could not be described.
  if (Size > 0xFFFE) return;
  POOL_PTR<UINT8> Entry(static_cast<UINT8*>(AllocateZeroPool(Size)));
  if (!Entry) return;
  VARIABLE_POLICY_ENTRY Head = {};
  Head.Version = VARIABLE_POLICY_ENTRY_REVISION;
  Head.Size = static_cast<UINT16>(Size);
  // The name follows the header directly, and Size covers both, including the name's NUL.
  Head.OffsetToName = sizeof(VARIABLE_POLICY_ENTRY);
  Head.Namespace = EFI_GLOBAL_VARIABLE;
  Head.MaxSize = 0xFFFFFFFF;
  Head.LockPolicyType = VARIABLE_POLICY_TYPE_LOCK_NOW;
  CopyMem(Entry.Get(), &Head, sizeof(Head));
  CopyMem(Entry.Get() + sizeof(Head), Name, NameSize);
  // A refused lock leaves a working option behind; nothing to undo.
  (void)Policy->RegisterVariablePolicy(reinterpret_cast<const VARIABLE_POLICY_ENTRY*>(Entry.Get()));
}

}  // namespace

const CHAR16* OptionTypePrefix(LOAD_OPTION_TYPE Type) { return PREFIXES[static_cast<UINTN>(Type)]; }

void FormatOptionName(LOAD_OPTION_TYPE Type, UINT16 Number, OPTION_NAME& Name) {
  FormatNumberedName(OptionTypePrefix(Type), Number, Name);
}

// Name must have room for the prefix, four digits and a NUL; the longest prefix here,
// PlatformRecovery, needs 21 characters.
void FormatNumberedName(const CHAR16* Prefix, UINT16 Number, OPTION_NAME& Name) {
  static constexpr CHAR16 HEX[] = u"0123456789ABCDEF";
  UINTN Length = StrLen(Prefix);
  CopyMem(Name, Prefix, Length * sizeof(CHAR16));
  for (UINTN Digit = 0; Digit < DIGITS; ++Digit) {
    // Takes the highest digit first by shifting 12, 8, 4 and 0 bits: 0x00A3 gives 0, 0, A, 3.
    Name[Length++] = HEX[(Number >> (4 * (DIGITS - 1 - Digit))) & 0xF];
  }
  Name[Length] = 0;
}

// Splits the last four characters off as the number and needs the rest to equal a prefix exactly.
// BootNext passes the prefix test but fails at its N, which is no hexadecimal digit. Type and
// Number are written only on success.
bool ParseOptionName(const CHAR16* Name, LOAD_OPTION_TYPE* Type, UINT16* Number) {
  const UINTN Length = StrLen(Name);
  if (Length <= DIGITS) return false;
  const UINTN PrefixLength = Length - DIGITS;
  for (UINTN Index = 0; Index < LOAD_OPTION_TYPE_COUNT; ++Index) {
    if (StrLen(PREFIXES[Index]) != PrefixLength || StrnCmp(Name, PREFIXES[Index], PrefixLength) != 0) continue;
    UINT16 Value = 0;
    for (UINTN Digit = 0; Digit < DIGITS; ++Digit) {
      const int Nibble = HexDigitValue(Name[PrefixLength + Digit]);
      if (Nibble < 0) return false;
      Value = static_cast<UINT16>((Value << 4) | Nibble);
    }
    *Type = static_cast<LOAD_OPTION_TYPE>(Index);
    *Number = Value;
    return true;
  }
  return false;
}

STATUS_OR<VARIABLE_BYTES> ReadGlobalVariable(const CHAR16* Name) {
  using RESULT = STATUS_OR<VARIABLE_BYTES>;
  // A second round covers a variable that grew between the size query and the read.
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    UINTN Size = 0;
    EFI_STATUS Status = gRT->GetVariable(Name, &EFI_GLOBAL_VARIABLE, nullptr, &Size, nullptr);
    // Success without a buffer means that the variable holds no data; the empty result is not an
    // error here, though LoadOptionFromBytes refuses it.
    if (Status == EFI_SUCCESS) return VARIABLE_BYTES{};
    if (Status != EFI_BUFFER_TOO_SMALL) return RESULT::Failure(Status);
    VARIABLE_BYTES Bytes;
    Bytes.Data.Reset(static_cast<UINT8*>(AllocatePool(Size)));
    if (!Bytes.Data) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
    Status = gRT->GetVariable(Name, &EFI_GLOBAL_VARIABLE, nullptr, &Size, Bytes.Data.Get());
    if (Status == EFI_BUFFER_TOO_SMALL) continue;
    if (EFI_ERROR(Status)) return RESULT::Failure(Status);
    // The second call may report fewer bytes than were allocated, so the size kept is the one
    // actually read.
    Bytes.Size = Size;
    return Bytes;
  }
  return RESULT::Failure(EFI_BUFFER_TOO_SMALL);
}

STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> LoadOptionFromVariable(const CHAR16* Name) {
  using RESULT = STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>>;
  LOAD_OPTION_TYPE Type;
  UINT16 Number;
  if (!ParseOptionName(Name, &Type, &Number)) return RESULT::Failure(EFI_INVALID_PARAMETER);
  auto Bytes = ReadGlobalVariable(Name);
  if (Bytes.IsError()) return RESULT::Failure(Bytes.Status());
  auto Record = LoadOptionFromBytes(Bytes.Value().Data.Get(), Bytes.Value().Size);
  if (Record.IsError()) return Record;
  // Replaces the record's defaults, so that a later WriteLoadOption goes back to the same
  // variable.
  Record.Value()->OptionType = Type;
  Record.Value()->OptionNumber = Number;
  return Record;
}

EFI_STATUS WriteLoadOption(const LOAD_OPTION_RECORD& Record) {
  // Also turns away a record that has no number yet, whose value 0x10000 would be cut to 0 by the
  // cast below and overwrite option 0000.
  if (Record.OptionNumber >= LOAD_OPTION_NUMBER_NONE ||
      static_cast<UINTN>(Record.OptionType) >= LOAD_OPTION_TYPE_COUNT) {
    return EFI_INVALID_PARAMETER;
  }
  auto Bytes = LoadOptionToBytes(Record);
  TRY_STATUS(Bytes.Status());
  OPTION_NAME Name;
  FormatOptionName(Record.OptionType, static_cast<UINT16>(Record.OptionNumber), Name);
  const bool Recovery = Record.OptionType == LOAD_OPTION_TYPE::PLATFORM_RECOVERY;
  // Recovery options are written without the non-volatile attribute, so they do not outlast a
  // reset.
  const UINT32 Attributes =
      Recovery ? EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS : LOAD_OPTION_VARIABLE_ATTRIBUTES;
  TRY_STATUS(gRT->SetVariable(Name, &EFI_GLOBAL_VARIABLE, Attributes, Bytes.Value().Size, Bytes.Value().Data.Get()));
  // Locked only once written: a policy that locks at once would refuse the write.
  if (Recovery) LockVariable(Name);
  return EFI_SUCCESS;
}

EFI_STATUS DeleteLoadOption(LOAD_OPTION_TYPE Type, UINT16 Number) {
  OPTION_NAME Name;
  FormatOptionName(Type, Number, Name);
  // In UEFI a write of size zero deletes the variable.
  const EFI_STATUS Status = gRT->SetVariable(Name, &EFI_GLOBAL_VARIABLE, 0, 0, nullptr);
  // An option that is already gone counts as deleted, which lets RemoveLoadOption go on and clear
  // a leftover entry from the order.
  return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;
}
