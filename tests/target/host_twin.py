"""The host twin of a target case: the same disk files and the same keys on
uefi-host, with a volume and a console that behave as U-Boot's, so that a
case can ask for both transcripts to agree. They are compared after what may
differ is made alike: dates and times, device paths, the firmware line, the
volume record, and the notes U-Boot's FAT code prints itself."""

import difflib
import os
import re
import subprocess

# What may differ between the two runs, each with what it becomes.
NORMALISATIONS = [
    # U-Boot's serial output ends lines with CR CR LF; terminal sequences are
    # gone from both already.
    (re.compile(r"\r"), ""),
    (re.compile(r"^UEFI v\d+\.\d+ \(.*\)$", re.M), "UEFI (firmware)"),
    (re.compile(r"\d\d/\d\d/\d{4}  \d\d:\d\d"), "DATE TIME"),
    (re.compile(r'"\d\d:\d\d:\d\d","\d\d\.\d\d\.\d{4}"'), '"TIME","DATE"'),
    (re.compile(r"^VolumeInfo,.*$", re.M), "VolumeInfo"),
    (re.compile(r"\b[A-Za-z]+\([^()\s]*\)(/[A-Za-z]+\([^()\s]*\))*"), "DEVICEPATH"),
    # U-Boot's file system layer reports a path through a file on its own.
    (re.compile(r"^/\S*: doesn't exist \(-\d+\)\n", re.M), ""),
]


def normalise(text):
    for pattern, replacement in NORMALISATIONS:
        text = pattern.sub(replacement, text)
    return text


def shell_session(text, prompt="Shell> "):
    """The shell's part of a console: from its first prompt to the end of the
    line that typed exit (what follows is U-Boot again)."""
    start = text.find(prompt)
    if start < 0:
        return text
    session = text[start:]
    end = session.rfind("> exit\n")
    return session if end < 0 else session[:end + len("> exit\n")]


def key_script(sends):
    """The typed text as a uefi-host key file: terminal bytes go as they are
    (the U-Boot key profile decodes them), except a lone ESC, which U-Boot
    reads as the Escape key because nothing follows it in time, a line feed,
    which U-Boot reads as a character, and "{", the key file's escape."""
    out = []
    for keys in sends:
        index = 0
        while index < len(keys):
            char = keys[index]
            lone = char == "\x1b" and (index + 1 == len(keys) or keys[index + 1] not in "[O")
            if lone:
                out.append("{esc}")
            elif char == "\n":
                out.append("{u+0a}")
            elif char == "{":
                out.append("{{")
            else:
                out.append(char)
            index += 1
    return "".join(out)


def run_twin(host_build, files, bootargs, sends, work):
    """Runs the keys on uefi-host over a volume holding files (name to host
    path or bytes); returns the transcript."""
    volume = os.path.join(work, "twin-volume")
    for name, source in files.items():
        path = os.path.join(volume, *name.strip("/").split("/"))
        if name.endswith("/"):
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not isinstance(source, bytes):
            with open(source, "rb") as data:
                source = data.read()
        with open(path, "wb") as copy:
            copy.write(source)
    keys = os.path.join(work, "twin-keys")
    with open(keys, "w", encoding="utf-8", newline="") as script:
        script.write(key_script(sends))
    transcript = os.path.join(work, "twin-transcript")
    command = ["timeout", "120", os.path.join(host_build, "uefi-host"), "--fs", volume + ",uboot", "--console", "uboot",
               "--keys-file", keys, "--transcript", transcript,
               os.path.join(host_build, "images", "Shell.efi")] + bootargs.split()
    subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(transcript, encoding="utf-8", errors="replace") as text:
        return text.read()


def compare(target_text, twin_text):
    """None when both sessions agree once normalised, else their diff."""
    target = normalise(shell_session(target_text.replace("\r", "")))
    twin = normalise(shell_session(twin_text.replace("\r", "")))
    if target == twin:
        return None
    diff = difflib.unified_diff(target.splitlines(), twin.splitlines(), "U-Boot", "uefi-host", lineterm="", n=2)
    return "the host twin's transcript differs:\n" + "\n".join(list(diff)[:60])
