"""The form browser on U-Boot, whose HII database refuses forms packages:
the boot script starts Browser.efi and a renderer as drivers, then
FormFixture, which shows its forms through SendForm and prints what became
of its stores. Browser.efi puts HII services of its own in U-Boot's place.
With "reboot" the fixture resets the system once it has written its variable
for the first time, so the second run shows what the first one saved."""

FIXTURE_FILES = {
    "EFI/Tessel/Browser.efi": "image:Browser.efi",
    "EFI/Tessel/FormRenderer.efi": "image:FormRenderer.efi",
    "EFI/Tessel/Lantern.efi": "image:Lantern.efi",
    "fixture.efi": "image:FormFixture.efi",
}


def fixture(name, renderer, load_options, steps):
    return {"name": name, "files": FIXTURE_FILES, "drivers": ["EFI/Tessel/Browser.efi", renderer],
            "start": "fixture.efi", "bootargs": load_options, "steps": steps}


CASES = [
    # The scripted renderer answers each form with one typed line (see
    # tests/images/form_renderer).
    fixture("Browser.efi serves forms on U-Boot: stores load, a saved value is in its variable after a reset",
            "EFI/Tessel/FormRenderer.efi", "reboot", [
                ("expect", "driver: extract &OFFSET=0&WIDTH=20"),
                ("expect", "driver: extract &Level"),
                ("expect", "form 0x1000 \"Main\""),
                ("send", "set 0x100A 2\r"),
                ("expect", "form 0x1000 \"Main\" modified"),
                ("send", "action submit\r"),
                ("expect", "form 0x1000 \"Main\" focus 0x100A"),
                ("send", "action leave\r"),
                ("expect", "SendForm: Success, request 0"),
                ("expect", "variable: 00 02 00 00"),
                ("expect", "package lists of the fixture: 0"),
                ("expect", "resetting"),
                ("expect", "U-Boot 2023.01"),
                ("expect", "form 0x1000 \"Main\""),
                ("send", "show 0x100A\r"),
                ("expect", "one-of 0x100A \"Var choice\" = 2"),
                ("send", "action leave\r"),
                ("expect", "variable: 00 02 00 00"),
                ("ended", ""),
                ("refute", "PANIC"),
            ]),
    # Lantern paints a row's value before its prompt.
    fixture("Lantern shows a form set through Browser.efi; F10 saves a choice that is there after a reset",
            "EFI/Tessel/Lantern.efi", "smoke reboot", [
                ("expect", "<Green>"),
                ("expect", "Var choice"),
                ("expect", "F10=Save"),
                ("send", "\r"),
                ("expect", "Blue"),
                ("send", "\x1b[B"),
                ("send", "\r"),
                ("expect", "Configuration changed"),
                ("expect", "<Blue>"),
                ("expect", "Esc=Exit"),
                ("send", "\x1b[21~"),
                ("expect", "Save configuration changes?"),
                ("send", "y"),
                ("expect", "Esc=Exit"),
                ("send", "\x1b"),
                ("expect", "variable: 00 02 00 00"),
                ("expect", "resetting"),
                ("expect", "U-Boot 2023.01"),
                ("expect", "<Blue>"),
                ("expect", "Esc=Exit"),
                ("send", "\x1b"),
                ("expect", "variable: 00 02 00 00"),
                ("ended", ""),
            ]),
]
