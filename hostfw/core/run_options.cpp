/*
 * Turns the command line into a RUN_OPTIONS, joins the image's arguments into one LoadOptions
 * line, and holds the help text. Parsing walks the arguments once with a single index: options
 * come first, the first argument that is not an option is the image, and the rest belongs to the
 * image unread. Most values are stored as plain text; only variable faults, the start time and the
 * allocation number are interpreted here. A new option needs both a branch in the parser and an
 * entry in the help text, which nothing ties together.
 */
#include "hostfw/core/run_options.h"

#include <cstdlib>

#include "hostfw/core/host_services.h"
#include "hostfw/core/rtc.h"

namespace hostfw {

// Args must not include the program name, because parsing starts at element 0. On failure the
// result is false with a message in Error, and Options keeps whatever was stored before the bad
// argument, so a caller should not use it then.
bool ParseRunOptions(const std::vector<std::string>& Args, RUN_OPTIONS& Options, std::string& Error) {
  size_t I = 0;
  auto Value = [&](const std::string& Name, std::string& Out) {
    if (I + 1 >= Args.size()) {
      Error = Name + " needs a value";
      return false;
    }
    Out = Args[++I];
    return true;
  };
  for (; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    std::string V;
    if (A == "--") {
      ++I;
      break;
    }
    // Anything without two leading dashes is the image, even a lone "-" or "-v", so a single-dash
    // argument is not reported as an unknown option.
    if (A.size() < 2 || A[0] != '-' || A[1] != '-') break;
    if (A == "--help") {
      // Parsing goes on after this, so a bad option later on the line still makes the call fail.
      Options.Help = true;
    } else if (A == "--fs") {
      if (!Value(A, V)) return false;
      // Repeatable options append, which keeps the order of the command line. Options that take a
      // single value are overwritten instead: "--log a --log b" leaves b.
      Options.Volumes.push_back(V);
    } else if (A == "--disk") {
      if (!Value(A, V)) return false;
      Options.Disks.push_back(V);
    } else if (A == "--driver") {
      if (!Value(A, V)) return false;
      Options.Drivers.push_back(V);
    } else if (A == "--sample-data") {
      if (!Value(A, Options.SampleData)) return false;
    } else if (A == "--acpi") {
      if (!Value(A, Options.AcpiDirectory)) return false;
    } else if (A == "--acpi-raw") {
      if (!Value(A, Options.AcpiRawFile)) return false;
    } else if (A == "--nic") {
      if (!Value(A, V)) return false;
      Options.Nics.push_back(V);
    } else if (A == "--nic-pcap") {
      if (!Value(A, Options.NicPcap)) return false;
    } else if (A == "--cpu-io") {
      if (!Value(A, Options.CpuIo)) return false;
    } else if (A == "--smbios") {
      if (!Value(A, V)) return false;
      Options.SmbiosFiles.push_back(V);
    } else if (A == "--pci") {
      if (!Value(A, V)) return false;
      Options.PciFiles.push_back(V);
    } else if (A == "--log") {
      if (!Value(A, Options.LogPath)) return false;
    } else if (A == "--load-file") {
      if (!Value(A, V)) return false;
      Options.LoadFiles.push_back(V);
    } else if (A == "--driver-health") {
      if (!Value(A, Options.DriverHealth)) return false;
    } else if (A == "--platform-config") {
      if (!Value(A, V)) return false;
      Options.PlatformConfig = V;
    } else if (A == "--serial") {
      if (!Value(A, V)) return false;
      Options.SerialPorts.push_back(V);
    } else if (A == "--vars") {
      if (!Value(A, Options.VariableFile)) return false;
    } else if (A == "--var-fault") {
      if (!Value(A, V)) return false;
      std::u16string Name;
      VARIABLE_FAULT Fault;
      // Error is passed along and not written here, so the wording of the message is left to that
      // call.
      if (!ParseVariableFault(V, Name, Fault, Error)) return false;
      Options.VariableFaults.emplace_back(Name, Fault);
    } else if (A == "--screen") {
      // Kept as text: the COLSxROWS form is not checked at this point.
      if (!Value(A, Options.Screen)) return false;
    } else if (A == "--console") {
      if (!Value(A, Options.Console)) return false;
    } else if (A == "--keys") {
      if (!Value(A, V)) return false;
      Options.KeysText = V;
    } else if (A == "--keys-file") {
      if (!Value(A, V)) return false;
      Options.KeysFile = V;
    } else if (A == "--transcript") {
      if (!Value(A, Options.TranscriptPath)) return false;
    } else if (A == "--screen-dump") {
      if (!Value(A, Options.ScreenDumpPath)) return false;
    } else if (A == "--screen-attributes") {
      if (!Value(A, Options.ScreenAttributesPath)) return false;
    } else if (A == "--virtual-time") {
      // The later of --virtual-time and --real-time wins. With neither on the line, this function
      // leaves the field as the caller passed it.
      Options.VirtualTime = true;
    } else if (A == "--real-time") {
      Options.VirtualTime = false;
    } else if (A == "--time") {
      if (!Value(A, V)) return false;
      // ParseTime yields no value for text of the wrong form and for dates out of range, such as
      // February 30, so the one test below covers both.
      Options.StartTime = RTC::ParseTime(V);
      if (!Options.StartTime) {
        Error = "--time wants YYYY-MM-DDTHH:MM:SS, not '" + V + "'";
        return false;
      }
    } else if (A == "--fail-alloc") {
      if (!Value(A, V)) return false;
      char* End = nullptr;
      unsigned long long N = std::strtoull(V.c_str(), &End, 10);
      // The whole value has to be digits up to its end: "12x" stops at the x and is refused. 0 is
      // refused too, because the count is 1-based and MEMORY::FailAllocation takes 0 as switching
      // injection off.
      if (V.empty() || *End != '\0' || N == 0) {
        Error = "--fail-alloc wants a number from 1 up, not '" + V + "'";
        return false;
      }
      Options.FailAllocationAt = N;
    } else {
      Error = "unknown option " + A;
      return false;
    }
  }
  // Help needs no image, so it returns before the checks below, and Image and Arguments are left
  // unset.
  if (Options.Help) return true;
  // Checked after the loop, so the conflict is found in whichever order the two options were
  // given.
  if (!Options.AcpiDirectory.empty() && !Options.AcpiRawFile.empty()) {
    Error = "--acpi and --acpi-raw each give the whole ACPI table set: choose one";
    return false;
  }
  if (I >= Args.size()) {
    Error = "no image given";
    return false;
  }
  // From here on nothing is interpreted, so the image can have options spelled like the host's
  // own: "--fs d a.efi --fs x" gives one volume "d", the image "a.efi" and the arguments "--fs"
  // and "x".
  Options.Image = Args[I++];
  Options.Arguments.assign(Args.begin() + static_cast<long>(I), Args.end());
  return true;
}

// Builds one line from which the argument boundaries can be told again: the arguments x, an empty
// one and "a b" become x "" "a b". No arguments give an empty line.
std::string JoinLoadOptions(const std::vector<std::string>& Arguments) {
  std::string Line;
  for (const std::string& A : Arguments) {
    // A non-empty Line means an argument was already written. That holds even after an empty first
    // argument, since it is written as two quotes.
    if (!Line.empty()) Line.push_back(' ');
    // A caret alone does not call for quotes, so a^b is copied as it stands; carets are doubled
    // only inside quotes.
    bool Quote = A.empty() || A.find_first_of(" \t\"") != std::string::npos;
    if (!Quote) {
      Line += A;
      continue;
    }
    Line.push_back('"');
    for (char C : A) {
      // The caret has to be escaped as well as the quote, or a caret at the end of an argument
      // would seem to escape the closing quote. The argument a "b^ is written as "a ^"b^^".
      if (C == '"' || C == '^') Line.push_back('^');
      Line.push_back(C);
    }
    Line.push_back('"');
  }
  return Line;
}

// Returns a string literal, which the caller must not free. Option names, defaults and addresses
// are written out by hand; the virtual-time start date, for one, repeats VIRTUAL_START_TIME and
// has to be changed along with it.
const char* RunUsage() {
  return "usage: uefi-host [options] IMAGE [image arguments...]\n"
         "\n"
         "Starts IMAGE, a host UEFI image (an ELF shared object named *.efi), in a\n"
         "small UEFI firmware. The image arguments, joined by spaces (quoted with \"\n"
         "when they hold blanks or quotes, ^ escaping \" and ^ inside), are its\n"
         "LoadOptions, exactly and nothing else, as U-Boot passes them.\n"
         "\n"
         "options:\n"
         "  --fs DIR[,OPT...]  a volume over a host directory (repeatable; see below)\n"
         "  --disk IMG[,ro]    Block I/O over a raw file of 512-byte blocks (repeatable)\n"
         "  --driver IMAGE     load and start a driver image (boot-service or runtime)\n"
         "                     before IMAGE (repeatable: started in the order given;\n"
         "                     one that fails to load or start ends the run, 126)\n"
         "  --sample-data KEY=VALUE[,...]\n"
         "                     what the sample drivers of the PCI tree answer (see below)\n"
         "  --acpi DIR         ACPI tables, one raw table per file (as acpidump -b\n"
         "                     writes them), at 0x30000000 with an RSDP and XSDT made\n"
         "                     for them\n"
         "  --acpi-raw FILE    exactly FILE's bytes as the ACPI tables, an RSDP first, at\n"
         "                     0x30000000: its pointers are that address plus offsets\n"
         "  --nic NAME,mac=M[,ip=A/N][,gw=G][,dns=D][,OPT...]\n"
         "                     a simulated network interface (repeatable; see below)\n"
         "  --nic-pcap FILE    write every datagram the interfaces send to FILE (pcap)\n"
         "  --cpu-io OPT[,OPT] CPU I/O 2: absent, fail-mem, fail-io (see below)\n"
         "  --smbios FILE      an SMBIOS table as dmidecode --dump-bin writes it (entry\n"
         "                     point at 0, structures at 0x20), placed whole at\n"
         "                     0x31000000 (2.x) or 0x31200000 (3.x) and published;\n"
         "                     one of each kind at most (default: a built-in 3.3 table)\n"
         "  --pci FILE         a PCI root bridge over functions recorded as lspci -xxxx\n"
         "                     prints them (repeatable: segments 0, 1, ... in order;\n"
         "                     default: the built-in model)\n"
         "  --log FILE         the firmware log: status codes, watchdog calls, boot\n"
         "                     targets started, load-file requests, driver-health\n"
         "                     repairs and the HII package lists left at the end\n"
         "  --load-file KIND[,OPT...]\n"
         "                     a network (pxe, http) or file load-file device\n"
         "                     (repeatable; see below)\n"
         "  --driver-health STATE[,STATE...]\n"
         "                     a driver whose controllers are in these health states\n"
         "                     (see below)\n"
         "  --platform-config TOKEN=VALUE[,...]\n"
         "                     the platform configuration database (2=1: test keys)\n"
         "  --serial BAUD[,KEY=VALUE...]\n"
         "                     a serial port with Serial I/O (repeatable; see below)\n"
         "  --vars FILE        keep non-volatile variables in FILE (read at start,\n"
         "                     rewritten after every change)\n"
         "  --var-fault NAME=KIND\n"
         "                     the variable NAME (any vendor GUID) misbehaves: KIND is\n"
         "                     write-protected, security-violation or device-error\n"
         "                     (SetVariable answers that), locked (written once, then\n"
         "                     EFI_WRITE_PROTECTED), read-error (GetVariable\n"
         "                     answers EFI_DEVICE_ERROR) or next-error\n"
         "                     (GetNextVariableName answers EFI_DEVICE_ERROR where it\n"
         "                     would give this name); repeatable\n"
         "  --screen COLSxROWS the console's text mode (default 80x25)\n"
         "  --console OPT,...  uboot: keys and key notifications as on U-Boot;\n"
         "                     baud=N: printing takes the time of a serial line\n"
         "                     no-mode=N: text mode N fails QueryMode and SetMode;\n"
         "                     bad-mode=N: text mode N fails only SetMode\n"
         "  --keys TEXT        type these keys (see the key syntax below)\n"
         "  --keys-file FILE   type the keys in FILE\n"
         "  --transcript FILE  write everything printed to the console to FILE (UTF-8)\n"
         "  --screen-dump FILE write the final screen to FILE when the run ends\n"
         "  --screen-attributes FILE\n"
         "                     write the final screen's colours to FILE: a line per\n"
         "                     row, each run of cells of one attribute as COLUMN:AA\n"
         "                     (where it starts, its attribute in hex), e.g.\n"
         "                     \"0:1F 3:70 30:07\"\n"
         "  --virtual-time     time moves only when the firmware waits (default with\n"
         "                     --keys or --keys-file): stalls and timers cost no time\n"
         "  --real-time        time is the host's (default otherwise)\n"
         "  --time YYYY-MM-DDTHH:MM:SS\n"
         "                     what GetTime shows at start (virtual-time default:\n"
         "                     2025-01-01T00:00:00; real time: the host's clock)\n"
         "  --fail-alloc N     the Nth pool or page allocation, counted from the\n"
         "                     image's start, fails (EFI_OUT_OF_RESOURCES); a run\n"
         "                     that ends before it says so on standard error, with\n"
         "                     the number of allocations it made\n"
         "  --help             this text\n"
         "\n"
         "The image's device path is its volume and file path when IMAGE lies inside\n"
         "a --fs directory (the first that holds it), and otherwise a memory-mapped\n"
         "path MemoryMapped(0x1,0x50000000,...) on no volume; drivers are placed\n"
         "likewise, in memory one after the other from 0x60000000.\n"
         "\n"
         "exit status:\n"
         "  0..255  the low 8 bits of the image's return status; a status other than\n"
         "          EFI_SUCCESS is also printed in full on standard error\n"
         "  124     the image called ResetSystem (reported on standard error)\n"
         "  125     the image waited for an event that nothing can signal: no more\n"
         "          input can arrive (the scripted keys are used up, or the terminal\n"
         "          closed) and no timer can end the wait (a note on standard error)\n"
         "  126     uefi-host could not start: a bad option, or IMAGE could not be\n"
         "          loaded\n"
         "  123     the image read or wrote the inaccessible memory range (see the\n"
         "          fixed memory below); the address is on standard error\n";
}

// Stops the build when an exit code changes, as a reminder to update the table above. It compares
// only the constants, so an edit to the text alone goes unnoticed.
static_assert(HOST_EXIT_RESET == 124 && HOST_EXIT_INPUT_EXHAUSTED == 125 && HOST_EXIT_USAGE == 126 &&
                  HOST_EXIT_FAULT == 123,
              "RunUsage() documents these codes");

}  // namespace hostfw
