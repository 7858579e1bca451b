#!/usr/bin/env bash
# The default pack holds every sound the game's audio reads by name: the bank's 34 effects and 3 music tracks in
# Sounds/, the sound-effect list and every effect file it names, and each classic token's three movement effects.
# Each sound must be a P6B0 or layer-3 asset of play type 0 (the bank plays from memory only). Fails naming each
# missing or wrong file.
set -uo pipefail
native=$1
files=()
for name in card_chest cash_gain_big cash_loose_big chat_received dice_1 dice_2 dice_3 dice_4 dice_5 dice_end_1 \
  dice_end_2 jail jail_leave loosegame passgo prop_buy prop_improve select swipe confirm wingame; do
  files+=("Sounds/snd_sys_$name.snr")
done
for name in anchor_move cat_move crown_move kettle_move lantern_move tram_move tram_start tram_stop bell_move \
  bicycle_move scooter_move scooter_start scooter_stop; do
  files+=("Sounds/snd_token_$name.snr")
done
files+=(Sounds/M1.snr Sounds/M2.snr Sounds/M3.snr)
list=Quorvane/audio/data/sfx_list.bin
files+=("$list")
# The list's names (u16 count, then per entry an i32 id and an i16-counted name), each with ".bin".
if [[ -f $native/$list ]]; then
  while read -r name; do files+=("Quorvane/$name.bin"); done < <(/usr/bin/python3 - "$native/$list" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count, = struct.unpack_from("<H", data, 0)
at = 2
for _ in range(count):
    _, n = struct.unpack_from("<ih", data, at)
    at += 6
    print(data[at:at + n].decode())
    at += n
PY
)
fi
for token in anchor lantern cat bell bicycle crown rocket kettle; do
  for effect in token_step token_walk token_cheer; do
    files+=("Quorvane/content_full_zerirad/classic/tokens/$token/sounds/data/$effect.bin")
  done
done
missing=0 bad=0 snr=()
for f in "${files[@]}"; do
  if [[ ! -s $native/$f ]]; then
    echo "missing: $f"
    missing=$((missing + 1))
  elif [[ $f == *.snr ]]; then
    snr+=("$native/$f")
  fi
done
# The header's first 64 bits (after an "H" chunk head): version and codec on top, the play type in bits 30-31.
if ((${#snr[@]})); then
  bad=$(/usr/bin/python3 - "${snr[@]}" <<'PY'
import sys
bad = 0
for path in sys.argv[1:]:
    b = open(path, "rb").read(12)
    if b[:1] == b"H":
        b = b[4:]
    bits = int.from_bytes(b[:8], "big")
    codec, play = (bits >> 56) & 15, (bits >> 30) & 3
    if play != 0 or codec not in (2, 5):
        print(f"not a memory sound of the pack's codecs (codec {codec}, play type {play}): {path}", file=sys.stderr)
        bad += 1
print(bad)
PY
)
fi
echo "${#files[@]} files named, $missing missing, ${bad:-0} wrong"
((missing == 0 && ${bad:-0} == 0))
