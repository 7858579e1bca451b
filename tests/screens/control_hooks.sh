#!/usr/bin/env bash
# The game program's --control and --trace hooks under a display: each command is answered in order, a posted
# dialog request shows the dialog and a posted hide takes it away, the trace names the events drained, a shot is
# a picture of the window, and a bad command is answered with an error. A legal page posted to the game is
# opened by the xdg-open found first on PATH (a stand-in here) with the file address of the current language's
# page of the pack. Run under xvfb-run.
set -u
bin=$1 work=$2
rm -rf "$work"
mkdir -p "$work/data" "$work/path"
mkfifo "$work/control"
printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" > "%s/opened.tmp" && mv "%s/opened.tmp" "%s/opened.txt"\n' \
  "$work" "$work" "$work" >"$work/path/xdg-open"
chmod +x "$work/path/xdg-open"
env -u QUORVANE_LAUNCH_COMMAND PATH="$work/path:$PATH" QUORVANE_DATA_DIR="$work/data" "$bin/quorvane" \
  --display 1024x768 --audio-device null --trace "$work/trace.txt" \
  --control "$work/control" --frame-times "$work/frames.txt" >"$work/out.log" 2>&1 &
pid=$!
exec 3>"$work/control"
trap 'exec 3>&-; kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
answers=0
# ask COMMAND: sets reply to the answer line, waiting up to 300 s (a software-drawn frame is slow on a loaded
# machine).
reply=
ask() {
  echo "$1" >&3
  answers=$((answers + 1))
  for _ in $(seq 1 3000); do
    if [[ $(grep -c '^control: ' "$work/out.log") -ge $answers ]]; then
      reply=$(grep '^control: ' "$work/out.log" | sed -n "${answers}p")
      return 0
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  echo "no answer to '$1':" >&2
  cat "$work/out.log" >&2
  exit 1
}
expect() {  # COMMAND ANSWER
  ask "$1"
  [[ $reply == "$2" ]] || { echo "'$1' answered '$reply', not '$2'"; exit 1; }
}
# waitDump PATTERN [absent]: idle and dump until the dump holds (or, with "absent", lacks) a line matching.
waitDump() {
  for _ in $(seq 1 600); do
    expect idle "control: ok"
    expect "dump $work/views.txt" "control: ok"
    if grep -q "$1" "$work/views.txt"; then [[ ${2:-} == absent ]] || return 0; else [[ ${2:-} != absent ]] || return 0; fi
  done
  echo "the dump never $([[ ${2:-} == absent ]] && echo lost || echo showed) '$1'"
  cat "$work/views.txt"
  exit 1
}
waitDump 'class=LanguageSelection animating=0'
# The licence page of the language the game starts in (English): one argument, a file address of the pack's page.
expect "post game 10133" "control: ok"
for _ in $(seq 1 600); do [[ -s $work/opened.txt ]] && break; sleep 0.1; done
[[ -s $work/opened.txt ]] || { echo "the stand-in xdg-open was not started"; cat "$work/out.log"; exit 1; }
[[ $(sed -n 1p "$work/opened.txt") == 1 ]] || { echo "xdg-open was not given one argument"; cat "$work/opened.txt"; exit 1; }
address=$(sed -n 2p "$work/opened.txt")
[[ $address == file:///*/legal/licence_en.html ]] || { echo "opened '$address', not the English licence page"; exit 1; }
page=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.argv[1][len("file://"):]))' "$address")
grep -q '<html lang="en">' "$page" || { echo "the page $page is not the pack's English page"; exit 1; }
# The other languages' pages beside it: each page of each language the game has pages for.
for lang in en fr de es it ja ko zh; do
  for kind in licence privacy terms; do
    grep -q "<html lang=\"$lang\">" "$(dirname "$page")/${kind}_$lang.html" || { echo "no $kind page in $lang"; exit 1; }
  done
done
echo "opened $address"
expect "post ui 10007 dialog1" "control: ok"
waitDump 'class=Dialog animating=0'
grep -q 'outlet=m_pTitleLabel text="Dialog 1"' "$work/views.txt" || { echo "the dialog's title is not the fixture's"; exit 1; }
grep -Eq '^[0-9]+ ui 10007$' "$work/trace.txt" || { echo "the trace has no ui 10007"; cat "$work/trace.txt"; exit 1; }
expect "until text Dialog m_pTitleLabel Dialog 1" "control: ok"
grep -Eq '^until: frame [0-9]+$' "$work/out.log" || { echo "no 'until: frame' line before the answer"; exit 1; }
expect "until shown" "control: error until needs shown CLASS or text CLASS OUTLET TEXT"
expect "post ui 10008" "control: ok"
waitDump 'class=Dialog ' absent
# A screen made only on first use comes up by its class; an unknown class is refused.
expect "show WiFiMenu" "control: ok"
waitDump 'class=WiFiMenu animating=0'
expect "show NoSuchScreen" "control: error no screen NoSuchScreen"
expect "show" "control: error show needs a screen class [N]"
expect "shot $work/shot.png" "control: ok"
[[ $(identify -format '%w %h' "$work/shot.png") == "1024 768" ]] || { echo "the shot is not a 1024 x 768 picture"; exit 1; }
expect "bogus" "control: error unknown command bogus"
expect "post ui 10007 dialog9" "control: error unknown argument dialog9"
expect "post game 10007 dialog0" "control: error a fixture goes to ui"
expect "post game 10378 chat" "control: error a fixture goes to ui"
expect "post ui 10007 chat" "control: error chat goes with 10378"
expect "post somewhere 10007" "control: error post needs ui|game ID [N|FIXTURE]"
expect "dump" "control: error dump needs a file"
for seat in 4 -1 x ""; do expect "tabletop $seat" "control: error tabletop needs a seat 0 to 3"; done
# A game's situations with a player there is none of, or a throw no two dice make, are refused.
game_usage="game needs money P N, own P SQUARE..., deal P SQUARE..., overview, pay FROM TO N, roll, doubles, card N, \
draw N [P], winner P, heatmap [TOTAL...], tap SQUARE or dice P A B [A B]..."
for bad in "winner 7" "draw 1 7" "heatmap 7 13" "heatmap 1"; do expect "game $bad" "control: error $game_usage"; done
expect "dump $work/no/such/folder/views.txt" "control: error cannot write $work/no/such/folder/views.txt.partial"
# A press and a release away from any control: each has its touch line, naming a frame that has a line too.
xdotool mousemove 2 2 mousedown 1
expect idle "control: ok"
xdotool mouseup 1
expect idle "control: ok"
expect idle "control: ok"
grep -Eq '^frame [0-9]+ t [0-9.]+ drawn [01] cpu [0-9.]+ layers ' "$work/frames.txt" ||
  { echo "the frame times have no frame lines"; head -3 "$work/frames.txt"; exit 1; }
for kind in down up; do
  line=$(grep -E "^touch [0-9]+ $kind 2 2 t [0-9.]+$" "$work/frames.txt" | head -1)
  [[ -n $line ]] || { echo "the frame times have no touch $kind line"; grep '^touch' "$work/frames.txt"; exit 1; }
  grep -q "^frame $(echo "$line" | cut -d' ' -f2) t " "$work/frames.txt" || { echo "no frame line for '$line'"; exit 1; }
done
# Lazy frames: none is made while no command waits (the pointer moved meanwhile waits too), the frame a dump reads
# is drawn, and of the frames an idle waits for most only update; a screen still shows to its end.
expect "lazy maybe" "control: error lazy needs on or off"
expect "board" "control: error board needs on or off"
expect "lazy on" "control: ok"
expect "board off" "control: ok"
expect "hide WiFiMenu" "control: ok"
expect "show HelpAndAbout" "control: ok"
waitDump 'class=HelpAndAbout animating=0'
last=$(grep '^frame ' "$work/frames.txt" | tail -1)
[[ $last == *" drawn 1 "* ]] || { echo "the frame the dump read was not drawn: $last"; exit 1; }
frames=$(grep -c '^frame ' "$work/frames.txt")
xdotool mousemove 9 9
# Nothing to wait for: a game not held makes a frame every few milliseconds, so a second without one shows it.
for _ in $(seq 1 10); do
  sleep 0.1
  [[ $(grep -c '^frame ' "$work/frames.txt") == "$frames" ]] || { echo "a lazy game made a frame unasked"; exit 1; }
done
expect idle "control: ok"
undrawn=$(tail -n +"$((frames + 1))" <(grep '^frame ' "$work/frames.txt") | grep -c ' drawn 0 ')
[[ $undrawn -ge 1 ]] || { echo "every frame of the idle was drawn"; tail -4 "$work/frames.txt"; exit 1; }
expect "board on" "control: ok"
expect "lazy off" "control: ok"
echo "hooks answered $answers commands"
