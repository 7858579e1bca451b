#!/usr/bin/env python3
"""The hand of the game program's --person: runs build/bin/quorvane with the options given and answers each
"click X Y" and "drag X1 Y1 X2 Y2 N" line it prints with the X pointer (xdotool), in the game's window. The game
holds its frames until the touch has come, so a click is one press and release; a drag is a press, N moves and a
release, which the game takes one a frame.

Used by person_hook.py (the short check), play_game.py (whole games) and tests/e2e/play.py (its Hand answers a
game's lines there); run inside an X server.
"""

import os
import re
import subprocess
import threading
import time

CLICK = re.compile(r"^click (-?\d+) (-?\d+)$")
DRAG = re.compile(r"^drag (-?\d+) (-?\d+) (-?\d+) (-?\d+) (\d+)$")


class Hand:
    """The X pointer in the game's window, answering the person hook's lines: "click X Y" is one press and release
    there, "drag X1 Y1 X2 Y2 N" a press at the first point, N even moves to the second and the release (the game
    takes one pointer event a frame and holds its frames until the touch has come). The window is found by its
    name at the first touch; env: the X server's (its DISPLAY)."""

    def __init__(self, env=None):
        self.env = env
        self.window = None
        self.clicks = 0
        self.drags = 0

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], check=True, timeout=60, env=self.env)

    def _find_window(self):
        deadline = time.monotonic() + 120
        while self.window is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", "^Quorvane$"], capture_output=True, text=True,
                                   env=self.env)
            ids = found.stdout.split()
            if ids:
                self.window = ids[0]
                return
            time.sleep(0.2)
        raise RuntimeError("no game window")

    def _move(self, x, y):
        self._xdotool("mousemove", "--window", self.window, x, y)

    def answer(self, line):
        """Touches the window as the line asks; False for a line that is neither a click nor a drag."""
        click = CLICK.match(line)
        drag = DRAG.match(line)
        if not click and not drag:
            return False
        if self.window is None:
            self._find_window()
        if click:
            self._move(int(click[1]), int(click[2]))
            self._xdotool("mousedown", 1)
            self._xdotool("mouseup", 1)
            self.clicks += 1
            return True
        x1, y1, x2, y2, steps = (int(v) for v in drag.groups())
        self._move(x1, y1)
        self._xdotool("mousedown", 1)
        for k in range(1, steps + 1):
            self._move(round(x1 + (x2 - x1) * k / steps), round(y1 + (y2 - y1) * k / steps))
        self._xdotool("mouseup", 1)
        self.drags += 1
        return True


class PersonGame:
    """One run of the game program; lines are kept in order, clicks and drags answered as they come."""

    def __init__(self, binary, options, log_path, env=None):
        self.lines = []
        self.hand = Hand(env)
        self.failure = None
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen([binary, *options], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                     bufsize=1, env=env)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    @property
    def clicks(self):
        return self.hand.clicks

    @property
    def drags(self):
        return self.hand.drags

    def _read(self):
        try:
            for raw in self.proc.stdout:
                line = raw.rstrip("\n")
                self.log.write(raw)
                self.log.flush()
                self.lines.append(line)
                if self.failure is None:
                    try:
                        self.hand.answer(line)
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
