"""Portico on U-Boot, which has no form browser and whose HII database
refuses forms packages: the boot script starts Browser.efi and Lantern.efi as
drivers (they live under EFI/Tessel/ as on the shipped disk), then Portico.
The front page shows on the serial console; its boot manager lists the
automatic option of the boot disk and boots the shell from it."""

PORTICO_FILES = {
    "EFI/Tessel/Browser.efi": "image:Browser.efi",
    "EFI/Tessel/Lantern.efi": "image:Lantern.efi",
    "EFI/Tessel/Portico.efi": "image:Portico.efi",
    "EFI/BOOT/BOOTAA64.EFI": "image:Shell.efi",
}
DRIVERS = ["EFI/Tessel/Browser.efi", "EFI/Tessel/Lantern.efi"]

DOWN = "\x1b[B"
ESC = "\x1b"


def portico(name, steps):
    return {"name": name, "files": PORTICO_FILES, "drivers": DRIVERS, "start": "EFI/Tessel/Portico.efi",
            "bootargs": "", "steps": steps}


CASES = [
    portico("Portico shows the front page on U-Boot; its boot manager boots the shell from the disk and comes back", [
        ("expect", "Select Language"),
        ("expect", "Continue"),
        ("expect", "Reset"),
        ("send", DOWN + DOWN + "\r"),
        ("expect", "Boot Manager Menu"),
        ("expect", "UEFI Misc Device"),
        ("expect", "Device Path :"),
        ("send", "\r"),
        ("expect", "Shell> "),
        ("send", "exit\r"),
        ("expect", "Boot Manager Menu"),
        # Back on the front page the highlight is where it was: Boot Manager.
        ("send", ESC),
        ("expect", "Select Language"),
        ("send", DOWN + "\r"),
        ("ended", ""),
    ]),
]
