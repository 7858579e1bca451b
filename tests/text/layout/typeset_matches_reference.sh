#!/usr/bin/env bash
# typeset-demo wraps a paragraph with the typesetter and prints its breaks; ft-reference draws the same lines
# from FreeType alone; the two pictures must not differ in a single pixel.
set -euo pipefail
bin=$1 fonts=$2 out=$3
mkdir -p "$out"
cat > "$out/para.txt" <<'TEXT'
Quorvane is a property-trading board game for a touch tablet. Players roll two dice, move around the board,
buy streets and stations, collect rent, build houses and hotels, and trade with each other until one player
owns everything or the time runs out. An extraordinarily-long-hyphenated-word-that-will-not-fit tests cutting.
TEXT
status=0
for font in "$fonts/QuorvaneSans.ttf" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
  for width in 300 173; do
    "$bin/typeset-demo" --font "$font" --size 14 --width $width --text-file "$out/para.txt" --out "$out/para.png" \
      > "$out/breaks.txt"
    "$bin/ft-reference" --font "$font" --size 14 --text-file "$out/para.txt" --breaks "$out/breaks.txt" \
      --out "$out/ref.png"
    lines=$(grep -c '^line' "$out/breaks.txt")
    ae=$(compare -metric AE "$out/para.png" "$out/ref.png" /dev/null 2>&1 || true)
    echo "$(basename "$font") width $width: $lines lines, compare -metric AE: $ae"
    [[ "$ae" == "0" && $lines -gt 3 ]] || status=1
  done
done
exit $status
