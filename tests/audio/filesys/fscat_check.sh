#!/bin/sh
# audio-fscat against sha256sum and tail on a 64 MiB random file: every read quantum gives the file's bytes, an
# offset gives its tail, a read piped into a write gives the same file back, and failures end with one line and status 1.
# Usage: fscat_check.sh AUDIO_FSCAT WORK_FOLDER
set -eu
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"
head -c 67108864 /dev/urandom > f
want=$(sha256sum < f | cut -d' ' -f1)
for q in 0 4096 65537; do
  got=$("$tool" f --quantum "$q" | sha256sum | cut -d' ' -f1)
  [ "$got" = "$want" ] || { echo "quantum $q: $got, want $want"; exit 1; }
done
got=$("$tool" f --offset 3 | sha256sum | cut -d' ' -f1)
tail3=$(tail -c +4 f | sha256sum | cut -d' ' -f1)
[ "$got" = "$tail3" ] || { echo "offset 3: $got, want $tail3"; exit 1; }
head -c 1048576 f > small
rm -f f
"$tool" "$work/small" --quantum 4096 | "$tool" --write copy
cmp small copy || { echo "the written copy differs"; exit 1; }
rm -f small copy

set +e
"$tool" missing/folder/f > out 2> err
status=$?
set -e
[ "$status" -eq 1 ] || { echo "a file in a missing folder: status $status"; exit 1; }
[ ! -s out ] || { echo "a failure wrote to standard output"; exit 1; }
[ "$(wc -l < err)" -eq 1 ] || { echo "a failure printed:"; cat err; exit 1; }
echo "audio-fscat: every quantum, the offset and the write match; a missing file fails with one line"

# Through a stream (chunks of 2048 bytes from a 1 MiB ring), from a file and from memory, at three offsets and
# three read sizes, against tail.
head -c 3000001 /dev/urandom > s
for k in 0 3 4097; do
  want=$(tail -c +$((k + 1)) s | sha256sum | cut -d' ' -f1)
  for r in 0 2048 65536; do
    for mem in "" --mem; do
      got=$("$tool" s --stream --offset "$k" --read-size "$r" $mem | sha256sum | cut -d' ' -f1)
      [ "$got" = "$want" ] || { echo "stream offset $k read size $r $mem: $got, want $want"; exit 1; }
    done
  done
done
set +e
"$tool" missing.bin --stream > out 2> err
status=$?
set -e
[ "$status" -eq 1 ] && [ ! -s out ] && [ "$(wc -l < err)" -eq 1 ] || { echo "a missing stream file: status $status"; exit 1; }
echo "audio-fscat --stream: every offset and read size, from the file and from memory, matches tail"
