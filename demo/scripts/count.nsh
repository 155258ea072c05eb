# Counts to five with a for loop.
for %a run (1 5)
  echo %a
endfor
