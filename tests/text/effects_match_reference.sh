#!/usr/bin/env bash
# text-demo's outline and shadow glyphs (the text engine's effect programs) against effects_reference.py, which
# applies the same brush, screen, blur and merge rules with Pillow to FreeType's own coverage of the glyphs
# (ft-reference): every image within 1 per channel and the same metrics.
set -euo pipefail
bin=$1 pack=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has Pillow
rm -rf "$out"
mkdir -p "$out"
status=0
check() {  # name family folder facefile pitch text effect options...
  local name=$1 family=$2 folder=$3 face=$4 pitch=$5 text=$6 effect=$7
  shift 7
  local d=$out/$name
  mkdir -p "$d/demo" "$d/coverage" "$d/reference"
  "$bin/text-demo" --dir "$folder" --family "$family" --size 24 --text "$text" --effect "$effect" "$@" \
    --glyph-pngs "$d/demo"
  "$bin/ft-reference" --font "$face" --size 24 --text "$text" --glyph-pngs "$d/coverage"
  local refargs=()
  while [[ $# -gt 0 ]]; do refargs+=("$1" "$2"); shift 2; done
  "$python" "$here/effects_reference.py" --effect "$effect" --coverage "$d/coverage" --out "$d/reference" \
    --pitch "$pitch" "${refargs[@]}"
  if ! cmp -s "$d/demo/metrics.txt" "$d/reference/metrics.txt"; then
    echo "$name: metrics differ"; diff "$d/demo/metrics.txt" "$d/reference/metrics.txt" | head -6; status=1
  fi
  local images=0
  for ref in "$d"/reference/glyph_*.png; do
    local png=$d/demo/$(basename "$ref")
    local ae
    ae=$(compare -metric AE -fuzz 0.4% "$png" "$ref" null: 2>&1 || true)
    if [[ "$ae" != "0" ]]; then echo "$name: $(basename "$ref") differs in $ae pixels"; status=1; fi
    images=$((images + 1))
  done
  local demo_images
  demo_images=$(ls "$d"/demo/glyph_*.png | wc -l)
  if [[ $images -eq 0 || $images -ne $demo_images ]]; then
    echo "$name: $demo_images images against $images"; status=1
  fi
  echo "$name: $images glyph images compared"
}
fonts=$pack/Fonts dejavu=/usr/share/fonts/truetype/dejavu
text="Quorvane: AVWg fi 0123 @&?"
check outline "Quorvane Sans" "$fonts" "$fonts/QuorvaneSans.ttf" 0 "$text" outline
check shadow "Quorvane Sans" "$fonts" "$fonts/QuorvaneSans.ttf" 0 "$text" shadow
# Wider outline (a round brush), see-through colours, a shadow the other way, and a fixed-pitch face whose
# spaces take the extra advance too.
check outline-wide "Quorvane Sans" "$fonts" "$fonts/QuorvaneSans.ttf" 0 "$text" outline --effect-x 3 \
  --base-color 80FFD040 --effect-color C0204080
check shadow-mono "DejaVu Sans Mono" "$dejavu" "$dejavu/DejaVuSansMono.ttf" 1 "a b|Qj" shadow --effect-x -2 \
  --effect-y 3 --effect-color 90000000
[[ $status == 0 ]] && echo "effects agree with the reference"
exit $status
