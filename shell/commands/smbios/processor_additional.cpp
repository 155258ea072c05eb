// Type 44, Processor Additional Information: the architecture of the
// processor-specific block.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// One name ends where "x64 ..." begins, which clang-tidy takes for a mistyped
// hexadecimal escape.
constexpr NAME_LIST LISTS[] = {Names(0,
                                     "Reserved\0"  // NOLINT(bugprone-string-literal-with-embedded-nul)
                                     "IA32 (x86)\0"
                                     "x64 (x86-64, Intel64, AMD64, EM64T)\0"
                                     "Intel Itanium architecture\0"
                                     "32-bit ARM (Aarch32)\0"
                                     "64-bit ARM (Aarch64)\0"
                                     "32-bit RISC-V (RV32)\0"
                                     "64-bit RISC-V (RV64)\0"
                                     "128-bit RISC-V (RV128)\0"
                                     "32-bit LoongArch (LoongArch32)\0"
                                     "64-bit LoongArch (LoongArch64)\0")};

constexpr SMBIOS_FIELD FIELDS[] = {EnumField(0x07, 0)};
constexpr CHAR8 LABELS[] = "Processor Architecture Type:";

}  // namespace

void DecodeProcessorAdditional(const SMBIOS_STRUCTURE_VIEW& Structure) {
  PrintFields(Structure, FIELDS, LABELS, LISTS);
}
