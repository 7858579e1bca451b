#!/usr/bin/python3
"""Draws uikit-demo's "labels" scene (its first frame) with FreeType (python3-freetype) and Pillow from the game
label's rules, as the 600 x 1024 portrait frame:

- fonts are the pack's faces at the toolkit's sizes (a layout size s is the style size 0.75 s); widths are
  whole pixels of the sum of the glyph advances and the pair offsets (font_reference.py), the line height the
  rounded face height (one more when the baseline or the descent is not whole) and the leading the face's;
- word wrap (mode 0): each line takes characters while their widths stay below the bounds width less the width
  of "..."; "|" and newline break; after an overflow the line ends before its last space and the next starts
  after it; every line adds two thirds of (line height + leading) to the text height, or the face's ascent less
  its descent when that is more;
- the texture is round2 of the frame height high and round2 of the text width + 16 (or of the frame width when
  the text is wider) wide; lines are centred on the widest line, the block centred in the frame height, the
  step the text height over the line count; a one-line label draws at y 0; mode 4 cuts a text wider than its
  bounds to its first line less its last byte and "...";
- buffers are the font reference's (bottom row first; a shadow at +4, +4 in four blurred passes; the gradient
  0xFF0000FF to 0xFF00FFFF with its black rim);
- the texture is drawn with its top-left at the frame origin plus the alignment offset, B + 16 pixels wide
  (B the widest line, or the whole text's width) and frame-height pixels high, as the 2D drawing samples it:
  one texel in from the left over the width (linear filtering across B + 15 texels) and one texel up from the
  bottom edge of the source (screen row j shows mask row j - 1; rows 0 and 1 both row 0);
- turned labels are turned about their frame centre (the quarter turn after exchanging its sides), by the
  view tree's matrix (rows (a, b) and (c, d) of the transform);
- the text view clips its label to its rectangle; the scroll indicator's arrows are the pack's pictures at
  their own size, the lower one 15 pixels up from its rest.
"""

import argparse
import math
import os
import struct
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "uikit", "views"))
import font_reference  # noqa: E402

f32 = font_reference.f32
W, H = 600, 1024


def round2(n):
    if n <= 1:
        return max(n, 0)
    n -= 1
    for s in (1, 2, 4, 8, 16):
        n |= n >> s
    return n + 1


def mulfix(a, b):
    sign = -1 if (a < 0) != (b < 0) else 1
    return sign * ((abs(a) * abs(b) + 0x8000) >> 16)


class Font:
    def __init__(self, path, layout_size):
        self.size = f32(layout_size * 0.75)
        self.glyphs = font_reference.Glyphs(path, self.size)
        face = self.glyphs.face
        scale = face.size.x_scale

        def scaled(v):
            return f32(mulfix(v, scale) / 64.0)

        ascent, descent = scaled(face.ascender), scaled(face.descender)
        self.leading = scaled(face.height - face.ascender + face.descender)
        self.baseline = f32(self.leading + ascent)
        line = scaled(face.height)
        if self.baseline != math.floor(self.baseline) or descent != math.floor(descent):
            line = f32(line + 1)
        self.line_height = line
        self.box = f32(ascent - descent)

    def glyph(self, c):
        gid = self.glyphs.face.get_char_index(ord(c))
        return gid, self.glyphs.glyph(gid)[5]

    def width(self, text):
        total, previous = 0.0, 0xFFFF
        for i, c in enumerate(text):
            gid, advance = self.glyph(c)
            if ord(c) in font_reference.WHITE_SPACE or i == 0:
                total = f32(total + advance)
            else:
                total = f32(total + f32(advance + font_reference.offset(previous, gid)))
            previous = gid
        return int(total)

    def height(self):
        return int(f32(self.line_height + 0.5))


class Label:
    def __init__(self, frame, font, colour, text, mode=0, alignment=0, shadow=False, gradient=False, angle=None,
                 swap=False):
        self.frame = list(frame)
        self.font, self.colour, self.text = font, colour, text
        self.mode, self.alignment, self.shadow, self.gradient = mode, alignment, shadow, gradient
        self.angle, self.swap = angle, swap
        self.max_line_width = 0.0

    def wrap(self):
        """The line-break layout over the UTF-8 bytes: (start, end) pairs, end inclusive."""
        data = self.text.encode("utf-8")
        n = len(data)
        font = self.font
        h = f32(font.height() + font.leading)
        width = float(self.frame[2])
        max_lines = 256
        if self.mode not in (0, 4):
            max_lines, width = 1, 999999.0
        if self.mode != 4:
            width = f32(width - font.width("..."))
        lines, pos, text_height = [], 0, 0.0
        while len(lines) < max_lines and pos < n:
            start, L, previous, hard, overflow = pos, 0.0, 0, False, False
            while L < width and pos < n:
                b = data[pos]
                if b in (0x0A, 0x7C):
                    pos += 1
                    hard = True
                    break
                k = 1 if b < 0xC0 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                c = data[pos:pos + k].decode("utf-8")
                gid, advance = font.glyph(c)
                w = advance
                if ord(c) not in font_reference.WHITE_SPACE:
                    w = f32(w + font_reference.offset(previous, gid))
                previous = gid
                if f32(L + w) < width:
                    L = f32(L + w)
                    pos += k
                else:
                    overflow = True
                    break
            self.max_line_width = max(self.max_line_width, L)
            end = pos - 2 if hard else pos - 1
            if overflow:
                at = end
                while at >= start:
                    while at > start and (data[at] & 0xC0) == 0x80:
                        at -= 1
                    if data[at] in (0x20, 0x09):
                        end, pos = at - 1, at + 1
                        break
                    at -= 1
            lines.append((start, end))
            text_height = f32(text_height + max(f32(f32(h * 2.0) / 3.0), font.box))
        return lines, text_height

    def truncated(self):
        """The most whole characters that fit the frame's width with "..." after them, less their trailing white
        space."""
        font = self.font
        if self.frame[2] < 3 * (font.width(".") + font.width("A")):
            return self.text
        limit = int(self.frame[2])
        kept = 0
        while kept < len(self.text) and font.width(self.text[:kept + 1] + "...") <= limit:
            kept += 1
        return self.text[:kept].rstrip(" \t") + "..."

    def offset_for(self, block):
        width = self.frame[2]
        if self.alignment == 1:
            return int(f32((width - block) * 0.5))
        if self.alignment == 2:
            return int(width - block)
        return 0

    def texture(self):
        """The RGBA texture (rows top first, as the text reads), its offset and the block width B."""
        font = self.font
        fx, fy, fw, fh = self.frame
        wrapped = self.mode == 0
        if wrapped:
            lines, text_height = self.wrap()
            lines, text_height = self.wrap()
        block = self.max_line_width if wrapped else float(font.width(self.text))
        height = round2(int(fh))
        estimate = f32(block + 16.0)
        width = round2(int(estimate)) if fw > estimate else round2(int(fw))
        buf = [0] * (width * height)

        def draw(text, x, y):
            if self.shadow:
                m = font_reference.mask_of(font.glyphs, text, x + 4, y + 4, width, height, font.baseline)
                font_reference.shadow(buf, m, width, height, y + 4, 0xFF000000, True, 4)
            m = font_reference.mask_of(font.glyphs, text, x, y, width, height, font.baseline)
            if self.gradient:
                font_reference.gradient(buf, m, width, height, 0xFF0000FF, 0xFF00FFFF)
            else:
                font_reference.plain(buf, m, width, height, self.colour)

        offset = self.offset_for(block)
        if wrapped:
            data = self.text.encode("utf-8")
            y = float(int(f32((fh - text_height) * 0.5)))
            step = float(int(f32(text_height / len(lines)))) if lines else 0.0
            for start, end in lines:
                if end >= start:
                    line = data[start:end + 1].decode("utf-8")
                    lw = font.width(line)
                    lx = 0.0
                    if self.alignment == 1:
                        lx = float(int(f32((self.max_line_width - lw) * 0.5)))
                    elif self.alignment == 2:
                        lx = float(int(self.max_line_width - lw))
                    draw(line, lx, y)
                y = f32(y + step)
        else:
            if block > int(fw) and self.mode == 4:
                cut = self.truncated()
                offset = self.offset_for(float(font.width(cut)))
                draw(cut, 0.0, 0.0)
            else:
                draw(self.text, 0.0, 0.0)
        texels = [[(0, 0, 0, 0)] * width for _ in range(height)]
        for k, word in enumerate(buf):
            row, column = k // width, k % width
            texels[row][column] = (word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, word >> 24)
        return texels, width, height, offset, block

    def layer(self):
        """The label as drawn unturned: a transparent canvas-sized RGBA layer."""
        if self.swap:
            x, y, w, h = self.frame
            self.frame = [x + (w - h) / 2, y + (h - w) / 2, h, w]
        texels, tw, th, offset, block = self.texture()
        fx, fy, fw, fh = self.frame
        sw, sh = int(block + 16.0), int(fh)
        quad = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
        pixels = quad.load()
        for j in range(sh):
            memory_row = min(th - j, th - 1)  # rows count up from the texture's first (the text's bottom)
            row = texels[memory_row] if memory_row >= 0 else [(0, 0, 0, 0)] * tw
            for i in range(sw):
                tc = (i + 0.5) * (sw - 1) / sw - 0.5
                k0 = math.floor(tc)
                f = tc - k0
                a = row[min(max(k0, 0), tw - 1)]
                b = row[min(max(k0 + 1, 0), tw - 1)]
                pixels[i, j] = tuple(round(a[n] * (1 - f) + b[n] * f) for n in range(4))
        layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        layer.paste(quad, (int(fx + offset), int(fy)))
        if self.angle is None:
            return layer
        # Turned about the frame centre: each pixel takes the unturned layer's pixel its centre comes from.
        cx, cy = fx + fw / 2, fy + fh / 2
        c, s = f32(math.cos(f32(self.angle))), f32(math.sin(f32(self.angle)))
        # The view tree's matrix maps (x, y) to (c x + s y, -s x + c y) about the centre; its inverse turns back.
        turned = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        src, dst = layer.load(), turned.load()
        reach = int(max(fw, fh) / 2) + 2
        for py in range(max(0, int(cy) - reach), min(H, int(cy) + reach)):
            for px in range(max(0, int(cx) - reach), min(W, int(cx) + reach)):
                dx, dy = px + 0.5 - cx, py + 0.5 - cy
                ux, uy = c * dx - s * dy, s * dx + c * dy
                qx, qy = math.floor(ux + cx), math.floor(uy + cy)
                if 0 <= qx < W and 0 <= qy < H:
                    dst[px, py] = src[qx, qy]
        return turned


def rgb(r, g, b):
    return tuple(round(f32(v) * 255) for v in (r, g, b))


def word(colour):
    """A text colour as the label packs it: alpha, red, green, blue, each times 255 and truncated."""
    r, g, b, a = (f32(v) for v in colour)
    return int(f32(a * 255)) << 24 | int(f32(r * 255)) << 16 | int(f32(g * 255)) << 8 | int(f32(b * 255))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True, help="the resources folder (app/native)")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    fonts = os.path.join(args.pack, "Fonts")
    bundle = os.path.join(args.pack, "Quorvane/content_full_zerirad/ui_zerirad/ui.bundle")
    body = Font(os.path.join(fonts, "QuorvaneSans.ttf"), 32)
    big = Font(os.path.join(fonts, "QuorvaneSans-Bold.ttf"), 64)
    white, yellow, orange = word((1, 1, 1, 1)), word((1, 1, 0, 1)), word((1, 0.5, 0, 1))
    cyan, green = word((0, 1, 1, 1)), word((0, 1, 0, 1))

    canvas = Image.new("RGBA", (W, H), rgb(0.1, 0.12, 0.2) + (255,))
    labels = [
        Label((20, 20, 280, 120), body, white, "Pass the start and collect|your salary of 200 coins", 0, 1),
        Label((320, 40, 240, 40), body, yellow, "Mortgage every property you own", 4, 0),
        Label((20, 160, 400, 80), big, orange, "Bankrupt!", 1, 0, shadow=True),
        Label((20, 250, 300, 80), big, white, "+1,500", 1, 0, gradient=True),
        Label((480, 340, 40, 200), body, cyan, "Player 2", 1, 0, angle=-1.57079637, swap=True),
        Label((20, 350, 200, 40), body, green, "Player 3", 1, 0, angle=3.14159274),
    ]
    for label in labels:
        canvas = Image.alpha_composite(canvas, label.layer())

    # The text view at (20, 420, 300, 200): its label inset by 10, as tall as its text, clipped to the view.
    text = ("Houses go up four to a street before a hotel can stand there, and every one of them raises the rent "
            "the other players pay.")
    inner = Label((10, 10, 280, 180), body, white, text, 0, 1)
    _, text_height = inner.wrap()
    inner.frame = [30, 430, 280, f32(text_height + 16.0)]
    clipped = inner.layer().crop((20, 420, 320, 620))
    layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    layer.paste(clipped, (20, 420))
    canvas = Image.alpha_composite(canvas, layer)

    # The indicator at (330, 420): the top arrow at rest, the lower one 15 pixels above its rest (180).
    for name, y in (("ScrollArrowTop.png", 420), ("ScrollArrowBottom.png", 420 + 165)):
        arrow = Image.open(os.path.join(bundle, name)).convert("RGBA")
        layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        layer.paste(arrow, (330, y))
        canvas = Image.alpha_composite(canvas, layer)
    canvas.convert("RGB").save(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
