#!/usr/bin/python3
"""The windows' dock pictures are solid: a dock hangs below its window (a dialog's over the window behind it), and
a see-through band let that window's texts read through it. Each pixel is clear or opaque, but for the
smoothed outline of a rounded end (a pixel beside a clear one).

    docks_solid.py NATIVE   (the built pack's native folder)
"""
import sys

from PIL import Image

bundle = sys.argv[1] + "/Quorvane/content_full_zerirad/ui_zerirad/ui.bundle"
faults = 0
for name in ("window_dock_fill.png", "window_dock_end.png"):
    picture = Image.open(f"{bundle}/{name}").convert("RGBA")
    w, h = picture.size
    alpha = picture.getchannel("A").load()
    seen = []
    for y in range(h):
        for x in range(w):
            a = alpha[x, y]
            if a in (0, 255):
                continue
            beside = [alpha[i, j] for i, j in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)) if 0 <= i < w and 0 <= j < h]
            if 0 not in beside:
                seen.append((x, y, a))
    print(f"{name}: {w} x {h}, {len(seen)} see-through pixels inside its outline"
          + (f", the first at {seen[0][:2]} with alpha {seen[0][2]}" if seen else ""))
    faults += len(seen)
sys.exit(1 if faults else 0)
