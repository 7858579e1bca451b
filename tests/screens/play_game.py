#!/usr/bin/env python3
"""A whole game with the scripted person at seat 0, once behind the headless double and once on the real screens
answered through the X pointer, each to game over from the same seed, and the controller's answers of the two
compared.

    xvfb-run -a python3 tests/screens/play_game.py --seed S [--bin build/bin] [--out DIR] [--minutes M]

Each run prints "game over: turns T, clicks C"; then "answers: ids N, mismatches M" over the ids either run
answered, leaving out the ids the real screens answer and the double does not by their nature (each HUD load's
10263 and, as a loaded screen takes the display's orientation, the two 10269 of its turn; the tutorial's pointer
records and presses 10016, 10017, 10347, 10348; the drawn main menu's 10034 and its mode icons' 10179 to 10181
before the game), which are listed, and counting one 10265 more for each HUD load during the game (the dock icons
the controller sends it). A mismatching id is listed with both counts. On the real screens the person leaves the
ended game through the heat map and the statistics' main-menu button (the controller's 10384, printed with what
else it answered after game over), and the run ends at the main menu; the first tutorial page, heat map and
statistics he saw (--looks) are checked as tests/screens/on_screen.py checks a screen, each printing "NAME frames
F/F images I/I". Exits 0 when both runs reached game over and ended with status 0, the real one left by 10384,
nothing mismatched and every screen looked at matched.

A long run (tens of minutes): a command, not a ctest test. The person throws from the dock in both runs.

    xvfb-run -a python3 tests/screens/play_game.py --seed S --people [--resign-turn T]

plays instead, on the real screens, two games of two people (seats 1 and 2) and a computer player, one after the
other on the same data folder: at one device passed round, then at the table (--tabletop). Both are set up for a
short game as the house rules allow: two streets dealt each, the lowest starting money, no money for passing Go.
In each the first person's errands buy, bid, build and, first of all, offer the other person cash for a street
through the trade partner chooser (at the table by a tap on the other's box), which the other takes; at the table
one of them resigns at the first of their turns from turn T (default 20) and is announced as resigning. Each game
is played to its game-over screens and left by the statistics' main-menu button, its save gone ("main menu: saved
games 0"), and the statistics it showed count it: one game, then two. Prints "NAME: game over: turns T, clicks
C", what was traded and announced, and "NAME: statistics: games G" per game; exits 0 when all of it held.
"""

import argparse
import csv
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from person_driver import PersonGame, game_env  # noqa: E402
import on_screen  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Answered on the real screens only: a HUD load's, the tutorial's pointer records and presses.
REAL_ONLY = {10263: "per HUD load", 10269: "per HUD load, its turn into place (two)",
             10016: "tutorial pointer record", 10017: "tutorial pointer record", 10347: "tutorial swipe",
             10348: "tutorial swipe",
             # Before the game: the drawn main menu, which the double has not (its run starts the game from the
             # controller), is shown and asks for the state of its three mode icons as it loads.
             10034: "main menu shown", 10179: "main menu's play icon", 10180: "main menu's table-top icon",
             10181: "main menu's learners' icon"}
# The controller answers a HUD load during a game with the dock's icons, which the screen manager acknowledges: one
# 10265 more per such load (the two HUDs loaded while the program starts find no game).
PER_HUD_LOAD = {10265: 1}


def earlier(folder):
    """A double's run made before (same program and seed): its answers and how it ended."""
    counts = {}
    with open(os.path.join(folder, "answers.csv")) as f:
        for row in csv.DictReader(f):
            counts[int(row["id"])] = int(row["count"])
    with open(os.path.join(folder, "game.txt")) as f:
        over = [line for line in f if re.match(r"^(game over|turn limit): turns \d+", line)]
    print(f"double ({folder}): {over[-1].split(',')[0].strip()}" if over else f"double ({folder}): no game over")
    return bool(over), counts, [], 0


def run(args, name, screens):
    folder = os.path.join(args.out, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    answers = os.path.join(folder, "answers.csv")
    options = ["--autoplay", "4", "--human-seat", "0", "--person", "dock", "--seed", str(args.seed),
               "--frame-step", "0.1", "--draw-every", "4", "--screens", screens, "--answers", answers]
    if args.turns:
        options += ["--turns", str(args.turns)]
    if screens == "real":
        os.makedirs(os.path.join(folder, "looks"))
        options += ["--looks", os.path.join(folder, "looks")]
    env = game_env(folder)
    # The game's logs of where two runs part, one per run in its folder under the name given; each answer's step
    # always (the HUD loads of a game are the 10263 answered once the game has stepped).
    env.setdefault("QUORVANE_ANSWER_STEPS", "steps.txt")
    for log in ("QUORVANE_ANSWER_STEPS", "QUORVANE_RANDOM_LOG"):
        if env.get(log):
            env[log] = os.path.join(folder, os.path.basename(env[log]))
    game = PersonGame(os.path.join(args.bin, "quorvane"), options, os.path.join(folder, "game.txt"), env=env)
    status = game.wait(args.minutes * 60)
    over = game.matching(r"^(game over|turn limit): turns \d+")
    turns = over[-1].split()[3].rstrip(",") if over else "?"
    print(f"{name}: game over: turns {turns}, clicks {game.clicks}" if over else
          f"{name}: no game over (status {status}, {game.failure or 'see ' + folder + '/game.txt'})")
    counts = {}
    if os.path.exists(answers):
        with open(answers) as f:
            for row in csv.DictReader(f):
                counts[int(row["id"])] = int(row["count"])
    looked = [line.split()[1:3] for line in game.matching(r"^looked \w+ ")]
    steps = []
    if os.path.exists(env["QUORVANE_ANSWER_STEPS"]):
        with open(env["QUORVANE_ANSWER_STEPS"]) as f:
            steps = [(int(line.split()[0]), int(line.split()[1])) for line in f]
    # The steps log runs on after game over, when the counts were written: its lines past theirs are how the
    # ended game was left.
    played, after = steps[:sum(counts.values())], steps[sum(counts.values()):]
    loads = sum(1 for step, i in played if i == 10263 and step > 0)
    left = True
    if screens == "real" and over and not args.turns:
        # Through the heat map's back (the statistics come again and ask for their data) and the statistics'
        # main-menu button, ending at the main menu at rest with status 0.
        left = any(i == 10384 for _, i in after) and status == 0
        print(f"{name}: after game over answered {' '.join(str(i) for _, i in after) or 'nothing'}; "
              f"{'left by 10384, ' if left else 'not left by 10384, '}status {status}")
    return bool(over) and status == 0 and not game.failure and left, counts, looked, loads


class Looks:
    """What on_screen.py's checks read of a game: the window's size, the programs and a folder for their work."""

    def __init__(self, bin_dir, work):
        self.bin_dir, self.work, self.display = bin_dir, work, "1024x600"
        self.width, self.height = 1024, 600
        self.count = 0
        self.failures = []


# The screens looked at: their layouts, the views they place themselves and the pictures left out.
OWN = on_screen.own
CENTRED = on_screen.centred
LOOKS = {
    "HeatMap": ("xibHeatMap", {"m_pWindow": CENTRED, "m_pTipPopup": OWN}, ("SheenView", "TipPopup")),
    # The dock captions fit their height to their text.
    "Stats": ("xibStats", {"m_pWindow": CENTRED, "m_pReturnLabel": OWN, "m_pResetLabel": OWN,
                           "m_pDiceStatsLabel": OWN, "m_pInGameDiceStatsLabel": OWN}, ("SheenView",)),
    # The host stands where each page puts him; the overlay is brought in front of every screen but a dialog.
    "Tutorial": ("xibTutorial", {"m_pHostGroup": OWN}, ()),
}
IN_FRONT = {"Tutorial": ("Tutorial", "Dialog")}


def check_looks(args, looked, every=True, folder=None):
    checker = Looks(args.bin, folder or os.path.join(args.out, "real", "looks"))
    seen = set()
    for name, stem in looked:
        if name not in LOOKS:
            continue
        seen.add(name)
        layout, placed, skip = LOOKS[name]
        dump = on_screen.Dump(stem + ".txt")
        if name == "Stats" and any("m_logoImageView" in v.outlets for v in dump.views("Stats")):
            # The logo is drawn at its own size in the middle of its view, which the picture check does not
            # scale for.
            dump.outlet("Stats", "m_logoImageView").image = None
        try:
            frames = on_screen.check_frames(checker, dump, name, layout, placed)
            screens = [s for s in dump.screens if s != "Background"]
            if name in IN_FRONT:
                # Drawn over the screens of later slots: their views do not cover it.
                screens = [s for s in screens if s not in IN_FRONT[name]] + [s for s in screens if s in IN_FRONT[name]]
            images = on_screen.check_images(checker, dump, screens, stem + ".png", skip)
            on_screen.report(checker, name, frames, images)
        except on_screen.Failure as failure:
            checker.failures.append(f"{name}: {failure}")
    for name in sorted(set(LOOKS) - seen) if every else ():
        checker.failures.append(f"{name} never shown at rest")
    for failure in checker.failures:
        print(f"  FAILED {failure}")
    return not checker.failures


def people(args):
    """The two games of two people, on one data folder: at one device, then at the table. True when both held."""
    folder = os.path.join(args.out, "people")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    env = game_env(folder)
    ok = True
    for count, (name, extra) in enumerate((("device", []),
                                            ("table", ["--tabletop", "--resign-turn", str(args.resign_turn)])), 1):
        work = os.path.join(folder, name)
        os.makedirs(os.path.join(work, "looks"))
        # The house rules a group wanting a short game would choose: two streets each dealt at the start (the
        # people have something to trade at once), the lowest starting money and nothing for passing Go, so that
        # rents and taxes soon leave one player standing.
        options = ["--autoplay", "3", "--human-seat", "0,1", "--person", "dock", "--errands", "--starting-properties",
                   "2", "--starting-money", "0", "--go-money", "0", "--seed", str(args.seed), "--frame-step", "0.1",
                   "--draw-every", "4", "--looks", os.path.join(work, "looks")] + extra
        run_env = dict(env)
        # The save, quit and load errand loads from the normal game's list: not at the table.
        if name == "table":
            run_env["QUORVANE_PERSON_SAVE_TURN"] = "100000"
        game = PersonGame(os.path.join(args.bin, "quorvane"), options, os.path.join(work, "game.txt"), env=run_env)
        status = game.wait(args.minutes * 60)
        failures = []
        over = game.matching(r"^game over: turns \d+")
        print(f"{name}: game over: turns {over[-1].split()[3].rstrip(',')}, clicks {game.clicks}" if over else
              f"{name}: no game over (status {status}, {game.failure or 'see ' + work + '/game.txt'})")
        if not over or status != 0 or game.failure:
            failures.append(f"the game did not end well (status {status}, {game.failure})")
        for line in game.matching(r"^person: (he offers .* the other person|the trade with the other person|"
                                  r"announced|seat \d is out)"):
            print(f"{name}: {line[len('person: '):]}")
        if not game.matching(r"^person: the trade with the other person is over: .*, bought$"):
            failures.append("no trade between the two people")
        if name == "table":
            announced = game.matching(r"^person: announced ")
            if not announced or "resigns" not in announced[0]:
                failures.append(f"the resignation was announced as {announced[:1]}")
        if not game.matching(r"^main menu: saved games 0$"):
            failures.append(f"not back at the main menu without saves: {game.matching(r'^main menu: ')}")
        # The statistics seen at the game's end: games won / played, the first row.
        counted = None
        stats = os.path.join(work, "looks", "Stats.txt")
        if os.path.exists(stats):
            value = on_screen.Dump(stats).outlet("Stats", "m_apValueLabel[0]").text or ""
            counted = int(value.split("/")[1]) if "/" in value else None
        print(f"{name}: statistics: games {counted}")
        if counted != count:
            failures.append(f"the statistics count {counted} games, not {count}")
        looked = [line.split()[1:3] for line in game.matching(r"^looked \w+ ")]
        if not check_looks(args, looked, every=False, folder=os.path.join(work, "looks")):
            failures.append("a screen looked at did not match")
        for failure in failures:
            print(f"  FAILED {name}: {failure}")
        ok = ok and not failures
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "test-tmp", "screens", "play-game"))
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--turns", type=int, default=0, help="stop both runs after this many turns (development)")
    parser.add_argument("--real-only", action="store_true", help="the real screens' run alone (development)")
    parser.add_argument("--double-from", help="the double's run folder of an earlier run of the same seed, instead "
                        "of running it again (development)")
    parser.add_argument("--people", action="store_true", help="two games of two people: at one device, at the table")
    parser.add_argument("--resign-turn", type=int, default=20, help="with --people: the table's resignation turn")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, *sys.argv])
    if args.people:
        sys.exit(0 if people(args) else 1)
    double_ok, double, _, _ = ((False, {}, [], 0) if args.real_only else earlier(args.double_from)
                               if args.double_from else run(args, "double", "double"))
    real_ok, real, looked, loads = run(args, "real", "real")
    # A shortened game checks the screens it showed.
    looks_ok = check_looks(args, looked, every=not args.turns)
    ids = sorted(set(double) | set(real))
    compared = [i for i in ids if i not in REAL_ONLY]
    mismatches = [i for i in compared if double.get(i, 0) + PER_HUD_LOAD.get(i, 0) * loads != real.get(i, 0)]
    print(f"answers: ids {len(compared)}, mismatches {len(mismatches)}")
    for i in sorted(REAL_ONLY):
        print(f"  difference {i} ({REAL_ONLY[i]}): double {double.get(i, 0)}, real {real.get(i, 0)}")
    for i in sorted(PER_HUD_LOAD):
        print(f"  difference {i} (+{PER_HUD_LOAD[i]} per HUD load in a game, {loads} loads): double {double.get(i, 0)}, "
              f"real {real.get(i, 0)}")
    for i in mismatches:
        print(f"  mismatch {i}: double {double.get(i, 0)}, real {real.get(i, 0)}")
    sys.exit(0 if double_ok and real_ok and looks_ok and not mismatches else 1)


if __name__ == "__main__":
    main()
