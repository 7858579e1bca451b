#!/usr/bin/python3
"""bench-latency: how many frames and milliseconds a tap takes to show its answer, beside the animation the screens
play for it.

    bench-latency [--bin build/bin] [--taps N] [--keep DIR] [--rows ROW,...] [--shots]   (build/bin/bench-latency)

Runs the game program (build/bin/quorvane) under Xvfb (its own server when DISPLAY is unset) through the screens'
hooks of tests/screens/on_screen.py (--control, --trace) and --frame-times, taps with xdotool through the window's
input, and times each tap from the X pointer's release to the frame in which its answer shows: the keypad's digit
on its display, a screen whose show animation has ended. The control hook's "until" names that frame; the frame
times name the frame that took the release and say when the answer's frame went to be presented.

Rows, each tapped N times (default 3) and reported as the median:
  main menu: options, statistics, help, play   the main menu's buttons (the screen each opens)
  set-up: play                                 the set-up's play: the set-up hides, the busy dialog shows
  set-up: play to tips                         the same tap on to "Show tips ...?", once the board has started
                                               and its intro flight has ended (no verdict: the game's step
                                               holds while the board animates)
  dock: log, pause, trade                      the HUD's dock at a person's first turn, after his throw (an
                                               --autoplay game with seat 0 a person, who buys where he lands
                                               when it is for sale, confirming the purchase, closes a drawn
                                               card and answers another dialog with its negative button)
  chooser: start                               the trade partner chooser's start: the trade screen shows
  trade: cash                                  the trade screen's cash box: the money keypad shows
  keypad: digit                                a digit on the money keypad: the amount on its display

Each row prints "NAME: frames F, ms M, animation A ms (N frames on the animation clock; at most N + 3): met|over",
F counted from the frame that took the release (0: the answer shows in that frame), A the animation the screens
play between the tap and the answer and N the frames it takes: the animation clock advances 0.02 s a frame, and
each block of a chain takes a frame for its start values and one to start its clock. A last line says whether
every row is met. Exits 0 when every row was measured.
"""

import argparse
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "screens"))

if not os.environ.get("DISPLAY") and not os.environ.get("QV_LATENCY_UNDER_XVFB"):
    os.environ["QV_LATENCY_UNDER_XVFB"] = "1"
    os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/usr/bin/python3",
                           os.path.realpath(__file__)] + sys.argv[1:])

import on_screen  # noqa: E402  (needs the display above)
from on_screen import Failure, Game, STARTUP_SECONDS, STEP_SECONDS  # noqa: E402

DISPLAY = "1024x600"
# The question the board asks once it has started after the set-up's play.
TIPS = "Show tips for new players during this game?"
# The animation clock's step: every frame advances the screens' animations by this many milliseconds.
FRAME_TICK_MS = 20
# Pictures of the keypad after its digits (--shots).
SHOTS = False
# Frames a row may take beyond its animation.
SLACK_FRAMES = 3
# The scale pop of a screen's show: to 1.2 in 0.15 s, then back in 0.15 s (two animation blocks, one after the
# other).
SHOW = (150, 150)

# name -> the animation blocks the screens play, one after the other, between the tap and the answer (ms each).
ANIMATIONS = {
    "main menu: options": SHOW,
    "main menu: statistics": SHOW,
    "main menu: help": SHOW,
    "main menu: play": SHOW,
    "set-up: play": (150,) + SHOW,
    "dock: log": SHOW,
    "dock: pause": SHOW,
    "dock: trade": SHOW,
    "chooser: start": SHOW,
    "trade: cash": SHOW,
    "keypad: digit": (),
}

# Rows whose answer waits for more than the screens' animations, and what it waits for: printed with their figures,
# no verdict.
WAITS = {
    # The game's step holds while the board animates: the question is queued once the intro flight has ended.
    "set-up: play to tips": "the set-up's hide, the busy dialog's show, the board's start and its intro camera "
                            "flight (120 frames of its clip on the game's clock), then the question",
}


def animation_frames(blocks):
    """Frames from the one that begins a chain of animation blocks to the one that ends the last, on the animation
    clock: a block takes its start values in the next frame, starts its clock in the one after and ends in the
    first frame whose clock has passed its duration; the block a did-stop begins takes its start values in the
    frame that ended the one before."""
    if not blocks:
        return 0
    return 1 + sum(1 + math.ceil(d / FRAME_TICK_MS) for d in blocks)


class TimedGame(Game):
    """on_screen's game with --frame-times, and the frames the control hook's "until" answers name."""

    def __init__(self, bin_dir, work, options=()):
        self.frames_path = os.path.join(work, "frames.txt")
        os.makedirs(work, exist_ok=True)
        super().__init__(bin_dir, work, DISPLAY, ["--frame-times", self.frames_path] + list(options))
        self.until_frames = []
        self._dumped = None
        self._offset, self._last, self._frames, self._touches = 0, 0, {}, []

    def _read(self):
        for line in self.process.stdout:
            self.log.write(line)
            self.log.flush()
            if line.startswith("until: frame "):
                self.until_frames.append(int(line.split()[2]))
            elif line.startswith("control: "):
                self.answers.put(line[len("control: "):].strip())
        self.answers.put(None)

    def dump(self):
        # Hundreds of dumps a run: each goes once the next is read (the last stays, for a failure's look).
        dump = super().dump()
        if self._dumped:
            os.remove(self._dumped)
        self._dumped = os.path.join(self.work, f"dump-{self.count:03}.txt")
        return dump

    def _read_frames(self):
        # The file grows a line a frame: only what came since the last read is parsed.
        with open(self.frames_path, "rb") as f:
            f.seek(self._offset)
            chunk = f.read()
        whole = chunk.rfind(b"\n") + 1
        self._offset += whole
        for line in chunk[:whole].decode(errors="replace").splitlines():
            words = line.split()
            if len(words) >= 4 and words[0] == "frame" and "t" in words:
                self._frames[int(words[1])] = float(words[words.index("t") + 1])
                self._last = max(self._last, int(words[1]))
            elif len(words) == 7 and words[0] == "touch":
                self._touches.append((int(words[1]), words[2], float(words[6])))

    def last_frame(self):
        """The number of the last frame the frame times name (0 before the first)."""
        self._read_frames()
        return self._last

    def frames(self):
        """(frames: number -> t, touches: [(frame, kind, t)]) read so far."""
        self._read_frames()
        return self._frames, self._touches


def centre(view):
    x, y, w, h = view.window
    return int(x + w / 2), int(y + h / 2)


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=60)


def wait_touch(game, kind, count, seconds=STEP_SECONDS):
    """The touch lines once there are more than count of the kind."""
    deadline = time.monotonic() + seconds
    while True:
        _, touches = game.frames()
        mine = [t for t in touches if t[1] == kind]
        if len(mine) > count:
            return mine[count]
        if time.monotonic() > deadline:
            raise Failure(f"the game took no pointer {kind} within {seconds} s")
        time.sleep(0.005)


def tap(game, view, until):
    """Taps the view's centre from rest: the frames from the one that took the release to the one the "until"
    condition names, and the milliseconds from the release to that frame's presentation."""
    game.command("idle")
    _, touches = game.frames()
    downs = sum(1 for t in touches if t[1] == "down")
    ups = sum(1 for t in touches if t[1] == "up")
    x, y = centre(view)
    xdotool("mousemove", x, y)
    xdotool("mousedown", 1)
    wait_touch(game, "down", downs)
    # The condition is asked from the frame before the release on, so that the first frame it holds in is named.
    game.pipe.write(f"until {until}\n")
    game.pipe.flush()
    answered = len(game.until_frames)
    xdotool("mouseup", 1)
    released = time.monotonic() * 1000
    took, _, up_t = wait_touch(game, "up", ups)
    game.last_release = (took, min(released, up_t))
    # The game took the release no earlier than the server had it.
    released = min(released, up_t)
    try:
        answer = game.answers.get(timeout=STEP_SECONDS)
    except Exception:
        raise Failure(f"no answer to 'until {until}' within {STEP_SECONDS} s")
    if answer != "ok" or len(game.until_frames) <= answered:
        raise Failure(f"'until {until}': {answer}")
    return timed_since(game, game.last_release)


def timed_since(game, release):
    """The frames and milliseconds from the release (its frame and time) to the frame the last "until" named."""
    took, released = release
    frame = game.until_frames[-1]
    frames, _ = game.frames()
    shown = frames.get(frame)
    while shown is None:
        time.sleep(0.01)
        frames, _ = game.frames()
        shown = frames.get(frame)
    return frame - took, shown - released


class Rows:
    def __init__(self, wanted):
        self.samples = {}
        self.wanted = wanted

    def want(self, name):
        return not self.wanted or name in self.wanted

    def add(self, name, sample):
        self.samples.setdefault(name, []).append(sample)

    def report(self):
        met = True
        for name, blocks in ANIMATIONS.items():
            if name not in self.samples:
                continue
            frames = statistics.median(s[0] for s in self.samples[name])
            ms = statistics.median(s[1] for s in self.samples[name])
            animation = animation_frames(blocks)
            ok = frames <= animation + SLACK_FRAMES
            met = met and ok
            print(f"{name}: frames {frames:g}, ms {ms:.0f}, animation {sum(blocks)} ms ({animation} frames on the "
                  f"animation clock; at most {animation + SLACK_FRAMES}): {'met' if ok else 'over'}", flush=True)
        for name, what in WAITS.items():
            if name in self.samples:
                frames = statistics.median(s[0] for s in self.samples[name])
                ms = statistics.median(s[1] for s in self.samples[name])
                print(f"{name}: frames {frames:g}, ms {ms:.0f} ({what})", flush=True)
        return met


# The screens that show over the board through a person's turn without asking anything.
HUD_SCREENS = {"InGame", "AnimatedTextDisplay", "CombatText", "ParticleEffectLayer"}
# Frames the HUD must show alone before a turn counts as settled (a second on the game's clock at 50 frames a
# second).
SETTLE_FRAMES = 50


def hud_alone(dump):
    return set(dump.screens) <= HUD_SCREENS and dump.ready("InGame")


def answer_dialog(game, dump, positive=False):
    """Answers the dialog that shows (its negative button where it has one, its positive one when asked) and waits
    for it to go or change."""
    order = ("m_pPositiveButton", "m_pNegativeButton") if positive else ("m_pNegativeButton", "m_pPositiveButton")
    buttons = [dump.outlet("Dialog", b) for b in order + ("m_pOKButton",)]
    shown = next((b for b in buttons if b.shown() and b.window[2] > 20), None)
    if shown is None:
        return
    asked = dump.outlet("Dialog", "m_pMessageLabel").text
    print(f"answered the dialog {asked!r} with {shown.outlets[0]}", flush=True)
    game.click(game.steady("Dialog", lambda d, name=shown.outlets[0]: d.outlet("Dialog", name)), [])
    deadline = time.monotonic() + STEP_SECONDS
    while True:
        dump = game.dump()
        if not dump.ready("Dialog") or dump.outlet("Dialog", "m_pMessageLabel").text != asked:
            return
        if time.monotonic() > deadline:
            raise Failure(f"the dialog {asked!r} stayed after its answer")


def outlet(name, screen):
    return lambda d: d.outlet(screen, name)


def steady_outlet(game, screen, name):
    return game.steady(screen, outlet(name, screen))


def front_end(game, rows, taps):
    on_screen.main_menu(game)
    for name, button, screen, back in (("main menu: options", "m_optionsButton", "Options", "m_returnButton"),
                                       ("main menu: statistics", "m_statsButton", "Stats", "m_pReturnButton"),
                                       ("main menu: help", "m_helpButton", "HelpAndAbout", "m_pReturnButton")):
        if not rows.want(name):
            continue
        for _ in range(taps):
            view = steady_outlet(game, "MainMenu", button)
            rows.add(name, tap(game, view, f"shown {screen}"))
            game.click(steady_outlet(game, screen, back), [])
            game.wait_for("MainMenu", absent=(screen,))
    if not (rows.want("main menu: play") or rows.want("set-up: play")):
        return
    view = steady_outlet(game, "MainMenu", "m_playButton")
    rows.add("main menu: play", tap(game, view, "shown GameSetup"))
    if rows.want("set-up: play") or rows.want("set-up: play to tips"):
        view = steady_outlet(game, "GameSetup", "m_playButton")
        took = tap(game, view, "shown Dialog")
        rows.add("set-up: play", took)
        # The same tap on to the tips' question: the busy dialog closes once the board has started.
        game.pipe.write(f"until text Dialog m_pMessageLabel {TIPS}\n")
        game.pipe.flush()
        answer = game.answers.get(timeout=STARTUP_SECONDS)
        if answer != "ok":
            raise Failure(f"'until text Dialog m_pMessageLabel {TIPS}': {answer}")
        rows.add("set-up: play to tips", timed_since(game, game.last_release))


def person_turn(game, rows, taps):
    def prompt(d):
        box = d.outlet("InGame", "m_pBox")
        return box if box.shown() and box.opacity() > 0.99 else None
    game.wait_for("InGame", STARTUP_SECONDS, until=prompt)
    on_screen.still(game, "InGame", "m_pDock")

    def dock_icon(caption):
        def pick(d):
            views = [v for v in d.views("InGame") if v.shown()]
            for i, view in enumerate(views):
                if "m_button" in view.outlets and i + 1 < len(views) and views[i + 1].text == caption:
                    return view
            return None
        return pick

    # The dock is tapped after the throw: while the dice wait for a throw, a touch near them on the screen is a
    # throw too (the dock's icons go off as the dice are picked up). The person throws from the dock and buys the
    # square he lands on.
    game.click(game.steady("InGame", dock_icon("Roll")), [("game", 10280)])
    # The move ends on a square for sale (the purchase screen asks: he buys), on a card square (the card shows:
    # a tap closes it) or on one that asks nothing. The dock offers the turn's end before a drawn card shows, so
    # the turn is taken as settled once the HUD alone has shown for a second of frames.
    deadline = time.monotonic() + STARTUP_SECONDS
    since = None
    # The purchase screen's button asks to confirm the purchase: that dialog is answered yes.
    buying = False
    while True:
        dump = game.dump()
        if dump.ready("Dialog"):
            answer_dialog(game, dump, positive=buying)
            buying, since = False, None
        elif dump.ready("Purchase"):
            game.click(steady_outlet(game, "Purchase", "m_pPurchaseButton"), [])
            buying, since = True, None
        elif dump.ready("CardViewController") and dump.views("CardViewController"):
            game.click(dump.views("CardViewController")[0], [])
            since = None
        elif hud_alone(dump) and dock_icon("End Turn")(dump):
            frame = game.last_frame()
            since = frame if since is None else since
            if frame - since >= SETTLE_FRAMES:
                break
        else:
            since = None
        if time.monotonic() > deadline:
            raise Failure(f"the move did not end within {STARTUP_SECONDS} s (shown: {sorted(dump.screens)})")
    on_screen.still(game, "InGame", "m_pDock")

    def back_to_hud():
        # A tap on the dock's log over a square the person owns opens that square's build screen too (the board
        # takes the touch as well): the dock's return closes it.
        deadline = time.monotonic() + STEP_SECONDS
        while True:
            dump = game.dump()
            if hud_alone(dump) and dock_icon("Trade")(dump):
                break
            if (dump.ready("Build") or dump.ready("Manage")) and dock_icon("Return")(dump):
                print(f"closed {sorted(set(dump.screens) - HUD_SCREENS)} that the tap opened too", flush=True)
                game.click(game.steady("InGame", dock_icon("Return")), [])
            if time.monotonic() > deadline:
                raise Failure(f"the HUD did not show alone within {STEP_SECONDS} s (shown: {sorted(dump.screens)})")
        on_screen.still(game, "InGame", "m_pDock")

    # A screen over the board is closed as its back key closes it where its close button's release would reach
    # the board too (it opens the square under the finger); the pause screen's resume stands over the board's
    # empty middle.
    for name, caption, screen, close in (("dock: log", "Log", "EventLog", ("ui", 10318)),
                                         ("dock: pause", "Pause", "Pause", "m_pResumeButton")):
        if not rows.want(name):
            continue
        for _ in range(taps):
            rows.add(name, tap(game, game.steady("InGame", dock_icon(caption)), f"shown {screen}"))
            if isinstance(close, tuple):
                game.post(*close)
            else:
                game.click(steady_outlet(game, screen, close), [])
            back_to_hud()
    if not any(rows.want(r) for r in ("dock: trade", "chooser: start", "trade: cash", "keypad: digit")):
        return

    def partner(d):
        views = [v for v in d.views("TradePartners") if v.cls == "UIButton" and v.shown() and not v.outlets]
        return views[0] if views else None
    for _ in range(taps):
        rows.add("dock: trade", tap(game, game.steady("InGame", dock_icon("Trade")), "shown TradePartners"))
        game.click(game.steady("TradePartners", partner), [])
        view = steady_outlet(game, "TradePartners", "m_pStartButton")
        rows.add("chooser: start", tap(game, view, "shown Trade"))
        view = steady_outlet(game, "Trade", "m_apCashButton[0]")
        rows.add("trade: cash", tap(game, view, "shown PinPad"))
        typed = ""
        for digit in "123":
            typed += digit
            view = steady_outlet(game, "PinPad", f"m_pDigitButton{digit}")
            rows.add("keypad: digit", tap(game, view, f"text PinPad m_pDisplayLabel ${int(typed):,}"))
        if SHOTS:
            print(f"shot of the keypad after {typed}: {game.shot()}", flush=True)
        game.click(steady_outlet(game, "PinPad", "m_pCancelButton"), [])
        game.wait_for("Trade", absent=("PinPad",))
        game.post("ui", 10246)  # the trade's back key: it asks whether the offer is withdrawn
        answer_dialog(game, game.wait_for("Dialog"), positive=True)
        back_to_hud()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--taps", type=int, default=3)
    parser.add_argument("--keep", help="a folder for the logs, frame times and dumps (default: a temporary one)")
    parser.add_argument("--rows", default="", help="the rows to measure, by name, separated by commas")
    parser.add_argument("--shots", action="store_true", help="a picture of the keypad after its digits")
    # bench.sh hands every bench its Google Benchmark options: not this one's.
    args, _ = parser.parse_known_args()
    wanted = {r.strip() for r in args.rows.split(",") if r.strip()}
    global SHOTS
    SHOTS = args.shots
    rows = Rows(wanted)
    work = args.keep or tempfile.mkdtemp(prefix="bench-latency-")
    failures = []
    runs = (("front", [], front_end),
            ("person", ["--autoplay", "4", "--human-seat", "0", "--seed", "3"], person_turn))
    for name, options, run in runs:
        game = TimedGame(args.bin, os.path.join(work, name), options)
        try:
            run(game, rows, args.taps)
        except Failure as failure:
            failures.append(f"{name}: {failure}")
        finally:
            game.close()
    met = rows.report()
    for failure in failures:
        print(f"ERROR: {failure}", flush=True)
    verdict = "met" if met and not failures else "over" if not failures else "not every row measured"
    print(f"every row within its animation and {SLACK_FRAMES} frames: {verdict} (files: {work})", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
