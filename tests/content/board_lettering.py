#!/usr/bin/python3
"""Reads the default pack's board pictures and deeds back and finds their lettering where a player looks for it.

For every locale's textures/boards/<locale>/board.pvr (the square geometry and the painted colours come from the
board's own formulas and colour table, as the turn-shot checker takes them):
  - every side square carries letters (pixels far from the paper) in its outer part, the name's half next to the
    middle and, for a square with a price, the price's strip along the outer edge; every corner between its middle
    and the board's inside, along the diagonal, and the start its amount in the corner's tip;
  - no letter lies over a square's middle: around it every pixel is the square's painted colour, where the board
    checks sample squares;
  - a translated name is drawn in its language: the non-street squares differ between the English and the other
    pictures, and the CJK ones have letters too (the CJK face drew them).
Every deed (and get-out-of-jail card) has letters on its band and below it.
Prints one line per fault and "pictures P, faults F"; exits 1 on a fault.
"""

import os
import re
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "board"))
import check_board_shots as board  # noqa: E402

LOCALES = ["enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"]
EXTENT = 25.0
DEPTH = 6.667
MIDDLE = 0.5  # half the side of the clear patch round a square's middle, in board units
UNPRICED = {2, 7, 10, 17, 20, 22, 30, 33, 36}  # card squares and the corners but the start


def read_pvr(path):
    """The top level of a PowerVR file of 8-bit channels as rows x columns x 3, the first row first."""
    data = open(path, "rb").read()
    header, height, width, _, _, _, bits = struct.unpack("<7I", data[:28])
    channels = bits // 8
    if channels not in (3, 4):
        raise ValueError("%s: %d bits a pixel" % (path, bits))
    level = np.frombuffer(data, np.uint8, width * height * channels, header)
    return level.reshape(height, width, channels)[:, :, :3].astype(int)


class Picture:
    def __init__(self, pixels):
        self.pixels = pixels
        self.scale = pixels.shape[1] / (2 * EXTENT)

    def at(self, x, z):
        """The pixel (column, row) of a board point."""
        return int((x + EXTENT) * self.scale), int((EXTENT - z) * self.scale)

    def area(self, x0, z0, x1, z1):
        """The pixels of a board rectangle."""
        c0, r0 = self.at(min(x0, x1), max(z0, z1))
        c1, r1 = self.at(max(x0, x1), min(z0, z1))
        return self.pixels[r0:r1, c0:c1]


def inked(pixels, ground, least=90):
    """How many pixels stand off the ground colour by more than least in some channel."""
    return int((np.abs(pixels - np.array(ground)).max(axis=-1) > least).sum())


def side_area(s, near, far, margin=0.3):
    """Board rectangle of the square's part from near to far units in from its outer edge, inset from its sides."""
    cx, cz = board.square_centre(s)
    side = s // 10
    out = [(0, 1), (-1, 0), (0, -1), (1, 0)][side]
    across = (abs(out[1]), abs(out[0]))  # along the side
    half = board.SIDE_WIDTH / 2 - margin
    a = (cx + out[0] * (DEPTH / 2 - near), cz + out[1] * (DEPTH / 2 - near))
    b = (cx + out[0] * (DEPTH / 2 - far), cz + out[1] * (DEPTH / 2 - far))
    return (min(a[0], b[0]) - across[0] * half, min(a[1], b[1]) - across[1] * half,
            max(a[0], b[0]) + across[0] * half, max(a[1], b[1]) + across[1] * half)


def check_board(locale, picture, colours, english):
    faults = []
    paper = np.median(picture.area(*side_area(1, 0.3, 0.5)).reshape(-1, 3), axis=0)
    for s in range(40):
        cx, cz = board.square_centre(s)
        middle = picture.area(cx - MIDDLE, cz - MIDDLE, cx + MIDDLE, cz + MIDDLE)
        off = inked(middle, colours[s], 2)
        if off:
            faults.append("%s: square %d: %d pixels round its middle are not its colour" % (locale, s, off))
        if s % 10 == 0:
            # The name between the middle and the board's inside, along the diagonal; the start's amount in its tip.
            d = (1 if cx > 0 else -1, 1 if cz > 0 else -1)
            for name, t, half in [("inside", -1.5, 0.9)] + ([("tip", 3.0, 0.5)] if s == 0 else []):
                px, pz = cx + d[0] * t / 2 ** 0.5, cz + d[1] * t / 2 ** 0.5
                part = picture.area(px - half, pz - half, px + half, pz + half)
                if inked(part, colours[s]) < 30:
                    faults.append("%s: corner %d has no letters on its %s" % (locale, s, name))
            continue
        name = picture.area(*side_area(s, 1.2, 2.4))
        if inked(name, paper) < 40:
            faults.append("%s: square %d has no name next to its middle" % (locale, s))
        if s not in UNPRICED and inked(picture.area(*side_area(s, 0.15, 0.8)), paper) < 15:
            faults.append("%s: square %d has no price along its outer edge" % (locale, s))
    if english is not None:
        # The squares whose names the pack translates: drawn otherwise than in English.
        for s in (0, 4, 7, 10, 20, 30, 38):
            x0, z0, x1, z1 = side_area(s, 0.2, 2.6) if s % 10 else (-1, -1, 1, 1)
            if s % 10 == 0:
                cx, cz = board.square_centre(s)
                x0, z0, x1, z1 = cx - 3.2, cz - 3.2, cx + 3.2, cz + 3.2
            if np.array_equal(picture.area(x0, z0, x1, z1), english.area(x0, z0, x1, z1)):
                faults.append("%s: square %d reads as in English" % (locale, s))
    return faults


def deed_names():
    """The deed picture of every square (None where a square has none), then the two get-out-of-jail cards."""
    text = open(os.path.join(board.ROOT, "services", "util", "Utils.cpp"), encoding="utf-8").read()
    table = re.search(r"s_aProperyTexNames\[kNumPropertyTexNames\]\s*=\s*\{(.*?)\};", text, re.S).group(1)
    names = [None if m.group(1) is None else m.group(1) for m in re.finditer(r'nullptr|"([^"]+)"', table)]
    if len(names) != 42:
        sys.exit("board_lettering: %d deed names" % len(names))
    return names


def check_deed(path, band):
    deed = read_pvr(path)
    h, w = deed.shape[:2]
    faults = []
    top = deed[h // 32 + 2:h // 4, w // 8:w - w // 8]
    if inked(top, band, 60) < 30:
        faults.append("%s: no name on the band" % path)
    below = deed[h // 3:h - 8, 8:w - 8]
    if inked(below, (246, 242, 230)) < 60:
        faults.append("%s: no lines below the band" % path)
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: board_lettering.py NATIVE")
    boards = os.path.join(sys.argv[1], "Quorvane", "content_full_zerirad", "classic", "rules", "textures", "boards")
    colours = board.painted_colours()
    faults, pictures = [], 0
    english = None
    deeds = deed_names()
    for locale in LOCALES:
        picture = Picture(read_pvr(os.path.join(boards, locale, "board.pvr")))
        pictures += 1
        faults += check_board(locale, picture, colours, english if locale not in ("enUS", "enUK") else None)
        if locale == "enUS":
            english = picture
        for index, name in enumerate(deeds):
            if name is None:
                continue
            pictures += 1
            band = colours[index] if index < 40 else (90, 90, 90)
            faults += check_deed(os.path.join(boards, locale, name + ".pvr"), band)
    for f in faults:
        print(f)
    print("pictures %d, faults %d" % (pictures, len(faults)))
    return 1 if faults or pictures < len(LOCALES) * 31 else 0


if __name__ == "__main__":
    sys.exit(main())
