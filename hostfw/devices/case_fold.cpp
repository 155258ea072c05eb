/*
 * Maps single UCS-2 units between cases by range tests alone, with no locale and no tables; a unit
 * that no range covers comes back unchanged. Upper16 and EqualsIgnoreCase both go through
 * ToUpper16, so two names match exactly when their upper forms do.
 */
#include "hostfw/devices/case_fold.h"

namespace hostfw {

CHAR16 ToUpper16(CHAR16 C) {
  if (C >= u'a' && C <= u'z') return static_cast<CHAR16>(C - 0x20);
  if (C < 0xB5) return C;
  if (C == 0xB5) return 0x039C;
  // 0xF7 is the division sign, which has no case; 0xDF, the sharp s, lies below the range and
  // stays as it is.
  if ((C >= 0xE0 && C <= 0xFE && C != 0xF7)) return static_cast<CHAR16>(C - 0x20);
  if (C == 0xFF) return 0x0178;
  // Latin Extended-A alternates upper (even) and lower (odd), with a shift in
  // the middle where the dotless i and the L with middle dot sit.
  if ((C >= 0x0100 && C <= 0x012F) || (C >= 0x0132 && C <= 0x0137) || (C >= 0x014A && C <= 0x0177)) {
    return (C & 1) != 0 ? static_cast<CHAR16>(C - 1) : C;
  }
  // In these ranges the odd unit is the upper one, so 0x013A gives 0x0139.
  if ((C >= 0x0139 && C <= 0x0148) || (C >= 0x0179 && C <= 0x017E)) {
    return (C & 1) == 0 ? static_cast<CHAR16>(C - 1) : C;
  }
  // Final sigma, 0x03C2, is left alone because 0x03A2 is not a letter.
  if (C >= 0x03B1 && C <= 0x03C9 && C != 0x03C2) return static_cast<CHAR16>(C - 0x20);
  if (C >= 0x0430 && C <= 0x044F) return static_cast<CHAR16>(C - 0x20);
  if (C >= 0x0450 && C <= 0x045F) return static_cast<CHAR16>(C - 0x50);
  return C;
}

// Not a full inverse of ToUpper16: 0xB5 goes up to 0x039C, which comes down as 0x03BC.
CHAR16 ToLower16(CHAR16 C) {
  if (C >= u'A' && C <= u'Z') return static_cast<CHAR16>(C + 0x20);
  if (C < 0xC0) return C;
  if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return static_cast<CHAR16>(C + 0x20);
  if (C == 0x0178) return 0xFF;
  if ((C >= 0x0100 && C <= 0x012F) || (C >= 0x0132 && C <= 0x0137) || (C >= 0x014A && C <= 0x0177)) {
    return (C & 1) == 0 ? static_cast<CHAR16>(C + 1) : C;
  }
  if ((C >= 0x0139 && C <= 0x0148) || (C >= 0x0179 && C <= 0x017E)) {
    return (C & 1) != 0 ? static_cast<CHAR16>(C + 1) : C;
  }
  if (C >= 0x0391 && C <= 0x03A9 && C != 0x03A2) return static_cast<CHAR16>(C + 0x20);
  if (C >= 0x0410 && C <= 0x042F) return static_cast<CHAR16>(C + 0x20);
  if (C >= 0x0400 && C <= 0x040F) return static_cast<CHAR16>(C + 0x50);
  return C;
}

std::u16string Upper16(std::u16string_view Text) {
  std::u16string Out(Text);
  for (CHAR16& C : Out) C = ToUpper16(C);
  return Out;
}

bool EqualsIgnoreCase(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    if (ToUpper16(A[I]) != ToUpper16(B[I])) return false;
  }
  return true;
}

}  // namespace hostfw
