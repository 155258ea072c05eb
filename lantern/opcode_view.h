// Reading the fields of a statement's IFR opcode. The browser hands the
// opcode bytes as they stand in a package that another driver made, so every
// read is bounded by the length the opcode's own header gives: a field past
// it reads as zero.
#pragma once

#include "platform/browser/display_records.h"
#include "platform/uefi/protocols/hii_ifr.h"

class OPCODE_VIEW {
 public:
  OPCODE_VIEW() = default;
  explicit OPCODE_VIEW(const UINT8* Bytes);
  static OPCODE_VIEW Of(const DISPLAY_STATEMENT* Statement) {
    return OPCODE_VIEW(Statement == nullptr ? nullptr : Statement->OpCode);
  }

  bool IsValid() const { return Bytes_ != nullptr; }
  UINT8 Code() const { return Bytes_ == nullptr ? 0 : Bytes_[0]; }
  // The length the header gives, never less than the header itself.
  UINTN Length() const { return Length_; }
  const UINT8* Bytes() const { return Bytes_; }
  bool Has(UINTN Offset, UINTN Size) const { return Offset <= Length_ && Size <= Length_ - Offset; }

  UINT8 U8(UINTN Offset) const;
  UINT16 U16(UINTN Offset) const;
  // An unsigned little-endian number of Width bytes (1 to 8).
  UINT64 Number(UINTN Offset, UINTN Width) const;
  EFI_GUID Guid(UINTN Offset) const;

  // The statement header's prompt and help (0 for opcodes without one).
  EFI_STRING_ID Prompt() const { return U16(2); }
  EFI_STRING_ID Help() const { return U16(4); }
  EFI_QUESTION_ID QuestionId() const { return U16(6); }
  // The byte after the question header: numeric, one-of, date and time
  // flags, checkbox flags, the ordered list's container count.
  UINT8 QuestionFlags() const { return U8(13); }

 private:
  const UINT8* Bytes_ = nullptr;
  UINTN Length_ = 0;
};

// Opcodes the engine shows as questions (with a value column).
bool IsQuestionOpCode(UINT8 Code);
