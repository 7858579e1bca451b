#!/usr/bin/env bash
# A person at seat 0 among computers throws the physics dice through the window's X input. The game program
# says where the dice rest on the screen each time the person's turn offers them, and each case starts a game of
# its own and plays one drag from there:
#   - flicks of every speed, from a tap to a drag of half a second, sent in one go: the whole drag may reach the game
#     within a frame or over many, and it throws either way; and a slow drag that waits for the game at each step;
#   - a finger that holds the dice while a drawn card or a dialog comes up over the board: its release throws all
#     the same;
#   - a flick made while a drawn card is up or fades out, and one made while a dialog is up: the game hid its roll
#     prompt and the flick starts nothing, or it throws; a drag that the game took is never left unthrown.
# Every case runs on a machine at rest and again loaded: from the dice's offer to the case's end the game and its X
# server share one core with a busy loop, so that its frames come as slowly as when every core is kept busy. Runs
# in an X server of its own (tests/support/with_xvfb.sh), whatever DISPLAY says: the pointer and the stacking of windows are the
# server's, and another test's window over the game's on a shared display takes the press.
set -uo pipefail
bin=$1 out=$2
if [[ -z "${QV_HUMAN_DRAG_X:-}" ]]; then
  QV_HUMAN_DRAG_X=1 exec bash "$(dirname "$0")/../support/with_xvfb.sh" bash "$0" "$@"
fi
rm -rf "$out"
mkdir -p "$out"

offer='^human seat 0: turn 1, the dice rest at'
held='^dice: a roll by touch$'
thrown='^dice: the roll by touch shows [1-6] and [1-6]$'
calledOff='^dice: the roll by touch called off$'
game='' busy=() frames=() pin=()
cleanup() {
  xdotool mouseup 1 2>/dev/null
  if [[ -n $game ]]; then kill "$game" 2>/dev/null; wait "$game" 2>/dev/null; fi
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
}
trap cleanup EXIT

count() { grep -cE "$1" "$2"; }
# Waits up to $4 seconds for more than $3 lines matching $1 in file $2; fails at once if the game ended.
await() {
  local deadline=$((SECONDS + $4))
  until (($(count "$1" "$2") > $3)); do
    { ((SECONDS < deadline)) && kill -0 "$game" 2>/dev/null; } || return 1
    sleep 0.05
  done
}
# A command to the game's control hook, and its answer awaited.
tell() {
  local answers
  answers=$(count '^control: ' "$log")
  echo "$1" >&3
  await '^control: ' "$log" "$answers" "$wait" || return 1
  [[ $(grep -E '^control: ' "$log" | tail -1) == 'control: ok' ]]
}
# The X input sent before has reached the game, and the screens are at rest. The hook may answer in the frame
# that reads the command, and that frame may have polled its window's events before the X server passed on the
# last ones: a second round trip is read by a frame that polled after the first was answered.
settled() { tell idle && tell idle; }
# Waits for a screen event the control hook traces, more than $2 of them already seen.
event() { await " ui $1\$" "$trace" "$2" "$wait"; }
events() { count " ui $1\$" "$trace"; }

# A new game in $out/$1 up to the person's first offer of the dice: sets log, trace, window, x and y.
start() {
  dir="$out/$1"
  mkdir -p "$dir/data" "$dir/pps"
  mkfifo "$dir/control"
  log="$dir/game.txt" trace="$dir/trace.txt"
  XDG_DATA_HOME="$dir/data" QUORVANE_PPS_ROOT="$dir/pps" "${pin[@]}" "$bin/quorvane" --autoplay 4 --human-seat 0 \
    --seed 3 "${frames[@]}" --turns 3 --control "$dir/control" --trace "$trace" >"$log" 2>&1 &
  game=$!
  exec 3>"$dir/control"
  await "$offer" "$log" 0 "$wait" || return 1
  read -r x y < <(sed -n 's/^human seat 0: turn 1, the dice rest at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p' "$log" | tail -1)
  window=
  local deadline=$((SECONDS + wait))
  until [[ -n $window ]] || ((SECONDS >= deadline)); do
    window=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -1)
    [[ -n $window ]] || sleep 0.1
  done
  [[ -n $window ]]
}
stop() {
  exec 3>&-
  kill "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  game=''
}

# Each xdotool command ends with a round trip to the X server: its fake input has gone out to the game's window
# once the pointer's place is answered.
press() { xdotool mousemove --window "$window" "$x" "$y" mousedown 1 getmouselocation >/dev/null; }
# $1 moves 150 pixels up, $2 seconds apart, and the release, in one go; with $3 the press first.
drag() {
  local args=() k
  [[ -n ${3:-} ]] && args+=(mousemove --window "$window" "$x" "$y" mousedown 1)
  for ((k = 1; k <= $1; k++)); do args+=(mousemove --window "$window" "$x" $((y - 150 * k / $1)) sleep "$2"); done
  xdotool "${args[@]}" mouseup 1 getmouselocation >/dev/null
}
flick() { drag "$1" "$2" press; }

# The drag threw; a throw called off, or the dice offered anew without one, fails at once.
threw() {
  local offers deadline=$((SECONDS + wait))
  offers=$(count "$offer" "$log")
  until (($(count "$thrown" "$log") > 0)); do
    (($(count "$calledOff" "$log") == 0 && $(count "$offer" "$log") == offers)) || return 1
    { ((SECONDS < deadline)) && kill -0 "$game" 2>/dev/null; } || return 1
    sleep 0.05
  done
}
# The last roll prompt event the screens took: 10266 shown, 10267 hidden.
prompt() { grep -oE " ui 1026[67]\$" "$trace" | tail -1 | tr -dc 0-9; }
# After a flick, once the game has taken it: it threw, or it took nothing while the game hid its roll prompt ($1
# hidden) and a flick throws once the dice are offered again ($2 stays: a dialog stays up, and nothing more is).
tookOrNot() {
  settled || return 1
  (($(count "$held" "$log") > 0)) && { threw; return; }
  [[ $1 == hidden ]] || return 1
  [[ $2 == stays ]] && return 0
  await "$offer" "$log" 1 "$wait" && flick 3 0 && threw
}

# --- the cases: each returns success when the game did as it should ---
flickAtThePrompt() { flick "$1" "$2" && threw; }
# A finger holds the dice when screen event $1 (fixture $2) comes up, and lets go as soon as the event is traced.
heldWhileShown() {
  local before
  before=$(events "$1")
  press && await "$held" "$log" 0 "$wait" || return 1
  tell "post ui $1 $2" && event "$1" "$before" && drag 3 0 && threw
}
# A slow drag that waits, at every step, for the game to show that it took the one before.
slowDrag() { press && await "$held" "$log" 0 "$wait" && settled && drag 15 0.01 && threw; }
# Screen events $3, $4 ... ("ID FIXTURE") come up in turn, each once the one before settled, and a flick follows
# the last as soon as it is traced ($2 now) or once it settled ($2 settled); $1 as tookOrNot's. Flicking now, the
# flick and the screen's start may meet in one frame: the prompt must have gone after the last event came up.
flickOver() {
  local stays=$1 when=$2 before hides id fixture hidden=''
  shift 2
  while (($# > 0)); do
    read -r id fixture <<<"$1"
    shift
    before=$(events "$id") hides=$(events 10267)
    tell "post ui $id${fixture:+ $fixture}" && event "$id" "$before" || return 1
    if (($# > 0)) || [[ $when == settled ]]; then settled || return 1; fi
  done
  [[ $when == settled && $(prompt) == 10267 ]] && hidden=hidden
  flick 3 0 || return 1
  [[ $when == now ]] && settled && (($(events 10267) > hides)) && hidden=hidden
  tookOrNot "$hidden" "$stays"
}

# name:frames:case. A screen shows or hides itself over 0.3 s of the game's time: a drag meant to meet that runs
# in the game's frames of real time (the game started in fixed steps all the same, and told to follow the clock once
# it offers the dice: its start in real time took four times as long); the others in fixed steps of 0.1 s, as fast
# as they come.
cases=(
  "tap:fixed:flickAtThePrompt 0 0"
  "flick-1:fixed:flickAtThePrompt 1 0"
  "flick-3:fixed:flickAtThePrompt 3 0"
  "flick-8:fixed:flickAtThePrompt 8 0.005"
  "flick-20:fixed:flickAtThePrompt 20 0.02"
  "slow-drag:fixed:slowDrag"
  "dialog-flick:fixed:flickOver stays settled '10007 dialog0'"
  "card-flick:fixed:flickOver goes settled '10295 card'"
  "held-card:real:heldWhileShown 10295 card"
  "held-dialog:real:heldWhileShown 10007 dialog0"
  "card-fading-flick:real:flickOver goes now '10295 card' 10322"
)
# The loaded run's load, once the game offers the dice (its start checks nothing, and runs unloaded): a busy loop
# on the game's core, for as long as a loaded case may last at most.
load() {
  ((${#pin[@]} > 0)) || return 0
  "${pin[@]}" timeout 600 sh -c 'while :; do :; done' &
  busy+=($!)
}
unload() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  busy=()
}
failed=()
run() {
  local load=$1 entry name
  for entry in "${cases[@]}"; do
    name=${entry%%:*} entry=${entry#*:}
    frames=(--frame-step 0.1 --draw-every 4)
    if start "$load-$name" && { [[ ${entry%%:*} == fixed ]] || tell realtime; } && load && eval "${entry#*:}"; then
      result=ok
    else
      result=FAILED
    fi
    unload
    # Whatever the case, a drag the game took is thrown, never called off or left held.
    if [[ $result == ok ]] && { (($(count "$held" "$log") != $(count "$thrown" "$log"))) ||
      (($(count "$calledOff" "$log") > 0)); }; then result=FAILED; fi
    xdotool mouseup 1 2>/dev/null
    stop
    echo "$load $name: $result ($(grep -cE '^dice:' "$log") dice lines: $(grep -E '^dice:' "$log" | tr '\n' ';'))"
    [[ $result == ok ]] || { failed+=("$load $name"); tail -5 "$log"; }
  done
}

wait=60
run rest
# The loaded run: the game and the X server on one core, the last this test may run on, which the busy loop shares
# with them. Busy loops on every core would slow the game's frames as much, and take the whole machine from the
# tests beside this one for it.
cores=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
pin=(taskset -c "${cores##*[,-]}")
server=$(pgrep -P "$PPID" -x Xvfb | head -1)
[[ -n $server ]] && taskset -pc "${cores##*[,-]}" "$server" >/dev/null
wait=240
run busy

if ((${#failed[@]} > 0)); then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
