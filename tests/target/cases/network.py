"""The network commands on U-Boot, which has no IPv4 or IPv6 stack: both
commands say that there is no network interface, as uefi-host does
without --nic."""

from .common import QUIET, SHELL


CASES = [
    {
        "name": "ifconfig and ping say that there is no network interface",
        "files": SHELL,
        "bootargs": QUIET,
        "differential": True,
        "steps": [
            ("expect", "Shell> "),
            ("send", "ifconfig -l\r"),
            ("expect", "ifconfig: There is no network interface."),
            ("expect", "Shell> "),
            ("send", "echo %lasterror%\r"),
            ("expect", "0xE"),
            ("expect", "Shell> "),
            ("send", "ifconfig -s eth0 dhcp\r"),
            ("expect", "ifconfig: There is no network interface."),
            ("expect", "Shell> "),
            ("send", "ping -n 1 192.0.2.1\r"),
            ("expect", "ping: There is no network interface."),
            ("expect", "Shell> "),
            ("send", "echo %lasterror%\r"),
            ("expect", "0xF"),
            ("expect", "Shell> "),
            ("send", "ping -_ip6 -n 1 2001:db8::1\r"),
            ("expect", "ping: There is no network interface."),
            ("expect", "Shell> "),
            # A refused command line is refused before any interface is looked for.
            ("send", "ping -n 0 192.0.2.1\r"),
            ("expect", "ping: Invalid argument - '0'"),
            ("expect", "Shell> "),
        ],
    },
]
