#!/usr/bin/python3
"""Checks the shots tests/e2e/play.py took of a game.

    python3 tests/e2e/check_shots.py W

Each W/shots/NAME.png has the dump of the screens taken with it (NAME.dump): every image view drawn on top and
opaque there is cut out of the shot and compared with its PNG file scaled to its rectangle, as the screens'
harness compares them (tests/screens/on_screen.py: ImageMagick's compare, -fuzz 10 %, at most 2 % of the pixels
differing). The turn shots in W/turns are checked against the board's geometry by
tests/board/check_board_shots.py. Prints the mismatches, then "shots S, mismatches M" (a shot counts once, with
all its views); exits 1 when a shot mismatched or there was none.
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "screens"))

import on_screen  # noqa: E402

# Views that draw over their own picture (a sheen sweeping, a rim around a token): not the picture alone.
SKIP = ("SheenView", "RoundedImageView")


def inside(inner, outer):
    x, y, w, h = inner
    X, Y, W, H = outer
    return x >= X - 0.5 and y >= Y - 0.5 and x + w <= X + W + 0.5 and y + h <= Y + H + 0.5


def drop_clipped(dump):
    """A scroll view draws its content through a scissor of its own rectangle, and a special container caches its
    sub-tree in a picture of its own size: a view outside either, in part or wholly, is not drawn there as its
    picture (the house rules' last rows under the window's edge; an empty dock's end caps, never laid out, left
    over its container's corner), so it is left out as a hidden one is."""
    for screen in dump.screens:
        for view in dump.views(screen):
            parent = view.parent
            while parent:
                if ("ScrollView" in parent.cls or parent.cls == "SpecialView") and not inside(view.window, parent.window):
                    view.hidden = True
                    break
                parent = parent.parent


class Shot:
    """What check_images reads of a game: the display's size, where to put its crops, and the failures."""

    def __init__(self, work, width, height):
        self.work, self.width, self.height = work, width, height
        self.count = 0
        self.failures = []


def check_one(folder, name, index):
    """(good, total, failures) of the image views of folder/NAME.png against folder/NAME.dump."""
    from PIL import Image
    with Image.open(os.path.join(folder, name + ".png")) as picture:
        width, height = picture.size
    dump = on_screen.Dump(os.path.join(folder, name + ".dump"))
    drop_clipped(dump)
    shot = Shot(os.path.join(folder, "crops"), width, height)
    shot.count = index
    os.makedirs(shot.work, exist_ok=True)
    screens = [s for s in dump.screens if s != "Background"] or list(dump.screens)
    good, total = on_screen.check_images(shot, dump, screens, os.path.join(folder, name + ".png"), SKIP)
    return good, total, shot.failures


def shot_matches(folder, name):
    """Whether every image view of one shot matches its picture (play.py retakes a shot that does not)."""
    good, total, _ = check_one(folder, name, 0)
    return good == total


def check_screens(folder):
    shots = mismatches = 0
    names = sorted(n[:-4] for n in os.listdir(folder) if n.endswith(".png") and not n.startswith("image-"))
    for index, name in enumerate(names):
        if not os.path.exists(os.path.join(folder, name + ".dump")):
            continue
        shots += 1
        good, total, failures = check_one(folder, name, index)
        print(f"{name}: images {good}/{total}")
        if good != total:
            mismatches += 1
            for failure in failures:
                print(f"  {failure}")
    return shots, mismatches


def check_turns(folder):
    if not os.path.exists(os.path.join(folder, "shots.txt")):
        return 0, 0
    out = subprocess.run([sys.executable, os.path.join(ROOT, "tests", "board", "check_board_shots.py"), folder],
                         capture_output=True, text=True)
    for line in out.stdout.splitlines():
        if not line.startswith("shots "):
            print(f"  {line}")
    found = re.search(r"^shots (\d+), mismatches (\d+)$", out.stdout, re.M)
    if not found:
        # The checker itself failed (a Python without numpy, say): its last words say why.
        print(f"  check_board_shots.py failed: {(out.stderr.strip().splitlines() or ['no output'])[-1]}")
    return (int(found.group(1)), int(found.group(2))) if found else (0, 1)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    work = sys.argv[1]
    shots, mismatches = check_screens(os.path.join(work, "shots")) if os.path.isdir(
        os.path.join(work, "shots")) else (0, 0)
    turns, turn_mismatches = check_turns(os.path.join(work, "turns"))
    print(f"turn shots {turns}, mismatches {turn_mismatches}")
    shots += turns
    mismatches += turn_mismatches
    print(f"shots {shots}, mismatches {mismatches}")
    return 0 if shots and not mismatches else 1


if __name__ == "__main__":
    sys.exit(main())
