#!/usr/bin/python3
# Writes small TrueType fonts whose only character map subtable has format 0, 2, 4, 6 or 12, for the look-up's
# comparison with FreeType: cmap0.ttf, cmap2.ttf, cmap4.ttf, cmap6.ttf and cmap12.ttf in the given folder.
# Needs Debian's python3-fonttools (scripts/deps.sh). The mappings leave gaps and reach glyph numbers that need
# deltas and range offsets, so every branch of each format is taken for codes 0 to 255.
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

GLYPHS = 400


def mapping(fmt):
    m = {}
    if fmt == 0:
        # Every other code, glyph numbers below 256 as the format needs.
        for c in range(0, 256):
            if c % 3 != 1:
                m[c] = (c * 7 + 11) % 255 + 1
    elif fmt == 2:
        # Single-byte codes with gaps, and two-byte codes behind lead bytes 0x81 and 0xE0.
        for c in list(range(0x20, 0x7F)) + list(range(0xA1, 0xDF)):
            if c % 5 != 0:
                m[c] = (c * 3) % (GLYPHS - 1) + 1
        for lead in (0x81, 0xE0):
            for trail in range(0x40, 0x60):
                m[(lead << 8) | trail] = (lead + trail) % (GLYPHS - 1) + 1
    elif fmt == 4:
        # Runs with a constant delta, runs that need the glyph array, single codes and gaps.
        for c in range(0x20, 0x40):
            m[c] = c + 100
        for c in range(0x41, 0x5B):
            m[c] = (c * 13) % (GLYPHS - 1) + 1
        for c in (0x60, 0x62, 0x7E):
            m[c] = c + 3
        for c in range(0xC0, 0x100):
            m[c] = (0x100 - c) + 250
        m[0x263A] = 5
    elif fmt == 6:
        # One contiguous range; codes outside it are unmapped, and zeros inside it too.
        for c in range(0x30, 0xB0):
            if c % 9 != 0:
                m[c] = (c * 5) % (GLYPHS - 1) + 1
    elif fmt == 12:
        for c in range(0x10, 0x50):
            m[c] = c + 200
        for c in range(0x80, 0xE0, 2):
            m[c] = c // 2 + 3
        m[0x1F600] = 42
    return m


def build(fmt, path):
    names = [".notdef"] + ["g%03d" % i for i in range(1, GLYPHS)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 100))
    pen.lineTo((100, 0))
    pen.closePath()
    glyph = pen.glyph()
    fb.setupGlyf({n: glyph for n in names})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Cmap%d" % fmt, "styleName": "Regular"})
    platform, encoding = {0: (1, 0), 2: (3, 2), 4: (3, 1), 6: (1, 0), 12: (3, 10)}[fmt]
    sub = CmapSubtable.newSubtable(fmt)
    sub.platformID = platform
    sub.platEncID = encoding
    sub.language = 0
    sub.cmap = {c: names[g] for c, g in mapping(fmt).items()}
    fb.setupCharacterMap({})
    fb.font["cmap"].tables = [sub]
    fb.setupOS2()
    fb.setupPost()
    fb.setupMaxp()
    fb.save(path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for fmt in (0, 2, 4, 6, 12):
        build(fmt, os.path.join(folder, "cmap%d.ttf" % fmt))


if __name__ == "__main__":
    main()
