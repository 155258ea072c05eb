# Shows how positional parameters arrive: try "scripts\args.nsh one "two words" three".
@echo -off
echo script %0
echo first [%1] second [%2] third [%3]
