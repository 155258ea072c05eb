"""The same sessions on U-Boot and on uefi-host: each case runs on U-Boot as
any other, then its keys run on uefi-host over a copy of its files with the
U-Boot-like volume and console (--fs DIR,uboot --console uboot), and the two
transcripts must agree once dates, device paths, the firmware line and the
volume record are made alike (host_twin.py). The files go onto the disk in the
order the host lists a fixture, so that both file systems hold the same
directory order."""

from .common import SHELL, QUIET, typed

NOTES = b"one\r\ntwo\r\n"
WALK = b"echo -off\r\nfor %f in made\\*\r\n  echo found %f\r\nendfor\r\n"
FLOW = (b"echo -off\r\n"
        b"for %n run (0x1 0x3)\r\n"
        b"  if %n == 2 then\r\n"
        b"    echo two\r\n"
        b"  else\r\n"
        b"    echo not two: %n\r\n"
        b"  endif\r\n"
        b"endfor\r\n"
        b"ls nosuch.txt\r\n"
        b"echo [%lasterror%]\r\n"
        b"echo \"Price #1\"\r\n"
        b"echo [%lasterror%]\r\n"
        b"goto end\r\n"
        b"echo skipped\r\n"
        b":end\r\n"
        b"echo args %1 %2\r\n"
        b"shift\r\n"
        b"echo shifted %1\r\n"
        b"exit /b 4\r\n")


def session(name, files, *lines):
    return {
        "name": "host twin: " + name,
        "differential": True,
        "files": dict(SHELL, **files),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:", *lines) + [("send", "exit\r"), ("ended", "")],
    }


CASES = [
    session("files and folders in the order FAT keeps them",
            {"notes.txt": NOTES, "docs/readme.txt": b"read me\r\n", "docs/old.log": b"old\r\n", "walk.nsh": WALK},
            "ls", "mkdir made made\\deeper", "echo first > made\\1.txt", "echo second > made\\2.txt",
            "cp notes.txt made", "rm made\\1.txt", "echo third > made\\3.txt", "ls -sfo made", "walk.nsh",
            "type made\\notes.txt made\\3.txt", "ls -r docs", "rm -q made", "ls"),
    session("refusals leave the files as they were",
            {"notes.txt": NOTES, "b.txt": b"bee\r\n", "docs/readme.txt": b"read me\r\n"},
            "echo hi > notes.txt\\x.txt", "mkdir notes.txt\\sub", "echo y > docs", "mv notes.txt missing\\",
            "mv notes.txt NOTES.TXT", "mv b.txt docs", "attrib +r +h docs\\b.txt", "attrib docs\\b.txt",
            "ls -ad", "cp -q notes.txt copy.txt", "cp notes.txt copy.txt", "ls", "type notes.txt"),
    session("the line editor on U-Boot's keys",
            {"notes.txt": NOTES},
            "echo ac\x1b[Db", "\x1b[A\x1b[D\x1b[D\x7fX", "echo ab\x1b[4~X", "echo abc\x1b[H\x1b[3~Z\x1b[F!",
            "type no\t", "echo one\x1bgone"),
    session("a script's loops, conditions, jumps and errors",
            {"flow.nsh": FLOW},
            "flow.nsh alpha beta", "echo [%lasterror%]"),
]
