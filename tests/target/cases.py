"""The target cases: files on the boot disk, then steps that expect console
text or send keys. "image:NAME" names an image of the build under test."""

CASES = [
    {
        "name": "banner and prompt",
        "files": {"EFI/BOOT/BOOTAA64.EFI": "image:Shell.efi"},
        "steps": [
            ("expect", "UEFI Interactive Shell v2.2"),
            ("expect", "Tessel"),
            ("expect", "UEFI v2.100 (Das U-Boot, 0x20230100)"),
            ("expect", "startup.nsh"),
            ("send", "\x1b"),
            ("expect", "Shell> "),
        ],
    },
]
