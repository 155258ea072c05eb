@echo -off
echo Welcome to the Tessel shell demo volume.
echo Try: ls, map, help, type docs\readme.txt, scripts\count.nsh
