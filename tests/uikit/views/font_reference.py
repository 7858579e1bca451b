#!/usr/bin/python3
"""The UI toolkit's font buffers made again from FreeType (python3-freetype) and compared byte for byte.

The folder given holds cases.txt, one case a line (tab-separated: buffer file, face file, pixel size of the
style, baseline offset, line height, width, height, x, y, colour, shadow, blur, passes, gradient, text), and each
case's 32-bit little-endian buffer as the toolkit wrote it (starting from zeros).

The glyphs come from FreeType with the text engine's settings, as build/bin/ft-reference shows them: the size
set as FT_Set_Char_Size(0, trunc(size x 64), 96, 96), each glyph loaded with FT_LOAD_DEFAULT (hinted) and
rendered with FT_RENDER_MODE_NORMAL, its bearings the bitmap's left and top and its advance advance.x / 64. The
rest is the toolkit's own rules:
- the pen starts at x; a glyph's bitmap goes to left = trunc(pen + bearing x), top = trunc(baseline + y -
  bearing y); the last column and row of the mask take no coverage, a glyph starting at or past them ends the
  string, parts left of or above the mask are dropped; coverage sums saturate at 255;
- the pen moves by the advance, plus the pair offset of (this glyph, the next) unless the character is white
  space (the pair table keyed by glyph ids);
- plain text: mask row r goes to buffer row height - 1 - r, as coverage << 24 and the colour's three bytes
  reversed;
- a shadow (drawn first, at x + 4, y + 4, in black): passes over the rows height - 2 down to the first row at
  or below y, the first pass reading the glyph mask and later ones the working mask in place, each cell
  optionally the 3 x 3 box sum / 9, written to the k-th buffer word of the pass when not zero;
- a gradient: between the lowest covered row and the highest covered row from row 1 on, colour channels moved
  by trunc(255 t) mod 256 from the top colour toward the bottom one and clamped to 0..255; a covered pixel with
  an empty neighbour (left, right, above, below) is opaque black.
"""

import struct
import sys

import freetype

PAIRS = {(34, 75): 3.0, (75, 70): 1.0, (75, 80): 1.0, (86, 75): 1.0, (87, 80): 1.0, (66, 75): 1.0,
         (75, 86): 1.0, (67, 75): 1.0, (83, 75): 1.0, (80, 75): 1.0, (17, 16): 1.0}
WHITE_SPACE = set(range(0x09, 0x0E)) | {0x20, 0xA0} | set(range(0x2000, 0x200B)) | {0x2028, 0x2029, 0x202F,
                                                                                    0x205F, 0x3000}


def offset(first, second):
    if (first, second) in PAIRS:
        return PAIRS[(first, second)]
    return 1.0 if first in (34, 74) else 0.0


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


class Glyphs:
    def __init__(self, path, size):
        self.face = freetype.Face(path)
        self.face.set_char_size(0, int(f32(f32(size) * 64.0)), 96, 96)
        self.cache = {}

    def ids(self, text):
        return [self.face.get_char_index(ord(c)) for c in text]

    def glyph(self, gid):
        if gid not in self.cache:
            self.face.load_glyph(gid, freetype.FT_LOAD_DEFAULT)
            slot = self.face.glyph
            slot.render(freetype.FT_RENDER_MODE_NORMAL)
            b = slot.bitmap
            rows = [bytes(b.buffer[r * b.pitch:r * b.pitch + b.width]) for r in range(b.rows)]
            self.cache[gid] = (slot.bitmap_left, slot.bitmap_top, b.width, b.rows, rows, slot.advance.x / 64.0)
        return self.cache[gid]


def mask_of(glyphs, text, x, y, width, height, baseline):
    mask = [bytearray(width) for _ in range(height)]
    ids = glyphs.ids(text)
    pen = f32(x)
    for i, gid in enumerate(ids):
        left_b, top_b, w, h, rows, advance = glyphs.glyph(gid)
        if w and h:
            left = int(f32(pen + left_b))
            top = int(f32(f32(baseline + y) - top_b))
            if left >= width - 1 or top >= height - 1:
                break
            for r in range(max(0, -top), min(h, height - 1 - top)):
                row = mask[top + r]
                src = rows[r]
                for c in range(max(0, -left), min(w, width - 1 - left)):
                    row[left + c] = min(255, row[left + c] + src[c])
        nxt = ids[i + 1] if i + 1 < len(ids) else 0xFFFF
        step = advance if ord(text[i]) in WHITE_SPACE else f32(advance + offset(gid, nxt))
        pen = f32(pen + step)
    return mask


def plain_word(m, colour):
    return (m << 24) | ((colour & 0xFF) << 16) | (((colour >> 8) & 0xFF) << 8) | ((colour >> 16) & 0xFF)


def plain(buf, mask, width, height, colour):
    for r in range(height):
        for c in range(width):
            m = mask[r][c]
            if m:
                buf[(height - 1 - r) * width + c] = plain_word(m, colour)


def shadow(buf, mask, width, height, y, colour, blur, passes):
    work = [bytearray(row) for row in mask]
    y = max(y, 0.0)
    lowest = int(-(-y // 1))
    for p in range(passes):
        source = mask if p == 0 else work
        k = 0
        for r in range(height - 2, lowest - 1, -1):
            for c in range(width):
                s = source[r][c]
                if blur:
                    total = 0
                    for rr in (r - 1, r, r + 1):
                        if 0 <= rr < height:
                            row = source[rr]
                            for cc in (c - 1, c, c + 1):
                                if 0 <= cc < width:
                                    total += row[cc]
                    s = total // 9
                if s:
                    buf[k] = plain_word(s, colour)
                    work[r][c] = s
                k += 1


def gradient(buf, mask, width, height, top_colour, bottom_colour):
    covered = [any(row) for row in mask]
    bottom = next((r for r in range(height - 1, -1, -1) if covered[r]), -1)
    if bottom < 0:
        return
    top = next((r for r in range(1, height) if covered[r]), bottom)

    def at(r, c):
        return mask[r][c] if 0 <= r < height and 0 <= c < width else 0

    for r in range(height - 1, -1, -1):
        t = 0.0 if bottom == top else f32(f32(r - top) / f32(bottom - top))
        d = int(f32(255.0 * t)) & 0xFF
        for c in range(width):
            m = at(r, c)
            if not m:
                continue
            i = (height - 1 - r) * width + c
            if not at(r, c - 1) or not at(r, c + 1) or not at(r - 1, c) or not at(r + 1, c):
                buf[i] = 0xFF000000
                continue
            word = m << 24
            for k in range(3):
                a, b = (top_colour >> (8 * k)) & 0xFF, (bottom_colour >> (8 * k)) & 0xFF
                g = a - d if a > b else a + d if a < b else a
                word |= max(0, min(255, g)) << (8 * k)
            buf[i] = word


def main():
    folder = sys.argv[1]
    failures = 0
    count = 0
    for line in open(folder + "/cases.txt", encoding="utf-8"):
        fields = line.rstrip("\n").split("\t")
        name, face, size, baseline, _line_height, width, height, x, y, colour, sh, blur, passes, grad = fields[:14]
        text = "\t".join(fields[14:])
        size, baseline, x, y = float(size), float(baseline), float(x), float(y)
        width, height, colour, passes = int(width), int(height), int(colour), int(passes)
        glyphs = Glyphs(face, size)
        buf = [0] * (width * height)
        if int(sh):
            shadow(buf, mask_of(glyphs, text, x + 4, y + 4, width, height, baseline), width, height, y + 4,
                   0xFF000000, int(blur), passes)
        m = mask_of(glyphs, text, x, y, width, height, baseline)
        if int(grad):
            gradient(buf, m, width, height, 0xFF0000FF, 0xFF00FFFF)
        else:
            plain(buf, m, width, height, colour)
        data = open(folder + "/" + name, "rb").read()
        got = list(struct.unpack("<%dI" % (width * height), data))
        differing = [i for i in range(len(buf)) if buf[i] != got[i]]
        count += 1
        if differing:
            failures += 1
            i = differing[0]
            print("%s (%r, %s at %g): %d of %d words differ; first at row %d column %d: %08X, the reference %08X"
                  % (name, text, face.rsplit("/", 1)[-1], size, len(differing), len(buf), i // width, i % width,
                     got[i], buf[i]))
        else:
            covered = sum(1 for w in buf if w)
            print("%s (%r): all %d words equal, %d written" % (name, text, len(buf), covered))
    print("%d passed, %d failed" % (count - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
