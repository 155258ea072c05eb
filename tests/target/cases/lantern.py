"""Lantern on U-Boot: the engine started as a boot-service driver by the boot
script, then LanternHarness (the harness of the host's system cases) calling
its services; the harness writes what they returned to \\result.txt."""

ENGINE = {"EFI/Tessel/Lantern.efi": "image:Lantern.efi", "harness.efi": "image:LanternHarness.efi"}


def result(*lines):
    """\\result.txt as the harness writes it: UCS-2 with a byte-order mark."""
    return b"\xff\xfe" + "".join(line + "\n" for line in lines).encode("utf-16-le")


def harness(name, load_options, steps):
    return {"name": name, "files": ENGINE, "drivers": ["EFI/Tessel/Lantern.efi"], "start": "harness.efi",
            "bootargs": load_options, "steps": steps}


CASES = [
    harness("Lantern is a driver whose popup service answers a key typed on the serial console", "popup popup=1,3", [
        ("expect", "WARNING"),
        ("expect", "Remove the disk?"),
        ("expect", "The data on it stays."),
        ("expect", "[Cancel]"),
        ("send", "n"),
        ("ended", ""),
        ("file", ("result.txt", result("popup: status Success, selection 3"))),
    ]),
    harness("a form shown by Lantern on U-Boot takes the arrow keys and hands back the new value", "questions", [
        ("expect", "Harness Setup"),
        ("expect", "Boot Order"),
        ("expect", "Esc=Exit"),
        ("send", "\x1b[B"),
        ("send", "\r"),
        ("expect", "Legacy"),
        ("send", "\x1b[B"),
        ("send", "\r"),
        ("ended", ""),
        ("file", ("result.txt", result(
            "round 1: status Success, selected 2, action 0x0, default 0, input type 0 value 0x2"))),
    ]),
    harness("a warning counts down on U-Boot's timer and closes by itself", "checks status=0x80000007 check=warning", [
        ("expect", "The clock runs fast."),
        ("expect", "3"),
        ("expect", "2"),
        ("expect", "1"),
        ("ended", ""),
        ("file", ("result.txt", result(
            "round 1: status Success, selected -1, action 0x0, default 0, input type 0 value 0x0"))),
    ]),
]
