#!/usr/bin/env bash
# pxsdump against pxs_reference.py, an independent reader of the format: the same text (refusals included, with
# their chunk, offset and reason) for every model file of the default pack and for 1,000 files the fuzz target
# makes from the writer's files. First, two runs of the content tool must give the same model files: the build's, which
# wrote the pack, and one more.
set -euo pipefail
bin=$1 fuzz=$2 seeds=$3 pack=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
rm -rf "$out"
mkdir -p "$out/again" "$out/fuzz"

"$bin/quorvane-content" --out "$out/again" >/dev/null
(cd "$pack" && find . -name '*.pxs' | sort) >"$out/pack.list"
(cd "$out/again" && find . -name '*.pxs' | sort) >"$out/again.list"
if [[ ! -s "$out/pack.list" ]] || ! cmp -s "$out/pack.list" "$out/again.list"; then
  echo "the two runs wrote different sets of model files"; exit 1
fi
while read -r f; do
  cmp "$pack/$f" "$out/again/$f" || { echo "$f differs between two runs"; exit 1; }
done <"$out/pack.list"
echo "two runs of the content tool: $(wc -l <"$out/pack.list") identical model files"

mapfile -t packed < <(find "$pack" -name '*.pxs' | sort)
[[ ${#packed[@]} -gt 0 ]] || { echo "no model files in $pack"; exit 1; }
"$bin/pxsdump" "${packed[@]}" >"$out/pack.dump" || { echo "pxsdump refuses a file of the pack"; cat "$out/pack.dump"; exit 1; }
"$python" "$here/pxs_reference.py" "${packed[@]}" >"$out/pack.reference"
diff "$out/pack.dump" "$out/pack.reference"
echo "the pack's ${#packed[@]} model files: pxsdump and the reference agree"

QV_PXS_FUZZ_SAVE="$out/fuzz" "$fuzz" --runs 1000 "$seeds"/* >/dev/null
mapfile -t fuzzed < <(find "$out/fuzz" -name '*.pxs' | sort)
[[ ${#fuzzed[@]} -ge 1000 ]] || { echo "the fuzz target saved ${#fuzzed[@]} files"; exit 1; }
"$bin/pxsdump" "${fuzzed[@]}" >"$out/fuzz.dump" || true
"$python" "$here/pxs_reference.py" "${fuzzed[@]}" >"$out/fuzz.reference" || true
diff "$out/fuzz.dump" "$out/fuzz.reference"
echo "${#fuzzed[@]} fuzzed files: $(grep -c '^Px3D' "$out/fuzz.dump") loaded, $(grep -c '^ERROR' "$out/fuzz.dump") refused, the same in both"
