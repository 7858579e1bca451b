#!/usr/bin/python3
"""A numpy model of the card generator's scaling, written from its formulas alone.

Reads a file of cases, each "sw sh tw th exact" followed by sw * sh source pixels (32-bit, decimal, row by row);
prints each case's tw * th target pixels, one a line, case after case. Bytes are the pixel's four 8-bit channels, treated alike."""

import sys

import numpy as np


def channels(p):
    return np.stack([(p >> s) & 0xFF for s in (0, 8, 16, 24)], axis=-1).astype(np.uint32)


def pack(c):
    c = c.astype(np.uint32)
    return c[..., 0] | (c[..., 1] << 8) | (c[..., 2] << 16) | (c[..., 3] << 24)


def box2(a, b):
    return ((a >> 1) & 0x7F7F7F7F) + ((b >> 1) & 0x7F7F7F7F)


def box4(a, b, c, d):
    return box2(box2(a, d), box2(b, c))


def scale(sw, sh, src, tw, th, exact):
    src = src.reshape(sh, sw)
    if tw * 2 == sw and th * 2 == sh:
        a, b, c, d = src[0::2, 0::2], src[0::2, 1::2], src[1::2, 0::2], src[1::2, 1::2]
        if not exact:
            return box4(a, b, c, d)
        total = sum(channels(x).astype(np.float32) for x in (a, b, c, d))
        return pack(np.trunc(total * np.float32(0.25)))
    if tw * 4 == sw and th * 4 == sh:
        quads = [[box4(src[y::4, x::4], src[y::4, x + 1::4], src[y + 1::4, x::4], src[y + 1::4, x + 1::4])
                  for x in (0, 2)] for y in (0, 2)]
        return box4(quads[0][0], quads[0][1], quads[1][0], quads[1][1])
    sx = np.float32(sw - 1)
    sy = np.float32(sh - 1)
    if tw > 1:
        sx = np.float32(sx / np.float32(tw - 1))
    if th > 1:
        sy = np.float32(sy / np.float32(th - 1))
    fy = (np.arange(th, dtype=np.float32) * sy).astype(np.float32)
    fx = (np.arange(tw, dtype=np.float32) * sx).astype(np.float32)
    y0 = np.minimum(fy.astype(np.int64), sh - 1)
    x0 = np.minimum(fx.astype(np.int64), sw - 1)
    y1 = np.minimum(y0 + 1, sh - 1)
    x1 = np.minimum(x0 + 1, sw - 1)
    a = src[y0][:, x0]
    b = src[y0][:, x1]
    c = src[y1][:, x0]
    d = src[y1][:, x1]
    if sx < 1 and sy < 1:
        one = np.float32(1)
        v = [channels(x).astype(np.float32) / np.float32(255) for x in (a, b, c, d)]
        gy = (fy - y0.astype(np.float32)).astype(np.float32)[:, None, None]
        gx = (fx - x0.astype(np.float32)).astype(np.float32)[None, :, None]
        blend = (v[3] * gx + v[2] * (one - gx)) * gy + (v[1] * gx + v[0] * (one - gx)) * (one - gy)
        return pack(np.clip(np.trunc(blend * np.float32(255)), 0, 255))
    rows_differ = (y0 != y1)[:, None]
    cols_differ = (x0 != x1)[None, :]
    if not exact:
        return np.where(rows_differ & cols_differ, box4(a, b, c, d),
                        np.where(rows_differ, box2(a, c), np.where(cols_differ, box2(a, b), a)))
    ca, cb, cc, cd = (channels(x).astype(np.float32) for x in (a, b, c, d))
    rd, cdiff = rows_differ[..., None], cols_differ[..., None]
    four = (ca + cb + cc + cd) / np.float32(4)
    across = (ca + cb) / np.float32(2)
    down = (ca + cc) / np.float32(2)
    avg = np.where(rd & cdiff, four, np.where(rd, down, np.where(cdiff, across, ca)))
    return pack(np.trunc(avg))


def main():
    values = np.array(open(sys.argv[1]).read().split(), dtype=np.int64)
    i = 0
    while i < len(values):
        sw, sh, tw, th, exact = (int(v) for v in values[i:i + 5])
        src = values[i + 5:i + 5 + sw * sh].astype(np.uint32)
        i += 5 + sw * sh
        out = scale(sw, sh, src, tw, th, exact != 0)
        sys.stdout.write("\n".join(str(int(v)) for v in out.reshape(-1)) + "\n")


if __name__ == "__main__":
    main()
