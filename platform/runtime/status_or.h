// A result that holds either a failing status or a value, and the macro that
// propagates the failure.
#pragma once

#include "platform/runtime/panic.h"
#include "platform/uefi/base.h"

template <typename T>
class [[nodiscard]] STATUS_OR {
 public:
  STATUS_OR(T Value) : Status_(EFI_SUCCESS), Value_(static_cast<T&&>(Value)) {}  // NOLINT
  // Building a failure from EFI_SUCCESS is a bug: it would carry no value.
  static STATUS_OR Failure(EFI_STATUS Status) {
    RT_ASSERT(Status != EFI_SUCCESS);
    return STATUS_OR(Status);
  }

  bool IsError() const { return Status_ != EFI_SUCCESS; }
  EFI_STATUS Status() const { return Status_; }
  T& Value() {
    RT_ASSERT(!IsError());
    return Value_;
  }
  T TakeValue() {
    RT_ASSERT(!IsError());
    return static_cast<T&&>(Value_);
  }

 private:
  explicit STATUS_OR(EFI_STATUS Status) : Status_(Status), Value_() {}
  EFI_STATUS Status_;
  T Value_;
};

// Propagates a failing EFI_STATUS from an expression that yields one.
#define TRY_STATUS(Expression)                    \
  do {                                            \
    const EFI_STATUS TryStatus_ = (Expression);   \
    if (EFI_ERROR(TryStatus_)) return TryStatus_; \
  } while (0)
