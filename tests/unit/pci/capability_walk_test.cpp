// The two capability walks over a function's configuration space: lists that
// loop, point into the header or outside the space, and the bounds of each
// step.
#include "shell/commands/pci/pci_capability_walk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A configuration space put together by chained calls: each builder method returns the object
// itself, so a test case can describe its whole list in one expression. Bytes that no call touches
// stay zero, which both walks take as the end of a list.
struct SPACE {
  UINT8 Bytes[PCI_CONFIG_SIZE] = {};
  UINT8 (&Header())[PCI_HEADER_SIZE] { return *reinterpret_cast<UINT8(*)[PCI_HEADER_SIZE]>(Bytes); }
  // A header with a capabilities list starting at First.
  SPACE& List(UINT8 First, UINT8 HeaderType = 0) {
    // Bit 4 of the Status register announces a capabilities list. Without it the pointer written
    // below has no meaning.
    Bytes[0x06] = 0x10;
    Bytes[0x0E] = HeaderType;
    // CardBus bridges, header type 2, keep the pointer at 0x14. Any other type gets it at 0x34,
    // even type 3, so that case fails because of its type and not for want of a pointer.
    Bytes[HeaderType == 2 ? 0x14 : 0x34] = First;
    return *this;
  }
  // Writes just the ID and next pointer and leaves the Status bit alone, so a space built without
  // List has capabilities but no announced list.
  SPACE& Capability(UINT8 At, UINT8 Id, UINT8 Next) {
    Bytes[At] = Id;
    Bytes[At + 1] = Next;
    return *this;
  }
  SPACE& Extended(UINT16 At, UINT16 Id, UINT8 Version, UINT16 Next) {
    // The ID takes bits 15:0, the version 19:16 and the next pointer 31:20. ID 1, version 2 and
    // next 0x148 give 0x14820001.
    const UINT32 Header = Id | static_cast<UINT32>(Version) << 16 | static_cast<UINT32>(Next) << 20;
    std::memcpy(Bytes + At, &Header, 4);
    return *this;
  }
};

// The search is for ID 0x10 throughout, and 0 means not found. In most of the failing cases a
// capability 0x10 is in place behind the bad step, so a walk that went on would return its offset.
TEST(PciCapabilityWalk, TheListEndsAtEveryBadPointer) {
  struct CASE {
    const char* Name;
    SPACE Space;
    UINT8 Found;
  };
  SPACE Plain;
  std::vector<CASE> Cases;
  Cases.push_back({"found second", SPACE().List(0x40).Capability(0x40, 0x01, 0x50).Capability(0x50, 0x10, 0), 0x50});
  Cases.push_back({"the low two bits of pointers are masked",
                   SPACE().List(0x43).Capability(0x40, 0x01, 0x52).Capability(0x50, 0x10, 0), 0x50});
  Cases.push_back({"no list without the status bit", Plain.Capability(0x40, 0x10, 0), 0});
  Cases.push_back({"a pointer into the header ends it",
                   SPACE().List(0x40).Capability(0x40, 0x01, 0x3C).Capability(0x3C, 0x10, 0), 0});
  Cases.push_back({"a capability that points at itself ends it",
                   SPACE().List(0x40).Capability(0x40, 0x01, 0x40), 0});
  // Neither capability has the wanted ID, so nothing but the hop limit ends this search. 48 is the
  // number of DWORD slots from 0x40 to 0xFF: 192 / 4.
  Cases.push_back({"a loop of two ends after 48 hops",
                   SPACE().List(0x40).Capability(0x40, 0x01, 0x44).Capability(0x44, 0x05, 0x40), 0});
  Cases.push_back({"CardBus bridges start at 0x14", SPACE().List(0x80, 2).Capability(0x80, 0x10, 0), 0x80});
  Cases.push_back({"other header types have no list", SPACE().List(0x80, 3).Capability(0x80, 0x10, 0), 0});
  Cases.push_back({"the last slot of the header", SPACE().List(0xFC).Capability(0xFC, 0x10, 0), 0xFC});
  for (CASE& Case : Cases) EXPECT_EQ(FindCapability(Case.Space.Header(), 0x10), Case.Found) << Case.Name;
}

// Turns a walk into text, one "id@offset " in hexadecimal for each capability visited, so that a
// single comparison checks which ones were seen and in what order. The trailing space is part of
// the expected strings.
std::string ExtendedWalk(const SPACE& Space) {
  std::string Seen;
  ForEachExtendedCapability(Space.Bytes, [&](const PCI_EXTENDED_HEADER& Header) {
    char Entry[32];
    std::snprintf(Entry, sizeof(Entry), "%x@%x ", Header.Id, Header.Offset);
    Seen += Entry;
  });
  return Seen;
}

TEST(PciCapabilityWalk, TheExtendedWalkStaysInsideTheSpace) {
  struct CASE {
    const char* Name;
    SPACE Space;
    const char* Expected;
  };
  std::vector<CASE> Cases;
  // The last header fills 0xFFC to 0xFFF, the final DWORD of the space, and is still reported.
  Cases.push_back({"a chain of three", SPACE().Extended(0x100, 1, 2, 0x148).Extended(0x148, 3, 1, 0xFFC).Extended(
                                          0xFFC, 0xB, 1, 0),
                   "1@100 3@148 b@ffc "});
  Cases.push_back({"a next pointer below 0x100 ends it", SPACE().Extended(0x100, 1, 1, 0x0FC), "1@100 "});
  Cases.push_back({"the low two bits are masked: 0x102 is 0x100 again, met before",
                   SPACE().Extended(0x100, 1, 1, 0x102), "1@100 "});
  Cases.push_back({"a loop ends where it meets itself",
                   SPACE().Extended(0x100, 1, 1, 0x200).Extended(0x200, 2, 1, 0x100), "1@100 2@200 "});
  // Nothing is written at 0x200, so the header there reads as zero. The pointer to it is valid,
  // but no capability is reported for it.
  Cases.push_back({"an empty header ends it", SPACE().Extended(0x100, 1, 1, 0x200), "1@100 "});
  Cases.push_back({"version 0 ends it", SPACE().Extended(0x100, 1, 0, 0), ""});
  // The three fields together make 0xFFFFFFFF, which is what reads return when no device answers.
  Cases.push_back({"all ones is no capability", SPACE().Extended(0x100, 0xFFFF, 0xF, 0xFFF), ""});
  for (const CASE& Case : Cases) EXPECT_EQ(ExtendedWalk(Case.Space), Case.Expected) << Case.Name;
}

}  // namespace
