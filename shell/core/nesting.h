// How deep scripts, Execute calls and shell images are nested inside one
// another. Each level runs on the firmware's one stack, which a firmware only
// promises to be 128 KiB: the levels are counted and a level beyond the limit
// is refused, rather than the stack running over whatever lies below it.
#pragma once

#include "platform/uefi/base.h"

// A script or a command line that Execute runs in this shell costs one level
// (under 1 KiB of stack on AArch64); a shell image started inside another
// costs four (its start-up, the image services and the command that started
// it). 32 levels stay far below the stack a firmware promises.
constexpr UINTN NESTING_LIMIT = 32;
constexpr UINTN NESTED_RUN_COST = 1;
constexpr UINTN NESTED_IMAGE_COST = 4;

// At start-up: the images this shell runs inside (the chain of the loaded
// images' parents) count against the limit.
void CountEnclosingImages();

// A level of Cost for What, or EFI_OUT_OF_RESOURCES after telling the user
// that What does not run; LeaveNesting gives the level back.
EFI_STATUS EnterNesting(UINTN Cost, const CHAR16* What);
void LeaveNesting(UINTN Cost);

// Holds one level for its scope when entering succeeded.
class NESTING_LEVEL {
 public:
  NESTING_LEVEL(UINTN Cost, const CHAR16* What) : Cost_(Cost), Status_(EnterNesting(Cost, What)) {}
  ~NESTING_LEVEL() {
    if (!EFI_ERROR(Status_)) LeaveNesting(Cost_);
  }
  NESTING_LEVEL(const NESTING_LEVEL&) = delete;
  NESTING_LEVEL& operator=(const NESTING_LEVEL&) = delete;
  EFI_STATUS Status() const { return Status_; }

 private:
  UINTN Cost_;
  EFI_STATUS Status_;
};
