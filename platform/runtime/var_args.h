// Variable argument lists of our own variadic functions. They are not EFIAPI,
// so the compiler's native variadic convention applies on every target.
#pragma once

using VA_LIST = __builtin_va_list;

#define VA_START(List, LastNamed) __builtin_va_start(List, LastNamed)
#define VA_ARG(List, Type) __builtin_va_arg(List, Type)
#define VA_COPY(Destination, Source) __builtin_va_copy(Destination, Source)
#define VA_END(List) __builtin_va_end(List)
