// Broken invariants stop the image: there is no one to hand the error to.
#pragma once

[[noreturn]] void Panic(const char* File, int Line, const char* What);

#define RT_ASSERT(Condition)                                 \
  do {                                                       \
    if (!(Condition)) Panic(__FILE__, __LINE__, #Condition); \
  } while (0)
