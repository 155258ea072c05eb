// A test application that calls the shell protocol's services the way an
// application started from the shell does, one per argument, and prints each
// answer on a line of its own:
//   path                 GetEnv("path")
//   env:NAME             GetEnv(NAME)
//   cd:FS::DIR | cd:DIR  SetCurDir(FS or NULL, DIR), then GetCurDir(NULL)
//   curdir:FS            GetCurDir(FS)
//   devpath:PATH         GetDevicePathFromFilePath(PATH) as text, and back
//   maps                 every file system's GetMapFromDevicePath
//   setmap               SetMap: bad name, unknown name, define and delete
//   dropcurrent          SetMap deletes the current mapping, then SetCurDir
//   guid                 RegisterGuidName, GetGuidName, GetGuidFromName
//   files                CreateFile with missing directories, a write, and
//                        DeleteFileByName of a missing file
//   delete:PATH          DeleteFileByName(PATH)
//   find:PATTERN         FindFiles(PATTERN), every entry
//   openlist:PATTERN     OpenFileList(PATTERN) for reading, every entry
//   indir:PATH           FindFilesInDir of PATH and of its folder Docs
//   special              ">o", ">i", "nul" and ">v" names
//   devname              GetDeviceName by device path of the first volume
//   exec:LINE            Execute(LINE) with "shproto_var=inner" in force
//   execplain:LINE       Execute(LINE) with the shell's environment
//   setpath:VALUE        SetEnv("path", VALUE)
//   pagebreak            GetPageBreak around EnablePageBreak and DisablePageBreak
//   pagebreakon          EnablePageBreak, left on
//   root                 IsRootShell, BatchIsActive
// In every argument "~" stands for a space, "=" for a backslash, "`" for "^"
// and "!" for "#", so the arguments need no quoting or escaping on the way
// through the shell.
#include "devpath/devpath.h"
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/lib/formatter.h"

namespace {

// Stays null until EfiMain has located the protocol. The request helpers use it unchecked, so they
// may run only after that; Print does without it, which lets EfiMain report a missing shell.
EFI_SHELL_PROTOCOL* gShell = nullptr;

// Writes to the console of the system table, not to the shell's StdOut. The size handed to the
// formatter is in bytes, 1024 for the 512 characters of Line.
void Print(const CHAR16* Format, ...) {
  CHAR16 Line[512];
  VA_LIST Marker;
  VA_START(Marker, Format);
  (void)FormatTextV(Line, sizeof(Line), Format, Marker);
  VA_END(Marker);
  (void)gST->ConOut->OutputString(gST->ConOut, Line);
}

// Protocol calls that answer with a string use null for "none", so such results pass through here
// before they reach a %s.
const CHAR16* Show(const CHAR16* Text) { return Text == nullptr ? u"(null)" : Text; }

// The text form is a new pool buffer, freed by POOL_PTR on return; Path itself stays with the
// caller.
void PrintPath(const CHAR16* What, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  POOL_PTR<CHAR16> Text(ConvertDevicePathToText(Path, FALSE, FALSE));
  Print(u"%s = %s\n", What, Show(Text.Get()));
}

void ShowCurrentDirectory() { Print(u"GetCurDir(NULL) = %s\n", Show(gShell->GetCurDir(nullptr))); }

// "FS0::DIR" gives the file system FS0: and DIR; anything else is DIR alone.
void ChangeDirectory(CHAR16* Argument) {
  // The cast drops the const that StrStr adds, since the argument is cut in place below.
  CHAR16* Split = const_cast<CHAR16*>(StrStr(Argument, u"::"));
  if (Split != nullptr) {
    // Overwrites the second colon, so the first stays with the file system: "FS0::efi" becomes
    // "FS0:" in Argument and "efi" at Split + 2.
    Split[1] = 0;
    const CHAR16* Directory = Split + 2;
    Print(u"SetCurDir(%s, %s) = %r\n", Argument, Directory, gShell->SetCurDir(Argument, Directory));
  } else {
    Print(u"SetCurDir(NULL, %s) = %r\n", Argument, gShell->SetCurDir(nullptr, Argument));
  }
  // Runs after a failure too, so the output also tells whether a refused change left the directory
  // as it was.
  ShowCurrentDirectory();
}

void DevicePathRoundTrip(const CHAR16* Path) {
  // The caller owns the returned path, hence the POOL_PTR; the same holds for the text in Back
  // below.
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> DevicePath(gShell->GetDevicePathFromFilePath(Path));
  Print(u"GetDevicePathFromFilePath(%s):\n", Path);
  if (!DevicePath) {
    Print(u"  (null)\n");
    return;
  }
  // Looks one node ahead and stops at the node whose successor is the end node, so the path must
  // hold at least one node before its end. Printing from there shows the final part without the
  // hardware nodes that lead to it.
  const EFI_DEVICE_PATH_PROTOCOL* Node = DevicePath.Get();
  while (!IsDevicePathEnd(NextDevicePathNode(Node))) Node = NextDevicePathNode(Node);
  PrintPath(u"  last node", Node);
  POOL_PTR<CHAR16> Back(gShell->GetFilePathFromDevicePath(DevicePath.Get()));
  Print(u"  GetFilePathFromDevicePath = %s\n", Show(Back.Get()));
}

// Calls Visit once for each handle that carries the simple file system protocol. When the lookup
// fails, as it does when there is no such handle, Visit is not called at all.
template <typename VISIT>
void ForEachFileSystem(VISIT Visit) {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(
          gBS->LocateHandleBuffer(ByProtocol, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, nullptr, &Count, &Handles))) {
    return;
  }
  // LocateHandleBuffer allocates the array and leaves freeing it to the caller; Owner does so
  // after the last visit.
  POOL_PTR<EFI_HANDLE> Owner(Handles);
  for (UINTN I = 0; I < Count; ++I) Visit(Handles[I]);
}

void ShowMaps() {
  ForEachFileSystem([](EFI_HANDLE Handle) {
    VOID* Interface = nullptr;
    // Leaves the lambda only, so a handle without a device path is skipped and the loop goes on.
    if (EFI_ERROR(gBS->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) return;
    auto* Path = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface);
    // Must come before GetMapFromDevicePath, which moves Path forward; converted afterwards, the
    // text would no longer show the whole path. Path is a local pointer, so the one held by the
    // handle's protocol stays put.
    POOL_PTR<CHAR16> Text(ConvertDevicePathToText(Path, FALSE, FALSE));
    // The returned names belong to the shell and are not freed here.
    const CHAR16* Names = gShell->GetMapFromDevicePath(&Path);
    Print(u"%s -> %s (moved to end: %s)\n", Show(Text.Get()), Show(Names), IsDevicePathEnd(Path) ? u"yes" : u"no");
  });
}

// The steps build on each other: the mapping defined in the middle is looked up, deleted and
// looked up again. It is spelled "MyDisk:", "mydisk" and "MYDISK:" on purpose of comparison, so
// the answers show whether case and the colon matter.
void SetMapCases() {
  Print(u"SetMap(NULL, \"FS0\") = %r\n", gShell->SetMap(nullptr, u"FS0"));
  Print(u"SetMap(NULL, \"NOPE:\") = %r\n", gShell->SetMap(nullptr, u"NOPE:"));
  const EFI_DEVICE_PATH_PROTOCOL* Fs0 = gShell->GetDevicePathFromMap(u"fs0");
  // A null path asks SetMap to delete, so this defines a mapping only if the lookup of fs0 above
  // found one.
  Print(u"SetMap(FS0, \"MyDisk:\") = %r\n", gShell->SetMap(Fs0, u"MyDisk:"));
  PrintPath(u"GetDevicePathFromMap(\"mydisk\")", gShell->GetDevicePathFromMap(u"mydisk"));
  Print(u"SetMap(NULL, \"MYDISK:\") = %r\n", gShell->SetMap(nullptr, u"MYDISK:"));
  Print(u"GetDevicePathFromMap(\"mydisk\") = %s\n", gShell->GetDevicePathFromMap(u"mydisk") ? u"found" : u"(null)");
}

constexpr EFI_GUID SAMPLE_GUID = {0x12345678, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};

// Both registrations use the same GUID, so the name that GetGuidName prints tells which of them is
// in force.
void GuidCases() {
  Print(u"RegisterGuidName = %r\n", gShell->RegisterGuidName(&SAMPLE_GUID, u"ShprotoSample"));
  Print(u"RegisterGuidName again = %r\n", gShell->RegisterGuidName(&SAMPLE_GUID, u"Other"));
  const CHAR16* Name = nullptr;
  // The call stands apart from Print because the order in which arguments are evaluated is not
  // fixed: inside the argument list, Name could be read before the call fills it. GetGuidFromName
  // below is split off likewise.
  const EFI_STATUS NameStatus = gShell->GetGuidName(&SAMPLE_GUID, &Name);
  Print(u"GetGuidName = %r %s\n", NameStatus, Show(Name));
  EFI_GUID Guid = {};
  // Asks in lower case for a name registered in mixed case. Guid starts zeroed, so a lookup that
  // leaves it untouched prints zeros rather than stack contents.
  const EFI_STATUS GuidStatus = gShell->GetGuidFromName(u"shprotosample", &Guid);
  Print(u"GetGuidFromName = %r %g\n", GuidStatus, &Guid);
}

void FileCases() {
  SHELL_FILE_HANDLE File = nullptr;
  Print(u"CreateFile(FS0:\\new\\dir\\file.txt) = %r\n", gShell->CreateFile(u"FS0:\\new\\dir\\file.txt", 0, &File));
  if (File != nullptr) {
    // A writable array, because WriteFile takes a non-const buffer. Size leaves out the
    // terminator: sizeof gives 20, so 19 bytes are written, and 19 is the file size to expect
    // below.
    CHAR8 Text[] = "made by the client\n";
    UINTN Size = sizeof(Text) - 1;
    Print(u"WriteFile = %r\n", gShell->WriteFile(File, &Size, Text));
    // Asked while the file is still open, since the query works on the handle. The caller frees
    // the returned buffer.
    EFI_FILE_INFO* Info = gShell->GetFileInfo(File);
    // The 0ULL keeps both arms of the choice 64 bits wide, as %ld reads them.
    Print(u"GetFileInfo size = %ld\n", Info == nullptr ? 0ULL : Info->FileSize);
    FreePool(Info);
    Print(u"CloseFile = %r\n", gShell->CloseFile(File));
  }
  SHELL_FILE_HANDLE Directory = nullptr;
  // Checks that the missing parent of file.txt was created as a directory and not as a file.
  if (!EFI_ERROR(gShell->OpenFileByName(u"FS0:\\new\\dir", &Directory, EFI_FILE_MODE_READ))) {
    EFI_FILE_INFO* Info = gShell->GetFileInfo(Directory);
    Print(u"FS0:\\new\\dir is a %s\n",
          Info != nullptr && (Info->Attribute & EFI_FILE_DIRECTORY) != 0 ? u"directory" : u"file");
    FreePool(Info);
    (void)gShell->CloseFile(Directory);
  }
  Print(u"DeleteFileByName(FS0:\\missing.txt) = %r\n", gShell->DeleteFileByName(u"FS0:\\missing.txt"));
  Print(u"OpenFileByName(FS0:\\missing.txt) = %r\n",
        gShell->OpenFileByName(u"FS0:\\missing.txt", &File, EFI_FILE_MODE_READ));
}

// List is a head whose Link anchors a circular list. The walk starts behind it and ends on coming
// back to it, so the head is not printed and an empty list prints nothing. List must not be null.
void PrintList(EFI_SHELL_FILE_INFO* List) {
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    const EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    // The " open" suffix tells entries that carry an open handle from entries that were merely
    // found.
    Print(u"  %s (%s)%s\n", Entry->FullName, Entry->FileName, Entry->Handle != nullptr ? u" open" : u"");
  }
}

void FindCase(const CHAR16* Pattern) {
  EFI_SHELL_FILE_INFO* List = nullptr;
  Print(u"FindFiles(%s) = %r\n", Pattern, gShell->FindFiles(Pattern, &List));
  // Without a list there is nothing to walk or free, and PrintList would dereference null.
  if (List == nullptr) return;
  PrintList(List);
  (void)gShell->FreeFileList(&List);
}

void OpenListCase(const CHAR16* Pattern) {
  EFI_SHELL_FILE_INFO Head = {};
  InitializeListHead(&Head.Link);
  // The head lives in pool memory because the list ends in FreeFileList, which releases the head
  // along with the entries.
  EFI_SHELL_FILE_INFO* List = static_cast<EFI_SHELL_FILE_INFO*>(AllocateCopyPool(&Head, sizeof(Head)));
  // The copied links still point at Head on the stack; they must point at the new head itself for
  // the list to count as empty.
  InitializeListHead(&List->Link);
  // OpenFileList takes a non-const path, so it gets a writable copy.
  POOL_PTR<CHAR16> Path(StrDup(Pattern));
  Print(u"OpenFileList(%s) = %r\n", Pattern, gShell->OpenFileList(Path.Get(), EFI_FILE_MODE_READ, &List));
  PrintList(List);
  (void)gShell->FreeFileList(&List);
}

// Size counts bytes without the terminator, so "gone" is written as 8 bytes. File must be an open
// handle, as it is not checked.
void WriteText(SHELL_FILE_HANDLE File, const CHAR16* Text) {
  UINTN Size = StrLen(Text) * sizeof(CHAR16);
  Print(u"  WriteFile = %r\n", gShell->WriteFile(File, &Size, const_cast<CHAR16*>(Text)));
}

void SpecialNameCases() {
  SHELL_FILE_HANDLE File = nullptr;
  // This open and the next ask for the wrong direction, reading the output and writing the input;
  // the handle is not used after either.
  Print(u"OpenFileByName(>o, read) = %r\n", gShell->OpenFileByName(u">o", &File, EFI_FILE_MODE_READ));
  Print(u"OpenFileByName(>i, write) = %r\n",
        gShell->OpenFileByName(u">i", &File, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE));
  Print(u"OpenFileByName(nul, write) = %r\n", gShell->OpenFileByName(u"nul", &File, EFI_FILE_MODE_WRITE));
  WriteText(File, u"gone");
  Print(u"  CloseFile = %r\n", gShell->CloseFile(File));
  Print(u"OpenFileByName(>o, write) = %r\n", gShell->OpenFileByName(u">o", &File, EFI_FILE_MODE_WRITE));
  WriteText(File, u"  to the console\r\n");
  // What follows ">v" is the variable's name, so this file stands for shproto_out, which GetEnv
  // reads back below.
  Print(u"CreateFile(>vshproto_out) = %r\n", gShell->CreateFile(u">vshproto_out", 0, &File));
  WriteText(File, u"into a variable");
  // Closed before GetEnv reads the variable, so the result does not depend on when the written
  // text is stored.
  Print(u"  CloseFile = %r\n", gShell->CloseFile(File));
  Print(u"shproto_out = %s\n", Show(gShell->GetEnv(u"shproto_out")));
  // FALSE for the volatile flag makes the variable non-volatile; the two opens that follow try it
  // for writing and then for reading.
  Print(u"SetEnv(shproto_nv, non-volatile) = %r\n", gShell->SetEnv(u"shproto_nv", u"kept", FALSE));
  Print(u"OpenFileByName(>vshproto_nv, write) = %r\n",
        gShell->OpenFileByName(u">vshproto_nv", &File, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE));
  Print(u"OpenFileByName(>vshproto_nv, read) = %r\n",
        gShell->OpenFileByName(u">vshproto_nv", &File, EFI_FILE_MODE_READ));
  (void)gShell->CloseFile(File);
  (void)gShell->SetEnv(u"shproto_nv", u"", FALSE);
}

// FindFilesInDir of PATH opened by name, and of its folder "Docs" opened from
// it directly through the file protocol (a handle the shell never saw).
void InDirectoryCase(const CHAR16* Path) {
  SHELL_FILE_HANDLE Directory = nullptr;
  Print(u"OpenFileByName(%s) = %r\n", Path, gShell->OpenFileByName(Path, &Directory, EFI_FILE_MODE_READ));
  if (Directory == nullptr) return;
  EFI_SHELL_FILE_INFO* List = nullptr;
  Print(u"FindFilesInDir = %r\n", gShell->FindFilesInDir(Directory, &List));
  if (List != nullptr) PrintList(List);
  (void)gShell->FreeFileList(&List);
  auto* File = static_cast<EFI_FILE_PROTOCOL*>(Directory);
  EFI_FILE_PROTOCOL* Child = nullptr;
  // The name is relative to the opened directory. When there is no Docs folder, this half prints
  // nothing.
  if (!EFI_ERROR(File->Open(File, &Child, u"Docs", EFI_FILE_MODE_READ, 0))) {
    Print(u"FindFilesInDir(Docs) = %r\n", gShell->FindFilesInDir(Child, &List));
    if (List != nullptr) PrintList(List);
    (void)gShell->FreeFileList(&List);
    (void)Child->Close(Child);
  }
  (void)gShell->CloseFile(Directory);
}

void DeviceNameCase() {
  // Visits every file system handle and asks each for two names, one from its device path and one
  // from its driver's component name.
  ForEachFileSystem([](EFI_HANDLE Handle) {
    CHAR16* Name = nullptr;
    EFI_STATUS Status = gShell->GetDeviceName(Handle, EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH, nullptr, &Name);
    Print(u"GetDeviceName(path) = %r %s\n", Status, Show(Name));
    FreePool(Name);
    // Cleared after the free, so a failing second query prints "(null)" and not the freed name.
    Name = nullptr;
    CHAR8 English[] = "en-US";
    Status = gShell->GetDeviceName(Handle, EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME, English, &Name);
    Print(u"GetDeviceName(component name) = %r %s\n", Status, Show(Name));
    FreePool(Name);
  });
  CHAR16* Name = nullptr;
  // With no flag set, no source for a name is requested, so just the status is printed.
  Print(u"GetDeviceName(no flags) = %r\n", gShell->GetDeviceName(gImageHandle, 0, nullptr, &Name));
}

void ExecuteCase(const CHAR16* Line, bool WithEnvironment) {
  CHAR16 Entry[] = u"shproto_var=inner";
  // The environment is an array of "name=value" strings closed by a null pointer. Passing null
  // instead of the array lets the command use the shell's own environment.
  CHAR16* Environment[] = {Entry, nullptr};
  EFI_STATUS CommandStatus = EFI_SUCCESS;
  POOL_PTR<CHAR16> CommandLine(StrDup(Line));
  // Status tells whether the command could be run, CommandStatus what the command itself returned.
  const EFI_STATUS Status =
      gShell->Execute(&gImageHandle, CommandLine.Get(), WithEnvironment ? Environment : nullptr, &CommandStatus);
  Print(u"Execute(%s) = %r, status %r\n", Line, Status, CommandStatus);
  // Read after the command has ended, to show whether its private variable leaked into the shell's
  // environment.
  Print(u"after Execute: shproto_var = %s\n", Show(gShell->GetEnv(u"shproto_var")));
}

// "~" is a space, "=" a backslash, "`" a "^" and "!" a "#".
void Decode(CHAR16* Argument) {
  // Works in place, one character for one, so the length stays the same. No replacement is itself
  // a code, so nothing is converted twice: "cd:FS0::=efi" becomes "cd:FS0::\efi". The four code
  // characters cannot be passed literally.
  for (CHAR16* Char = Argument; *Char != 0; ++Char) {
    if (*Char == u'~') *Char = u' ';
    if (*Char == u'=') *Char = u'\\';
    if (*Char == u'`') *Char = u'^';
    if (*Char == u'!') *Char = u'#';
  }
}

// Plain requests are compared whole, so "pagebreak" does not catch "pagebreakon". Those with a
// value are matched by prefix, and the prefix length appears both in StrnCmp and in the offset:
// "env:path" matches 4 characters and passes on Argument + 4. Change the two together.
void RunOne(CHAR16* Argument) {
  Decode(Argument);
  if (StrCmp(Argument, u"path") == 0) {
    Print(u"path = %s\n", Show(gShell->GetEnv(u"path")));
  } else if (StrnCmp(Argument, u"env:", 4) == 0) {
    Print(u"%s = %s\n", Argument + 4, Show(gShell->GetEnv(Argument + 4)));
  } else if (StrnCmp(Argument, u"cd:", 3) == 0) {
    ChangeDirectory(Argument + 3);
  } else if (StrnCmp(Argument, u"curdir:", 7) == 0) {
    Print(u"GetCurDir(%s) = %s\n", Argument + 7, Show(gShell->GetCurDir(Argument + 7)));
  } else if (StrnCmp(Argument, u"devpath:", 8) == 0) {
    DevicePathRoundTrip(Argument + 8);
  } else if (StrCmp(Argument, u"maps") == 0) {
    ShowMaps();
  } else if (StrCmp(Argument, u"setmap") == 0) {
    SetMapCases();
  } else if (StrCmp(Argument, u"dropcurrent") == 0) {
    Print(u"SetMap(NULL, \"fs0:\") = %r\n", gShell->SetMap(nullptr, u"fs0:"));
    // A null file system means the current one, whose mapping the line above has just deleted if
    // fs0: was current.
    Print(u"SetCurDir(NULL, \\efi) = %r\n", gShell->SetCurDir(nullptr, u"\\efi"));
  } else if (StrCmp(Argument, u"guid") == 0) {
    GuidCases();
  } else if (StrCmp(Argument, u"files") == 0) {
    FileCases();
  } else if (StrnCmp(Argument, u"delete:", 7) == 0) {
    Print(u"DeleteFileByName(%s) = %r\n", Argument + 7, gShell->DeleteFileByName(Argument + 7));
  } else if (StrnCmp(Argument, u"find:", 5) == 0) {
    FindCase(Argument + 5);
  } else if (StrnCmp(Argument, u"openlist:", 9) == 0) {
    OpenListCase(Argument + 9);
  } else if (StrnCmp(Argument, u"indir:", 6) == 0) {
    InDirectoryCase(Argument + 6);
  } else if (StrCmp(Argument, u"special") == 0) {
    SpecialNameCases();
  } else if (StrCmp(Argument, u"devname") == 0) {
    DeviceNameCase();
  } else if (StrnCmp(Argument, u"exec:", 5) == 0) {
    ExecuteCase(Argument + 5, true);
  } else if (StrnCmp(Argument, u"execplain:", 10) == 0) {
    ExecuteCase(Argument + 10, false);
  } else if (StrnCmp(Argument, u"setpath:", 8) == 0) {
    Print(u"SetEnv(path, %s) = %r\n", Argument + 8, gShell->SetEnv(u"path", Argument + 8, TRUE));
  } else if (StrCmp(Argument, u"pagebreak") == 0) {
    // The first two readings are stored because each must be taken before the next switch. The
    // last can be read inside Print, as both switches are done by then; page breaks end up off
    // whatever they were before.
    const BOOLEAN Before = gShell->GetPageBreak();
    gShell->EnablePageBreak();
    const BOOLEAN Enabled = gShell->GetPageBreak();
    gShell->DisablePageBreak();
    Print(u"GetPageBreak = %d, after Enable %d, after Disable %d\n", Before, Enabled, gShell->GetPageBreak());
  } else if (StrCmp(Argument, u"pagebreakon") == 0) {
    gShell->EnablePageBreak();
    Print(u"GetPageBreak = %d\n", gShell->GetPageBreak());
  } else if (StrCmp(Argument, u"root") == 0) {
    Print(u"IsRootShell = %d, BatchIsActive = %d\n", gShell->IsRootShell(), gShell->BatchIsActive());
  } else {
    Print(u"unknown request %s\n", Argument);
  }
}

}  // namespace

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  // Must come first: the calls below go through gBS, and Print writes through gST.
  BindFirmware(ImageHandle, SystemTable);
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&EFI_SHELL_PROTOCOL::GUID, nullptr, &Interface))) {
    Print(u"no shell protocol\n");
    return EFI_UNSUPPORTED;
  }
  gShell = static_cast<EFI_SHELL_PROTOCOL*>(Interface);
  EFI_SHELL_PARAMETERS_PROTOCOL* Parameters = nullptr;
  // The shell installs the parameters on the handle of the image it starts, so they are sought
  // there and not with LocateProtocol.
  if (EFI_ERROR(gBS->HandleProtocol(ImageHandle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID,
                                    reinterpret_cast<VOID**>(&Parameters)))) {
    Print(u"no shell parameters\n");
    return EFI_UNSUPPORTED;
  }
  Print(u"ShellClient v%d.%d\n", gShell->MajorVersion, gShell->MinorVersion);
  // Argv[0] is the program itself. Requests run in the order given and share the shell's state, so
  // a "cd:" affects those after it.
  for (UINTN I = 1; I < Parameters->Argc; ++I) RunOne(Parameters->Argv[I]);
  // Failed or unknown requests show in the printed text alone; the exit status is still success.
  return EFI_SUCCESS;
}
