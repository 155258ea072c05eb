/*
 * Checks how ReadShellCommandLine builds one command line from the image's load options and the
 * ShellOpt variable. Read wraps a buffer in a loaded image and returns the resulting line as a
 * string, while SetShellOpt supplies the variable beforehand. Load options come first, then one
 * space and the variable's text.
 */
#include "shell/core/load_options.h"

#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/global_variable.h"

namespace {

class LOAD_OPTIONS_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  std::u16string Read(const void* Options, UINT32 Size) {
    EFI_LOADED_IMAGE_PROTOCOL Image = {};
    Image.LoadOptions = const_cast<void*>(Options);
    Image.LoadOptionsSize = Size;
    CHAR16* Line = nullptr;
    EXPECT_EQ(ReadShellCommandLine(&Image, &Line), EFI_SUCCESS);
    // The text is copied before the pool buffer is freed. A null line would read "(null)" and so
    // fail where an empty line is expected.
    std::u16string Result = Line == nullptr ? u"(null)" : Line;
    FreePool(Line);
    return Result;
  }
  void SetShellOpt(const std::u16string& Value) {
    // The size is in bytes and leaves out the terminator: 17 characters are stored as 34 bytes.
    ASSERT_EQ(gRT->SetVariable(u"ShellOpt", &SHELL_VARIABLE_GUID, EFI_VARIABLE_BOOTSERVICE_ACCESS, Value.size() * 2,
                               Value.data()),
              EFI_SUCCESS);
  }
};

TEST_F(LOAD_OPTIONS_TEST, ReadsOnlyTheGivenBytesOfUnterminatedOptions) {
  // Seven bytes: three characters and half of a fourth, no terminator.
  const CHAR16 Options[] = {u'a', u'b', u'c', u'd', u'e'};
  EXPECT_EQ(Read(Options, 7), u"abc");
  EXPECT_EQ(Read(Options, 0), u"");
  EXPECT_EQ(Read(nullptr, 0), u"");
  // A terminator inside the given size ends the line early, so "y" is dropped.
  const CHAR16 Terminated[] = {u'x', 0, u'y'};
  EXPECT_EQ(Read(Terminated, sizeof(Terminated)), u"x");
}

TEST_F(LOAD_OPTIONS_TEST, LoadOptionsComeBeforeTheShellOptVariable) {
  SetShellOpt(u"-nomap -noversion");
  EXPECT_EQ(Read(nullptr, 0), u"-nomap -noversion");
  // Both: neither is cut into the other ("Shell" over "-nomap" gave "Shellp").
  const CHAR16 Short[] = u"Shell";
  // Ten bytes are the five letters without their terminator; the next case passes sizeof, which
  // includes it, and is joined in the same way.
  EXPECT_EQ(Read(Short, 10), u"Shell -nomap -noversion");
  const CHAR16 Long[] = u"Shell.efi -nostartup -nomap -exit";
  EXPECT_EQ(Read(Long, sizeof(Long)), u"Shell.efi -nostartup -nomap -exit -nomap -noversion");
}

}  // namespace
