#!/usr/bin/python3
"""A whole game by mouse, from the splash to game over, on the real screens and board.

    python3 tests/e2e/play.py --seed S --out W [--bin build/bin] [--front-end]

Starts build/bin/quorvane with an empty data folder under its own X server (xvfb-run, the window at the
screen's corner), with the control and trace hooks, and touches the window with xdotool only. Two starts:
  - the front end (W/front): at the centres of the dumped views, OK on the language window, play, seat 0 a
    person and seats 1 to 3 computer players, the house rules' starting properties all dealt (256, checked in
    the set-up record), start, no tips; a shot and a dump (the game idle) of the splash, the language window,
    the main menu, the set-up, the house rules and the first turn into W/front/shots;
  - the game: --autoplay 4 --human-seat 0 --person drag --seed S --frame-step 0.1 --draw-every 4 --log-load,
    turn shots into W/turns, the event log into W/events.txt and the rule checks; it answers the person hook's
    lines, "click X Y" with a tap there and "drag X1 Y1 X2 Y2 N" with a press at the first point, N moves to
    the second and the release; the game holds its frames meanwhile, so no shot is taken while it runs.
The person's actions are counted from the event log (his buys and building) and the trace (bids, his trade
offers, pause requests, confirmed saves, loads); the kinds he set out on come from his errands' lines, and a kind
the game never offered him (no whole colour group, say) is reported, not failed. tests/e2e/check_shots.py W checks
the shots. Prints
    actions: drags N, buys N, bids N, trades N, builds N, pauses N, saves N, loads N
    not offered: KINDS (or none)
    cards: drawn N, shown M      (his cards: the event log's draws, and his looks of a card still up after he
                                  read it, their dumps showing the card view with its text)
    load steps L, repeated R
    game over: turns T, rolls R, physics R, violations V     (turn limit: ... with --turns)
    shots S, mismatches M
and exits 0 when the game reached its end with no violation, every kind of action he set out on reached the game,
the screen showed him every card he drew, and no shot mismatched.
With --front-end only the first start is made. --display, --seat and --tabletop play the game at another display, with
the person at another seat, or at the table (the front end stays as it is).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "screens"))

import on_screen  # noqa: E402  (the screens' harness: the game's control hooks, dumps and clicks)
import check_shots  # noqa: E402
from on_screen import Failure, STARTUP_SECONDS, STEP_SECONDS  # noqa: E402

GAME_SECONDS = 40 * 60
# Idle answers between a shot whose pictures did not match its dump and the next try.
RETAKE_FRAMES = 10
SEAT = on_screen.SEAT


class PersonGame(on_screen.Game):
    """The harness's game (its hand answers the person hook's lines as they come), with shots kept as they stand."""

    def keep(self, name, out, tries=10):
        """A shot and a dump of the screens, the game idle, as out/shots/NAME.png and NAME.dump. The shot is taken
        between two dumps and kept once both say the same: a frame can pass between a dump and the shot, and a
        special container's cached views are dumped as they stood at its last capture, so a dock fading out
        behind it, or a menu icon playing its frames, could be dumped in one state and shot in the next."""
        folder = os.path.join(out, "shots")
        os.makedirs(folder, exist_ok=True)
        dump, again = os.path.join(folder, name + ".dump"), os.path.join(folder, name + ".again")
        for _ in range(tries):
            self.command("idle")
            self.command(f"dump {dump}")
            self.command(f"shot {os.path.join(folder, name + '.png')}")
            self.command(f"dump {again}")
            if drawn(on_screen.Dump(dump)) != drawn(on_screen.Dump(again)):
                continue
            # A special container draws the picture it last captured: when its sub-tree changed since, while no
            # screen moves (the first turn's dock emptied for its next icons under the picture of the last ones),
            # both dumps agree on views that are not drawn yet. Such a shot is taken again a few frames on; a
            # picture that stays wrong is still one.
            if check_shots.shot_matches(folder, name):
                break
            for _ in range(RETAKE_FRAMES):
                self.command("idle")
        os.remove(again)


def drawn(dump):
    """What a dump says is drawn: each view's class, place, visibility, opacity and picture."""
    return [(v.cls, v.window, v.hidden, v.alpha, v.file) for s in sorted(dump.screens) for v in dump.views(s)]


def front_end(game, out):
    """Splash, language, main menu, set-up with four seats, house rules with every property dealt, start."""
    dump = game.wait_for("SplashScreen", STARTUP_SECONDS)
    game.keep("splash", out)
    game.wait_for("LanguageSelection", STARTUP_SECONDS)
    game.keep("language", out)
    on_screen.pick(game, "LanguageSelection", "m_okButton", [("ui", 10123), ("ui", 10124)])
    game.wait_for("MainMenu", absent=("LanguageSelection",))
    at_rest(game, "MainMenu")
    game.keep("menu", out)
    on_screen.pick(game, "MainMenu", "m_playButton", [("ui", 10024), ("game", 10204)])
    dump = game.wait_for("GameSetup", absent=("MainMenu",))
    # Seats 3 and 4 are empty: a press on "add" makes a person, one on the type a computer player.
    for seat in (2, 3):
        on_screen.pick(game, "GameSetup", SEAT.format(seat, "m_addButton"))
        game.wait_for("GameSetup", until=lambda d: d.outlet("GameSetup", SEAT.format(seat, "m_typeLabel")).shown())
        on_screen.pick(game, "GameSetup", SEAT.format(seat, "m_typeButton"))
    dump = game.wait_for("GameSetup")
    kinds = [dump.outlet("GameSetup", SEAT.format(s, "m_typeLabel")).text for s in range(4)]
    if kinds != ["Human", "Computer", "Computer", "Computer"]:
        raise Failure(f"the seats read {kinds}, not a person and three computer players")
    game.keep("setup", out)
    on_screen.pick(game, "GameSetup", "m_houseRulesButton")
    game.wait_for("HouseRules", absent=("GameSetup",))
    on_screen.choose(game, "HouseRules", "m_ruleValueButtons[0]", "m_rulePopups[0]", "All")
    game.keep("houserules", out)
    on_screen.pick(game, "HouseRules", "m_confirmButton")
    game.wait_for("GameSetup", absent=("HouseRules",))
    on_screen.pick(game, "GameSetup", "m_playButton", [("ui", 10188), ("ui", 10192), ("game", 10188)])
    record = on_screen.setup_record(game)
    if record.get("rules", "").split(",")[:1] != ["256"]:
        raise Failure(f"the game starts with starting properties {record.get('rules')}, not all dealt (256)")
    seats = [s.split(":")[0] for s in record.get("seats", "").split(",")]
    if seats != ["human", "computer", "computer", "computer"]:
        raise Failure(f"the game starts with seats {seats}")


# The person's looks (--looks: the screens' dump and the frame, taken in the game at rest) kept as shots.
LOOKS = {"Trade": "trade", "Pause": "pause", "LoadGame": "load", "Build": "build", "HeatMap": "gameover-heatmap",
         "Stats": "gameover-stats", "Tutorial": "tutorial"}


def keep_looks(looks, shots):
    os.makedirs(shots, exist_ok=True)
    # The colour groups' tutorial pages, each kept as it first showed (TutorialPageNN, NN the page).
    pages = {f[:-4]: "tutorial-page" + f[len("TutorialPage"):-4] for f in os.listdir(looks)
             if f.startswith("TutorialPage") and f.endswith(".png")}
    for look, name in {**LOOKS, **pages}.items():
        if os.path.exists(os.path.join(looks, look + ".png")) and os.path.exists(os.path.join(looks, look + ".txt")):
            shutil.copy(os.path.join(looks, look + ".png"), os.path.join(shots, name + ".png"))
            shutil.copy(os.path.join(looks, look + ".txt"), os.path.join(shots, name + ".dump"))


def figures(game):
    """The load steps the game printed and its last figures: "game over: ..." or, with --turns, "turn limit: ..."."""
    lines = game.lines
    steps = [int(l.split()[2]) for l in lines if l.startswith("load step ")]
    over = next((l for l in lines if l.startswith(("game over: ", "turn limit: "))), None)
    return steps, over


def play_game(game):
    """Waits for the game to end (the program ends with it) while the harness's hand answers the person's lines."""
    try:
        game.process.wait(GAME_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"no game over within {GAME_SECONDS} s")
    game.reader.join(60)
    if game.failures:
        raise Failure("; ".join(game.failures))
    if figures(game)[1] is None:
        # The person says why he ended it (an errand given up where no game is left to play); a negative status is
        # the signal that ended it (-11: a crash).
        said = [l[len("person: FAILED "):] for l in game.lines if l.startswith("person: FAILED ")]
        raise Failure(f"the game ended with status {game.process.returncode} without its figures"
                      + (f": {said[-1]}" if said else "") + f" (see {game.log.name})")


KINDS = ["drag", "buy", "bid", "trade", "build", "pause", "save", "load"]
# The person's lines that say he set out to do a kind of action: the game offered it to him (a buy prompt he can
# pay for, an auction he can spare a bid for, a property that would complete a group, a whole group and money for
# a house, his save turn). A kind he never set out on is one the dice did not offer in this game.
ERRANDS = {"buy": "person: he buys ", "bid": "person: he bids ", "trade": "person: he offers ",
           "build": "person: he builds on the group ", "pause": "he pauses, saves and quits",
           "save": "he pauses, saves and quits", "load": "he pauses, saves and quits"}


def count_actions(game, out, seat=0):
    """What the person at the seat did, from the event log (his lines) and the events the game took."""
    counts = dict.fromkeys(KINDS, 0)
    counts["drag"] = sum(line.startswith("drag ") for line in game.lines)
    mine = f'  log {seat} "'
    with open(os.path.join(out, "events.txt"), encoding="utf-8") as f:
        for line in f:
            if not line.startswith(mine):
                continue
            text = line[len(mine):]
            counts["buy"] += " buys " in text
            counts["build"] += " builds " in text
    # The auction's bids, the pause presses, the confirmed saves and the loads from the load screen.
    # His own trade offers: the trade screen's offer reaches the game as 10244 (an offer made to him he takes
    # with 10245, which the screens answer).
    # His pauses are his presses of the dock's pause button (10301): a loaded game also opens paused, and the
    # pause screen's own request (10300) follows both.
    ids = {10222: "bid", 10301: "pause", 10195: "save", 10173: "load", 10244: "trade"}
    for _, queue_name, event in game.trace():
        if queue_name == "game" and event in ids:
            counts[ids[event]] += 1
    return counts


# The person's card looks: "looked Card-NNN STEM (card of player P)", taken once the card came to rest.
CARD_LOOK = re.compile(r"^looked (Card-\d+) (\S+) \(card of player (\d+)\)$")


def count_cards(game, out, seat=0):
    """The cards the person drew, from the game's event log, and those the screen showed him: his looks of a card
    still up after he read it (the person hook's Card-NNN), whose dump has the card view at rest with the card's
    text on it. A card the game put away before he had read it has no look."""
    drawn = 0
    with open(os.path.join(out, "events.txt"), encoding="utf-8") as f:
        for line in f:
            drawn += line.startswith(f'  log {seat} "') and " draws a " in line
    shown = 0
    for line in game.lines:
        look = CARD_LOOK.match(line)
        if not look or int(look[3]) != seat or not os.path.exists(look[2] + ".txt"):
            continue
        dump = on_screen.Dump(look[2] + ".txt")
        if not dump.ready("CardViewController"):
            continue
        body = dump.outlet("CardViewController", "m_pBodyLabel")
        if body.shown() and (body.text or "").strip():
            shown += 1
    return drawn, shown


def offered_kinds(game):
    """The kinds of action the game offered the person: he throws at every turn of his, and set out on the rest."""
    return ["drag"] + [k for k in KINDS[1:] if any(ERRANDS[k] in line for line in game.lines)]


def at_rest(game, screen, seconds=STARTUP_SECONDS):
    """Once the screen's views stand, show, fade and picture alike in two dumps in a row: the main menu's buttons
    play their icons' frames after it shows, the dock lays its icons out and the HUD fades in after the first turn
    begins, and a shot taken meanwhile would not show what its dump says."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        dump = game.dump()
        now = ([(v.cls, v.window, v.hidden, v.alpha, v.file) for v in dump.views(screen)]
               if dump.ready(screen) else None)
        if now and now == last:
            return
        last = now
    raise Failure(f"{screen} did not come to rest within {seconds} s")


def front_end_only(args):
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    game = PersonGame(args.bin, args.out, "1024x600", ["--frame-step", "0.1", "--draw-every", "4", "--log-load"])
    try:
        front_end(game, args.out)
        on_screen.answer_dialogs(game, "InGame")
        at_rest(game, "InGame")
        game.keep("firstturn", args.out)
    except Failure as f:
        print(f"FAILED {f}", file=sys.stderr)
        return 1
    finally:
        game.close()
    steps, _ = figures(game)
    print(f"load steps {len(set(steps))}, repeated {len(steps) - len(set(steps))}", flush=True)
    check = subprocess.run([sys.executable, os.path.join(HERE, "check_shots.py"), args.out], capture_output=True,
                           text=True)
    sys.stdout.write(check.stdout)
    return check.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", required=True)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--turns", type=int, default=0,
                        help="a shorter game for trying things out: it stops at this turn (no game over)")
    parser.add_argument("--starting-properties", default="4",
                        help="the house rule the game is played with: properties dealt to each player at the start")
    parser.add_argument("--skip-front-end", action="store_true", help="the game alone, for trying things out")
    parser.add_argument("--display", default="1024x600", help="the game's display (the front end keeps 1024x600)")
    parser.add_argument("--seat", type=int, default=0, choices=range(4), help="the person's seat (0 to 3)")
    parser.add_argument("--tabletop", action="store_true",
                        help="a table-top game, the seats on the display's four edges (0 the bottom, 1 the left)")
    parser.add_argument("--front-end", action="store_true",
                        help="only the front end, up to the first turn's shot (no person hook needed)")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        # An X server of its own, the window at its corner (nothing manages windows there).
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)
    if args.front_end:
        return front_end_only(args)
    seed, out = args.seed, args.out
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # The front end by clicks first: the person's game starts from the main menu by itself.
    front = subprocess.run([sys.executable, os.path.abspath(__file__), "--front-end", "--seed", str(seed), "--out",
                            os.path.join(out, "front"), "--bin", args.bin] if not args.skip_front_end else ["true"],
                           capture_output=True, text=True)
    sys.stdout.write(front.stdout)
    sys.stderr.write(front.stderr)
    os.makedirs(os.path.join(out, "turns"))
    os.makedirs(os.path.join(out, "looks"))
    game = PersonGame(args.bin, out, args.display,
                      ["--autoplay", "4", "--starting-properties", args.starting_properties,
                       "--human-seat", str(args.seat),
                       "--person", "drag", "--errands", "--seed", str(seed),
                       "--frame-step", "0.1", "--draw-every", "4", "--log-load", "--shots",
                       os.path.join(out, "turns"), "--event-log", os.path.join(out, "events.txt"),
                       "--check-rules", "--looks", os.path.join(out, "looks")]
                      + (["--turns", str(args.turns)] if args.turns else [])
                      + (["--tabletop"] if args.tabletop else []))
    failure = None
    try:
        play_game(game)
    except (Failure, RuntimeError, subprocess.SubprocessError) as f:
        failure = str(f)
    finally:
        game.close()
    counts = count_actions(game, out, args.seat)
    offered = offered_kinds(game)
    print(f"seed {seed}:", flush=True)
    print("actions: " + ", ".join(f"{k}s {v}" for k, v in counts.items()), flush=True)
    # A kind the game never offered him is no fault of the screens: said, not failed. One he set out on and that
    # never reached the game is.
    print("not offered: " + (", ".join(k for k in KINDS if k not in offered) or "none"), flush=True)
    missed = [k for k in offered if not counts[k]]
    if missed and not failure:
        failure = f"the person set out to {missed} and the game took none"
    drawn, shown = count_cards(game, out, args.seat)
    print(f"cards: drawn {drawn}, shown {shown}", flush=True)
    if shown < drawn and not failure:
        failure = f"the person drew {drawn} cards and the screen showed him {shown}"
    steps, over = figures(game)
    print(f"load steps {len(set(steps))}, repeated {len(steps) - len(set(steps))}", flush=True)
    print(over or "game over: not reached", flush=True)
    # The front end's shots beside the game's turn shots.
    shots = os.path.join(out, "shots")
    if os.path.isdir(os.path.join(out, "front", "shots")):
        shutil.copytree(os.path.join(out, "front", "shots"), shots, dirs_exist_ok=True)
    keep_looks(os.path.join(out, "looks"), shots)
    check = subprocess.run([sys.executable, os.path.join(HERE, "check_shots.py"), out], capture_output=True,
                           text=True)
    sys.stdout.write(check.stdout)
    if not failure and front.returncode != 0:
        failure = "the front end"
    if not failure and check.returncode != 0:
        failure = "the shot check"
    if not failure and not (over or "").endswith("violations 0"):
        failure = f"the game's figures: {over}"
    if failure:
        print(f"FAILED {failure}", file=sys.stderr, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
