#!/usr/bin/python3
"""The references of uikit-demo's dock and popup scenes, from the widgets' rules.

dock: a 600 x 70 dock at (0, 900) with icons 2, 7 and 11 of 20 (80 x 70 each) shown: packed about the middle
they sit at x 180, 260 and 340 (centres 220, 300, 380); the pack's dock_fill.png stretched under them from 180
to 420; dock_end.png just left of 180 and the same picture mirrored just right of 420. Icon k is the shade of
row k % 5 with a white 20 x 20 square 10 pixels in from its top-left corner.

popup: a 200 x 260 list (six items of 40 and a margin of 20) at (100, 200) with N items: its container is
total = N x 40 + 20 high, from 130 - total / 2 (whole numbers, halves dropped) within the list, x 20 to 180;
the items lie from the marker (4, 10) in the container, 152 x 40 each, one under the other, every other one
darker; the left arrow (22 x 22 at x 0) at (total - 22) / 2 in the list, truncated.
"""

import argparse
import os

from PIL import Image, ImageDraw

W, H = 600, 1024
SHADES = [(200, 60, 60), (60, 160, 80), (70, 90, 210), (220, 190, 50), (150, 70, 180)]


def icon(k):
    image = Image.new("RGB", (80, 70), SHADES[k % 5])
    ImageDraw.Draw(image).rectangle((10, 10, 29, 29), fill=(255, 255, 255))
    return image


def dock(native):
    bundle = os.path.join(native, "Quorvane/content_full_zerirad/ui_zerirad/ui.bundle")
    cap = Image.open(os.path.join(bundle, "dock_end.png")).convert("RGBA")
    fill = Image.open(os.path.join(bundle, "dock_fill.png")).convert("RGBA")
    canvas = Image.new("RGB", (W, H), (0, 0, 0))
    top = 900 + 35 - fill.height // 2
    stretched = fill.resize((240, fill.height), Image.Resampling.NEAREST)
    canvas.paste(stretched.convert("RGB"), (180, top), stretched)
    cap_top = 900 + 35 - cap.height // 2
    canvas.paste(cap.convert("RGB"), (180 - cap.width, cap_top), cap)
    mirrored = cap.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    canvas.paste(mirrored.convert("RGB"), (420, cap_top), mirrored)
    for x, k in zip((180, 260, 340), (2, 7, 11)):
        canvas.paste(icon(k), (x, 900))
    return canvas


def popup(items):
    canvas = Image.new("RGB", (W, H), (0, 0, 0))
    draw = ImageDraw.Draw(canvas)
    x0, y0 = 100, 200
    total = items * 40 + 20
    top = int(130 - (total >> 1))
    draw.rectangle((x0 + 20, y0 + top, x0 + 179, y0 + top + total - 1), fill=(40, 60, 120))
    for i in range(items):
        y = y0 + top + 10 + 40 * i
        shade = (200, 170, 90) if i % 2 == 0 else (170, 140, 70)
        draw.rectangle((x0 + 24, y, x0 + 24 + 151, y + 39), fill=shade)
    arrow = int((total - 22) / 2)  # truncated towards zero, as the widget's integers are
    draw.rectangle((x0, y0 + arrow, x0 + 21, y0 + arrow + 21), fill=(240, 140, 30))
    return canvas


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scene", choices=("dock", "popup"), required=True)
    parser.add_argument("--native", help="the application's resources (the pack), for the dock's pictures")
    parser.add_argument("--items", type=int, default=6)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    image = dock(args.native) if args.scene == "dock" else popup(args.items)
    image.save(args.out)


if __name__ == "__main__":
    main()
