#!/usr/bin/env python3
"""The game program's --person on the real screens, answered through the X pointer: with the drag throw the
person's presses come as "click" lines and his throws as "drag" lines, each drag throws the dice by touch, and a
second run from the same seed makes the same clicks, drags and faces; with the dock throw he throws by clicks
alone. Runs inside an X server (tests/support/with_xvfb.sh gives one when DISPLAY is unset).

    person_hook.py BIN_DIR WORK_DIR
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from person_driver import PersonGame, game_env  # noqa: E402

RUN_SECONDS = 420


def play(bin_dir, work, name, throw, turns):
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    game = PersonGame(os.path.join(bin_dir, "quorvane"),
                      ["--autoplay", "4", "--human-seat", "0", "--person", throw, "--seed", "1", "--frame-step", "0.1",
                       "--draw-every", "4", "--turns", str(turns)], os.path.join(folder, "game.txt"),
                      env=game_env(folder))
    status = game.wait(RUN_SECONDS)
    return game, status


def main():
    if not os.environ.get("DISPLAY"):
        # An X server of its own, whose display number the server picks (two xvfb-run -a can take one).
        xvfb = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "with_xvfb.sh")
        os.execvp("bash", ["bash", xvfb, sys.executable, *sys.argv])
    bin_dir, work = sys.argv[1], sys.argv[2]
    failures = []
    runs = {}
    for name, throw, turns in (("drag", "drag", 6), ("again", "drag", 6), ("dock", "dock", 3)):
        game, status = play(bin_dir, work, name, throw, turns)
        runs[name] = game
        if game.failure or status != 0:
            failures.append(f"{name}: status {status}, {game.failure or 'no driver failure'}")
        if not game.matching(r"^turn limit: turns \d+"):
            failures.append(f"{name}: the game did not reach its turn limit")
        if not game.clicks:
            failures.append(f"{name}: the person pressed nothing")
        thrown = game.matching(r"^dice: the roll by touch shows [1-6] and [1-6]$")
        # The release reaches the dice: a throw the finger began ends with its faces, or is called off and begun
        # again (a screen took its end), and the dice never stay in his hand.
        dice = game.matching(r"^dice: (a roll by touch|the roll by touch shows)")
        if (dice and dice[-1] == "dice: a roll by touch") or game.matching(r"^person: the dice stayed in his hand"):
            failures.append(f"{name}: a throw by touch stayed held after the release")
        if throw == "drag" and (not game.drags or len(thrown) != game.drags):
            failures.append(f"{name}: {game.drags} drags threw the dice by touch {len(thrown)} times")
        if throw == "dock" and (game.drags or thrown):
            failures.append(f"dock: {game.drags} drags and {len(thrown)} throws by touch")
    keep = r"^(click|drag|dice:|turn limit)"
    if runs["drag"].matching(keep) != runs["again"].matching(keep):
        failures.append("the same seed and the same touches made another game")
    print("clicks", [runs[n].clicks for n in runs], "drags", [runs[n].drags for n in runs])
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    try:
        main()
    except subprocess.SubprocessError as error:
        print("FAIL:", error)
        sys.exit(1)
