/*
 * Holds the boot manager page's wording as one table per language and lists both tables, with
 * language code and display name, for the page to register. The code refers to texts by number
 * alone, so a new text needs an entry in each language.
 */
#include "portico/boot_manager_strings.h"

namespace {

// The legacy names stand at BM_LEGACY_GROUP plus the group index that the page computes, so device
// type 2 shows "Legacy Hard Drive". BM_EMPTY serves as a blank line and as the fallback for a
// missing prompt or help.
constexpr HII_STRING ENGLISH[] = {
    {BM_TITLE, "Boot Manager"},
    {BM_HELP, "This selection will take you to the Boot Manager"},
    {BM_USAGE,
     "Use the <\u2191> and <\u2193> keys to choose a boot option, the <Enter> key to select a boot option, and the "
     "<Esc> key to exit the Boot Manager Menu."},
    {BM_MENU, "Boot Manager Menu"},
    {BM_PRESS_ANY_KEY, "Press any key to continue..."},
    {BM_EMPTY, ""},
    {BM_LEGACY_GROUP + 0, "Legacy BEV"},
    {BM_LEGACY_GROUP + 1, "Legacy Floppy"},
    {BM_LEGACY_GROUP + 2, "Legacy Hard Drive"},
    {BM_LEGACY_GROUP + 3, "Legacy CD ROM"},
    {BM_LEGACY_GROUP + 4, "Legacy PCMCIA"},
    {BM_LEGACY_GROUP + 5, "Legacy USB"},
    {BM_LEGACY_GROUP + 6, "Legacy Embedded Network"},
    {BM_LEGACY_GROUP + 7, "Legacy Unknown Device"},
    {BM_DEVICE_PATH, "Device Path : "},
};

constexpr HII_STRING FRENCH[] = {
    {BM_TITLE, "Gestionnaire de d\u00e9marrage"},
    {BM_HELP, "Cette option ouvre le gestionnaire de d\u00e9marrage"},
    {BM_USAGE,
     "Choisissez une option de d\u00e9marrage avec les touches <\u2191> et <\u2193>, d\u00e9marrez-la avec la "
     "touche <Entr\u00e9e> ; la touche <\u00c9chap> quitte le menu du gestionnaire de d\u00e9marrage."},
    {BM_MENU, "Menu du gestionnaire de d\u00e9marrage"},
    {BM_PRESS_ANY_KEY, "Appuyez sur une touche pour continuer..."},
    {BM_EMPTY, ""},
    {BM_LEGACY_GROUP + 0, "BEV (ancien)"},
    {BM_LEGACY_GROUP + 1, "Disquette (ancien)"},
    {BM_LEGACY_GROUP + 2, "Disque dur (ancien)"},
    {BM_LEGACY_GROUP + 3, "CD-ROM (ancien)"},
    {BM_LEGACY_GROUP + 4, "PCMCIA (ancien)"},
    {BM_LEGACY_GROUP + 5, "USB (ancien)"},
    {BM_LEGACY_GROUP + 6, "R\u00e9seau int\u00e9gr\u00e9 (ancien)"},
    {BM_LEGACY_GROUP + 7, "P\u00e9riph\u00e9rique inconnu (ancien)"},
    {BM_DEVICE_PATH, "Chemin du p\u00e9riph\u00e9rique : "},
};

constexpr UINTN COUNT = sizeof(ENGLISH) / sizeof(ENGLISH[0]);
// Numbers run from 2 to 16, which makes 15 entries, or BM_DEVICE_PATH - 1. An entry left out of
// one table stops the build, but swapped or repeated numbers do not.
static_assert(sizeof(FRENCH) == sizeof(ENGLISH) && COUNT == BM_DEVICE_PATH - 1);

}  // namespace

constinit const HII_STRING_TABLE BOOT_MANAGER_TABLES[BOOT_MANAGER_LANGUAGES] = {
    {"en-US", u"English", ENGLISH, COUNT},
    {"fr-FR", u"Fran\u00e7ais", FRENCH, COUNT},
};
