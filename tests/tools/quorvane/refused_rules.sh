#!/usr/bin/env bash
# A rules pack the game refuses, for whatever reason, starts no game: on a copy of the pack whose rules file is
# cut, removed, emptied or has a byte flipped at its head, its middle or its end, the autoplay game exits with
# status 1 within a minute, a line names the rules pack's file and says the game cannot start, no turn is
# played, and the preferences file that holds the saved game of an earlier game on the whole pack is kept byte
# for byte.
# usage: refused_rules.sh QUORVANE PACK WORK_FOLDER
set -uo pipefail
# One display for every run: the runs that stop at start-up are short, and a server started for each would cost
# more than they do.
[[ -n ${DISPLAY:-} ]] || exec bash "$(dirname "$0")/../../support/with_xvfb.sh" bash "$0" "$@"
game=$1 pack=$2 work=$3
rules=Quorvane/content_full_zerirad/classic/rules/pack.bin
rm -rf "$work"
mkdir -p "$work"
# Hard links: the copy costs nothing, and the rules file is written anew, never changed in place.
cp -al "$pack" "$work/pack"
mkdir -p "$work/data" "$work/pps"
play() {  # NAME: the game on the work pack, its output in NAME.out, its status in $rc
  QUORVANE_APP_DIR="$work/pack" QUORVANE_DATA_DIR="$work/data" QUORVANE_PPS_ROOT="$work/pps" LP_NUM_THREADS=0 \
    timeout 60 "$game" --autoplay 4 --seed 1 --turns 3 --frame-step 0.1 --draw-every 1000 --music 4 \
    --audio-device null >"$work/$1.out" 2>&1
  rc=$?
}
play whole
if ((rc != 0)) || ! grep -q '^turn limit' "$work/whole.out"; then
  echo "the game on the whole pack ended with status $rc"
  tail -5 "$work/whole.out"
  exit 1
fi
saved=$(md5sum <"$work/data/PrefCurApp.bin")
size=$(stat -c %s "$work/pack/$rules")

damage() {  # HOW: writes the damaged rules file
  local file="$work/pack/$rules"
  rm -f "$file"
  case $1 in
    cut) head -c $((size / 2)) "$pack/$rules" >"$file" ;;
    removed) ;;
    emptied) : >"$file" ;;
    flipped-*)
      local at=${1#flipped-}
      cp "$pack/$rules" "$file"
      local byte
      byte=$(od -An -tu1 -j "$at" -N1 "$pack/$rules")
      printf "$(printf '\\%03o' $((byte ^ 255)))" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
      ;;
  esac
}

status=0
for how in cut removed emptied flipped-8 flipped-$((size / 2)) flipped-$((size - 1)); do
  damage "$how"
  play "$how"
  out="$work/$how.out"
  fault=""
  ((rc == 1)) || fault="status $rc, not 1"
  grep -q "classic/rules/pack.bin.*the game cannot start" "$out" ||
    grep -q "^ERROR: .*no rules pack is installed: the game cannot start" "$out" ||
    fault="${fault:+$fault; }no line says the game cannot start"
  grep -q "classic/rules/pack.bin" "$out" || fault="${fault:+$fault; }no line names the rules pack's file"
  grep -Eq '^(turn limit|game over)' "$out" && fault="${fault:+$fault; }a game was played"
  [[ $(md5sum <"$work/data/PrefCurApp.bin") == "$saved" ]] || fault="${fault:+$fault; }the saved game changed"
  if [[ -n $fault ]]; then
    echo "$how: $fault"
    grep -v '^shot ' "$out" | tail -6
    status=1
  else
    echo "$how: $(grep -m1 'classic/rules/pack.bin' "$out")"
  fi
done
exit $status
