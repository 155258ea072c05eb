// Stack probe that clang calls for frames larger than a page on Windows-style
// AArch64 targets (x15 holds the frame size divided by 16). UEFI boot-services
// stacks are fully committed, so there is nothing to touch ahead of use.
    .text
    .globl __chkstk
    .p2align 2
__chkstk:
    ret
