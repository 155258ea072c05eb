// The front page's language question: one choice per code of
// PlatformLangCodes, each shown by the language's own name, and choosing one
// writes PlatformLang.
#pragma once

#include "platform/hii/ifr_builder.h"
#include "platform/runtime/pool.h"

class LANGUAGE_MENU {
 public:
  // Reads the codes and the current language. The names are looked up in the
  // front page's package (List) the first time only and kept as new strings
  // of it. EFI_OUT_OF_RESOURCES only.
  EFI_STATUS Load(EFI_HII_HANDLE List);
  // The one-of question 0x1002 with one option per code.
  void Build(IFR_BUILDER& Builder, EFI_STRING_ID Prompt, EFI_STRING_ID Help) const;

  UINT8 Current() const { return Current_; }
  // Makes the code at Index the platform's language. An index past the list
  // changes nothing; a failed variable write is EFI_DEVICE_ERROR.
  EFI_STATUS Choose(UINT8 Index);

  // Frees the codes and forgets the names (their strings go with the list).
  void Clear();

 private:
  POOL_PTR<CHAR8> Codes_;
  POOL_PTR<EFI_STRING_ID> Names_;
  UINTN Count_ = 0;
  UINT8 Current_ = 0;
};

constexpr EFI_QUESTION_ID LANGUAGE_QUESTION = 0x1002;
