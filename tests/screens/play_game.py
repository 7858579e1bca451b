#!/usr/bin/env python3
"""A whole game with the scripted person at seat 0, once behind the headless double and once on the real screens
answered through the X pointer, each to game over from the same seed, and the controller's answers of the two
compared.

    xvfb-run -a python3 tests/screens/play_game.py --seed S [--bin build/bin] [--out DIR] [--minutes M]

Each run prints "game over: turns T, clicks C"; then "answers: ids N, mismatches M" over the ids either run
answered, leaving out the ids the real screens answer and the double does not by their nature (each HUD load's
10263; the tutorial's pointer records and presses 10016, 10017, 10347, 10348), which are listed. A mismatching
id is listed with both counts. Exits 0 when both runs reached game over and nothing mismatched.

A long run (tens of minutes): a command, not a ctest test. The person throws from the dock in both runs.
"""

import argparse
import csv
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from person_driver import PersonGame, game_env  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Answered on the real screens only: a HUD load's, the tutorial's pointer records and presses.
REAL_ONLY = {10263: "per HUD load", 10016: "tutorial pointer record", 10017: "tutorial pointer record",
             10347: "tutorial swipe", 10348: "tutorial swipe"}


def run(args, name, screens):
    folder = os.path.join(args.out, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    answers = os.path.join(folder, "answers.csv")
    options = ["--autoplay", "4", "--human-seat", "0", "--person", "dock", "--seed", str(args.seed),
               "--frame-step", "0.1", "--draw-every", "4", "--screens", screens, "--answers", answers]
    game = PersonGame(os.path.join(args.bin, "quorvane"), options, os.path.join(folder, "game.txt"),
                      env=game_env(folder))
    status = game.wait(args.minutes * 60)
    over = game.matching(r"^game over: turns \d+")
    turns = over[-1].split()[3].rstrip(",") if over else "?"
    print(f"{name}: game over: turns {turns}, clicks {game.clicks}" if over else
          f"{name}: no game over (status {status}, {game.failure or 'see ' + folder + '/game.txt'})")
    counts = {}
    if os.path.exists(answers):
        with open(answers) as f:
            for row in csv.DictReader(f):
                counts[int(row["id"])] = int(row["count"])
    return bool(over) and status == 0 and not game.failure, counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "test-tmp", "screens", "play-game"))
    parser.add_argument("--minutes", type=float, default=60)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, *sys.argv])
    double_ok, double = run(args, "double", "double")
    real_ok, real = run(args, "real", "real")
    ids = sorted(set(double) | set(real))
    compared = [i for i in ids if i not in REAL_ONLY]
    mismatches = [i for i in compared if double.get(i, 0) != real.get(i, 0)]
    print(f"answers: ids {len(compared)}, mismatches {len(mismatches)}")
    for i in sorted(REAL_ONLY):
        print(f"  difference {i} ({REAL_ONLY[i]}): double {double.get(i, 0)}, real {real.get(i, 0)}")
    for i in mismatches:
        print(f"  mismatch {i}: double {double.get(i, 0)}, real {real.get(i, 0)}")
    sys.exit(0 if double_ok and real_ok and not mismatches else 1)


if __name__ == "__main__":
    main()
