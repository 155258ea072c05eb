# Counts to five with a for loop.
@echo -off
for %a run (1 5)
  echo %a
endfor
