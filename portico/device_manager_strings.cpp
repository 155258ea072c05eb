/*
 * Holds the device manager's text in two languages as constant arrays of number and text, and ties
 * each array to a language tag and a display name in one exported table. Both languages share a
 * single entry count, so the arrays must stay the same length, which is checked when compiling.
 */
#include "portico/device_manager_strings.h"

namespace {

constexpr HII_STRING ENGLISH[] = {
    {DM_TITLE, "Device Manager"},
    {DM_HELP, "This selection will take you to the Device Manager"},
    {DM_DEVICES_LIST, "Devices List"},
    {DM_MISSING_STRING, "Missing String"},
    {DM_PRESS_ESC, "Press ESC to exit."},
    {DM_BLANK, " "},
    {DM_NETWORK_DEVICE_HEAD, "Network Device"},
    {DM_NETWORK_DEVICE_TITLE, "Network Device"},
    {DM_NETWORK_DEVICE_SUBTITLE, "Network Device"},
    {DM_NETWORK_LIST_HELP, "Select the network device according the MAC address"},
    {DM_NETWORK_LIST_TITLE, "Network Device List"},
    {DM_NETWORK_LIST_SUBTITLE, "Network Device List"},
    {DM_NETWORK_DEVICE_HELP, "Network Device"},
};

constexpr HII_STRING FRENCH[] = {
    {DM_TITLE, "Gestionnaire de p\u00e9riph\u00e9riques"},
    {DM_HELP, "Cette option ouvre le gestionnaire de p\u00e9riph\u00e9riques"},
    {DM_DEVICES_LIST, "Liste des p\u00e9riph\u00e9riques"},
    {DM_MISSING_STRING, "Texte manquant"},
    {DM_PRESS_ESC, "Appuyez sur \u00c9chap pour quitter."},
    {DM_BLANK, " "},
    {DM_NETWORK_DEVICE_HEAD, "P\u00e9riph\u00e9rique r\u00e9seau"},
    {DM_NETWORK_DEVICE_TITLE, "P\u00e9riph\u00e9rique r\u00e9seau"},
    {DM_NETWORK_DEVICE_SUBTITLE, "P\u00e9riph\u00e9rique r\u00e9seau"},
    {DM_NETWORK_LIST_HELP, "Choisissez le p\u00e9riph\u00e9rique r\u00e9seau par son adresse MAC"},
    {DM_NETWORK_LIST_TITLE, "Liste des p\u00e9riph\u00e9riques r\u00e9seau"},
    {DM_NETWORK_LIST_SUBTITLE, "Liste des p\u00e9riph\u00e9riques r\u00e9seau"},
    {DM_NETWORK_DEVICE_HELP, "P\u00e9riph\u00e9rique r\u00e9seau"},
};

constexpr UINTN COUNT = sizeof(ENGLISH) / sizeof(ENGLISH[0]);
// The numbers run from 2 to 14, so 14 - 1 = 13 entries are expected. A string added at the end
// needs an entry in both arrays and its name here in place of the last one. Only sizes are
// compared, so swapped or repeated numbers still compile.
static_assert(sizeof(FRENCH) == sizeof(ENGLISH) && COUNT == DM_NETWORK_DEVICE_HELP - 1);

}  // namespace

constinit const HII_STRING_TABLE DEVICE_MANAGER_TABLES[DEVICE_MANAGER_LANGUAGES] = {
    {"en-US", u"English", ENGLISH, COUNT},
    {"fr-FR", u"Fran\u00e7ais", FRENCH, COUNT},
};
