"""What the target cases of every group share: the shell on the boot disk,
the quiet start options, and text helpers."""


SHELL = {"EFI/BOOT/BOOTAA64.EFI": "image:Shell.efi"}
QUIET = "Shell.efi -nostartup -nomap -noversion"


def ucs2(text):
    """A text file as the shell writes it: UCS-2 with a byte-order mark."""
    return b"\xff\xfe" + text.encode("utf-16-le")


def typed(*lines):
    """Steps that type each line at the prompt and wait for the next prompt."""
    steps = []
    for line in lines:
        steps += [("send", line + "\r"), ("expect", "> ")]
    return steps
