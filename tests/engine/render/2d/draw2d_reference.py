#!/usr/bin/python3
"""Draws draw2d-demo's scene with Pillow from the 2D drawing rules, as the 600 x 1024 native frame of one
orientation:

- the scene lives in the 2D space of the orientation (origin top-left, y down; landscape spaces are 1024 wide
  and 600 high) and reaches the native portrait frame by the orientation's mapping: 2 as it is, 8 turned a
  half, 1 a quarter clockwise (native x = 600 - y, native y = x), 4 a quarter the other way;
- a GL coordinate g is the Pillow coordinate g - 0.5 (GL samples pixel centres);
- images sample their texture (bottom row first, repeat, nearest) at each pixel centre, the texture coordinate
  going linearly from corner to corner: drawImage from u = crop x / W and v = crop y / H with the crop
  (sx, H - sy - sh + 1, sw - 1, sh), a batch quad with the exact crop (sx, H - sy - sh, sw, sh), mirrored by
  the flags (2: x + width and minus the width, 1: the same for y);
- blending is source-over on the current alpha; clip rectangles replace each other and cut fills.
"""

import argparse
import math

from PIL import Image, ImageDraw

NATIVE_W, NATIVE_H = 600, 1024


def rgb(r, g, b):
    return (r, g, b)


# The scene's images as functions of the column i and the row j from the top (the same as the demo's).
def tiles(i, j):
    return (i * 4, j * 8, 224 if ((i // 8 + j // 8) & 1) else 32)


def glass(i, j):
    return (255 - i * 8, 64, j * 8)


def sheet(i, j):
    if j % 16 == 0:
        return (255, 255, 255)
    if i % 16 == 0:
        return (0, 0, 0)
    cx, cy = i // 16, j // 16
    return (60 + cx * 60, 60 + cy * 60, 200 - (cx + cy) * 20)


class Texture:
    def __init__(self, width, height, image):
        self.w, self.h = width, height
        self.image = image

    def texel(self, s, t):
        """The texel at column s and row t counted from the bottom, wrapping both ways."""
        s %= self.w
        t %= self.h
        return self.image(s, self.h - 1 - t)


class Scene:
    def __init__(self, width, height):
        self.img = Image.new("RGB", (width, height), rgb(26, 26, 38))
        self.px = self.img.load()
        self.draw = ImageDraw.Draw(self.img)
        self.w, self.h = width, height
        self.clip = None  # (x, y, w, h) while the scissor is on

    def covered(self, x, y, w, h):
        """The pixels whose centres lie in [x, x + w) x [y, y + h), cut by the clip and the screen."""
        x0, x1 = math.ceil(x - 0.5), math.ceil(x + w - 0.5)
        y0, y1 = math.ceil(y - 0.5), math.ceil(y + h - 0.5)
        if self.clip:
            cx, cy, cw, ch = self.clip
            x0, x1 = max(x0, cx), min(x1, cx + cw)
            y0, y1 = max(y0, cy), min(y1, cy + ch)
        return max(x0, 0), min(x1, self.w), max(y0, 0), min(y1, self.h)

    def fill_rect(self, x, y, w, h, c):
        x0, x1, y0, y1 = self.covered(x, y, w, h)
        if x1 > x0 and y1 > y0:
            self.draw.rectangle([x0, y0, x1 - 1, y1 - 1], fill=c)

    def line(self, x1, y1, x2, y2, c):
        self.draw.line([(x1 - 0.5, y1 - 0.5), (x2 - 0.5, y2 - 0.5)], fill=c)

    def outline(self, x, y, w, h, c):
        self.line(x, y, x + w, y, c)
        self.line(x, y, x, y + h, c)
        self.line(x + w, y + h, x, y + h, c)
        self.line(x + w, y + h, x + w, y, c)

    def circle(self, cx, cy, r, c):
        points = []
        for i in range(100):
            angle = (2.0 * i) * 3.14159265 / 100.0
            points.append((math.cos(angle) * r + cx - 0.5, math.sin(angle) * r + cy - 0.5))
        self.draw.line(points + [points[0]], fill=c)

    def gradient(self, x, y, w, h, first, second):
        """first along the edge at y + h, second along the edge at y, linear in between."""
        x0, x1, y0, y1 = self.covered(x, y, w, h)
        for py in range(y0, y1):
            t = (py + 0.5 - y) / h
            c = tuple(int(round(second[k] + (first[k] - second[k]) * t)) for k in range(3))
            self.draw.line([(x0, py), (x1 - 1, py)], fill=c)

    def quad(self, tex, x, y, qw, qh, u_left, u_right, v_bottom, v_top, alpha=1.0):
        x0, x1, y0, y1 = self.covered(x, y, qw, qh)
        for py in range(y0, y1):
            fy = (py + 0.5 - y) / qh
            v = v_top + fy * (v_bottom - v_top)
            t = math.floor(v * tex.h)
            for px in range(x0, x1):
                fx = (px + 0.5 - x) / qw
                u = u_left + fx * (u_right - u_left)
                src = tex.texel(math.floor(u * tex.w), t)
                if alpha >= 1.0:
                    self.px[px, py] = src
                else:
                    dst = self.px[px, py]
                    self.px[px, py] = tuple(int(round(src[k] * alpha + dst[k] * (1 - alpha))) for k in range(3))

    @staticmethod
    def crop(sx, sy, sw, sh, flags, y, width, ox, oy, ow, oh):
        """The crop rectangle of the ten-argument form, x being sx and the origin (ox, oy, ow, oh)."""
        cx, cy, cw, ch = sx, y, width, sh
        if flags & 2:
            cx = ox + ow if sx == ox else ox + width
            cw = -width
        if flags & 1:
            cy = oy + oh if y == oy else oy + sh
            ch = -sh
        return cx, cy, cw, ch

    def image(self, tex, x, y, scale, source=None, flags=0, alpha=1.0):
        sx, sy, sw, sh = source or (0, 0, tex.w, tex.h)
        W, H = tex.w, tex.h
        cx, cy, cw, ch = self.crop(sx, sy, sw, sh, flags, H - sy - sh + 1, sw - 1, sx, H - sy - sh, sw, sh)
        self.quad(tex, x, y, sw * scale, sh * scale, cx / W, (cx + cw) / W, cy / H, (cy + ch) / H, alpha)

    def batch_image(self, tex, x, y, scale, source, flags):
        sx, sy, sw, sh = source
        W, H = tex.w, tex.h
        cx, cy, cw, ch = self.crop(sx, sy, sw, sh, flags, H - sy - sh, sw, sx, H - sy - sh, sw, sh)
        self.quad(tex, x, y, sw * scale, sh * scale, cx / W, (cx + cw) / W, cy / H, (cy + ch) / H)


def draw_scene(s):
    s.fill_rect(20, 20, 160, 100, rgb(200, 40, 40))
    s.outline(200.5, 20.5, 160, 100, rgb(40, 200, 40))
    s.gradient(380, 20, 200, 100, rgb(0, 0, 255), rgb(255, 255, 0))
    s.line(20.5, 150.5, 580.5, 150.5, rgb(255, 255, 255))
    s.line(300.5, 160.5, 300.5, 300.5, rgb(255, 255, 255))
    s.line(20.5, 170.5, 120.5, 270.5, rgb(255, 128, 0))
    s.circle(200, 230, 50, rgb(0, 255, 255))

    t_tiles, t_glass, t_sheet = Texture(64, 32, tiles), Texture(32, 32, glass), Texture(64, 64, sheet)
    s.image(t_tiles, 340, 180, 2)
    s.image(t_glass, 420, 200, 2, alpha=0.5)
    s.image(t_tiles, 500, 300, 2, source=(8, 8, 32, 16), flags=2)

    s.clip = (20, 320, 260, 120)
    s.fill_rect(0, 300, 600, 200, rgb(255, 140, 0))
    s.clip = (200, 400, 200, 80)
    s.fill_rect(0, 300, 600, 200, rgb(128, 0, 160))
    s.clip = (20, 320, 260, 120)
    s.fill_rect(0, 330, 60, 40, rgb(255, 255, 255))
    s.clip = None

    for k in range(16):
        s.batch_image(t_sheet, 20 + k * 36, 500, 2, ((k % 4) * 16, (k // 4) * 16, 16, 16), k % 4)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--orientation", type=int, choices=(1, 2, 4, 8), default=2)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    landscape = args.orientation in (1, 4)
    scene = Scene(NATIVE_H if landscape else NATIVE_W, NATIVE_W if landscape else NATIVE_H)
    draw_scene(scene)
    turn = {2: None, 8: Image.ROTATE_180, 1: Image.ROTATE_270, 4: Image.ROTATE_90}[args.orientation]
    native = scene.img.transpose(turn) if turn is not None else scene.img
    assert native.size == (NATIVE_W, NATIVE_H)
    native.save(args.out)


if __name__ == "__main__":
    main()
