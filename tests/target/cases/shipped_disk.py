"""The disk that `make esp` ships, booted as a user boots it."""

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
]
