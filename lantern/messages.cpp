/*
 * Registers the engine's texts with the firmware's HII database and reads strings of package lists
 * in a language that suits the platform. LoadMessages locates the protocols, registers two package
 * lists built from the tables below and copies their texts into the caches gDisplay and gPopup;
 * Message then only looks into a cache. FormLanguage and FormString work on a package list handle
 * from the caller, and the loader reads its own texts through the same ReadString. LoadMessages
 * has to come first, since it sets the protocol pointer the reads go through.
 */
#include "lantern/messages.h"

#include "platform/hii/best_language.h"
#include "platform/hii/string_package.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"

// Set by LoadMessages and left set by UnloadMessages. While it is null, FormLanguage and
// FormString return nullptr.
EFI_HII_STRING_PROTOCOL* gLanternHiiString = nullptr;

namespace {

// Both enums start their ids at 2, so the two sets of texts overlap in ids and need a package
// list, and a GUID, each.
constexpr EFI_GUID DISPLAY_PACKAGES_GUID = {
    0x99fdc8fd, 0x849b, 0x4eba, {0xad, 0x13, 0xfb, 0x96, 0x99, 0xc9, 0x0a, 0x4d}};
constexpr EFI_GUID POPUP_PACKAGES_GUID = {0xe38c1029, 0xe38f, 0x45b9, {0x8f, 0x0d, 0xe2, 0xe6, 0x0b, 0xc9, 0xb2, 0x62}};

using D = DISPLAY_TEXT;
using P = POPUP_TEXT;

constexpr EFI_STRING_ID Id(D Text) { return static_cast<EFI_STRING_ID>(Text); }
constexpr EFI_STRING_ID Id(P Text) { return static_cast<EFI_STRING_ID>(Text); }

// The answers a dialog compares keys with are the first letters of their
// texts, so each language's prompts name the letters of its own answers.
constexpr HII_STRING DISPLAY_ENGLISH[] = {
    {Id(D::CONFIGURATION_CHANGED), u"Configuration changed"},
    {Id(D::ESC_EXIT), u"Esc=Exit"},
    {Id(D::MOVE_HIGHLIGHT), u"=Move Highlight"},
    {Id(D::SELECT_ENTRY), u"<Enter>=Select Entry"},
    {Id(D::ADJUST_VALUE), u"+/- =Adjust Value"},
    {Id(D::COMPLETE_ENTRY), u"<Enter>=Complete Entry"},
    {Id(D::EXIT_ENTRY), u"Esc=Exit Entry"},
    {Id(D::HEX_INPUTS), u"0-9 a-f are valid inputs"},
    {Id(D::DECIMAL_INPUTS), u"0123456789 are valid inputs"},
    {Id(D::MOVE_SELECTION_UP), u"+ =Move Selection Up"},
    {Id(D::MOVE_SELECTION_DOWN), u"- =Move Selection Down"},
    {Id(D::TOGGLE_CHECKBOX), u"<Spacebar>Toggle Checkbox"},
    {Id(D::DATE_TIME_FAIL), u" Get date/time fail, display ??."},
    {Id(D::MORE_DOWN), u"More (D/d)"},
    {Id(D::MORE_UP), u"More (U/u)"},
    {Id(D::F10_SAVE), u"F10=Save"},
    {Id(D::F9_DEFAULTS), u"F9=Reset to Defaults"},
    {Id(D::FAILED_TO_SAVE), u"Failed to Save"},
    {Id(D::BROWSER_ERROR), u"Browser met some error, return!"},
    {Id(D::FORM_NOT_FOUND), u"Form not found, return!"},
    {Id(D::FORM_SUPPRESSED), u"Form is suppressed. Nothing is displayed."},
    {Id(D::DEVICE_PATH_FAILED), u"Convert string to device path fail. Can't goto the destination."},
    {Id(D::NO_SUBMIT_IF_FAILED), u"NO_SUBMIT_IF check fail."},
    {Id(D::RECONNECT_REQUIRED), u"Reconnect is required, exit and reconnect"},
    {Id(D::RECONNECT_FAILED), u"Reconnect the controller failed!"},
    {Id(D::RECONNECT_CONFIRM), u"Reconnect is required, confirm the changes then exit and reconnect"},
    {Id(D::DISCARD_OR_GOTO), u"Press D(d) to discard changes for this form, Press G(g) to go to this form"},
    {Id(D::DISCARD_OR_CHECK), u"Press D(d) to discard changes for this form, Press C(c) to check the error"},
    {Id(D::SAVE_OR_DISCARD), u"Press 'Y' to save, 'N' to discard"},
    {Id(D::ANSWER_DISCARD), u"D (d)"},
    {Id(D::ANSWER_GOTO), u"G (g)"},
    {Id(D::ANSWER_CHECK), u"C (c)"},
    {Id(D::ANSWER_NO), u"N (n)"},
    {Id(D::ANSWER_YES), u"Y (y)"},
    {Id(D::PRESS_ENTER), u"Press ENTER to continue"},
    {Id(D::DISCARD_CHANGES), u"Discard configuration changes"},
    {Id(D::LOAD_DEFAULTS), u"Load default configuration"},
    {Id(D::SAVE_CHANGES), u"Save configuration changes"},
    {Id(D::RESET), u"Reset"},
    {Id(D::EXIT), u"Exit"},
    {Id(D::LOAD_DEFAULTS_LOWER), u"load default configuration"},
    {Id(D::SAVE_CHANGES_LOWER), u"save configuration changes"},
    {Id(D::RESET_LOWER), u"reset"},
    {Id(D::EXIT_LOWER), u"exit"},
    {Id(D::AND), u" and "},
    {Id(D::QUESTION_MARK), u"?"},
    {Id(D::CONFIRM_HOT_KEY), u"Press 'Y' to confirm, 'N'/'ESC' to ignore."},
    {Id(D::CHANGES_NOT_SAVED), u"Changes have not saved. Save Changes and exit?"},
    {Id(D::SAVE_AND_EXIT), u"Press 'Y' to save and exit, 'N' to discard and exit, 'ESC' to cancel."},
    {Id(D::YES), u"Y"},
    {Id(D::NO), u"N"},
    {Id(D::TYPE_DATA), u"Please type in your data"},
    {Id(D::PASSWORD_UNSUPPORTED), u"Unsupported! Because no interactieve flag or no ConfigAccess protocol!"},
    {Id(D::TYPE_PASSWORD), u"Please type in your password"},
    {Id(D::INCORRECT_PASSWORD), u"Incorrect password"},
    {Id(D::NEW_PASSWORD), u"Please type in your new password"},
    {Id(D::CONFIRM_PASSWORD), u"Please confirm your new password"},
    {Id(D::PASSWORDS_DIFFER), u"Passwords are not the same"},
    {Id(D::ENTER_ENOUGH), u"Please enter enough characters"},
    {Id(D::VALUE_MISMATCH), u"Question value mismatch with Option value!"},
};

// The answer letters change together with the prompts that name them: DISCARD_OR_GOTO offers A and
// F here, and ANSWER_DISCARD and ANSWER_GOTO begin with A and F. YES is O, as SAVE_OR_DISCARD and
// CONFIRM_HOT_KEY say.
constexpr HII_STRING DISPLAY_FRENCH[] = {
    {Id(D::CONFIGURATION_CHANGED), u"Configuration modifi\u00e9e"},
    {Id(D::ESC_EXIT), u"\u00c9chap=Quitter"},
    {Id(D::MOVE_HIGHLIGHT), u"=D\u00e9placer"},
    {Id(D::SELECT_ENTRY), u"<Entr\u00e9e>=Choisir"},
    {Id(D::ADJUST_VALUE), u"+/- =Ajuster la valeur"},
    {Id(D::COMPLETE_ENTRY), u"<Entr\u00e9e>=Valider"},
    {Id(D::EXIT_ENTRY), u"\u00c9chap=Abandonner"},
    {Id(D::HEX_INPUTS), u"Saisie : 0-9 a-f"},
    {Id(D::DECIMAL_INPUTS), u"Saisie : 0123456789"},
    {Id(D::MOVE_SELECTION_UP), u"+ =Monter le choix"},
    {Id(D::MOVE_SELECTION_DOWN), u"- =Descendre le choix"},
    {Id(D::TOGGLE_CHECKBOX), u"<Espace>Cocher/d\u00e9cocher"},
    {Id(D::DATE_TIME_FAIL), u" Date ou heure illisible, affich\u00e9e ??."},
    {Id(D::MORE_DOWN), u"Suite (D/d)"},
    {Id(D::MORE_UP), u"Retour (U/u)"},
    {Id(D::F10_SAVE), u"F10=Enregistrer"},
    {Id(D::F9_DEFAULTS), u"F9=Valeurs par d\u00e9faut"},
    {Id(D::FAILED_TO_SAVE), u"\u00c9chec de l'enregistrement"},
    {Id(D::BROWSER_ERROR), u"Le navigateur a rencontr\u00e9 une erreur, retour !"},
    {Id(D::FORM_NOT_FOUND), u"Formulaire introuvable, retour !"},
    {Id(D::FORM_SUPPRESSED), u"Le formulaire est masqu\u00e9. Rien \u00e0 afficher."},
    {Id(D::DEVICE_PATH_FAILED), u"Chemin de p\u00e9riph\u00e9rique illisible. Impossible d'atteindre la destination."},
    {Id(D::NO_SUBMIT_IF_FAILED), u"La v\u00e9rification NO_SUBMIT_IF a \u00e9chou\u00e9."},
    {Id(D::RECONNECT_REQUIRED), u"Reconnexion n\u00e9cessaire : quittez puis reconnectez"},
    {Id(D::RECONNECT_FAILED), u"La reconnexion du contr\u00f4leur a \u00e9chou\u00e9 !"},
    {Id(D::RECONNECT_CONFIRM), u"Reconnexion n\u00e9cessaire : confirmez les modifications, quittez puis reconnectez"},
    {Id(D::DISCARD_OR_GOTO),
     u"Appuyez sur A(a) pour abandonner les modifications de ce formulaire, sur F(f) pour y aller"},
    {Id(D::DISCARD_OR_CHECK),
     u"Appuyez sur A(a) pour abandonner les modifications de ce formulaire, sur V(v) pour voir l'erreur"},
    {Id(D::SAVE_OR_DISCARD), u"Appuyez sur 'O' pour enregistrer, 'N' pour abandonner"},
    {Id(D::ANSWER_DISCARD), u"A (a)"},
    {Id(D::ANSWER_GOTO), u"F (f)"},
    {Id(D::ANSWER_CHECK), u"V (v)"},
    {Id(D::ANSWER_NO), u"N (n)"},
    {Id(D::ANSWER_YES), u"O (o)"},
    {Id(D::PRESS_ENTER), u"Appuyez sur ENTR\u00c9E pour continuer"},
    {Id(D::DISCARD_CHANGES), u"Abandonner les modifications"},
    {Id(D::LOAD_DEFAULTS), u"Charger la configuration par d\u00e9faut"},
    {Id(D::SAVE_CHANGES), u"Enregistrer les modifications"},
    {Id(D::RESET), u"R\u00e9initialiser"},
    {Id(D::EXIT), u"Quitter"},
    {Id(D::LOAD_DEFAULTS_LOWER), u"charger la configuration par d\u00e9faut"},
    {Id(D::SAVE_CHANGES_LOWER), u"enregistrer les modifications"},
    {Id(D::RESET_LOWER), u"r\u00e9initialiser"},
    {Id(D::EXIT_LOWER), u"quitter"},
    {Id(D::AND), u" et "},
    {Id(D::QUESTION_MARK), u" ?"},
    {Id(D::CONFIRM_HOT_KEY), u"Appuyez sur 'O' pour confirmer, 'N'/'ESC' pour ignorer."},
    {Id(D::CHANGES_NOT_SAVED), u"Modifications non enregistr\u00e9es. Enregistrer et quitter ?"},
    {Id(D::SAVE_AND_EXIT), u"'O' : enregistrer et quitter, 'N' : abandonner et quitter, 'ESC' : annuler."},
    {Id(D::YES), u"O"},
    {Id(D::NO), u"N"},
    {Id(D::TYPE_DATA), u"Veuillez saisir vos donn\u00e9es"},
    {Id(D::PASSWORD_UNSUPPORTED),
     u"Non pris en charge : pas d'indicateur interactif ou pas de protocole ConfigAccess !"},
    {Id(D::TYPE_PASSWORD), u"Veuillez saisir votre mot de passe"},
    {Id(D::INCORRECT_PASSWORD), u"Mot de passe incorrect"},
    {Id(D::NEW_PASSWORD), u"Veuillez saisir le nouveau mot de passe"},
    {Id(D::CONFIRM_PASSWORD), u"Veuillez confirmer le nouveau mot de passe"},
    {Id(D::PASSWORDS_DIFFER), u"Les mots de passe ne sont pas identiques"},
    {Id(D::ENTER_ENOUGH), u"Veuillez saisir assez de caract\u00e8res"},
    {Id(D::VALUE_MISMATCH), u"La valeur de la question ne correspond \u00e0 aucune option !"},
};

// Seven texts, ids 2 to 8. A text added here also needs an enum value that LAST covers and a
// French line, or the static_asserts below stop the build.
constexpr HII_STRING POPUP_ENGLISH[] = {
    {Id(P::INFO), u"INFO"},        {Id(P::WARNING), u"WARNING"},        {Id(P::ERROR), u"ERROR"},
    {Id(P::OK_BUTTON), u"[ Ok ]"}, {Id(P::CANCEL_BUTTON), u"[Cancel]"}, {Id(P::YES_BUTTON), u"[ Yes ]"},
    {Id(P::NO_BUTTON), u"[ No ]"},
};

constexpr HII_STRING POPUP_FRENCH[] = {
    {Id(P::INFO), u"INFORMATION"},  {Id(P::WARNING), u"AVERTISSEMENT"},   {Id(P::ERROR), u"ERREUR"},
    {Id(P::OK_BUTTON), u"[ Ok ]"},  {Id(P::CANCEL_BUTTON), u"[Annuler]"}, {Id(P::YES_BUTTON), u"[ Oui ]"},
    {Id(P::NO_BUTTON), u"[ Non ]"},
};

constexpr UINTN DISPLAY_COUNT = sizeof(DISPLAY_ENGLISH) / sizeof(DISPLAY_ENGLISH[0]);
constexpr UINTN POPUP_COUNT = sizeof(POPUP_ENGLISH) / sizeof(POPUP_ENGLISH[0]);
// Ids run from 2 to LAST, which makes LAST - 1 of them: the popup texts end at id 8 and number 7.
// The checks compare lengths, not ids, so an id listed twice in place of another still compiles.
static_assert(DISPLAY_COUNT == Id(D::LAST) - 1 && sizeof(DISPLAY_FRENCH) == sizeof(DISPLAY_ENGLISH));
static_assert(POPUP_COUNT == Id(P::LAST) - 1 && sizeof(POPUP_FRENCH) == sizeof(POPUP_ENGLISH));

// LoadPackage passes the number of languages as a literal 2, so a third entry here or in
// POPUP_TABLES is registered only if that literal changes too.
constexpr HII_STRING_TABLE DISPLAY_TABLES[] = {
    {"en-US", u"English", DISPLAY_ENGLISH, DISPLAY_COUNT},
    {"fr-FR", u"Fran\u00e7ais", DISPLAY_FRENCH, DISPLAY_COUNT},
};
constexpr HII_STRING_TABLE POPUP_TABLES[] = {
    {"en-US", u"English", POPUP_ENGLISH, POPUP_COUNT},
    {"fr-FR", u"Fran\u00e7ais", POPUP_FRENCH, POPUP_COUNT},
};

// Reads a firmware-sized buffer with the usual size query first.
POOL_PTR<CHAR8> ReadLanguages(EFI_HII_HANDLE HiiHandle) {
  UINTN Size = 0;
  // With no buffer and size 0 the call has to fail with EFI_BUFFER_TOO_SMALL and report the size
  // in bytes; any other status means there is no list to read.
  if (gLanternHiiString->GetLanguages(gLanternHiiString, HiiHandle, nullptr, &Size) != EFI_BUFFER_TOO_SMALL ||
      Size == 0) {
    return {};
  }
  // One spare byte keeps the list terminated whatever the firmware wrote.
  POOL_PTR<CHAR8> Languages(static_cast<CHAR8*>(AllocateZeroPool(Size + 1)));
  // Size still holds the queried length, one less than the allocation, so the spare byte is not
  // offered to the firmware.
  if (!Languages || EFI_ERROR(gLanternHiiString->GetLanguages(gLanternHiiString, HiiHandle, Languages.Get(), &Size))) {
    return {};
  }
  return Languages;
}

// Chooses the language anew for each string, by the rule FormLanguage has for that package list.
// The result is pool memory the caller frees, or nullptr when the language, the size query, the
// allocation or the read fails.
CHAR16* ReadString(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Id) {
  POOL_PTR<CHAR8> Language(FormLanguage(HiiHandle));
  if (!Language) return nullptr;
  UINTN Size = 0;
  // Sizes are in bytes. The query must fail for lack of room, and a size under one CHAR16 could
  // not hold even the terminator.
  if (gLanternHiiString->GetString(gLanternHiiString, Language.Get(), HiiHandle, Id, nullptr, &Size, nullptr) !=
          EFI_BUFFER_TOO_SMALL ||
      Size < sizeof(CHAR16)) {
    return nullptr;
  }
  // The zeroed extra CHAR16 lies past the size told to the firmware, so the text stays terminated:
  // a reported 10 bytes gets 12 allocated.
  POOL_PTR<CHAR16> Text(static_cast<CHAR16*>(AllocateZeroPool(Size + sizeof(CHAR16))));
  if (!Text || EFI_ERROR(gLanternHiiString->GetString(gLanternHiiString, Language.Get(), HiiHandle, Id, Text.Get(),
                                                      &Size, nullptr))) {
    return nullptr;
  }
  return Text.Release();
}

// One registered package list and the pool copies of its texts. A null slot is a text that is not
// loaded or could not be read, or in gPopup a slot past POPUP_COUNT.
struct PACKAGE {
  EFI_HII_HANDLE Handle;
  CHAR16* Texts[DISPLAY_COUNT];  // by id - 2; the popup package uses the first POPUP_COUNT
};

// Both caches start zeroed, so Message answers "!" for each id until LoadMessages has run.
constinit PACKAGE gDisplay = {};
constinit PACKAGE gPopup = {};

EFI_STATUS LoadPackage(const EFI_GUID& Guid, const HII_STRING_TABLE* Tables, UINTN Count, PACKAGE* Package) {
  EFI_STATUS Status = AddStringPackages(Guid, Tables, 2, &Package->Handle);
  if (EFI_ERROR(Status)) return Status;
  for (UINTN I = 0; I < Count; ++I) {
    // Slot 0 holds id 2, the first id of both enums; TextOf subtracts the same 2. A failed read
    // leaves its slot null and does not stop the rest.
    Package->Texts[I] = ReadString(Package->Handle, static_cast<EFI_STRING_ID>(I + 2));
  }
  return EFI_SUCCESS;
}

// Walks the whole array, unused popup slots included. Each slot is nulled so that TextOf answers
// "!" afterwards instead of a freed text, and a second call does not free a text twice.
void UnloadPackage(PACKAGE* Package) {
  for (CHAR16*& Text : Package->Texts) {
    FreePool(Text);
    Text = nullptr;
  }
  RemoveStringPackages(Package->Handle);
  Package->Handle = nullptr;
}

// Count bounds the lookup because gPopup has more slots than texts: popup id 8 gives index 6,
// while id 9 gives index 7 and is refused. The text returned belongs to the cache and must not be
// freed by the caller.
const CHAR16* TextOf(const PACKAGE& Package, EFI_STRING_ID Id, UINTN Count) {
  const UINTN Index = static_cast<UINTN>(Id) - 2;
  // Ids 0 and 1 wrap to a huge index in the unsigned subtraction, and both of the first two tests
  // refuse them.
  if (Id < 2 || Index >= Count || Package.Texts[Index] == nullptr) return u"!";
  return Package.Texts[Index];
}

// T carries its own GUID, so the type of the pointer alone selects the protocol. On failure the
// pointer is set to nullptr, which is what FormLanguage and FormString test for.
template <typename T>
EFI_STATUS Locate(T** Protocol) {
  VOID* Interface = nullptr;
  EFI_STATUS Status = gBS->LocateProtocol(&T::GUID, nullptr, &Interface);
  *Protocol = EFI_ERROR(Status) ? nullptr : static_cast<T*>(Interface);
  return Status;
}

}  // namespace

EFI_STATUS LoadMessages() {
  // The packages go in through the database; the texts come out through the strings.
  EFI_HII_DATABASE_PROTOCOL* Database = nullptr;
  // Database is not used after this line: it is located so that a missing service shows as
  // EFI_UNSUPPORTED before anything is registered.
  if (EFI_ERROR(Locate(&gLanternHiiString)) || EFI_ERROR(Locate(&Database))) return EFI_UNSUPPORTED;
  EFI_STATUS Status = LoadPackage(DISPLAY_PACKAGES_GUID, DISPLAY_TABLES, DISPLAY_COUNT, &gDisplay);
  if (!EFI_ERROR(Status)) Status = LoadPackage(POPUP_PACKAGES_GUID, POPUP_TABLES, POPUP_COUNT, &gPopup);
  // A failure in either step undoes both. UnloadPackage can then meet a package that was not
  // filled, such as gPopup with null texts and a null handle when the first step failed.
  if (EFI_ERROR(Status)) UnloadMessages();
  return Status;
}

// Cached texts obtained from Message are dead after this call, so a caller that needs one longer
// must copy it first.
void UnloadMessages() {
  UnloadPackage(&gPopup);
  UnloadPackage(&gDisplay);
}

const CHAR16* Message(DISPLAY_TEXT Id) { return TextOf(gDisplay, static_cast<EFI_STRING_ID>(Id), DISPLAY_COUNT); }
const CHAR16* Message(POPUP_TEXT Id) { return TextOf(gPopup, static_cast<EFI_STRING_ID>(Id), POPUP_COUNT); }

// GetLanguages gives RFC 4646 tags such as en-US separated by semicolons, the format BestLanguage
// is told to expect. The list itself is freed on return, so the result must be memory of its own.
CHAR8* FormLanguage(EFI_HII_HANDLE HiiHandle) {
  if (gLanternHiiString == nullptr || HiiHandle == nullptr) return nullptr;
  POOL_PTR<CHAR8> Languages = ReadLanguages(HiiHandle);
  return Languages ? BestLanguage(Languages.Get(), LANGUAGE_LIST::RFC4646, nullptr) : nullptr;
}

CHAR16* FormString(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Id) {
  if (Id == 0 || gLanternHiiString == nullptr || HiiHandle == nullptr) return nullptr;
  return ReadString(HiiHandle, Id);
}
