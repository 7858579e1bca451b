#!/usr/bin/python3
"""The board's printed names and prices follow the language, also when it changes in the middle of a game.

    board_language.py BIN_DIR WORK_DIR

Two games of the same seed, each held at the person's first turn on the real screens (on_screen.py's Game):
one started in English, then switched to French and back through the options' language hook, and one started in
French. Where the English and the French-from-the-start frames differ on the board's rows (its lettering), the
frame switched to French must look like the French one and the frame switched back like the English one. Prints "lettering: french P %, english again Q %" (the share of those pixels that match) and exits 1 below
90 %.
"""

import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screens"))
import on_screen as screens  # noqa: E402

FRENCH, ENGLISH = 2, 0
OPTIONS = ["--autoplay", "4", "--human-seat", "0", "--seed", "3", "--frame-step", "0.05"]
DIFFERENT = 60  # summed channel difference that tells lettering from paper
LIKE = 30       # and the most a matching pixel may differ by
WANTED = 0.90


def first_turn(bin_dir, work, extra=()):
    game = screens.Game(bin_dir, work, "1024x600", OPTIONS + list(extra), own_server=True)

    def prompt(d):
        box = d.outlet("InGame", "m_pBox")
        return box.shown() and box.opacity() > 0.99

    game.wait_for("InGame", screens.STARTUP_SECONDS, until=prompt)
    screens.still(game, "InGame", "m_pDock")
    return game


def frame(game, name):
    game.command("idle")
    path = os.path.join(game.work, name + ".png")
    game.command(f"shot {path}")
    return np.asarray(Image.open(path).convert("RGB"), dtype=int)


def switched(game, language, name):
    game.command(f"language {language}")
    # The HUD shows the new language once it has been made again; the board has changed with the same event.
    return frame(game, name)


# The board's side rows and its far row in the opening overview at 1024 x 600 (x0, y0, x1, y1): clear of the
# player bar, the dock, the prompt, the fly-ins over the middle, the dice and the tokens on the start.
BOARD_ROWS = [(228, 230, 322, 505), (700, 230, 792, 505), (270, 100, 752, 160)]


def on_board(shape):
    mask = np.zeros(shape[:2], bool)
    for x0, y0, x1, y1 in BOARD_ROWS:
        mask[y0:y1, x0:x1] = True
    return mask


def share_like(got, want, other):
    """Of the board's pixels where want and other differ, the share where got is like want."""
    differ = (np.abs(want - other).sum(axis=2) > DIFFERENT) & on_board(want.shape)
    like = np.abs(got - want).sum(axis=2) <= LIKE
    count = int(differ.sum())
    return (int((differ & like).sum()) / count if count else 0.0), count


def main():
    bin_dir, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    games = []
    try:
        games.append(first_turn(bin_dir, os.path.join(work, "french"), ["--language", str(FRENCH)]))
        french = frame(games[-1], "french")
        games.append(first_turn(bin_dir, os.path.join(work, "english")))
        english = frame(games[-1], "english")
        to_french = switched(games[-1], FRENCH, "to-french")
        to_english = switched(games[-1], ENGLISH, "to-english")
    except screens.Failure as failure:
        print(f"lettering: {failure}")
        return 1
    finally:
        for game in games:
            game.close()
    a, count = share_like(to_french, french, english)
    b, _ = share_like(to_english, english, french)
    print(f"lettering: french {100 * a:.1f} %, english again {100 * b:.1f} % of {count} pixels")
    if count < 2000:
        print("lettering: the English and French frames hardly differ; the French game is not in French")
        return 1
    return 0 if a >= WANTED and b >= WANTED else 1


if __name__ == "__main__":
    sys.exit(main())
