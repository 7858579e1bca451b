#!/usr/bin/python3
"""Composes what a layout should look like from layout-dump's tree, independently of the game's renderer.

Every visible view's background colour is filled (when the dump lists one) and every visible view with an image gets the pack's PNG placed at the screen rectangle the dump gives, over black,
in the dump's (drawing) order: scaled to the rectangle (content mode 0, sampled as a texture draw samples it, over
the whole units the view's frames give) or at its own size centred (4) or
against the named edge (5 to 12), mirrored for MirroredImageView, turned for the quarter- and half-turned
classes (by -pi/2 for 90C, by -3pi/2 for 270C, by pi for 180; a view's transform maps p to A.p with A's rows
(a, b) and (c, d), so on the y-down screen a negative angle turns clockwise), with the view's alpha times its ancestors'. A button shows its normal state's image (or background). Labels
are masked (painted black) in the reference and, with --mask, in the game's picture too, since their text is
drawn by the game's font renderer. What lies in a scroll view is cut to the scroll view's rectangle.

  compose_reference.py --dump DUMP --pack NATIVE --size WxH --out REF.png [--mask SHOT.png --masked OUT.png]
"""

import argparse
import math
import os
import re
import sys

import numpy
from PIL import Image, ImageDraw

FOLDERS = [
    "",
    "en.lproj/",
    "content_full_zerirad/env_zerirad_1930/images/",
    "content_full_zerirad/ui_zerirad/ui.bundle/",
    "content_full_zerirad/rules_zerirad/textures/cards/",
    "content_full_zerirad/ui_zerirad/ui.bundle/enus.lproj/",
    "content_full_zerirad/rules_zerirad/textures/boards/enUS/",
]

LINE = re.compile(r"^( *)(\S+) tag=(-?\d+) frame=\(([^)]*)\) screen=\(([^)]*)\) alpha=(\S+) hidden=(\d+)(.*)$")
LABELS = {"vUILabel", "vUIGradientLabel", "RotatedvUILabel90C", "RotatedvUILabel180", "RotatedvUILabel270C"}
SCROLLS = {"QuorvaneScrollView", "UIScrollView"}
QUARTER = {"RotatedImage90C": Image.Transpose.ROTATE_270, "RotatedImage270C": Image.Transpose.ROTATE_90,
           "RotatedQuorvaneButton90C": Image.Transpose.ROTATE_270,
           "RotatedQuorvaneButton270C": Image.Transpose.ROTATE_90}
HALF = {"RotatedImage180", "RotatedQuorvaneButton180"}


def half_up(v):
    # The dump's rectangles are centred on whole pixels, so an odd side puts their origin on a half pixel; the
    # game draws such a view from the whole pixel after it.
    return math.floor(v + 0.5)


def find(pack, name):
    for folder in FOLDERS:
        path = os.path.join(pack, "Quorvane", folder, name)
        if os.path.isfile(path):
            return path
    return None


def parse(dump):
    views = []
    stack = []  # (depth, alpha, hidden, clip for the children, whole-unit origin) of the ancestors
    for line in open(dump):
        m = LINE.match(line.rstrip("\n"))
        if not m:
            continue
        depth = len(m.group(1)) // 2
        while stack and stack[-1][0] >= depth:
            stack.pop()
        alpha = float(m.group(6)) * (stack[-1][1] if stack else 1.0)
        hidden = int(m.group(7)) or (stack[-1][2] if stack else 0)
        clip = stack[-1][3] if stack else None
        screen = [float(v) for v in m.group(5).split(",")]
        frame = [float(v) for v in m.group(4).split(",")]
        # Each view is drawn in its parent's space moved by its frame's origin cut to whole units (towards zero).
        parent = stack[-1][4] if stack else (0, 0)
        origin = (parent[0] + int(frame[0]), parent[1] + int(frame[1]))
        # A scroll view shows its content only inside itself.
        inner = clip
        if m.group(2) in SCROLLS:
            box = (screen[0], screen[1], screen[0] + screen[2], screen[1] + screen[3])
            inner = box if clip is None else (max(box[0], clip[0]), max(box[1], clip[1]), min(box[2], clip[2]),
                                              min(box[3], clip[3]))
        stack.append((depth, alpha, hidden, inner, origin))
        rest = m.group(8)
        fields = dict(re.findall(r" (\w+)=(\S+)", rest))
        views.append({
            "class": m.group(2),
            "screen": screen,
            "frame": frame,
            "origin": origin,
            "clip": clip,
            "alpha": alpha,
            "hidden": hidden,
            "mode": int(fields.get("mode", "0")),
            # A button's normal picture, or its background's; "" names no file.
            "image": next((n for n in (fields.get("image"), fields.get("image0"), fields.get("background0"))
                           if n and n != '""'), None),
            "background": [float(v) for v in fields["background"].split(",")] if "background" in fields else None,
        })
    return views


def pixel(v):
    """The pixel a quad's edge at v starts on: halves go up, as the rasteriser's pixel centres fall (Python's round
    would take half of them down)."""
    return math.floor(v + 0.5)


def sample_linear(picture, w, h, shift_x=0.0, shift_y=0.0, quad_w=None, quad_h=None):
    """The picture stretched to w x h as a texture draw samples it: each target pixel's centre read from the
    four nearest texels (edges clamped, straight alpha), with no widening of the filter when it shrinks, as
    Pillow's own resize does; a shrunk picture's edges would differ by a pixel all round otherwise. The shifts
    are how far the first whole pixel drawn lies right of and below the drawn quad's corner, which is
    quad_w x quad_h (w x h unless given)."""
    if picture.size == (w, h) and shift_x == 0.0 and shift_y == 0.0:
        return picture
    src = numpy.asarray(picture.convert("RGBA"), dtype=numpy.float64)
    ph, pw = src.shape[0], src.shape[1]

    def taps(n, size, shift, quad):
        u = (numpy.arange(n) + 0.5 + shift) * (size / (quad or n)) - 0.5
        u = numpy.clip(u, 0.0, size - 1)
        i0 = numpy.floor(u).astype(int)
        i1 = numpy.minimum(i0 + 1, size - 1)
        return i0, i1, u - i0

    x0, x1, fx = taps(w, pw, shift_x, quad_w)
    y0, y1, fy = taps(h, ph, shift_y, quad_h)
    fx = fx[None, :, None]
    fy = fy[:, None, None]
    upper, lower = src[y0], src[y1]  # each row taken once for both of its taps
    top = upper[:, x0] * (1 - fx) + upper[:, x1] * fx
    bottom = lower[:, x0] * (1 - fx) + lower[:, x1] * fx
    out = top * (1 - fy) + bottom * fy
    return Image.fromarray(numpy.clip(numpy.rint(out), 0, 255).astype(numpy.uint8), "RGBA")


def place(canvas, picture, view):
    x, y, w, h = view["screen"]
    cls = view["class"]
    if cls in QUARTER:
        # Drawn in the exchanged box and turned about its centre, so it covers the rectangle the dump gives.
        box_w, box_h = h, w
    else:
        box_w, box_h = w, h
    mode = view["mode"]
    px, py = half_up(x), half_up(y)
    if mode == 0:
        shift_x = shift_y = 0.0
        quad_w = quad_h = None
        fx, fy, fw, fh = view["frame"]
        ux, uy = view["origin"]
        if cls not in QUARTER and cls not in HALF and (fw, fh) == (w, h) and abs(ux - x) < 1 and abs(uy - y) < 1:
            # An upright picture is drawn over its frame's whole units (each origin on the way down and the size
            # cut to integers), and sampled from where the first pixel it covers lies.
            x0, y0 = view["origin"]
            w, h = int(fw), int(fh)
            px, py = half_up(x0), half_up(y0)
            box_w, box_h = half_up(x0 + w) - px, half_up(y0 + h) - py
            shift_x, shift_y, quad_w, quad_h = px - x0, py - y0, w, h
        picture = sample_linear(picture, max(1, round(box_w)), max(1, round(box_h)), shift_x, shift_y, quad_w,
                                quad_h)
        ox = oy = 0.0
    else:
        pw, ph = picture.size
        ox = {4: (box_w - pw) / 2, 5: (box_w - pw) / 2, 6: (box_w - pw) / 2, 7: 0, 8: box_w - pw, 9: 0,
              10: box_w - pw, 11: 0, 12: box_w - pw}.get(mode, 0)
        oy = {4: (box_h - ph) / 2, 5: 0, 6: box_h - ph, 7: (box_h - ph) / 2, 8: (box_h - ph) / 2, 9: 0, 10: 0,
              11: box_h - ph, 12: box_h - ph}.get(mode, 0)
    if cls == "MirroredImageView":
        picture = picture.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    elif cls in HALF:
        picture = picture.transpose(Image.Transpose.ROTATE_180)
    elif cls in QUARTER:
        picture = picture.transpose(QUARTER[cls])
        ox, oy = oy, ox
    if view["alpha"] < 1.0:
        a = picture.getchannel("A").point(lambda v: round(v * view["alpha"]))
        picture.putalpha(a)
    if mode != 0:
        px, py = half_up(x + ox), half_up(y + oy)
    paste(canvas, picture, px, py, view["clip"])


def paste(canvas, picture, px, py, clip):
    """Composites the picture with its top left at (px, py), cut to the canvas and the clip."""
    x0, y0, x1, y1 = 0, 0, canvas.size[0], canvas.size[1]
    if clip is not None:
        x0, y0 = max(x0, half_up(clip[0])), max(y0, half_up(clip[1]))
        x1, y1 = min(x1, half_up(clip[2])), min(y1, half_up(clip[3]))
    left, top = max(px, x0), max(py, y0)
    right, bottom = min(px + picture.size[0], x1), min(py + picture.size[1], y1)
    if right <= left or bottom <= top:
        return
    canvas.alpha_composite(picture.crop((left - px, top - py, right - px, bottom - py)), dest=(left, top))


def mask(image, views):
    draw = ImageDraw.Draw(image)
    for v in views:
        if v["class"] in LABELS and not v["hidden"] and v["alpha"] > 0:
            x, y, w, h = v["screen"]
            draw.rectangle([x - 1, y - 1, x + w + 1, y + h + 1], fill=(0, 0, 0, 255))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--size", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--mask")
    parser.add_argument("--masked")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    views = parse(args.dump)
    canvas = Image.new("RGBA", (width, height), (0, 0, 0, 255))
    placed = 0
    for v in views:
        if v["hidden"] or v["alpha"] <= 0:
            continue
        if v["background"]:
            r, g, b, a = v["background"]
            x, y, w, h = v["screen"]
            left, top = round(x), round(y)
            fw, fh = round(x + w) - left, round(y + h) - top
            if fw > 0 and fh > 0:
                fill = Image.new("RGBA", (fw, fh),
                                 (round(r * 255), round(g * 255), round(b * 255), round(a * v["alpha"] * 255)))
                paste(canvas, fill, left, top, v["clip"])
        if not v["image"]:
            continue
        path = find(args.pack, v["image"])
        if not path:
            print(f"compose_reference: no picture {v['image']} in the pack", file=sys.stderr)
            return 1
        place(canvas, Image.open(path).convert("RGBA"), v)
        placed += 1
    mask(canvas, views)
    # Both pictures are read once, by the comparison: the fastest deflate level writes them in a fraction of the
    # default's time.
    canvas.convert("RGB").save(args.out, compress_level=1)
    if args.mask:
        shot = Image.open(args.mask).convert("RGBA")
        mask(shot, views)
        shot.convert("RGB").save(args.masked, compress_level=1)
    print(f"compose_reference: {placed} pictures placed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
