"""The disks that `make esp` and `make esp BOOT=portico` ship, booted as a user
boots them."""

CASES = [
    {
        "name": "the shipped disk boots the shell, runs its startup.nsh on its own volume and powers off",
        "esp": True,
        "steps": [
            ("expect", "UEFI Interactive Shell v2.2"),
            ("expect", "Welcome to the Tessel shell demo volume."),
            ("expect", "FS0:\\> "),
            ("send", "type docs\\readme.txt\r"),
            ("expect", "This is the demo volume"),
            ("expect", "FS0:\\> "),
            ("send", "scripts\\count.nsh\r"),
            ("expect", "5"),
            ("expect", "FS0:\\> "),
            ("send", "reset -s\r"),
            ("ended", ""),
        ],
    },
    {
        # Continue hands back to U-Boot, which boots on from the disk.
        "name": "the front-page disk starts Portico through the browser and Lantern; Continue boots the shell",
        "esp": "portico",
        "steps": [
            ("expect", "Select Language"),
            ("expect", "Boot Manager"),
            ("expect", "Continue"),
            ("send", "\x1b[B\x1b[B\x1b[B\r"),
            ("expect", "UEFI Interactive Shell v2.2"),
            ("expect", "Welcome to the Tessel shell demo volume."),
            ("expect", "FS0:\\> "),
            ("send", "reset -s\r"),
            ("ended", ""),
        ],
    },
]
