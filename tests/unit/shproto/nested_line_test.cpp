// The command line a nested shell receives: every "^" survives the nested
// shell's argument split, and "^#" also survives the load options.
#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"
#include "shell/core/shell_execute.h"

namespace {

std::string Text(const CHAR16* Name) { return Name == nullptr ? "(null)" : std::string(Name, Name + StrLen(Name)); }

class NESTED_LINE : public hostfw::FIRMWARE_TEST {};

TEST_F(NESTED_LINE, EscapesAreDoubledAndTheCommentEscapeQuadrupled) {
  const std::pair<const CHAR16*, const char*> Cases[] = {
      {u"echo a", "echo a"},
      {u"echo a^#b", "echo a^^^^#b"},
      {u"echo ^%path^%", "echo ^^%path^^%"},
      {u"echo \"x y\" ^^", "echo \"x y\" ^^^^"},
      {u"#", "#"},
      {u"", ""},
  };
  for (const auto& [Line, Expected] : Cases) {
    CHAR16* Escaped = EscapeForNestedShell(Line);
    EXPECT_EQ(Text(Escaped), Expected);
    FreePool(Escaped);
  }
}

}  // namespace
