#!/usr/bin/env bash
# text-demo (the text engine) and ft-reference (FreeType alone) print the same glyph records and draw the same
# picture for the pack's faces and a face of the machine, at three sizes; the pack's fonts cover its texts.
set -euo pipefail
bin=$1 pack=$2 out=$3
fonts=$pack/Fonts dejavu=/usr/share/fonts/truetype/dejavu
latin="Quorvane: AV Wa fi é… ● 1500 €"
cjk="日本語のテキスト 한국어 中文 AV 12€"
mkdir -p "$out"
status=0
run() {  # family folder file text size
  "$bin/text-demo" --dir "$2" --family "$1" --size "$5" --text "$4" --dump --out "$out/demo.png" > "$out/demo.txt"
  "$bin/ft-reference" --font "$3" --size "$5" --text "$4" --dump --out "$out/ref.png" > "$out/ref.txt"
  if ! cmp -s "$out/demo.txt" "$out/ref.txt"; then
    echo "$1 at $5 pt: glyph records differ"; diff "$out/demo.txt" "$out/ref.txt" | head -5; status=1
  fi
  if ! cmp -s "$out/demo.png" "$out/ref.png"; then echo "$1 at $5 pt: pictures differ"; status=1; fi
}
for size in 9 12 24; do
  run "Quorvane Sans" "$fonts" "$fonts/QuorvaneSans.ttf" "$latin" $size
  run "Quorvane CJK" "$fonts" "$fonts/QuorvaneCJK.ttf" "$cjk" $size
  run "DejaVu Sans Mono" "$dejavu" "$dejavu/DejaVuSansMono.ttf" "$latin" $size
done
"$bin/quorvane-font-coverage" "$pack" | tail -1 | grep -q "missing 0$" || { echo "the pack's fonts miss characters"; status=1; }
[[ $status == 0 ]] && echo "demo and reference agree; coverage complete"
exit $status
