// Reads the system-test case files described in README.md.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/system/variable_file.h"

namespace systest {

struct EXPECTED_FILE {
  std::string ShellPath;  // "0:\dir\name.txt": volume index, then the path on it
  std::string Content;
  // For "--- file-bytes": the tree's file ("@/demo/...") whose bytes the
  // volume's file must have, byte for byte.
  std::string SameAs;
};

// A "--- screen" block, and the "--- attributes" block that follows it.
struct EXPECTED_SCREEN {
  bool HasText = false;
  std::string Text;
  bool HasAttributes = false;
  std::string Attributes;
};

struct TEST_CASE {
  std::string Name;
  std::string SourceFile;
  int SourceLine = 0;
  std::vector<std::string> Volumes;  // fixture names, "-" for an empty volume
  // Raw disk images (fixture files, copied), each passed as --disk; then
  // compared with the tree's files of DiskBytes, by index.
  std::vector<std::string> Disks;
  std::vector<std::pair<size_t, std::string>> DiskBytes;
  std::vector<std::string> HostArguments;
  std::vector<std::string> Drivers;  // images started before Image, by name
  std::string Image = "Shell.efi";
  std::string ImageArguments;
  std::string Keys;
  bool HasKeys = false;
  int ExpectedExit = 0;
  bool HasTranscript = false;
  std::string Transcript;
  std::vector<std::string> TranscriptHas;
  // The screens of the key script's {screen} steps in order, then
  // optionally the final one.
  std::vector<EXPECTED_SCREEN> Screens;
  std::vector<EXPECTED_FILE> Files;
  // "--- log": the firmware log the run must write (uefi-host --log), given
  // only to the cases that check it.
  bool HasLog = false;
  std::string Log;
  // The variables the run starts with ("var:" lines), and the global
  // variables it must leave ("--- variables").
  std::vector<STORED_VARIABLE> Variables;
  bool HasVariables = false;
  std::string ExpectedVariables;
};

// Throws std::runtime_error with file and line on malformed input.
std::vector<TEST_CASE> ReadCaseFile(const std::string& Path);

std::vector<std::string> SplitWords(const std::string& Text);

}  // namespace systest
