/*
 * Reads a text file of system test cases into TEST_CASE records, line by line. A "=== " line
 * starts a case, "name: value" lines fill its fields, and a "--- " line opens a block whose lines
 * are collected until the next header or the end of the file. Only then is the block stored, in
 * the case last added, so a block must be closed before another case is pushed. Malformed headers
 * and fields raise an exception with path and line number.
 */
#include "tests/system/case_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace systest {
namespace {

// Strips a carriage return at the end but not at the start; text of nothing but blanks gives an
// empty string.
std::string Trim(const std::string& Text) {
  const auto First = Text.find_first_not_of(" \t");
  if (First == std::string::npos) return "";
  const auto Last = Text.find_last_not_of(" \t\r");
  return Text.substr(First, Last - First + 1);
}

// With start position 0, rfind can match nowhere but at the beginning.
bool StartsWith(const std::string& Text, const std::string& Prefix) { return Text.rfind(Prefix, 0) == 0; }

// A block's text: its lines joined by LF, trailing empty lines dropped; a line
// holding only "\" stands for an empty line that is kept.
std::string JoinBlock(std::vector<std::string> Lines) {
  while (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
  std::string Text;
  for (size_t I = 0; I < Lines.size(); ++I) {
    // The line feed goes between lines, so the text does not end in one by itself. A final "\"
    // line adds one: "a" and "\" give "a" plus a line feed.
    if (I != 0) Text += '\n';
    if (Lines[I] != "\\") Text += Lines[I];
  }
  return Text;
}

}  // namespace

// Splits at any run of whitespace and knows no quoting, so a path with a space becomes two words.
std::vector<std::string> SplitWords(const std::string& Text) {
  std::vector<std::string> Words;
  std::istringstream Stream(Text);
  std::string Word;
  while (Stream >> Word) Words.push_back(Word);
  return Words;
}

std::vector<TEST_CASE> ReadCaseFile(const std::string& Path) {
  std::ifstream Input(Path);
  if (!Input) throw std::runtime_error("cannot open " + Path);
  std::vector<TEST_CASE> Cases;
  // What the fields before the first case set for every case of the file.
  TEST_CASE Defaults;
  std::string Line;
  int LineNumber = 0;
  // Empty means that no block is open; CloseBlock and the main loop both rely on this.
  std::string BlockKind;
  std::string BlockArgument;
  std::vector<std::string> BlockLines;

  // Never returns, so code after a call can count on the check having passed.
  auto Fail = [&](const std::string& Why) {
    throw std::runtime_error(Path + ":" + std::to_string(LineNumber) + ": " + Why);
  };
  auto CloseBlock = [&]() {
    if (BlockKind.empty()) return;
    TEST_CASE& Case = Cases.back();
    if (BlockKind == "transcript") {
      Case.HasTranscript = true;
      Case.Transcript = JoinBlock(BlockLines);
    } else if (BlockKind == "transcript-has") {
      // Each line is an expectation of its own, not part of a joined text; "\" asks for an empty
      // line.
      for (const auto& Wanted : BlockLines) {
        if (!Wanted.empty()) Case.TranscriptHas.push_back(Wanted == "\\" ? "" : Wanted);
      }
    } else if (BlockKind == "screen") {
      // Stored without attributes, so that an attributes block coming next can complete this
      // screen.
      Case.Screens.push_back({true, JoinBlock(BlockLines), false, ""});
    } else if (BlockKind == "attributes") {
      // The colours of the screen block before it, or of a screen of their own.
      if (Case.Screens.empty() || Case.Screens.back().HasAttributes) Case.Screens.emplace_back();
      Case.Screens.back().HasAttributes = true;
      Case.Screens.back().Attributes = JoinBlock(BlockLines);
    } else if (BlockKind == "file") {
      Case.Files.push_back({BlockArgument, JoinBlock(BlockLines), ""});
    } else if (BlockKind == "log") {
      Case.HasLog = true;
      Case.Log = JoinBlock(BlockLines);
    } else if (BlockKind == "variables") {
      Case.HasVariables = true;
      Case.ExpectedVariables = JoinBlock(BlockLines);
    } else if (BlockKind == "disk-bytes") {
      const std::vector<std::string> Words = SplitWords(BlockArgument);
      if (Words.size() != 2) Fail("disk-bytes wants a disk index and a tree path");
      Case.DiskBytes.emplace_back(std::stoul(Words[0]), Words[1]);
    } else if (BlockKind == "file-bytes") {
      const std::vector<std::string> Paths = SplitWords(BlockArgument);
      if (Paths.size() != 2) Fail("file-bytes wants a volume path and a tree path");
      Case.Files.push_back({Paths[0], "", Paths[1]});
    }
    BlockKind.clear();
    BlockLines.clear();
  };

  while (std::getline(Input, Line)) {
    ++LineNumber;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    // Both headers are tested before block text, so a block cannot contain a line starting with
    // "=== " or "--- ".
    if (StartsWith(Line, "=== ")) {
      CloseBlock();
      // Starting from a copy gives the case the file's shell and exit values, which its own fields
      // may then replace.
      TEST_CASE Case = Defaults;
      Case.Name = Trim(Line.substr(4));
      Case.SourceFile = Path;
      Case.SourceLine = LineNumber;
      Cases.push_back(Case);
      continue;
    }
    if (StartsWith(Line, "--- ")) {
      if (Cases.empty()) Fail("block before the first case");
      CloseBlock();
      const std::string Header = Trim(Line.substr(4));
      const auto Space = Header.find(' ');
      // Without a space, npos makes substr take the whole header as the kind.
      BlockKind = Header.substr(0, Space);
      BlockArgument = Space == std::string::npos ? "" : Trim(Header.substr(Space + 1));
      if (BlockKind != "transcript" && BlockKind != "transcript-has" && BlockKind != "screen" &&
          BlockKind != "attributes" && BlockKind != "file" && BlockKind != "file-bytes" &&
          BlockKind != "variables" && BlockKind != "disk-bytes" && BlockKind != "log") {
        Fail("unknown block '" + BlockKind + "'");
      }
      continue;
    }
    if (!BlockKind.empty()) {
      // Kept as it stands, even if blank or starting with "#". A case's fields must therefore come
      // before its first block.
      BlockLines.push_back(Line);
      continue;
    }
    const std::string Field = Trim(Line);
    if (Field.empty() || Field[0] == '#') continue;
    const auto Colon = Field.find(':');
    if (Colon == std::string::npos) Fail("expected 'name: value'");
    const std::string Key = Field.substr(0, Colon);
    if (Cases.empty() && Key != "shell" && Key != "exit") Fail("only shell: and exit: may stand before the first case");
    TEST_CASE& Case = Cases.empty() ? Defaults : Cases.back();
    // Keys keep their spacing exactly; other values are trimmed.
    const std::string RawValue = Line.substr(Line.find(':') + 1);
    const std::string Value = Trim(RawValue);
    if (Key == "fs") {
      Case.Volumes.push_back(Value);
    } else if (Key == "disk") {
      Case.Disks.push_back(Value);
    } else if (Key == "host") {
      for (auto& Word : SplitWords(Value)) Case.HostArguments.push_back(Word);
    } else if (Key == "driver") {
      Case.Drivers.push_back(Value);
    } else if (Key == "image") {
      Case.Image = Value;
    } else if (Key == "shell") {
      Case.ImageArguments = Value;
    } else if (Key == "keys") {
      Case.HasKeys = true;
      // Drops just the one space after the colon, and repeated lines add up: "keys:  a " appends "
      // a ".
      Case.Keys += RawValue.empty() || RawValue[0] != ' ' ? RawValue : RawValue.substr(1);
    } else if (Key == "var") {
      try {
        Case.Variables.push_back(ParseVariableSpec(Value));
      } catch (const std::runtime_error& Error) {
        Fail(Error.what());
      }
    } else if (Key == "exit") {
      Case.ExpectedExit = std::stoi(Value);
    } else {
      Fail("unknown field '" + Key + "'");
    }
  }
  // The last block has no header after it to close it and would otherwise be lost.
  CloseBlock();
  return Cases;
}

}  // namespace systest
