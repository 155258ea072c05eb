// Path clean-up: separators, "." and "..", and the root that ".." never passes.
#include "shell/lib/clean_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs CleanPath over pairs of input and expected path. CleanPath rewrites its buffer in place, so
// this helper hands it a private copy with a NUL at the end and reads the result only up to the
// first NUL, as it may be shorter than the input.
std::u16string Clean(std::u16string Path) {
  Path.push_back(0);
  CleanPath(Path.data());
  return std::u16string(Path.c_str());
}

struct CASE {
  const char16_t* Path;
  const char16_t* Expected;
};

TEST(CleanPath, NormalisesSeparatorsAndDots) {
  // A final "." or ".." leaves the separator before it, while names that merely contain dots, such
  // as "a.." and "...", are untouched.
  const CASE Cases[] = {
      {u"FS0:/a//b/./c/../d", u"FS0:\\a\\b\\d"},
      {u"FS0:\\a\\\\\\b", u"FS0:\\a\\b"},
      {u"FS0:\\a\\.", u"FS0:\\a\\"},
      {u"FS0:\\a\\b\\", u"FS0:\\a\\b\\"},
      {u"FS0:\\a\\b\\..", u"FS0:\\a\\"},
      {u"FS0:\\efi\\.\\boot\\.\\x.efi", u"FS0:\\efi\\boot\\x.efi"},
      {u"a/b/../c", u"a\\c"},
      {u"FS0:", u"FS0:"},
      {u"FS0:\\", u"FS0:\\"},
      {u"FS0:x", u"FS0:x"},
      {u"", u""},
      {u"a..b\\...\\c", u"a..b\\...\\c"},
  };
  for (const CASE& Case : Cases) {
    EXPECT_EQ(Clean(Case.Path), Case.Expected) << std::string(Case.Path, Case.Path + std::u16string(Case.Path).size());
  }
}

TEST(CleanPath, ParentNeverClimbsAboveTheRoot) {
  // After a volume name the ".." is dropped even without a separator, so "FS0:..\x" gives "FS0:x".
  const CASE Cases[] = {
      {u"FS0:\\..", u"FS0:\\"},
      {u"FS0:\\..\\..\\x", u"FS0:\\x"},
      {u"FS0:\\a\\..\\..\\..\\b", u"FS0:\\b"},
      {u"FS0:..\\x", u"FS0:x"},
      {u"\\..\\x", u"\\x"},
      {u"fs12:/../..", u"fs12:\\"},
      // A relative path keeps what it cannot resolve: its base is elsewhere.
      {u"..\\..\\x", u"..\\..\\x"},
      {u"a\\..\\..\\x", u"..\\x"},
  };
  for (const CASE& Case : Cases) {
    EXPECT_EQ(Clean(Case.Path), Case.Expected) << std::string(Case.Path, Case.Path + std::u16string(Case.Path).size());
  }
}

}  // namespace
