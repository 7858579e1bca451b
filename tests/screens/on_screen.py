#!/usr/bin/python3
"""The real screens on a display, driven through the game program's hooks.

    xvfb-run -a /usr/bin/python3 tests/screens/on_screen.py GROUP [--bin build/bin] [--keep DIR]

Starts build/bin/quorvane with an empty data folder, --trace and --control, once per display of the group, and
runs the group's steps: waiting for screens, clicking with xdotool at the dumped window rectangles, checking the
events the trace shows, the dumped frames against the layouts (layout-dump at the same display) or the screen's
own placement, and each image view's crop of the shot against its PNG scaled by Pillow (ImageMagick's compare,
-metric AE -fuzz 10%, at most 2% of the pixels). Prints "NAME frames F/F images I/I" per screen checked and
"clicks N, missing M"; exits 0 only when everything matched.

A group is a function in GROUPS taking a Game; add one per flow. Groups: frontend (the start, language, main menu
and a dialog), setup (a local game's set-up, then a table-top set-up, its roll-off, the game's opening questions and
the table-top HUD), hud (a person's first turn of an --autoplay game and of a table-top one; ctest
screens.tools.HudOnScreen), side (options, help, the local-network menu and lobby, the chat typed into, the load
screen), leave (a game with house rules set, a throw, left from the pause menu, then the table-top set-up),
overlays (a game's card, event log, floating texts, fly-in, pass-device prompt, keypad and pause menu), dicelook
(a dice look chosen in the options of a paused game, worn by the next throw's dice),
fit (every screen in every language at four displays, a game per display and language, which then walks the
states a game shows, FIT_STATES, among them the table-top seats' turns, a seat a language in turn, and --states-results
DIR keeps what each found; the games make frames only as the walk asks and draw no board) and states (adds up the fit
games' results in DIR and prints "states S, languages L, displays D, table-top seats K, labels N, cut C, truncated T,
overlapping O, covered V, outside X, cramped M, unturned U, unreadable R, untaken K, unseen Z": besides the texts'
fit, views outside the screen or their window, texts crowding an edge or a control, views not turned to their seat,
texts too faint or drawn from a fallback face, taps not taken at once, and what did not show as it should), guide
(a person's game with his errands and tutorials at each display, guidetable at the table: each page that lights
squares or points at a control lights and points at what its text names, its pointer whole on the screen and off the
deed beside it, its balloon off that control and off the square the page names) and
opening (a table-top game whose roll-off a computer wins: its first questions face the person, and so does the card
he draws at his first turn), piles (every player's deed pile and money stack in the overview at four displays,
each in front of the camera and on the table; none at the table; ctest screens.tools.PilesOnTheTable).
"""

import argparse
import concurrent.futures
import json
import math
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from person_driver import Hand  # the person hook's presses, made with the X pointer

try:
    from PIL import Image
except ImportError:  # an interpreter of its own ahead of Debian's on the path: Debian's has Pillow
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# Seconds a step may take on a loaded machine: a software-drawn frame can take half a second there.
STARTUP_SECONDS = 600
# (QV_STEP_SECONDS sets another for a quick look on a quiet machine.)
STEP_SECONDS = int(os.environ.get("QV_STEP_SECONDS", "180"))
FRAME_TOLERANCE = 0.5
IMAGE_MAX_SHARE = 0.02

FIELD = re.compile(r'(\w+)=("(?:[^"\\]|\\.)*"|\S+)')


class Failure(Exception):
    pass


class View:
    def __init__(self, fields, parent):
        self.fields = fields
        self.parent = parent
        self.slot = int(fields["slot"])
        self.depth = int(fields["depth"])
        self.cls = fields["class"]
        self.tag = int(fields["tag"])
        self.frame = [float(v) for v in fields["frame"].split(",")]
        self.window = [float(v) for v in fields["window"].split(",")]
        self.hidden = fields["hidden"] != "0"
        self.alpha = float(fields["alpha"])
        outlets = fields.get("outlet")
        self.outlets = outlets.split(",") if outlets else []
        self.image = fields.get("image")
        self.file = fields.get("file")
        self.uv = [int(v) for v in fields["uv"].split(",")] if "uv" in fields else [0, 0]
        self.transform = [float(v) for v in fields["transform"].split(",")] if "transform" in fields else None
        text = fields.get("text")
        self.text = None if text is None else bytes(text[1:-1], "utf-8").decode("unicode_escape").encode(
            "latin-1").decode("utf-8")

    def shown(self):
        view = self
        while view:
            if view.hidden or view.alpha < 0.01:
                return False
            view = view.parent
        return True

    def opacity(self):
        a, view = 1.0, self
        while view:
            a *= view.alpha
            view = view.parent
        return a


class Dump:
    def __init__(self, path):
        self.screens = {}  # class name -> (slot, animating, [views])
        self.squares = {}  # the board's square -> its rectangle on the screen (x, y, w, h)
        self.piles = []  # the drawn deeds and money stacks beside the board: their dump lines' fields
        self.table = None  # the table under the board, on its plane (x, z, w, d)
        self.pieces = []  # the drawn tokens and dice: their dump lines' fields
        self.path = path
        stack = []
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                kind, _, rest = line.partition(" ")
                fields = {k: v for k, v in FIELD.findall(rest)}
                if kind == "screen":
                    views = []
                    self.screens[fields["class"]] = (int(fields["slot"]), fields["animating"] == "1", views,
                                                     int(fields.get("order", fields["slot"])))
                    stack = []
                elif kind == "square":
                    self.squares[int(fields["index"])] = tuple(float(v) for v in fields["window"].split(","))
                elif kind == "pile":
                    self.piles.append(fields)
                elif kind == "table":
                    self.table = tuple(float(v) for v in fields["at"].split(","))
                elif kind == "piece":
                    self.pieces.append(fields)
                elif kind == "view":
                    depth = int(fields["depth"])
                    stack = stack[:depth]
                    view = View(fields, stack[-1] if stack else None)
                    stack.append(view)
                    views.append(view)

    def views(self, screen):
        return self.screens[screen][2] if screen in self.screens else []

    def outlet(self, screen, name):
        for view in self.views(screen):
            if name in view.outlets:
                return view
        raise Failure(f"{screen} has no view {name}")

    def ready(self, screen):
        return screen in self.screens and not self.screens[screen][1]


class Game:
    def __init__(self, bin_dir, work, display, options=(), own_server=False):
        # "{work}" in an option stands for the game's folder (the person's looks go there).
        options = [o.replace("{work}", work) for o in options]
        self.bin_dir, self.work, self.display, self.options = bin_dir, work, display, list(options)
        self.width, self.height = (int(v) for v in display.split("x"))
        os.makedirs(work, exist_ok=True)
        self.fifo = os.path.join(work, "control")
        self.trace_path = os.path.join(work, "trace.txt")
        data = os.path.join(work, "data")
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        if os.path.exists(self.fifo):
            os.remove(self.fifo)
        os.mkfifo(self.fifo)
        # Games side by side each get an X server of their own: the pointer of one server reaches only the window
        # on top, so a walk's taps and drags would land in another display's game.
        self.server = None
        self.env = dict(os.environ)
        if own_server:
            read, write = os.pipe()
            self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                            "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
            os.close(write)
            number = b""
            with os.fdopen(read, "rb") as pipe:
                while not number.endswith(b"\n"):
                    chunk = pipe.read(1)
                    if not chunk:
                        raise Failure("Xvfb gave no display number")
                    number += chunk
            self.env["DISPLAY"] = ":" + number.decode().strip()
        # With --person the game says where its scripted person presses ("click X Y", "drag X1 Y1 X2 Y2 N"): the
        # hand of person_driver.py does it with the X pointer. Every line the game prints is kept (self.lines).
        self.hand = Hand(self.env) if "--person" in self.options else None
        self.lines = []
        self.failures = []
        env = dict(self.env, QUORVANE_DATA_DIR=data)
        self.process = subprocess.Popen(
            [os.path.join(bin_dir, "quorvane"), "--display", display, "--trace", self.trace_path, "--control",
             self.fifo, "--audio-device", "null"] + list(options), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
            text=True)
        self.answers = queue.Queue()
        self.log = open(os.path.join(work, "game.log"), "w")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.pipe = open(self.fifo, "w")
        self.count = 0
        # The dumps a walk's step made, in order, while it keeps them (the passing texts are weighed over them).
        self.trail = None
        self.clicks = 0
        self.missing = 0
        self.origin = None
        # What the walk's own commands found (a tap not taken, a screen not seen for its time), by kind, for the
        # step's counts.
        self.noted = {"untaken": [], "unseen": []}

    def _read(self):
        for line in self.process.stdout:
            self.log.write(line)
            self.log.flush()
            self.lines.append(line.rstrip("\n"))
            if line.startswith("control: "):
                self.answers.put(line[len("control: "):].strip())
            elif self.hand is not None:
                self.press(line.strip())
        self.answers.put(None)

    def press(self, line):
        """The person's press that the line asks for, if it asks for one; a press the pointer could not make fails
        the walk (the game waits for it)."""
        try:
            self.hand.answer(line)
        except (subprocess.SubprocessError, OSError, RuntimeError) as error:
            self.log.write(f"the pointer failed: {error}\n")
            self.failures.append(f"the person's press '{line}' failed: {error}")

    def close(self):
        try:
            self.pipe.close()
        except OSError:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.server is not None:
            self.server.terminate()
            self.server.wait()
        self.log.close()

    def xdotool(self, *words):
        subprocess.run(["xdotool"] + [str(w) for w in words], check=True, timeout=60, env=self.env)

    def command(self, line, seconds=STEP_SECONDS):
        self.commands([line], seconds)

    def commands(self, lines, seconds=STEP_SECONDS):
        """Sends the lines at once, which the game takes in one frame, and awaits each answer."""
        self.pipe.write("".join(line + "\n" for line in lines))
        self.pipe.flush()
        for line in lines:
            try:
                answer = self.answers.get(timeout=seconds)
            except queue.Empty:
                raise Failure(f"no answer to '{line}' within {seconds} s")
            if answer is None:
                raise Failure(f"the game ended before answering '{line}' (see {self.log.name})")
            if answer != "ok":
                raise Failure(f"'{line}': {answer}")

    def dump(self):
        self.count += 1
        path = os.path.join(self.work, f"dump-{self.count:03}.txt")
        self.command("idle")
        self.command(f"dump {path}")
        dump = Dump(path)
        if self.trail is not None:
            self.trail.append(dump)
        return dump

    def shot(self):
        path = os.path.join(self.work, f"shot-{self.count:03}.png")
        self.command(f"shot {path}")
        return path

    def wait_for(self, screen, seconds=STEP_SECONDS, absent=(), until=None):
        """The dump once the screen has shown, settled, in two dumps in a row (its first frames after a load
        still carry the layout's rectangles), and until(dump) holds."""
        deadline = time.monotonic() + seconds
        settled = 0
        while True:
            dump = self.dump()
            ok = dump.ready(screen) and not any(a in dump.screens for a in absent) and (until is None or until(dump))
            settled = settled + 1 if ok else 0
            if settled >= 2:
                return dump
            if time.monotonic() > deadline:
                raise Failure(f"{screen} did not show within {seconds} s (shown: {sorted(dump.screens)})")

    def steady(self, screen, pick, seconds=STEP_SECONDS):
        """The view pick(dump) chooses, once its window rectangle is the same in two dumps in a row (a view that
        has not been drawn yet still carries its layout rectangle, and a popup slides in) and, on a screen of
        INTRO_SCREENS, once the screen's icons have played their frames."""
        deadline = time.monotonic() + seconds
        last = None
        while True:
            dump = self.dump()
            view = pick(dump) if dump.ready(screen) and not (screen in INTRO_SCREENS and playing(dump, screen)) \
                else None
            if view is not None and last is not None and view.window == last.window:
                return view
            last = view
            if time.monotonic() > deadline:
                raise Failure(f"no steady view to click on {screen} within {seconds} s")

    def trace(self):
        events = []
        with open(self.trace_path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    events.append((int(parts[0]), parts[1], int(parts[2])))
        return events

    def window_origin(self):
        """Where the game's window sits on the X screen: at its corner, as nothing manages windows under Xvfb."""
        return (0, 0)

    def click(self, view, expect, seconds=STEP_SECONDS, counted=True):
        """Clicks the view's centre; expect lists (queue, id) that must follow in the trace, in order. True once
        they have; otherwise False, and a failure unless counted is False (the caller tries again)."""
        x0, y0 = self.window_origin()
        x, y, w, h = view.window
        before = len(self.trace())
        # Moved, pressed and released with frames between (each "idle" lets two frames pass): a slow frame could
        # otherwise see the press and the release at once, and a scrolling list takes that for no tap.
        for step in (["mousemove", str(int(x0 + x + w / 2)), str(int(y0 + y + h / 2))], ["mousedown", "1"],
                     ["mouseup", "1"]):
            self.xdotool(*step)
            self.command("idle")
        self.clicks += 1
        deadline = time.monotonic() + seconds
        while True:
            self.command("idle")
            got = [(q, i) for _, q, i in self.trace()[before:]]
            if in_order(expect, got):
                return True
            if time.monotonic() > deadline:
                if counted:
                    self.missing += 1
                    self.failures.append(f"a click on {view.outlets or view.cls} gave {got}, not {expect}")
                return False

    def post(self, target, event, argument=""):
        self.command(f"post {target} {event} {argument}".rstrip())


# Screens whose buttons play their icons' frames as they come in: a tap on a button while its icon plays is not
# taken (on a loaded machine the walk's tap could come that early and wait for nothing).
INTRO_SCREENS = {"MainMenu"}


def playing(dump, screen):
    """Whether a view of the screen is playing its frames (a flipbook shown)."""
    return any(v.shown() and v.fields.get("flipbook") == "1" for v in dump.views(screen))


def in_order(expect, got):
    at = 0
    for item in got:
        if at < len(expect) and item == expect[at]:
            at += 1
    return at == len(expect)


# --- the checks ---

def layout_frames(game, layout):
    """outlet -> frame of the layout as built at the game's display, landscape when wider than tall."""
    orientation = "3" if game.width > game.height else "1"
    out = subprocess.run([os.path.join(game.bin_dir, "layout-dump"), layout, "--display", game.display,
                          "--orientation", orientation], capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        raise Failure(f"layout-dump {layout}: {out.stderr.strip()}")
    frames = {}
    for line in out.stdout.splitlines():
        frame = re.search(r"frame=\(([^)]*)\)", line)
        outlet = re.search(r"outlet=(\S+)", line)
        if frame and outlet:
            frames.setdefault(outlet.group(1), [float(v) for v in frame.group(1).split(",")])
    return frames


def tray(game, view):
    w, h = view.frame[2], view.frame[3]
    return [(game.width - w) * 0.5, (game.height - h) * 0.7, w, h]


def message(game, view):
    """The message label is as tall as its text, and at least as tall as the text view that holds it."""
    return [0, 0, view.parent.frame[2], max(view.parent.frame[3], view.frame[3])]


def own(game, view):
    """A view that animates its own frame (the sheen sweeping over a window): not a placement to check."""
    return view.frame


def centred(game, view):
    w, h = view.frame[2], view.frame[3]
    return [(game.width - w) / 2, (game.height - h) / 2, w, h]


def below_plates(game, view):
    """The table-top set-up's top seat's label: 2 points below its seat's plates (y 44, 45 high in the seat)."""
    x, y, w, h = view.frame
    return [x, 44 + 45 + 2, w, h]


def centred_high(game, view):
    """Centred, 8 points above the middle (the roll-off's window, clear of the logo below it)."""
    x, y, w, h = centred(game, view)
    return [x, y - 8, w, h]


def close(a, b):
    return all(abs(x - y) <= FRAME_TOLERANCE for x, y in zip(a, b))


def upright(view):
    """The frame as the layout gives it: a view turned a quarter keeps, once it has been drawn, its unturned frame
    about the same centre, where the layout names the turned rectangle (before its first drawing it still holds
    the layout's)."""
    x, y, w, h = view.frame
    if view.transform is not None and abs(abs(view.transform[1]) - 1) < 1e-3:
        return [x + (w - h) / 2, y + (h - w) / 2, h, w]
    return view.frame


def check_frames(game, dump, screen, layout, placed):
    """Every outlet's frame equals the layout's, or the placement the screen gives it (placed: outlet -> rule)."""
    expected = layout_frames(game, layout)
    good = total = 0
    for view in dump.views(screen):
        for outlet in view.outlets:
            want = placed[outlet](game, view) if outlet in placed else expected.get(outlet)
            if want is None:
                continue
            total += 1
            if close(upright(view), want) or close(view.frame, want):
                good += 1
            else:
                game.failures.append(f"{screen}.{outlet}: frame {view.frame}, expected {want}")
    return good, total


def covers(view):
    return view.image is not None or (view.text not in (None, "")) or view.cls in ("PopupList",)


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


# A view's transform (a, b, c, d) -> how Pillow turns its picture to match.
TRANSPOSES = {(1, 0, 0, 1): None, (0, 1, -1, 0): Image.Transpose.ROTATE_90, (-1, 0, 0, -1): Image.Transpose.ROTATE_180,
              (0, -1, 1, 0): Image.Transpose.ROTATE_270, (-1, 0, 0, 1): Image.Transpose.FLIP_LEFT_RIGHT,
              (1, 0, 0, -1): Image.Transpose.FLIP_TOP_BOTTOM}


def whole_units(view):
    """Where an unturned view's picture is drawn: each view's children stand on its origin cut to whole units
    (towards zero), and a picture is drawn at its own origin cut so, which a fractional frame can put a pixel
    from its window rectangle's rounded centre."""
    x = y = 0
    at = view.parent
    while at:
        if at.transform is not None:
            return (math.floor(view.window[0] + 0.5), math.floor(view.window[1] + 0.5))
        x += int(at.frame[0])
        y += int(at.frame[1])
        at = at.parent
    fx, fy, w, h = view.frame
    if view.transform is None:
        return (x + int(fx), y + int(fy))
    # A turned view turns about its frame's centre the picture drawn at its cut origin.
    a, b, c, d = view.transform
    dx, dy = int(fx) - fx, int(fy) - fy
    cx, cy = x + fx + w / 2 + a * dx + c * dy, y + fy + h / 2 + b * dx + d * dy
    tw, th = abs(a * w + c * h), abs(b * w + d * h)
    return (math.floor(cx - tw / 2 + 0.5), math.floor(cy - th / 2 + 0.5))


# The image view's content mode that draws its picture at its own size from the frame's top-left corner, not
# centred: a picture taller or wider than its frame runs past the frame's bottom or right edge.
CONTENT_MODE_LEFT = 7


def centred_at(view, size):
    """Where a view whose content mode draws its picture at its own size (every mode but fill and fit) draws a
    picture of size (w, h), unturned: the top-left pixel on the display of the picture as it shows, turned with
    the view; None under a turned parent (the window rectangle is then all the dump tells). The image view puts
    the picture at its frame's origin (mode left) or centre, cut to whole units (towards zero) in its parent's
    units, and the view's turn
    goes about its frame's centre from the frame's whole units (a quarter turn about the point that carries that
    rectangle onto the frame's own turned one, moved half a unit left when it has one whole and one half
    coordinate, so that it lands on whole pixels): with an odd margin the cut half pixel lands on the other side
    once the picture is turned half round."""
    x = y = 0
    at = view.parent
    while at:
        if at.transform is not None:
            return None
        x += int(at.frame[0])
        y += int(at.frame[1])
        at = at.parent
    fx, fy, w, h = view.frame
    pw, ph = size
    if view.fields.get("contentmode") == str(CONTENT_MODE_LEFT):
        px, py = int(fx), int(fy)
    else:
        px, py = int(fx + (w - pw) / 2), int(fy + (h - ph) / 2)
    if view.transform is None:
        return (x + px, y + py)
    a, b, c, d = view.transform
    mx, my = int(fx) + w / 2, int(fy) + h / 2
    if abs(a) < 1e-4 and abs(d) < 1e-4:
        b, c = math.copysign(1, b), math.copysign(1, c)
        rx, ry = c * (fy - int(fy)), b * (fx - int(fx))
        mx, my = fx + w / 2 + (rx + c * ry) / 2, fy + h / 2 + (b * rx + ry) / 2
        if abs(mx - my - round(mx - my)) > 0.25:
            mx -= 0.5
    corners = [(mx + a * (u - mx) + c * (v - my), my + b * (u - mx) + d * (v - my))
               for u, v in ((px, py), (px + pw, py + ph))]
    return (x + math.floor(min(u for u, _ in corners) + 0.5), y + math.floor(min(v for _, v in corners) + 0.5))


def turned(view):
    """The transform (a, b, c, d) the view is drawn with, its own after its parents'; None for none."""
    a, b, c, d = 1.0, 0.0, 0.0, 1.0
    any_turn = False
    chain = []
    while view:
        chain.append(view)
        view = view.parent
    for v in chain:  # the view's own first: the composite is parent x child
        if v.transform is None:
            continue
        any_turn = True
        pa, pb, pc, pd = v.transform
        a, b, c, d = pa * a + pc * b, pb * a + pd * b, pa * c + pc * d, pb * c + pd * d
    return (a, b, c, d) if any_turn else None


def check_images(game, dump, screens, shot_path, skip=()):
    """Each image view on top where it is drawn against its PNG, scaled to its window rectangle."""
    order = [v for s in screens for v in dump.views(s) if v.shown()]
    shot = Image.open(shot_path).convert("RGBA")
    good = total = 0
    for i, view in enumerate(order):
        if not view.image or not view.file or view.file == '""' or view.cls in skip:
            continue
        x, y, w, h = view.window
        if w < 4 or h < 4 or x < 0 or y < 0 or x + w > game.width or y + h > game.height:
            continue
        if view.opacity() < 0.99 or any(covers(o) and overlaps(o.window, view.window) for o in order[i + 1:]):
            continue
        picture = Image.open(view.file).convert("RGBA")
        if view.uv != [0, 0] and tuple(picture.size) not in ((round(w), round(h)), (round(h), round(w))):
            # Drawn from a texel offset and scaled: the offset moves the linear filter's samples by a fraction of a
            # pixel (two texels of twelve over eleven pixels), which no whole-pixel crop of the picture reproduces.
            continue
        if view.uv != [0, 0]:
            # Drawn from a texel offset: the picture's source starts that far in, and transparent texels follow.
            u, v = view.uv
            picture = picture.crop((u, v, picture.size[0] + u, picture.size[1] + v))
        centre = centred_at(view, picture.size)
        composite = turned(view)
        if composite is not None:
            # Quarter turns and mirrors (the turned and mirrored view classes, the set-up's board lying towards
            # the players); any other transform is a passing animation, not compared.
            turn = tuple(round(v) for v in composite)
            if any(abs(v - r) > 1e-3 for v, r in zip(composite, turn)) or turn not in TRANSPOSES:
                continue
            if TRANSPOSES[turn] is not None:
                picture = picture.transpose(TRANSPOSES[turn])
        stem = os.path.join(game.work, f"image-{game.count:03}-{i:03}")
        # The pixels whose centres the rectangle holds, a half-pixel edge falling either way; scaled two ways: as
        # the GL's linear filter samples a texture (at each pixel's centre, no area filter) and as Pillow's resize
        # averages a shrunk picture over its footprint. The best match counts.
        def differing_at(left, top, phased=False):
            """The fewest differing pixels of the picture's ways of drawing with the crop at (left, top); phased:
            sampled from half a pixel about where the view stands (below)."""
            crop = shot.crop((left, top, left + math.floor(w + 0.5), top + math.floor(h + 0.5)))
            crop.convert("RGB").save(stem + "-shot.png")
            scale = (picture.size[0] / crop.size[0], picture.size[1] / crop.size[1])
            # A third way: at its own size where a view whose content mode centres it draws it (in the middle of
            # the crop when a turned parent hides where).
            middle = Image.new("RGBA", crop.size, (0, 0, 0, 0))
            middle.paste(picture, ((crop.size[0] - picture.size[0]) // 2, (crop.size[1] - picture.size[1]) // 2)
                         if centre is None else (centre[0] - left, centre[1] - top))
            candidates = [picture.transform(crop.size, Image.Transform.AFFINE, (scale[0], 0, 0, 0, scale[1], 0),
                                            resample=Image.Resampling.BILINEAR),
                          picture.resize(crop.size, Image.Resampling.BILINEAR), middle]
            if phased:
                # A view on half units: the GL samples the picture at each pixel's centre carried from where the
                # crop stands to where the view does, and its half pixel lands on either side (turned half round,
                # the trade screen's owner markers, 25 x 12 stretched over 30 x 11 from a half row, stand half a
                # pixel up and left of their dumped rectangle), which no whole-pixel crop reproduces.
                # A picture squeezed to a fractional size is sampled over the rectangle it was drawn in, which
                # the window rectangle rounds (a heat map bar's cap of 9.5 rows in a window of 10): that way too.
                places = [(x, y, scale)]
                if "drawn" in view.fields:
                    fx, fy, fw, fh = (float(v) for v in view.fields["drawn"].split(","))
                    if composite is not None:
                        fx, fy = x + (w - fw) / 2, y + (h - fh) / 2
                    if fw >= 1 and fh >= 1:
                        places.append((fx, fy, (picture.size[0] / fw, picture.size[1] / fh)))
                candidates = []
                for px, py, along in places:
                    for dx in (-0.5, 0, 0.5):
                        for dy in (-0.5, 0, 0.5):
                            offset = ((left - px + dx) * along[0], (top - py + dy) * along[1])
                            candidates.append(picture.transform(
                                crop.size, Image.Transform.AFFINE, (along[0], 0, offset[0], 0, along[1], offset[1]),
                                resample=Image.Resampling.BILINEAR))
            fewest = None
            for candidate in candidates:
                # Where the picture is not opaque the screen shows it blended with what lies under it: only its
                # opaque pixels are compared, the others are taken from the shot.
                expected = crop.copy()
                expected.paste(candidate, mask=candidate.getchannel("A").point(lambda a: 255 if a >= 250 else 0))
                expected.convert("RGB").save(stem + "-png.png")
                out = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", stem + "-shot.png",
                                      stem + "-png.png", "null:"], capture_output=True, text=True, timeout=60)
                try:
                    count = float(out.stderr.split()[0])
                except (IndexError, ValueError):
                    raise Failure(f"compare: {out.stderr.strip()}")
                fewest = count if fewest is None else min(fewest, count)
            return fewest, crop.size[0] * crop.size[1]

        drawn = whole_units(view)
        near = [(left, top) for left in sorted({math.floor(x + 0.5), math.ceil(x - 0.5), drawn[0]})
                for top in sorted({math.floor(y + 0.5), math.ceil(y - 0.5), drawn[1]})]
        results = [differing_at(left, top) for left, top in near]
        differing, area = min(results)
        if differing > IMAGE_MAX_SHARE * area:
            # The dump writes a view under a parent laid out on half units rounded, so its picture may stand a
            # pixel aside of each place above: those places are tried only when none above matches.
            aside = sorted({(left + dx, top + dy) for left, top in near for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
                           - set(near))
            for left, top in aside:
                differing, area = min((differing, area), differing_at(left, top))
                if differing <= IMAGE_MAX_SHARE * area:
                    break
        if differing > IMAGE_MAX_SHARE * area and (x % 1 or y % 1):
            for left, top in near:
                differing, area = min((differing, area), differing_at(left, top, phased=True))
                if differing <= IMAGE_MAX_SHARE * area:
                    break
        total += 1
        if differing <= IMAGE_MAX_SHARE * area:
            good += 1
        else:
            game.failures.append(f"{view.image} at {view.window}: {int(differing)} of {area} pixels differ "
                                 f"({stem}-*.png)")
    return good, total


def report(game, name, frames, images):
    print(f"{name} frames {frames[0]}/{frames[1]} images {images[0]}/{images[1]}", flush=True)
    if frames[0] != frames[1] or images[0] != images[1]:
        game.failures.append(f"{name}: frames {frames[0]}/{frames[1]}, images {images[0]}/{images[1]}")


def check_screen(game, dump, screen, layout, placed=None, skip=()):
    shot = game.shot()
    frames = check_frames(game, dump, screen, layout, placed or {})
    images = check_images(game, dump, [s for s in dump.screens if s != "Background"] if screen != "Background"
                          else list(dump.screens), shot, skip)
    report(game, f"{screen}@{game.display}", frames, images)


def snapshot(game):
    """A dump and a shot of one frame: both commands reach the game in one write, so a view that never rests (the
    roll prompt's bouncing arrow) is where the dump says when the shot is taken."""
    game.count += 1
    dump_path = os.path.join(game.work, f"dump-{game.count:03}.txt")
    shot_path = os.path.join(game.work, f"shot-{game.count:03}.png")
    game.command("idle")
    game.pipe.write(f"dump {dump_path}\n")
    game.command(f"shot {shot_path}")
    try:
        answer = game.answers.get(timeout=STEP_SECONDS)
    except queue.Empty:
        raise Failure(f"no answer to 'shot {shot_path}' within {STEP_SECONDS} s")
    if answer != "ok":
        raise Failure(f"'shot {shot_path}': {answer}")
    return Dump(dump_path), shot_path


def still(game, screen, outlet, seconds=STEP_SECONDS):
    """Waits until the views under the outlet keep their frames over two dumps (the dock slides its ends and
    icons into place after the screen has shown)."""
    deadline = time.monotonic() + seconds
    last = None
    while True:
        dump = game.dump()
        root = dump.outlet(screen, outlet)
        frames = [v.frame for v in dump.views(screen) if is_under(v, root)]
        if frames == last:
            return dump
        last = frames
        if time.monotonic() > deadline:
            raise Failure(f"{screen}.{outlet} still moves after {seconds} s")


def check_now(game, screen, layout, placed=None, skip=()):
    """check_screen on a dump and a shot of the same frame."""
    dump, shot = snapshot(game)
    frames = check_frames(game, dump, screen, layout, placed or {})
    images = check_images(game, dump, [s for s in dump.screens if s != "Background"], shot, skip)
    report(game, f"{screen}@{game.display}", frames, images)
    return dump


# --- the groups ---

FRENCH_PLAY = "Jouer"
FRENCH_NAME = "FRANÇAIS"


def frontend(game):
    """Splash, language choice (entry 1: French), the main menu in French, play, and a posted dialog."""
    dump = game.wait_for("SplashScreen", STARTUP_SECONDS)
    check_screen(game, dump, "SplashScreen", "xibSplashScreen", {"m_tokenTray": tray}, skip=("SheenView",))
    dump = game.wait_for("LanguageSelection", STARTUP_SECONDS)
    placed = {"m_windowView": centred}
    check_screen(game, dump, "LanguageSelection", "xibLanguageSelection", placed, skip=("SheenView",))
    check_screen(game, dump, "Background", "xibBackground")
    game.click(game.steady("LanguageSelection", lambda d: d.outlet("LanguageSelection", "m_languageButton")), [])

    def popup_open(d):
        return d.outlet("LanguageSelection", "m_languagePopup").shown()
    def entry(d, index=1):
        popup = d.outlet("LanguageSelection", "m_languagePopup")
        entries = [v for v in d.views("LanguageSelection") if v.cls == "UIButton" and is_under(v, popup)]
        return entries[index] if popup.shown() and len(entries) > index else None
    game.click(game.steady("LanguageSelection", entry), [])
    dump = game.wait_for("LanguageSelection", until=lambda d: not popup_open(d))
    chosen = dump.outlet("LanguageSelection", "m_languageLabel").text
    if chosen != FRENCH_NAME:
        game.failures.append(f"entry 1 of the list gave {chosen!r}, not {FRENCH_NAME!r}")
    game.click(dump.outlet("LanguageSelection", "m_okButton"), [("ui", 10123), ("ui", 10124)])
    dump = game.wait_for("MainMenu", absent=("LanguageSelection",))
    label = dump.outlet("MainMenu", "m_playLabel")
    if label.text != FRENCH_PLAY:
        game.failures.append(f"the play caption reads {label.text!r}, not {FRENCH_PLAY!r}")
    check_screen(game, dump, "MainMenu", "xibMainMenu", skip=("SheenView",))

    game.post("ui", 10007, "dialog0")
    dump = game.wait_for("Dialog")
    check_screen(game, dump, "Dialog", "xibDialog",
                 {"m_pWindow": centred, "m_pBackdrop": centred, "m_pMessageLabel": message, "m_pSheenView": own},
                 skip=("SheenView",))
    game.click(game.steady("Dialog", lambda d: d.outlet("Dialog", "m_pPositiveButton")),
               [("game", 60011), ("game", 60010)])
    game.wait_for("MainMenu", absent=("Dialog",))
    game.click(game.steady("MainMenu", lambda d: d.outlet("MainMenu", "m_playButton")), [("ui", 10024), ("game", 10204)])


def main_menu(game):
    """From the start to the main menu, keeping the language the list offers first."""
    dump = game.wait_for("LanguageSelection", STARTUP_SECONDS)
    game.click(game.steady("LanguageSelection", lambda d: d.outlet("LanguageSelection", "m_okButton")),
               [("ui", 10123), ("ui", 10124)])
    return game.wait_for("MainMenu", absent=("LanguageSelection",))


def popup_entry(dump, screen, popup, text):
    """The entry button of an open pop-up list whose label reads text; None while the list is shut."""
    box = dump.outlet(screen, popup)
    if not box.shown():
        return None
    views = [v for v in dump.views(screen) if is_under(v, box)]
    for i, view in enumerate(views):
        if view.cls == "UIButton" and view.shown():
            label = next((v for v in views[i + 1:] if v.cls == "vUILabel"), None)
            if label is not None and label.text == text:
                return view
    return None


def pick(game, screen, outlet, expect=(), seconds=STEP_SECONDS):
    game.click(game.steady(screen, lambda d: d.outlet(screen, outlet), seconds), list(expect))


def choose(game, screen, button, popup, text, tries=3, strict=False):
    """Opens the pop-up list under the button and takes the entry reading text. A tap that the list did not take
    (the button's tap that opened no list, the entry's that left it open) is tried again, and said: on a loaded
    machine a list sometimes needs a second tap. strict: such a tap is also a failure (a walk that checks that
    an opened list takes its first tap)."""
    for attempt in range(1, tries + 1):
        try:
            if not game.dump().outlet(screen, popup).shown():
                pick(game, screen, button)
            game.click(game.steady(screen, lambda d: popup_entry(d, screen, popup, text), 20), [])
            game.wait_for(screen, 20, until=lambda d: not d.outlet(screen, popup).shown())
            return
        except Failure:
            if attempt == tries:
                raise
            print(f"{screen}.{popup}: {text!r} not taken at tap {attempt}, tapped again", flush=True)
            if strict:
                game.failures.append(f"{screen}.{popup}: {text!r} not taken at tap {attempt}")


def setup_record(game):
    """The fields of the last set-up record the trace holds beside a 10188."""
    records = []
    with open(game.trace_path) as f:
        for line in f:
            parts = line.split()
            if len(parts) > 3 and parts[2] == "setup":
                records.append(dict(p.split("=", 1) for p in parts[3:]))
    return records[-1] if records else {}


def expect_record(game, want):
    got = setup_record(game)
    for key, value in want.items():
        if got.get(key) != value:
            game.failures.append(f"the set-up record's {key} is {got.get(key)!r}, not {value!r} ({got})")


SEAT = "m_playerBoxOutlets[{}].{}"


def setup(game):
    """A local game set up from the main menu: seats, a token, level, cheats, a house rule, the board, start; then
    (in the second run) the table-top set-up and its roll-off."""
    main_menu(game)
    if game.run == 0:
        local_setup(game)
    else:
        tabletop_setup(game)


def tabletop_setup(game):
    pick(game, "MainMenu", "m_tabletopButton", [("ui", 10025)])
    dump = game.wait_for("GameSetup", absent=("MainMenu",))
    # The top seat's two labels are placed by the screen, between its plates and the board (clear of the title).
    dump = check_now(game, "GameSetup", "xibGameSetupTT",
                     {"m_windowView": centred, SEAT.format(2, "m_tokenLabel"): below_plates,
                      SEAT.format(2, "m_typeLabel"): below_plates}, skip=("RoundedImageView",))
    kinds = [dump.outlet("GameSetup", SEAT.format(s, "m_typeLabel")) for s in range(2)]
    if [k.text for k in kinds] != ["Human", "Human"] or not all(k.shown() for k in kinds):
        game.failures.append(f"the table-top seats read {[k.text for k in kinds]}, not two people")
    pick(game, "GameSetup", "m_playButton")

    def result(d):
        button = d.outlet("DiceRollOff", "m_pPlayButton")
        label = d.outlet("DiceRollOff", "m_pFirstPlayerLabel")
        return button.shown() and button.opacity() > 0.99 and label.shown() and label.opacity() > 0.99
    dump = game.wait_for("DiceRollOff", absent=("GameSetup",), until=result)
    dice = [v for v in dump.views("DiceRollOff") if v.shown() and any(o.startswith(("m_apFirstDieImage", "m_apSecondDieImage")) for o in v.outlets)]
    if len(dice) != 4:
        game.failures.append(f"the roll-off shows {len(dice)} dice, not two for each of two players")
    dump = check_now(game, "DiceRollOff", "xibDiceRollOff", {"m_pWindow": centred_high})
    pick(game, "DiceRollOff", "m_pPlayButton", [("ui", 10189), ("ui", 10192), ("game", 10188)])
    expect_record(game, {"tabletop": "1"})
    # The game opens with its questions (tips for new players: no; who goes first: OK), then the HUD.
    dump = answer_dialogs(game, "InTabletop")
    boxes = [v for v in dump.views("InTabletop") if "m_pTokenImage" in v.outlets and v.shown()]
    if len(boxes) != 2:
        game.failures.append(f"the table-top HUD of a two-player game shows {len(boxes)} side boxes")


def tabletop_opening(game):
    """A table-top game of a computer and two people whose roll-off the computer wins: the game's first questions
    (the tips for new players, then who goes first) face the edge of the person who plays next, not the winner's,
    and the first player's name is not drawn over the board behind its dialog. That person's card, drawn at his
    first turn, faces his edge too and waits for his tap."""
    main_menu(game)
    pick(game, "MainMenu", "m_tabletopButton", [("ui", 10025)])
    game.wait_for("GameSetup", absent=("MainMenu",))

    def kind(seat):
        label = game.dump().outlet("GameSetup", SEAT.format(seat, "m_typeLabel"))
        return label.text if label.shown() else None
    # The first seat is played by a computer, the second and third by people (the table wants two).
    for seat, button, want in ((0, "m_typeButton", "Computer"), (2, "m_addButton", "Human")):
        for _ in range(4):
            if kind(seat) == want:
                break
            pick(game, "GameSetup", SEAT.format(seat, button if kind(seat) is None else "m_typeButton"))
    kinds = [kind(s) for s in range(4)]
    if kinds[:3] != ["Computer", "Human", "Human"]:
        raise Failure(f"the table-top seats read {kinds}, not a computer and two people")
    pick(game, "GameSetup", "m_playButton")

    def result(d):
        button = d.outlet("DiceRollOff", "m_pPlayButton")
        return button.shown() and button.opacity() > 0.99
    game.wait_for("DiceRollOff", absent=("GameSetup",), until=result)
    game.command("rolloff 0")
    dump = game.wait_for("DiceRollOff", until=result)
    # Each seat's box faces its own edge: its label shows which way that edge turns the screens.
    turns = {}
    for seat in range(3):
        label = dump.outlet("DiceRollOff", f"m_apPlayerTypeLabel[{seat}]")
        turns[seat] = (label.text, screen_turn(label))
    if [t for t, _ in turns.values()] != ["Computer", "Human", "Human"]:
        raise Failure(f"the roll-off's seats read {turns}")
    pick(game, "DiceRollOff", "m_pPlayButton")

    def faces(dump, what):
        turn = screen_turn(dump.outlet("Dialog", "m_pMessageLabel"))
        if any(abs(a - b) > 1e-3 for a, b in zip(turn, turns[1][1])):
            game.failures.append(f"{what} is turned {turn}, not to the next person's edge {turns[1][1]} (the "
                                 f"winning computer's is {turns[0][1]})")

    def asking(d):
        return d.ready("Dialog") and d.outlet("Dialog", "m_pMessageLabel").opacity() > 0.99
    dump = game.wait_for("Dialog", STARTUP_SECONDS, until=asking)
    faces(dump, "the tips question")
    print(f"the tips question drawn: {game.shot()}", flush=True)
    asked = dump.outlet("Dialog", "m_pMessageLabel").text
    game.click(game.steady("Dialog", lambda d: d.outlet("Dialog", "m_pNegativeButton")), [])
    dump = game.wait_for("Dialog", until=lambda d: asking(d) and d.outlet("Dialog", "m_pMessageLabel").text != asked)
    faces(dump, "the first player's message")
    said = dump.outlet("Dialog", "m_pMessageLabel").text
    flown = [v.text for screen in dump.screens if screen != "Dialog" for v in dump.views(screen)
             if v.shown() and v.text == said]
    if flown:
        game.failures.append(f"the first player's message {said!r} is drawn behind its dialog too")
    print(f"the first player's message drawn: {game.shot()}", flush=True)

    # The person at the left edge draws a card at his first turn (after the computer's): it stays up for his tap,
    # past the five seconds a computer's card stays, whole on the display, its title and text turned to his edge.
    until_dock(game, "Roll", STARTUP_SECONDS, "InTabletop")
    game.command(f"game draw {PAY_CARD}")
    game.wait_for("CardViewController")
    # The game runs on the clock here (no frame step): six seconds of it, and 60 idles at the least.
    since, idles = time.monotonic(), 0
    while idles < 60 or time.monotonic() - since < 6:
        game.command("idle")
        idles += 1
    dump = game.dump()
    if not dump.ready("CardViewController"):
        game.failures.append("the left-edge person's card went before he tapped it")
        return
    card = dump.outlet("CardViewController", "m_pCardView")
    if intersect(card.window, [0, 0, game.width, game.height])[2:] != card.window[2:]:
        game.failures.append(f"the left-edge person's card at {card.window} leaves the display")

    def way(turn):
        # Which way the turn takes the text's lines, whatever it scales them by.
        return round(math.degrees(math.atan2(turn[2], turn[0])))
    for name in ("m_pTitleLabel", "m_pBodyLabel"):
        label = dump.outlet("CardViewController", name)
        turn = screen_turn(label)
        if not (label.shown() and (label.text or "").strip()):
            game.failures.append(f"the left-edge person's card shows no text in {name} ({label.text!r})")
        elif way(turn) != way(turns[1][1]):
            game.failures.append(f"the left-edge person's card's {name} is turned {turn}, not to his edge "
                                 f"{turns[1][1]}")
    print(f"the left-edge person's card drawn: {game.shot()}", flush=True)
    pick(game, "CardViewController", "m_pCardView", [("ui", 10322), ("game", 10322)])
    game.wait_for("InTabletop", absent=("CardViewController",))


def answer_dialogs(game, screen, seconds=STARTUP_SECONDS):
    """Answers each dialog that comes up (its negative button where it has one) until the screen shows; the
    dump then."""
    deadline = time.monotonic() + seconds
    while True:
        dump = game.dump()
        if dump.ready(screen) and "Dialog" not in dump.screens:
            return game.wait_for(screen, absent=("Dialog",))
        if dump.ready("Dialog"):
            buttons = [dump.outlet("Dialog", b) for b in ("m_pNegativeButton", "m_pPositiveButton", "m_pOKButton")]
            shown = next((b for b in buttons if b.shown() and b.window[2] > 20), None)
            if shown is not None:
                asked = dump.outlet("Dialog", "m_pMessageLabel").text
                game.click(game.steady("Dialog", lambda d, name=shown.outlets[0]: d.outlet("Dialog", name)), [])
                while True:
                    dump = game.dump()
                    if not dump.ready("Dialog") or dump.outlet("Dialog", "m_pMessageLabel").text != asked:
                        break
                    if time.monotonic() > deadline:
                        raise Failure(f"the dialog {asked!r} stayed after its answer")
        if time.monotonic() > deadline:
            raise Failure(f"{screen} did not show within {seconds} s (shown: {sorted(dump.screens)})")


def local_setup(game):
    pick(game, "MainMenu", "m_playButton", [("ui", 10024), ("game", 10204)])
    dump = game.wait_for("GameSetup", absent=("MainMenu",))
    # A rounded view draws its own rim around the token: not the picture alone.
    dump = check_now(game, "GameSetup", "xibGameSetup", {"m_windowView": centred}, skip=("RoundedImageView",))
    token = dump.outlet("GameSetup", SEAT.format(0, "m_tokenImage")).file
    # Seat 3: empty, a press makes it a person, a second a computer player.
    pick(game, "GameSetup", SEAT.format(2, "m_addButton"))
    game.wait_for("GameSetup", until=lambda d: d.outlet("GameSetup", SEAT.format(2, "m_typeLabel")).shown())
    pick(game, "GameSetup", SEAT.format(2, "m_typeButton"))
    dump = game.wait_for("GameSetup")
    kinds = [dump.outlet("GameSetup", SEAT.format(s, "m_typeLabel")).text for s in range(3)]
    if kinds != ["Human", "Computer", "Computer"]:
        game.failures.append(f"the seats read {kinds}, not a person and two computer players")
    pick(game, "GameSetup", SEAT.format(0, "m_tokenButton"))
    dump = game.wait_for("GameSetup")
    if dump.outlet("GameSetup", SEAT.format(0, "m_tokenImage")).file == token:
        game.failures.append(f"a press on seat 1's token kept {token}")
    choose(game, "GameSetup", "m_aiLevelButton", "m_aiLevelPopup", "Expert")
    choose(game, "GameSetup", "m_cheatsButton", "m_cheatsPopup", "On")
    dump = game.wait_for("GameSetup")
    values = (dump.outlet("GameSetup", "m_aiLevelValueLabel").text, dump.outlet("GameSetup", "m_cheatsValueLabel").text)
    if values != ("Expert", "On"):
        game.failures.append(f"level and cheats read {values}, not ('Expert', 'On')")

    pick(game, "GameSetup", "m_houseRulesButton")
    dump = game.wait_for("HouseRules", absent=("GameSetup",))
    # Both window frames are centred by the screen; which one shows depends on the timer row.
    dump = check_now(game, "HouseRules", "xibHouseRules",
                 {"m_windowView": centred, "m_windowFrameWithoutTimer": centred, "m_windowFrameWithTimer": centred})
    choose(game, "HouseRules", "m_ruleValueButtons[7]", "m_rulePopups[7]", "Off")
    pick(game, "HouseRules", "m_confirmButton")
    game.wait_for("GameSetup", absent=("HouseRules",))

    pick(game, "GameSetup", "m_environmentButton")
    dump = game.wait_for("EnvironmentSelect", absent=("GameSetup",))
    # The highlight sits on the chosen board's entry (checked after the press below).
    dump = check_now(game, "EnvironmentSelect", "xibEnvironment", {"m_windowView": centred, "m_highlightImage": own})

    def thumbnail(d, index=1):
        strip = d.outlet("EnvironmentSelect", "m_thumbnailScrollView")
        entries = [v for v in d.views("EnvironmentSelect") if v.cls == "UIButton" and is_under(v, strip)]
        return entries[index] if len(entries) > index else None
    game.click(game.steady("EnvironmentSelect", thumbnail), [])
    dump = game.wait_for("EnvironmentSelect")
    if dump.outlet("EnvironmentSelect", "m_highlightImage").window != thumbnail(dump).window:
        game.failures.append("the highlight is not on the second board after its press")
    pick(game, "EnvironmentSelect", "m_playButton")
    game.wait_for("GameSetup", absent=("EnvironmentSelect",))
    pick(game, "GameSetup", "m_playButton", [("ui", 10188), ("ui", 10192), ("game", 10188)])
    record = setup_record(game)
    seats = record.get("seats", "").split(",")
    if [s.split(":")[0] for s in seats] != ["human", "computer", "computer", "empty"]:
        game.failures.append(f"the game starts with seats {seats}")
    rules = record.get("rules", "").split(",")
    if len(rules) != 10 or rules[8] != "0":
        game.failures.append(f"the game starts with auctions {rules[8:9]} (rules {rules})")
    expect_record(game, {"level": "3", "cheats": "1", "tabletop": "0"})
def typed(game, text, expect, seconds=STEP_SECONDS):
    """Types the text and Return on the X keyboard; expect lists (queue, id) that must follow in the trace."""
    before = len(game.trace())
    game.xdotool("type", "--delay", "50", text)
    game.command("idle")
    game.xdotool("key", "Return")
    deadline = time.monotonic() + seconds
    while True:
        game.command("idle")
        got = [(q, i) for _, q, i in game.trace()[before:]]
        if in_order(expect, got):
            return
        if time.monotonic() > deadline:
            game.missing += 1
            game.failures.append(f"typing {text!r} and Return gave {got}, not {expect}")
            return


def entries(dump, screen, container):
    """The shown buttons under the container view, in the order the dump lists them."""
    box = dump.outlet(screen, container)
    return [v for v in dump.views(screen) if v.cls in ("UIButton", "QuorvaneButton") and v.shown() and is_under(v, box)
            and v is not box]


def side(game):
    """The menus off the main road: options and help from the main menu, the local-network menu (brought up, as a
    stubbed network never opens it) and its lobby with three hosts, the chat typed into on the keyboard, and the
    load screen with three saves."""
    main_menu(game)
    side_options(game)
    side_help(game)

    game.command("show WiFiMenu")
    dump = game.wait_for("WiFiMenu")
    check_screen(game, dump, "WiFiMenu", "xibWiFiMenu", {"m_windowView": centred}, skip=("SheenView",))
    pick(game, "WiFiMenu", "m_joinButton", [("ui", 10037), ("ui", 10038), ("ui", 10052)])
    game.wait_for("Lobby", absent=("WiFiMenu",))
    side_lobby(game)

    game.post("ui", 10378, "chat")
    game.post("ui", 10375, "reinit")
    dump = game.wait_for("Chat")
    check_alone(game, dump, "Chat", "xibChat", CHAT_PLACED, skip=("SheenView",))
    field = dump.outlet("Chat", "m_pMessageField")
    if field.window[1] + field.window[3] > game.height or field.window[2] < game.width - 40:
        game.failures.append(f"the chat's message field is at {field.window} on {game.display}")
    typed(game, "hello", [("ui", 10381), ("game", 10381)])
    dump = game.wait_for("Chat")
    lines = [v.text for v in dump.views("Chat") if v.text == "hello"]
    if not lines:
        game.failures.append("the sent line is not in the chat's log")
    game.post("ui", 10377)
    game.post("ui", 10008)  # the lobby's busy notice waits for a network that never answers
    side_load(game)


def check_alone(game, dump, screen, layout, placed, skip=()):
    """check_screen for a screen whose opaque root covers the display: the screens under it are not looked at."""
    shot = game.shot()
    frames = check_frames(game, dump, screen, layout, placed)
    images = check_images(game, dump, [screen], shot, skip)
    report(game, f"{screen}@{game.display}", frames, images)


def chat_placed(rule):
    """The chat fits its upright design to the display it finds: rule(game, view, dx, dy) gives the frame."""
    def place(game, view):
        return rule(game, view, game.width - 768, game.height - 1024)
    return place


CHAT_PLACED = {
    "m_pMessageField": chat_placed(lambda g, v, dx, dy: [10, 986 + dy, 748 + dx, 31]),
    "m_pLogScrollView": chat_placed(lambda g, v, dx, dy: [0, 117, 768 + dx, 861 + dy]),
    "m_pScrollIndicator": chat_placed(lambda g, v, dx, dy: [0, 117, 768 + dx, 861 + dy]),
    "m_pCoverView": chat_placed(lambda g, v, dx, dy: [0, 0, 764 + dx, 1024 + dy]),
    "m_pTitleLabel": chat_placed(lambda g, v, dx, dy: [234 + dx / 2, 0, 300, 32]),
    "m_pReturnButton": chat_placed(lambda g, v, dx, dy: [639 + dx, 26, 87, 68]),
    "m_pReturnLabel": chat_placed(lambda g, v, dx, dy: [639 + dx, 96, 127, 21]),
}


def side_options(game):
    pick(game, "MainMenu", "m_optionsButton")
    dump = game.wait_for("Options", absent=("MainMenu",))
    check_screen(game, dump, "Options", "xibOptions", {"m_windowView": centred}, skip=("SheenView",))

    def mode(d, index=4):
        if not d.outlet("Options", "m_musicStatePopup").shown():
            return None
        found = entries(d, "Options", "m_musicStatePopup")
        return found[index] if len(found) > index else None
    pick(game, "Options", "m_musicStateButton")
    game.click(game.steady("Options", mode), [("game", 10138)])
    game.wait_for("Options", until=lambda d: not d.outlet("Options", "m_musicStatePopup").shown())
    pick(game, "Options", "m_returnButton", [("ui", 10127), ("ui", 10128), ("game", 10129)])
    game.wait_for("MainMenu", absent=("Options",))


def side_help(game):
    pick(game, "MainMenu", "m_helpButton")
    dump = game.wait_for("HelpAndAbout", absent=("MainMenu",))
    # The backdrop is a square as wide as the display, from its corner: it covers the display either way round.
    check_screen(game, dump, "HelpAndAbout", "xibHelpAndAbout", {"m_pWindow": centred, "m_pBackdrop": own},
                 skip=("SheenView",))
    pick(game, "HelpAndAbout", "m_pOverviewButton", [("ui", 10142)])
    dump = game.wait_for("HelpAboutTextController")
    check_screen(game, dump, "HelpAboutTextController", "xibHelpAboutTextController",
                 {"m_pWindow": centred, "m_pBackdrop": own, "m_pBodyLabel": own}, skip=("SheenView",))
    body = dump.outlet("HelpAboutTextController", "m_pBodyLabel").text or ""
    if len(body) < 40 or "Quorvane Sans" in body:
        game.failures.append(f"the overview page reads {body[:60]!r}")
    pick(game, "HelpAboutTextController", "m_pReturnButton", [("ui", 10143)])
    game.wait_for("HelpAndAbout", absent=("HelpAboutTextController",))
    pick(game, "HelpAndAbout", "m_pReturnButton", [("ui", 10141)])
    game.wait_for("MainMenu", absent=("HelpAndAbout",))


def side_lobby(game):
    game.post("ui", 10054, "lobby3")

    def names(d):
        return [v.text for v in d.views("Lobby") if "m_nameLabel" in v.outlets and v.shown()]
    dump = game.wait_for("Lobby", until=lambda d: len(names(d)) == 3)
    # The window's mirrored side strip is left out: drawn mirrored, its picture lands one column off the plain
    # picture the check scales (the drawing's texel inset falls on the other side).
    check_screen(game, dump, "Lobby", "xibLobby", {"m_windowView": centred}, skip=("SheenView", "MirroredImageView"))
    if names(dump) != ["Host 1", "Host 2", "Host 3"]:
        game.failures.append(f"the lobby lists {names(dump)}")

    def second(d):
        found = [v for v in d.views("Lobby") if "m_button" in v.outlets and v.shown()]
        return found[1] if len(found) > 1 else None
    game.click(game.steady("Lobby", second), [("ui", 10057), ("ui", 10058), ("game", 10059)])


def side_load(game):
    game.post("ui", 10165, "slots3")

    def slots(d, outlet="m_mainButton"):
        return [v for v in d.views("LoadGame") if outlet in v.outlets and v.shown()]
    dump = game.wait_for("LoadGame", until=lambda d: len(slots(d)) == 3)
    check_screen(game, dump, "LoadGame", "xibLoadGame", {"m_windowView": centred}, skip=("SheenView",))
    dates = [v.text for v in dump.views("LoadGame") if "m_dateLabel" in v.outlets and v.shown()]
    if len(dates) != 3 or any(not d or "Quorvane Sans" in d for d in dates):
        game.failures.append(f"the saves' dates read {dates}")
    # The trash asks first (the question is answered no); a slot then loads.
    game.click(game.steady("LoadGame", lambda d: (slots(d, "m_trashButton") or [None])[0]), [("game", 10174)])
    dump = game.wait_for("Dialog")
    game.click(game.steady("Dialog", lambda d: d.outlet("Dialog", "m_pNegativeButton")), [])
    game.wait_for("LoadGame", absent=("Dialog",))
    game.click(game.steady("LoadGame", lambda d: (slots(d) or [None])[0]), [("game", 10173)])


def full(game, view):
    return [0, 0, game.width, game.height]


def fast_forward(game, view):
    """The fast-forward panel: 35 points in from the right edge, halfway down."""
    w, h = view.frame[2], view.frame[3]
    return [game.width - w - 35, (game.height - h) / 2, w, h]


# The HUD layouts are built upright; the screen places these over the display it finds (the tips by their
# anchors, the table-top docks along both edges).
HUD_PLACED = {"m_pGhostView": full, "m_pFastForwardView": fast_forward, "m_pManageTip": own, "m_pEndTurnTip": own}
TABLETOP_PLACED = {"m_pDock": own, "m_pDockTop": own, "m_pFastForwardView": own, "m_pManageTip": own,
                   "m_pEndTurnTip": own}


def hud(game):
    """The HUD of a game with a person at seat 0 at his first turn, and a card he draws there; the table-top HUD of a
    table-top game."""
    # The game moves only while a command waits: the fast-forward panel the walk saw steady is still up when the
    # tap comes, however long the walk took on a loaded machine.
    game.command("lazy on", STARTUP_SECONDS)
    if "--tabletop" in game.options:
        def docks(d):
            return all(d.outlet("InTabletop", n).shown() for n in ("m_pDock", "m_pDockTop"))
        game.wait_for("InTabletop", STARTUP_SECONDS, until=docks)
        still(game, "InTabletop", "m_pDock")
        still(game, "InTabletop", "m_pDockTop")
        dump = check_now(game, "InTabletop", "xibInTabletop", TABLETOP_PLACED, skip=("RoundedImageView",))
        boxes = [v for v in dump.views("InTabletop") if "m_pTokenImage" in v.outlets and v.shown()]
        if len(boxes) != 4:
            game.failures.append(f"the table-top HUD shows {len(boxes)} side boxes, not four")
        # Both docks along their edges (their icons show only on a person's turn).
        bottom, top = dump.outlet("InTabletop", "m_pDock"), dump.outlet("InTabletop", "m_pDockTop")
        if not (bottom.shown() and abs(bottom.window[1] + bottom.window[3] - game.height) <= 3):
            game.failures.append(f"the table-top HUD's bottom dock is at {bottom.window}")
        if not (top.shown() and abs(top.window[1]) <= 3):
            game.failures.append(f"the table-top HUD's top dock is at {top.window}")
        game.failures += [f"the table-top HUD: {m}" for m in squares_under(dump, "InTabletop", ("m_pDock", "m_pDockTop"))]
        # Both docks' captions clear of their bars' rims, the top dock's bar turned over for the far side.
        shown = [v for v in dump.views("InTabletop") if v.shown()]
        captions = [(v, fields_rect(v, "ink")) for v in shown
                    if "m_labelView" in v.outlets and v.text and "ink" in v.fields]
        if len(captions) < 2:
            game.failures.append(f"the table-top HUD's docks show {len(captions)} captions")
        game.failures += [f"the table-top HUD: {m}" for m in rim_faults("InTabletop", shown, captions)]
        print(f"the table-top HUD drawn: {game.shot()}", flush=True)
        # The turn timer's warning as the game brings it up: clear of the squares and of both docks.
        game.command("post ui 10400")

        def warning(d):
            tip = d.outlet("InTabletop", "m_pEndTurnTip")
            return tip.shown() and tip.opacity() > 0.99
        dump = game.wait_for("InTabletop", until=warning)
        game.failures += [f"the turn timer's warning: {m}" for m in squares_under(dump, "InTabletop", ("m_pEndTurnTip",))]
        tip = dump.outlet("InTabletop", "m_pEndTurnTip").window
        for name in ("m_pDock", "m_pDockTop"):
            if min(intersect(tip, dump.outlet("InTabletop", name).window)[2:]) > 1:
                game.failures.append(f"the turn timer's warning at {tip} lies over {name}")
        print(f"the turn timer's warning drawn: {game.shot()}", flush=True)
        return
    def prompt(d):
        box = d.outlet("InGame", "m_pBox")
        return box if box.shown() and box.opacity() > 0.99 else None
    game.wait_for("InGame", STARTUP_SECONDS, until=prompt)
    still(game, "InGame", "m_pDock")
    dump = check_now(game, "InGame", "xibInGame", HUD_PLACED, skip=("RoundedImageView",))
    boxes = [v for v in dump.views("InGame") if "m_pTokenImage" in v.outlets and v.shown()]
    if len(boxes) != 4:
        game.failures.append(f"the player bar shows {len(boxes)} boxes, not four")
    dock = dump.outlet("InGame", "m_pDock")
    if abs(dock.window[1] + dock.window[3] - game.height) > 1:
        game.failures.append(f"the dock is at {dock.window}, not on the bottom edge")
    # Each shown caption's letters lie on the dock's bar, clear of its rims, and in the window (its box, as high as
    # an accent over a capital and a descender need, may reach past them).
    bar = [v for v in dump.views("InGame") if v.parent is dock and (v.file or "").endswith("/dock_fill.png")]
    captions = [v for v in dump.views("InGame") if "m_labelView" in v.outlets and v.shown() and v.text]
    if not bar or not captions:
        game.failures.append(f"the dock shows {len(bar)} bars and {len(captions)} captions")
    for caption in captions if bar else ():
        letters = fields_rect(caption, "ink") or caption.window
        top, bottom = letters[1], letters[1] + letters[3]
        if top < bar[0].window[1] + 3 or bottom > bar[0].window[1] + bar[0].window[3] or bottom > game.height:
            game.failures.append(f"the caption {caption.text!r} drawn at {letters} leaves the bar at {bar[0].window}")
    box = prompt(dump)
    if abs(box.parent.window[0] - (game.width - box.parent.window[2]) / 2) > 0.5 or abs(
            box.parent.window[1] - 0.6 * game.height) > 0.5:
        game.failures.append(f"the roll prompt is at {box.parent.window}")

    # A card he draws stays up while the game goes on beneath it (an idle is two frames or more: 60 of them pass
    # the 5 s a computer's card stays), its title and text on it, until his tap on it puts it away.
    game.command(f"game draw {PAY_CARD}")
    game.wait_for("CardViewController")
    for _ in range(60):
        game.command("idle")
    dump = game.dump()
    if dump.ready("CardViewController"):
        for name in ("m_pTitleLabel", "m_pBodyLabel"):
            label = dump.outlet("CardViewController", name)
            if not (label.shown() and (label.text or "").strip()):
                game.failures.append(f"the card he drew shows no text in {name} ({label.text!r})")
        pick(game, "CardViewController", "m_pCardView", [("ui", 10322), ("game", 10322)])
        game.wait_for("InGame", absent=("CardViewController",))
    else:
        game.failures.append("the card he drew went before he tapped it")

    def roll_icon(d):
        views = [v for v in d.views("InGame") if v.shown()]
        for i, view in enumerate(views):
            if "m_button" in view.outlets and i + 1 < len(views) and views[i + 1].text == "Roll":
                return view
        return None
    game.click(game.steady("InGame", roll_icon), [("game", 10280)])

    def skip(d):
        panel = d.outlet("InGame", "m_pFastForwardView")
        if not panel.shown():
            return None
        buttons = [v for v in d.views("InGame") if is_under(v, panel) and v.image == "fastForward_End.png"]
        return buttons[0] if buttons and buttons[0].shown() else None
    game.click(game.steady("InGame", skip), [("game", 10108)])



# The squares a player can own: each has a deed, which lies on its owner's pile beside the board.
DEED_SQUARES = (1, 3, 5, 6, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19, 21, 23, 24, 25, 26, 27, 28, 29, 31, 32, 34, 35, 37,
                39)
PILES_GAME = ["--autoplay", "4", "--human-seat", "0", "--seed", "3", "--frame-step", "0.05"]


def piles_off(dump):
    """The deeds and money stacks of the dump that lie wrong: a piece behind the camera, or off the table it lies
    on. The piles are one layout turned to each player's side of the table and reach well past the board's edge,
    beyond what the overview frames of the board: a pile cut by the screen's edge there is the layout, and the camera
    that comes to a player's side shows his. Messages, one per pile and kind."""
    faults, piles = [], {}
    for fields in dump.piles:
        kind = "deed" if fields["kind"] in ("deed", "jailcard") else fields["kind"]
        key = (fields["player"], kind)
        window = None if fields["window"] == "none" else [float(v) for v in fields["window"].split(",")]
        at = [float(v) for v in fields["at"].split(",")]
        piles.setdefault(key, []).append((window, at))
    for (player, kind), pieces in sorted(piles.items()):
        name = f"player {player}'s {'deeds' if kind == 'deed' else kind}"
        if any(w is None for w, _ in pieces):
            faults.append(f"{name}: a piece lies behind the camera")
        if not dump.table:
            faults.append(f"{name}: the dump has no table")
        elif not all(rect_in(at, dump.table, 0.01) for _, at in pieces):
            faults.append(f"{name} lie off the table at {list(dump.table)}")
    return faults


def piles(game):
    """The deed piles and money stacks beside the board as the overview shows them at a player's turn: every deed
    on one player's pile at a time, each piece on the table and in front of the camera; at the table none of them
    is drawn."""
    game.command("lazy on", STARTUP_SECONDS)
    tabletop = "--tabletop" in game.options
    screen = "InTabletop" if tabletop else "InGame"

    def prompt(d):
        if tabletop:
            return all(d.outlet(screen, n).shown() for n in ("m_pDock", "m_pDockTop"))
        box = d.outlet(screen, "m_pBox")
        return box.shown() and box.opacity() > 0.99
    game.wait_for(screen, STARTUP_SECONDS, until=prompt)
    for player in range(4):
        # Dealt: the camera's views of 28 squares changing hands would take a minute of the game's time.
        game.command(f"game deal {player} " + " ".join(str(q) for q in DEED_SQUARES))
        game.command("game overview")
        dump = game.dump()
        shot = game.shot()
        print(f"player {player}'s piles drawn: {shot}", flush=True)
        if tabletop:
            game.failures += [f"at the table player {player}'s deals: {f['kind']} of player {f['player']} drawn"
                              for f in dump.piles]
            continue
        deeds = [f for f in dump.piles if f["kind"] == "deed"]
        if len(deeds) != len(DEED_SQUARES) or any(f["player"] != str(player) for f in deeds):
            game.failures.append(f"player {player} owns every deed, but the board draws {len(deeds)} on the piles")
        # The money stacks stand the same in every deal: each fault once.
        game.failures += [m for m in piles_off(dump) if m not in game.failures]


def squares_under(dump, screen, outlets):
    """The board's squares that the screen's views of these outlets lie over, as they are drawn: a tap there
    reaches the view, not the square, and a token there hides under it. Messages, one per view over squares."""
    if not dump.squares:
        return ["the dump has no squares of the board"]
    faults = []
    for name in outlets:
        view = dump.outlet(screen, name)
        if not view.shown():
            continue
        # What the view draws: its own rectangle and those of its shown children, turned or not.
        drawn = [v.window for v in dump.views(screen) if v.shown() and (v is view or is_under(v, view))
                 and v.window[2] > 0 and v.window[3] > 0]
        under = sorted(q for q, r in dump.squares.items()
                       if any(min(intersect(r, d)[2:]) > 1 for d in drawn))
        if under:
            faults.append(f"{name} at {view.window} lies over the squares {under}")
    return faults


def overlays(game):
    """The overlays of a game, at a person's first turn of an --autoplay game: the drawn card, the event log with 40
    lines, three floating texts, a money fly-in, the pass-device prompt, the money keypad and the pause menu."""
    def prompt(d):
        box = d.outlet("InGame", "m_pBox")
        return box if box.shown() and box.opacity() > 0.99 else None
    game.wait_for("InGame", STARTUP_SECONDS, until=prompt)

    game.post("ui", 10295, "card")
    dump = game.wait_for("CardViewController")
    # The body label is as tall as the card's text.
    check_screen(game, dump, "CardViewController", "xibCardView", {"m_pCardView": centred, "m_pBodyLabel": own})
    pick(game, "CardViewController", "m_pCardView", [("ui", 10322), ("game", 10322)])
    game.wait_for("InGame", absent=("CardViewController",))

    game.post("ui", 10317)
    for _ in range(40):
        game.post("ui", 10320, "line")

    def log_lines(d):
        return [v.text for v in d.views("EventLog") if v.text and v.text.startswith("Event ")]
    dump = game.wait_for("EventLog", until=lambda d: len(log_lines(d)) >= 36)
    check_screen(game, dump, "EventLog", "xibEventLog", {"m_pWindow": own, "m_pGhostLayer": full})
    lines = log_lines(dump)
    if len(lines) != 36 or not lines[0].startswith("Event 5:") or not lines[-1].startswith("Event 40:"):
        game.failures.append(f"the log holds {len(lines)} lines, {lines[:1]} to {lines[-1:]}, not 5 to 40")
    pick(game, "EventLog", "m_pCloseButton", [("ui", 10318)])
    game.wait_for("InGame", absent=("EventLog",))

    for _ in range(3):
        game.post("ui", 10296, "text")
    seen = set()

    def floating(d):
        seen.update(v.text for v in d.views("CombatText") if v.shown() and v.text and v.text.startswith("Floating"))
        return len(seen) == 3
    game.wait_for("InGame", until=floating)

    before = len(game.trace())
    game.post("ui", 10393, "text")
    dump = game.wait_for("AnimatedTextDisplay", until=lambda d: any(
        v.shown() and v.text == "+$200" for v in d.views("AnimatedTextDisplay")))
    check_screen(game, dump, "AnimatedTextDisplay", "xibAnimatedTextDisplay", FLY_IN_PLACED)
    wait_trace(game, before, [("ui", 10398)])

    before = len(game.trace())
    game.post("ui", 10009, "pass")
    dump = game.wait_for("PassDevice")
    check_screen(game, dump, "PassDevice", "xibPassDevice", {"m_pContainer": own})
    # The prompt takes a touch anywhere (its touch button is kept out of the tree): on the balloon here.
    pick(game, "PassDevice", "m_pContainer", [("ui", 10276)])
    game.wait_for("InGame", absent=("PassDevice",))
    answers = [e for e in game.trace()[before:] if e[1:] == ("ui", 10276)]
    if len(answers) != 1:
        game.failures.append(f"the pass-device prompt answered {len(answers)} times")

    game.post("ui", 10224)
    dump = game.wait_for("PinPad")
    check_screen(game, dump, "PinPad", "xibPinPad", {"m_pBackdropView": own, "m_pPanelView": centred})
    for _ in range(9):
        pick(game, "PinPad", "m_pDigitButton9")
    dump = game.wait_for("PinPad")
    shown = dump.outlet("PinPad", "m_pDisplayLabel").text or ""
    if not shown.endswith("999,999,999"):
        game.failures.append(f"nine 9s show {shown!r}")
    pick(game, "PinPad", "m_pAcceptButton", [("ui", 10162), ("game", 10222)])
    game.wait_for("InGame", absent=("PinPad",))

    game.post("ui", 10300)
    dump = game.wait_for("Pause")
    check_screen(game, dump, "Pause", "xibPause", {"m_pWindow": centred, "m_pBackdrop": own})
    pick(game, "Pause", "m_pOptionsButton", [("ui", 10125), ("ui", 10126), ("ui", 10303)])
    game.wait_for("Options", absent=("Pause",))


# The fly-in views cover the display; their label sets fly across it, so where they are is no placement to check.
FLY_IN_PLACED = dict({"m_pMessageFlyInView": full, "m_pFireFlyInView": full, "m_pSpareFlyInView": full},
                     **{f"m_ap{kind}Labels[{i}]": own for kind in ("Positive", "Negative", "Fire") for i in range(3)})


def wait_trace(game, before, expect, seconds=STEP_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        game.command("idle")
        got = [(q, i) for _, q, i in game.trace()[before:]]
        if in_order(expect, got):
            return
        if time.monotonic() > deadline:
            game.missing += 1
            game.failures.append(f"waited for {expect}, the trace shows {got}")
            return


def ancestors(view):
    while view:
        yield view
        view = view.parent


def is_under(view, ancestor):
    while view:
        if view is ancestor:
            return True
        view = view.parent
    return False


# --- every text fits ---

# The displays and the language selection's values (English US and UK, French, Italian, German, Spanish).
FIT_DISPLAYS = ["1024x600", "600x1024", "1024x768", "768x1024"]
FIT_LANGUAGES = [0, 1, 2, 3, 4, 5]
FIT_GAME = ["--autoplay", "4", "--human-seat", "0", "--seed", "3", "--frame-step", "0.05"]
# Two announcements of one turn as long as the game makes them.
# Two announcements of one turn, the second long enough to take several lines, with descenders.
FIT_ANNOUNCEMENTS = ["Player 1 receives Silverbirch Avenue from Player 3.",
                     "Player 2 pays Player 4 rent for Quarry Hill, Juniper Gardens, Kingfisher Terrace and Mayfly Quay."]
TITLE_BARS = ("window_fill_top.png", "window_corner_top.png")

# Screens whose tips go at the next touch, as an open list does: the rules' tips, each brought by its row's
# information button. Such a tip may lie over the other rows while it is read; it keeps off its own row.
TOUCH_TIPS = {"HouseRules"}


def opened_over(screen, view):
    """A view of an open list, or of a tip that goes at the next touch: it lies over what it was opened next to."""
    return any(v.cls == "PopupList" or (v.cls == "TipPopup" and screen in TOUCH_TIPS) for v in ancestors(view))


def tip_off_its_row(row):
    """The house rule's tip, brought by the row's information button, lies over none of the row's views: its name,
    its value and the button."""
    def check(game, dump):
        views = dump.views("HouseRules")
        tips = [v for v in views if v.cls == "TipPopup" and v.shown()]
        parts = ("m_ruleNameLabels", "m_ruleValueLabels", "m_ruleValueButtons", "m_ruleInfoButtons")
        mine = [v for v in views if v.shown() and any(o == f"{part}[{row}]" for o in v.outlets for part in parts)]
        faults = []
        for tip in tips:
            # The tip's box is what its pictures draw.
            boxes = [b for b in (drawn_extent(v) for v in views if v.shown() and v.file and is_under(v, tip)) if b]
            box = ([min(b[0] for b in boxes), min(b[1] for b in boxes),
                    max(b[0] + b[2] for b in boxes) - min(b[0] for b in boxes),
                    max(b[1] + b[3] for b in boxes) - min(b[1] for b in boxes)] if boxes else None)
            for view in mine:
                area = drawn_area(view) if view.text else drawn_extent(view)
                if box is not None and area is not None and meet(box, area, 0.5):
                    faults.append(f"HouseRules: the tip of row {row} at {box} lies over its own row's "
                                  f"{name_of(view)} at {area}")
        return {"covered": faults}
    return check


# The trade put away as the game puts it away: hidden by the hook alone, it would hold the game back after it.
TRADE_HIDE = ["post ui 10255", "idle"]
# Every screen class the screen manager makes, brought up as the game brings it up where a fixture of the control
# hooks stands for the game's request: (class, commands that bring it up, commands that take it away again[, the
# outlet of a view that shows a while after the screen, such as a tip, waited for fully shown]).
FIT_WALK = [
    ("SplashScreen", ["show SplashScreen"], ["hide SplashScreen"]),
    ("Background", ["show Background"], ["hide Background"]),
    ("LanguageSelection", ["post ui 10122"], ["hide LanguageSelection"]),
    ("MainMenu", ["show Background", "show MainMenu"], ["hide MainMenu", "hide Background"]),
    # Each mode's list of games, open over the menu.
    *[("MainMenu", ["show Background", "show MainMenu", f"post ui {event} saves", f"tap MainMenu {button}"],
       ["hide MainMenu", "hide Background"], popup)
      for event, button, popup in ((10182, "m_playButton", "m_playPopup"), (10183, "m_tabletopButton", "m_tabletopPopup"),
                                   (10184, "m_learnersButton", "m_teacherPopup"))],
    ("WiFiMenu", ["show WiFiMenu"], ["hide WiFiMenu"]),
    ("BluetoothMenu", ["show BluetoothMenu"], ["hide BluetoothMenu"]),
    ("Lobby", ["show Lobby", "post ui 10054 lobby3"], ["hide Lobby"]),
    ("GameSetup", ["post ui 10024"], ["hide GameSetup"]),
    ("GameSetup", ["post ui 10025"], ["hide GameSetup"]),
    # The table-top set-up's record: its players roll for the first turn.
    ("DiceRollOff", ["post ui 10212"], ["hide DiceRollOff"]),
    ("LoadGame", ["post ui 10165 slots3"], ["hide LoadGame"]),
    ("EnvironmentSelect", ["show EnvironmentSelect"], ["hide EnvironmentSelect"]),
    ("HouseRules", ["show HouseRules"], ["hide HouseRules"]),
    # A rule's list of values, open: where the rules lie in a list, the first rule's at the list's top, one in the
    # list's lower half, and the last with the list scrolled to its end.
    ("HouseRules", ["show HouseRules", "tap HouseRules m_ruleValueButtons[0]"], ["hide HouseRules"], "m_rulePopups[0]"),
    ("HouseRules", ["show HouseRules", "tap HouseRules m_ruleValueButtons[5]"], ["hide HouseRules"], "m_rulePopups[5]"),
    ("HouseRules", ["show HouseRules", "to the end HouseRules m_scrollView", "tap HouseRules m_ruleValueButtons[8]"],
     ["hide HouseRules"], "m_rulePopups[8]"),
    # Each rule's tip, as its information button brings it: over the list, clear of the row it explains (the rows in
    # the list's lower half with the list scrolled to its end).
    *[("HouseRules", ["show HouseRules", *(["to the end HouseRules m_scrollView"] if r >= 5 else []),
                      f"tap HouseRules m_ruleInfoButtons[{r}]"], ["hide HouseRules"], "TipPopup", tip_off_its_row(r))
      for r in range(9)],
    # Closed by their buttons, each taken at the first tap.
    ("Options", ["post ui 10125"], ["take Options m_returnButton ui:10127"]),
    ("HelpAndAbout", ["post ui 10140"], ["take HelpAndAbout m_pReturnButton ui:10141"]),
    # The topics while the list scrolls: a press held on it and moved up.
    ("HelpAndAbout", ["post ui 10140", "drag HelpAndAbout m_pTopicScrollView -90"],
     ["release", "hide HelpAboutTextController", "hide HelpAndAbout"]),
    # A topic's text as its button brings it.
    ("HelpAboutTextController", ["post ui 10140", "tap HelpAndAbout m_pOverviewButton"],
     ["hide HelpAboutTextController", "hide HelpAndAbout"]),
    ("Stats", ["post ui 10152"], ["hide Stats"]),
    # With its tip, which comes a while after the chart.
    ("HeatMap", ["post ui 10157 heatmap"], ["hide HeatMap"], "m_pTipPopup"),
    # A game's first throws: a total thrown four times in ten stands four times as high as one thrown once, under
    # the chart's top.
    ("HeatMap", ["post ui 10157 heatmapfew"], ["hide HeatMap"], "m_pTipPopup",
     lambda game, dump: chart_check([7, 7, 7, 7, 6, 8, 5, 9, 4, 12])(game, dump)),
    # Answered, as a player answers it: a question put away unanswered holds the next one back.
    ("Dialog", ["post ui 10007 dialog1"], ["tap Dialog m_pOKButton", "idle"]),
    ("InGame", [], []),
    ("EventLog", ["post ui 10317"] + ["post ui 10320 line"] * 6, ["hide EventLog"]),
    # Lines the log wraps between short ones, a player's two in a row among them.
    ("EventLog", ["post ui 10317"] + ["post ui 10320 longline", "post ui 10320 line"] * 3 + ["post ui 10320 longline"],
     ["hide EventLog"]),
    ("CardViewController", ["post ui 10295 card"], ["hide CardViewController"]),
    # Answered by a touch, as the next player answers it: the game waits for the device to have been passed.
    ("PassDevice", ["post ui 10009 pass"], ["tap PassDevice m_pContainer", "idle"]),
    ("PinPad", ["post ui 10224"], ["hide PinPad"]),
    # Resumed as the game resumes, so that the manager no longer counts the game paused.
    ("Pause", ["post ui 10300"], ["post ui 10302", "idle"]),
    ("Tutorial", ["post ui 10010 tutorial1"], ["hide Tutorial"]),
    ("AnimatedTextDisplay", ["post ui 10393 text"], ["hide AnimatedTextDisplay"]),
    ("Chat", ["post ui 10378 chat", "post ui 10375 reinit"], ["hide Chat"]),
    ("CombatText", ["say " + t for t in FIT_ANNOUNCEMENTS], []),
    ("ParticleEffectLayer", ["show ParticleEffectLayer"], []),
    # The deal screens come once the person has thrown: the HUD's roll prompt has gone (the game shows it again
    # once a dialog has closed, so it goes after the game has settled).
    ("Purchase", ["idle", "post ui 10267", "deal purchase"], ["hide Purchase"]),
    ("Auction", ["idle", "post ui 10267", "deal auction"], ["hide Auction"]),
    # A computer's turn to bid: its box says it is deciding.
    ("Auction", ["idle", "post ui 10267", "deal deciding"], ["hide Auction"]),
    ("Manage", ["idle", "post ui 10267", "deal manage"], ["hide Manage"]),
    ("Build", ["idle", "post ui 10267", "deal build"], ["hide Build"], "m_pTipPopup"),
    ("Trade", ["idle", "post ui 10267", "deal trade"], ["hide Trade"], "m_pTipPopup"),
    ("TradeDeed", ["idle", "post ui 10267", "post ui 10238 deed"], ["hide TradeDeed", *TRADE_HIDE]),
    ("TradePartners", ["idle", "post ui 10267", "deal partners"], ["hide TradePartners"], "m_pTipPopup"),
    # At the table: the chooser over the table-top HUD, whose boxes face the four sides; then the game's own HUD.
    ("TradePartnersTT", ["deal partners tabletop"], ["hide TradePartnersTT"]),
    ("InTabletop", [], ["hide InTabletop", "post ui 10270 1", "show InGame"]),
]


def rect_in(a, b, slack=1.0):
    return (a[0] >= b[0] - slack and a[1] >= b[1] - slack and a[0] + a[2] <= b[0] + b[2] + slack
            and a[1] + a[3] <= b[1] + b[3] + slack)


def meet(a, b, slack=1.0):
    """Whether the rectangles share more than a sliver (slack points) in both directions."""
    return (min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0]) > slack
            and min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1]) > slack)


def runs_into(a, b, gap=3.0):
    """Two texts side by side on one line with less than a gap between them: they read as one ("Maison100 $")."""
    rows = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    if rows < 0.5 * min(a[3], b[3]):
        return False
    between = max(a[0], b[0]) - min(a[0] + a[2], b[0] + b[2])
    return -1.0 <= between < gap


def across_lines(a, ra, b, rb):
    """The two texts' rectangles with their lines running left to right: two labels a quarter turn (a side seat's
    at the table) stand one above the other along the screen's width, which is no running into each other."""
    if text_ends(a)[0] % 2 == 1 and text_ends(b)[0] % 2 == 1:
        return [ra[1], ra[0], ra[3], ra[2]], [rb[1], rb[0], rb[3], rb[2]]
    return ra, rb


# Two texts side by side closer than this read as one phrase: a word space of a 16-point caption is 4 to 5 points
# ("Regole della casa Gioca" at 7 apart, "Fin du tour Échanger" at 5).
CLOSE_GAP = 8.0


def intersect(a, b):
    x0, y0 = max(a[0], b[0]), max(a[1], b[1])
    x1, y1 = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return [x0, y0, max(0.0, x1 - x0), max(0.0, y1 - y0)]


def fields_rect(view, name):
    value = view.fields.get(name)
    return [float(v) for v in value.split(",")] if value else None


def visible_part(view, rect):
    """The part of a rectangle a scroll view above the view lets show."""
    at = view.parent
    while at:
        if at.fields.get("clips") == "1":
            rect = intersect(rect, at.window)
        at = at.parent
    return rect


def scroll_room(view):
    """How far a scroll view can still scroll on each of its own sides (left, top, right, bottom): its offset from
    either end of its content. A dump without the offset (an older program) counts every way its content is longer
    than its frame as room."""
    content = [float(v) for v in view.fields.get("content", "0,0").split(",")]
    ends = [max(0.0, content[0] - view.frame[2]), max(0.0, content[1] - view.frame[3])]
    offset = view.fields.get("offset")
    if offset is None:
        return [ends[0], ends[1], ends[0], ends[1]]
    x, y = (float(v) for v in offset.split(","))
    return [x, y, ends[0] - x, ends[1] - y]


def own_side(view, side):
    """The view's own side (0 left, 1 top, 2 right, 3 bottom) that lies towards the screen's side, through the turns
    of the view and the views it is in."""
    sx, sy = ((-1, 0), (0, -1), (1, 0), (0, 1))[side]
    a, b, c, d = screen_turn(view)
    # A turn's inverse is its transpose: the screen's direction in the view's own coordinates.
    lx, ly = a * sx + c * sy, b * sx + d * sy
    if abs(lx) >= abs(ly):
        return 0 if lx < 0 else 2
    return 1 if ly < 0 else 3


def clipped_across(view, rect, room=1.0):
    """The first view above the label that clips its content and cuts the text's rectangle on a side it cannot
    scroll towards (at its content's end that way, or its content no longer than its frame): what it cuts there
    does not show until the list is scrolled, which it cannot be. None when none does; a list's entry scrolled half
    out on a side its list can still scroll to is brought in by a drag."""
    at = view.parent
    while at:
        if at.fields.get("clips") == "1":
            w = at.window
            beyond = [w[0] - rect[0], w[1] - rect[1], rect[0] + rect[2] - (w[0] + w[2]),
                      rect[1] + rect[3] - (w[1] + w[3])]
            left = scroll_room(at)
            for side in range(4):
                # Cut by more than the list can still scroll that way: the rest of it lies past the content's end.
                if beyond[side] > room and beyond[side] > left[own_side(at, side)] + room:
                    return at
        at = at.parent
    return None


def past_its_end(view):
    """How far a scroll view stands scrolled past either end of its content (0 within them)."""
    return max(0.0, -min(scroll_room(view)))


# A text lying on a picture (a bar, a button, a window's fill) keeps this far in from the picture's edges: nearer,
# its glyphs touch the edge and read as cut by it (the keypad's captions at 1 from their bar's).
BAR_MARGIN = 2.0


def bar_extent(bar, pictures, strip=None):
    """The picture's opaque box with the pieces it is drawn of: the pictures beside it under the same parent that
    make one strip with it (the same height and top, or width and left, touching it), as a dock's ends and fill.
    The pieces found go into strip when one is given."""
    extent = drawn_extent(bar)
    if extent is None:
        return None
    pieces = [(p, drawn_extent(p)) for p in pictures if p.parent is bar.parent and p is not bar]
    grown = True
    while grown:
        grown = False
        for k, (piece, box) in enumerate(pieces):
            if box is None:
                continue
            row = abs(box[1] - extent[1]) <= 1 and abs(box[3] - extent[3]) <= 1
            column = abs(box[0] - extent[0]) <= 1 and abs(box[2] - extent[2]) <= 1
            touching = (box[0] <= extent[0] + extent[2] + 1 and extent[0] <= box[0] + box[2] + 1
                        and box[1] <= extent[1] + extent[3] + 1 and extent[1] <= box[1] + box[3] + 1)
            if (row or column) and touching:
                x0, y0 = min(extent[0], box[0]), min(extent[1], box[1])
                x1 = max(extent[0] + extent[2], box[0] + box[2])
                y1 = max(extent[1] + extent[3], box[1] + box[3])
                extent = [x0, y0, x1 - x0, y1 - y0]
                if strip is not None:
                    strip.append(piece)
                pieces[k] = (piece, None)
                grown = True
    return extent


# A picture nowhere more opaque than this is a wash (a glow about the trade's board, a shadow): a text on it is
# tinted, never crossed; a chart's bar or a tray's highlight is more opaque than this somewhere.
WASH_ALPHA = 204
MOST_OPAQUE = {}


def is_wash(view):
    if view.file not in MOST_OPAQUE:
        MOST_OPAQUE[view.file] = Image.open(view.file).convert("RGBA").getchannel("A").getextrema()[1]
    return MOST_OPAQUE[view.file] < WASH_ALPHA


def under_label(pictures, at, label):
    return [p for p in pictures if at[id(p)] < at[id(label)]]


def on_pictures(rect, pictures, step=2.0):
    """Whether every point along the rectangle's edges, a step apart, lies on opaque pixels of one of the
    pictures."""
    x0, y0, w, h = rect
    points = []
    n, m = max(1, int(w / step)), max(1, int(h / step))
    for i in range(n + 1):
        points += [(x0 + w * i / n, y0), (x0 + w * i / n, y0 + h)]
    for j in range(1, m):
        points += [(x0, y0 + h * j / m), (x0 + w, y0 + h * j / m)]
    near = [p for p in pictures if meet(p.window, rect, 0.0) or meet(fields_rect(p, "drawn") or p.window, rect, 0.0)]
    for x, y in points:
        if not any((alpha_at(p, x, y) or 0) >= 128 for p in near):
            return False
    return True


def bar_faults(screen, views, labels):
    """A text drawn on a picture (the topmost picture drawn before it under its middle: its bar, its button, its
    window) that reaches to the picture's edge or past it: the part past the edge stands on whatever lies beyond,
    and the text reads as cut by its bar. Answers (cut, across): the second the texts that a picture drawn between
    theirs and them runs across (a chart's bar through its heading)."""
    faults, across = [], []
    at = {id(v): i for i, v in enumerate(views)}
    pictures = [v for v in views if v.file and os.path.isfile(v.file) and v.opacity() > 0.5 and v.cls != "SheenView"
                and v.fields.get("flipbook") != "1"]
    for label, rect in labels:
        cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        under = [p for p in pictures if at[id(p)] < at[id(label)] and (alpha_at(p, cx, cy) or 0) >= 128]
        if not under:
            continue
        bar = under[-1]
        strip = []
        extent = bar_extent(bar, pictures, strip)
        # A picture drawn on the text's own (not one of its pieces) between them, from one side of the text to the
        # other: the text is crossed by it.
        for picture in pictures:
            box = drawn_extent(picture) or picture.window
            part = intersect(rect, box)
            # A picture reaching past both ends of the text's line is a ground the text straddles (a chart's
            # scale number centred on its top rule), not one running across it.
            along = 0 if rect[2] >= rect[3] else 1
            straddled = box[along] < rect[along] and box[along] + box[along + 2] > rect[along] + rect[along + 2]
            if (at[id(bar)] < at[id(picture)] < at[id(label)] and picture.fields.get("control") != "1"
                    and picture not in strip and extent is not None and not is_wash(picture) and not straddled
                    and rect_in(box, extent, 1.0)
                    and not rect_in(rect, box, 1.0) and part[2] >= 0.5 * min(rect[2], box[2])
                    and part[3] >= 0.5 * min(rect[3], box[3]) and paints_over(picture, rect)):
                across.append(f"{screen}.{name_of(label)} {label.text!r} at {rect}: {name_of(picture)} "
                              f"({picture.image}) at {box} runs across it")
                break
        if extent is None or rect_in(rect, shrunk(extent, BAR_MARGIN), 0.0):
            continue
        # A picture drawn of pieces that are no strip (a speech balloon's corners and edges about its fill), or
        # the text reaching from one picture onto the next of its window: it lies on pictures all the way round.
        if on_pictures(shrunk(rect, -BAR_MARGIN), [p for p in under_label(pictures, at, label)]):
            continue
        faults.append(f"{screen}.{name_of(label)} {label.text!r}: drawn at {rect}, to the edge of "
                      f"{name_of(bar)} ({bar.image}) at {extent} it lies on")
    return faults, across


# A strip's rim: from each edge of its cross-section inwards, the rows up to the last sharp change of colour in the
# outer quarter (a dark line and the light band beside it), where a gradient's body changes by a few levels a row.
RIM_STEP = 60
RIM_BANDS = {}


def rim_rows(path):
    """The rows of a strip's picture (every column alike, as a bar's fill) that its rims draw: a set of row numbers,
    empty for a picture that is no strip or has no rim."""
    if path not in RIM_BANDS:
        from PIL import ImageChops
        picture = Image.open(path).convert("RGBA")
        w, h = picture.size
        middle = picture.crop((w // 2, 0, w // 2 + 1, h))
        column = [middle.getpixel((0, y)) for y in range(h)]
        spread = ImageChops.difference(picture, middle.resize((w, h), Image.Resampling.NEAREST)).getextrema()
        strip = all(high <= 8 for _, high in spread)

        def step(y):
            return sum(abs(p - q) for p, q in zip(column[y], column[y + 1])) > RIM_STEP
        rows = set()
        if strip and h >= 8:
            quarter = h // 4
            top = max((y + 1 for y in range(quarter) if step(y)), default=0)
            bottom = min((y + 1 for y in range(h - 1 - quarter, h - 1) if step(y)), default=h)
            rows = set(range(top)) | set(range(bottom, h))
        RIM_BANDS[path] = (rows, w, h)
    return RIM_BANDS[path]


def picture_pixel(view, x, y):
    """The pixel (column, row) of the view's picture under a screen point, through the turns of the view and the
    views it is in, as alpha_at finds it; None outside the picture."""
    _, pw, ph = rim_rows(view.file)
    wx, wy, ww, wh = fields_rect(view, "drawn") or view.window
    a, b, c, d = screen_turn(view)
    scale = math.sqrt(abs(a * d - b * c))
    if not (wx <= x < wx + ww and wy <= y < wy + wh) or scale < 1e-9:
        return None
    a, b, c, d = a / scale, b / scale, c / scale, d / scale
    det = a * d - b * c
    dx, dy = x - (wx + ww / 2), y - (wy + wh / 2)
    lx, ly = (d * dx - b * dy) / det, (-c * dx + a * dy) / det
    across, down = (wh, ww) if abs(b) > 0.5 else (ww, wh)
    u, v = 0.5 + lx / across, 0.5 + ly / down
    if not (0 <= u < 1 and 0 <= v < 1):
        return None
    return min(pw - 1, int(u * pw)), min(ph - 1, int(v * ph))


def rim_faults(screen, views, labels):
    """A text drawn across the rim of the strip it lies on (a bar's dark edge line and its light band): where its
    letters stand on the strip's rim rows (through the strip's turn, so a bar turned over for the far side has its
    rim at its other edge), on more than one row of the screen, it reads as struck through."""
    faults = []
    at = {id(v): i for i, v in enumerate(views)}
    pictures = [v for v in views if v.file and os.path.isfile(v.file) and v.opacity() > 0.5 and v.cls != "SheenView"
                and v.fields.get("flipbook") != "1"]
    for label, rect in labels:
        under = [p for p in pictures if at[id(p)] < at[id(label)] and meet(p.window, rect, 0.0)]
        if not any(rim_rows(p.file)[0] for p in under):
            continue
        struck = {}
        for y in range(int(rect[1]), math.ceil(rect[1] + rect[3])):
            for x in range(int(rect[0]), math.ceil(rect[0] + rect[2])):
                # The topmost opaque picture there is what shows about the letters.
                top = next((p for p in reversed(under) if (alpha_at(p, x + 0.5, y + 0.5) or 0) >= 128), None)
                if top is None or not rim_rows(top.file)[0]:
                    continue
                pixel = picture_pixel(top, x + 0.5, y + 0.5)
                if pixel is not None and pixel[1] in rim_rows(top.file)[0]:
                    struck.setdefault(id(top), (top, set()))[1].add(y)
        for strip, rows in struck.values():
            if len(rows) > 1:
                faults.append(f"{screen}.{name_of(label)} {label.text!r}: drawn at {rect}, across the rim of "
                              f"{name_of(strip)} ({os.path.basename(strip.file)}) on rows "
                              f"{min(rows)}..{max(rows)}")
    return faults


def marker_faults(screen, views, labels):
    """A list's entry drawn with a marker beside it (the log's coloured dot): the marker stands level with the
    entry's first line, whatever the entry's height."""
    faults = []
    for label, rect in labels:
        if is_turned(label) or not any(v.fields.get("clips") == "1" for v in ancestors(label.parent)):
            continue
        lines = max(1, int(label.fields.get("lines", "1") or 1))
        ink = fields_rect(label, "ink")
        first = [ink[1], ink[1] + ink[3] / lines]
        for marker in views:
            if (marker.parent is not label.parent or marker is label or marker.text is not None or marker.file
                    or not (0 < marker.window[2] <= 20 and 0 < marker.window[3] <= 20)):
                continue
            middle = marker.window[1] + marker.window[3] / 2
            if not first[0] - 2 <= middle <= first[1] + 2:
                faults.append(f"{screen}.{name_of(marker)} at {marker.window}: off the first line {first} of "
                              f"{name_of(label)} {label.text!r}")
    return faults


OPAQUE_BOXES = {}


def drawn_extent(view):
    """Where a control shows on the screen: its picture's opaque box, the picture stretched over the window
    rectangle (a slider all of its rectangle); None for a control that shows nothing of its own."""
    if view.cls == "UISlider":
        return view.window
    if not view.file or not os.path.isfile(view.file):
        return None
    if view.file not in OPAQUE_BOXES:
        picture = Image.open(view.file).convert("RGBA")
        box = picture.getchannel("A").point(lambda a: 255 if a >= 128 else 0).getbbox()
        OPAQUE_BOXES[view.file] = (box, picture.size) if box else None
    found = OPAQUE_BOXES[view.file]
    if found is None:
        return None
    (left, top, right, bottom), (w, h) = found
    x, y, ww, wh = fields_rect(view, "drawn") or view.window
    a, b, c, d = screen_turn(view)
    scale = math.sqrt(abs(a * d - b * c))
    if scale > 1e-9 and (abs(b) > 1e-3 or abs(c) > 1e-3 or a < 0 or d < 0):
        # Turned (a side seat's at the table) or mirrored: the opaque box's corners through the turn, about the
        # drawn rectangle's centre.
        a, b, c, d = a / scale, b / scale, c / scale, d / scale
        across, down = (wh, ww) if abs(b) > 0.5 else (ww, wh)
        xs, ys = [], []
        for u in (left / w, right / w):
            for v in (top / h, bottom / h):
                lx, ly = (u - 0.5) * across, (v - 0.5) * down
                xs.append(x + ww / 2 + a * lx + b * ly)
                ys.append(y + wh / 2 + c * lx + d * ly)
        return [min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)]
    return [x + left * ww / w, y + top * wh / h, (right - left) * ww / w, (bottom - top) * wh / h]


ALPHA = {}


def paints_over(view, rect):
    """Whether the view's picture, stretched over its window rectangle, has opaque pixels (two or more) in the
    rectangle: a round or ringed picture hides only what its pixels reach, not its whole box."""
    if view.cls == "UISlider":
        return meet(view.window, rect)
    if not view.file or not os.path.isfile(view.file):
        return False
    if view.file not in ALPHA:
        ALPHA[view.file] = Image.open(view.file).convert("RGBA").getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    alpha = ALPHA[view.file]
    where = fields_rect(view, "drawn") or view.window
    part = intersect(where, rect)
    x, y, w, h = where
    if part[2] <= 1 or part[3] <= 1 or w <= 0 or h <= 0:
        return False
    a, b, c, d = screen_turn(view)
    if abs(b) > 1e-3 or abs(c) > 1e-3 or a < 0 or d < 0:
        # A turned picture (a side seat's at the table): its pixels looked up one by one through the turn.
        opaque = 0
        for py in range(int(part[1]), math.ceil(part[1] + part[3])):
            for px in range(int(part[0]), math.ceil(part[0] + part[2])):
                value = alpha_at(view, px + 0.5, py + 0.5)
                opaque += value is not None and value >= 128
                if opaque >= 2:
                    return True
        return False
    sx, sy = alpha.width / w, alpha.height / h
    box = (int((part[0] - x) * sx), int((part[1] - y) * sy), math.ceil((part[0] + part[2] - x) * sx),
           math.ceil((part[1] + part[3] - y) * sy))
    return alpha.crop(box).histogram()[255] >= 2


def at_rest(view, extent):
    """A control's extent at its own size: a button that pulses (the dock's end of turn) is drawn larger about its
    centre for a moment, over its caption's top, and at rest beside it."""
    if extent is None or not view.window[2] or not view.window[3]:
        return extent
    # The pulse is the control's own scale; a window it is in may be drawn smaller (to fit a display, or the room
    # between the docks at the table) and turned, which its extent keeps.
    own = view.transform
    sx = sy = 1 / math.sqrt(abs(own[0] * own[3] - own[1] * own[2])) if own else 1.0
    if abs(sx - 1) < 0.01 and abs(sy - 1) < 0.01:
        return extent
    cx, cy = view.window[0] + view.window[2] / 2, view.window[1] + view.window[3] / 2
    return [cx + (extent[0] - cx) * sx, cy + (extent[1] - cy) * sy, extent[2] * sx, extent[3] * sy]


def is_turned(view):
    """Whether the view is drawn turned or mirrored, by itself or a view it is in."""
    a, b, c, d = screen_turn(view)
    return abs(b) > 1e-3 or abs(c) > 1e-3 or a < 0 or d < 0


def drawn_scale(view):
    """How large the view is drawn on the screen beside its own size (the scales of the views it is in)."""
    a, b, c, d = screen_turn(view)
    return math.sqrt(abs(a * d - b * c))


def shrunk(rect, by):
    return [rect[0] + by, rect[1] + by, max(0.0, rect[2] - 2 * by), max(0.0, rect[3] - 2 * by)]


def screen_turn(view):
    """The linear part (a, b, c, d: x' = a x + b y, y' = c x + d y, as the draw applies a dumped transform: the
    window rectangles say so) of the turns and scales of the view and the views it is in, taking the view's own
    coordinates onto the screen."""
    m = (1.0, 0.0, 0.0, 1.0)
    for v in ancestors(view):
        if v.transform:
            a, b, c, d = v.transform
            ma, mb, mc, md = m
            m = (a * ma + b * mc, a * mb + b * md, c * ma + d * mc, c * mb + d * md)
    return m


def text_ends(view):
    """The screen sides (0 left, 1 top, 2 right, 3 bottom) where a label's lines start and end, by the turns of the
    label and the views it is in."""
    x, y = 1.0, 0.0
    for v in ancestors(view):
        if v.transform:
            a, b, c, d = v.transform
            x, y = a * x + c * y, b * x + d * y
    if abs(x) >= abs(y):
        return (0, 2) if x > 0 else (2, 0)
    return (1, 3) if y > 0 else (3, 1)


def name_of(view):
    return view.outlets[0] if view.outlets else f"{view.cls}#{view.tag}"


SCROLL_ARROWS = {"arrowMd_U.png", "arrowMd_D.png"}


def fit_faults(game, dump, screen, before=None):
    """The screen's shown labels and what is wrong with their texts: (labels, cut, overlapping), the last two
    lists of messages. A text is cut when glyphs it lays out are not drawn (lost at the texture's edge, a word
    broken inside), when it leaves its label's rectangle or the window; it overlaps when it meets another shown
    text, a control it is not a caption of, or a window's title bar it is not the title of, and a control
    overlaps a title bar it stands on."""
    views = [v for v in dump.views(screen) if v.shown()]
    labels, cut, overlapping = [], [], []
    display = [0, 0, game.width, game.height]
    for view in views:
        laid, ink = fields_rect(view, "laid"), fields_rect(view, "ink")
        if laid is None or not view.text or not view.text.strip():
            continue
        shown = visible_part(view, ink)
        if shown[2] <= 0 or shown[3] <= 0:
            continue  # scrolled out of its list
        labels.append((view, shown))
        what = f"{screen}.{name_of(view)} {view.text!r}"
        # A glyph reaching before its pen (a "J") loses a column or two at the texture's edge, and one reaching
        # past its advance stands a pixel or two out of the label: no loss to read. Sides left, top, right, bottom
        # on the screen; the text's ends are where the label's turn puts them (a turned label's draw may run
        # either way along them).
        start, end = text_ends(view)
        lost = [0.5] * 4
        lost[start] = lost[end] = 2.5
        if not (laid[0] >= ink[0] - lost[0] and laid[1] >= ink[1] - lost[1]
                and laid[0] + laid[2] <= ink[0] + ink[2] + lost[2] and laid[1] + laid[3] <= ink[1] + ink[3] + lost[3]):
            cut.append(f"{what}: laid out at {laid}, drawn {ink}")
        if view.fields.get("split") == "1":
            cut.append(f"{what}: wrapped inside a word")
        # A text turned for another seat at the table is snapped to the pixels on its turned sides: a pixel more.
        snap = 1.0 if is_turned(view) else 0.0
        clipper = clipped_across(view, ink, 1.0 + snap)
        if clipper is not None:
            cut.append(f"{what}: drawn at {ink}, cut by {name_of(clipper)} at {clipper.window}")
        out = [1.0 + snap] * 4
        out[start] = out[end] = 2.0 + snap
        w = view.window
        if (not (ink[0] >= w[0] - out[0] and ink[1] >= w[1] - out[1] and ink[0] + ink[2] <= w[0] + w[2] + out[2]
                 and ink[1] + ink[3] <= w[1] + w[3] + out[3]) and visible_part(view, view.window) == view.window):
            cut.append(f"{what}: drawn at {ink}, out of its label at {view.window}")
        # A text flying in or out passes the window's edges: only one at rest counts.
        resting = before is None or any(v.window == view.window and v.text == view.text and name_of(v) == name_of(view)
                                        for v in before.views(screen))
        # (A glyph box a float's rounding past the edge, -7e-06, is at the edge.)
        if not rect_in(shown, display, 0.01) and resting:
            cut.append(f"{what}: drawn at {shown}, out of the window {display}")
    on_bar, across = bar_faults(screen, views, labels)
    cut += on_bar
    overlapping += across
    overlapping += marker_faults(screen, views, labels)
    overlapping += rim_faults(screen, views, labels)
    # A drop-down opened in a list shows whole: a touch on the list beside it closes it, so no drag brings in what
    # the list cuts of it.
    for view in views:
        if view.cls != "PopupList":
            continue
        for piece in views:
            box = drawn_extent(piece) if is_under(piece, view) and piece.file else None
            clipper = next((v for v in ancestors(view.parent) if v.fields.get("clips") == "1"), None) if box else None
            if clipper is not None and not rect_in(box, clipper.window, 1.0):
                cut.append(f"{screen}.{name_of(view)}: its {piece.image} at {box} cut by {name_of(clipper)} at "
                           f"{clipper.window}")
                break
    # A list left scrolled past its content's end shows its last entries cut, or nothing where they should be.
    for view in views:
        if view.fields.get("clips") == "1" and past_its_end(view) > 1.0:
            earlier = [v for v in (before.views(screen) if before else ()) if name_of(v) == name_of(view)]
            if before is None or any(v.fields.get("offset") == view.fields.get("offset") for v in earlier):
                cut.append(f"{screen}.{name_of(view)} at {view.window}: scrolled {past_its_end(view):g} past its "
                           f"content's end (offset {view.fields.get('offset')}, content {view.fields.get('content')})")
    for i, (a, ra) in enumerate(labels):
        for b, rb in labels[i + 1:]:
            # The money fly-in's copies of one text meet in one place as they fly in: one text read.
            if a.text == b.text and all(abs(p - q) <= 1 for p, q in zip(ra, rb)):
                continue
            # An open list, or a tip that goes at the next touch, lies over the texts it was opened next to until a
            # tap closes it.
            if opened_over(screen, a) != opened_over(screen, b):
                continue
            if meet(ra, rb):
                overlapping.append(f"{screen}.{name_of(a)} {a.text!r} at {ra} meets {name_of(b)} {b.text!r} at {rb}")
            elif runs_into(*across_lines(a, ra, b, rb), CLOSE_GAP):
                overlapping.append(f"{screen}.{name_of(a)} {a.text!r} at {ra} runs into {name_of(b)} {b.text!r} at {rb}")
    # A list's scroll arrows stand over its texts' right side, half see-through, whichever is drawn later: a
    # text there is read through an arrow or hides it.
    arrows = [v for v in views if (v.image or "") in SCROLL_ARROWS]
    for label, rect in labels:
        for arrow in arrows:
            if meet(rect, arrow.window):
                overlapping.append(f"{screen}.{name_of(label)} {label.text!r} at {rect} under the scroll arrow "
                                   f"({arrow.image}) at {arrow.window}")
                break
    controls = [(v, at_rest(v, drawn_extent(v))) for v in views if v.fields.get("control") == "1"]
    controls = [(v, visible_part(v, a)) for v, a in controls if a is not None]
    at = {id(v): i for i, v in enumerate(views)}

    def in_popup(view, kinds=("TipPopup", "PopupList")):
        return any(v.cls in kinds for v in ancestors(view))
    for label, rect in labels:
        for control, area in controls:
            if is_under(label, control) or area[2] <= 0 or area[3] <= 0:
                continue
            # An open list lies over what it was opened next to, and a tap beside it closes it (a tip that goes at
            # the next touch too).
            if opened_over(screen, label) and at[id(label)] > at[id(control)]:
                continue
            # A caption under its icon overlaps the button's frame by a point or so by design; a window fitted
            # smaller or turned draws that point a little larger.
            slack = 1.0 + (1.0 if is_turned(label) else 0.0) + (1.0 if drawn_scale(label) < 0.99 else 0.0)
            if (meet(rect, area, slack) and not rect_in(rect, area, 1.0)
                    and (control.cls == "UISlider" or paints_over(control, shrunk(rect, slack - 1.0)))):
                overlapping.append(f"{screen}.{name_of(label)} {label.text!r} at {rect} half under "
                                   f"{name_of(control)} at {area}")
    # What a picture drawn later hides: a text under an opaque picture of another view (a sheen or a flipbook
    # passing over it is meant to), a control under a tip that is not its own (a tip stays while the person
    # plays; an open list closes at a tap beside it).
    pictures = [(i, v) for i, v in enumerate(views)
                if v.opacity() > 0.5 and v.cls != "SheenView" and v.fields.get("control") != "1" and v.file
                and v.fields.get("flipbook") != "1"]

    def scrolling_list(view):
        return next((v for v in ancestors(view.parent) if v.fields.get("clips") == "1"), None)
    for thing, rect, what in ([(v, r, f" {v.text!r}") for v, r in labels] + [(v, a, "") for v, a in controls]):
        held = scrolling_list(thing)
        for i, picture in pictures:
            if (i <= at[id(thing)] or is_under(picture, thing)
                    or (not thing.text and not in_popup(picture, ("TipPopup",)))):
                continue
            if in_popup(picture) and in_popup(thing):
                continue
            # An open list lies over what it was opened next to, texts too, until a tap beside it closes it (a tip
            # that goes at the next touch too).
            if opened_over(screen, picture):
                continue
            # What scrolls in a list slides under the frame drawn about the list.
            if held is not None and not is_under(picture, held):
                continue
            if paints_over(picture, visible_part(thing, rect)):
                overlapping.append(f"{screen}.{name_of(thing)}{what} at {rect} under {name_of(picture)} "
                                   f"({picture.image}) at {picture.window}")
                break
    # Drawn over a title bar: a text or control after the bar (one before it lies under it, as above), unless it
    # stands within the bar as the window's title or its buttons do; what a list scrolls never belongs to a bar.
    for bar_view in [v for v in views if (v.image or "") in TITLE_BARS]:
        bar = bar_view.window
        for label, rect in labels:
            within = rect[1] >= bar[1] - 1 and rect[1] + rect[3] <= bar[1] + bar[3] + 1
            if (at[id(label)] > at[id(bar_view)] and meet(rect, bar, 0.5)
                    and (not within or scrolling_list(label) is not None)):
                overlapping.append(f"{screen}.{name_of(label)} {label.text!r} at {rect} meets the title bar at {bar}")
        for control, area in controls:
            if (at[id(control)] > at[id(bar_view)] and area[2] > 0 and area[3] > 0 and meet(area, bar, 0.5)
                    and (not rect_in(area, bar, 0.5) or scrolling_list(control) is not None)):
                overlapping.append(f"{screen}.{name_of(control)} at {area} over the title bar at {bar}")
    overlapping += behind_corners(screen, views)
    return labels, cut, overlapping


ROUNDED_CORNERS = ("window_corner_top.png", "window_corner_bottom.png", "window_corner_bottom_right.png")


def alpha_at(view, x, y):
    """The picture's alpha (0 to 255) at a screen point of the view's window rectangle, the picture stretched over
    it and turned and mirrored as the view's transforms and those of the views it is in do; None outside."""
    if view.file not in ALPHA_FULL:
        ALPHA_FULL[view.file] = Image.open(view.file).convert("RGBA").getchannel("A")
    alpha = ALPHA_FULL[view.file]
    wx, wy, ww, wh = fields_rect(view, "drawn") or view.window
    if not (wx <= x < wx + ww and wy <= y < wy + wh) or ww <= 0 or wh <= 0:
        return None
    # Turned or mirrored by the view or a window it is in (a table-top seat's): the screen point taken back through
    # the turn into the picture's own square, about the drawn rectangle's centre (a quarter turn lays the picture's
    # width along the screen's height).
    a, b, c, d = screen_turn(view)
    scale = math.sqrt(abs(a * d - b * c))
    if scale < 1e-9:
        return None
    a, b, c, d = a / scale, b / scale, c / scale, d / scale
    det = a * d - b * c
    dx, dy = x - (wx + ww / 2), y - (wy + wh / 2)
    lx, ly = (d * dx - b * dy) / det, (-c * dx + a * dy) / det
    across, down = (wh, ww) if abs(b) > 0.5 else (ww, wh)
    u, v = 0.5 + lx / across, 0.5 + ly / down
    if not (0 <= u < 1 and 0 <= v < 1):
        return None
    return alpha.getpixel((min(alpha.width - 1, int(u * alpha.width)), min(alpha.height - 1, int(v * alpha.height))))


ALPHA_FULL = {}


def behind_corners(screen, views):
    """A window's rounded corner over the pictures drawn before it, and under the window's own pieces drawn after
    it (its siblings, such as a panel reaching into the corner): none of them may show in the corner's clear part,
    outside its curve (a square of the window's fill behind it, or of the panel over it)."""
    faults = []
    pictures = [v for v in views if v.file and os.path.isfile(v.file) and v.opacity() > 0.5]
    for k, corner in enumerate(pictures):
        if (corner.image or "") not in ROUNDED_CORNERS:
            continue
        cx, cy, cw, ch = corner.window
        over = [v for v in pictures[k + 1:] if v.parent is corner.parent]
        for under in pictures[:k] + over:
            if (under.image or "") in ROUNDED_CORNERS or not meet(under.window, corner.window, 0.5):
                continue
            shows = 0
            for y in range(int(cy), int(cy + ch)):
                for x in range(int(cx), int(cx + cw)):
                    a = alpha_at(corner, x + 0.5, y + 0.5)
                    b = alpha_at(under, x + 0.5, y + 0.5)
                    if a is not None and a < 64 and b is not None and b >= 128:
                        shows += 1
            if shows >= 3:
                faults.append(f"{screen}.{name_of(under)} ({under.image}) shows outside the rounded corner "
                              f"{name_of(corner)} ({corner.image}) at {corner.window}: {shows} pixels")
    return faults


# --- what the players see: every view on the screen and in its window, turned with its seat, read against what
# lies under it ---

# The pieces a window's frame is drawn of; its shadow lies outside it.
WINDOW_PIECES = {"window_fill_top.png", "window_corner_top.png", "window_corner_bottom.png", "window_fill_side.png",
                 "window_gradient.png", "window_fill.png"}
# Drawn about the screens, never in their place: the light beams behind an auction, the sheens that sweep the titles.
PASSING_PICTURES = ("LightBeams", "SheenView")
# A text keeps this far from the screen's edge: nearer, it reads as cut by the edge ("NEXT" at 0 from it; the docks'
# captions stand 2 from it, on their bar along the edge).
EDGE_MARGIN = 2.0
# A caption on a button keeps this share of its line's height clear at either end, along its line: nearer, it fills
# the button edge to edge ("Todas las pistas" at 2 from the ends of its button's picture).
BUTTON_SPACE = 0.25
# A text and another control's picture beside it keep this far apart: nearer, they read as touching ("Cat goes
# first!" at 1 from Play).
TOUCH_GAP = 3.0
# The least contrast (the ratio of the lighter colour's relative luminance to the darker's, each plus 0.05) of a
# text against the picture it is drawn on: below it the text reads as a smudge (dark text on dark blue, 1.4).
LEAST_CONTRAST = 2.0


def passing_view(view):
    return any(v.cls in PASSING_PICTURES for v in ancestors(view)) or view.fields.get("flipbook") == "1"


def shows_picture(view):
    return bool(view.file) and os.path.isfile(view.file) and view.opacity() > 0.5 and not passing_view(view)


def drawn_area(view):
    """What a shown view puts on the screen, on its own: a text's glyphs, a picture's opaque box (a control's at its
    own size), clipped by the lists it lies in; None for a view that draws nothing of its own."""
    ink = fields_rect(view, "ink") if view.text and view.text.strip() else None
    if ink is not None:
        rect = ink
    elif shows_picture(view) or view.cls == "UISlider":
        rect = drawn_extent(view)
        if view.fields.get("control") == "1":
            rect = at_rest(view, rect)
    else:
        return None
    if rect is None:
        return None
    rect = visible_part(view, rect)
    return rect if rect[2] > 0 and rect[3] > 0 else None


def at_rest_in(before, screen, view):
    """Whether the view stood where it stands in the dump before (a view flying in or sliding out passes the
    edges)."""
    return before is None or any(v.window == view.window and name_of(v) == name_of(view) for v in before.views(screen))


def window_of(view, windows):
    """The innermost window (a view drawn with a title bar) the view lies in, or None."""
    for v in ancestors(view.parent):
        if id(v) in windows:
            return v
    return None


def window_extents(views):
    """Each window of the screen (a view with a title bar among its pieces) and its frame's box on the screen: the
    union of its pieces' opaque boxes."""
    extents = {}
    for view in views:
        pieces = [v for v in views if v.parent is view and (v.image or "") in WINDOW_PIECES and shows_picture(v)]
        if not any(p.image == "window_fill_top.png" for p in pieces):
            continue
        boxes = [b for b in (drawn_extent(p) for p in pieces) if b]
        x0, y0 = min(b[0] for b in boxes), min(b[1] for b in boxes)
        x1, y1 = max(b[0] + b[2] for b in boxes), max(b[1] + b[3] for b in boxes)
        extents[id(view)] = (view, [x0, y0, x1 - x0, y1 - y0], pieces)
    return extents


def own_bottom(view):
    """The screen's side (0 left, 1 top, 2 right, 3 bottom) that the view's own lower edge faces, through its turn."""
    a, b, c, d = screen_turn(view)
    if abs(d) >= abs(b):
        return 3 if d > 0 else 1
    return 2 if b > 0 else 0


def own_right(view):
    """The screen's side (0 left, 1 top, 2 right, 3 bottom) that the view's own right edge faces, through its turn."""
    a, b, c, d = screen_turn(view)
    if abs(a) >= abs(c):
        return 2 if a > 0 else 0
    return 3 if c > 0 else 1


def outside_faults(game, screen, views, before, at_table=False):
    """Views drawn outside the screen or outside the window they belong to: a picture, a control or a text at rest
    that reaches past the display's edges (one as large as the display, a backdrop, is meant to), or past the frame of
    its window (a window's bar of buttons standing beside it). A list or a tip open over its window floats. One
    message per part of a window (the window's child the views are in), naming the first view found."""
    display = [0, 0, game.width, game.height]
    faults, parts = [], set()
    windows = window_extents(views)
    pieces = {id(p) for _, _, ps in windows.values() for p in ps}
    for view in views:
        rect = drawn_area(view)
        if rect is None or id(view) in pieces or (view.image or "").startswith("window_shadow"):
            continue
        # Particles fly where they will.
        if screen in EFFECT_SCREENS:
            continue
        # A glow about a board spills past what it lights, as a shadow does.
        if not at_rest_in(before, screen, view) or (shows_picture(view) and is_wash(view)):
            continue
        # A piece a dock has just made stands about the screen's corner until the dock lays it out.
        if abs(rect[0] + rect[2] / 2) <= 2 and abs(rect[1] + rect[3] / 2) <= 2:
            continue
        turned = 1.0 if is_turned(view) else 0.0
        # (A bar laid along the screen's edge stands a pixel or two past it: no loss.)
        if (not view.text and (rect[2] >= game.width - 1 or rect[3] >= game.height - 1)) or rect_in(
                rect, display, 2.0 + turned):
            off = False
        else:
            off = True
        found = window_of(view, windows)
        what = f"{screen}.{name_of(view)}" + (f" {view.text!r}" if view.text else f" ({view.image or view.cls})")
        if off:
            faults.append(f"{what} drawn at {rect}, out of the screen {display}")
            continue
        if found is None or any(v.cls in ("TipPopup", "PopupList") for v in ancestors(view)):
            continue
        window, extent, _ = windows[id(found)]
        if rect_in(rect, extent, 1.0 + turned):
            continue
        part = next(v for v in ancestors(view) if v.parent is window)
        if id(part) in parts:
            continue
        # A window's bar of buttons hangs from its lower edge (its own, turned with it at a seat), out of its frame
        # on that side alone; alone, a landscape layout turns the bar into a column at the window's right side (at
        # the table every seat's window takes the portrait layout, its bar a row between the board and the player).
        beyond = [extent[0] - rect[0], extent[1] - rect[1], rect[0] + rect[2] - extent[0] - extent[2],
                  rect[1] + rect[3] - extent[1] - extent[3]]
        docks = [drawn_extent(v) for v in views if is_under(v, part) and (v.image or "").startswith("window_dock")]
        sides = {own_bottom(window)}
        if docks and all(d is not None for d in docks) and not at_table:
            top, bottom = min(d[1] for d in docks), max(d[1] + d[3] for d in docks)
            left, right = min(d[0] for d in docks), max(d[0] + d[2] for d in docks)
            # A column: its pieces stand taller than wide on the screen (as the window's right side runs).
            if (bottom - top > right - left) == (own_right(window) in (0, 2)):
                sides.add(own_right(window))
        if docks and any(all(b <= 1.0 + turned for k, b in enumerate(beyond) if k != side) for side in sides):
            continue
        parts.add(id(part))
        faults.append(f"{what} drawn at {rect}, out of its window {screen}.{name_of(window)} at {extent}")
    return faults


def title_bar_faults(screen, views):
    """A window's view drawn before its title bar and half under it: the bar cuts it (a panel's top, a row of tick
    boxes straddling it). The window's own pieces lie under the bar by design."""
    faults = []
    at = {id(v): i for i, v in enumerate(views)}
    windows = window_extents(views)
    for window, _, pieces in windows.values():
        for bar_view in (p for p in pieces if p.image in TITLE_BARS):
            bar = drawn_extent(bar_view)
            if bar is None:
                continue
            for view in views:
                if at[id(view)] > at[id(bar_view)] or not is_under(view, window) or view in pieces:
                    continue
                # What a list scrolls slides under the bar by design, and so does the board look's large preview,
                # whose top band is sky.
                if any(v.fields.get("clips") == "1" for v in ancestors(view.parent)):
                    continue
                if screen == "EnvironmentSelect" and "m_previewImage" in view.outlets:
                    continue
                if ((view.image or "").startswith("window_shadow") or (view.image or "") in WINDOW_PIECES
                        or (shows_picture(view) and is_wash(view))):
                    continue
                rect = drawn_area(view)
                if rect is None or not meet(rect, bar, 1.0) or rect_in(rect, bar, 0.5):
                    continue
                part = intersect(rect, bar)
                # A sliver under the bar's soft lower edge is no cut.
                if part[2] * part[3] < 0.1 * rect[2] * rect[3] and min(part[2], part[3]) < 3:
                    continue
                what = f" {view.text!r}" if view.text else f" ({view.image or view.cls})"
                faults.append(f"{screen}.{name_of(view)}{what} at {rect} cut by the title bar "
                              f"{name_of(bar_view)} at {bar}")
    return faults


def way(turn):
    """Which way a turn takes a view's own x axis on the screen, whatever it scales by: 0, 90, 180 or -90 degrees."""
    return round(math.degrees(math.atan2(turn[2], turn[0])) / 90) * 90 % 360


# At the table every screen that comes up for a seat faces it, all of it; the table-top HUD and the roll-off face
# every seat at once, and the partners' chooser lies over the HUD's four boxes.
FACING_ALL = {"InTabletop", "DiceRollOff", "TradePartnersTT", "ParticleEffectLayer", "Background"}


def unturned_faults(dump, seat_way):
    """At a seat of the table: the shown views of each screen that comes up for the seat (its pictures, controls and
    texts) are drawn turned the seat's way, the parts of a window (a bar of buttons, a card's frame and picture, a
    banner) with the rest of it. One message per screen: how many views were not, and the first few."""
    faults = []
    for screen in dump.screens:
        if screen in FACING_ALL:
            continue
        wrong = []
        for view in dump.views(screen):
            if view.parent is None or not view.shown() or view.opacity() < 0.01 or passing_view(view):
                continue
            if not (view.text and view.text.strip()) and not shows_picture(view) and view.fields.get("control") != "1":
                continue
            # The view's container carries the seat's turn; a picture turned in its layout (a rotated piece of a
            # frame) turns on its own.
            if way(screen_turn(view.parent)) != seat_way:
                wrong.append(view)
        if wrong:
            names = ", ".join(name_of(v) + (f" {v.text!r}" if v.text else "") for v in wrong[:4])
            faults.append(f"{screen}: {len(wrong)} views not turned to the seat ({seat_way} degrees), turned "
                          f"{way(screen_turn(wrong[0].parent))}: {names}")
    return faults


def margin_faults(game, screen, views, labels, before):
    """Texts too close to what is about them: to the screen's edge (EDGE_MARGIN), to the ends of the button they
    are the caption on (BUTTON_SPACE of their line's height), and to another control's picture beside them
    (TOUCH_GAP)."""
    faults = []
    display = [0, 0, game.width, game.height]
    at = {id(v): i for i, v in enumerate(views)}
    controls = [v for v in views if v.fields.get("control") == "1" and shows_picture(v)]
    for label, rect in labels:
        if not at_rest_in(before, screen, label) or passing_view(label):
            continue
        # A list's rows pass the window's parts as the list scrolls.
        listed = any(v.fields.get("clips") == "1" for v in ancestors(label.parent))
        what = f"{screen}.{name_of(label)} {label.text!r}"
        gaps = [rect[0], rect[1], game.width - rect[0] - rect[2], game.height - rect[1] - rect[3]]
        if rect_in(rect, display, 0.5) and min(gaps) < EDGE_MARGIN:
            faults.append(f"{what}: drawn at {rect}, {min(gaps):g} from the screen's edge")
        start, end = text_ends(label)
        lines = max(1, int(label.fields.get("lines", "1") or 1))
        line = (rect[2] if start % 2 == 1 else rect[3]) / lines
        cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        # What the text lies on: the topmost picture drawn before it under its middle.
        ground = next((p for p in reversed(views[:at[id(label)]]) if shows_picture(p)
                       and (alpha_at(p, cx, cy) or 0) >= 128), None)
        for control in controls:
            box = drawn_extent(control)
            if box is None or is_under(label, control):
                continue
            # A tip that goes at the next touch lies over the controls about it, as an open list does.
            if opened_over(screen, label) != opened_over(screen, control):
                continue
            box = at_rest(control, box)
            if control is ground:
                # The caption on the button: clear of its ends along the line.
                if rect_in(rect, box, 1.0):
                    lo, hi = (rect[0] - box[0], box[0] + box[2] - rect[0] - rect[2]) if start % 2 == 0 else (
                        rect[1] - box[1], box[1] + box[3] - rect[1] - rect[3])
                    if min(lo, hi) < BUTTON_SPACE * line:
                        faults.append(f"{what}: drawn at {rect}, {min(lo, hi):g} from the ends of the button "
                                      f"{name_of(control)} at {box} it is on")
                continue
            if meet(rect, box, 0.0):
                continue  # over it or under it: the overlap checks' concern
            # A button's caption stands by it in their group, as near as its design puts it.
            if label.parent is control.parent or listed:
                continue
            grown = [rect[0] - TOUCH_GAP, rect[1] - TOUCH_GAP, rect[2] + 2 * TOUCH_GAP, rect[3] + 2 * TOUCH_GAP]
            if meet(grown, box, 0.0) and paints_over(control, grown):
                faults.append(f"{what}: drawn at {rect}, touching {name_of(control)} at {box}")
    return faults


def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_colours(label):
    """The colours a label draws its text in (a gradient's two ends), as (r, g, b) each; none when the dump does
    not say."""
    value = label.fields.get("color")
    if not value:
        return []
    colours = []
    for word in value.split(","):
        n = int(word, 16)
        # One colour is RRGGBBAA; a gradient's ends are packed red in the lowest byte.
        colours.append(((n >> 24) & 255, (n >> 16) & 255, (n >> 8) & 255) if "," not in value else
                       (n & 255, (n >> 8) & 255, (n >> 16) & 255))
    return colours


def contrast_faults(screen, views, labels, shot, later=()):
    """A text drawn on a picture (its bar, its box) in a colour too close to that picture's as the frame shows it
    about the text: the median colour of a ring two pixels wide around its glyphs' box, within the picture. A text
    a later picture lies over (of its screen, or of one drawn after it: later) is read through that, not checked."""
    faults = []
    at = {id(v): i for i, v in enumerate(views)}
    pictures = [v for v in views if shows_picture(v)]
    for label, rect in labels:
        colours = text_colours(label)
        if not colours or label.opacity() < 0.9 or passing_view(label):
            continue
        if any(paints_over(p, rect) for p in list(later) + [p for p in pictures if at[id(p)] > at[id(label)]]):
            continue
        cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        under = [p for p in pictures if at[id(p)] < at[id(label)] and (alpha_at(p, cx, cy) or 0) >= 250]
        if not under:
            continue
        ring = []
        x0, y0 = int(rect[0]) - 3, int(rect[1]) - 3
        x1, y1 = math.ceil(rect[0] + rect[2]) + 2, math.ceil(rect[1] + rect[3]) + 2
        for x in range(x0, x1 + 1):
            for y in (y0, y0 + 1, y1 - 1, y1):
                ring.append((x, y))
        for y in range(y0 + 2, y1 - 1):
            for x in (x0, x0 + 1, x1 - 1, x1):
                ring.append((x, y))
        samples = [shot.getpixel((x, y)) for x, y in ring if 0 <= x < shot.width and 0 <= y < shot.height
                   and any((alpha_at(p, x + 0.5, y + 0.5) or 0) >= 250 for p in under)]
        if len(samples) < 8:
            continue
        samples.sort(key=luminance)
        ground = samples[len(samples) // 2]
        worst = min(contrast(c, ground) for c in colours)
        if worst < LEAST_CONTRAST:
            faults.append(f"{screen}.{name_of(label)} {label.text!r} at {rect}: its colour "
                          f"{label.fields.get('color')} on {'#%02x%02x%02x' % ground[:3]} ({name_of(under[-1])}), "
                          f"contrast {worst:.2f}")
    return faults


def on_tip_faults(screen, views, labels):
    """A text drawn on a tip that is not its own: the tip lies over what it explains, and the text shows through
    it (a chart's count of throws in the tip's bar)."""
    faults = []
    at = {id(v): i for i, v in enumerate(views)}
    tips = [v for v in views if v.cls == "TipPopup"]
    pictures = [v for v in views if shows_picture(v) and any(is_under(v, t) for t in tips)]
    for label, rect in labels:
        if any(v.cls == "TipPopup" for v in ancestors(label)):
            continue
        cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        under = [p for p in pictures if at[id(p)] < at[id(label)] and (alpha_at(p, cx, cy) or 0) >= 128]
        if under:
            tip = next(t for t in tips if is_under(under[-1], t))
            faults.append(f"{screen}.{name_of(label)} {label.text!r} at {rect} drawn on the tip {name_of(tip)} at "
                          f"{tip.window}")
    return faults


def onto_faults(screen, views, labels):
    """A text running onto another picture drawn before it, beside what it lies on: past its own box onto the next
    player's portrait or highlight, it reads as part of that. What lies under the text's middle is its ground (a
    strip of pieces with it); a wash only tints."""
    faults = []
    at = {id(v): i for i, v in enumerate(views)}
    pictures = [v for v in views if shows_picture(v) and v.fields.get("control") != "1"]
    for label, rect in labels:
        if passing_view(label):
            continue
        cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        before = [p for p in pictures if at[id(p)] < at[id(label)]]
        under = [p for p in before if (alpha_at(p, cx, cy) or 0) >= 128]
        ground = under[-1] if under else None
        strip = []
        if ground is not None:
            bar_extent(ground, pictures, strip)
        # The pictures of the text's own group (its box, its bubble) are its own to lie on.
        group = label.parent
        for picture in before:
            # (The pieces beside the ground under its parent, a bar's ends, are of it.)
            if (picture is ground or picture in strip or is_wash(picture)
                    or (ground is not None and (at[id(picture)] < at[id(ground)] or picture.parent is ground.parent))):
                continue
            if is_under(picture, group) or not meet(drawn_extent(picture) or picture.window, rect, 1.0):
                continue
            if paints_over(picture, shrunk(rect, 1.0)):
                faults.append(f"{screen}.{name_of(label)} {label.text!r} at {rect} runs onto {name_of(picture)} "
                              f"({picture.image}) at {drawn_extent(picture)}")
                break
    return faults


def fallback_faults(screen, labels):
    """A text drawn partly from another face than its font's: characters its face has no glyph for (a currency
    sign) are drawn from a fallback, the whole text in a face of another look."""
    return [f"{screen}.{name_of(v)} {v.text!r}: {v.fields['nofont']} of its characters not in its face "
            f"{v.fields.get('face')}" for v, _ in labels if v.fields.get("nofont")]


def half_covered(pictures, rect, step=2.0):
    """The share of a rectangle's points, a step apart, on which one of the pictures is opaque."""
    x0, y0, w, h = rect
    n, m = max(1, int(w / step)), max(1, int(h / step))
    points = [(x0 + w * (i + 0.5) / n, y0 + h * (j + 0.5) / m) for i in range(n) for j in range(m)]
    near = [p for p in pictures if meet(drawn_extent(p) or p.window, rect, 0.0)]
    if not near:
        return 0.0
    covered = sum(1 for x, y in points if any((alpha_at(p, x, y) or 0) >= 128 for p in near))
    return covered / len(points)


def modal_half_faults(game, dump, shown, order):
    """A modal screen (a question) over the screens below it hides them, but a text or a control of theirs it
    covers only in part shows half (a caption cut by the question's bar): each is covered whole or not at all. A
    backdrop over the whole display dims what lies under it and hides nothing in part."""
    faults = []
    for k, lower in enumerate(order):
        for upper in order[k + 1:]:
            if upper not in MODAL_SCREENS or upper in HIDES_UNTIL_TOUCHED:
                continue
            pictures = [v for v in dump.views(upper) if v.shown() and shows_picture(v)]
            pictures = [p for p in pictures if not ((drawn_extent(p) or p.window)[2] >= 0.98 * game.width
                                                   and (drawn_extent(p) or p.window)[3] >= 0.98 * game.height)]
            things = [(v, r, f" {v.text!r}") for v, r in shown.get(lower, [])]
            things += [(v, drawn_area(v), "") for v in dump.views(lower) if v.shown()
                       and v.fields.get("control") == "1" and drawn_area(v)]
            for thing, rect, what in things:
                share = half_covered(pictures, rect)
                if 0.1 < share < 0.9:
                    faults.append(f"{lower}.{name_of(thing)}{what} at {rect}: {share:.0%} of it under the modal "
                                  f"{upper}")
    return faults


def window_scales(dump):
    """Each shown window's scale as drawn (its frame's size on the screen over its size in its own coordinates), by
    screen."""
    scales = {}
    for screen in dump.screens:
        views = [v for v in dump.views(screen) if v.shown()]
        for window, _, pieces in window_extents(views).values():
            a, b, c, d = screen_turn(window)
            scales[screen] = round(math.sqrt(abs(a * d - b * c)), 3)
    return scales


def small_window_faults(display, scales):
    """A window drawn smaller than every other window of the display, which the others show at one scale: on a
    display they all fit on alike, it reads as another game's."""
    faults = []
    for screen, scale in sorted(scales.items()):
        others = [s for k, s in scales.items() if k != screen]
        if len(others) >= 3 and scale < min(others) - 0.05:
            smallest = min((s, k) for k, s in scales.items() if k != screen)
            faults.append(f"{display}: {screen}'s window drawn at {scale:g} of its size, smaller than every other "
                          f"window (the least of the others {smallest[0]:g}, {smallest[1]})")
    return faults


def frame_step(game):
    options = game.options
    return float(options[options.index("--frame-step") + 1]) if "--frame-step" in options else None


def seen_for(game, screen, outlet, seconds):
    """Dumps until the screen has come and gone by itself: the outlet's view must show opaque in them, and the
    screen stay up the seconds of game time (frames between its coming and going in the trace, at the game's frame
    step). A screen that never came, never showed its view or went early is noted as unseen."""
    step = frame_step(game)
    start = len(game.trace())
    shown, came, deadline = 0, False, time.monotonic() + STEP_SECONDS

    def frames_up():
        events = game.trace()[start:]
        up = [f for f, q, i in events if q == "ui" and (screen, i) in SHOW_EVENTS]
        down = [f for f, q, i in events if q == "ui" and (screen, i) in HIDE_EVENTS]
        return (up[0] if up else None), (down[-1] if down and up and down[-1] >= up[0] else None)
    # Each dump lets two frames or more pass: a screen not up within three times its seconds' frames never came.
    dumps = 0
    while time.monotonic() < deadline:
        dump = game.dump()
        dumps += 1
        if dump.ready(screen):
            views = [v for v in dump.views(screen) if outlet in v.outlets]
            shown += bool(views and views[0].shown() and views[0].opacity() > 0.9)
            came = True
        elif came or (step is not None and dumps * 2 * step > 3 * seconds):
            break
    up, down = frames_up()
    if not shown:
        game.noted["unseen"].append(f"{screen}.{outlet} never showed (shown: {sorted(dump.screens)})")
    elif step is not None and up is not None and down is not None and (down - up) * step < 0.8 * seconds:
        game.noted["unseen"].append(f"{screen} up for {(down - up) * step:.1f} s, not its {seconds:g} s")
    elif down is None and dump.ready(screen):
        game.noted["unseen"].append(f"{screen} still up after {STEP_SECONDS} s, not gone after its {seconds:g} s")
        game.command(f"hide {screen}")


# The events that bring a screen up and put it away, for seen_for's timing.
SHOW_EVENTS = {("CardViewController", 10295)}
HIDE_EVENTS = {("CardViewController", 10322)}



SHARE_LABEL = re.compile(r"^(\d+)\s*%$")


def chart_check(throws, screen="HeatMap"):
    """A check of the dice chart made of these people's throws: each total's bar stands as high as its share of the
    throws on one scale (a third and a half of them never drawn alike, cut flat at a quarter), and the scale's marks
    reach the largest share."""
    shares = {t: throws.count(t) / len(throws) for t in set(throws)}

    def check(game, dump):
        faults, heights = [], {}
        for k in range(11):
            bar = dump.outlet(screen, f"m_apTotalBar[{k}]")
            # In the bar's own coordinates: at a seat of the table the chart is turned.
            fill = [v for v in dump.views(screen) if is_under(v, bar) and "m_pPlayerBar" in v.outlets]
            heights[k + 2] = (fill[0].frame[3] if fill else 0.0, bar.frame[3])
        top = max(shares, key=lambda t: shares[t])
        for total in range(2, 13):
            share = shares.get(total, 0.0)
            want = heights[top][0] * share / shares[top]
            if abs(heights[total][0] - want) > 2.0:
                faults.append(f"{screen}: the bar of {total} ({share:.0%} of the throws) drawn {heights[total][0]:g} "
                              f"high, not {want:.0f} as the bar of {top} ({shares[top]:.0%}) drawn {heights[top][0]:g}")
        marks = [int(m.group(1)) for v in dump.views(screen) if v.shown() and v.text
                 and (m := SHARE_LABEL.match(v.text.strip().replace("\u00a0", " ")))]
        if marks and max(marks) < 100 * shares[top]:
            faults.append(f"{screen}: the chart's scale stops at {max(marks)} %, under the {shares[top]:.0%} of the "
                          f"throws of {top}")
        return {"unseen": faults}
    return check


def squares_check(screen, outlets):
    """A check that the screen's views of these outlets (what they draw: their pictures and texts) lie over none of
    the board's squares: a square's name under them is not read, a token there not seen."""
    def check(game, dump):
        if not dump.squares:
            return {"covered": [f"{screen}: the dump has no squares of the board"]}
        faults = []
        for name in outlets:
            found = [v for v in dump.views(screen) if name in v.outlets and v.shown()]
            if not found:
                continue
            parts = [v for v in dump.views(screen) if v.shown() and is_under(v, found[0])]
            under = set()
            for q, r in dump.squares.items():
                for v in parts:
                    area = drawn_area(v)
                    if area is None or not meet(area, r, 1.0):
                        continue
                    if (v.text and v.text.strip()) or paints_over(v, intersect(area, list(r))):
                        under.add(q)
                        break
            if under:
                faults.append(f"{screen}.{name} at {found[0].window} lies over the squares {sorted(under)}")
        return {"covered": faults}
    return check

def walk_command(game, line):
    """A step's command: the game's own, or one the walk does with the pointer. "tap SCREEN OUTLET" clicks the
    view once it stands still; "drag SCREEN OUTLET DY" presses on the view's middle and moves the pointer DY
    points up or down from near its left edge, holding it, so that the dump sees a list as it scrolls; "release"
    lets go; "to the end SCREEN OUTLET" scrolls a list that shows as far as it goes; "quiet" waits until no floating text nor money fly-in shows; "settled SCREEN OUTLET" waits until the
    view stands still; "guide at rest" until the guide stands still with its page's pointer faded in; "shown SCREEN OUTLET" waits until the view shows, "gone SCREEN OUTLET" until it does not."""
    words = line.split()
    if words[0] == "tap":
        view = game.steady(words[1], lambda d: d.outlet(words[1], words[2]))
        game.click(view, [])
    elif words[0] == "drag":
        view = game.steady(words[1], lambda d: d.outlet(words[1], words[2]))
        x0, y0 = game.window_origin()
        x, y, w, h = view.window
        # Near the list's left edge, where no entry is: a press let go on an entry would choose it.
        cx, cy = int(x0 + x + min(w / 2, 20)), int(y0 + y + h / 2)
        game.xdotool("mousemove", cx, cy)
        game.command("idle")
        game.xdotool("mousedown", 1)
        game.command("idle")
        dy = int(words[3])
        for k in range(1, 9):
            game.xdotool("mousemove", cx, cy + dy * k // 8)
            game.command("idle")
    elif words[:3] == ["to", "the", "end"]:
        # Where the screen shows the list (a form of the screen may lay its rows in the window instead), a drag
        # up the list's height and let go, until it stands still: the list scrolled as far as it goes.
        screen, outlet = words[3], words[4]
        dump = game.wait_for(screen)
        if any(outlet in v.outlets and v.shown() for v in dump.views(screen)):
            walk_command(game, f"drag {screen} {outlet} -{int(dump.outlet(screen, outlet).window[3])}")
            walk_command(game, "release")
            deadline, last = time.monotonic() + STEP_SECONDS, None
            while True:
                offset = game.dump().outlet(screen, outlet).fields.get("offset")
                if offset == last:
                    break
                if time.monotonic() > deadline:
                    raise Failure(f"{screen}.{outlet} still scrolled after {STEP_SECONDS} s")
                last = offset
    elif words[0] == "settled":
        # Until the view stands still on the screen: the guide moves to its place once its page is up.
        game.steady(words[1], lambda d: d.outlet(words[1], words[2]))
    elif words[0] == "guide":
        # "guide at rest": a page's pointer comes with its record a little after the page, and the guide then moves
        # off the pointer's path: until the pointer has faded in and the guide stands still, or, for a page without
        # a pointer, no pointer came for a while.
        last, dumps = None, 0
        deadline = time.monotonic() + STEP_SECONDS
        while True:
            d = game.dump()
            dumps += 1
            host = d.outlet("Tutorial", "m_pHostGroup")
            pointers = [d.outlet("Tutorial", n) for n in ("m_pPointerLowerLeft", "m_pPointerUpRight")]
            shown = [v for v in pointers if v.shown()]
            arrived = all(v.opacity() > 0.99 for v in shown) if shown else dumps >= 12
            if last is not None and host.window == last.window and arrived:
                break
            last = host
            if time.monotonic() > deadline:
                raise Failure(f"the guide not at rest within {STEP_SECONDS} s")
    elif words[0] == "shown":
        # A view that comes after a delay of the clock's (the build window's tip, 3 s after the window): the state
        # then shows it every time, not as the walk's pace had it.
        game.wait_for(words[1], until=lambda d: d.outlet(words[1], words[2]).shown())
    elif words[0] == "gone":
        # Until the view no longer shows (the roll prompt fades out for a while once hidden).
        def gone(d):
            return not any(v.shown() for v in d.views(words[1]) if words[2] in v.outlets)
        game.wait_for(words[1], until=gone)
    elif words[0] == "release":
        game.xdotool("mouseup", 1)
        game.command("idle")
    elif words[0] == "take":
        # "take SCREEN OUTLET QUEUE:ID...": a tap on the control must be taken at once, its events following in
        # the trace; one that is not is noted (untaken) and the first event posted as the tap would have, so that
        # the walk goes on as the game does (the pause menu back after its help, say).
        screen, outlet = words[1], words[2]
        expect = [(w.split(":")[0], int(w.split(":")[1])) for w in words[3:]]
        view = game.steady(screen, lambda d: d.outlet(screen, outlet))
        before = len(game.trace())
        if not game.click(view, expect, seconds=30, counted=False):
            got = sorted({(q, i) for _, q, i in game.trace()[before:]})
            game.noted["untaken"].append(f"a tap on {screen}.{outlet} at {view.window} was not taken: the trace "
                                         f"shows {got}, not {expect}")
            game.post(*expect[0])
            game.command("idle")
    elif words[0] == "seen":
        # "seen SCREEN OUTLET SECONDS": the view comes up and stays up, whole and opaque, for the seconds of game
        # time (frames of --frame-step) before it goes by itself; noted (unseen) otherwise.
        seen_for(game, words[1], words[2], float(words[3]))
    elif words[0] == "quiet":
        # Until the floating texts and the money's fly-ins have gone.
        deadline = time.monotonic() + STEP_SECONDS
        while any(v.shown() and v.text and v.text.strip() for screen in ("CombatText", "AnimatedTextDisplay")
                  for v in game.dump().views(screen)):
            if time.monotonic() > deadline:
                raise Failure("the floating texts stayed")
    else:
        game.command(line)


def fit_walk(game, language, counts, shots=()):
    game.walking_screens = True
    try:
        fit_walk_screens(game, language, counts, shots)
    finally:
        game.walking_screens = False


def fit_walk_screens(game, language, counts, shots):
    game.command(f"language {language}")
    game.command("idle")
    # The HUD was made in the language before: made again.
    game.command("hide InGame")
    game.command("show InGame")
    # The game's first turn is announced as it starts: the walk's screens come up once it has passed, as a player
    # opens none of them over the game's opening words.
    deadline = time.monotonic() + STEP_SECONDS
    while passing_shows(game.dump()) and time.monotonic() < deadline:
        game.command("idle")
    for step, (screen, up, down, *later) in enumerate(FIT_WALK):
        if game.only is not None and screen not in game.only:
            continue
        game.trail = []
        try:
            for line in up:
                walk_command(game, line)
        except Failure as failure:
            game.failures.append(f"language {language}: {failure}")

        last = {}

        def shown_whole(d):
            # Shown, opaque and where it was in the dump before: a tip or a list that has done growing (named by its
            # outlet, or by its class where it has none).
            views = [v for v in d.views(screen) if (v.outlets and v.outlets[0] == later[0])
                     or (v.cls == later[0] and v.shown())]
            ok = any(v.shown() and v.opacity() > 0.99 and last.get(name_of(v)) == v.window for v in views)
            last.update({name_of(v): v.window for v in views})
            return ok
        try:
            before = game.wait_for(screen, until=shown_whole if later and later[0] else None)
            dump = game.dump()
        except Failure as failure:
            game.failures.append(f"language {language}: {failure}")
            game.trail = None
            for line in down:
                walk_command(game, line)
            continue
        if screen == "CombatText":
            # Both announcements, while either shows: never drawn over each other.
            seen = set()
            deadline = time.monotonic() + STEP_SECONDS
            while time.monotonic() < deadline:
                labels, cut, overlapping = fit_faults(game, dump, screen)
                seen.update(v.text for v, _ in labels)
                counts["cut"] += [f"{game.display} language {language}: {m}" for m in cut]
                counts["overlapping"] += [f"{game.display} language {language}: {m}" for m in overlapping]
                if seen >= set(FIT_ANNOUNCEMENTS) and not labels:
                    break
                dump = game.dump()
            else:
                # Announcements that never showed, or never ended, were not checked: a failure, not a pass.
                game.failures.append(f"language {language}: the announcements {sorted(set(FIT_ANNOUNCEMENTS) - seen)} "
                                     f"did not show, or did not end, within {STEP_SECONDS} s")
            counts["labels"] += len(seen)
        else:
            labels, cut, overlapping = fit_faults(game, dump, screen, before)
            counts["labels"] += len(labels)
            # A text its label cut with "...", as the label does when its frame is too small: it reads, partly.
            counts["truncated"] |= {f"{game.display} language {language}: {screen}.{name_of(v)} {v.text!r}"
                                    for v, _ in labels if v.fields.get("truncated") == "1"}
            counts["cut"] += [f"{game.display} language {language}: {m}" for m in cut]
            counts["overlapping"] += [f"{game.display} language {language}: {m}" for m in overlapping]
            shot = Image.open(game.shot()).convert("RGB") if language in CONTRAST_LANGUAGES else None
            for kind, found in seen_faults(game, dump, screen, labels, before, shot).items():
                counts[kind] += [f"{game.display} language {language}: {m}" for m in found]
            for check in later[1:]:
                for kind, found in check(game, dump).items():
                    counts[kind] += [f"{game.display} language {language}: {m}" for m in found]
            counts["scales"].update(window_scales(dump))
        counts["screens"].add(screen)
        if (screen, language) in shots or ("*", language) in shots:
            path = os.path.join(game.work, f"{step:02}-{screen}-{language}.png")
            picture(game, path)
            print(f"shot {path}", flush=True)
        if screen in PASSING_SCREENS or any(passing_shows(d) for d in game.trail):
            passing_until_gone(game, counts, f"{game.display} language {language}:")
        game.trail = None
        for line in down:
            walk_command(game, line)
        note(game, counts, f"{game.display} language {language}: {screen}:")



# --- what a game shows at once ---

# The dock's buttons by their bits (the controller's dock mask).
ROLL, END, CARD, BAIL, AUTOSELL, TRADE, BACK, CHEAT = 0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100
END_QUESTION, RESIGN, MANAGE, LOG, RETURN, ASIDE, PAUSE = 0x400, 0x800, 0x1000, 0x8000, 0x10000, 0x20000, 0x40000
# The dock as the controller fills it for a local person at his turn (its dock algorithm: roll, end, jail,
# debt, manage), without and with the table-top mode's resign button.
DOCK_STATES = [
    ("before the throw", ROLL | TRADE | MANAGE | LOG | PAUSE),
    ("before the throw, the roll cheat on", ROLL | CHEAT | TRADE | MANAGE | LOG | PAUSE),
    ("in the lockup with its card", ROLL | CARD | BAIL | TRADE | MANAGE | LOG | PAUSE),
    ("after the throw", END | TRADE | MANAGE | LOG | PAUSE),
    ("in debt", AUTOSELL | END_QUESTION | TRADE | MANAGE | LOG | PAUSE),
    ("choosing the square to move to", BACK | LOG | PAUSE),
    ("managing", BACK | ASIDE | PAUSE),
    ("managing, the screen put aside", BACK | RETURN | PAUSE),
    ("another's turn, or an auction", MANAGE | LOG | PAUSE),
]
TABLETOP_DOCK_STATES = [
    ("before the throw", ROLL | RESIGN | TRADE | MANAGE | LOG | PAUSE),
    ("after the throw", END | RESIGN | TRADE | MANAGE | LOG | PAUSE),
    ("in debt", AUTOSELL | END_QUESTION | TRADE | MANAGE | LOG | PAUSE),
]
# The game's card 18 (the second deck's third): its title, its text (a payment of 50) and picture, in the language
# in use.
PAY_CARD = 18
# Managing as the dock's Manage starts it, the camera over the board, and the tip to touch a property as it comes
# while no build window is up (the build window, once it has come in a game, comes at each Manage).
MANAGE_TIP = ["idle", "post ui 10267", "post game 10291", "idle", "hide Build", "post ui 10364"]
# Out of managing as the dock's Return leaves it, the tip put away as the game puts it away then.
MANAGE_LEFT = ["post game 10286", "idle", "post ui 10365", "idle"]
# How long a computer's card stays up (the controller's kCardSeconds).
CARD_SECONDS = 5
# The people's throws of a short game at its end: a half of them 7s and a third 6s.
END_THROWS = [7, 7, 7, 6, 6, 8]


def dock(mask, *more):
    """The dock of the mask, with the roll prompt when the mask lets the person throw and without it when not."""
    return ["idle", f"post ui 10264 {mask}", "game roll" if mask & ROLL else "post ui 10267", *more]


TABLETOP_SEATS = 4
TABLETOP_STATE = re.compile(r"^table-top seat (\d+): ")


def tabletop_states(seat):
    """The states of a turn of the seat's at the table (0 to 3: the bottom, left, top and right edges), as the
    game shows them there: its docks before and after the throw and in debt, the buy prompt, the auction with the
    person to bid and with a computer's bid the highest, the money keypad over it, a trade with things on both
    sides, a card, and the roll-off (the game's start, the table-top HUD not yet up). The next seat's first state
    seats the table again; the last seat's last leaves the game's own HUD."""
    at = f"table-top seat {seat + 1}:"
    docks = {name: mask for name, mask in TABLETOP_DOCK_STATES}
    last = seat == TABLETOP_SEATS - 1
    # The game shows its roll prompt again once a screen has closed: gone before a state that has no throw.
    no_prompt = ["idle", "post ui 10267", "gone InTabletop m_pTitleLabel"]
    # Back from the pause menu as the game resumes, and closed (as its hiding answers) should it not show then.
    resume = ["post ui 10302", "idle", "post ui 10303", "idle"]
    return [
        # The turn's announcement has gone before the throw.
        (f"{at} dock before the throw", ["hide InGame", f"tabletop {seat}", "quiet", *dock(docks["before the throw"])],
         ["InTabletop"], []),
        (f"{at} dock after the throw", dock(docks["after the throw"]), ["InTabletop"], []),
        (f"{at} the buy prompt", ["deal purchase", *no_prompt], ["InTabletop", "Purchase"], ["hide Purchase"]),
        (f"{at} an auction, the person to bid",
         ["idle", *dock(MANAGE | LOG | PAUSE), "deal auction tabletop", *no_prompt], ["InTabletop", "Auction"], []),
        (f"{at} an auction, a computer's bid the highest", ["deal bid tabletop", *no_prompt], ["InTabletop", "Auction"],
         []),
        # The auction ends as the game ends it (kAuctionHide), which gives the table its boxes back.
        (f"{at} the money keypad", ["post ui 10226", "idle", "post ui 10224", *no_prompt], ["InTabletop", "PinPad"],
         ["hide PinPad"]),
        # The trade takes the whole display: the HUD goes while it is up, and comes back as the turn goes on.
        (f"{at} a trade with something on each side", [*dock(docks["before the throw"]), "deal offer tabletop"],
         ["Trade"], [*TRADE_HIDE]),
        (f"{at} a card", [f"tabletop {seat}", "quiet", *dock(0), f"game card {PAY_CARD}", *no_prompt],
         ["InTabletop", "CardViewController"],
         ["hide CardViewController"]),
        (f"{at} dock in debt", dock(docks["in debt"]), ["InTabletop"], []),
        # A computer's card at the seat shows for its seconds (at the bottom edge the person's own).
        *([(f"{at} a computer's card, up for its seconds",
            [f"tabletop {seat}", "quiet", *dock(0), f"game draw {PAY_CARD} {seat}",
             f"seen CardViewController m_pBodyLabel {CARD_SECONDS}"], ["InTabletop"], ["quiet"])] if seat else []),
        (f"{at} a property's card", ["deal manage", *no_prompt], ["Manage"],
         ["take Manage m_pBackButton ui:10352"]),
        # The buy prompt's question when the square is passed: over the prompt, hiding it whole or not at all.
        (f"{at} the buy prompt's question", ["deal purchase", *no_prompt, "post ui 10007 dialog0"],
         ["InTabletop", "Purchase", "Dialog"], ["tap Dialog m_pNegativeButton", "idle", "hide Purchase"]),
        (f"{at} managing: its tip up", [*MANAGE_TIP, "gone InTabletop m_pTitleLabel", "shown InTabletop m_pManageTip"],
         ["InTabletop"], MANAGE_LEFT),
        (f"{at} an announcement", ["say " + FIT_ANNOUNCEMENTS[1]], ["InTabletop", "CombatText"], ["quiet"]),
        # The pause menu and what it opens, each closed by its own button at the first tap; the game then resumed.
        (f"{at} the pause menu", ["post ui 10300"], ["Pause"], resume),
        (f"{at} Help & About from the pause menu", ["post ui 10300", "tap Pause m_pHelpAboutButton"],
         ["HelpAndAbout"], ["take HelpAndAbout m_pReturnButton ui:10141", *resume]),
        (f"{at} a help topic", ["post ui 10300", "tap Pause m_pHelpAboutButton", "tap HelpAndAbout m_pOverviewButton"],
         ["HelpAboutTextController"],
         ["take HelpAboutTextController m_pReturnButton ui:10143", "post ui 10141", "idle", *resume]),
        (f"{at} the options from the pause menu", ["post ui 10300", "tap Pause m_pOptionsButton"], ["Options"],
         ["take Options m_returnButton ui:10127", *resume]),
        (f"{at} the house rules from the pause menu", ["post ui 10300", "tap Pause m_pHouseRulesButton"],
         ["HouseRules"], ["take HouseRules m_confirmButton ui:10114", *resume]),
        (f"{at} the winner's banner", ["hide InTabletop", f"game winner {seat}"], ["AnimatedTextDisplay"],
         ["hide AnimatedTextDisplay", f"tabletop {seat}"]),
        (f"{at} the game's dice statistics",
         ["hide InTabletop", f"game heatmap {' '.join(map(str, END_THROWS))}", "shown HeatMap m_pTipPopup"],
         ["HeatMap"], ["hide HeatMap", f"tabletop {seat}"], chart_check(END_THROWS)),
        # Once its dice have settled: who goes first, by Play.
        (f"{at} the roll-off", ["hide InTabletop", "post ui 10212", "shown DiceRollOff m_pFirstPlayerLabel"],
         ["DiceRollOff"],
         ["hide DiceRollOff"] + (["tabletop 0", "hide InTabletop", "post ui 10270 1", "show InGame"] if last else [])),
    ]


# The guide's page is up once its balloon has come, and the guide stands where it was moved once the page was.
GUIDE_UP = ["idle", "settled Tutorial m_pHostGroup", "guide at rest"]
# (name, commands that bring the state up, the screens it shows, commands that take it away). The HUD's own
# states come by the controller's events (the dock's mask, the roll prompt, a player's money through the rules),
# the deal screens by their fixtures, the build screen by the game itself: a person who owns a group and taps one
# of its squares.
FIT_STATES = [
    # The board seen whole at a turn's start: the HUD's boxes and dock keep off its squares.
    ("the board whole at a turn's start", [*dock(ROLL | TRADE | MANAGE | LOG | PAUSE), "game overview"], ["InGame"], [],
     squares_check("InGame", ("m_pPlayerBar", "m_pDock"))),
    *[(f"dock: {name}", dock(mask), ["InGame"], []) for name, mask in DOCK_STATES if "debt" not in name],
    # The guide over the dock of a turn in jail, clear of its card and bail icons.
    ("the guide's jail page over the dock in jail",
     [*dock(ROLL | CARD | BAIL | TRADE | MANAGE | LOG | PAUSE), "post ui 10010 tutorial22", *GUIDE_UP],
     ["InGame", "Tutorial"], ["hide Tutorial", "post ui 10267"]),
    ("dock: in debt", ["game money 0 -150", *dock(AUTOSELL | END_QUESTION | TRADE | MANAGE | LOG | PAUSE)],
     ["InGame"], ["game money 0 1500"]),
    ("the end of a turn: its tip, an announcement and a double's fly-in",
     [*dock(END | TRADE | MANAGE | LOG | PAUSE), "post ui 10400", "say " + FIT_ANNOUNCEMENTS[0], "game doubles"],
     ["InGame", "CombatText", "AnimatedTextDisplay"], ["post ui 10401", "quiet"]),
    ("a card paid: its text, the coins, the amount and the next throw's prompt",
     [*dock(0), f"game card {PAY_CARD}", "game pay 0 -1 50", "game roll"],
     ["InGame", "CardViewController", "AnimatedTextDisplay"], ["hide CardViewController", "game money 0 1500",
                                                                "quiet"]),
    # The throw that draws a card announces itself a moment before the card opens: the announcement steps aside.
    ("a card drawn by the throw just announced",
     [*dock(0), "say " + FIT_ANNOUNCEMENTS[0], f"game card {PAY_CARD}"],
     ["InGame", "CardViewController"], ["hide CardViewController", "quiet"]),
    # The prompt is hidden again once the auction is up: the card's state before can leave it on its way.
    ("an auction: the person to bid",
     ["idle", *dock(MANAGE | LOG | PAUSE), "deal auction", "idle", "post ui 10267", "idle"],
     ["InGame", "Auction"], []),
    ("an auction: a computer's bid the highest", ["deal bid"], ["InGame", "Auction"], ["hide Auction"]),
    # The person's own bid the highest, a computer to bid: his bid is read on its highlight.
    # (The roll prompt the game shows again once the auction before has gone is put away as the first auction's.)
    ("an auction: the person's own bid the highest", ["deal own", "idle", "post ui 10267", "idle"],
     ["InGame", "Auction"], ["hide Auction"]),
    ("a trade with something on each side", ["deal offer"], ["Trade"], [*TRADE_HIDE]),
    # The guide over a screen it speaks of: clear of the build window's captions and tip, and of the trade's tip and
    # board. (The build screen comes once a game: a second tap on the square brings it no more.)
    ("the build screen over a group the person owns",
     ["show InGame", "game own 0 6 8 9", "game tap 6", "shown Build m_pTipPopup"], ["InGame", "Build"], []),
    ("the guide over the build screen", ["post ui 10010 tutorial16", *GUIDE_UP], ["InGame", "Build", "Tutorial"],
     ["hide Tutorial", "post game 10286", "idle"]),
    ("the guide over a trade", ["deal offer", "idle", "post ui 10010 tutorial8", *GUIDE_UP],
     ["Trade", "Tutorial"], ["hide Tutorial", *TRADE_HIDE]),
    # Managing, the tip to touch a property up (the build screen came once already): over none of the squares it
    # speaks of.
    ("managing: its tip up", ["show InGame", *MANAGE_TIP, "shown InGame m_pManageTip"], ["InGame"],
     MANAGE_LEFT, squares_check("InGame", ("m_pManageTip",))),
    # Passing the device to the next player: he reads the bid and the offer under the prompt.
    ("the pass-device prompt over an auction", ["deal bid", "idle", "post ui 10009 pass"],
     ["Auction", "PassDevice"], ["tap PassDevice m_pContainer", "idle", "hide Auction"]),
    ("the pass-device prompt over a trade", ["deal offer", "idle", "post ui 10009 pass"], ["Trade", "PassDevice"],
     ["tap PassDevice m_pContainer", "idle", *TRADE_HIDE]),
    # A property's card, put away by its Return at the first tap.
    ("a property's card", ["idle", "post ui 10267", "deal manage"], ["Manage"],
     ["take Manage m_pBackButton ui:10352"]),
    # A computer's drawn card shows for its seconds, then goes by itself.
    ("a computer's card, up for its seconds", [*dock(0), f"game draw {PAY_CARD} 1", "seen CardViewController "
                                               f"m_pBodyLabel {CARD_SECONDS}"], ["InGame"], ["quiet"]),
    # The game's end: the winner's banner, then the dice statistics of the game with their tip.
    # (The HUD has gone with the winner's cinematic.)
    ("the winner's banner", ["hide InGame", "game winner 1"], ["AnimatedTextDisplay"],
     ["hide AnimatedTextDisplay", "show InGame"]),
    ("the game's dice statistics", ["hide InGame", f"game heatmap {' '.join(map(str, END_THROWS))}",
                                    "shown HeatMap m_pTipPopup"], ["HeatMap"], ["hide HeatMap", "show InGame"],
     chart_check(END_THROWS)),
    # At the table: each seat in turn has its turn, the screens that come up turned to face it.
    *[state for seat in range(TABLETOP_SEATS) for state in tabletop_states(seat)],
]
# The displays whose fit games also walk the game's states: all the game offers.
STATE_DISPLAYS = tuple(FIT_DISPLAYS)
# The kinds of fault the walks count beyond a text's fit: views outside the screen or their window, texts crowding an
# edge or a control, views not turned with their seat, texts too faint or from a fallback face, taps not taken at
# once, and what should have shown and did not (a computer's card for its seconds, a chart's bar its share).
SEEN_KINDS = ("outside", "cramped", "unturned", "unreadable", "untaken", "unseen")
# The languages whose walks read the frame for the texts' contrast: a text's colours and its ground are the same in
# every language, and a frame read costs a draw and a picture file.
CONTRAST_LANGUAGES = (0,)
# Which way each seat of the table (the bottom, left, top and right edges) turns the screens that face it.
SEAT_WAYS = (0, 90, 180, 270)


def language_seats(language):
    """The table's seats a language's walk takes: one a language, in turn, so that at each display every seat is
    walked, the side seats in three languages (the left one in Spanish, whose words run longest). (Two seats a
    language made CI's two cores spend five minutes more on the states than on the rest of the walk.)"""
    return {language % TABLETOP_SEATS}


def language_states(language):
    """The names of the states of FIT_STATES a language's walk takes: all but the other seats' turns."""
    names = set()
    for name, *_ in FIT_STATES:
        seat = TABLETOP_STATE.match(name)
        if seat is None or int(seat.group(1)) - 1 in language_seats(language):
            names.add(name)
    return names
# Shown over the game: their pictures pass over everything, and nothing under a modal screen takes a touch.
EFFECT_SCREENS = {"ParticleEffectLayer"}
MODAL_SCREENS = {"Dialog", "PassDevice", "Pause", "PinPad"}
# The pass-device prompt stands centred over the game until a touch on it closes it: what it hides is read once it
# has gone, so nothing under it, in part or whole, counts against the screens below.
HIDES_UNTIL_TOUCHED = {"PassDevice"}


def screens_in_order(dump):
    return sorted(dump.screens, key=lambda s: dump.screens[s][3])


def across_faults(game, dump, shown):
    """What screens shown at once do to each other, in their drawing order: a text meeting another screen's text or
    under its picture, and a control of the game under a later screen's picture while no modal screen lies over
    it. Answers (overlapping, covered), lists of messages."""
    # The passing texts are judged as they pass, frame by frame (passing_faults): here a fly-in's copy caught in
    # its flight over a caption would count as standing there.
    order = [s for s in screens_in_order(dump) if s not in EFFECT_SCREENS and s not in PASSING_SCREENS]
    overlapping, covered = [], []

    # The guide's pointers are drawn to point at a control or a text of the screens below.
    def pictures(screen):
        return [v for v in dump.views(screen) if v.shown() and v.opacity() > 0.5 and v.file
                and v.cls != "SheenView" and v.fields.get("flipbook") != "1"
                and not set(v.outlets) & {"m_pPointerLowerLeft", "m_pPointerUpRight"}]
    for k, lower in enumerate(order):
        above = order[k + 1:]
        controls = [(v, drawn_extent(v)) for v in dump.views(lower) if v.shown() and v.fields.get("control") == "1"]
        controls = [(v, visible_part(v, a)) for v, a in controls if a is not None and a[2] > 0 and a[3] > 0]
        modal = any(s in MODAL_SCREENS for s in above)
        for upper in above:
            if upper in HIDES_UNTIL_TOUCHED:
                continue
            for a, ra in shown[lower]:
                for b, rb in shown[upper]:
                    if meet(ra, rb):
                        overlapping.append(f"{lower}.{name_of(a)} {a.text!r} at {ra} meets {upper}.{name_of(b)} "
                                           f"{b.text!r} at {rb}")
            for picture in pictures(upper):
                for a, ra in shown[lower]:
                    # A question or the pause menu may hide the game while it asks.
                    if upper not in MODAL_SCREENS and paints_over(picture, ra):
                        overlapping.append(f"{lower}.{name_of(a)} {a.text!r} at {ra} under {upper}."
                                           f"{name_of(picture)} ({picture.image}) at {picture.window}")
                for c, area in controls if not modal else ():
                    if paints_over(picture, area):
                        covered.append(f"{lower}.{name_of(c)} at {area} under {upper}.{name_of(picture)} "
                                       f"({picture.image}) at {picture.window}")
    covered += dock_faults(dump, order)
    return overlapping, covered


def dock_faults(dump, order):
    """At the table the docks run along two edges, for every seat: a control of a screen over the table-top HUD that
    reaches onto a dock's bar is one its seat cannot use, whichever is drawn on top (under the bar the dock takes the
    touch; over it, it hides the dock's icons from the seats they face). Nothing counts under a modal screen."""
    if "InTabletop" not in dump.screens:
        return []
    docks = [v for v in dump.views("InTabletop") if set(v.outlets) & {"m_pDock", "m_pDockTop"} and v.shown()]
    bars = [v for v in dump.views("InTabletop") if v.shown() and v.file and v.fields.get("control") != "1"
            and any(is_under(v, d) for d in docks)]
    faults = []
    for k, screen in enumerate(order):
        if screen == "InTabletop" or any(s in MODAL_SCREENS for s in order[k + 1:]) or screen in MODAL_SCREENS:
            continue
        for c in dump.views(screen):
            if not (c.shown() and c.fields.get("control") == "1"):
                continue
            area = drawn_extent(c)
            area = visible_part(c, area) if area is not None else None
            if area is None or area[2] <= 0 or area[3] <= 0:
                continue
            for bar in bars:
                if paints_over(bar, area):
                    dock = next(d for d in docks if is_under(bar, d))
                    faults.append(f"{screen}.{name_of(c)} at {area} on the dock InTabletop.{name_of(dock)} at "
                                  f"{dock.window}")
                    break
    return faults


def shown_views(dump):
    return {(screen, name_of(v)) for screen in dump.screens for v in dump.views(screen) if v.shown()}


def shown_alike(game, before, tries=10):
    """A dump after before that shows the same views as the dump before it: a view shown in the last frame (a tip
    that comes up late) still carries the rectangles of where it was last drawn until the next."""
    dump = game.dump()
    for _ in range(tries):
        if shown_views(dump) == shown_views(before):
            break
        before, dump = dump, game.dump()
    return dump


# The texts that pass over the game: the announcements and the fly-ins (doubles, money).
PASSING_SCREENS = ("CombatText", "AnimatedTextDisplay")


def passing_shows(dump):
    return any(v.shown() and v.text and v.text.strip() for screen in PASSING_SCREENS for v in dump.views(screen))


def passing_faults(game, trail):
    """What the passing texts did in the dumps of a step, frame by frame as they passed: a passing text (at least
    a quarter opaque) drawn over another shown text, of any screen, and one that stands still or grows in place
    (its middle where it was in the dump before) over the screen's edge. Copies of one text (the fly-in's three)
    are one text. Answers (cut, overlapping), each fault once."""
    display = [0, 0, game.width, game.height]
    cut, overlapping, seen, middles = {}, {}, set(), {}
    for dump in trail:
        texts = []
        for screen in dump.screens:
            for v in dump.views(screen):
                ink = fields_rect(v, "ink")
                if v.shown() and v.opacity() >= 0.25 and v.text and v.text.strip() and ink:
                    rect = visible_part(v, ink)
                    if rect[2] > 0 and rect[3] > 0:
                        texts.append((screen, v, rect))
        # Still, or growing in place: its flight is over. A fly-in flies in from beyond the screen's edges across
        # whatever lies between them and the middle, as it is made to; at its place it covers what lies there.
        now = {}
        for screen, v, rect in texts:
            if screen in PASSING_SCREENS:
                now[(screen, name_of(v))] = (rect[0] + rect[2] / 2, rect[1] + rect[3] / 2)
        moving = {key for key, middle in now.items()
                  if (was := middles.get(key)) is None or abs(was[0] - middle[0]) > 3 or abs(was[1] - middle[1]) > 3}
        middles.update(now)
        for screen, v, rect in texts:
            if screen not in PASSING_SCREENS:
                continue
            key = (screen, name_of(v))
            still = key not in moving
            for other, w, r in texts:
                pair = frozenset((key, (other, name_of(w))))
                if w is v or w.text == v.text or pair in seen or not meet(rect, r):
                    continue
                if not still and other not in PASSING_SCREENS:
                    continue
                # Two passing texts that both stand are placed by the game apart; while one still moves (an
                # announcement rising from where it came in as the amount grows at the middle) they may pass.
                if other in PASSING_SCREENS and (not still or (other, name_of(w)) in moving):
                    continue
                # At the table a text's way is the same room between the docks at every seat, so that it stays on
                # the display when the turn passes: at a landscape display's side seat a long text rises over the
                # amount growing at the middle, as that room is too short for both.
                if other in PASSING_SCREENS and "InTabletop" in dump.screens:
                    continue
                seen.add(pair)
                overlapping[pair] = (f"{screen}.{name_of(v)} {v.text!r} at {rect} passes over {other}.{name_of(w)} "
                                     f"{w.text!r} at {r}")
            # (One waiting off the screen for its flight is not seen at all.) An announcement rises and fades where
            # it is put and is read all the while: over the edge it is cut, still or not.
            if ((still or screen == "CombatText") and meet(rect, display) and not rect_in(rect, display, 0.5)
                    and key not in cut):
                cut[key] = f"{screen}.{name_of(v)} {v.text!r}: drawn at {rect}, over the screen's edge {display}"
    return list(cut.values()), list(overlapping.values())


def passing_places(dump):
    return sorted((screen, name_of(v), tuple(v.window), v.text, round(v.opacity(), 2)) for screen in PASSING_SCREENS
                  for v in dump.views(screen) if v.shown() and v.text and v.text.strip())


def passing_until_gone(game, counts, where):
    """Dumps until the passing texts have gone, or stand still where they stay (the winner's banner), then weighs
    every dump of the step for them."""
    deadline = time.monotonic() + STEP_SECONDS
    still = 0
    while passing_shows(game.trail[-1]) and time.monotonic() < deadline and still < 5:
        last = passing_places(game.trail[-1])
        still = still + 1 if passing_places(game.dump()) == last else 0
    cut, overlapping = passing_faults(game, game.trail)
    counts["cut"] += [f"{where} {m}" for m in cut]
    counts["overlapping"] += [f"{where} {m}" for m in overlapping]


def dock_captions_off(game, dump):
    """The HUD docks' captions that stand past their bar, or on its ends, in the dump."""
    off = []
    for screen in ("InGame", "InTabletop"):
        views = [v for v in dump.views(screen) if v.shown()]
        labels = [(v, visible_part(v, fields_rect(v, "ink"))) for v in views
                  if "m_labelView" in v.outlets and v.text and v.text.strip() and fields_rect(v, "ink")]
        off += bar_faults(screen, views, labels)[0] + onto_faults(screen, views, labels)
        # A bar sliding to the size its icons take stands past the display's edge meanwhile.
        docks = [v for v in views if set(v.outlets) & {"m_pDock", "m_pDockTop"}]
        for piece in (v for v in views if v.file and any(is_under(v, d) for d in docks)):
            area = drawn_extent(piece)
            if area is not None and not rect_in(area, [0, 0, game.width, game.height], 2.0):
                off.append(f"{screen}.{name_of(piece)} at {area}")
    return off


def docks_still(game, dump, tries=30):
    """A dump once the HUD's docks have done moving: a dock that gains or loses icons moves them and sizes its bar
    to them, and the picture it is drawn from is taken again once they stand, a while after the screen has done
    showing; a dump meanwhile finds captions past a bar not yet grown. Only a bar that stays short that long
    counts."""
    for _ in range(tries):
        if not dock_captions_off(game, dump):
            return dump
        dump = game.dump()
    return dump


def state_walk(game, language, counts, shots=()):
    """The states of FIT_STATES in the language: every screen shown checked as the fit walk checks it, the screens
    against each other and, at a seat of the table, turned to the seat."""
    walked_here = language_states(language)
    for step, (name, up, wanted, down, *extra) in enumerate(FIT_STATES):
        if game.only_states is not None and not any(part in name for part in game.only_states):
            continue
        if name not in walked_here:
            continue
        where = f"{game.display} language {language}: {name}:"
        started = time.monotonic()
        game.trail = []
        try:
            for line in up:
                walk_command(game, line)
            # Until the dock's icons and the screens have done moving in.
            walk_command(game, "idle")
            before = game.wait_for(wanted[-1], until=lambda d: all(d.ready(s) for s in wanted))
            dump = docks_still(game, shown_alike(game, before))
        except Failure as failure:
            # A state the screens do not bring up is what a player could not reach (a button off the screen, a
            # screen that never comes): counted, and the walk goes on to the next.
            counts["unseen"].append(f"{where} did not come up: {failure}")
            print(f"state {name}: did not come up: {failure}", flush=True)
            game.trail = None
            for line in down:
                try:
                    walk_command(game, line)
                except Failure:
                    pass
            note(game, counts, where)
            continue
        shot = Image.open(game.shot()).convert("RGB") if language in CONTRAST_LANGUAGES else None
        shown = {}
        for screen in dump.screens:
            labels, cut, overlapping = fit_faults(game, dump, screen, before)
            shown[screen] = labels
            counts["labels"] += len(labels)
            counts["truncated"] += [f"{where} {screen}.{name_of(v)} {v.text!r}" for v, _ in labels
                                    if v.fields.get("truncated") == "1"]
            counts["cut"] += [f"{where} {m}" for m in cut]
            counts["overlapping"] += [f"{where} {m}" for m in overlapping]
            for kind, found in seen_faults(game, dump, screen, labels, before, shot).items():
                counts[kind] += [f"{where} {m}" for m in found]
        overlapping, covered = across_faults(game, dump, shown)
        covered += modal_half_faults(game, dump, shown, screens_in_order(dump))
        counts["overlapping"] += [f"{where} {m}" for m in overlapping]
        counts["covered"] += [f"{where} {m}" for m in covered]
        if (seat := TABLETOP_STATE.match(name)) is not None:
            counts["unturned"] += [f"{where} {m}" for m in unturned_faults(dump, SEAT_WAYS[int(seat.group(1)) - 1])]
        for check in extra:
            for kind, found in check(game, dump).items():
                counts[kind] += [f"{where} {m}" for m in found]
        # (At the table the windows are fitted between the docks: not the display's scale.)
        if seat is None:
            counts["scales"].update(window_scales(dump))
        counts["states"].add(name)
        if any((c == "*" or c in name) and l == language for c, l in shots):
            path = os.path.join(game.work, f"state-{step:02}-{language}.png")
            picture(game, path)
            print(f"shot {name}: {path}", flush=True)
        if any(passing_shows(d) for d in game.trail):
            passing_until_gone(game, counts, where)
        game.trail = None
        for line in down:
            walk_command(game, line)
        note(game, counts, where)
        print(f"state {name}: {time.monotonic() - started:.1f} s", flush=True)


def note(game, counts, where):
    """Moves what the walk's own commands noted into the counts."""
    for kind, found in game.noted.items():
        counts[kind] += [f"{where} {m}" for m in found]
        found.clear()


def seen_faults(game, dump, screen, labels, before, shot):
    """What a player sees wrong on a screen beyond its texts' fit: views outside the screen or their window, views
    cut by a title bar, texts crowding an edge or a control, texts too faint on what they are drawn on or drawn from
    a fallback face. A dict of kinds and messages."""
    views = [v for v in dump.views(screen) if v.shown()]
    order = screens_in_order(dump)
    above = order[order.index(screen) + 1:] if screen in order else []
    if shot is None or any(s in MODAL_SCREENS for s in above):
        later = None  # no frame to read, or a modal screen's backdrop dims what lies under it
    else:
        later = [v for s in above if s not in EFFECT_SCREENS and s not in PASSING_SCREENS for v in dump.views(s)
                 if v.shown() and shows_picture(v)]
    if screen == "Build" and getattr(game, "walking_screens", False):
        # The build fixture without a board sends no squares' places: its pairs of buttons stand where the layout
        # starts them, below the display's bottom, until a game moves them over the group's squares.
        pairs = [v for v in views if any(o.startswith(("m_apAddHouseButton[", "m_apRemoveHouseButton["))
                                         for o in v.outlets)]
        views = [v for v in views if not any(is_under(v, p) or v is p for p in pairs)]
    return {"outside": outside_faults(game, screen, views, before, "InTabletop" in dump.screens),
            "covered": title_bar_faults(screen, views),
            "cramped": margin_faults(game, screen, views, labels, before),
            "overlapping": on_tip_faults(screen, views, labels) + onto_faults(screen, views, labels),
            "unreadable": (contrast_faults(screen, views, labels, shot, later) if later is not None else [])
            + fallback_faults(screen, labels)}


def picture(game, path):
    """A shot for a person to look at, the board drawn under the screens (the walks leave it out)."""
    game.command("board on")
    game.command("idle")
    game.command(f"shot {path}")
    game.command("board off")


def new_states(game, language):
    """What a language's walk of FIT_STATES found at the game's display."""
    return {"states": set(), "labels": 0, "cut": [], "overlapping": [], "truncated": [], "covered": [],
            "languages": [language], "display": game.display, "scales": {}, **{k: [] for k in SEEN_KINDS}}


def fit(game):
    """Every screen and overlay in every language of the game, at its display: each shown label's text is drawn
    whole, in its label and the window, over no other text or control and clear of the windows' title bars; at a
    display of STATE_DISPLAYS each language then walks the game's states. One game takes the languages in turn,
    switched in place as the options screen switches them."""
    def prompt(d):
        box = d.outlet("InGame", "m_pBox")
        return box if box.shown() and box.opacity() > 0.99 else None
    # The walks read the screens' views alone: no frame while the walk weighs a dump, a draw only for what it
    # reads (the animations step as far as the frames between went), no board under the screens.
    game.command("lazy on", STARTUP_SECONDS)
    game.command("board off", STARTUP_SECONDS)
    started = time.monotonic()
    game.wait_for("InGame", STARTUP_SECONDS, until=prompt)
    print(f"{game.display}: the game's first turn in {time.monotonic() - started:.1f} s", flush=True)
    game.fit = {"screens": set(), "labels": 0, "cut": [], "overlapping": [], "truncated": set(),
                "languages": game.languages, "display": game.display, "covered": [], "scales": {},
                **{k: [] for k in SEEN_KINDS}}
    game.states = []
    for language in game.languages:
        failures = len(game.failures)
        started = time.monotonic()
        if game.walk_screens:
            fit_walk(game, language, game.fit, game.shots)
        walked = time.monotonic()
        if game.display in STATE_DISPLAYS:
            states = new_states(game, language)
            if not game.walk_screens:
                game.command(f"language {language}")
                game.command("idle")
                game.command("hide InGame")
                game.command("show InGame")
            state_walk(game, language, states, game.shots)
            game.states.append(states)
            # What the states group adds up: a language whose walk stopped short leaves no results.
            if game.states_results and len(game.failures) == failures:
                write_states(os.path.join(game.states_results, f"{game.display}-{language}.json"), states)
        print(f"{game.display} language {language}: screens {walked - started:.1f} s, states "
              f"{time.monotonic() - walked:.1f} s", flush=True)
    # Every window the walks showed at the display, at the scale it was drawn.
    scales = dict(game.fit["scales"])
    for states in game.states:
        scales.update(states["scales"])
    game.fit["cramped"] += small_window_faults(game.display, scales)


def dock_icon(screen, caption):
    """The dock button whose caption reads caption, shown; None otherwise."""
    def find(d):
        views = [v for v in d.views(screen) if v.shown()]
        for i, view in enumerate(views):
            if "m_button" in view.outlets and i + 1 < len(views) and views[i + 1].text == caption:
                return view
        return None
    return find


def until_dock(game, caption, seconds=STEP_SECONDS, screen="InGame"):
    """Answers what the turn brings up (a dialog's first button, the buy prompt's pass) until the dock of the HUD
    (InGame, or InTabletop at the table) offers the caption; the dump then."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        dump = game.dump()
        if dump.ready("Dialog") and dump.ready("Purchase"):
            # The pass's question (leave the square unbought?): yes, or the buy prompt comes back for ever.
            game.click(game.steady("Dialog", lambda d: d.outlet("Dialog", "m_pPositiveButton")), [])
            game.wait_for(screen, absent=("Dialog", "Purchase"))
        elif dump.ready("Dialog"):
            answer_dialogs(game, screen, seconds)
        elif dump.ready("Purchase"):
            game.click(game.steady("Purchase", lambda d: d.outlet("Purchase", "m_pPassButton")), [])
        elif dump.ready(screen) and dock_icon(screen, caption)(dump):
            return dump
    raise Failure(f"the dock did not offer {caption!r} within {seconds} s")


# The guide in a game a person plays with his errands (a trade, a build, the deed, the odds): the person's tutorial
# pages, each read as its pointer presses its control or comes to rest (tools/quorvane's --guide: a line per page
# and its look), are checked against what the screens and the board show. He holds half of two colour groups, so
# that the colour-group page comes at his first turn and his trade has a square to ask for; the second computer has
# too little money to pay for a square. The renderer's draws are most of a walk's CPU: every eighth frame is
# drawn (his looks and the pages' checks read the frames drawn).
GUIDE_GAME = ["--autoplay", "4", "--human-seat", "0", "--person", "--errands", "--guide", "--looks", "{work}/looks",
              "--seed", "3", "--frame-step", "0.05", "--draw-every", "8", "--starting-properties", "0"]
GUIDE_OWN = ["game own 0 1 37", "game own 1 3 39", "game money 2 40"]
# The throws are loaded (each player's next throws, in turn), so that the pages his first turn's errands do not
# bring come at the next few throws: his first, a double, to Willow Walk (6), which he buys, then on to Foundry Lane
# (16), whose colour group's page names its dearest street and is followed by the buy prompt's pages (they come only
# after a colour group's page: Willow Walk's group has none). He passes on it (his errands buy once a turn, and the
# simulator's person keeps more in hand), and its auction asks him for a bid. Should he buy it, the auction comes
# with the second computer's throw to Heron Street (8), which it cannot pay for. The first computer's throw goes to
# the lockup (10) and the third's to Orchard Place (11), out of the way.
GUIDE_DICE = ["game dice 0 3 3 4 6", "game dice 1 4 6", "game dice 2 3 5", "game dice 3 5 6"]
# The page kinds the walk must have checked: the colour group (8), a control on the HUD (10, the dock's Trade), the
# trade screen's own squares (15 their check boxes, 16 the squares), money and buttons (17, 18, 19), the board's
# marker (26) and the HUD's odds (27), the build screen's buttons (37).
GUIDE_KINDS = {8: "colour group", 10: "dock trade", 15: "check box", 16: "square", 17: "other's money",
               18: "own money", 19: "trade buttons", 26: "board marker", 27: "dock odds", 37: "build buttons",
               4: "buy", 5: "pass", 38: "bid", 39: "manage and forfeit", 53: "a page naming a square"}
# The pages that name a square of the board (a group's dearest street), one kind: the guide keeps clear of it.
GUIDE_NAMED = (53, 56, 57)


def guide_kind(page):
    return 53 if page in GUIDE_NAMED else page
# The pages whose pointer presses two controls in turn.
GUIDE_TWO_CONTROLS = (19, 20, 22, 37, 39, 45)
# The parts of the game in turn: the page kinds each brings, the line of the game's output that ends it (its pages
# not come by then are not coming) and what it is. A part that has not ended within GUIDE_STEP_SECONDS is stuck.
GUIDE_STEPS = [
    ({8, 10, 15, 16, 17, 18, 19, 26, 27, 37}, "dice: player 0 threw 3 and 3", "his first turn's errands"),
    ({53, 4, 5}, "dice: player 1 threw", "his double to Willow Walk (6) and his throw on to Foundry Lane (16)"),
    ({38, 39}, "dice: player 3 threw", "the auction of Foundry Lane (16) or of Heron Street (8)"),
]
GUIDE_STEP_SECONDS = 300
# Once every kind has come, how long a page between two controls may take to press its second.
GUIDE_SECOND_PRESS_SECONDS = 30
GUIDE_LINE = re.compile(r"^guide (\d+(?:\.2)?) tutorial (\d+) page (\d+)(?: AGAIN)?(?: OUT OF PLACE)?: (.*?); pointer (.*?); "
                        r"([^;]*)$")


def fingertip(view):
    """Where a guide's pointer picture touches: the corner its finger points to, turned with the picture (a seat's
    at the table)."""
    x, y, w, h = view.window
    a, b, c, d = view.transform[:4] if view.transform else (1, 0, 0, 1)
    scale = math.hypot(a, b) or 1.0  # the window is drawn at its scale already
    a, b, c, d = a / scale, b / scale, c / scale, d / scale
    if abs(b) > 0.5:  # a quarter turn: the window's sides are the picture's the other way round
        w, h = h, w
    lx, ly = (-w / 2, h / 2) if "m_pPointerLowerLeft" in view.outlets else (w / 2, -h / 2)
    cx, cy = view.window[0] + view.window[2] / 2, view.window[1] + view.window[3] / 2
    # The renderer draws a view's transform (a, b, c, d) as the matrix [[a, b], [c, d]] acting on columns (the dump's
    # windows are its draws): a seat's quarter turn of 3 pi / 2 is drawn turned clockwise.
    return (cx + a * lx + b * ly, cy + c * lx + d * ly)


def contains(rect, point, slack=0.0):
    x, y, w, h = rect
    return x - slack <= point[0] <= x + w + slack and y - slack <= point[1] <= y + h + slack


def captions_of(dump, control):
    """The texts that name a control: its own labels, and those of the labels just below it (a dock icon's and a
    deal screen button's caption), below as the control is turned (at a table's side seat the caption of a button
    lies beside it on the screen)."""
    return [v.text for v in caption_views(dump, control)]


def caption_views(dump, control):
    _, b, _, d = screen_turn(control)
    size = math.hypot(b, d) or 1.0
    down = (b / size, d / size)  # the control's own downward way on the screen
    x, y, w, h = control.window
    cx, cy = x + w / 2, y + h / 2
    reach = abs(down[0]) * w / 2 + abs(down[1]) * h / 2  # half the control along its downward way
    side = abs(down[1]) * w / 2 + abs(down[0]) * h / 2  # and across it

    def below(v):
        vx, vy, vw, vh = v.window
        corners = [(vx, vy), (vx + vw, vy), (vx, vy + vh), (vx + vw, vy + vh)]
        along = [(px - cx) * down[0] + (py - cy) * down[1] for px, py in corners]
        across = [(px - cx) * -down[1] + (py - cy) * down[0] for px, py in corners]
        # Within the control's width and reaching into the band from the control's middle to 40 below it; its top
        # half-way down the control or lower.
        return (min(along) < reach + 40 and max(along) > -reach and min(across) < side and max(across) > -side
                and min(along) >= 0)
    return [v for screen in dump.screens for v in dump.views(screen)
            if v.text and v.shown() and v.cls.endswith("Label") and (is_under(v, control) and overlaps(
                control.window, v.window) or below(v))]


def guide_place_check(page, pointer, dump, screen):
    """What is wrong with where a page's guide stands (None: nothing): its pointer's picture not whole on the
    screen (screen: width, height), or its balloon or figure over the square the page names (the guide line's
    "named S X Y W H") or over the control or marker its pointer points at."""
    tutorial = [v for v in dump.views("Tutorial") if v.shown()]
    shown = [v for v in tutorial if {"m_pPointerLowerLeft", "m_pPointerUpRight"} & set(v.outlets)]
    # The figure, and the balloon as its pictures draw it (its view reaches past its right-hand cap).
    guide = [v for v in tutorial if "m_pHostImage" in v.outlets]
    caps = [v.window for v in tutorial if (v.image or "").find("speechballoon_") >= 0 and "cap" in (v.image or "")
            or (v.image or "").endswith("speechballoon_fill.png")]
    if caps:
        left, top = min(r[0] for r in caps), min(r[1] for r in caps)
        right, bottom = max(r[0] + r[2] for r in caps), max(r[1] + r[3] for r in caps)
        balloon = View.__new__(View)
        balloon.window, balloon.outlets = [left, top, right - left, bottom - top], ["m_pBalloon"]
        guide.append(balloon)
    width, height = screen
    for view in shown:
        x, y, w, h = view.window
        if x < -1 or y < -1 or x + w > width + 1 or y + h > height + 1:
            at = [round(v) for v in view.window]
            return f"the pointer's picture at {at} is not whole on the {width}x{height} screen"
    named = re.search(r"named (\d+) (-?\d+) (-?\d+) (\d+) (\d+)", pointer)
    if named:
        square = [float(named[k]) for k in range(2, 6)]
        for part in guide:
            if overlaps(part.window, square):
                at = [round(v) for v in square]
                return f"the guide's {part.outlets[0]} covers square {named[1]} ({at}), which its page names"
    deed = guide_over_deed(guide, dump)
    if deed:
        return deed
    if not shown:
        return None
    tip = fingertip(shown[0])
    marker = re.search(r"marker (\d+) (-?\d+) (-?\d+)", pointer)
    if page == 26 and marker:
        # The marker and a little round it.
        targets = [("the marker", [int(marker[2]) - 10, int(marker[3]) - 10, 20, 20])]
    else:
        views = [v for screen in screens_in_order(dump) if screen != "Tutorial" for v in dump.views(screen)]
        under = [v for v in views if v.shown() and v.fields.get("control") == "1" and contains(v.window, tip)
                 and v.window[2] * v.window[3] < width * height / 4]
        # The smallest control under the fingertip is the one it presses.
        under.sort(key=lambda v: v.window[2] * v.window[3])
        targets = [(f"the control {under[0].outlets or under[0].cls} it points at", under[0].window)] if under else []
    for what, rect in targets:
        for part in guide:
            if overlaps(part.window, rect):
                return f"the guide's {part.outlets[0]} covers {what} ({[round(v) for v in rect]})"
    return pointer_covers(shown[0], dump)


def guide_over_deed(guide, dump):
    """The deed of a screen below (the buy prompt's, the auction's) that the guide's figure or balloon covers a tenth
    of or more (a message; None for none): the page asks the player to decide on what the deed says."""
    for screen in screens_in_order(dump):
        if screen == "Tutorial":
            continue
        for view in dump.views(screen):
            if (not view.shown() or view.fields.get("control") == "1" or not view.cls.endswith("ImageView")
                    or not any("Deed" in o for o in view.outlets)):
                continue
            x, y, w, h = view.window
            for part in guide:
                gx, gy, gw, gh = part.window
                across = min(x + w, gx + gw) - max(x, gx)
                down = min(y + h, gy + gh) - max(y, gy)
                if across > 0 and down > 0 and across * down >= 0.1 * w * h:
                    return (f"the guide's {part.outlets[0]} covers the deed {view.outlets[0]} "
                            f"({round(100 * across * down / (w * h))}% of it)")
    return None


def guide_parts(dump):
    """The guide's figure and its balloon as their pictures draw it (the balloon's view reaches past its cap)."""
    tutorial = [v for v in dump.views("Tutorial") if v.shown()]
    parts = [(v.outlets[0], v.window) for v in tutorial if "m_pHostImage" in v.outlets]
    caps = [v.window for v in tutorial if (v.image or "").find("speechballoon_") >= 0 and "cap" in (v.image or "")
            or (v.image or "").endswith("speechballoon_fill.png")]
    if caps:
        left, top = min(r[0] for r in caps), min(r[1] for r in caps)
        right, bottom = max(r[0] + r[2] for r in caps), max(r[1] + r[3] for r in caps)
        parts.append(("m_pBalloon", [left, top, right - left, bottom - top]))
    return parts


GUIDE_LOOK = re.compile(r"Guide-[\d.]+-t\d+-p(\d+)\.txt$")


def guide_build_check(dump):
    """What of the screens below a page's look shows the guide covers (None: nothing): of the build window while
    it shows, its texts (their ink), its buttons and its pictures the screen speaks to (the bank's houses and
    hotels; the frame's pieces are not); and on every screen what guide_hides_check keeps in sight (the page as its
    look's name says)."""
    look = GUIDE_LOOK.search(os.path.basename(dump.path))
    return guide_covers_build(dump) or guide_hides_check(int(look[1]) if look else None, dump)


def guide_covers_build(dump):
    window = next((v for v in dump.views("Build") if "m_pWindow" in v.outlets), None)
    if not window or not window.shown():
        return None
    things = []
    for v in dump.views("Build"):
        if v is window or not is_under(v, window) or not v.shown():
            continue
        if v.text and v.cls.endswith("Label"):
            ink = [float(k) for k in v.fields["ink"].split(",")] if "ink" in v.fields else v.window
            things.append((v.outlets[0] if v.outlets else repr(v.text), ink))
        elif v.outlets and (v.fields.get("control") == "1" or v.cls.endswith("ImageView")):
            things.append((v.outlets[0], v.window))
    faults = [f"{name} {[round(k) for k in rect]}" for part, at in guide_parts(dump)
              for name, rect in things if overlaps(at, rect)]
    if not faults:
        return None
    shown = ", ".join(faults[:6]) + (f" and {len(faults) - 6} more" if len(faults) > 6 else "")
    parts = ", ".join(f"{part} {[round(k) for k in at]}" for part, at in guide_parts(dump))
    return f"the guide ({parts}) covers the build window's {shown}"


def pointer_covers(pointer, dump):
    """The deeds the pointer's finger is drawn over on the screens below, a tenth of the deed or more (a message;
    None for none): the deed beside a control is what the player reads before he presses it."""
    if not pointer.file or not os.path.isfile(pointer.file):
        return None
    px, py, pw, ph = pointer.window
    faults = []
    for screen in screens_in_order(dump):
        if screen == "Tutorial":
            continue
        for view in dump.views(screen):
            if not view.shown():
                continue
            if view.fields.get("control") == "1" or not any("Deed" in o for o in view.outlets) or not view.cls.endswith(
                    "ImageView"):
                continue
            x, y, w, h = view.window
            left, top, right, bottom = max(x, px), max(y, py), min(x + w, px + pw), min(y + h, py + ph)
            if right <= left or bottom <= top:
                continue
            step = 3.0
            samples = max(1, int(w / step)) * max(1, int(h / step))
            under = sum(1 for i in range(int((right - left) / step) + 1) for j in range(int((bottom - top) / step) + 1)
                        if (alpha_at(pointer, left + i * step, top + j * step) or 0) >= 128)
            if under / samples >= 0.1:
                faults.append(f"the deed {view.outlets[0]} ({round(100 * under / samples)}% of it)")
    return f"the pointer is drawn over {', '.join(faults)}" if faults else None


# How much of a text the guide's parts or its finger may cover before the player can no longer read it, and of a
# picture or a key he must see.
GUIDE_TEXT_SHARE = 0.10
GUIDE_PICTURE_SHARE = 0.25
# The pages shown right after a throw or a landing, which speak of the token just moved; after a double, of the dice.
GUIDE_LANDED = set(range(2, 8)) | set(range(53, 64))
GUIDE_DOUBLES = (2, 3)
GUIDE_PASSING = ("Tutorial", "CombatText", "AnimatedTextDisplay")
GUIDE_BOX = "m_apPropertyButtonList"


def opaque_share(pictures, rect, step=2.0):
    """The share of the rectangle on which one of the pictures is drawn at least half opaque."""
    x, y, w, h = rect
    pictures = [p for p in pictures if overlaps(p.window, rect)]
    if not pictures or w <= 0 or h <= 0:
        return 0.0
    nx, ny = max(1, int(w / step)), max(1, int(h / step))
    hit = sum(1 for i in range(nx) for j in range(ny)
              if any((alpha_at(p, x + (i + 0.5) * w / nx, y + (j + 0.5) * h / ny) or 0) >= 128 for p in pictures))
    return hit / (nx * ny)


def screens_in_sight(dump):
    """The screens drawn before the guide (a dialog is drawn above it), in drawing order from the last that lays a
    backdrop over the whole screen (the keypad's over the trade, the auction's over the HUD): what is drawn before
    that the player does not read."""
    order = screens_in_order(dump)
    if "Tutorial" in order:
        order = order[:order.index("Tutorial")]
    width = max((v.window[2] for s in order for v in dump.views(s) if v.depth == 0), default=0)
    height = max((v.window[3] for s in order for v in dump.views(s) if v.depth == 0), default=0)
    first = 0
    for k, screen in enumerate(order):
        if screen in GUIDE_PASSING:
            continue
        for v in dump.views(screen):
            x, y, w, h = v.window
            if (any("Backdrop" in o for o in v.outlets) and v.shown() and v.opacity() >= 0.6 and x <= 0 and y <= 0
                    and x + w >= width and y + h >= height):
                first = k
    return order[first:]


def guide_pictures(dump):
    """The guide's drawn pictures: the figure and the balloon's caps and fill (its signs lie on the balloon), and
    the pointer's."""
    tutorial = [v for v in dump.views("Tutorial") if v.shown() and v.file and os.path.isfile(v.file)]
    pointer = [v for v in tutorial if {"m_pPointerLowerLeft", "m_pPointerUpRight"} & set(v.outlets)]
    guide = [v for v in tutorial if "m_pHostImage" in v.outlets or "speechballoon_" in (v.image or "")]
    return guide, pointer


def guide_hides_check(page, dump):
    """What the guide's figure and balloon or its finger hide of what the player reads (None: nothing): a tenth of
    a text of the screens below (a caption, a value, a title, a key's digit, a tip), a quarter of a keypad key but
    the one pressed, of a player's picture in the auction, and, on a page shown as a token has moved, a quarter of
    that token (after a double, of a die); and the finger, on the page of the trade's check boxes, a quarter of a
    box beside the one it points at."""
    guide, pointer = guide_pictures(dump)
    tip = fingertip(pointer[0]) if pointer else None
    things = []  # (what, rectangle, share allowed)
    beside = []  # the trade's check boxes but the one the finger points at (waiting beside it or pressing it)
    in_sight = screens_in_sight(dump)
    def nearest(views):
        return min(views, key=lambda v: math.dist(tip, (v.window[0] + v.window[2] / 2, v.window[1] + v.window[3] / 2)),
                   default=None) if tip else None
    boxes = [v for s in in_sight if s not in GUIDE_PASSING for v in dump.views(s)
             if v.shown() and any(o.startswith(GUIDE_BOX) for o in v.outlets)]
    keys = [v for v in dump.views("PinPad") if v.shown() and v.fields.get("control") == "1"] \
        if "PinPad" in in_sight else []
    pointed, pressed = nearest(boxes), nearest(keys)
    for screen in in_sight:
        if screen in GUIDE_PASSING:
            continue
        for v in dump.views(screen):
            if not v.shown():
                continue
            if pointed and v in boxes and v is not pointed and page == 15:
                beside.append((f"the check box {v.outlets[0]} beside the one it points at", v.window))
            if v.text and v.cls.endswith("Label"):
                ink = [float(k) for k in v.fields["ink"].split(",")] if "ink" in v.fields else v.window
                if ink[2] > 0 and ink[3] > 0:
                    things.append((f"{screen}'s {v.outlets[0] if v.outlets else 'text'} {v.text!r}", ink,
                                   GUIDE_TEXT_SHARE))
            elif v in keys and v is not pressed:
                things.append((f"the keypad's {v.outlets[0] if v.outlets else 'key'}", v.window, GUIDE_PICTURE_SHARE))
            elif screen == "Auction" and "m_pTokenImage" in v.outlets:
                things.append(("a player's picture in the auction", v.window, GUIDE_PICTURE_SHARE))
    for piece in dump.pieces:
        if piece.get("window", "none") == "none":
            continue
        rect = [float(k) for k in piece["window"].split(",")]
        if piece["kind"] == "token" and piece.get("current") == "1" and page in GUIDE_LANDED:
            things.append(("the token of the player on turn", rect, GUIDE_PICTURE_SHARE))
        elif piece["kind"] == "die" and page in GUIDE_DOUBLES:
            things.append((f"die {piece['index']}", rect, GUIDE_PICTURE_SHARE))
    for who, pictures in (("guide", guide), ("pointer", pointer)):
        for what, rect, allowed in things + ([(w, r, GUIDE_PICTURE_SHARE) for w, r in beside] if who == "pointer"
                                             else []):
            share = opaque_share(pictures, rect)
            if share >= allowed:
                return f"the {who} hides {what} ({round(100 * share)}% of it)"
    return None


def guide_check(page, pointer, text, dump):
    """What is wrong with a page as its look shows it (None: nothing). The pointer's part of its guide line holds
    the board's too (highlights, the chosen marker, the page's group)."""
    fields = pointer
    views = [v for screen in screens_in_order(dump) if screen != "Tutorial" for v in dump.views(screen)]
    shown = [v for v in dump.views("Tutorial") if v.shown() and {"m_pPointerLowerLeft", "m_pPointerUpRight"} & set(v.outlets)]
    tip = fingertip(shown[0]) if shown else None
    pressing = re.search(r"pressing (\d+)\.(\d+)", pointer)
    controls = [v for v in views if v.shown() and v.fields.get("control") == "1"]
    under = [v for v in controls if tip and contains(v.window, tip)]

    def outlet_near(prefix, slack):
        return [v for v in views if v.shown() and any(o.startswith(prefix) for o in v.outlets)
                and tip and contains(v.window, tip, slack)]
    if page == 8:
        lit = re.search(r"lit ([-\d,]+); dim ([-\d,]+)", fields)
        group = re.search(r"group (\d+) ([\d,]+)", fields)
        if not lit or not group:
            return f"no highlights ({fields})"
        squares = {int(v) for v in group[2].split(",")}
        lit_set = {int(v) for v in lit[1].split(",") if v != "-"}
        dim_set = {int(v) for v in lit[2].split(",") if v != "-"}
        if not lit_set or not lit_set <= squares or set(range(40)) - dim_set != squares:
            return f"group {group[1]} {sorted(squares)}: lit {sorted(lit_set)}, not dimmed {sorted(set(range(40)) - dim_set)}"
        return None
    if page in GUIDE_NAMED:
        # A page that names a square shows it on the board and points at nothing (guide_place_check).
        return None if tip is None else f"a pointer at {tip} on a page that points at nothing"
    if tip is None:
        return "no pointer"
    if page == 26:
        marker = re.search(r"marker (\d+) (-?\d+) (-?\d+)", fields)
        if not marker:
            return "no marker chosen"
        # The tap path rests on the marker and 28 points beside it (the screen's whole points round both).
        if math.hypot(tip[0] - int(marker[2]), tip[1] - int(marker[3])) > 32:
            return f"the pointer at {tip} is not at square {marker[1]}'s marker ({marker[2]}, {marker[3]})"
        return None
    # The trade screen's controls bear no caption: the (English) page names them by what they are. A square's
    # check box adds it; a square itself is dragged (a tap on it shows its deed).
    words = text.lower()
    if page == 15:
        if not outlet_near("m_apPropertyButtonList", 30):
            return f"the pointer at {tip} is at no square's check box"
        return None if "box" in words else "the pointer is at the squares' check boxes, which the text does not name"
    if page == 16:
        if not pressing:
            return "the pointer did not press"
        if not outlet_near("m_apDeedButtonList", 0):
            return f"the pointer at {tip} is on no square"
        return None if "drag" in words else "the pointer is on a square, which the text does not tell to drag"
    if page in (17, 18):
        if not pressing:
            return "the pointer did not press"
        sides = [k for k in (0, 1) for v in under if f"m_apCashButton[{k}]" in v.outlets]
        if not sides:
            return f"the pointer at {tip} presses {[v.outlets or v.cls for v in under]}, not a money button"
        # The person opened the trade: his is side 0.
        own = sides[0] == 0
        if ("other" in words) == own or ("your" in words) != own:
            whose = "his own" if own else "the other player's"
            return f"the pointer presses {whose} money, which the text does not name"
        return None
    if not pressing:
        return "the pointer did not press"
    named = [c for v in under for c in captions_of(dump, v)]
    if not any(c.lower() in text.lower() for c in named):
        return f"the pointer at {tip} presses a control captioned {named}, which the text does not name"
    return None


def guide_play(game):
    """Plays the person's game from the state GUIDE_OWN and GUIDE_DICE set, part by part (GUIDE_STEPS), until every
    kind has come and the pages between two controls have pressed their second; the guide lines read, by number, and
    what went wrong (None: nothing), which names the part of the game whose pages did not come."""
    # The person writes his looks into the folder once it is there (the first page comes at his first turn).
    os.makedirs(os.path.join(game.work, "looks"), exist_ok=True)
    table = "--tabletop" in game.options
    game.wait_for("InTabletop" if table else "InGame", STARTUP_SECONDS)
    # In one frame, while his first tutorial's pages hold his turn: his errands and his throw must find the state
    # set (he throws at once where he has no errand).
    game.commands(GUIDE_OWN + GUIDE_DICE)
    read, thrown = {}, []
    step, since = 0, time.monotonic()
    seconds_deadline = None
    while True:
        read.clear()
        with open(os.path.join(game.work, "game.log"), encoding="utf-8") as log:
            lines = [line.rstrip("\n") for line in log]
        for line in lines:
            m = GUIDE_LINE.match(line)
            if m:
                # "N.2": the page read again as its pointer presses its second control.
                read[m[1]] = m
        thrown = [line for line in lines if line.startswith("dice: player ")]
        came = {guide_kind(int(m[3])) for m in read.values()}
        while step < len(GUIDE_STEPS):
            kinds, end, what = GUIDE_STEPS[step]
            missing = [GUIDE_KINDS[k] for k in sorted(kinds - came)]
            if not missing:
                print(f"guide: {what}: {len(kinds)} kinds in {time.monotonic() - since:.0f} s", flush=True)
                step, since = step + 1, time.monotonic()
                continue
            if any(line.startswith(end) for line in thrown):
                return read, f"{what} brought no page of the kinds {missing} (it ended: \"{end}\")"
            if time.monotonic() - since > GUIDE_STEP_SECONDS:
                return read, (f"{what} brought no page of the kinds {missing} within {GUIDE_STEP_SECONDS} s "
                              f"(the loaded throws thrown: {thrown})")
            if game.process.poll() is not None:
                return read, (f"the game ended with status {game.process.returncode} during {what}, before a page "
                              f"of the kinds {missing}")
            break
        if step == len(GUIDE_STEPS):
            # A page between two controls is read again as its second press comes, a few seconds after the first.
            second = [n for n, m in read.items()
                      if "." not in n and int(m[3]) in GUIDE_TWO_CONTROLS and f"{n}.2" not in read]
            if seconds_deadline is None:
                seconds_deadline = time.monotonic() + GUIDE_SECOND_PRESS_SECONDS
            if not second or time.monotonic() > seconds_deadline or game.process.poll() is not None:
                return read, None
        time.sleep(1)


def guide_pages(game, read, wanted):
    """Checks the pages read of the wanted kinds against their looks (game.failures); the kinds checked and their
    count."""
    checked, kinds = 0, set()
    for number, m in sorted(read.items(), key=lambda item: float(item[0])):
        tutorial, page, pointer, text = int(m[2]), int(m[3]), m[5], m[6]
        whole, _, again = number.partition(".")
        path = os.path.join(game.work, "looks", f"Guide-{int(whole):03}{'.' + again if again else ''}-t{tutorial:02}"
                            f"-p{page:02}.txt")
        if guide_kind(page) not in wanted:
            # Every page keeps off the build window while it shows (the manage and build tutorials' pages).
            fault = guide_build_check(Dump(path)) if os.path.exists(path) else None
            if fault:
                game.failures.append(f"guide page {page} (\"{text}\"): {fault}")
            continue
        if not os.path.exists(path):
            game.failures.append(f"page {page}: no look {path}")
            continue
        dump = Dump(path)
        screen = [int(v) for v in game.display.split("x")]
        checked += 1
        kinds.add(guide_kind(page))
        for fault in (guide_check(page, pointer, text, dump), guide_place_check(page, pointer, dump, screen),
                      guide_build_check(dump)):
            if fault:
                game.failures.append(f"guide page {page} (\"{text}\"): {fault}")
    return checked, kinds


def guide(game):
    """A person's game with his tutorials: each page that lights squares or points at a control lights and points
    at what its text names. Prints "guide pages N, checked C, kinds K/K"."""
    read, fault = guide_play(game)
    checked, kinds = guide_pages(game, read, GUIDE_KINDS)
    print(f"guide pages {len(read)}, checked {checked}, kinds {len(kinds)}/{len(GUIDE_KINDS)}", flush=True)
    missing = sorted(set(GUIDE_KINDS) - kinds)
    if fault:
        game.failures.append(fault)
    elif missing:
        game.failures.append(f"no look of a page of the kinds {[GUIDE_KINDS[k] for k in missing]}")


def leave(game):
    """A game set up with house rules (two streets dealt, 2000 to start, no auctions) between a person and a
    computer, each list taking its first tap, a throw, the buy prompt passed, the game left from the pause menu;
    then the table-top set-up, which turned the table-top HUD's views freed with the normal game's screens."""
    # The game moves only while a command waits: a view the walk saw steady is where the tap finds it, however
    # long the walk took to weigh the dump on a loaded machine (the computer's turn moved the dock's icons meanwhile).
    game.command("lazy on", STARTUP_SECONDS)
    main_menu(game)
    pick(game, "MainMenu", "m_playButton", [("ui", 10024), ("game", 10204)])
    game.wait_for("GameSetup", absent=("MainMenu",))
    pick(game, "GameSetup", "m_houseRulesButton")
    game.wait_for("HouseRules", absent=("GameSetup",))
    choose(game, "HouseRules", "m_ruleValueButtons[0]", "m_rulePopups[0]", "Two", strict=True)
    choose(game, "HouseRules", "m_ruleValueButtons[4]", "m_rulePopups[4]", "$2000", strict=True)
    choose(game, "HouseRules", "m_ruleValueButtons[7]", "m_rulePopups[7]", "Off", strict=True)
    pick(game, "HouseRules", "m_confirmButton")
    game.wait_for("GameSetup", absent=("HouseRules",))
    pick(game, "GameSetup", "m_playButton", [("ui", 10188), ("ui", 10192), ("game", 10188)])
    rules = setup_record(game).get("rules", "").split(",")
    if rules[:1] + rules[5:6] + rules[8:9] != ["2", "2000", "0"]:
        game.failures.append(f"the game starts with the rules {rules}")
    answer_dialogs(game, "InGame")
    game.click(game.steady("InGame", dock_icon("InGame", "Roll")), [("game", 10280)])
    until_dock(game, "Pause")
    # The dock offers Pause throughout the turn, but its icons move as the turn goes on (a double's second throw,
    # a card, the computer's turn), and a tap as they move finds another button or none: tapped again then.
    deadline = time.monotonic() + STEP_SECONDS
    while not game.click(game.steady("InGame", dock_icon("InGame", "Pause")), [("game", 10301)], 20, counted=False):
        if time.monotonic() > deadline:
            raise Failure("the dock's Pause did not take a tap")
        print("InGame: Pause not taken, tapped again", flush=True)
        until_dock(game, "Pause")
    game.wait_for("Pause")
    pick(game, "Pause", "m_pAbandonButton", [("game", 10194)])
    game.wait_for("Dialog")
    pick(game, "Dialog", "m_pPositiveButton", [("game", 10196)])
    game.wait_for("MainMenu", absent=("Dialog", "InGame"))
    pick(game, "MainMenu", "m_tabletopButton", [("ui", 10025)])
    game.wait_for("GameSetup", absent=("MainMenu",))
    if game.process.poll() is not None:
        game.failures.append(f"the game ended with status {game.process.returncode}")


def dice_look(game):
    """A person's game paused at the first turn, the options' dice look changed from Classic to Ruby there, the
    options closed and the game resumed: the board puts the new look on the dice at once (it says so), and the
    throw from the dock shows them in it (shots kept: dice-before.png, then dice-NN.png of the throw)."""
    answer_dialogs(game, "InGame")
    until_dock(game, "Pause")
    game.command(f"shot {os.path.join(game.work, 'dice-before.png')}")
    deadline = time.monotonic() + STEP_SECONDS
    while not game.click(game.steady("InGame", dock_icon("InGame", "Pause")), [("game", 10301)], 20, counted=False):
        if time.monotonic() > deadline:
            raise Failure("the dock's Pause did not take a tap")
        until_dock(game, "Pause")
    game.wait_for("Pause")
    pick(game, "Pause", "m_pOptionsButton", [("ui", 10126)])
    game.wait_for("Options", absent=("Pause",))
    choose(game, "Options", "m_diceButton", "m_dicePopup", "Ruby")
    pick(game, "Options", "m_returnButton", [("ui", 10127), ("ui", 10128), ("game", 10129)])
    game.wait_for("Pause", absent=("Options",))
    game.command("idle")
    with open(game.log.name) as f:
        worn = [line.strip() for line in f if line.startswith("dice: look ")]
    if worn != ["dice: look 2 on the dice"]:
        game.failures.append(f"after the options closed the board said {worn}, not that the dice wear look 2")
    pick(game, "Pause", "m_pResumeButton", [("ui", 10303)])
    game.wait_for("InGame", absent=("Pause",))
    until_dock(game, "Roll")
    game.click(game.steady("InGame", dock_icon("InGame", "Roll")), [("game", 10280)])
    for n in range(6):
        game.command("idle")
        game.command(f"shot {os.path.join(game.work, f'dice-{n:02}.png')}")


PARALLEL_GROUPS = {"fit"}
GROUPS = {
    "frontend": (frontend, ["1024x768", "1024x600"]),
    "setup": (setup, ["1024x768", "1024x768"]),
    "opening": (tabletop_opening, ["1024x768"]),
    "side": (side, ["1024x768"]),
    "leave": (leave, [("1024x768", ["--seed", "3", "--frame-step", "0.05"])]),
    "dicelook": (dice_look, [(d, ["--autoplay", "4", "--human-seat", "0", "--seed", "3", "--frame-step", "0.05"])
                             for d in ("1024x600", "600x1024")]),
    "overlays": (overlays, [("1024x768", ["--autoplay", "4", "--human-seat", "0", "--seed", "3", "--frame-step", "0.05"])]),
    "fit": (fit, [(d, FIT_GAME) for d in FIT_DISPLAYS]),
    # Adds up what the fit group's games wrote of the game's states (--states-results): no game of its own.
    "states": (None, []),
    # The guide at each display (--display picks one), and at the table.
    "guide": (guide, [(d, GUIDE_GAME) for d in FIT_DISPLAYS]),
    "guidetable": (guide, [("1024x768", GUIDE_GAME + ["--tabletop"])]),
    # Every player's deed pile and money stack in the overview at each display, and none drawn at the table.
    "piles": (piles, [(d, PILES_GAME) for d in FIT_DISPLAYS] + [("1024x768", PILES_GAME + ["--tabletop"])]),
    "hud": (hud, [("1024x768", ["--autoplay", "4", "--human-seat", "0", "--seed", "3", "--frame-step", "0.05"]),
                  ("1024x768", ["--autoplay", "4", "--tabletop", "--human-seat", "0", "--seed", "3", "--frame-step",
                                "0.05"])]),
}


def write_states(path, states):
    with open(path + ".partial", "w") as f:
        json.dump({"display": states["display"], "languages": states["languages"], "states": sorted(states["states"]),
                   "labels": states["labels"], "cut": states["cut"], "truncated": states["truncated"],
                   "overlapping": states["overlapping"], "covered": states["covered"],
                   **{k: states[k] for k in SEEN_KINDS}}, f, indent=1)
    os.replace(path + ".partial", path)


def report_states(runs, wanted):
    """Prints the faults and the line "states S, languages L, displays D, table-top seats K, labels N, cut C,
    truncated T, overlapping O, covered V, outside X, cramped M, unturned U, unreadable R, untaken K, unseen Z" of the
    runs (each a display's counts in its languages); true when every state a run's languages walk (wanted(language):
    their names) was walked and nothing was found."""
    faults = {kind: [m for r in runs for m in r.get(kind, [])]
              for kind in ("truncated", "cut", "overlapping", "covered") + SEEN_KINDS}
    for kind, messages in faults.items():
        for m in messages:
            print(f"{kind.upper()} {m}", flush=True)
    states = set().union(*(set(r["states"]) for r in runs))
    languages = set().union(*(set(r["languages"]) for r in runs))
    displays = {r["display"] for r in runs}
    # A seat counts once every state of its turn at the table was walked.
    seats = {m.group(1) for name in states if (m := TABLETOP_STATE.match(name))}
    seats = {seat for seat in seats
             if all(n in states for n, *_ in tabletop_states(int(seat) - 1))}
    print(f"states {len(states)}, languages {len(languages)}, displays {len(displays)}, table-top seats {len(seats)}, "
          f"labels {sum(r['labels'] for r in runs)}, cut {len(faults['cut'])}, truncated {len(faults['truncated'])}, "
          f"overlapping {len(faults['overlapping'])}, covered {len(faults['covered'])}, "
          + ", ".join(f"{k} {len(faults[k])}" for k in SEEN_KINDS), flush=True)
    def wanted_of(run):
        return sum(len(wanted(language)) for language in run["languages"])
    walked = all(len(r["states"]) == wanted_of(r) for r in runs)
    if not walked:
        for r in runs:
            if len(r["states"]) != wanted_of(r):
                print(f"FAILED {r['display']} languages {r['languages']}: {len(r['states'])} of {wanted_of(r)} states",
                      file=sys.stderr)
    return walked and not any(faults.values())


def states_summary(folder):
    """The states group: every display of STATE_DISPLAYS in every language of FIT_LANGUAGES, from the results the
    fit games wrote into the folder."""
    runs, missing = [], []
    for display in STATE_DISPLAYS:
        for language in FIT_LANGUAGES:
            path = os.path.join(folder or "", f"{display}-{language}.json")
            if not os.path.exists(path):
                missing.append(f"{display} language {language}")
                continue
            with open(path) as f:
                runs.append(dict(json.load(f), display=display))
    ok = report_states(runs, language_states) if runs else False
    for m in missing:
        print(f"FAILED no states of {m} (its fit game failed or did not run)", file=sys.stderr)
    return 0 if ok and not missing else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("group", choices=sorted(GROUPS))
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--keep", help="a folder for the dumps, shots and logs (default: a temporary one)")
    parser.add_argument("--display", action="append", help="only this display of the group (repeatable)")
    parser.add_argument("--languages", help="fit: the language values to walk, comma-separated (default all)")
    parser.add_argument("--shot", action="append", default=[],
                        help="fit: CLASS:LANGUAGE, a shot of the screen in the language at each display")
    parser.add_argument("--screens", help="fit: only the steps of these classes, comma-separated (a quicker look)")
    parser.add_argument("--states-only", action="store_true",
                        help="fit: the game's states alone, without the screens' walk (a quicker look)")
    parser.add_argument("--states", help="fit: only the states whose names hold one of these, comma-separated")
    parser.add_argument("--states-results", metavar="DIR",
                        help="fit: the states' counts of each display and language as DIR/DISPLAY-LANGUAGE.json, "
                        "for the states group to add up")
    args = parser.parse_args()
    if args.group == "states":
        return states_summary(args.states_results)
    run, displays = GROUPS[args.group]
    if args.display:
        displays = [d for d in displays if (d if isinstance(d, str) else d[0]) in args.display]
    work = args.keep or tempfile.mkdtemp(prefix="on-screen-")
    clicks = missing = 0
    failures = []
    fits = []

    # A display is "WxH", or ("WxH", [options of the game program]) for a group that starts a game of its own.
    def play(run_number, entry, languages=None):
        display, options = (entry, []) if isinstance(entry, str) else entry
        game = Game(args.bin, os.path.join(work, f"{run_number}-{display}"), display, options,
                    own_server=args.group in PARALLEL_GROUPS and len(displays) > 1)
        game.run = run_number
        game.languages = languages or ([int(v) for v in args.languages.split(",")] if args.languages else FIT_LANGUAGES)
        game.shots = {(c, int(l)) for c, _, l in (s.rpartition(":") for s in args.shot)}
        game.only = set(args.screens.split(",")) if args.screens else None
        game.walk_screens = not args.states_only
        game.only_states = args.states.split(",") if args.states else None
        game.states_results = args.states_results if display in STATE_DISPLAYS else None
        if game.states_results:
            # What an earlier run left must not count for this one.
            os.makedirs(game.states_results, exist_ok=True)
            for language in game.languages:
                path = os.path.join(game.states_results, f"{display}-{language}.json")
                if os.path.exists(path):
                    os.remove(path)
        try:
            run(game)
        except Failure as failure:
            game.failures.append(str(failure))
        finally:
            game.close()
        return game

    def play_fit(run_number, entry):
        """One game takes every language in turn; at a display that also walks the game's states, each language
        has a game of its own (the states walk leaves the game where the next language's walk would not find it
        as the first did: the build screen's answers went to the deal fixtures')."""
        display = entry if isinstance(entry, str) else entry[0]
        if display not in STATE_DISPLAYS:
            return [play(run_number, entry)]
        languages = [int(v) for v in args.languages.split(",")] if args.languages else FIT_LANGUAGES
        return [play(f"{run_number}.{language}", entry, [language]) for language in languages]

    # The fit group's displays run side by side, each game on an X server of its own when there are several.
    if args.group in PARALLEL_GROUPS:
        with concurrent.futures.ThreadPoolExecutor(len(displays)) as pool:
            games = [g for run in pool.map(play_fit, range(len(displays)), displays) for g in run]
    else:
        games = [play(n, entry) for n, entry in enumerate(displays)]
    for game in games:
        clicks += game.clicks
        missing += game.missing
        failures += [f"{game.display}: {f}" for f in game.failures]
        if hasattr(game, "fit"):
            fits.append(game.fit)
    if args.group == "fit" and any(getattr(g, "states", None) for g in games):
        if not report_states([r for g in games for r in getattr(g, "states", None) or []], language_states):
            failures.append("texts cut, truncated, overlapping or controls covered in the game's states")
    if args.states_only:
        fits = []
    if fits:
        screens = set().union(*(f["screens"] for f in fits))
        truncated = sorted(set().union(*(f["truncated"] for f in fits)))
        kinds = {kind: [m for f in fits for m in f[kind]] for kind in ("cut", "overlapping", "covered") + SEEN_KINDS}
        for m in truncated:
            print(f"TRUNCATED {m}", flush=True)
        for kind, messages in kinds.items():
            for m in messages:
                print(f"{kind.upper()} {m}", flush=True)
        languages = set().union(*(f["languages"] for f in fits))
        print(f"screens {len(screens)}, languages {len(languages)}, displays {len({f['display'] for f in fits})}, "
              f"labels {sum(f['labels'] for f in fits)}, cut {len(kinds['cut'])}, truncated {len(truncated)}, "
              f"overlapping {len(kinds['overlapping'])}, covered {len(kinds['covered'])}, "
              + ", ".join(f"{k} {len(kinds[k])}" for k in SEEN_KINDS if k != "unturned"), flush=True)
        wanted = {c for c, *_ in FIT_WALK if not args.screens or c in args.screens.split(",")}
        if screens != wanted:
            failures.append(f"screens not walked: {sorted(wanted - screens)}")
        if truncated or any(kinds.values()):
            failures.append(", ".join(f"{len(m)} {k}" for k, m in dict(truncated=truncated, **kinds).items() if m))
    print(f"clicks {clicks}, missing {missing}", flush=True)
    for failure in failures:
        print(f"FAILED {failure}", file=sys.stderr)
    if not args.keep and not failures:
        shutil.rmtree(work, ignore_errors=True)
    elif failures:
        print(f"dumps, shots and logs in {work}", file=sys.stderr)
    return 1 if failures or missing else 0


if __name__ == "__main__":
    sys.exit(main())
