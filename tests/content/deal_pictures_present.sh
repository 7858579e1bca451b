#!/usr/bin/env bash
# The pictures the buy prompt, the auction and the trade screen load themselves, at the sizes they are placed by: the owner
# markers, the highest-bid panels and the four arrows in the UI bundle; and in every language folder of the
# default rules the auction's board (338 x 338), the trade board (422 x 422) and a 240 x 373 deed for each of the
# 28 ownable squares. Each must pass pngcheck.
set -uo pipefail
native=$1
list=$(python3 - "$native" <<'PY'
import struct, sys
native = sys.argv[1]
bundle = native + "/Quorvane/content_full_zerirad/ui_zerirad/ui.bundle"
boards = native + "/Quorvane/content_full_zerirad/classic/rules/textures/boards"
want = []
for colour in ("blue", "yellow", "purple", "red"):
    want += [(f"{bundle}/auctionMarker_{colour}.png", 25, 12), (f"{bundle}/auction_highestBid_{colour}.png", 187, 55)]
want += [(f"{bundle}/arrowMd_{side}.png", 26, 26) for side in "DLUR"]
# The trade screen's check boxes by colour, its drag cards and the shade of an unowned run.
for colour in ("blue", "yellow", "purple", "red"):
    want += [(f"{bundle}/checkbox_{colour}.png", 34, 34), (f"{bundle}/checkbox_{colour}_checked.png", 34, 34)]
for card in ("brown", "lightblue", "purple", "orange", "red", "yellow", "green", "blue", "rail", "electric", "water",
             "offercash", "jail"):
    want += [(f"{bundle}/drag_{card}.png", 53, 82)]
want += [(f"{bundle}/board_shadeout_property.png", 34, 58)]
squares = [1, 3, 5, 6, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19, 21, 23, 24, 25, 26, 27, 28, 29, 31, 32, 34, 35, 37, 39]
for locale in ("enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "ptPT", "zhCN"):
    want += [(f"{boards}/{locale}/board.png", 338, 338), (f"{boards}/{locale}/boardTrade.png", 422, 422)]
    want += [(f"{boards}/{locale}/deed_{q:02d}.png", 240, 373) for q in squares]
missing = wrong = 0
for path, w, h in want:
    try:
        with open(path, "rb") as f:
            head = f.read(24)
    except OSError:
        print(f"missing: {path}", file=sys.stderr)
        missing += 1
        continue
    size = struct.unpack(">II", head[16:24]) if len(head) == 24 and head[:8] == b"\x89PNG\r\n\x1a\n" else None
    if size != (w, h):
        print(f"wrong: {path} is {size}, not {(w, h)}", file=sys.stderr)
        wrong += 1
    print(path)
print(f"{len(want)} deal pictures checked, missing {missing}, {wrong} of the wrong size", file=sys.stderr)
sys.exit(1 if missing or wrong else 0)
PY
)
status=$?
if [[ -n $list ]] && ! xargs pngcheck -q <<<"$list" >/dev/null; then
  echo "pngcheck fails on some of them"
  status=1
fi
exit $status
