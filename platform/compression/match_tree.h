// The encoder's match finder: a compacted trie of the suffixes (up to 256
// bytes each) that start in the last 8192 positions of the text buffer, with
// the children of a node found through a hash of (node, next byte).
//
// Node numbers: 0 is none; 1 to 8191 are branch nodes; 8192 + c is the root
// of the suffixes that start with byte c; a leaf is numbered by its position
// in the upper half of the text buffer, 8192 to 16383, which is also the
// number of the position one window earlier, the one that leaves the window
// as it enters.
#pragma once

#include "platform/compression/compression_format.h"

namespace compression {

// Text buffer: the window below the current position, the current position
// in the upper half, and the longest match's worth of look-ahead past it.
inline constexpr UINT32 TEXT_SIZE = (2 * WINDOW_SIZE) + MAX_MATCH;
inline constexpr UINT32 TREE_NODES = WINDOW_SIZE + 256;
inline constexpr UINT32 LINK_NODES = 2 * WINDOW_SIZE;
// Hash slots follow the sibling links of the nodes in one array.
inline constexpr UINT32 HASH_SLOTS = (3 * WINDOW_SIZE) + (((WINDOW_SIZE / 512) + 1) * 255) + 1;
static_assert(HASH_SLOTS == 28912);

struct MATCH {
  UINT32 Length;
  // Text index of the earlier occurrence; meaningful when Length > 0.
  UINT32 Position;
};

class MATCH_TREE {
 public:
  // Empties the tree (the arrays are not touched before).
  void Reset();
  // Removes the suffix that leaves the window as Position enters it, then
  // inserts the suffix at Position (WINDOW_SIZE <= Position < 2 * WINDOW_SIZE)
  // and returns the longest earlier match of it, the most recent among equals.
  MATCH Advance(const UINT8* Text, UINT32 Position);

 private:
  UINT32 TextOf(UINT32 Node, UINT32 Current) const;
  UINT32 KeyChar(const UINT8* Text, UINT32 Node, UINT32 Depth, UINT32 Current) const;
  UINT32 Child(const UINT8* Text, UINT32 Node, UINT32 Depth, UINT32 Byte, UINT32 Current) const;
  void Link(UINT32 Node, UINT32 Byte, UINT32 Child);
  void Unlink(UINT32 Node);
  void TakePlace(UINT32 Old, UINT32 New);
  void Remove(const UINT8* Text, UINT32 Leaf, UINT32 Current);
  MATCH Insert(const UINT8* Text, UINT32 Position);

  // Branch and root nodes: the length of the prefix their suffixes share,
  // their child count, and the leaf of the newest suffix below them (which
  // is never the oldest one, the next to leave).
  UINT16 Level_[TREE_NODES];
  UINT16 ChildCount_[TREE_NODES];
  UINT16 Newest_[TREE_NODES];
  // Branch nodes and leaves: their parent (0: not in the tree) and the link
  // before them in their hash chain (a node or a hash slot).
  UINT16 Parent_[LINK_NODES];
  UINT16 Previous_[LINK_NODES];
  // Below LINK_NODES the next node in a hash chain (or of the free list);
  // from LINK_NODES on, the first node of each hash slot's chain.
  UINT16 Next_[HASH_SLOTS];
  UINT16 FreeBranch_;
};

}  // namespace compression
