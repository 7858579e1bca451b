#!/usr/bin/env bash
# Every image the registered layouts name is in the default pack where the image look-up finds it (layout-dump
# all --images prints each name with the path the look-up gave), every picture passes pngcheck, and every font
# family the layouts ask for is a family of the pack's fonts, so no label falls back to another face.
set -uo pipefail
bin=$1 native=$2
missing=0 bad=0 names=0
while read -r name path; do
  names=$((names + 1))
  if [[ ! -s $path ]]; then
    echo "missing: $name (looked up as $path)"
    missing=$((missing + 1))
  elif ! pngcheck -q "$path" >/dev/null; then
    echo "pngcheck fails: $name"
    bad=$((bad + 1))
  fi
done < <("$bin/layout-dump" all --images)
families=$(fc-scan --format '%{family}\n' "$native"/Fonts/*.ttf | sort -u)
unknown=0
while read -r family; do
  if ! grep -qxF "$family" <<<"$families"; then
    echo "no face of the family \"$family\""
    unknown=$((unknown + 1))
  fi
done < <("$bin/layout-dump" all | grep -o 'font="[^"]*"' | sed -E 's/font="(.*)"/\1/' | sort -u)
echo "$names images named, missing $missing, $bad failing pngcheck, $unknown font families not in the pack"
((names > 0 && missing == 0 && bad == 0 && unknown == 0))
