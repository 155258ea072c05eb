// A read-only view of a constant array: record tables that list other tables
// (a library's commands, a command's strings) carry their counts with them.
#pragma once

#include "platform/uefi/base.h"

template <typename T>
struct SPAN {
  const T* Data = nullptr;
  UINTN Count = 0;

  constexpr SPAN() = default;
  constexpr SPAN(const T* Items, UINTN Size) : Data(Items), Count(Size) {}
  template <UINTN N>
  constexpr SPAN(const T (&Items)[N]) : Data(Items), Count(N) {}  // NOLINT: arrays convert like pointers

  constexpr const T* begin() const { return Data; }
  constexpr const T* end() const { return Data + Count; }
  constexpr const T& operator[](UINTN Index) const { return Data[Index]; }
};
