#!/usr/bin/env python3
"""The hand of the game program's --person: runs build/bin/quorvane with the options given and answers each
"click X Y" and "drag X1 Y1 X2 Y2 N" line it prints with the X pointer (xdotool), in the game's window. The game
holds its frames until the touch has come, so a click is one press and release; a drag is a press, N moves and a
release, which the game takes one a frame.

Used by person_hook.py (the short check) and play_game.py (whole games); run inside an X server.
"""

import os
import re
import subprocess
import threading
import time

CLICK = re.compile(r"^click (-?\d+) (-?\d+)$")
DRAG = re.compile(r"^drag (-?\d+) (-?\d+) (-?\d+) (-?\d+) (\d+)$")


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True, timeout=60)


class PersonGame:
    """One run of the game program; lines are kept in order, clicks and drags answered as they come."""

    def __init__(self, binary, options, log_path, env=None):
        self.lines = []
        self.clicks = 0
        self.drags = 0
        self.window = None
        self.failure = None
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen([binary, *options], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                     bufsize=1, env=env)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _find_window(self):
        deadline = time.monotonic() + 120
        while self.window is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", "^Quorvane$"], capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                self.window = ids[0]
                return
            time.sleep(0.2)
        raise RuntimeError("no game window")

    def _move(self, x, y):
        xdotool("mousemove", "--window", self.window, x, y)

    def _answer(self, line):
        click = CLICK.match(line)
        drag = DRAG.match(line)
        if not click and not drag:
            return
        if self.window is None:
            self._find_window()
        if click:
            self._move(int(click[1]), int(click[2]))
            xdotool("mousedown", 1)
            xdotool("mouseup", 1)
            self.clicks += 1
            return
        x1, y1, x2, y2, steps = (int(v) for v in drag.groups())
        self._move(x1, y1)
        xdotool("mousedown", 1)
        for k in range(1, steps + 1):
            self._move(round(x1 + (x2 - x1) * k / steps), round(y1 + (y2 - y1) * k / steps))
        xdotool("mouseup", 1)
        self.drags += 1

    def _read(self):
        try:
            for raw in self.proc.stdout:
                line = raw.rstrip("\n")
                self.log.write(raw)
                self.log.flush()
                self.lines.append(line)
                if self.failure is None:
                    try:
                        self._answer(line)
                    except (RuntimeError, subprocess.SubprocessError) as error:
                        self.failure = str(error)
        finally:
            self.log.close()

    def wait(self, seconds):
        """The program's exit status, or None when it is still running after the deadline (it is then ended)."""
        try:
            status = self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            status = None
        self.reader.join(timeout=30)
        return status

    def matching(self, pattern):
        rx = re.compile(pattern)
        return [line for line in self.lines if rx.search(line)]


def game_env(work):
    """An empty data folder of the run's own (a first start: the language window comes)."""
    env = dict(os.environ)
    os.makedirs(os.path.join(work, "data"), exist_ok=True)
    os.makedirs(os.path.join(work, "pps"), exist_ok=True)
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    env["QUORVANE_PPS_ROOT"] = os.path.join(work, "pps")
    return env
