// Configuration strings and their routing to the drivers' configuration access.
#include "browser/hii/config_routing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/hii_config_access.h"

namespace {

// GUID 12345678-9ABC-DEF0-0102-030405060708 in memory order, NAME "Ab", and
// PATH a vendor hardware node (GUID 0x11111111-...) with the end node.
const std::u16string HEADER =
    u"GUID=78563412bc9af0de0102030405060708&NAME=00410062"
    u"&PATH=01041400111111112222333344444444444444447fff0400";

// A null pointer and a pointer to the end of a string both become empty text, so a test that has
// to tell them apart must check for null first.
std::u16string Text(const CHAR16* String) { return String == nullptr ? std::u16string() : std::u16string(String); }

class CONFIG_STRING_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  UINT8 Block[16];
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    // Each byte names its own index, 0xA0 to 0xAF, so a wrong offset or byte order shows up in the
    // value. None is zero, which the round trip below uses to tell written bytes from untouched
    // ones.
    for (int I = 0; I < 16; ++I) Block[I] = static_cast<UINT8>(0xA0 + I);
  }
};

TEST_F(CONFIG_STRING_TEST, EveryWidthAndBuffersRoundTrip) {
  struct CASE {
    std::u16string Element;  // request element
    std::u16string Value;    // the VALUE it must get: the bytes read as a little-endian number
  };
  // Offsets and widths are hexadecimal, so WIDTH=10 covers all 16 bytes and OFFSET=a starts at
  // index 10. The value is printed with the highest byte first: offset 1 and width 2 cover a1 and
  // a2 and give "a2a1".
  const CASE Cases[] = {
      {u"&OFFSET=0&WIDTH=1", u"a0"},
      {u"&OFFSET=1&WIDTH=2", u"a2a1"},
      {u"&OFFSET=2&WIDTH=3", u"a4a3a2"},
      {u"&OFFSET=0&WIDTH=4", u"a3a2a1a0"},
      {u"&OFFSET=3&WIDTH=5", u"a7a6a5a4a3"},
      {u"&OFFSET=a&WIDTH=6", u"afaeadacabaa"},
      {u"&OFFSET=0009&WIDTH=7", u"afaeadacabaaa9"},
      {u"&OFFSET=8&WIDTH=8", u"afaeadacabaaa9a8"},
      // A buffer: the whole block in one element.
      {u"&OFFSET=0&WIDTH=10", u"afaeadacabaaa9a8a7a6a5a4a3a2a1a0"},
  };
  for (const CASE& Case : Cases) {
    std::u16string Request = HEADER + Case.Element;
    EFI_STRING Config = nullptr;
    const CHAR16* Progress = nullptr;
    ASSERT_EQ(BlockToConfig(Request.c_str(), Block, sizeof(Block), &Config, &Progress), EFI_SUCCESS);
    EXPECT_EQ(Text(Config), Request + u"&VALUE=" + Case.Value);
    // After a success Progress points at the terminator of the input.
    EXPECT_EQ(*Progress, 0);

    UINT8 Back[16] = {};
    UINTN Size = sizeof(Back);
    ASSERT_EQ(ConfigToBlock(Config, Back, &Size, &Progress), EFI_SUCCESS);
    // Progress points into Config here, so it has to be read before Config is freed.
    EXPECT_EQ(*Progress, 0);
    FreePool(Config);
    // Recovers the element from the result instead of parsing the request: the first non-zero byte
    // is the offset and the count of non-zero bytes is the width. For OFFSET=a and WIDTH=6 that
    // gives 10 and 6, so Size must come back as 10 + 6 - 1 = 15.
    UINTN Offset = 0;
    UINTN Width = 0;
    for (UINTN I = 0; I < sizeof(Back); ++I) {
      if (Back[I] == 0) continue;
      if (Width == 0) Offset = I;
      EXPECT_EQ(Back[I], Block[I]) << I;
      ++Width;
    }
    EXPECT_EQ(Size, Offset + Width - 1) << "the index of the last byte written";
  }
  // Two elements in one string, the second in upper case.
  std::u16string Response = HEADER + u"&OFFSET=0&WIDTH=2&VALUE=0102&OFFSET=4&WIDTH=1&VALUE=FF";
  UINT8 Back[8] = {};
  UINTN Size = sizeof(Back);
  const CHAR16* Progress = nullptr;
  ASSERT_EQ(ConfigToBlock(Response.c_str(), Back, &Size, &Progress), EFI_SUCCESS);
  // The value 0102 is a number, so its low byte 02 lands at offset 0 and 01 at offset 1. Bytes 2
  // and 3 belong to no element and keep their zeros.
  EXPECT_EQ(std::vector<UINT8>(Back, Back + 5), (std::vector<UINT8>{0x02, 0x01, 0, 0, 0xFF}));
}

TEST_F(CONFIG_STRING_TEST, MalformedStringsAreRefusedAtTheFault) {
  enum WHICH { TO_CONFIG, TO_BLOCK };
  struct CASE {
    WHICH Which;
    std::u16string Input;
    EFI_STATUS Status;
    std::u16string ProgressAt;  // the text Progress must point at
  };
  const std::u16string Guid = u"GUID=78563412bc9af0de0102030405060708";
  const std::u16string Path = u"&PATH=01041400111111112222333344444444444444447fff0400";
  // ProgressAt is the rest of the input from the fault on, so an empty one means the string ended
  // where something was still due. OFFSET=f with WIDTH=2 is well formed but needs byte 16 of a
  // 16-byte block, hence the different status. The offset of seventeen digits does not fit in 64
  // bits and must be refused rather than wrap round. A value needs two digits for each byte of its
  // width, so 123 and 12 both fail for a width of 2.
  const CASE Cases[] = {
      {TO_CONFIG, u"NAME=0041" + Path, EFI_INVALID_PARAMETER, u"NAME=0041" + Path},
      {TO_CONFIG, u"GUID=7856&NAME=0041" + Path, EFI_INVALID_PARAMETER, u"GUID=7856&NAME=0041" + Path},
      {TO_CONFIG, Guid + Path, EFI_INVALID_PARAMETER, Path},
      {TO_CONFIG, Guid + u"&NAME=041" + Path, EFI_INVALID_PARAMETER, u"&NAME=041" + Path},
      {TO_CONFIG, Guid + u"&GUID=78563412bc9af0de0102030405060708&NAME=00" + Path, EFI_INVALID_PARAMETER,
       u"&GUID=78563412bc9af0de0102030405060708&NAME=00" + Path},
      {TO_CONFIG, Guid + u"&NAME=0041&PATH=0104140", EFI_INVALID_PARAMETER, u"&PATH=0104140"},
      // A device path whose node runs past the path.
      {TO_CONFIG, Guid + u"&NAME=0041&PATH=0104ff007fff0400", EFI_INVALID_PARAMETER, u"&PATH=0104ff007fff0400"},
      {TO_CONFIG, HEADER + u"&OFFSET=0&OFFSET=1&WIDTH=1", EFI_INVALID_PARAMETER, u"&OFFSET=1&WIDTH=1"},
      {TO_CONFIG, HEADER + u"&OFFSET=0", EFI_INVALID_PARAMETER, u""},
      {TO_CONFIG, HEADER + u"&OFFSET=0&WIDTH=0", EFI_INVALID_PARAMETER, u"&WIDTH=0"},
      {TO_CONFIG, HEADER + u"&OFFSET=g&WIDTH=1", EFI_INVALID_PARAMETER, u"&OFFSET=g&WIDTH=1"},
      {TO_CONFIG, HEADER + u"&OFFSET=0&WIDTH=1&VALUE=00", EFI_INVALID_PARAMETER, u"&VALUE=00"},
      {TO_CONFIG, HEADER + u"&WIDTH=1", EFI_INVALID_PARAMETER, u"&WIDTH=1"},
      {TO_CONFIG, HEADER + u"&OFFSET=f&WIDTH=2", EFI_DEVICE_ERROR, u"&OFFSET=f&WIDTH=2"},
      {TO_CONFIG, HEADER + u"&OFFSET=11111111111111111&WIDTH=1", EFI_INVALID_PARAMETER,
       u"&OFFSET=11111111111111111&WIDTH=1"},
      {TO_BLOCK, HEADER + u"&OFFSET=0&WIDTH=2&VALUE=123", EFI_INVALID_PARAMETER, u"&VALUE=123"},
      {TO_BLOCK, HEADER + u"&OFFSET=0&WIDTH=2&VALUE=12", EFI_INVALID_PARAMETER, u"&VALUE=12"},
      {TO_BLOCK, HEADER + u"&OFFSET=0&WIDTH=1&VALUE=zz", EFI_INVALID_PARAMETER, u"&VALUE=zz"},
      {TO_BLOCK, HEADER + u"&OFFSET=0&WIDTH=1", EFI_INVALID_PARAMETER, u""},
      {TO_BLOCK, HEADER + u"&OFFSET=0&WIDTH=1&VALUE=01&VALUE=02", EFI_INVALID_PARAMETER, u"&VALUE=02"},
      {TO_BLOCK, HEADER + u"&FOO=1", EFI_INVALID_PARAMETER, u"&FOO=1"},
  };
  for (const CASE& Case : Cases) {
    const CHAR16* Progress = nullptr;
    EFI_STATUS Status;
    UINT8 Before[16];
    // The snapshot shows that a refused string changes nothing. The row with two VALUEs matters
    // most: its first element is complete and valid, so writing while parsing would already have
    // altered byte 0.
    std::memcpy(Before, Block, sizeof(Block));
    if (Case.Which == TO_CONFIG) {
      EFI_STRING Config = nullptr;
      Status = BlockToConfig(Case.Input.c_str(), Block, sizeof(Block), &Config, &Progress);
      EXPECT_EQ(Config, nullptr);
    } else {
      UINTN Size = sizeof(Block);
      Status = ConfigToBlock(Case.Input.c_str(), Block, &Size, &Progress);
    }
    const std::u16string Input(Case.Input.begin(), Case.Input.end());
    EXPECT_EQ(Status, Case.Status) << std::string(Input.begin(), Input.end());
    // Text turns null into empty text, which would pass for the rows whose fault is at the end of
    // the input.
    ASSERT_NE(Progress, nullptr);
    EXPECT_EQ(Text(Progress), Case.ProgressAt) << std::string(Input.begin(), Input.end());
    EXPECT_EQ(std::memcmp(Before, Block, sizeof(Block)), 0) << "the block is left as it was";
  }
}

TEST_F(CONFIG_STRING_TEST, ConfigToBlockNeedsRoomForEveryElementAndStopsAtTheNextStore) {
  std::u16string Response = HEADER + u"&OFFSET=0&WIDTH=1&VALUE=11&OFFSET=14&WIDTH=2&VALUE=2233";
  UINTN Size = sizeof(Block);
  const CHAR16* Progress = nullptr;
  EXPECT_EQ(ConfigToBlock(Response.c_str(), Block, &Size, &Progress), EFI_BUFFER_TOO_SMALL);
  // The second element starts at 0x14 and is 2 bytes wide, so a block of 0x16 bytes is needed.
  // After this failure Size is the number of bytes required, while after a success it is the index
  // of the last byte written.
  EXPECT_EQ(Size, 0x16u);
  EXPECT_EQ(Block[0], 0xA0) << "nothing is written when an element does not fit";

  // A driver's alternate configurations follow its current one.
  std::u16string WithDefaults = HEADER + u"&OFFSET=0&WIDTH=1&VALUE=11&" + HEADER + u"&ALTCFG=0000&OFFSET=0&WIDTH=1&VALUE=22";
  // The failed call changed Size, so the capacity has to be set again.
  Size = sizeof(Block);
  ASSERT_EQ(ConfigToBlock(WithDefaults.c_str(), Block, &Size, &Progress), EFI_SUCCESS);
  // 0x11 comes from the current configuration; the 0x22 of the alternate one that follows must not
  // be applied over it.
  EXPECT_EQ(Block[0], 0x11);
  // Progress stops at the "&" in front of the next header, so a caller can see where the following
  // store begins.
  EXPECT_EQ(Text(Progress), u"&" + HEADER + u"&ALTCFG=0000&OFFSET=0&WIDTH=1&VALUE=22");
}

// Two drivers, each with a configuration access protocol on a handle of its own
// with a vendor device path, answering from one block each.
struct FAKE_DRIVER {
  // This has to stay the first member: DriverOf turns a pointer to it into a pointer to the whole
  // struct.
  EFI_HII_CONFIG_ACCESS_PROTOCOL Access;
  UINT8 Path[24];
  UINT8 Store[4];
  std::u16string Header;
  EFI_HANDLE Handle;
  // The text of each call in order, so tests can check what a driver was asked and whether it was
  // asked at all.
  std::vector<std::u16string> Seen;
  EFI_STATUS Fail = EFI_SUCCESS;
};

FAKE_DRIVER* DriverOf(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This) {
  return reinterpret_cast<FAKE_DRIVER*>(const_cast<EFI_HII_CONFIG_ACCESS_PROTOCOL*>(This));
}

EFI_STATUS EFIAPI FakeExtract(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Request,
                              const CHAR16** Progress, EFI_STRING* Results) {
  FAKE_DRIVER* Driver = DriverOf(This);
  // The call is recorded before the failure below is played, so a driver that fails still shows up
  // as asked.
  Driver->Seen.push_back(Request == nullptr ? u"(all)" : Text(Request));
  // A failing driver reports a fault five characters into the text it was given. The routing test
  // looks for that same 5. This branch offsets from Request, so it needs a request that is not
  // null.
  if (Driver->Fail != EFI_SUCCESS) {
    *Progress = Request + 5;
    return Driver->Fail;
  }
  // Without a request, the whole store.
  std::u16string Whole = Driver->Header + u"&OFFSET=0&WIDTH=4";
  return BlockToConfig(Request != nullptr ? Request : Whole.c_str(), Driver->Store, sizeof(Driver->Store), Results,
                       Progress);
}

EFI_STATUS EFIAPI FakeRoute(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Config,
                            const CHAR16** Progress) {
  FAKE_DRIVER* Driver = DriverOf(This);
  Driver->Seen.push_back(Text(Config));
  // Size goes in as the capacity of the store, so an element beyond its 4 bytes is refused by
  // ConfigToBlock.
  UINTN Size = sizeof(Driver->Store);
  return ConfigToBlock(Config, Driver->Store, &Size, Progress);
}

EFI_STATUS EFIAPI FakeCallback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION, EFI_QUESTION_ID, UINT8,
                               EFI_IFR_TYPE_VALUE*, EFI_BROWSER_ACTION_REQUEST*) {
  return EFI_UNSUPPORTED;
}

class CONFIG_ROUTING_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  FAKE_DRIVER Drivers[2];
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    for (int I = 0; I < 2; ++I) {
      FAKE_DRIVER& D = Drivers[I];
      D.Access = {FakeExtract, FakeRoute, FakeCallback};
      // Driver 0 gets 0x11 and driver 1 gets 0x22. These four repeated bytes are the only
      // difference between the two device paths, and the hex text built by Header must agree with
      // them, or routing finds no driver.
      const UINT8 Id = static_cast<UINT8>(0x11 * (I + 1));
      const UINT8 Node[24] = {1,    4,    20,   0,    Id,   Id,   Id,   Id,   0x22, 0x22, 0x33, 0x33,
                              0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x7f, 0xff, 4,    0};
      std::memcpy(D.Path, Node, sizeof(Node));
      D.Header = Header(I);
      // Driver 0 holds 10 11 12 13 and driver 1 holds 20 21 22 23, so a value in a result shows
      // which driver gave it and from which offset.
      for (int B = 0; B < 4; ++B) D.Store[B] = static_cast<UINT8>(0x10 * (I + 1) + B);
      // A null handle makes the firmware create a new one, so each driver gets a handle of its
      // own.
      D.Handle = nullptr;
      ASSERT_EQ(BS()->InstallMultipleProtocolInterfaces(&D.Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, D.Path,
                                                        &EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID, &D.Access, nullptr),
                EFI_SUCCESS);
    }
  }
  // The installed protocols point into this fixture, so they are taken out before its memory goes
  // away, and before the base class tears down the firmware that the calls need.
  void TearDown() override {
    for (FAKE_DRIVER& D : Drivers) {
      EXPECT_EQ(BS()->UninstallMultipleProtocolInterfaces(D.Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, D.Path,
                                                          &EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID, &D.Access, nullptr),
                EFI_SUCCESS);
    }
    FIRMWARE_TEST::TearDown();
  }
  std::u16string Header(int Driver) {
    // The shared prefix ends in the middle of a byte, so the first digit of either branch
    // completes the node length and the eight that follow are the driver's own bytes.
    std::u16string Hex = u"GUID=78563412bc9af0de0102030405060708&NAME=00410062&PATH=0104140";
    Hex += Driver == 0 ? u"011111111" : u"022222222";
    return Hex + u"2222333344444444444444447fff0400";
  }
};

TEST_F(CONFIG_ROUTING_TEST, EachStoreGoesToTheDriverOfItsPath) {
  EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing = &gHiiConfigRouting;
  // Driver 1 is named first on purpose of the comparison below: results must follow the order of
  // the request and not that of the installed handles.
  std::u16string Request = Header(1) + u"&OFFSET=0&WIDTH=2&" + Header(0) + u"&OFFSET=2&WIDTH=2";
  const CHAR16* Progress = nullptr;
  EFI_STRING Results = nullptr;
  ASSERT_EQ(Routing->ExtractConfig(Routing, Request.c_str(), &Progress, &Results), EFI_SUCCESS);
  // Driver 1 returns its bytes 20 21 as the number 2120, and driver 0 returns bytes 2 and 3, 12
  // 13, as 1312.
  EXPECT_EQ(Text(Results),
            Header(1) + u"&OFFSET=0&WIDTH=2&VALUE=2120&" + Header(0) + u"&OFFSET=2&WIDTH=2&VALUE=1312");
  EXPECT_EQ(*Progress, 0);
  // A driver sees only its own store, without the "&" that separates it from the next one.
  EXPECT_EQ(Drivers[1].Seen, std::vector<std::u16string>{Header(1) + u"&OFFSET=0&WIDTH=2"});
  FreePool(Results);

  std::u16string Config = Header(0) + u"&OFFSET=0&WIDTH=1&VALUE=aa&" + Header(1) + u"&OFFSET=3&WIDTH=1&VALUE=bb";
  ASSERT_EQ(Routing->RouteConfig(Routing, Config.c_str(), &Progress), EFI_SUCCESS);
  EXPECT_EQ(Drivers[0].Store[0], 0xAA);
  EXPECT_EQ(Drivers[1].Store[3], 0xBB);

  // A path no driver has: nothing is asked of anyone after it.
  std::u16string Unknown = Header(0) + u"&OFFSET=0&WIDTH=1&" +
                           std::u16string(u"GUID=78563412bc9af0de0102030405060708&NAME=&PATH=7fff0400") +
                           u"&OFFSET=0&WIDTH=1";
  // The earlier results were freed, so the pointer is cleared; the check for null below then shows
  // that no partial result is handed out, even though the first store has a driver.
  Results = nullptr;
  EXPECT_EQ(Routing->ExtractConfig(Routing, Unknown.c_str(), &Progress, &Results), EFI_NOT_FOUND);
  EXPECT_EQ(Results, nullptr);
  // Progress names the start of the store that found no driver, after the separating "&".
  EXPECT_EQ(Text(Progress), u"GUID=78563412bc9af0de0102030405060708&NAME=&PATH=7fff0400&OFFSET=0&WIDTH=1");

  // A driver's own progress is handed on as a place in the caller's text.
  Drivers[1].Fail = EFI_INVALID_PARAMETER;
  std::u16string Second = Header(0) + u"&OFFSET=0&WIDTH=1&" + Header(1) + u"&OFFSET=0&WIDTH=1";
  EXPECT_EQ(Routing->ExtractConfig(Routing, Second.c_str(), &Progress, &Results), EFI_INVALID_PARAMETER);
  // The 18 is the length of "&OFFSET=0&WIDTH=1&" behind the first header, which leads to the start
  // of the second store; the 5 is the driver's own offset within it. The pointer must lie in
  // Second itself, not in a copy made for the driver.
  EXPECT_EQ(Progress, Second.c_str() + Header(0).size() + 18 + 5);

  // Broken headers are refused before any driver sees them.
  Drivers[0].Seen.clear();
  std::u16string Broken = u"GUID=1234&OFFSET=0";
  EXPECT_EQ(Routing->RouteConfig(Routing, Broken.c_str(), &Progress), EFI_INVALID_PARAMETER);
  // The GUID has 4 digits instead of 32, so the fault is at the very start of the string.
  EXPECT_EQ(Progress, Broken.c_str());
  EXPECT_TRUE(Drivers[0].Seen.empty());
}

TEST_F(CONFIG_ROUTING_TEST, ExportAsksEveryDriverAndAlternatesAreFoundByIdentity) {
  EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing = &gHiiConfigRouting;
  EFI_STRING All = nullptr;
  ASSERT_EQ(Routing->ExportConfig(Routing, &All), EFI_SUCCESS);
  // The whole stores come back as numbers, 10 11 12 13 as 13121110, joined by "&" in the order the
  // drivers were installed.
  EXPECT_EQ(Text(All), Header(0) + u"&OFFSET=0&WIDTH=4&VALUE=13121110&" + Header(1) +
                           u"&OFFSET=0&WIDTH=4&VALUE=23222120");
  FreePool(All);
  // One entry "(all)" means that the driver was called once and with a null request.
  EXPECT_EQ(Drivers[0].Seen, std::vector<std::u16string>{u"(all)"});
  EXPECT_EQ(Drivers[1].Seen, std::vector<std::u16string>{u"(all)"});

  std::u16string Response = Header(0) + u"&OFFSET=0&WIDTH=1&VALUE=01&" + Header(0) +
                            u"&ALTCFG=0001&OFFSET=0&WIDTH=1&VALUE=02&" + Header(1) + u"&OFFSET=0&WIDTH=1&VALUE=03";
  // This is the GUID written in the headers: there its first three fields appear in memory order,
  // so 0x12345678 reads 78563412.
  const EFI_GUID Guid = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
  EFI_STRING Found = nullptr;
  // Two stores match this GUID, name and path, and the id 0001 selects the second. The text
  // returned is a plain configuration, with the ALTCFG element taken out, so it can be routed as
  // it is.
  ASSERT_EQ(Routing->GetAltConfig(Routing, Response.c_str(), &Guid, u"Ab",
                                  reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Drivers[0].Path), u"0001", &Found),
            EFI_SUCCESS);
  EXPECT_EQ(Text(Found), Header(0) + u"&OFFSET=0&WIDTH=1&VALUE=02");
  FreePool(Found);
  // A null GUID and a null name match whatever the store has, which leaves the path to decide.
  // Without an alternate id the store that carries no ALTCFG is the one found.
  ASSERT_EQ(Routing->GetAltConfig(Routing, Response.c_str(), nullptr, nullptr,
                                  reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Drivers[1].Path), nullptr, &Found),
            EFI_SUCCESS);
  EXPECT_EQ(Text(Found), Header(1) + u"&OFFSET=0&WIDTH=1&VALUE=03");
  FreePool(Found);
  // The GUID matches but the name does not, and one mismatch is enough to find nothing.
  EXPECT_EQ(Routing->GetAltConfig(Routing, Response.c_str(), &Guid, u"Other", nullptr, nullptr, &Found),
            EFI_NOT_FOUND);
}

}  // namespace
