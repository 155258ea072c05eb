// Option names, order lists and load options as variables of the host firmware.
#include "portico/bootlib/option_variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "platform/uefi/protocols/variable_policy.h"
#include "portico/bootlib/key_option.h"
#include "portico/bootlib/order_list.h"

namespace {

// Formatting and parsing are checked as opposites. The number must be exactly four upper-case hex
// digits after a prefix spelled in its exact case, so 0x000A gives "Boot000A", while "Boot000a",
// "Boot00A" and "Boot0000A" are refused. "Key0001" is refused as well: FormatNumberedName can
// build such a name, but Key is not a load option type.
TEST(OptionNames, FormatUpperCaseAndRecogniseExactly) {
  OPTION_NAME Name;
  FormatOptionName(LOAD_OPTION_TYPE::BOOT, 0x000A, Name);
  EXPECT_EQ(std::u16string(Name), u"Boot000A");
  FormatOptionName(LOAD_OPTION_TYPE::PLATFORM_RECOVERY, 0xFFFF, Name);
  EXPECT_EQ(std::u16string(Name), u"PlatformRecoveryFFFF");
  FormatNumberedName(u"Key", 0xBEEF, Name);
  EXPECT_EQ(std::u16string(Name), u"KeyBEEF");

  struct CASE {
    const char16_t* Name;
    bool IsOption;
    LOAD_OPTION_TYPE Type;
    UINT16 Number;
  };
  const CASE Cases[] = {
      {u"Boot000A", true, LOAD_OPTION_TYPE::BOOT, 0x000A},
      {u"Driver1234", true, LOAD_OPTION_TYPE::DRIVER, 0x1234},
      {u"SysPrepFFFF", true, LOAD_OPTION_TYPE::SYSPREP, 0xFFFF},
      {u"PlatformRecovery0000", true, LOAD_OPTION_TYPE::PLATFORM_RECOVERY, 0},
      {u"Boot000a", false, {}, 0},
      {u"boot000A", false, {}, 0},
      {u"Boot00A", false, {}, 0},
      {u"Boot0000A", false, {}, 0},
      {u"BootOrder", false, {}, 0},
      {u"0000", false, {}, 0},
      {u"Key0001", false, {}, 0},
  };
  for (const CASE& Case : Cases) {
    // Number starts at 0xBEEF, which no row expects, so a parse that succeeds without filling it
    // in fails the comparison below.
    LOAD_OPTION_TYPE Type = LOAD_OPTION_TYPE::DRIVER;
    UINT16 Number = 0xBEEF;
    const bool IsOption = ParseOptionName(reinterpret_cast<const CHAR16*>(Case.Name), &Type, &Number);
    EXPECT_EQ(IsOption, Case.IsOption) << std::string(Case.Name, Case.Name + std::u16string(Case.Name).size());
    // The outputs are compared only after a success; what a refused name leaves in them is not
    // part of the contract tested here.
    if (IsOption) {
      EXPECT_EQ(Type, Case.Type);
      EXPECT_EQ(Number, Case.Number);
    }
  }
}

class OPTION_VARIABLES_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  // Writes through the runtime service itself, so tests can plant contents that the library would
  // refuse to write. ASSERT_EQ leaves only this helper when it fails; the calling test goes on.
  void SetGlobal(const char16_t* Name, const std::vector<UINT8>& Data) {
    ASSERT_EQ(RT()->SetVariable(const_cast<CHAR16*>(reinterpret_cast<const CHAR16*>(Name)),
                                const_cast<EFI_GUID*>(&EFI_GLOBAL_VARIABLE), LOAD_OPTION_VARIABLE_ATTRIBUTES,
                                Data.size(), const_cast<UINT8*>(Data.data())),
              EFI_SUCCESS);
  }
  // Returns the raw bytes of a global variable, cut to the size the service reports. A read that
  // fails for whatever reason gives an empty vector, and so does a variable above 4096 bytes. The
  // tests take empty as "not there"; Attributes has a meaning only when the result is not empty.
  std::vector<UINT8> Global(const char16_t* Name, UINT32* Attributes = nullptr) {
    std::vector<UINT8> Data(4096);
    UINTN Size = Data.size();
    const EFI_STATUS Status = RT()->GetVariable(const_cast<CHAR16*>(reinterpret_cast<const CHAR16*>(Name)),
                                                const_cast<EFI_GUID*>(&EFI_GLOBAL_VARIABLE), Attributes, &Size,
                                                Data.data());
    if (EFI_ERROR(Status)) return {};
    Data.resize(Size);
    return Data;
  }

  static POOL_PTR<LOAD_OPTION_RECORD> ShellOption(LOAD_OPTION_TYPE Type, UINT16 Number) {
    // The length fields 14 and 4 of the two nodes add up to the 18 bytes of this array.
    // WrittenOptionsReadBack counts on that total, so a longer path here changes the size expected
    // there.
    static const UINT8 PATH[] = {4, 4, 14, 0, '\\', 0, 'a', 0, '.', 0, 'e', 0, 0, 0, 0x7F, 0xFF, 4, 0};
    POOL_PTR<LOAD_OPTION_RECORD> Record(PoolNew<LOAD_OPTION_RECORD>());
    Record->OptionType = Type;
    Record->OptionNumber = Number;
    Record->Attributes = LOAD_OPTION_ACTIVE;
    Record->Description.Reset(StrDup(u"Shell"));
    // The helper returns a value, so it has to use EXPECT; the ASSERT macros compile only in
    // functions returning void.
    EXPECT_EQ(SetFilePath(*Record, reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(PATH)), EFI_SUCCESS);
    return Record;
  }
};

TEST_F(OPTION_VARIABLES_TEST, WrittenOptionsReadBack) {
  auto Record = ShellOption(LOAD_OPTION_TYPE::DRIVER, 0x1A);
  ASSERT_EQ(WriteLoadOption(*Record), EFI_SUCCESS);
  UINT32 Attributes = 0;
  // The size is 4 bytes of attributes and 2 of path length (6), "Shell" with its terminator as six
  // 16-bit characters (12), and the 18-byte path, 36 in all. The record carries no optional data,
  // which would come after the path.
  EXPECT_EQ(Global(u"Driver001A", &Attributes).size(), 6u + 12u + 18u);
  EXPECT_EQ(Attributes, LOAD_OPTION_VARIABLE_ATTRIBUTES);
  auto Read = LoadOptionFromVariable(u"Driver001A");
  ASSERT_FALSE(Read.IsError());
  EXPECT_EQ(Read.Value()->OptionType, LOAD_OPTION_TYPE::DRIVER);
  EXPECT_EQ(Read.Value()->OptionNumber, 0x1Au);
  EXPECT_EQ(std::u16string(Read.Value()->Description.Get()), u"Shell");

  // Driver001A exists at this point, yet the lower-case name gives an invalid parameter rather
  // than "not found": the spelling is judged, not just the lookup.
  EXPECT_EQ(LoadOptionFromVariable(u"Driver001a").Status(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(LoadOptionFromVariable(u"Boot0007").Status(), EFI_NOT_FOUND);
  // After the attributes and a path length of 4 a single byte is left, too little for even one
  // 16-bit character of a description. The variable exists but cannot be decoded, which must be
  // told apart from the missing variable of the line before.
  SetGlobal(u"Boot0007", {1, 0, 0, 0, 4, 0, 'x'});
  EXPECT_EQ(LoadOptionFromVariable(u"Boot0007").Status(), EFI_INVALID_PARAMETER);

  Record->OptionNumber = LOAD_OPTION_NUMBER_NONE;
  // Without a number no variable name can be formed, so the write is refused.
  EXPECT_EQ(WriteLoadOption(*Record), EFI_INVALID_PARAMETER);

  EXPECT_EQ(DeleteLoadOption(LOAD_OPTION_TYPE::DRIVER, 0x1A), EFI_SUCCESS);
  EXPECT_TRUE(Global(u"Driver001A").empty());
  EXPECT_EQ(DeleteLoadOption(LOAD_OPTION_TYPE::DRIVER, 0x1A), EFI_SUCCESS) << "a missing option is deleted already";
  // This is the malformed Boot0007 from above: deleting goes by type and number and does not need
  // contents that can be read.
  EXPECT_EQ(DeleteLoadOption(LOAD_OPTION_TYPE::BOOT, 7), EFI_SUCCESS);
}

// A policy service that checks, when asked to lock, that the variable is
// already there: locking first would make the write itself fail.
struct RECORDING_POLICY {
  VARIABLE_POLICY_PROTOCOL Protocol;
  std::u16string Locked;
  bool WrittenBeforeLock = false;
};
// The registration callback receives only the policy entry and no protocol pointer, so it finds
// its recorder through this global. It points at a local variable of the test and must be cleared
// before that goes out of scope.
RECORDING_POLICY* gPolicy = nullptr;

EFI_STATUS EFIAPI RecordPolicy(const VARIABLE_POLICY_ENTRY* Entry) {
  const auto* Name = reinterpret_cast<const CHAR16*>(reinterpret_cast<const UINT8*>(Entry) + Entry->OffsetToName);
  gPolicy->Locked = reinterpret_cast<const char16_t*>(Name);
  UINTN Size = 0;
  EFI_GUID Namespace;
  // The namespace GUID lies 8 bytes into the entry; copying it out gives GetVariable an aligned
  // GUID of its own.
  std::memcpy(&Namespace, reinterpret_cast<const UINT8*>(Entry) + 8, sizeof(Namespace));
  // A query with size 0 gives EFI_BUFFER_TOO_SMALL for a variable that exists and EFI_NOT_FOUND
  // for one that does not, so it tests presence without reading data. The flag also takes in the
  // lock type and the entry size, so a false value can come from those too. The size is 44 bytes
  // before the name plus the 20 characters of "PlatformRecovery0002" and its terminator, 44 + 42 =
  // 86.
  gPolicy->WrittenBeforeLock =
      gRT->GetVariable(const_cast<CHAR16*>(Name), &Namespace, nullptr, &Size, nullptr) == EFI_BUFFER_TOO_SMALL &&
      Entry->LockPolicyType == VARIABLE_POLICY_TYPE_LOCK_NOW && Entry->Size == 44 + 2 * 21;
  return EFI_SUCCESS;
}

TEST_F(OPTION_VARIABLES_TEST, PlatformRecoveryOptionsAreLockedAfterTheirWrite) {
  RECORDING_POLICY Policy = {};
  Policy.Protocol.RegisterVariablePolicy = RecordPolicy;
  gPolicy = &Policy;
  EFI_HANDLE Handle = nullptr;
  ASSERT_EQ(BS()->InstallProtocolInterface(&Handle, const_cast<EFI_GUID*>(&VARIABLE_POLICY_PROTOCOL::GUID),
                                           EFI_NATIVE_INTERFACE, &Policy.Protocol),
            EFI_SUCCESS);
  auto Record = ShellOption(LOAD_OPTION_TYPE::PLATFORM_RECOVERY, 2);
  EXPECT_EQ(WriteLoadOption(*Record), EFI_SUCCESS);
  UINT32 Attributes = 0;
  EXPECT_FALSE(Global(u"PlatformRecovery0002", &Attributes).empty());
  // Recovery options must not be non-volatile, so the exact attribute set is compared and not just
  // the presence of the two access bits.
  EXPECT_EQ(Attributes, EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS);
  EXPECT_EQ(Policy.Locked, u"PlatformRecovery0002");
  EXPECT_TRUE(Policy.WrittenBeforeLock);
  // The firmware holds a pointer into Policy, a local variable, so the protocol has to go before
  // the test returns.
  EXPECT_EQ(BS()->UninstallProtocolInterface(Handle, const_cast<EFI_GUID*>(&VARIABLE_POLICY_PROTOCOL::GUID),
                                             &Policy.Protocol),
            EFI_SUCCESS);
  (void)RT()->SetVariable(const_cast<CHAR16*>(u"PlatformRecovery0002"), const_cast<EFI_GUID*>(&EFI_GLOBAL_VARIABLE), 0,
                          0, nullptr);
  gPolicy = nullptr;
}

TEST_F(OPTION_VARIABLES_TEST, OrderListsReadEditAndWrite) {
  // A missing order variable reads as an empty list and not as an error.
  auto Empty = ReadOrderList(LOAD_OPTION_TYPE::BOOT);
  ASSERT_FALSE(Empty.IsError());
  EXPECT_EQ(Empty.Value().Count(), 0u);

  SetGlobal(u"BootOrder", {5, 0, 6, 0, 7, 0, 9});  // the odd last byte is ignored
  auto Read = ReadOrderList(LOAD_OPTION_TYPE::BOOT);
  ASSERT_FALSE(Read.IsError());
  ORDER_LIST List = Read.TakeValue();
  ASSERT_EQ(List.Count(), 3u);
  // Move takes the entry out and puts it back at its new index: {5, 6, 7} becomes {6, 7, 5}.
  List.Move(0, 2);
  EXPECT_EQ(std::vector<UINT16>(List.Entries(), List.Entries() + 3), (std::vector<UINT16>{6, 7, 5}));
  // An index past the end appends, giving {6, 7, 5, 0x10}. The next insert names 7, which is
  // already listed; however that is handled, RemoveNumber must leave no 7 behind, so {6, 5, 0x10}
  // remains and RemoveAt(1) drops the 5.
  ASSERT_EQ(List.Insert(99, 0x10), EFI_SUCCESS);
  ASSERT_EQ(List.Insert(0, 7), EFI_SUCCESS);
  List.RemoveNumber(7);
  List.RemoveAt(1);
  EXPECT_EQ(std::vector<UINT16>(List.Entries(), List.Entries() + List.Count()), (std::vector<UINT16>{6, 0x10}));
  ASSERT_EQ(WriteOrderList(LOAD_OPTION_TYPE::BOOT, List), EFI_SUCCESS);
  EXPECT_EQ(Global(u"BootOrder"), (std::vector<UINT8>{6, 0, 0x10, 0}));

  // Entries move down after a removal, so index 0 is removed twice to empty the list of two.
  List.RemoveAt(0);
  List.RemoveAt(0);
  ASSERT_EQ(WriteOrderList(LOAD_OPTION_TYPE::BOOT, List), EFI_SUCCESS);
  EXPECT_TRUE(Global(u"BootOrder").empty()) << "an empty order deletes the variable";
  // Writing an empty list again, with the variable already gone, still counts as success.
  EXPECT_EQ(WriteOrderList(LOAD_OPTION_TYPE::BOOT, List), EFI_SUCCESS);

  // Growing past the first block of entries keeps every entry.
  for (UINT16 Number = 0; Number < 100; ++Number) ASSERT_EQ(List.Insert(Number, Number), EFI_SUCCESS);
  EXPECT_EQ(List.Count(), 100u);
  EXPECT_EQ(List[99], 99);
}

TEST_F(OPTION_VARIABLES_TEST, FreeNumbersSkipTheOrderExistingOptionsAndBootNext) {
  SetGlobal(u"BootOrder", {0, 0, 1, 0, 3, 0});
  SetGlobal(u"Boot0002", {1});  // not in the order, reached some other way
  SetGlobal(u"BootNext", {4, 0});
  auto Order = ReadOrderList(LOAD_OPTION_TYPE::BOOT);
  ASSERT_FALSE(Order.IsError());
  // Numbers 0, 1 and 3 are in the order and 2 is taken by Boot0002. A single byte is no valid load
  // option, but its presence is enough to reserve the number. BootNext is not consulted with
  // false, so 4 is free.
  auto ForShell = FindFreeOptionNumber(LOAD_OPTION_TYPE::BOOT, Order.Value(), false);
  ASSERT_FALSE(ForShell.IsError());
  EXPECT_EQ(ForShell.Value(), 4);
  // With true the number held in BootNext is skipped as well, which moves the answer from 4 to 5.
  auto ForFrontPage = FindFreeOptionNumber(LOAD_OPTION_TYPE::BOOT, Order.Value(), true);
  ASSERT_FALSE(ForFrontPage.IsError());
  EXPECT_EQ(ForFrontPage.Value(), 5);
  // The list passed in still blocks 0, 1 and 3 whatever the type, but Boot0002 does not block a
  // driver number, so 2 is the lowest left.
  auto ForDrivers = FindFreeOptionNumber(LOAD_OPTION_TYPE::DRIVER, Order.Value(), true);
  ASSERT_FALSE(ForDrivers.IsError());
  EXPECT_EQ(ForDrivers.Value(), 2) << "driver numbers ignore BootNext and Boot####";
  for (const char16_t* Name : {u"BootOrder", u"Boot0002", u"BootNext"}) {
    (void)RT()->SetVariable(const_cast<CHAR16*>(reinterpret_cast<const CHAR16*>(Name)),
                            const_cast<EFI_GUID*>(&EFI_GLOBAL_VARIABLE), 0, 0, nullptr);
  }
}

TEST_F(OPTION_VARIABLES_TEST, KeyOptionsTakeTheLowestNameTheFirmwareDoesNotKnow) {
  // The top two bits give the number of keys, and each key adds 4 bytes to a fixed 10: 0x40000000
  // means one key and 14 bytes, 0xC0000001 means three keys and 22 bytes. The low bit set in the
  // second value must not count.
  EXPECT_EQ(KeyOptionSize(0x40000000), 14u);
  EXPECT_EQ(KeyOptionSize(0xC0000001), 22u) << "only bits 30-31 count keys";
  auto First = FindFreeKeyOptionNumber();
  ASSERT_FALSE(First.IsError());
  EXPECT_EQ(First.Value(), 0);
  SetGlobal(u"Key0000", {0});
  SetGlobal(u"Key0002", {0});
  // Numbers 0 and 2 are taken, so the gap at 1 is the answer and not the number after the highest.
  // The one-byte contents show that presence alone decides.
  auto Next = FindFreeKeyOptionNumber();
  ASSERT_FALSE(Next.IsError());
  EXPECT_EQ(Next.Value(), 1);
  for (const char16_t* Name : {u"Key0000", u"Key0002"}) {
    (void)RT()->SetVariable(const_cast<CHAR16*>(reinterpret_cast<const CHAR16*>(Name)),
                            const_cast<EFI_GUID*>(&EFI_GLOBAL_VARIABLE), 0, 0, nullptr);
  }
}

}  // namespace
