#include "platform/compression/huffman_code.h"

#include "platform/compression/compression_format.h"
#include "platform/runtime/pool.h"

namespace compression {

namespace {

// A min-heap of node numbers ordered by weight, ties by number, so that the
// same frequencies always give the same code.
class NODE_HEAP {
 public:
  NODE_HEAP(UINT16* Slots, const UINT32* Weight) : Slots_(Slots), Weight_(Weight) {}

  UINT32 Size() const { return Size_; }
  void Push(UINT16 Node) {
    UINT32 At = ++Size_;
    while (At > 1 && Less(Node, Slots_[At / 2])) {
      Slots_[At] = Slots_[At / 2];
      At /= 2;
    }
    Slots_[At] = Node;
  }
  UINT16 Pop() {
    const UINT16 Top = Slots_[1];
    const UINT16 Last = Slots_[Size_--];
    UINT32 At = 1;
    for (;;) {
      UINT32 Child = 2 * At;
      if (Child > Size_) break;
      if (Child < Size_ && Less(Slots_[Child + 1], Slots_[Child])) ++Child;
      if (!Less(Slots_[Child], Last)) break;
      Slots_[At] = Slots_[Child];
      At = Child;
    }
    Slots_[At] = Last;
    return Top;
  }

 private:
  bool Less(UINT16 Left, UINT16 Right) const {
    return Weight_[Left] < Weight_[Right] || (Weight_[Left] == Weight_[Right] && Left < Right);
  }
  UINT16* Slots_;
  const UINT32* Weight_;
  UINT32 Size_ = 0;
};

// Moves the codes deeper than the limit up to it and keeps the code complete:
// each round takes one code off the deepest level and splits a shallower
// leaf in two, which lowers the Kraft sum by one unit of the deepest level.
void LimitLengths(UINT32* LengthCount, UINT32 Deepest) {
  for (UINT32 Length = MAX_CODE_LENGTH + 1; Length <= Deepest; ++Length) {
    LengthCount[MAX_CODE_LENGTH] += LengthCount[Length];
    LengthCount[Length] = 0;
  }
  UINT64 Sum = 0;
  for (UINT32 Length = 1; Length <= MAX_CODE_LENGTH; ++Length)
    Sum += static_cast<UINT64>(LengthCount[Length]) << (MAX_CODE_LENGTH - Length);
  while (Sum > (1ULL << MAX_CODE_LENGTH)) {
    --LengthCount[MAX_CODE_LENGTH];
    for (UINT32 Length = MAX_CODE_LENGTH - 1; Length > 0; --Length) {
      if (LengthCount[Length] != 0) {
        --LengthCount[Length];
        LengthCount[Length + 1] += 2;
        break;
      }
    }
    --Sum;
  }
}

}  // namespace

void AssignCanonicalCodes(const UINT8* Lengths, UINT32 Count, UINT16* Codes) {
  UINT32 LengthCount[MAX_CODE_LENGTH + 1] = {};
  for (UINT32 Symbol = 0; Symbol < Count; ++Symbol) ++LengthCount[Lengths[Symbol]];
  UINT32 Next[MAX_CODE_LENGTH + 2] = {};
  LengthCount[0] = 0;
  for (UINT32 Length = 1; Length <= MAX_CODE_LENGTH; ++Length)
    Next[Length + 1] = (Next[Length] + LengthCount[Length]) << 1;
  for (UINT32 Symbol = 0; Symbol < Count; ++Symbol) {
    const UINT8 Length = Lengths[Symbol];
    Codes[Symbol] = Length == 0 ? 0 : static_cast<UINT16>(Next[Length]++);
  }
}

HUFFMAN_RESULT BuildHuffmanCode(const UINT32* Frequency, UINT32 Count, UINT8* Lengths, UINT16* Codes,
                                HUFFMAN_WORK* Work) {
  ZeroMem(Lengths, Count);
  ZeroMem(Codes, Count * sizeof(UINT16));
  NODE_HEAP Heap(Work->Heap, Work->Weight);
  HUFFMAN_RESULT Result = {0, 0};
  for (UINT32 Symbol = 0; Symbol < Count; ++Symbol) {
    Work->Weight[Symbol] = Frequency[Symbol];
    if (Frequency[Symbol] == 0) continue;
    Heap.Push(static_cast<UINT16>(Symbol));
    Result.Only = Symbol;
    ++Result.Used;
  }
  if (Result.Used < 2) {
    if (Result.Used == 0) Result.Only = 0;
    return Result;
  }

  // Internal nodes are numbered from Count in the order they are made, so a
  // parent's number is above its children's.
  UINT32 NextNode = Count;
  while (Heap.Size() > 1) {
    const UINT16 Left = Heap.Pop();
    const UINT16 Right = Heap.Pop();
    Work->Weight[NextNode] = Work->Weight[Left] + Work->Weight[Right];
    Work->Parent[Left] = static_cast<UINT16>(NextNode);
    Work->Parent[Right] = static_cast<UINT16>(NextNode);
    Heap.Push(static_cast<UINT16>(NextNode++));
  }
  const UINT32 Root = NextNode - 1;
  Work->Depth[Root] = 0;
  for (UINT32 Node = Root; Node-- > Count;) Work->Depth[Node] = static_cast<UINT16>(Work->Depth[Work->Parent[Node]] + 1);

  // Leaves by depth, shallowest first; the limited lengths are then dealt
  // out in that order, so frequent symbols keep the short codes.
  UINT32 LengthCount[MAX_SYMBOLS + 1] = {};
  UINT32 Deepest = 0;
  for (UINT32 Symbol = 0; Symbol < Count; ++Symbol) {
    if (Frequency[Symbol] == 0) continue;
    const UINT32 Depth = static_cast<UINT32>(Work->Depth[Work->Parent[Symbol]]) + 1;
    Work->Depth[Symbol] = static_cast<UINT16>(Depth);
    ++LengthCount[Depth];
    if (Depth > Deepest) Deepest = Depth;
  }
  UINT32 Start[MAX_SYMBOLS + 2] = {};
  for (UINT32 Depth = 1; Depth <= Deepest; ++Depth) Start[Depth + 1] = Start[Depth] + LengthCount[Depth];
  for (UINT32 Symbol = 0; Symbol < Count; ++Symbol) {
    if (Frequency[Symbol] != 0) Work->ByDepth[Start[Work->Depth[Symbol]]++] = static_cast<UINT16>(Symbol);
  }
  if (Deepest > MAX_CODE_LENGTH) LimitLengths(LengthCount, Deepest);
  UINT32 Dealt = 0;
  for (UINT32 Length = 1; Length <= MAX_CODE_LENGTH; ++Length) {
    for (UINT32 I = 0; I < LengthCount[Length]; ++I) Lengths[Work->ByDepth[Dealt++]] = static_cast<UINT8>(Length);
  }
  AssignCanonicalCodes(Lengths, Count, Codes);
  return Result;
}

}  // namespace compression
