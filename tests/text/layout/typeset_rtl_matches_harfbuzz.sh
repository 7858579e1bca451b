#!/usr/bin/env bash
# A right-to-left line (Hebrew, Arabic) through the typesetter, drawn by typeset-demo from its placements, against
# the same line shaped by HarfBuzz (hb-shape: its glyphs in visual order) and drawn by ft-reference from FreeType
# at FreeType's advances: the two pictures must not differ in a single pixel.
set -euo pipefail
bin=$1 fonts=$2 out=$3
mkdir -p "$out"
status=0
lines=(
  "hebrew:שלום עולם, ברוכים הבאים למשחק"
  "arabic:السلام عليكم، مرحبا بكم في اللعبة"
  "arabic-lam-alef:لا إله الأمل لأن"
)
for font in "$fonts/QuorvaneSans.ttf" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
  for entry in "${lines[@]}"; do
    name=${entry%%:*} text=${entry#*:}
    printf '%s' "$text" > "$out/$name.txt"
    "$bin/typeset-demo" --font "$font" --size 14 --width 1000 --text-file "$out/$name.txt" --out "$out/$name.png" \
      > "$out/$name.breaks"
    hb-shape --no-positions --no-glyph-names "$font" "$text" > "$out/$name.hb"
    "$bin/ft-reference" --font "$font" --size 14 --shaped "$out/$name.hb" --breaks "$out/$name.breaks" \
      --out "$out/$name-hb.png"
    count=$(grep -c '^line' "$out/$name.breaks")
    ae=$(compare -metric AE "$out/$name.png" "$out/$name-hb.png" /dev/null 2>&1 || true)
    echo "$(basename "$font") $name: $count line, compare -metric AE: $ae"
    [[ "$ae" == "0" && $count -eq 1 ]] || status=1
  done
done
exit $status
