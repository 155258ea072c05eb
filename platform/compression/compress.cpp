/*
 * Turns a byte buffer into a UEFI-compressed stream by sliding a text window over the source.
 * Compress sets up zeroed state and reserves the header, then RUN::Encode chooses between literals
 * and matches. PutItem buffers these choices and counts their symbols; SendBlock builds Huffman
 * codes from the counts and writes the tables, then the items. Buffering is needed because the
 * decoder reads a block's tables before its items. One BIT_WRITER takes the whole stream and keeps
 * counting when the room runs out, so a measuring call does the same work as a real one.
 */
#include "platform/compression/compress.h"

#include "platform/compression/compression_format.h"
#include "platform/compression/huffman_code.h"
#include "platform/compression/match_tree.h"
#include "platform/runtime/pool.h"

using namespace compression;

namespace {

// An item takes at least one byte, so a block stays below 16384 items and its count fits the
// 16-bit block field. A larger buffer must still keep the count within 65535.
constexpr UINT32 ITEM_BUFFER_SIZE = 16384;
// Room for one flag byte's eight items, each at most three bytes.
constexpr UINT32 ITEM_GROUP_ROOM = 3 * 8;
// The item buffer is retried smaller while memory is short, down to this.
constexpr UINT32 ITEM_BUFFER_FLOOR_TENTH = 456;

// Bits into the destination, most significant first; bytes past the room
// given are counted, not written.
class BIT_WRITER {
 public:
  BIT_WRITER(UINT8* Destination, UINT64 Room) : Destination_(Destination), Room_(Room) {}

  void Put(UINT32 Count, UINT32 Value) {
    // A 32-bit shift by 32 is undefined, so that count gets its own mask. Masking also lets
    // SendBlock pass a whole Position and send just its low bits.
    Value &= Count == 32 ? ~0U : (1U << Count) - 1;
    // Fewer than 8 bits are pending between calls, so 32 more fit. Bits already sent remain above
    // PendingBits_ and the byte cast cuts them off. Put(3, 5) and then Put(5, 1) yields 10100001,
    // the byte 0xA1.
    Pending_ = (Pending_ << Count) | Value;
    PendingBits_ += Count;
    while (PendingBits_ >= 8) {
      PendingBits_ -= 8;
      Byte(static_cast<UINT8>(Pending_ >> PendingBits_));
    }
  }
  void Byte(UINT8 Value) {
    if (Written_ < Room_) Destination_[Written_] = Value;
    ++Written_;
  }
  UINT64 Written() const { return Written_; }

 private:
  UINT8* Destination_;
  UINT64 Room_;
  UINT64 Written_ = 0;
  UINT64 Pending_ = 0;
  UINT32 PendingBits_ = 0;
};

// Serves as the position symbol: 0 gives 0, 9 gives 4, and the largest window position, 8191,
// gives 13, the last index of the position alphabet.
UINT32 BitLength(UINT32 Value) {
  UINT32 Bits = 0;
  while (Value != 0) {
    ++Bits;
    Value >>= 1;
  }
  return Bits;
}

void PutLittleEndian32(UINT8* At, UINT32 Value) {
  for (UINT32 I = 0; I < 4; ++I) At[I] = static_cast<UINT8>(Value >> (8 * I));
}

// One compression run: its fixed-size state lives in one pool block, its
// item buffer in another (which may have to be smaller).
struct ENCODER {
  UINT8 Text[TEXT_SIZE];
  MATCH_TREE Tree;
  UINT32 LiteralFrequency[NC];
  UINT32 PositionFrequency[NP];
  UINT32 LengthFrequency[NT];
  UINT8 LiteralLength[NC];
  UINT16 LiteralCode[NC];
  // Shared by two codes in turn within a block: the code-length code, then the position code. The
  // first must be fully written before the second is built.
  UINT8 SmallLength[NT];
  UINT16 SmallCode[NT];
  HUFFMAN_WORK Work;

  UINT8* Items;
  UINT32 ItemsSize;
  UINT32 ItemsUsed;
  UINT32 ItemCount;
  UINT32 FlagAt;
  // Relies on the pool block being zeroed: a mask of 0 makes the first PutItem open a flag group.
  // SendBlock does not reset it, so the state serves one run unless cleared again.
  UINT8 FlagMask;
};

class RUN {
 public:
  RUN(ENCODER& State, const UINT8* Source, UINT64 SourceSize, BIT_WRITER& Out)
      : S_(State), Source_(Source), SourceSize_(SourceSize), Out_(Out) {}

  void Encode();

 private:
  UINT32 Fill(UINT8* Into, UINT32 Count);
  MATCH NextPosition();
  void PutItem(UINT32 Symbol, UINT32 Position);
  void SendBlock();
  void WriteSmallLengths(UINT32 Count, UINT32 CountBits, UINT32 Special);
  void CountLengthFrequencies();
  void WriteLiteralLengths();
  void PutSmallSymbol(UINT32 Symbol) { Out_.Put(S_.SmallLength[Symbol], S_.SmallCode[Symbol]); }
  // A count of 0 tells the decoder that the alphabet has one symbol, which it then decodes without
  // consuming bits.
  void WriteSingle(UINT32 CountBits, UINT32 Symbol) {
    Out_.Put(CountBits, 0);
    Out_.Put(CountBits, Symbol);
  }

  ENCODER& S_;
  const UINT8* Source_;
  UINT64 SourceSize_;
  UINT64 Read_ = 0;
  BIT_WRITER& Out_;
  UINT32 Position_ = WINDOW_SIZE;
  // Source bytes loaded from Position_ onward. Until the source runs out, at least MAX_MATCH are
  // kept ahead when the window slides.
  UINT64 Remaining_ = 0;
};

UINT32 RUN::Fill(UINT8* Into, UINT32 Count) {
  const UINT64 Left = SourceSize_ - Read_;
  const UINT32 Taken = Left < Count ? static_cast<UINT32>(Left) : Count;
  // A null source is accepted with size 0; returning here keeps it away from CopyMem.
  if (Taken == 0) return 0;
  CopyMem(Into, Source_ + Read_, Taken);
  Read_ += Taken;
  return Taken;
}

// Moves to the next position, sliding the text down a window when the
// position reaches the end of the upper half, and finds its match.
MATCH RUN::NextPosition() {
  --Remaining_;
  if (++Position_ == 2 * WINDOW_SIZE) {
    // The lookahead moves along with the upper window. Source and target overlap by MAX_MATCH
    // bytes, so this needs a copy that handles overlap.
    CopyMem(S_.Text, S_.Text + WINDOW_SIZE, WINDOW_SIZE + MAX_MATCH);
    Remaining_ += Fill(S_.Text + WINDOW_SIZE + MAX_MATCH, WINDOW_SIZE);
    Position_ = WINDOW_SIZE;
  }
  MATCH Found = S_.Tree.Advance(S_.Text, Position_);
  // Text past the end of the source holds zeros or old bytes that may appear to match. The cut
  // also keeps Encode from stepping Remaining_ below zero while it skips a match.
  if (Found.Length > Remaining_) Found.Length = static_cast<UINT32>(Remaining_);
  return Found;
}

void RUN::PutItem(UINT32 Symbol, UINT32 Position) {
  S_.FlagMask = static_cast<UINT8>(S_.FlagMask >> 1);
  if (S_.FlagMask == 0) {
    S_.FlagMask = 0x80;
    // Checked just when a group opens, so blocks start on a flag byte. Passing the check leaves at
    // least 25 bytes: the flag byte and eight items of three bytes.
    if (S_.ItemsUsed >= S_.ItemsSize - ITEM_GROUP_ROOM) SendBlock();
    S_.FlagAt = S_.ItemsUsed++;
    S_.Items[S_.FlagAt] = 0;
  }
  // Just the low 8 bits are stored; the flag bit stands for the missing 256. A match of length 3
  // is symbol 256, stored as byte 0 with its flag set.
  S_.Items[S_.ItemsUsed++] = static_cast<UINT8>(Symbol);
  ++S_.LiteralFrequency[Symbol];
  ++S_.ItemCount;
  if (Symbol >= 256) {
    S_.Items[S_.FlagAt] |= S_.FlagMask;
    S_.Items[S_.ItemsUsed++] = static_cast<UINT8>(Position >> 8);
    S_.Items[S_.ItemsUsed++] = static_cast<UINT8>(Position);
    ++S_.PositionFrequency[BitLength(Position)];
  }
}

// A code-length table of the position or code-length alphabet: 3 bits a
// length up to 6, longer ones as 7 followed by a unary rest; after entry
// Special, 2 bits count the zero lengths that follow.
void RUN::WriteSmallLengths(UINT32 Count, UINT32 CountBits, UINT32 Special) {
  while (Count > 0 && S_.SmallLength[Count - 1] == 0) --Count;
  Out_.Put(CountBits, Count);
  UINT32 I = 0;
  while (I < Count) {
    const UINT32 Length = S_.SmallLength[I++];
    if (Length <= 6) {
      Out_.Put(3, Length);
    } else {
      // One write covers the 7 and its unary rest: length 7 gives 4 bits, 1110, and length 9 gives
      // 6 bits, 111110.
      Out_.Put(Length - 3, (1U << (Length - 3)) - 2);
    }
    if (I == Special) {
      while (I < 6 && I < Count && S_.SmallLength[I] == 0) ++I;
      Out_.Put(2, I - Special);
    }
  }
}

// The literal/length code lengths as code-length symbols: 0 for one zero
// length, 1 and 4 bits for 3-18 zeros, 2 and 9 bits for 20 or more, and
// length + 2 for a length.
void RUN::CountLengthFrequencies() {
  // Splits the lengths exactly as WriteLiteralLengths does. If the two differed, a symbol could be
  // written that has no code.
  ZeroMem(S_.LengthFrequency, sizeof(S_.LengthFrequency));
  UINT32 Count = NC;
  while (Count > 0 && S_.LiteralLength[Count - 1] == 0) --Count;
  UINT32 I = 0;
  while (I < Count) {
    const UINT32 Length = S_.LiteralLength[I++];
    if (Length != 0) {
      ++S_.LengthFrequency[Length + 2];
      continue;
    }
    UINT32 Zeros = 1;
    while (I < Count && S_.LiteralLength[I] == 0) {
      ++I;
      ++Zeros;
    }
    if (Zeros <= 2) {
      S_.LengthFrequency[0] += Zeros;
    } else if (Zeros <= 18) {
      ++S_.LengthFrequency[1];
    } else if (Zeros == 19) {
      // Symbol 1 reaches 18 zeros and symbol 2 starts at 20, so 19 is sent as one zero plus a run
      // of 18.
      ++S_.LengthFrequency[0];
      ++S_.LengthFrequency[1];
    } else {
      ++S_.LengthFrequency[2];
    }
  }
}

void RUN::WriteLiteralLengths() {
  UINT32 Count = NC;
  while (Count > 0 && S_.LiteralLength[Count - 1] == 0) --Count;
  Out_.Put(CBIT, Count);
  UINT32 I = 0;
  while (I < Count) {
    const UINT32 Length = S_.LiteralLength[I++];
    if (Length != 0) {
      PutSmallSymbol(Length + 2);
      continue;
    }
    UINT32 Zeros = 1;
    while (I < Count && S_.LiteralLength[I] == 0) {
      ++I;
      ++Zeros;
    }
    if (Zeros <= 2) {
      for (UINT32 Z = 0; Z < Zeros; ++Z) PutSmallSymbol(0);
    } else if (Zeros <= 18) {
      PutSmallSymbol(1);
      Out_.Put(4, Zeros - 3);
    } else if (Zeros == 19) {
      PutSmallSymbol(0);
      PutSmallSymbol(1);
      Out_.Put(4, 15);
    } else {
      PutSmallSymbol(2);
      Out_.Put(CBIT, Zeros - 20);
    }
  }
}

// The order is fixed by the decoder: item count, code-length code, literal/length code, position
// code, items. It also lets SmallLength be reused, since the literal lengths are out before the
// position code replaces it.
void RUN::SendBlock() {
  const HUFFMAN_RESULT Literals = BuildHuffmanCode(S_.LiteralFrequency, NC, S_.LiteralLength, S_.LiteralCode, &S_.Work);
  Out_.Put(BLOCK_SIZE_BITS, S_.ItemCount);
  if (Literals.Used >= 2) {
    CountLengthFrequencies();
    const HUFFMAN_RESULT Lengths = BuildHuffmanCode(S_.LengthFrequency, NT, S_.SmallLength, S_.SmallCode, &S_.Work);
    if (Lengths.Used >= 2) {
      WriteSmallLengths(NT, TBIT, T_SPECIAL_INDEX);
    } else {
      WriteSingle(TBIT, Lengths.Only);
    }
    WriteLiteralLengths();
  } else {
    // The decoder expects a code-length table even when no literal/length lengths follow, so a
    // one-symbol placeholder is written.
    WriteSingle(TBIT, 0);
    WriteSingle(CBIT, Literals.Only);
  }
  const HUFFMAN_RESULT Positions = BuildHuffmanCode(S_.PositionFrequency, NP, S_.SmallLength, S_.SmallCode, &S_.Work);
  if (Positions.Used >= 2) {
    // The index never reaches ~0U, so no 2-bit zero run is written for positions.
    WriteSmallLengths(NP, PBIT, ~0U);
  } else {
    WriteSingle(PBIT, Positions.Only);
  }

  UINT32 At = 0;
  UINT8 Flags = 0;
  for (UINT32 Item = 0; Item < S_.ItemCount; ++Item) {
    if (Item % 8 == 0) Flags = S_.Items[At++];
    const UINT32 Symbol = S_.Items[At++] + ((Flags & (0x80U >> (Item % 8))) != 0 ? 256U : 0U);
    Out_.Put(S_.LiteralLength[Symbol], S_.LiteralCode[Symbol]);
    if (Symbol < 256) continue;
    const UINT32 Position = (static_cast<UINT32>(S_.Items[At]) << 8) | S_.Items[At + 1];
    At += 2;
    const UINT32 Bits = BitLength(Position);
    Out_.Put(S_.SmallLength[Bits], S_.SmallCode[Bits]);
    // The top bit is implied by the bit length. Position 9 is 1001: symbol 4, then the three bits
    // 001; the decoder rebuilds 8 + 1 and adds 1 for distance 10.
    if (Bits > 1) Out_.Put(Bits - 1, Position);
  }
  ZeroMem(S_.LiteralFrequency, sizeof(S_.LiteralFrequency));
  ZeroMem(S_.PositionFrequency, sizeof(S_.PositionFrequency));
  S_.ItemsUsed = 0;
  S_.ItemCount = 0;
}

// Matching is lazy by one position: a match is held until the next position has been searched, and
// gives way to a literal if that one is longer. An empty source skips the loop but still sends a
// block with item count 0.
void RUN::Encode() {
  S_.Tree.Reset();
  ZeroMem(S_.Text, sizeof(S_.Text));
  Remaining_ = Fill(S_.Text + WINDOW_SIZE, WINDOW_SIZE + MAX_MATCH);
  MATCH Current = S_.Tree.Advance(S_.Text, Position_);
  if (Current.Length > Remaining_) Current.Length = static_cast<UINT32>(Remaining_);
  while (Remaining_ > 0) {
    const MATCH Previous = Current;
    // Position_ is now one past the start of Previous, hence the 2 subtracted below to get
    // distance - 1. The mask there absorbs a slide in this call: from 16383 with a match at 16380,
    // Position_ becomes 8192, and 8192 - 16380 - 2 masks to 2, distance 3.
    Current = NextPosition();
    if (Current.Length > Previous.Length || Previous.Length < THRESHOLD) {
      PutItem(S_.Text[Position_ - 1], 0);
      continue;
    }
    // The match of the previous position covers it and Length - 1 more; the
    // next step starts right after it.
    PutItem(Previous.Length + (256 - THRESHOLD), (Position_ - Previous.Position - 2) & (WINDOW_SIZE - 1));
    // Covered positions still go through the tree, one by one. With the advance above that makes
    // Length steps, so Current ends up as the match for the first uncovered byte.
    for (UINT32 Step = 1; Step < Previous.Length; ++Step) Current = NextPosition();
  }
  SendBlock();
}

}  // namespace

EFI_STATUS Compress(const VOID* Source, UINT64 SourceSize, VOID* Destination, UINT64* DestinationSize) {
  if (DestinationSize == nullptr || (Source == nullptr && SourceSize != 0)) return EFI_INVALID_PARAMETER;
  if (Destination == nullptr && *DestinationSize != 0) return EFI_INVALID_PARAMETER;
  if (SourceSize > 0xFFFFFFFFULL) return EFI_BAD_BUFFER_SIZE;

  POOL_PTR<ENCODER> State(static_cast<ENCODER*>(AllocateZeroPool(sizeof(ENCODER))));
  if (!State) return EFI_OUT_OF_RESOURCES;
  UINT32 ItemsSize = ITEM_BUFFER_SIZE;
  POOL_PTR<UINT8> Items(static_cast<UINT8*>(AllocatePool(ItemsSize)));
  while (!Items) {
    // Shrinks by about a tenth: 16384, 14742, 13266 and so on, giving up below 4560 bytes. A
    // smaller buffer ends blocks sooner, which changes the output bytes but not what they decode
    // to.
    ItemsSize = ItemsSize / 10 * 9;
    if (ItemsSize / 10 < ITEM_BUFFER_FLOOR_TENTH) return EFI_OUT_OF_RESOURCES;
    Items.Reset(static_cast<UINT8*>(AllocatePool(ItemsSize)));
  }
  State->Items = Items.Get();
  State->ItemsSize = ItemsSize;

  // The header's room is kept first, in zeros, and filled once the sizes are known.
  UINT8* Out = static_cast<UINT8*>(Destination);
  const UINT64 Room = *DestinationSize;
  for (UINT32 I = 0; I < HEADER_SIZE && I < Room; ++I) Out[I] = 0;
  // With no room beyond the header the writer gets none at all and merely counts.
  BIT_WRITER Bits(Room > HEADER_SIZE ? Out + HEADER_SIZE : nullptr, Room > HEADER_SIZE ? Room - HEADER_SIZE : 0);
  RUN Run(*State, static_cast<const UINT8*>(Source), SourceSize, Bits);
  Run.Encode();
  // Seven zero bits complete the last byte; a zero byte follows.
  Bits.Put(7, 0);
  // Goes around the pending bits. Those left after the padding are zeros and are dropped: 3
  // pending bits plus 7 make one byte and 2 spare zeros.
  Bits.Byte(0);

  const UINT64 CompressedSize = Bits.Written();
  // Leaves room for the header, so the total also fits 32 bits. *DestinationSize is unchanged on
  // this return.
  if (CompressedSize > 0xFFFFFFFFULL - HEADER_SIZE) return EFI_BAD_BUFFER_SIZE;
  const UINT64 Needed = CompressedSize + HEADER_SIZE;
  *DestinationSize = Needed;
  // The caller's buffer may already hold zeros for the header and the start of the stream; the
  // sizes are filled in on success alone.
  if (Needed > Room) return EFI_BUFFER_TOO_SMALL;
  PutLittleEndian32(Out, static_cast<UINT32>(CompressedSize));
  PutLittleEndian32(Out + 4, static_cast<UINT32>(SourceSize));
  return EFI_SUCCESS;
}
