#!/usr/bin/python3
"""Random input on the real screens: taps and drags through X, for minutes, counting the crashes and hangs.

    xvfb-run -a /usr/bin/python3 tests/screens/monkey.py [--minutes 10] [--seed S] [--bin build/bin] [--out DIR]

Starts build/bin/quorvane with an empty data folder and the control hooks (tests/screens/on_screen.py's Game) and,
until the time is up, looks at the visible screens (the control's dump) and acts: mostly a tap on one of the
controls shown, else a tap anywhere, a drag anywhere or an upward drag from the lower middle (a throw of the
dice). So it wanders the menus, the set-up and its house rules, and the games they start in every mode (a
person against computers, people passing the device, the table, the learner's mode), and their pauses and ends.
Each program has a share of the time (--program-minutes, default a quarter of the run) and begins, in turn, with
the set-up of one mode by its controls (a person against a computer player, two people passing the device, the
table, the learner's mode) before the random input takes over, so that a short run still reaches every mode. A
game program that dies is a crash: its exit status, the last actions and its log's end are kept in the run's
folder and printed, and a new program goes on with the time left; one that answers no look for two minutes is a
hang, ended and counted the same way. Prints one line per crash or hang, then "monkey: actions A, programs P,
games G (modes ...), crashes C, hangs H" and exits 0 only with no crash and no hang.

A tool, not a ctest test: ten minutes of it cost ten minutes.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import on_screen  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DISPLAYS = ["1024x768", "1024x600", "768x1024"]
MODES = ["one person", "device", "table", "learner"]
LOOK_SECONDS = 120


class Ended(Exception):
    """The program died or stopped answering."""


class Monkey:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.actions = 0
        self.programs = 0
        self.crashes = []
        self.hangs = []
        self.games = []  # the set-up records of the games started: their modes
        self.recent = []

    def start(self):
        """A new program with an empty data folder, led into the set-up of the next mode in turn."""
        self.programs += 1
        self.started = time.monotonic()
        display = self.rng.choice(DISPLAYS)
        work = os.path.join(self.args.out, f"program-{self.programs:02}")
        shutil.rmtree(work, ignore_errors=True)
        self.game = on_screen.Game(self.args.bin, work, display)
        self.looks = 0
        self.recent = []
        mode = MODES[(self.programs - 1) % len(MODES)]
        print(f"program {self.programs}: {display}, folder {work}, begins with {mode}", flush=True)
        try:
            self.lead(mode)
        except on_screen.Failure as failure:
            # Where the lead stopped, the random input goes on.
            print(f"  the lead into {mode} stopped: {failure}", flush=True)

    def lead(self, mode):
        """The main menu, and the set-up of the mode by its controls; the game then starts from its play button."""
        game = self.game
        on_screen.main_menu(game)
        button = {"table": "m_tabletopButton", "learner": "m_learnersButton"}.get(mode, "m_playButton")
        on_screen.pick(game, "MainMenu", button)
        if mode == "learner":
            return  # its choices come in a list of its own: the random taps take it from here
        game.wait_for("GameSetup", absent=("MainMenu",))
        if mode == "device":
            # Seat 3 added: a second person.
            on_screen.pick(game, "GameSetup", on_screen.SEAT.format(2, "m_addButton"))
        on_screen.pick(game, "GameSetup", "m_playButton")
        self.note(f"led into {mode}")

    def look(self):
        """The visible screens, or Ended."""
        self.looks += 1
        path = os.path.join(self.game.work, "look.txt")
        try:
            self.game.command(f"dump {path}", LOOK_SECONDS)
        except on_screen.Failure as failure:
            raise Ended(str(failure))
        return on_screen.Dump(path)

    def controls(self, dump):
        found = []
        for screen in dump.screens:
            for view in dump.views(screen):
                x, y, w, h = view.window
                if view.fields.get("control") == "1" and view.shown() and w >= 4 and h >= 4 and x + w > 0 and \
                        y + h > 0 and x < self.game.width and y < self.game.height:
                    found.append((screen, view))
        return found

    def xdotool(self, *words):
        try:
            self.game.xdotool(*words)
        except subprocess.SubprocessError as error:
            raise Ended(f"xdotool: {error}")

    def inside(self, x, y):
        return min(max(int(x), 0), self.game.width - 1), min(max(int(y), 0), self.game.height - 1)

    def tap(self, x, y):
        self.xdotool("mousemove", *self.inside(x, y))
        self.xdotool("mousedown", 1)
        time.sleep(self.rng.choice((0.02, 0.08, 0.3)))  # a press held a moment: pacing, not a wait
        self.xdotool("mouseup", 1)

    def drag(self, x1, y1, x2, y2):
        steps = self.rng.randint(3, 15)
        self.xdotool("mousemove", *self.inside(x1, y1))
        self.xdotool("mousedown", 1)
        for k in range(1, steps + 1):
            self.xdotool("mousemove", *self.inside(x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps))
        self.xdotool("mouseup", 1)

    def act(self, dump):
        w, h = self.game.width, self.game.height
        choice = self.rng.random()
        controls = self.controls(dump)
        if controls and choice < 0.7:
            screen, view = self.rng.choice(controls)
            x, y, vw, vh = view.window
            # The middle of the part inside the window: a control half off the edge is tapped where it shows.
            left, top = max(x, 0), max(y, 0)
            right, bottom = min(x + vw, w - 1), min(y + vh, h - 1)
            cx, cy = int((left + right) / 2), int((top + bottom) / 2)
            name = view.outlets[0] if view.outlets else view.cls
            self.note(f"tap {screen}.{name} at {cx},{cy}")
            self.tap(cx, cy)
        elif choice < 0.82:
            x, y = self.rng.uniform(0, w - 1), self.rng.uniform(0, h - 1)
            self.note(f"tap {int(x)},{int(y)}")
            self.tap(x, y)
        elif choice < 0.92:
            x1, y1 = self.rng.uniform(0, w - 1), self.rng.uniform(0, h - 1)
            x2, y2 = self.rng.uniform(0, w - 1), self.rng.uniform(0, h - 1)
            self.note(f"drag {int(x1)},{int(y1)} to {int(x2)},{int(y2)}")
            self.drag(x1, y1, x2, y2)
        else:
            x1, y1 = self.rng.uniform(0.3 * w, 0.7 * w), self.rng.uniform(0.5 * h, 0.9 * h)
            x2, y2 = x1 + self.rng.uniform(-60, 60), y1 - self.rng.uniform(60, 250)
            self.note(f"throw {int(x1)},{int(y1)} to {int(x2)},{int(y2)}")
            self.drag(x1, y1, x2, y2)
        self.actions += 1

    def note(self, what):
        self.recent = (self.recent + [what])[-30:]

    def ended(self, why):
        """The program is gone or stuck: what it left, kept and printed."""
        status = self.game.process.poll()
        kind = "hang" if status is None else "crash"
        self.game.close()
        status = self.game.process.returncode
        with open(os.path.join(self.game.work, "game.log"), errors="replace") as f:
            tail = [line.rstrip("\n") for line in f if not line.startswith("control: ")][-25:]
        record = os.path.join(self.game.work, f"{kind}.txt")
        with open(record, "w") as f:
            f.write(f"{kind}: status {status}, {why}\nlast actions:\n")
            f.writelines(f"  {a}\n" for a in self.recent)
            f.write("log's end:\n")
            f.writelines(f"  {line}\n" for line in tail)
        (self.hangs if kind == "hang" else self.crashes).append(record)
        print(f"{kind.upper()}: program {self.programs}, status {status}, {why}; see {record}", flush=True)
        for line in tail[-8:]:
            print(f"  {line}", flush=True)

    def next_program(self):
        """The program's share of the time is up: it is ended (alive, so neither crash nor hang) and the next begins."""
        self.games += self.games_started()
        self.game.close()
        self.start()

    def games_started(self):
        """The set-up records the trace holds beside each game's start."""
        found = []
        with open(self.game.trace_path) as f:
            for line in f:
                parts = line.split()
                if len(parts) > 3 and parts[2] == "setup":
                    found.append(dict(p.split("=", 1) for p in parts[3:]))
        return found

    def run(self):
        deadline = time.monotonic() + self.args.minutes * 60
        self.start()
        while time.monotonic() < deadline:
            try:
                if self.game.process.poll() is not None:
                    raise Ended("the program ended")
                if time.monotonic() - self.started > self.args.program_minutes * 60:
                    self.next_program()
                    continue
                self.act(self.look())
            except (Ended, on_screen.Failure) as why:
                self.games += self.games_started()
                self.ended(why)
                if time.monotonic() < deadline:
                    self.start()
                else:
                    self.game = None
                    break
        if self.game is not None:
            self.games += self.games_started()
            alive = self.game.process.poll() is None
            self.game.close()
            if not alive:
                self.crashes.append("the last program, at the end")
        modes = {}
        for record in self.games:
            seats = record.get("seats", "").split(",")
            people = sum(1 for s in seats if s.startswith("human"))
            mode = ("table" if record.get("tabletop") == "1" else "learner" if record.get("teacher") == "1" else
                    "device" if people > 1 else "one person")
            modes[mode] = modes.get(mode, 0) + 1
        shown = ", ".join(f"{k} {v}" for k, v in sorted(modes.items())) or "none"
        print(f"monkey: actions {self.actions}, programs {self.programs}, games {len(self.games)} ({shown}), "
              f"crashes {len(self.crashes)}, hangs {len(self.hangs)}", flush=True)
        return not self.crashes and not self.hangs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--seed", type=int, default=int(time.time()) % 100000)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--program-minutes", type=float, help="each program's share (default: a quarter of --minutes)")
    parser.add_argument("--out", help="a folder for the programs' logs and records (default: a temporary one)")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, *sys.argv])
    args.out = args.out or tempfile.mkdtemp(prefix="monkey-")
    args.program_minutes = args.program_minutes or args.minutes / 4
    print(f"monkey: seed {args.seed}, {args.minutes} minutes, folder {args.out}", flush=True)
    sys.exit(0 if Monkey(args).run() else 1)


if __name__ == "__main__":
    main()
