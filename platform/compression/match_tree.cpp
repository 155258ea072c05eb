#include "platform/compression/match_tree.h"

#include "platform/runtime/panic.h"

namespace compression {

namespace {

constexpr UINT16 NONE = 0;
constexpr UINT32 ROOT_LEVEL = 1;

constexpr UINT32 RootOf(UINT8 Byte) { return WINDOW_SIZE + Byte; }
// A parent is a root from WINDOW_SIZE on; a child is a leaf from there on.
constexpr bool IsRoot(UINT32 Parent) { return Parent >= WINDOW_SIZE; }
constexpr bool IsLeaf(UINT32 Child) { return Child >= WINDOW_SIZE; }
constexpr UINT32 HashSlot(UINT32 Parent, UINT32 Byte) { return LINK_NODES + Parent + (Byte << (WINDOW_BITS - 9)); }
static_assert(HashSlot(WINDOW_SIZE + 255, 255) == HASH_SLOTS - 1);

// How far from From the texts at A and B agree, up to End: eight bytes a
// step, since long runs of equal text are where the encoder spends its time.
// Both targets are little-endian, so the first differing byte is the lowest
// set byte of the difference.
UINT32 AgreeUpTo(const UINT8* A, const UINT8* B, UINT32 From, UINT32 End) {
  UINT32 At = From;
  while (At + 8 <= End) {
    UINT64 Left;
    UINT64 Right;
    __builtin_memcpy(&Left, A + At, 8);
    __builtin_memcpy(&Right, B + At, 8);
    if (Left != Right) return At + static_cast<UINT32>(__builtin_ctzll(Left ^ Right) / 8);
    At += 8;
  }
  while (At < End && A[At] == B[At]) ++At;
  return At;
}

}  // namespace

void MATCH_TREE::Reset() {
  for (UINT32 Node = 0; Node < LINK_NODES; ++Node) Parent_[Node] = NONE;
  for (UINT32 Slot = LINK_NODES; Slot < HASH_SLOTS; ++Slot) Next_[Slot] = NONE;
  for (UINT32 Byte = 0; Byte < 256; ++Byte) {
    ChildCount_[RootOf(static_cast<UINT8>(Byte))] = 0;
    Level_[RootOf(static_cast<UINT8>(Byte))] = ROOT_LEVEL;
  }
  // Every branch node starts on the free list, which runs through Next_.
  for (UINT32 Node = 1; Node < WINDOW_SIZE - 1; ++Node) Next_[Node] = static_cast<UINT16>(Node + 1);
  Next_[WINDOW_SIZE - 1] = NONE;
  FreeBranch_ = 1;
}

// A leaf entered in this pass of the upper half lies at its own number; one
// from the pass before lies a window lower (the text has moved down since).
UINT32 MATCH_TREE::TextOf(UINT32 Leaf, UINT32 Current) const { return Leaf <= Current ? Leaf : Leaf - WINDOW_SIZE; }

UINT32 MATCH_TREE::KeyChar(const UINT8* Text, UINT32 Node, UINT32 Depth, UINT32 Current) const {
  return Text[TextOf(IsLeaf(Node) ? Node : Newest_[Node], Current) + Depth];
}

UINT32 MATCH_TREE::Child(const UINT8* Text, UINT32 Node, UINT32 Depth, UINT32 Byte, UINT32 Current) const {
  for (UINT32 Candidate = Next_[HashSlot(Node, Byte)]; Candidate != NONE; Candidate = Next_[Candidate]) {
    if (Parent_[Candidate] == Node && KeyChar(Text, Candidate, Depth, Current) == Byte) return Candidate;
  }
  return NONE;
}

void MATCH_TREE::Link(UINT32 Node, UINT32 Byte, UINT32 Child) {
  const UINT32 Slot = HashSlot(Node, Byte);
  const UINT16 First = Next_[Slot];
  Next_[Slot] = static_cast<UINT16>(Child);
  Previous_[Child] = static_cast<UINT16>(Slot);
  Next_[Child] = First;
  if (First != NONE) Previous_[First] = static_cast<UINT16>(Child);
  Parent_[Child] = static_cast<UINT16>(Node);
  ++ChildCount_[Node];
}

void MATCH_TREE::Unlink(UINT32 Node) {
  const UINT16 Before = Previous_[Node];
  const UINT16 After = Next_[Node];
  Next_[Before] = After;
  if (After != NONE) Previous_[After] = Before;
}

// New, which is in no chain, takes Old's parent and place in its chain.
void MATCH_TREE::TakePlace(UINT32 Old, UINT32 New) {
  const UINT16 Before = Previous_[Old];
  const UINT16 After = Next_[Old];
  Next_[New] = After;
  Previous_[New] = Before;
  Next_[Before] = static_cast<UINT16>(New);
  if (After != NONE) Previous_[After] = static_cast<UINT16>(New);
  Parent_[New] = Parent_[Old];
  Parent_[Old] = NONE;
}

void MATCH_TREE::Remove(const UINT8* Text, UINT32 Leaf, UINT32 Current) {
  const UINT32 Parent = Parent_[Leaf];
  if (Parent == NONE) return;
  Unlink(Leaf);
  Parent_[Leaf] = NONE;
  if (--ChildCount_[Parent] > 1 || IsRoot(Parent)) return;
  // A branch left with one child gives way to it. The child holds the
  // branch's newest suffix, since the leaf removed was the oldest.
  const UINT32 Level = Level_[Parent];
  const UINT32 Only = Child(Text, Parent, Level, KeyChar(Text, Parent, Level, Current), Current);
  RT_ASSERT(Only != NONE);
  Unlink(Only);
  TakePlace(Parent, Only);
  Next_[Parent] = FreeBranch_;
  FreeBranch_ = static_cast<UINT16>(Parent);
}

MATCH MATCH_TREE::Insert(const UINT8* Text, UINT32 Position) {
  const UINT32 Leaf = Position;
  UINT32 Node = RootOf(Text[Position]);
  UINT32 Depth = ROOT_LEVEL;
  for (;;) {
    const UINT32 Byte = Text[Position + Depth];
    const UINT32 Next = Child(Text, Node, Depth, Byte, Position);
    if (Next == NONE) {
      MATCH Found = {0, 0};
      if (!IsRoot(Node)) {
        Found = {Depth, TextOf(Newest_[Node], Position)};
        Newest_[Node] = static_cast<UINT16>(Leaf);
      }
      Link(Node, Byte, Leaf);
      return Found;
    }
    const UINT32 Earlier = TextOf(IsLeaf(Next) ? Next : Newest_[Next], Position);
    const UINT32 End = IsLeaf(Next) ? MAX_MATCH : Level_[Next];
    const UINT32 Same = AgreeUpTo(Text + Position, Text + Earlier, Depth + 1, End);
    if (!IsRoot(Node)) Newest_[Node] = static_cast<UINT16>(Leaf);
    if (Same < End) {
      // The suffixes part inside the edge to Next: a branch node at Same.
      const UINT32 Branch = FreeBranch_;
      RT_ASSERT(Branch != NONE);
      FreeBranch_ = Next_[Branch];
      Level_[Branch] = static_cast<UINT16>(Same);
      ChildCount_[Branch] = 0;
      Newest_[Branch] = static_cast<UINT16>(Leaf);
      TakePlace(Next, Branch);
      Link(Branch, Text[Earlier + Same], Next);
      Link(Branch, Text[Position + Same], Leaf);
      return {Same, Earlier};
    }
    if (IsLeaf(Next)) {
      // The same 256 bytes: the new suffix stands in for the older one.
      TakePlace(Next, Leaf);
      return {MAX_MATCH, Earlier};
    }
    Node = Next;
    Depth = End;
  }
}

MATCH MATCH_TREE::Advance(const UINT8* Text, UINT32 Position) {
  Remove(Text, Position, Position);
  return Insert(Text, Position);
}

}  // namespace compression
