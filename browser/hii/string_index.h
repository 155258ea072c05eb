// A string package as the HII database serves it: the package's own bytes and,
// for every string id, where its text is. Texts stay inside the package bytes
// (UCS-2 at any alignment) until SetString or NewString replaces or adds one;
// those live in pool memory of their own and are wiped before they are freed,
// because a form browser passes typed passwords to drivers as strings.
#pragma once

#include "platform/hii/string_blocks.h"

class STRING_INDEX {
 public:
  // Reads the package of Length bytes at Package, which the index points into
  // and which must outlive it. EFI_INVALID_PARAMETER for a malformed package
  // (header sizes past the package, no language, a block running past the end
  // or no end block), EFI_OUT_OF_RESOURCES.
  static EFI_STATUS Create(const UINT8* Package, UINT32 Length, STRING_INDEX** Index);
  // A package header for Language with no strings, in pool memory the caller
  // frees; *Length is its size. For a language a list does not have yet.
  static EFI_STATUS NewPackageBytes(const CHAR8* Language, UINT8** Bytes, UINT32* Length);
  ~STRING_INDEX();
  STRING_INDEX(const STRING_INDEX&) = delete;
  STRING_INDEX& operator=(const STRING_INDEX&) = delete;

  // Whether Language (compared without case) is the package's primary
  // language, or, with Secondary, one of the others its header lists.
  bool HasPrimaryLanguage(const CHAR8* Language) const;
  bool HasSecondaryLanguage(const CHAR8* Language) const;
  // The header's language list ("en-US" or "fr-FR;fr-CA") and the length of
  // its first entry.
  const CHAR8* Languages() const { return Languages_; }
  UINTN PrimaryLanguageLength() const;

  // The text of Id as Size bytes of UCS-2 ending in its NUL; false when the
  // package has no string of that id.
  bool Find(EFI_STRING_ID Id, const UINT8** Text, UINTN* Size) const;
  // The highest id the package reaches, ids skipped by its blocks included.
  EFI_STRING_ID LastId() const { return LastId_; }
  // Makes ids up to Id exist (without strings) so that a new id is the same in
  // every language of a list.
  EFI_STATUS ReserveThrough(EFI_STRING_ID Id);
  // Gives Id (at most LastId) the text; the old one is wiped if it was ours.
  EFI_STATUS Set(EFI_STRING_ID Id, const CHAR16* Text);

  // True once a string was set or an id reserved: the package bytes are then
  // out of date and Write gives the package as it is now.
  bool Changed() const { return Changed_; }
  // Writes (or with a measuring writer, sizes) the package: its own header,
  // then one block per string and skips for the gaps.
  void Write(BYTE_WRITER& Writer) const;

 private:
  struct ENTRY {
    const UINT8* Text;  // nullptr: no string with this id
    UINT32 Size;        // bytes, the NUL included
    BOOLEAN Owned;      // pool memory of the index rather than package bytes
  };

  STRING_INDEX() = default;
  template <typename T, typename... ARGS>
  friend T* PoolNew(ARGS&&... Args);
  EFI_STATUS Grow(UINTN Count);
  void Release(ENTRY& Entry);

  const UINT8* Header_ = nullptr;
  UINT32 HeaderSize_ = 0;
  const CHAR8* Languages_ = nullptr;
  ENTRY* Entries_ = nullptr;  // Entries_[Id - 1]
  UINTN Capacity_ = 0;
  EFI_STRING_ID LastId_ = 0;
  bool Changed_ = false;
};

// Whether two RFC 4646 language codes of the given lengths are the same,
// compared without case.
bool SameLanguage(const CHAR8* Left, UINTN LeftLength, const CHAR8* Right, UINTN RightLength);
