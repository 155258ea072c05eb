"""Boot disks for U-Boot's UEFI on QEMU: one implementation shared by the
target tests and by `make esp` / `make run-aa64`.

A disk is a raw file with an MBR and one EFI system partition (type ef, FAT16)
starting at sector 2048, as U-Boot and most UEFI firmware boot it."""

import os
import subprocess
import tempfile

UBOOT = "/usr/lib/u-boot/qemu_arm64/u-boot.bin"
DISK_MIB = 40
PARTITION_SECTORS = 2048
# The FAT size in KiB: what fits in the disk after the first MiB.
FAT_KIB = 38000


def disk_location(path):
    """mtools' name for the partition of a disk file."""
    return path + "@@1M"


def make_disk(path, files, work):
    """Writes a disk whose partition holds the files. files maps a name on
    the disk (a trailing "/" makes an empty folder) to a host path or to the
    file's bytes; folders on the way are made as needed."""
    with open(path, "wb") as disk:
        disk.truncate(DISK_MIB * 1024 * 1024)
    subprocess.run(["sfdisk", "-q", path], check=True,
                   input=b"label: dos\nstart=%d, type=ef\n" % PARTITION_SECTORS)
    subprocess.run(["mkfs.vfat", "--offset", str(PARTITION_SECTORS), "-F", "16", path, str(FAT_KIB)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    image = disk_location(path)
    made = set()
    for number, (destination, source) in enumerate(files.items()):
        if isinstance(source, bytes):
            inline = os.path.join(work, "inline-%d" % number)
            with open(inline, "wb") as content:
                content.write(source)
            source = inline
        parts = destination.strip("/").split("/")
        for depth in range(1, len(parts) + (1 if destination.endswith("/") else 0)):
            folder = "/".join(parts[:depth])
            if folder not in made:
                subprocess.run(["mmd", "-i", image, "::/" + folder], check=True, stderr=subprocess.DEVNULL)
                made.add(folder)
        if not destination.endswith("/"):
            subprocess.run(["mcopy", "-i", image, source, "::/" + destination], check=True,
                           stderr=subprocess.DEVNULL)


def boot_script_image(text, path):
    """Writes the U-Boot script image (what /boot.scr holds) for the script text.
    The image header's time stamp is fixed, so the same script gives the same
    bytes."""
    source = path + ".txt"
    with open(source, "w") as script:
        script.write(text)
    subprocess.run(["mkimage", "-T", "script", "-C", "none", "-d", source, path],
                   check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
    os.remove(source)


def boot_script_bytes(text):
    """The bytes of the U-Boot script image for the script text."""
    with tempfile.TemporaryDirectory(prefix="tessel-script-") as work:
        path = os.path.join(work, "boot.scr")
        boot_script_image(text, path)
        with open(path, "rb") as image:
            return image.read()


def read_disk_file(disk, name):
    """The bytes of a file on the disk, or None when it is not there."""
    result = subprocess.run(["mcopy", "-n", "-i", disk_location(disk), "::/" + name, "-"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return result.stdout if result.returncode == 0 else None


def list_disk_folder(disk, name):
    """The names in a folder of the disk (without . and ..), sorted, or None."""
    result = subprocess.run(["mdir", "-b", "-i", disk_location(disk), "::/" + name],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if result.returncode != 0:
        return None
    names = []
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        entry = line.rstrip("/").rsplit("/", 1)[-1]
        if entry and entry not in (".", ".."):
            names.append(entry)
    return sorted(names)


def qemu_command(disk, console):
    """QEMU's virt machine on U-Boot with the disk on virtio. console is
    "pipe" (serial on stdin/stdout, nothing else: for tests) or "terminal"
    (serial and QEMU's monitor multiplexed on the terminal, Ctrl-A X ends)."""
    command = ["qemu-system-aarch64", "-M", "virt", "-cpu", "cortex-a57", "-m", "1024",
               "-bios", UBOOT, "-nic", "none",
               "-drive", "if=none,file=%s,format=raw,id=d0" % disk,
               "-device", "virtio-blk-pci,drive=d0"]
    if console == "pipe":
        return command + ["-display", "none", "-serial", "stdio", "-monitor", "none"]
    return command + ["-nographic"]


# The images a user gets; test images of the build stay off the disk.
SHIPPED_IMAGES = ("Shell.efi", "Browser.efi", "Lantern.efi", "Portico.efi")
# What the disk starts: the shell, or the front page first.
BOOT_MODES = ("shell", "portico")
FRONT_PAGE_IMAGES = ("Browser.efi", "Lantern.efi", "Portico.efi")


def front_page_script():
    """The boot script of a disk that starts at the front page. U-Boot runs
    it from the partition it found it on, which devtype, devnum and
    distro_bootpart name, so the same script works from a stick or a card on
    a board. The form browser and Lantern stay resident as drivers; Portico
    then shows the front page, and when it returns (Continue) U-Boot boots on
    as without the script: its boot options, then EFI/BOOT/BOOTAA64.EFI."""
    return "".join("load ${devtype} ${devnum}:${distro_bootpart} ${kernel_addr_r} EFI/Tessel/%s\n"
                   "bootefi ${kernel_addr_r} ${fdtcontroladdr}\n" % name for name in FRONT_PAGE_IMAGES)


def esp_files(build, demo, boot="shell"):
    """The files of the shipped disk, by their name on it: the shell as the
    removable-media boot file EFI/BOOT/BOOTAA64.EFI (what firmware starts
    when no boot option says otherwise), every shipped image of the build
    under EFI/Tessel/ with their lines of the build's SHA256SUMS, and the demo
    volume's files (startup.nsh at the root, where the shell finds it). With
    boot "portico" a U-Boot boot script starts the front page first."""
    if boot not in BOOT_MODES:
        raise ValueError("no boot mode %r (%s)" % (boot, ", ".join(BOOT_MODES)))
    images = os.path.join(build, "images")
    names = [name for name in SHIPPED_IMAGES if os.path.exists(os.path.join(images, name))]
    sums = os.path.join(build, "SHA256SUMS")
    if "Shell.efi" not in names or not os.path.exists(sums):
        raise FileNotFoundError("%s holds no built Shell.efi and SHA256SUMS" % build)
    missing = [name for name in FRONT_PAGE_IMAGES if boot == "portico" and name not in names]
    if missing:
        raise FileNotFoundError("%s holds no built %s for the front page" % (build, ", ".join(missing)))
    with open(sums) as listed:
        shipped_sums = "".join(line for line in listed if line.split()[-1] in names)
    files = {"EFI/BOOT/BOOTAA64.EFI": os.path.join(images, "Shell.efi")}
    files.update(("EFI/Tessel/" + name, os.path.join(images, name)) for name in names)
    files["EFI/Tessel/SHA256SUMS"] = shipped_sums.encode("ascii")
    if boot == "portico":
        files["boot.scr"] = boot_script_bytes(front_page_script())
    for folder, _, found in os.walk(demo):
        for name in sorted(found):
            source = os.path.join(folder, name)
            files[os.path.relpath(source, demo).replace(os.sep, "/")] = source
    return files
