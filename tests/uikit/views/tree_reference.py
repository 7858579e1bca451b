#!/usr/bin/python3
"""Draws uikit-demo's "tree" scene with Pillow from the view tree's drawing rules, as the 600 x 1024 portrait
frame (orientation 2: the 2D space is the frame, origin top-left, y down), and checks the screen rectangles that
`uikit-demo --dump` printed.

The rules:
- every view's matrix is its parent's matrix (translated by the parent's frame origin), then, about the frame's
  centre, the local matrix whose rows are (a, b) and (c, d) of its transform, translated by (tx, ty);
- a background whose alpha is above 0.1 fills the frame, each value truncated to a whole number, under the
  view's matrix, blended source-over at the colour's alpha times the product of the alphas up to the root;
- a hidden view draws nothing of its subtree;
- the stored screen rectangle is the box of the transformed diagonal centred on the transformed centre, whole
  numbers truncated toward zero (the frame itself for the exact identity matrix, and for views never drawn);
- the sliding child moves on the animation clock, which gains 0.02 each frame in single precision: the first two
  frames show the start, then it moves by 200 px/s times the clock's step, clamped at the end.
A GL pixel is covered when its centre lies inside the quad.
"""

import argparse
import math
import struct
import sys

from PIL import Image, ImageDraw

W, H = 600, 1024


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class View:
    def __init__(self, tag, frame, colour, alpha=1.0, transform=(1, 0, 0, 1, 0, 0), hidden=False):
        self.tag, self.frame, self.colour = tag, list(frame), colour
        self.alpha, self.transform, self.hidden = alpha, transform, hidden
        self.children = []

    def add(self, child):
        self.children.append(child)
        return child


def rotation(angle):
    a = f32(angle)
    c, s = f32(math.cos(a)), f32(math.sin(a))
    return (c, s, -s, c, 0, 0)


def scale(sx, sy):
    return (sx, 0, 0, sy, 0, 0)


def sliding_x(frames):
    """The x of the sliding child after frames + 1 renders."""
    ticks, last, x = 0.0, None, 20.0
    for k in range(1, frames + 2):
        ticks = f32(ticks + f32(0.02))
        if k <= 2:
            last = ticks
            x = 20.0
            continue
        dt = f32(ticks - last)
        x = min(max(f32(x + f32(f32(200.0) * dt)), 20.0), 220.0)
        last = ticks
    return x


def scene(frames):
    root = View(1, (0, 0, 600, 1024), (0.1, 0.1, 0.15, 1))
    a = root.add(View(2, (40, 40, 520, 300), (0.2, 0.3, 0.5, 1)))
    a.add(View(3, (20, 20, 150, 100), (1, 1, 0, f32(0.1))))
    a.add(View(4, (190, 20, 150, 100), (1, 1, 0, f32(0.11))))
    half = a.add(View(5, (360, 20, 140, 260), (0, 1, 0, 1), alpha=0.5))
    half.add(View(6, (20, 20, 100, 100), (1, 0, 0, 0.5)))
    a.add(View(7, (sliding_x(frames), 150, 60, 60), (1, 0.5, 0, 1)))
    b = root.add(View(8, (40, 380, 520, 400), (0.3, 0.2, 0.4, 1)))
    b.add(View(9, (60, 60, 160, 80), (0, 0.8, 0.8, 1), transform=rotation(0.5)))
    b.add(View(10, (300, 60, 120, 80), (0.9, 0.9, 0.9, 1), transform=scale(1.5, 0.5)))
    tp = b.add(View(11, (100, 220, 200, 120), (0.5, 0.5, 0, 1), transform=rotation(-0.3)))
    tp.add(View(12, (20, 20, 60, 40), (0, 0, 1, 1), transform=scale(0.5, 2)))
    hid = b.add(View(13, (350, 220, 120, 120), (1, 0, 1, 1), hidden=True))
    hid.add(View(14, (10, 10, 50, 50), (1, 1, 1, 1)))
    return root


# Affine matrices as (a, b, c, d, tx, ty) mapping (x, y) to (a x + c y + tx, b x + d y + ty).
def mul(m, n):
    """m followed on the right by n (m x n): n is applied first."""
    a, b, c, d, tx, ty = m
    na, nb, nc, nd, ntx, nty = n
    return (a * na + c * nb, b * na + d * nb, a * nc + c * nd, b * nc + d * nd, a * ntx + c * nty + tx,
            b * ntx + d * nty + ty)


def translate(m, x, y):
    return mul(m, (1, 0, 0, 1, x, y))


def local(t):
    a, b, c, d, tx, ty = t
    # The rows of the local matrix are (a, b) and (c, d): as a column-vector matrix its columns are (a, c), (b, d).
    return translate((a, c, b, d, 0, 0), tx, ty)


def apply(m, x, y):
    a, b, c, d, tx, ty = m
    return a * x + c * y + tx, b * x + d * y + ty


def screen_rect(frame, m, identity):
    x, y, w, h = frame
    if identity:
        return (x, y, w, h)
    X0, Y0 = (int(v) for v in apply(m, x, y))
    X1, Y1 = (int(v) for v in apply(m, x + w, y + h))
    Xc, Yc = (int(v) for v in apply(m, x + w / 2, y + h / 2))
    width, height = abs(X1 - X0), abs(Y1 - Y0)
    return (Xc - width / 2, Yc - height / 2, width, height)


def fill_quad(img, corners, colour, alpha):
    """Blends the colour over the pixels whose centres lie inside the convex quad."""
    ys = [p[1] for p in corners]
    mask = Image.new("L", img.size, 0)
    draw = ImageDraw.Draw(mask)
    edges = list(zip(corners, corners[1:] + corners[:1]))
    for py in range(max(0, math.floor(min(ys))), min(H, math.ceil(max(ys)) + 1)):
        yc = py + 0.5
        xs = []
        for (x0, y0), (x1, y1) in edges:
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        if len(xs) < 2:
            continue
        left, right = min(xs), max(xs)
        first, last = math.ceil(left - 0.5), math.ceil(right - 0.5) - 1
        first, last = max(first, 0), min(last, W - 1)
        if first <= last:
            draw.line([(first, py), (last, py)], fill=255)
    solid = Image.new("RGB", img.size, tuple(round(c * 255) for c in colour[:3]))
    blended = Image.blend(img, solid, alpha)
    img.paste(Image.composite(blended, img, mask))


def render(img, view, parent_m, parent_alpha, rects, identity_chain):
    if view.hidden:
        return
    x, y, w, h = view.frame
    mx, my = x + w / 2, y + h / 2
    m = translate(mul(translate(parent_m, mx, my), local(view.transform)), -mx, -my)
    identity = m == (1, 0, 0, 1, 0, 0)
    rects[view.tag] = screen_rect(view.frame, m, identity)
    alpha = view.alpha * parent_alpha
    if view.colour[3] > f32(0.1):
        fx, fy, fw, fh = (int(v) for v in view.frame)
        corners = [apply(m, fx, fy), apply(m, fx + fw, fy), apply(m, fx + fw, fy + fh), apply(m, fx, fy + fh)]
        fill_quad(img, corners, view.colour, view.colour[3] * alpha)
    inner = translate(m, x, y)
    for child in view.children:
        render(img, child, inner, alpha, rects, identity_chain)


def all_views(view):
    yield view
    for c in view.children:
        yield from all_views(c)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", type=int, default=0)
    parser.add_argument("--out", required=True)
    parser.add_argument("--dump", help="uikit-demo --dump output to check")
    args = parser.parse_args()
    root = scene(args.frames)
    img = Image.new("RGB", (W, H), (0, 0, 0))
    rects = {}
    render(img, root, (1, 0, 0, 1, 0, 0), 1.0, rects, True)
    img.save(args.out)
    if not args.dump:
        return 0
    # Views never drawn keep the frame their setter stored.
    for v in all_views(root):
        rects.setdefault(v.tag, tuple(v.frame))
    worst, seen = 0.0, set()
    for line in open(args.dump):
        parts = line.split()
        if len(parts) != 5:
            continue
        tag, got = int(parts[0]), [float(p) for p in parts[1:]]
        seen.add(tag)
        want = rects.get(tag)
        if want is None:
            print("dump: unknown tag %d" % tag)
            return 1
        diff = max(abs(g - w) for g, w in zip(got, want))
        worst = max(worst, diff)
        # Whole-pixel truncations of single-precision sums may land one pixel apart.
        if diff > 1.0:
            print("dump: tag %d is %s, the rules give %s" % (tag, got, want))
            return 1
    if seen != set(rects):
        print("dump: tags %s missing" % sorted(set(rects) - seen))
        return 1
    print("dump: %d rectangles agree (largest difference %g px)" % (len(seen), worst))
    return 0


if __name__ == "__main__":
    sys.exit(main())
