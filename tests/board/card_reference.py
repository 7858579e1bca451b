#!/usr/bin/python3
"""Redraws every card of a locale's cards.xml with Pillow and numpy and compares it with what cardgen made.

The reference draws the outlines, fills and pictures onto an opaque white canvas of the card's size, blends the
pictures source-over by their alpha, and scales the canvas to the texture size with the numpy model of the
generator's scaling (card_image_model.py). Texts are not redrawn: cardgen reports where each landed, and those
boxes (with a margin) are masked in both pictures. ImageMagick's compare then counts the pixels that differ by
more than 2 %; a card passes with at most 1 % of its pixels counted.

    card_reference.py CARDGEN PACK LOCALE OUT_FOLDER

Prints one line per card and "cards N, over 0" at the end; exits 1 when a card is over or cannot be drawn."""

import concurrent.futures
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from card_image_model import scale  # noqa: E402

COLOURS = {"black": 0xFF000000, "white": 0xFFFFFFFF, "brown": 0xFF365495, "blue": 0xFFBC7100,
           "lightblue": 0xFFFAE0AA, "green": 0xFF59B100, "yellow": 0xFF00F2FF, "purple": 0xFF963CD8,
           "foxy": 0xFF1D93F7, "red": 0xFF241CED}
MARGIN = 3  # texture pixels around a masked text box


def round2(n):
    p = 1
    while p < n:
        p <<= 1
    return p


def number(text):
    try:
        return int(text.strip())
    except (ValueError, AttributeError):
        return 0


class Layout:
    def __init__(self, path):
        root = ET.parse(path).getroot()
        d = root.find("default")
        self.width = number(d.findtext("width"))
        self.height = number(d.findtext("height"))
        self.left = number(d.findtext("lefttextborder"))
        self.right = number(d.findtext("righttextborder"))
        self.align = {"left": 1, "right": 2, "center": 3}.get((d.findtext("textalign") or "").strip(), 0)
        self.cards = {c.findtext("name").strip(): c for c in root.findall("card") if c.findtext("name")}

    def aligned_x(self, element, width):
        x = element.get("x")
        align = {"left": 1, "right": 2, "center": 3}.get(x, 0 if x is not None else self.align)
        if align == 1:
            return self.left
        if align == 2:
            return self.right - width
        if align == 3:
            return (self.width - width) >> 1
        return number(x)


def put(rgba, x0, y0, x1, y1, colour):
    """Fills lines y0..y1 and columns x0..x1 (inclusive), clipped to the canvas."""
    h, w, _ = rgba.shape
    x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, w - 1), min(y1, h - 1)
    if x0 <= x1 and y0 <= y1:
        rgba[y0:y1 + 1, x0:x1 + 1] = [(colour >> s) & 0xFF for s in (0, 8, 16, 24)]


def draw(layout, name, pictures):
    """The card's canvas, top line first, as height x width x 4 bytes R, G, B, A."""
    canvas = np.full((layout.height, layout.width, 4), 255, dtype=np.uint8)
    for e in layout.cards[name]:
        colour = COLOURS.get(e.get("color"), 0xFF000000)
        x, y = number(e.get("x")), number(e.get("y"))
        w, h = number(e.get("width", "-1")), number(e.get("height", "-1"))
        if e.tag == "rect":
            for n in range(number(e.get("line", "1"))):
                put(canvas, x + n, y + n, x + w - n - 1, y + n, colour)  # top
                put(canvas, x + n, y + h - n, x + w - n - 1, y + h - n, colour)  # bottom
                put(canvas, x + n, y + n, x + n, y + h - n, colour)  # left
                put(canvas, x + w - n, y + n, x + w - n, y + h - n, colour)  # right
        elif e.tag == "fill":
            put(canvas, x, y, x + w, y + h, colour)
        elif e.tag == "picture" and (e.text or "").strip():
            picture = np.asarray(Image.open(os.path.join(pictures, e.text.strip())).convert("RGBA"))
            ph, pw, _ = picture.shape
            px = layout.aligned_x(e, pw)
            top, left = max(y, 0), max(px, 0)
            bottom, right = min(y + ph, layout.height), min(px + pw, layout.width)
            if top >= bottom or left >= right:
                continue
            src = picture[top - y:bottom - y, left - px:right - px].astype(np.float32) / np.float32(255)
            dst = canvas[top:bottom, left:right].astype(np.float32) / np.float32(255)
            a = src[..., 3:4]
            out = np.minimum(np.float32(255), (a * src[..., :3] + (np.float32(1) - a) * dst[..., :3]) * 255)
            canvas[top:bottom, left:right, :3] = np.trunc(out).astype(np.uint8)
            canvas[top:bottom, left:right, 3] = 255
    return canvas


def texture(layout, canvas):
    """The canvas scaled as the generator scales it: its rows bottom line first, then turned upright again."""
    tw, th = round2(layout.width), round2(layout.height)
    rows = canvas[::-1].astype(np.uint32)
    packed = rows[..., 0] | rows[..., 1] << 8 | rows[..., 2] << 16 | rows[..., 3] << 24
    out = scale(layout.width, layout.height, packed.reshape(-1), tw, th, False).reshape(th, tw)[::-1]
    return np.stack([(out >> s) & 0xFF for s in (0, 8, 16, 24)], axis=-1).astype(np.uint8)


def mask(image, layout, boxes):
    tw, th = round2(layout.width), round2(layout.height)
    sx, sy = tw / layout.width, th / layout.height
    for x, y, w, h in boxes:
        x0, y0 = max(int(x * sx) - MARGIN, 0), max(int(y * sy) - MARGIN, 0)
        x1, y1 = min(int((x + w) * sx) + MARGIN, tw), min(int((y + h) * sy) + MARGIN, th)
        image[y0:y1, x0:x1] = (255, 0, 255, 255)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    cardgen, pack, locale, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    rules = None
    for folder, dirs, _ in os.walk(os.path.join(pack, "Quorvane")):
        if "card_strings" in dirs:
            rules = folder
            break
    if not rules:
        sys.exit("no card strings in the pack")
    pictures = os.path.join(rules, "textures", "boards")
    layout = Layout(os.path.join(pictures, locale, "cards.xml"))
    names = sorted(layout.cards)

    def generate(name):
        return subprocess.run([cardgen, "--pack", pack, "--locale", locale, "--card", name, "--out",
                               os.path.join(out, name + ".png"), "--boxes"], capture_output=True, text=True)

    # The cards are drawn four at a time (each is a program start of its own), then compared in order.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        runs = list(pool.map(generate, names))
    over = failed = 0
    for name, run in zip(names, runs):
        ours = os.path.join(out, name + ".png")
        if run.returncode != 0:
            print(f"{name}: cardgen failed: {run.stderr.strip()}")
            failed += 1
            continue
        boxes = [tuple(int(v) for v in line.split()[1:5]) for line in run.stdout.splitlines()
                 if line.startswith("text ")]
        reference = texture(layout, draw(layout, name, pictures))
        drawn = np.asarray(Image.open(ours).convert("RGBA")).copy()
        if drawn.shape != reference.shape:
            print(f"{name}: {drawn.shape[1]} x {drawn.shape[0]}, the reference {reference.shape[1]} x "
                  f"{reference.shape[0]}")
            failed += 1
            continue
        mask(reference, layout, boxes)
        mask(drawn, layout, boxes)
        a, b = os.path.join(out, name + "-masked.png"), os.path.join(out, name + "-reference.png")
        Image.fromarray(drawn).save(a)
        Image.fromarray(reference).save(b)
        result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "2%", a, b, "null:"], capture_output=True,
                                text=True)
        try:
            differing = int(float(result.stderr.split()[0]))
        except (ValueError, IndexError):
            print(f"{name}: compare failed: {result.stderr.strip()}")
            failed += 1
            continue
        total = reference.shape[0] * reference.shape[1]
        share = differing / total
        flag = " OVER" if share > 0.01 else ""
        print(f"{name}: {differing} of {total} pixels differ ({share:.4%}), {len(boxes)} texts masked{flag}")
        over += share > 0.01
    print(f"cards {len(layout.cards)}, over {over}" + (f", failed {failed}" if failed else ""))
    sys.exit(1 if over or failed or not layout.cards else 0)


if __name__ == "__main__":
    main()
