/*
 * Holds the front page's text in two languages as constant arrays of number and text, and exports
 * them in one table with a tag and a display name per language. The banner numbers are the places
 * FillBanner writes to at run time, so they must exist in both arrays. Other entries, such as the
 * test key warning and the missing-string text, serve as sources or fallbacks for the page code.
 */
#include "portico/front_page_strings.h"

namespace {

// Number 12 has no use; it is kept, empty, because a firmware's string
// service may refuse a package whose numbers have gaps.
constexpr HII_STRING ENGLISH[] = {
    {FP_TITLE, "Front Page"},
    {FP_BANNER_PRODUCT, ""},
    {FP_BANNER_PROCESSOR, ""},
    {FP_BANNER_SPEED, ""},
    {FP_BANNER_MEMORY, ""},
    {FP_BANNER_BIOS, ""},
    {FP_CONTINUE, "Continue"},
    {FP_SELECT_LANGUAGE, "Select Language"},
    {FP_SELECT_LANGUAGE_HELP, "This is the option one adjusts to change the language for the current system"},
    {FP_MISSING_STRING, "Missing String"},
    {FP_UNUSED, ""},
    {FP_RESET, "Reset"},
    {FP_BANNER_LINE4_LEFT, ""},
    {FP_BANNER_LINE4_RIGHT, ""},
    {FP_BANNER_LINE5_LEFT, ""},
    {FP_BANNER_LINE5_RIGHT, ""},
    {FP_TEST_KEY, "WARNING: Test key detected."},
    {FP_BLANK, " "},
    {FP_RESET_NEEDED, "Configuration changed. Reset to apply it Now."},
    {FP_PRESS_ENTER_TO_RESET, "Press ENTER to reset"},
    {FP_NO_BROWSER, "Portico needs a form browser: start Browser.efi and Lantern.efi first.\r\n"},
};

constexpr HII_STRING FRENCH[] = {
    {FP_TITLE, "Page d'accueil"},
    {FP_BANNER_PRODUCT, ""},
    {FP_BANNER_PROCESSOR, ""},
    {FP_BANNER_SPEED, ""},
    {FP_BANNER_MEMORY, ""},
    {FP_BANNER_BIOS, ""},
    {FP_CONTINUE, "Continuer"},
    {FP_SELECT_LANGUAGE, "Choisir la langue"},
    {FP_SELECT_LANGUAGE_HELP, "Cette option change la langue du syst\u00e8me"},
    {FP_MISSING_STRING, "Texte manquant"},
    {FP_UNUSED, ""},
    {FP_RESET, "R\u00e9initialiser"},
    {FP_BANNER_LINE4_LEFT, ""},
    {FP_BANNER_LINE4_RIGHT, ""},
    {FP_BANNER_LINE5_LEFT, ""},
    {FP_BANNER_LINE5_RIGHT, ""},
    {FP_TEST_KEY, "ATTENTION : cl\u00e9 de test d\u00e9tect\u00e9e."},
    {FP_BLANK, " "},
    {FP_RESET_NEEDED, "Configuration modifi\u00e9e. R\u00e9initialisez pour l'appliquer maintenant."},
    {FP_PRESS_ENTER_TO_RESET, "Appuyez sur ENTR\u00c9E pour r\u00e9initialiser"},
    {FP_NO_BROWSER,
     "Portico a besoin d'un navigateur de formulaires : d\u00e9marrez d'abord Browser.efi et Lantern.efi.\r\n"},
};

constexpr UINTN COUNT = sizeof(ENGLISH) / sizeof(ENGLISH[0]);
// Numbers 2 to 22 make 22 - 1 = 21 entries; number 1, the language name, is not in the arrays. To
// add a string, give it the next number, put it in both arrays and name it here instead of the
// last one. The check sees sizes, not the order or the numbers themselves.
static_assert(sizeof(FRENCH) == sizeof(ENGLISH) && COUNT == FP_NO_BROWSER - 1);

}  // namespace

constinit const HII_STRING_TABLE FRONT_PAGE_TABLES[FRONT_PAGE_LANGUAGES] = {
    {"en-US", u"English", ENGLISH, COUNT},
    {"fr-FR", u"Fran\u00e7ais", FRENCH, COUNT},
};
