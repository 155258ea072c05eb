/*
 * Exercises the alias store by setting aliases and reading them back as text, where a lookup that
 * finds nothing shows as "(null)". The cases cover name folding and the stored form, aliases that
 * may not be changed, and replacing or deleting user aliases.
 */
#include "shell/core/alias_store.h"

#include "tests/unit/cmdline/shell_state_fixture.h"

namespace {

class ALIAS_STORE_TEST : public SHELL_STATE_TEST {
 protected:
  static std::u16string Alias(const CHAR16* Name, BOOLEAN* Volatile = nullptr) {
    return TakeText(GetAlias(Name, Volatile));
  }
};

TEST_F(ALIAS_STORE_TEST, NamesAreFoldedToLowerCase) {
  ASSERT_EQ(SetAlias(u"ls -l", u"LL", FALSE, FALSE), EFI_SUCCESS);
  EXPECT_EQ(Alias(u"Ll"), u"ls -l");
  BOOLEAN Volatile = TRUE;
  EXPECT_EQ(Alias(u"ll", &Volatile), u"ls -l");
  EXPECT_FALSE(Volatile);
  // The data keeps its terminator.
  UINTN Size = 0;
  UINT32 Attributes = 0;
  EXPECT_EQ(gRT->GetVariable(u"ll", &SHELL_ALIAS_VARIABLE_GUID, &Attributes, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  // The five characters of "ls -l" and the terminator make six, at two bytes apiece 12.
  EXPECT_EQ(Size, 12u);
  ASSERT_EQ(SetAlias(u"echo", u"e", FALSE, TRUE), EFI_SUCCESS);
  // A null name asks for the list of alias names, with a ";" after the last one too.
  EXPECT_EQ(Alias(nullptr), u"ll;e;");
  EXPECT_EQ(Alias(u"none"), u"(null)");
}

TEST_F(ALIAS_STORE_TEST, BuiltInAliasesAndTheirCommandsAreRefused) {
  RegisterBuiltInAlias(u"ls", u"dir");
  ASSERT_EQ(SetAliasInternal(u"ls", u"dir", TRUE), EFI_SUCCESS);
  EXPECT_EQ(SetAlias(u"dir", nullptr, TRUE, TRUE), EFI_ACCESS_DENIED);
  // Even with the replace flag set the built-in alias holds, and "DIR" folds to the same name.
  EXPECT_EQ(SetAlias(u"cp", u"DIR", TRUE, TRUE), EFI_ACCESS_DENIED);
  EXPECT_EQ(SetAlias(u"ls", nullptr, TRUE, TRUE), EFI_ACCESS_DENIED);
  EXPECT_EQ(Alias(u"dir"), u"ls");
  EXPECT_EQ(SetAlias(u"", u"x", TRUE, TRUE), EFI_INVALID_PARAMETER);
}

TEST_F(ALIAS_STORE_TEST, ReplaceFlagGuardsTheAliasNameNotTheCommand) {
  ASSERT_EQ(SetAlias(u"type", u"t", FALSE, TRUE), EFI_SUCCESS);
  EXPECT_EQ(SetAlias(u"time", u"t", FALSE, TRUE), EFI_ACCESS_DENIED);
  EXPECT_EQ(Alias(u"t"), u"type");
  // A command text that happens to name an existing alias is no collision.
  EXPECT_EQ(SetAlias(u"t", u"u", FALSE, TRUE), EFI_SUCCESS);
  EXPECT_EQ(SetAlias(u"time", u"t", TRUE, FALSE), EFI_SUCCESS);
  BOOLEAN Volatile = TRUE;
  EXPECT_EQ(Alias(u"t", &Volatile), u"time");
  EXPECT_FALSE(Volatile);

  // A null alias turns the call into a delete of the name given first, so repeating it finds
  // nothing.
  EXPECT_EQ(SetAlias(u"t", nullptr, FALSE, TRUE), EFI_SUCCESS);
  EXPECT_EQ(Alias(u"t"), u"(null)");
  EXPECT_EQ(SetAlias(u"t", nullptr, FALSE, TRUE), EFI_NOT_FOUND);
}

}  // namespace
