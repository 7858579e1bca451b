#!/bin/bash
# screen-trace's start-up over the recording screen doubles: 37 screens made, and after the splash the language screen
# (first start) or, with the language chosen before, the main menu, each followed by the front end's event.
set -euo pipefail
bin="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/first" "$work/chosen"
QUORVANE_DATA_DIR="$work/first" "$bin/screen-trace" > "$work/first.txt" 2> "$work/first.err"
QUORVANE_DATA_DIR="$work/chosen" "$bin/screen-trace" --language-flag 0 > "$work/chosen.txt" 2> "$work/chosen.err"
fail=0
creates=$(grep -c '^create ' "$work/first.txt")
if [ "$creates" != 37 ]; then echo "expected 37 create lines, got $creates"; fail=1; fi
if grep -q '^create \(4\|37\) ' "$work/first.txt"; then echo "slot 4 or 37 made at start-up"; fail=1; fi
expected_first=$'2 LanguageSelection.setupScreenFromLanguageData\n2 LanguageSelection.unhide\npost 10034'
expected_chosen=$'3 MainMenu.unhide\npost 10034'
if [ "$(tail -n 3 "$work/first.txt")" != "$expected_first" ]; then
    echo "first start ends:"; tail -n 3 "$work/first.txt"; fail=1
fi
if [ "$(tail -n 2 "$work/chosen.txt")" != "$expected_chosen" ]; then
    echo "with the language chosen it ends:"; tail -n 2 "$work/chosen.txt"; fail=1
fi
# The splash screen counts the stages first.
if ! grep -q '^0 SplashScreen.setLoadStageCount 52$' "$work/first.txt"; then echo "no stage count"; fail=1; fi
exit $fail
