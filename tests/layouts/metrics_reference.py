#!/usr/bin/python3
"""The start-up layouts' computed frames, worked out here in single precision, against layout-dump.

The splash, background and main menu layouts place some views by the display's sides (read unsigned, computed
signed) or by the engine's screen. This script computes those frames from the formulas alone, in numpy.float32
where the builders store floats and in Python's integers and doubles where they compute whole numbers and halves,
for every display W x H with W from 480 to 2048 in steps of 8 against H of 600, 768, 800 and 1280 (the sides the
special rules turn on), both ways round; then it runs one `layout-dump --batch` over the same displays and
compares each computed frame, printed as the tool prints numbers (%g), with the frame the tool reports for the
view of that tag. It prints the first mismatches and "mismatches N"; the exit status is 0 only for N = 0.

  metrics_reference.py --tool build/bin/layout-dump
"""

import argparse
import re
import subprocess
import sys

import numpy as np

f32 = np.float32

SIDES = [600, 768, 800, 1280]
LINE = re.compile(r"^( *)(\S+) tag=(-?\d+) frame=\(([^)]*)\)")
HEADER = re.compile(r"^layout (\S+) controller \S+ root \S+ display (\d+)x(\d+) orientation (\d+)$")


def displays():
    out = []
    for w in range(480, 2049, 8):
        for h in SIDES:
            out.append((w, h))
            out.append((h, w))
    return sorted(set(out))


def rect(x, y, w, h):
    return tuple(f32(v) for v in (x, y, w, h))


def half(v):
    # A whole number halved in double and stored as a float.
    return f32(v / 2.0)


def portrait_sides(W, H):
    S, L = min(W, H), max(W, H)
    if L == 1280:
        L = L + S - 800
        S = 800
    return S, L


def landscape_sides(W, H):
    S, L = min(W, H), max(W, H)
    if S == 800:
        S = S + L - 1280
        L = 1280
    return S, L


def splash(W, H):
    S, L = portrait_sides(W, H)
    small = S == 600
    return {
        "root": rect(0, 0, S, L),
        13: rect(0, 0, S, 37),
        3: rect(0, 616, 600, 161),
        21: rect(half(S - 728), 380 if small else 511, 728, 85),
        20: rect(0, 0, 600, 1024) if small else rect(half(S - 1280), L - 1280, 1280, 1280),
        12: rect(half(S - 479), 52, 479, 316) if small else rect(half(S - 647), 52, 647, 427),
    }


def splash_landscape(W, H):
    S, L = landscape_sides(W, H)
    small = S == 600
    return {
        "root": rect(0, 0, L, S),
        3: rect(0, 616, 600, 161),
        12: rect(half(L - 379), 25, 379, 250) if small else rect(half(L - 511), 25, 511, 337),
        13: rect(0, 0, L, 37),
        20: rect(0, 0, 1024, 600) if small else rect(half(L - 1280), S - 1280, 1280, 1280),
        21: rect(half(L - 728), 241 if small else 328, 728, 85),
    }


def background(W, H):
    S, L = portrait_sides(W, H)
    return {
        "root": rect(0, 0, min(W, H), max(W, H)),
        69: rect(S - 1280, L - 1280, 1280, 1280),
        4: rect(458, -67, 400, 400),
        2: rect(485, 177, 400, 400),
        3: rect(-77, 233, 400, 400),
        5: rect(-256, 0, 1280, 37),
        1: rect(41, 485, 400, 400),
    }


def background_landscape(W, H):
    S, L = landscape_sides(W, H)
    return {
        "root": rect(0, 0, 1024, 768),
        69: rect(L - 1280, S - 1280, 1280, 1280) if S > 600 else rect(0, S - 929, 1024, 1024),
        4: rect(-700, -700, 400, 400),
        2: rect(307, 188, 400, 400),
        3: rect(673, 118, 400, 400),
        5: rect(0, 0, 1280, 37),
        1: rect(41, 56, 400, 400),
    }


def main_menu(W, H):
    # The engine's screen, signed; the taller side is the long one.
    w, h = W, H
    S, L = (w, h) if h > w else (h, w)
    if L == 1280:
        L = L + S - 800
        S = 800
    F = f32(int(S / 5))
    T = f32(int(S / 3))
    Y = f32(L - 128)
    M = f32(300) - T
    two = f32(2)
    small = S <= 600
    return {
        "root": rect(0, 0, S, L),
        123: rect(f32(204) - M / two, 392, 209, 284),
        125: rect(two * T - M / two - f32(125), 400, 209, 284),
        126: rect(T - M / two + f32(201), 400, 209, 284),
        120: rect(-M / two, 451, 300, 225),
        110: rect(T - M / two, 441, 300, 225),
        130: rect(two * T - M / two, 441, 300, 225),
        60: rect((F - f32(64)) / two, Y, 128, 128),
        50: rect(F + F / two, Y, 128, 128),
        40: rect(two * F + F / two + f32(30), Y, 128, 128),
        20: rect(f32(4) * F + (F - f32(61)) / two, Y, 128, 128),
        600: rect(S - 295, L - 366, 307, 220),
        69: rect(0, L - 121, 1024, 121),
        # (The sheen in it, tag 201, is placed by its own sweep once it has a parent.)
        200: rect(209, 225, 382, 106) if small else rect(229, 248, 452, 106),
        4: rect(6, -27, 580, 383) if small else rect(6, -27, 647, 427),
    }


def main_menu_landscape(W, H):
    S, L = landscape_sides(W, H)
    C = f32(L // 5)
    two = f32(2)
    bottom = f32(S - 128)

    def button(w, iw, ih):
        return rect(0, 20, w, f32(w) / f32(iw) * f32(ih))

    return {
        "root": rect(0, 0, L, S),
        1: rect(0, 0, L, S),
        50: rect(C + f32(30) + C / two, bottom, 100, 128),
        51: rect(-20, 95, 143, 40),
        52: button(100, 77, 70),
        40: rect(two * C + f32(100) + C / two, bottom, 100, 128),
        41: rect(-15, 95, 143, 40),
        42: button(100, 86, 71),
        30: rect(f32(3) * C + (C - f32(100)) / two, bottom, 100, 128),
        31: rect(-20, 95, 143, 40),
        32: button(100, 75, 70),
        4: rect(f32(L - 543), 26.5, 501, 335),
        20: rect(f32(4) * C + (C - f32(80)) / two, bottom, 80, 128),
        21: rect(-25, 95, 143, 40),
        22: button(80, 61, 74),
        60: rect((C - f32(90)) / two, bottom, 90, 128),
        61: rect(-20, 95, 143, 40),
        62: button(90, 64, 69),
        69: rect(0, S - 121, 1280, 121),
        200: rect(L - 389, 242, 311, 80),
        600: rect(L - 301, S - 399, 307, 220),
    }


LAYOUTS = {
    "xibSplashScreen": splash,
    "xibSplashScreenL": splash_landscape,
    "xibBackground": background,
    "xibBackgroundL": background_landscape,
    "xibMainMenu": main_menu,
    "xibMainMenuL": main_menu_landscape,
}


def text(frame):
    return ", ".join("%g" % float(v) for v in frame)


def parse(output):
    """{(layout, W, H): {"root": frame, tag: [frames...]}} from the batch's dumps."""
    trees = {}
    current = None
    for line in output.splitlines():
        header = HEADER.match(line)
        if header:
            current = {}
            trees[(header.group(1), int(header.group(2)), int(header.group(3)))] = current
            continue
        m = LINE.match(line)
        if not m or current is None:
            continue
        frame = m.group(4)
        if not m.group(1):
            current["root"] = [frame]
        current.setdefault(int(m.group(3)), []).append(frame)
    return trees


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    args = parser.parse_args()
    sizes = displays()
    batch = "".join(f"{name} {w}x{h}\n" for w, h in sizes for name in LAYOUTS)
    run = subprocess.run([args.tool, "--batch", "-", "--design"], input=batch, capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        print("metrics_reference: layout-dump failed")
        return 1
    trees = parse(run.stdout)
    mismatches = compared = 0
    for w, h in sizes:
        for name, formula in LAYOUTS.items():
            tree = trees.get((name, w, h))
            for key, frame in formula(w, h).items():
                want = text(frame)
                got = tree.get(key, []) if tree is not None else []
                compared += 1
                # One view of the tag, at the computed frame.
                if got != [want]:
                    mismatches += 1
                    if mismatches <= 20:
                        print(f"{name} {w}x{h} tag {key}: layout-dump {got}, computed ({want})")
    print(f"{len(sizes)} displays, {compared} frames compared")
    print(f"mismatches {mismatches}")
    return 0 if mismatches == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
