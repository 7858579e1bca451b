#!/usr/bin/python3
"""A window's rounded bottom-right corner stands over its drop shadow: the shadow runs down the window's right side
and along its bottom from the window's edges, and the corner's outside, between its curve and those edges, shows the
shadow too. Left clear, it read as a square patch of the background within the shadow's dark L. The bottom-left
corner has no shadow beside it (the shadow starts further right) and stays clear outside its curve.

    window_corners_shaded.py LAYOUT_DUMP NATIVE   (layout-dump, the built pack's native folder)

For every window that layout-dump's trees show with a mirrored bottom corner piece and a shadow strip beside it on
the right and below, the corner picture's pixel just inside its outer corner (outside the curve) must be as dark as
the strips' edge; a window's unmirrored bottom-left corner must be clear there. Prints one line per fault and the
count; exits 1 when there is one.
"""
import re
import subprocess
import sys

from PIL import Image

PIECE = re.compile(r"^(\s*)(\w+) .*?frame=\(([-\d.]+), ([-\d.]+), ([-\d.]+), ([-\d.]+)\).* image=(\S+)")


def main(dump, native):
    bundle = native + "/Quorvane/content_full_zerirad/ui_zerirad/ui.bundle"
    out = subprocess.run([dump, "all"], capture_output=True, text=True, check=True).stdout
    alphas = {}

    def alpha(name, x, y):
        if name not in alphas:
            alphas[name] = Image.open(f"{bundle}/{name}").convert("RGBA").getchannel("A")
        picture = alphas[name]
        return picture.getpixel((x if x >= 0 else picture.width + x, y if y >= 0 else picture.height + y))

    edge = alpha("window_shadow_fill.png", 0, 0)  # the strips' darkest, at the window's edge
    layout, pieces, faults, windows = None, [], [], 0

    def check():
        nonlocal windows
        for depth, cls, x, y, w, h, image in pieces:
            if not image.startswith("window_corner_bottom"):
                continue
            right, bottom = x + w, y + h
            strips = [p for p in pieces if p[0] == depth and p[6] == "window_shadow_fill.png"]
            beside = any(abs(p[2] - right) < 2 and p[3] < bottom <= p[3] + p[5] + 2 for p in strips)
            below = any(abs(p[3] - bottom) < 6 and p[2] < right <= p[2] + p[4] + 2 for p in strips)
            if cls == "MirroredImageView" and beside and below:
                windows += 1
                # Drawn mirrored: the picture's bottom-left pixel is the corner's bottom-right on the screen.
                a = alpha(image, 1, -2)
                if a < edge * 0.6:
                    faults.append(f"{layout}: the bottom-right corner at ({x:g}, {y:g}) shows alpha {a} outside its "
                                  f"curve ({image}), beside shadows of alpha {edge}")
            elif cls == "UIImageView" and alpha(image, 1, -2) != 0:
                faults.append(f"{layout}: the bottom-left corner at ({x:g}, {y:g}) is not clear outside its curve "
                              f"({image})")

    for line in out.splitlines():
        if line.startswith("layout "):
            check()
            layout, pieces = line.split()[1], []
            continue
        m = PIECE.match(line)
        if m:
            pieces.append((len(m.group(1)), m.group(2), *(float(v) for v in m.groups()[2:6]), m.group(7)))
    check()
    for fault in faults:
        print(fault)
    print(f"windows with a shadowed bottom-right corner: {windows}, faults {len(faults)}")
    return 1 if faults or not windows else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
