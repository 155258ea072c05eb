// The bottom row of both editors: the cursor's place, the last message and
// the insert state. A message stays until the next key.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/runtime/var_args.h"
#include "shell/commands/edit/editor_screen.h"

class STATUS_BAR {
 public:
  // Messages come from Package (the library's string package).
  void Bind(EFI_HII_HANDLE Package) { Package_ = Package; }

  // Message MessageId of the package, formatted with the arguments. A message
  // that cannot be had (no memory) leaves the bar empty rather than stale.
  void Show(UINTN MessageId, ...);
  void ShowText(const CHAR16* Text);
  const CHAR16* Text() const { return Text_ ? Text_.Get() : u""; }
  BOOLEAN IsEmpty() const { return !Text_ || Text_[0] == 0; }

  // A key came: the bar is redrawn, and a message not set since goes.
  void Mark() { Marked_ = TRUE; }
  // The place or the mode changed: the bar is redrawn, its message kept.
  void RequestDraw() { Requested_ = TRUE; }
  BOOLEAN NeedsDraw() const { return Changed_ || Marked_ || Requested_; }
  // Row and Column are the cursor's place in the file, 1-based; -1 for
  // either shows no place (the hex editor).
  void Draw(const EDITOR_SCREEN& Screen, INTN Row, INTN Column, BOOLEAN InsertMode);

 private:
  EFI_HII_HANDLE Package_ = nullptr;
  POOL_PTR<CHAR16> Text_;
  BOOLEAN Changed_ = FALSE;
  BOOLEAN Marked_ = FALSE;
  BOOLEAN Requested_ = FALSE;
};

// The package's message MessageId formatted, in pool memory the caller owns;
// nullptr when it is missing or memory runs out.
POOL_PTR<CHAR16> FormatMessage(EFI_HII_HANDLE Package, UINTN MessageId, ...);
POOL_PTR<CHAR16> FormatMessageV(EFI_HII_HANDLE Package, UINTN MessageId, VA_LIST Marker);
