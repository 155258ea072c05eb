// The slots of the HII database and string protocols: each finds its database
// through This and calls the method of the same name.
#include "browser/hii/hii_database.h"
#include "platform/runtime/pool.h"

// A friend of HII_DATABASE, because it needs the private interface structs and members. All its
// functions are static: the protocols hold plain function pointers, and the object comes from
// This.
struct HII_PROTOCOL_SLOTS {
  // The cast works because Protocol is the first member of DATABASE_INTERFACE, so both have the
  // same address. Moving Owner in front of it would break every slot.
  static HII_DATABASE* Of(const EFI_HII_DATABASE_PROTOCOL* This) {
    return reinterpret_cast<const HII_DATABASE::DATABASE_INTERFACE*>(This)->Owner;
  }
  // The string protocol sits at another place in the database object, so it has a wrapper and an
  // Owner of its own. The type of This picks the right overload.
  static HII_DATABASE* Of(const EFI_HII_STRING_PROTOCOL* This) {
    return reinterpret_cast<const HII_DATABASE::STRING_INTERFACE*>(This)->Owner;
  }

  static EFI_STATUS EFIAPI NewPackageList(const EFI_HII_DATABASE_PROTOCOL* This, const EFI_HII_PACKAGE_LIST_HEADER* L,
                                          EFI_HANDLE Driver, EFI_HII_HANDLE* Handle) {
    // This is tested before Of, which reads Owner through it. The other arguments go on unchecked,
    // and the method's status comes back unchanged; the slots below follow the same pattern.
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->NewPackageList(L, Driver, Handle);
  }
  static EFI_STATUS EFIAPI RemovePackageList(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->RemovePackageList(Handle);
  }
  static EFI_STATUS EFIAPI UpdatePackageList(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle,
                                             const EFI_HII_PACKAGE_LIST_HEADER* L) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->UpdatePackageList(Handle, L);
  }
  static EFI_STATUS EFIAPI ListPackageLists(const EFI_HII_DATABASE_PROTOCOL* This, UINT8 Type, const EFI_GUID* Guid,
                                            UINTN* Length, EFI_HII_HANDLE* Handles) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->ListPackageLists(Type, Guid, Length, Handles);
  }
  static EFI_STATUS EFIAPI ExportPackageLists(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle, UINTN* Size,
                                              EFI_HII_PACKAGE_LIST_HEADER* Buffer) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->ExportPackageLists(Handle, Size, Buffer);
  }
  // The handle given back here identifies the registration and is what UnregisterPackageNotify
  // takes; it is not a package list handle.
  static EFI_STATUS EFIAPI RegisterPackageNotify(const EFI_HII_DATABASE_PROTOCOL* This, UINT8 Type,
                                                 const EFI_GUID* Guid, EFI_HII_DATABASE_NOTIFY Function,
                                                 EFI_HII_DATABASE_NOTIFY_TYPE NotifyType, EFI_HANDLE* Handle) {
    return This == nullptr ? EFI_INVALID_PARAMETER
                           : Of(This)->RegisterPackageNotify(Type, Guid, Function, NotifyType, Handle);
  }
  static EFI_STATUS EFIAPI UnregisterPackageNotify(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HANDLE Handle) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->UnregisterPackageNotify(Handle);
  }
  // Length is in bytes on the way in and out, not a number of GUIDs.
  static EFI_STATUS EFIAPI FindKeyboardLayouts(const EFI_HII_DATABASE_PROTOCOL* This, UINT16* Length, EFI_GUID* Guids) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->FindKeyboardLayouts(Length, Guids);
  }
  // A null Guid is passed on, since the method takes it to mean the current layout.
  static EFI_STATUS EFIAPI GetKeyboardLayout(const EFI_HII_DATABASE_PROTOCOL* This, const EFI_GUID* Guid,
                                             UINT16* Length, EFI_HII_KEYBOARD_LAYOUT* Layout) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->GetKeyboardLayout(Guid, Length, Layout);
  }
  // Unlike in GetKeyboardLayout, a null Guid is refused by the method.
  static EFI_STATUS EFIAPI SetKeyboardLayout(const EFI_HII_DATABASE_PROTOCOL* This, const EFI_GUID* Guid) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->SetKeyboardLayout(Guid);
  }
  static EFI_STATUS EFIAPI GetPackageListHandle(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle,
                                                EFI_HANDLE* Driver) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->GetPackageListHandle(Handle, Driver);
  }

  // Strings keep no font of their own: the font arguments are not used, and
  // callers asking for a string's font get the default one.
  static EFI_STATUS EFIAPI NewString(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, EFI_STRING_ID* Id,
                                     const CHAR8* Language, const CHAR16*, const CHAR16* String, const EFI_FONT_INFO*) {
    // Of the two CHAR16 arguments in a row, the unnamed first one is dropped and the second is the
    // text. The method also takes its arguments in another order than GetString does.
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->NewString(Handle, Id, Language, String);
  }
  static EFI_STATUS EFIAPI GetString(const EFI_HII_STRING_PROTOCOL* This, const CHAR8* Language, EFI_HII_HANDLE Handle,
                                     EFI_STRING_ID Id, EFI_STRING String, UINTN* Size, EFI_FONT_INFO** FontInfo) {
    if (This == nullptr) return EFI_INVALID_PARAMETER;
    // Cleared before the lookup, so the caller reads null here even when GetString fails. FontInfo
    // itself may be null when the caller does not want a font.
    if (FontInfo != nullptr) *FontInfo = nullptr;
    return Of(This)->GetString(Language, Handle, Id, String, Size);
  }
  static EFI_STATUS EFIAPI SetString(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, EFI_STRING_ID Id,
                                     const CHAR8* Language, const CHAR16* String, const EFI_FONT_INFO*) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->SetString(Handle, Id, Language, String);
  }
  // Size is in bytes, with the terminating zero counted; a Size of 0 with null Languages asks how
  // much is needed.
  static EFI_STATUS EFIAPI GetLanguages(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, CHAR8* Languages,
                                        UINTN* Size) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->GetLanguages(Handle, Languages, Size);
  }
  static EFI_STATUS EFIAPI GetSecondaryLanguages(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle,
                                                 const CHAR8* Primary, CHAR8* Secondary, UINTN* Size) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->GetSecondaryLanguages(Handle, Primary, Secondary, Size);
  }

  // Create runs this before it returns the database, so no caller gets an interface with empty
  // slots. A method added to either protocol needs its slot set here too.
  static void Fill(HII_DATABASE& Database) {
    EFI_HII_DATABASE_PROTOCOL& Db = Database.Database_.Protocol;
    // Owner holds the object's address, so the database must stay where it was made; its deleted
    // copy operations help to keep that rule.
    Database.Database_.Owner = &Database;
    // Inside this struct the bare names mean the static slots above, not the HII_DATABASE methods.
    // Each must match the protocol's function type exactly, or the assignment does not compile.
    Db.NewPackageList = NewPackageList;
    Db.RemovePackageList = RemovePackageList;
    Db.UpdatePackageList = UpdatePackageList;
    Db.ListPackageLists = ListPackageLists;
    Db.ExportPackageLists = ExportPackageLists;
    Db.RegisterPackageNotify = RegisterPackageNotify;
    Db.UnregisterPackageNotify = UnregisterPackageNotify;
    Db.FindKeyboardLayouts = FindKeyboardLayouts;
    Db.GetKeyboardLayout = GetKeyboardLayout;
    Db.SetKeyboardLayout = SetKeyboardLayout;
    Db.GetPackageListHandle = GetPackageListHandle;
    EFI_HII_STRING_PROTOCOL& Str = Database.String_.Protocol;
    // The string interface needs its own way back to the same database; setting only the first
    // Owner would leave the string slots without one.
    Database.String_.Owner = &Database;
    Str.NewString = NewString;
    Str.GetString = GetString;
    Str.SetString = SetString;
    Str.GetLanguages = GetLanguages;
    Str.GetSecondaryLanguages = GetSecondaryLanguages;
  }
};

// On success the caller owns the database and frees it with PoolDelete, as the code that installs
// the services does.
EFI_STATUS HII_DATABASE::Create(HII_DATABASE** Database) {
  if (Database == nullptr) return EFI_INVALID_PARAMETER;
  *Database = PoolNew<HII_DATABASE>();
  // The caller's pointer is already null here, so a failed Create leaves nothing to free.
  if (*Database == nullptr) return EFI_OUT_OF_RESOURCES;
  HII_PROTOCOL_SLOTS::Fill(**Database);
  return EFI_SUCCESS;
}
