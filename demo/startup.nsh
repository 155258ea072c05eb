@echo -off
# Start on the volume this script came from: the one the shell was loaded
# from, or the first volume when the shell was loaded from elsewhere.
if "%homefilesystem%" == "" then
  fs0:
else
  %homefilesystem%
endif
echo Welcome to the Tessel shell demo volume.
echo Try: ls, map, help, type docs\readme.txt, scripts\count.nsh
