// Debug Support protocol (UEFI 2.10, 18.2).
#pragma once

#include "platform/uefi/base.h"

// Lets a debugger hook periodic and exception callbacks on a chosen processor and receive the
// interrupted state. Isa tells which instruction set the instance serves, and so which pointer in
// EFI_SYSTEM_CONTEXT applies. A caller gets the highest processor index first, then registers
// callbacks by index.
enum EFI_INSTRUCTION_SET_ARCHITECTURE : UINT32 {
  IsaIa32 = 0x014c,
  IsaX64 = 0x8664,
  IsaIpf = 0x0200,
  IsaEbc = 0x0EBC,
  IsaArm = 0x01c2,
  IsaAArch64 = 0xAA64,
  IsaRISCV32 = 0x5032,
  IsaRISCV64 = 0x5064,
  IsaRISCV128 = 0x5128,
  IsaLoongArch32 = 0x6232,
  IsaLoongArch64 = 0x6264
};

// The processor state handed to callbacks: one pointer whose target depends on
// the architecture. The images never look inside, so the targets stay opaque.
struct EFI_SYSTEM_CONTEXT_EBC;
// Incomplete types are enough here, since the union holds nothing but pointers to them.
struct EFI_SYSTEM_CONTEXT_IA32;
struct EFI_SYSTEM_CONTEXT_X64;
struct EFI_SYSTEM_CONTEXT_IPF;
struct EFI_SYSTEM_CONTEXT_ARM;
struct EFI_SYSTEM_CONTEXT_AARCH64;
struct EFI_SYSTEM_CONTEXT_RISCV64;
struct EFI_SYSTEM_CONTEXT_LOONGARCH64;

// Holds one pointer with no tag, passed to callbacks by value. IsaRISCV32, IsaRISCV128 and
// IsaLoongArch32 have no matching member.
union EFI_SYSTEM_CONTEXT {
  EFI_SYSTEM_CONTEXT_EBC* SystemContextEbc;
  EFI_SYSTEM_CONTEXT_IA32* SystemContextIa32;
  EFI_SYSTEM_CONTEXT_X64* SystemContextX64;
  EFI_SYSTEM_CONTEXT_IPF* SystemContextIpf;
  EFI_SYSTEM_CONTEXT_ARM* SystemContextArm;
  EFI_SYSTEM_CONTEXT_AARCH64* SystemContextAArch64;
  EFI_SYSTEM_CONTEXT_RISCV64* SystemContextRiscV64;
  EFI_SYSTEM_CONTEXT_LOONGARCH64* SystemContextLoongArch64;
};
static_assert(sizeof(EFI_SYSTEM_CONTEXT) == 8);

using EFI_EXCEPTION_TYPE = INTN;
using EFI_PERIODIC_CALLBACK = VOID(EFIAPI*)(EFI_SYSTEM_CONTEXT SystemContext);
using EFI_EXCEPTION_CALLBACK = VOID(EFIAPI*)(EFI_EXCEPTION_TYPE ExceptionType, EFI_SYSTEM_CONTEXT SystemContext);

struct EFI_DEBUG_SUPPORT_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x2755590c, 0x6f3c, 0x42fa, {0x9e, 0xa4, 0xa3, 0xba, 0x54, 0x3c, 0xda, 0x25}};
  // Four bytes, followed by four of padding that bring the first function pointer to offset 8.
  EFI_INSTRUCTION_SET_ARCHITECTURE Isa;
  // Returns the highest valid index, not a count: a single processor gives 0, so loops must
  // include the returned value.
  EFI_STATUS(EFIAPI* GetMaximumProcessorIndex)(EFI_DEBUG_SUPPORT_PROTOCOL* This, UINTN* MaxProcessorIndex);
  // A NULL callback removes the registered one; a new one can't replace it until that is done.
  EFI_STATUS(EFIAPI* RegisterPeriodicCallback)(EFI_DEBUG_SUPPORT_PROTOCOL* This, UINTN ProcessorIndex,
                                               EFI_PERIODIC_CALLBACK PeriodicCallback);
  EFI_STATUS(EFIAPI* RegisterExceptionCallback)(EFI_DEBUG_SUPPORT_PROTOCOL* This, UINTN ProcessorIndex,
                                                EFI_EXCEPTION_CALLBACK ExceptionCallback,
                                                EFI_EXCEPTION_TYPE ExceptionType);
  // Needed after code in memory is changed, such as by planting a breakpoint, so that stale
  // instructions aren't run.
  EFI_STATUS(EFIAPI* InvalidateInstructionCache)(EFI_DEBUG_SUPPORT_PROTOCOL* This, UINTN ProcessorIndex,
                                                 VOID* Start, UINT64 Length);
};
static_assert(sizeof(EFI_DEBUG_SUPPORT_PROTOCOL) == 40);
static_assert(__builtin_offsetof(EFI_DEBUG_SUPPORT_PROTOCOL, GetMaximumProcessorIndex) == 8);
static_assert(__builtin_offsetof(EFI_DEBUG_SUPPORT_PROTOCOL, InvalidateInstructionCache) == 32);
