#!/bin/bash
# shader-check on the pack: all eleven programs compile and read only what the renderer feeds; program 1 drawing
# a lit, textured sphere equals the fixed-function program (ImageMagick's count of pixels beyond 2%: at most
# 0.5% of the picture).
set -euo pipefail
bin=$1 pack=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
"$bin/shader-check" --compare "$out" "$pack" >"$out/stdout" 2>"$out/stderr" || {
    cat "$out/stdout" "$out/stderr"; exit 1; }
grep -qx 'programs 11, compiled 11, unknown inputs 0' "$out/stdout" || { cat "$out/stdout"; exit 1; }
if [ -s "$out/stderr" ]; then echo "unexpected log:"; cat "$out/stderr"; exit 1; fi
differing=$(compare -metric AE -fuzz 2% "$out/basic3d.png" "$out/fixed.png" null: 2>&1 || true)
total=$(identify -format '%[fx:w*h]' "$out/fixed.png")
echo "differing $differing of $total"
# The sphere must be drawn (lit pixels), or equal pictures prove nothing.
grep -q 'on the sphere' "$out/stdout"
lit=$(sed -n 's/.*(\([0-9]*\) on the sphere).*/\1/p' "$out/stdout")
[ "$lit" -gt $((total / 4)) ] || { echo "only $lit pixels on the sphere"; exit 1; }
[ "$differing" -le $((total / 200)) ]
