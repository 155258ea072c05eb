// Collecting the store's names: every one in the firmware's order, names
// longer than the first buffer, a store of thousands, and a firmware whose
// enumeration fails part-way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "shell/commands/debug/variable_names.h"

namespace {

// Shared by all variables these tests store, which lets Collected check the GUID of each entry.
constexpr EFI_GUID VENDOR = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

class VARIABLE_NAMES_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void Set(const std::u16string& Name) {
    ASSERT_EQ(RT()->SetVariable(Name.c_str(), &VENDOR, EFI_VARIABLE_BOOTSERVICE_ACCESS, 1, "x"), EFI_SUCCESS);
  }
  // The list is circular and its head is not an entry, so the walk stops on returning to Names.
  // Names are copied out, so the result stays valid after FreeVariableNames.
  static std::vector<std::u16string> Collected(LIST_ENTRY* Names) {
    std::vector<std::u16string> Out;
    for (LIST_ENTRY* Link = Names->ForwardLink; Link != Names; Link = Link->ForwardLink) {
      const VARIABLE_NAME* Entry = BASE_CR(Link, VARIABLE_NAME, Link);
      EXPECT_TRUE(Entry->Guid == VENDOR);
      Out.emplace_back(Entry->Name);
    }
    return Out;
  }
};

TEST_F(VARIABLE_NAMES_TEST, EveryNameInTheFirmwaresOrderLongOnesToo) {
  // With its terminator this name takes 602 bytes.
  const std::u16string Long(300, u'L');
  std::vector<std::u16string> Expected = {u"First", Long, u"Last"};
  for (const auto& Name : Expected) Set(Name);
  // Left uninitialized on purpose of the call: CollectVariableNames sets up the head itself.
  LIST_ENTRY Names;
  ASSERT_EQ(CollectVariableNames(&Names), EFI_SUCCESS);
  EXPECT_EQ(Collected(&Names), Expected);
  FreeVariableNames(&Names);
}

TEST_F(VARIABLE_NAMES_TEST, AStoreOfThousands) {
  constexpr int COUNT = 5000;
  for (int I = 0; I < COUNT; ++I) {
    const std::string Name = "V" + std::to_string(I);
    Set(std::u16string(Name.begin(), Name.end()));
  }
  LIST_ENTRY Names;
  ASSERT_EQ(CollectVariableNames(&Names), EFI_SUCCESS);
  const auto All = Collected(&Names);
  ASSERT_EQ(All.size(), static_cast<size_t>(COUNT));
  // Together with the exact count, this shows that the walk reached the end of the store.
  EXPECT_EQ(All.back(), u"V4999");
  FreeVariableNames(&Names);
}

TEST_F(VARIABLE_NAMES_TEST, AFailingEnumerationKeepsTheNamesBeforeIt) {
  for (const CHAR16* Name : {u"Seen", u"Broken", u"Unseen"}) Set(Name);
  Firmware().Variables().SetFault(u"Broken", hostfw::VARIABLE_FAULT::NEXT_ERROR);
  LIST_ENTRY Names;
  // The error comes with a partial list, so the caller still has entries to free.
  EXPECT_EQ(CollectVariableNames(&Names), EFI_DEVICE_ERROR);
  EXPECT_EQ(Collected(&Names), (std::vector<std::u16string>{u"Seen"}));
  FreeVariableNames(&Names);

  Firmware().Memory().FailAllocation(2);  // the buffer, then the first entry
  // Running out of memory differs from a failed enumeration: the list comes back empty but
  // initialized, with nothing to free.
  EXPECT_EQ(CollectVariableNames(&Names), EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(IsListEmpty(&Names));
}

}  // namespace
