#!/usr/bin/python3
"""The glyph effects written again, independently, with Pillow: reads FreeType's coverage of each glyph
(ft-reference --glyph-pngs) and writes the outline or shadow effect's colour image and metrics the way the
text engine's effect programs define them (brush, screen, box blur over a summed-area table, merge), for
text-demo --effect ... --glyph-pngs to be compared with.

    effects_reference.py --effect outline|shadow --coverage DIR --out DIR [--effect-x N] [--effect-y N]
                         [--base-color AARRGGBB] [--effect-color AARRGGBB] [--pitch 0|1]
"""
import argparse
import os
import struct
import sys

from PIL import Image

INT_MAX = 2**31 - 1


def f32(x):
    """x rounded to a 32-bit float, as the engine's float arithmetic rounds every step."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def mul(a, b):
    t = a * b + 1
    return ((t >> 8) + t) >> 8


def combine(src, dst):
    sa, da = src >> 24, dst >> 24
    inv = 255 - sa
    out = min(255, sa + mul(da, inv)) << 24
    for shift in (0, 8, 16):
        c = mul((dst >> shift) & 255, inv) + mul((src >> shift) & 255, sa)
        out |= min(255, c) << shift
    return out


def trunc(x):
    return int(x)  # toward zero


class Effect:
    def __init__(self, coverage, w, h, left, top, advance, pitch):
        self.cov, self.w, self.h, self.left, self.top = coverage, w, h, left, top
        self.glyph_advance, self.pitch = advance, pitch
        # The parameter block's defaults.
        self.min_alpha, self.colour = 2, 0xFF000000
        self.off_x = self.off_y = 0
        self.h_before = self.h_after = 0
        self.max_expansion, self.expansion = 12, 12
        self.brush_type, self.brush_size, self.hardness, self.opacity = 0, 3, 0.5, 1.0
        self.brush = None
        self.ready = False
        self.x0 = self.y0 = self.x1 = self.y1 = 0
        self.growth = 0

    # Work images, set up at the first render of the glyph.
    def setup(self):
        if self.ready:
            return
        e = self.expansion
        self.W, self.H = self.w + 2 * e, self.h + 2 * e
        self.img8 = [0] * (self.W * self.H)
        self.img32 = [0] * (self.W * self.H)
        self.clear8 = self.clear32 = True
        self.x0 = self.y0 = INT_MAX
        self.ox = self.W // 2 - self.w // 2 - self.left
        self.oy = self.H // 2 + self.top - self.h // 2
        self.ready = True

    def grow(self, x0, y0, x1, y1):
        self.x0, self.y0 = min(self.x0, x0), min(self.y0, y0)
        self.x1, self.y1 = max(self.x1, x1), max(self.y1, y1)

    def empty(self):
        if self.w != 0:
            return False
        if self.x0 == INT_MAX:
            self.x0 = self.x1 = self.ox
            self.y0 = self.y1 = self.oy
        return True

    def set_colour(self, c):
        self.colour = c | 0xFF000000 if c < 0x01000000 else c

    def draw_glyph(self):
        self.setup()
        if self.empty():
            return
        x = self.ox + self.left + self.off_x
        y = self.oy + self.off_y - self.top
        if 0 <= x < self.W and 0 <= y < self.H:
            rows, cols = min(self.h, self.H - y), min(self.w, self.W - x)
            for r in range(rows):
                for c in range(cols):
                    s = self.cov[r * self.w + c]
                    i = (y + r) * self.W + x + c
                    if self.clear8:
                        self.img8[i] = s
                    elif s:
                        self.img8[i] = 255 if s == 255 else 255 - mul(255 - self.img8[i], 255 - s)
        self.grow(x, y, x + self.w, y + self.h)
        self.clear8 = False

    def build_brush(self):
        n = min(self.brush_size, 13)
        first = -(n // 2)
        span = range(first, first + n)
        points = []
        if self.brush_size <= 4 or self.brush_type == 1:
            for dy in span:
                for dx in span:
                    points.append([dx, dy, 255])
            if self.brush_type != 0:
                scale = f32(self.opacity * self.hardness)
            else:
                corners = {first, first + n - 1}
                for p in points:
                    if p[0] in corners and p[1] in corners:
                        if self.brush_size == 3:
                            p[2] = min(255, max(0, trunc(f32(self.hardness * 255.0))))
                        elif self.brush_size == 4:
                            p[2] = 0
                scale = self.opacity
        else:
            half = f32(float(n // 2))
            d = f32(1.0 / f32(half * half))
            for dy in span:
                for dx in span:
                    f = f32(f32(self.hardness * f32(1.0 - f32(float(dx * dx + dy * dy) * d))) * 255.0)
                    points.append([dx, dy, min(255, max(0, trunc(f)))])
            scale = self.opacity
        if scale != 1.0:
            for p in points:
                p[2] = min(255, max(0, trunc(f32(p[2] * scale))))
        self.brush = points

    def smear(self):
        self.setup()
        self.build_brush()
        if self.empty():
            return
        bx = self.ox + self.left + self.off_x
        by = self.oy + self.off_y - self.top
        for dx, dy, alpha in self.brush:
            if alpha < self.min_alpha:
                continue
            x, y = bx + dx, by + dy
            if not (0 <= x < self.W and 0 <= y < self.H):
                continue
            rows, cols = min(self.h, self.H - y), min(self.w, self.W - x)
            for r in range(rows):
                for c in range(cols):
                    s = self.cov[r * self.w + c]
                    if not s:
                        continue
                    v = alpha if s == 255 else (s if alpha == 255 else mul(s, alpha))
                    i = (y + r) * self.W + x + c
                    self.img8[i] = 255 if v == 255 else 255 - mul(255 - self.img8[i], 255 - v)
        size = self.brush_size
        x0, y0 = bx - size // 2, by - size // 2
        self.grow(x0, y0, x0 + self.w + size, y0 + self.h + size)
        self.clear8 = False

    def clear(self):
        self.img8 = [0] * (self.W * self.H)
        self.clear8 = True

    def box_blur(self, radius, scale, passes):
        if self.clear8:
            return
        r = trunc(radius)
        W, H = self.W, self.H
        k = f32(scale / float((2 * r + 1) ** 2))

        def at(S, x, y):
            return S[min(max(y, 0), H - 1) * W + min(max(x, 0), W - 1)]

        for _ in range(passes):
            S = [0] * (W * H)
            for y in range(H):
                for x in range(W):
                    v = self.img8[y * W + x]
                    if x > 0:
                        v += S[y * W + x - 1]
                    if y > 0:
                        v += S[(y - 1) * W + x]
                    if x > 0 and y > 0:
                        v -= S[(y - 1) * W + x - 1]
                    S[y * W + x] = v
            for y in range(H):
                for x in range(W):
                    total = (at(S, x + r, y + r) + at(S, x - r - 1, y - r - 1) - at(S, x - r - 1, y + r)
                             - at(S, x + r, y - r - 1))
                    self.img8[y * W + x] = min(255, max(0, trunc(f32(k * f32(float(total))))))
        self.growth += trunc(f32(f32(f32(radius * scale) / 2.0) * passes))

    def merge(self):
        a = self.colour >> 24
        for i, v in enumerate(self.img8):
            e = v if a == 255 else mul(a, v)
            if e == 255:
                self.img32[i] = self.colour | 0xFF000000
            elif e > 0:
                f = (e << 24) | (self.colour & 0xFFFFFF)
                self.img32[i] = f if self.img32[i] == 0 else combine(f, self.img32[i])
        self.clear32 = self.clear8

    def results(self):
        g = min(self.growth, self.max_expansion)
        if not self.ready or self.x0 == INT_MAX:
            box, lb, tb = (0, 0, 0, 0), 0, 0
        else:
            x0 = min(max(self.x0 - g, 0), self.W)
            y0 = min(max(self.y0 - g, 0), self.H)
            x1 = max(min(max(self.x1 + g, 0), self.W), x0)
            y1 = max(min(max(self.y1 + g, 0), self.H), y0)
            box, lb, tb = (x0, y0, x1, y1), x0 - self.ox, self.oy - y0
        width, height = box[2] - box[0], box[3] - box[1]
        advance = self.glyph_advance
        if (width != 0 or self.pitch == 1) and advance != 0:
            lb += self.h_before
            advance += self.h_before + self.h_after
        return box, width, height, lb, tb, advance


def run(effect, e, x, y, base, colour):
    if effect == "outline":
        e.set_colour(colour)
        e.brush_type, e.brush_size, e.hardness, e.opacity = 0, (trunc(x) * 2 + 1) & 0xFFFFFFFF, 0.5, 1.0
        e.smear()
        e.merge()
        e.clear()
        e.set_colour(base)
        e.draw_glyph()
        e.merge()
    else:
        e.set_colour(colour)
        e.off_x, e.off_y = trunc(x), trunc(y)
        e.draw_glyph()
        e.box_blur(f32(2.0), f32(1.1), 2)
        e.merge()
        e.clear()
        e.set_colour(base)
        e.off_x = e.off_y = 0
        e.draw_glyph()
        e.merge()
    e.h_before, e.h_after = 1, 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--effect", choices=["outline", "shadow"], required=True)
    p.add_argument("--coverage", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--effect-x", type=float, default=1.0)
    p.add_argument("--effect-y", type=float, default=1.0)
    p.add_argument("--base-color", default="FFFFFFFF")
    p.add_argument("--effect-color", default="FF000000")
    p.add_argument("--pitch", type=int, default=0)
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    base, colour = int(a.base_color, 16), int(a.effect_color, 16)
    lines = []
    with open(os.path.join(a.coverage, "metrics.txt")) as f:
        for line in f:
            gid, w, h, left, top, advance = line.split()
            w, h = int(w), int(h)
            cov = [0] * (w * h)
            if w and h:
                img = Image.open(os.path.join(a.coverage, "glyph_%s.png" % gid)).convert("L")
                cov = list(img.getdata())
            e = Effect(cov, w, h, int(float(left)), int(float(top)), float(advance), a.pitch)
            run(a.effect, e, f32(a.effect_x), f32(a.effect_y), base, colour)
            box, width, height, lb, tb, adv = e.results()
            lines.append("%s %u %u %s %s %s\n" % (gid, width, height, fmt(lb), fmt(tb), fmt(adv)))
            if width and height:
                out = Image.new("RGBA", (width, height))
                pixels = []
                for yy in range(box[1], box[3]):
                    for xx in range(box[0], box[2]):
                        v = e.img32[yy * e.W + xx]
                        pixels.append(((v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24))
                out.putdata(pixels)
                out.save(os.path.join(a.out, "glyph_%s.png" % gid))
    with open(os.path.join(a.out, "metrics.txt"), "w") as f:
        f.writelines(lines)
    return 0


def fmt(v):
    """As C prints a float with %.9g."""
    return "%.9g" % f32(v)


if __name__ == "__main__":
    sys.exit(main())
