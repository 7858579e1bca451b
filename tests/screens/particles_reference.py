#!/usr/bin/python3
"""The reference of uikit-demo's particles scene.

--write-effect F writes the fixture effect file: one emitter without random terms (a point shape, no
variances, an interval of 0.0731 s, 0.8 s of life), a uniform acceleration, an alpha ramp and a two-picture
flipbook at 10 frames a second. --out P.png simulates that effect for the given number of 1/30 s steps the way
the game's particle rules say (single-precision arithmetic, ages in whole milliseconds of 33 a step, effectors
before the step, velocity before position) and draws the live particles with Pillow and numpy over the
scene's background, each picture at its size, centred on the particle, linearly filtered at its sub-pixel
place and faded by the particle's alpha.
"""

import argparse
import struct

import numpy as np
from PIL import Image

W, H = 600, 1024
STEP = np.float32(0.033333335)
BACKGROUND = (0.1, 0.1, 0.2)

RATE = np.float32(0.0731)
LIFETIME_MS = 800
POSITION = (np.float32(0.5), np.float32(0.25))
ACCELERATION = (np.float32(0.3), np.float32(1.4))
ALPHA_RAMP = (np.float32(0.2), np.float32(0.7), np.float32(1.0), np.float32(0.2))
FPS = np.float32(10)
PICTURES = ["particle_coin_000", "particle_coin_002"]


def effect_bytes():
    def f32(*values):
        return b"".join(struct.pack("<f", float(v)) for v in values)

    def string(text):
        data = text.encode()
        return struct.pack("<h", len(data)) + data

    out = struct.pack("<H", 1)
    out += struct.pack("<i", 0)  # emitter id
    out += f32(RATE, 0, 0, 0, 0, 0)  # interval and its spread, duration 0 (endless) and spread, no delay
    out += struct.pack("<i", 0)  # loops
    out += struct.pack("<I", 0)  # point shape, no parameters
    out += f32(POSITION[0], POSITION[1], 0, 0, LIFETIME_MS / 1000.0, FPS)
    out += struct.pack("<H", len(PICTURES)) + b"".join(string(p) for p in PICTURES)
    out += struct.pack("<H", 2)
    out += struct.pack("<Ii", 0, 0) + f32(*ACCELERATION)
    out += struct.pack("<Ii", 4, 1) + f32(*ALPHA_RAMP)
    return out


def ramp(age, t0, t1, v0, v1):
    if t0 > age:
        return v0
    if age > t1:
        return v1
    t = np.float32((age - t0) / (t1 - t0))
    return np.float32(v1 * t + (np.float32(1) - t) * v0)


class Particle:
    def __init__(self):
        self.x, self.y = POSITION
        self.vx = self.vy = np.float32(0)
        self.ax = self.ay = np.float32(0)
        self.alpha = np.float32(1)
        self.age = 0  # ms
        self.frame = -1


def simulate(steps):
    ms_per_frame = int(np.float32(np.float32(1) / FPS) * np.float32(1000))
    timer = np.float32(0)
    live = []
    for _ in range(steps):
        timer = np.float32(timer - STEP)
        while timer <= 0:
            live.append(Particle())
            timer = np.float32(timer + RATE)
        for p in live:  # the effectors, in file order
            p.ax = np.float32(p.ax + ACCELERATION[0])
            p.ay = np.float32(p.ay + ACCELERATION[1])
        for p in live:
            age = np.float32(np.float32(p.age) / np.float32(1000))
            p.alpha = ramp(age, *ALPHA_RAMP)
        for p in live:
            p.vx = np.float32(p.vx + np.float32(p.ax * STEP))
            p.vy = np.float32(p.vy + np.float32(p.ay * STEP))
            p.x = np.float32(p.x + np.float32(p.vx * STEP))
            p.y = np.float32(p.y + np.float32(p.vy * STEP))
            p.ax = p.ay = np.float32(0)
            p.age += int(np.float32(STEP * np.float32(1000)))
            p.frame = (p.age // ms_per_frame) % len(PICTURES)
        live = [p for p in live if p.age <= LIFETIME_MS]
    return live


def sample(sprite, u, v):
    """The sprite (h x w x 4 floats) linearly filtered at texel coordinates u, v (texel centres at + 0.5)."""
    h, w = sprite.shape[:2]
    x = np.clip(u - 0.5, 0, w - 1)
    y = np.clip(v - 0.5, 0, h - 1)
    x0 = np.floor(x).astype(int)
    y0 = np.floor(y).astype(int)
    x1 = np.minimum(x0 + 1, w - 1)
    y1 = np.minimum(y0 + 1, h - 1)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    top = sprite[y0, x0] * (1 - fx) + sprite[y0, x1] * fx
    bottom = sprite[y1, x0] * (1 - fx) + sprite[y1, x1] * fx
    return top * (1 - fy) + bottom * fy


def draw(particles, bundle):
    canvas = np.empty((H, W, 3), dtype=np.float64)
    canvas[:] = [c * 255 for c in BACKGROUND]
    sprites = [np.asarray(Image.open(f"{bundle}/{name}.png").convert("RGBA"), dtype=np.float64) for name in PICTURES]
    for p in particles:
        sprite = sprites[p.frame]
        h, w = sprite.shape[:2]
        cx = np.float32(p.x * np.float32(W))
        cy = np.float32(p.y * np.float32(H))
        ox = float(np.float32(cx - np.float32(w / 2)))
        oy = float(np.float32(cy - np.float32(h / 2)))
        # The pixels whose centres lie in the quad.
        x_lo, x_hi = int(np.ceil(ox - 0.5)), int(np.ceil(ox + w - 0.5))
        y_lo, y_hi = int(np.ceil(oy - 0.5)), int(np.ceil(oy + h - 0.5))
        x_lo, y_lo = max(x_lo, 0), max(y_lo, 0)
        x_hi, y_hi = min(x_hi, W), min(y_hi, H)
        if x_lo >= x_hi or y_lo >= y_hi:
            continue
        xs, ys = np.meshgrid(np.arange(x_lo, x_hi) + 0.5 - ox, np.arange(y_lo, y_hi) + 0.5 - oy)
        texel = sample(sprite, xs, ys)
        a = texel[..., 3:4] / 255 * float(p.alpha)
        region = canvas[y_lo:y_hi, x_lo:x_hi]
        canvas[y_lo:y_hi, x_lo:x_hi] = texel[..., :3] * a + region * (1 - a)
    return Image.fromarray(np.clip(np.rint(canvas), 0, 255).astype(np.uint8), "RGB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--write-effect", help="where the fixture effect file goes")
    parser.add_argument("--bundle", help="the UI pack's ui.bundle folder, for the pictures")
    parser.add_argument("--steps", type=int, help="simulation steps before the picture")
    parser.add_argument("--out", help="the reference PNG")
    args = parser.parse_args()
    if args.write_effect:
        with open(args.write_effect, "wb") as f:
            f.write(effect_bytes())
    if args.out:
        draw(simulate(args.steps), args.bundle).save(args.out)


if __name__ == "__main__":
    main()
