#!/usr/bin/python3
"""Bad content never stops the game or hides: every kind of file of the pack, damaged on a copy.

For each kind of file the pack holds, one file the games read is damaged in five ways (cut at half, a byte
flipped at its header, a byte flipped in its middle, emptied, removed), each on a copy of the pack of its own,
and a game of three turns by four computer players is played on it (on the board, or at the table with the
screens drawn for the files only the screens read). Against the same game on the whole pack, a run fails when

- it hangs (the autoplay's frame limit or the deadline),
- it crashes (a signal, or an exit status other than 0 without a line that names the file and says the game
  cannot start),
- it is silent: what the game showed (the turn shots), played (the sounds it started) or logged as the game
  (its event log) changed, or the file was cut or emptied, and no line names the file,
- it is unnamed: errors were logged and none of them names the file.

A line names the file when it holds the file's path in the pack (from the pack's folder, or from its resource
folder "Quorvane/", which the game's own paths start from).

    damage_pack.py QUORVANE PACK WORK [--jobs N] [--only TEXT] [--keep]

It prints one line per failed run and then "files F, runs R, hangs H, crashes C, silent S, unnamed U"; it exits 1
when any of those but F and R is not 0, or when a file of the pack belongs to no kind of the table.
"""

import argparse
import concurrent.futures
import fnmatch
import os
import shutil
import subprocess
import sys

import numpy as np
from PIL import Image

Q = "Quorvane/"
C = Q + "content_full_zerirad/classic/"
TOKEN = C + "tokens/rocket/"  # the first player's token of seed 1, which walks in the first turn
BOARD = C + "boards/0_harbour/"
RULES = C + "rules/"

# kind, the files of the kind (patterns from the pack's folder), the file damaged, and the game that reads it
# ("board": the computers on the drawn board; "table": at the table, with the screens drawn; "music": on the
# board with a track of music playing).
KINDS = [
    ("platform settings", ["QelmCore.ini"], "QelmCore.ini", "board"),
    ("application settings", ["GameApplication.ini"], "GameApplication.ini", "board"),
    ("sound", ["Sounds/*.snr"], "Sounds/snd_sys_dice_1.snr", "board"),
    ("music", ["Sounds/M?.snr"], "Sounds/M1.snr", "music"),
    ("token movement sound", ["Sounds/snd_token_*.snr"], "Sounds/snd_token_scooter_move.snr", "board"),
    ("font", ["Fonts/*.ttf"], "Fonts/QuorvaneSans.ttf", "table"),
    ("effect list", [Q + "audio/data/sfx_list.bin"], Q + "audio/data/sfx_list.bin", "board"),
    ("audio effect", [Q + "audio/data/fx_*.bin", C + "tokens/*/sounds/data/*.bin"],
     Q + "audio/data/fx_dice_table.bin", "board"),
    ("token's audio effect", [C + "tokens/*/sounds/data/*.bin"], TOKEN + "sounds/data/token_walk.bin", "board"),
    ("set listing", [C + "listing.bin"], C + "listing.bin", "board"),
    ("set pack", [C + "pack.bin"], C + "pack.bin", "board"),
    ("environment listing", [C + "boards/*/listing.bin"], BOARD + "listing.bin", "board"),
    ("environment pack", [C + "boards/*/pack.bin"], BOARD + "pack.bin", "board"),
    ("environment model", [C + "boards/*/models/level.pxs"], BOARD + "models/level.pxs", "board"),
    ("environment camera", [C + "boards/*/models/Camera*.pxs"], BOARD + "models/CameraIntro.pxs", "board"),
    ("environment texture", [C + "boards/*/textures/*.pvr"], BOARD + "textures/table.pvr", "board"),
    ("environment cube map", [C + "boards/*/textures/*_cubemap.pvr"], BOARD + "textures/diffuse_cubemap.pvr",
     "board"),
    ("environment button", [C + "boards/*/images/*.png"], BOARD + "images/button.png", "table"),
    ("rules listing", [RULES + "listing.bin"], RULES + "listing.bin", "board"),
    ("rules pack", [RULES + "pack.bin"], RULES + "pack.bin", "board"),
    ("board model", [RULES + "models/*.pxs"], RULES + "models/boardelements.pxs", "board"),
    ("dice model", [RULES + "models/dice.pxs"], RULES + "models/dice.pxs", "board"),
    ("building model", [RULES + "models/house*.pxs", RULES + "models/hotel*.pxs"], RULES + "models/house_static.pxs",
     "board"),
    ("board camera", [RULES + "models/Camera*.pxs"], RULES + "models/CameraGoToJail.pxs", "board"),
    ("table-top camera", [RULES + "models/CameraTabletop*.pxs"], RULES + "models/CameraTabletopIntro.pxs", "table"),
    ("rules strings", [RULES + "strings/*.dat", RULES + "strings/*/*.dat", RULES + "card_strings/*.dat"],
     RULES + "strings/strings_enUS.dat", "board"),
    ("rules preload strings", [RULES + "strings/preload/*.dat"], RULES + "strings/preload/strings_enUS.dat",
     "board"),
    ("rules particle listing", [RULES + "particles/particle_listing.bin"], RULES + "particles/particle_listing.bin",
     "board"),
    ("rules texture", [RULES + "textures/*.pvr"], RULES + "textures/propertymarker01.pvr", "board"),
    ("board picture", [RULES + "textures/boards/*/*.pvr"], RULES + "textures/boards/enUS/board.pvr", "board"),
    ("deed picture", [RULES + "textures/boards/*/*_front.pvr"], RULES + "textures/boards/enUS/04_willow_front.pvr",
     "board"),
    ("token listing", [C + "tokens/*/listing.bin"], TOKEN + "listing.bin", "board"),
    ("token pack", [C + "tokens/*/pack.bin"], TOKEN + "pack.bin", "board"),
    ("token walk", [C + "tokens/*/animations/*.pxs"], TOKEN + "animations/walk.pxs", "board"),
    ("token walk start", [C + "tokens/*/animations/*.pxs"], TOKEN + "animations/walkstart.pxs", "board"),
    ("token idle", [C + "tokens/*/animations/*.pxs"], TOKEN + "animations/idle.pxs", "board"),
    ("token events", [C + "tokens/*/events/*.bin"], TOKEN + "events/walk.bin", "board"),
    ("token skeleton", [C + "tokens/*/models/skeleton.pxs"], TOKEN + "models/skeleton.pxs", "board"),
    ("token model", [C + "tokens/*/models/token_*.pxs"], TOKEN + "models/token_far.pxs", "board"),
    ("token shadow", [C + "tokens/*/models/token_shadow.pxs"], TOKEN + "models/token_shadow.pxs", "board"),
    ("token texture", [C + "tokens/*/textures/*.pvr"], TOKEN + "textures/color_map.pvr", "board"),
    ("token icon", [C + "tokens/*/images/*.png"], TOKEN + "images/icon.png", "table"),
    ("UI pack listing", [Q + "content_full_zerirad/ui_zerirad/listing.bin"],
     Q + "content_full_zerirad/ui_zerirad/listing.bin", "table"),
    ("UI picture", [Q + "content_full_zerirad/ui_zerirad/ui.bundle/*.png",
                    Q + "content_full_zerirad/ui_zerirad/ui.bundle/*/*.png"],
     Q + "content_full_zerirad/ui_zerirad/ui.bundle/DieRoll_000.png", "table"),
    ("UI language picture", [Q + "content_full_zerirad/ui_zerirad/ui.bundle/*.lproj/*.png"],
     Q + "content_full_zerirad/ui_zerirad/ui.bundle/enus.lproj/bg.png", "table"),
    ("splash picture", [Q + "*.png"], Q + "qel_bg_landscape.png", "board"),
    ("engine texture", [Q + "*.pvr"], Q + "propertyhili.pvr", "board"),
    ("token highlight", [Q + "token_hili.pxs"], Q + "token_hili.pxs", "board"),
    ("shader program", [Q + "shaders/*.bin"], Q + "shaders/shader_board.bin", "board"),
    ("shader text", [Q + "shaders/glsl/*"], Q + "shaders/glsl/board.frag", "board"),
    ("string table", [Q + "strings/*.dat"], Q + "strings/strings_enUS.dat", "board"),
    ("particle listing", [Q + "particles/particle_listing.bin"], Q + "particles/particle_listing.bin", "board"),
    ("2D particle listing", [Q + "particles2d/particles_listing_2d.bin"], Q + "particles2d/particles_listing_2d.bin",
     "table"),
    # Which effects three turns play depends on the throws: every one they may play is damaged at once, and a line
    # must name one of them.
    ("2D particle effect", [Q + "particles2d/*.bin"],
     [Q + "particles2d/%s.bin" % n for n in ("money_to_bank", "money_to_player", "money_between_players",
                                              "card_fortune", "card_town_hall", "buy_prompt", "pass_go",
                                              "double_burst")], "table"),
]

# Files of kinds that three turns do not read, and why.
UNPLAYED = [
    (["Quorvane/legal/*.html", "Fonts/LICENSE-*.txt"], "opened by the help screens' legal pages or read by nobody (licences)"),
    ([".content-stamp"], "the build's stamp of the content tool, not content"),
    (["r03.sca", "r04.sca"], "the string tables again, packaged; read only for a loose table that is missing"),
    ([RULES + "textures/boards/*/*.png", RULES + "textures/boards/*.png", RULES + "textures/cards/*.png",
      RULES + "textures/boards/*/*.xml"], "the card generator's sources and layout (build/bin/cardgen)"),
    ([Q + "particles/*.dat", Q + "particles/sprite/*", RULES + "particles/*.dat", RULES + "particles/sprite/*"],
     "3D particle effects and their sprites: the listing is read at start, the effects when one plays"),
    ([Q + "*.txt"], "notes of the pack"),
]

DAMAGES = ["cut", "head", "middle", "empty", "remove"]
# A shot counts as changed when more than this many pixels differ by more than 16 levels in a channel.
CHANGED_PIXELS = 0
DEADLINE = 300


def damaged(data, how):
    if how == "cut":
        return data[:len(data) // 2]
    if how == "empty":
        return b""
    at = min(8, len(data) // 2) if how == "head" else len(data) // 2
    return data[:at] + bytes([data[at] ^ 0xFF]) + data[at + 1:] if data else data


def game_command(game, folder, mode):
    command = [game, "--autoplay", "4", "--seed", "1", "--turns", "3", "--frame-step", "0.1", "--draw-every",
               "1000", "--shots", os.path.join(folder, "shots"), "--sound-log", os.path.join(folder, "sound"),
               "--event-log", os.path.join(folder, "events"), "--audio-device", "null"]
    if mode == "table":
        command.append("--tabletop")
    # The music plays only in the game that checks it.
    command += ["--music", "0" if mode == "music" else "4"]
    return command


class Run:
    def __init__(self, folder, status, log):
        self.folder, self.status, self.log = folder, status, log
        self.lines = log.splitlines()
        self._shots = None
        self.sounds = set()
        try:
            with open(os.path.join(folder, "sound")) as f:
                # "frame voice name" starts a sound; "frame underrun N" and the stops are no sound.
                self.sounds = {w[2] for w in map(str.split, f) if len(w) == 3 and w[1].isdigit()}
        except OSError:
            pass
        try:
            with open(os.path.join(folder, "events")) as f:
                self.events = f.read()
        except OSError:
            self.events = None

    @property
    def shots(self):
        """The turns' overviews only: the shots of flights and effects under way are taken at a moment that moves
        with the machine's load. Read when first asked for: a run whose log names the file needs no pictures."""
        if self._shots is None:
            d = os.path.join(self.folder, "shots")
            self._shots = {}
            for name in sorted(os.listdir(d)) if os.path.isdir(d) else []:
                if name.startswith("turn-") and name.endswith(".png"):
                    picture = Image.open(os.path.join(d, name)).convert("RGB")
                    self._shots[name] = np.asarray(picture, dtype=np.int16)
        return self._shots


def play(game, base, work, name, mode, path=None, how=None):
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    pack = os.path.join(folder, "pack")
    # Hard links: the copy costs nothing, and the damaged file is written anew, never changed in place.
    subprocess.run(["cp", "-al", base, pack], check=True)
    for one in paths_of(path):
        target = os.path.join(pack, one)
        with open(target, "rb") as f:
            data = f.read()
        os.unlink(target)
        if how != "remove":
            with open(target, "wb") as f:
                f.write(damaged(data, how))
    for sub in ("shots", "data", "pps"):
        os.makedirs(os.path.join(folder, sub))
    env = dict(os.environ, QUORVANE_APP_DIR=pack, QUORVANE_DATA_DIR=os.path.join(folder, "data"),
               QUORVANE_PPS_ROOT=os.path.join(folder, "pps"), LP_NUM_THREADS="0")
    try:
        done = subprocess.run(game_command(game, folder, mode), env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=DEADLINE)
        status, log = done.returncode, done.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired as e:
        status, log = "deadline", (e.stdout or b"").decode(errors="replace")
    shutil.rmtree(pack)
    with open(os.path.join(folder, "log"), "w") as f:
        f.write(log)
    return Run(folder, status, log)


def changed_shots(run, baselines):
    changes = []
    for name, picture in baselines[0].shots.items():
        other = run.shots.get(name)
        if other is None:
            changes.append(name + " missing")
        elif other.shape != picture.shape:
            changes.append(name + " of another size")
        else:
            n = int((np.abs(other - picture).max(axis=2) > 16).sum())
            if n > CHANGED_PIXELS:
                changes.append("%s %d pixels" % (name, n))
    return changes


def paths_of(path):
    """A kind's damaged file, or the files it damages at once."""
    return [] if path is None else [path] if isinstance(path, str) else list(path)


def judge(run, baselines, path, how):
    names = [n for p in paths_of(path) for n in (p, p[len(Q):] if p.startswith(Q) else p)]
    named = [l for l in run.lines if any(n in l for n in names)]
    known = set().union(*(set(b.lines) for b in baselines))
    errors = [l for l in run.lines if l not in known and (l.startswith("ERROR:") or l.startswith("WARNING:"))]
    hang = run.status == "deadline" or any("did not finish" in l for l in run.lines)
    crash = run.status != 0 and not (run.status == 1 and named and any("cannot start" in l for l in run.lines))
    if named and not hang and not crash:
        return "named", [], errors  # what changed is told only of a run that fails
    changes = changed_shots(run, baselines)
    stable = set.intersection(*(b.sounds for b in baselines))
    heard = set.union(*(b.sounds for b in baselines))
    if not stable <= run.sounds or not run.sounds <= heard:
        changes.append("sounds %s" % sorted((stable - run.sounds) | (run.sounds - heard)))
    if run.events != baselines[0].events:
        changes.append("event log")
    if hang:
        return "hang", changes, errors
    if crash:
        return "crash", changes, errors
    if named:
        return "named", changes, errors
    if errors:
        return "unnamed", changes, errors
    if how in ("cut", "empty"):
        return "silent", changes + ["the file was %s and nothing said so" % ("cut" if how == "cut" else "emptied")], errors
    if changes:
        return "silent", changes, errors
    return "same", changes, errors


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game")
    parser.add_argument("pack")
    parser.add_argument("work")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--only", help="only the kinds whose file's path holds this text")
    parser.add_argument("--keep", action="store_true", help="keep the folders of every run")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        # An X server of its own, whose display number the server picks (two xvfb-run -a can take one).
        xvfb = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "with_xvfb.sh")
        os.execvp("bash", ["bash", xvfb, sys.executable] + sys.argv)

    pack = os.path.abspath(args.pack)
    files = []
    for root, _, names in os.walk(pack):
        files += [os.path.relpath(os.path.join(root, n), pack) for n in names]
    kinds = [k for k in KINDS if not args.only or any(args.only in p for p in paths_of(k[2]))]
    status = 0
    if not args.only:
        patterns = [p for k in KINDS for p in k[1]] + [p for u in UNPLAYED for p in u[0]]
        stray = sorted(f for f in files if not any(fnmatch.fnmatchcase(f, p) for p in patterns))
        if stray:
            print("files of no kind: %s" % ", ".join(stray[:20]))
            status = 1
    for kind, patterns, path, _ in kinds:
        for one in paths_of(path):
            if one not in files or not any(fnmatch.fnmatchcase(one, p) for p in patterns):
                print("the %s's file %s is not in the pack or not of its kind" % (kind, one))
                status = 1
    if status:
        return status

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    base = os.path.join(work, "base")
    subprocess.run(["cp", "-al", pack, base], check=True)

    modes = sorted({k[3] for k in kinds})
    jobs = [(m, i) for m in modes for i in (0, 1)]
    jobs += [(k, how) for k in kinds for how in DAMAGES]
    counts = {v: 0 for v in ("hang", "crash", "silent", "unnamed")}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        # The game on the whole pack, twice: what differs between the two is no sign of damage.
        futures = {pool.submit(play, args.game, base, work, "whole-%s-%d" % (m, i), m): (m, i) for m, i in jobs[:2 * len(modes)]}
        baselines = {m: [] for m in modes}
        for f in concurrent.futures.as_completed(futures):
            m, _ = futures[f]
            run = f.result()
            if run.status != 0 or not run.shots:
                print("the game on the whole pack (%s) failed with status %s:" % (m, run.status))
                print("\n".join(run.lines[-10:]))
                return 1
            baselines[m].append(run)
        for m in modes:
            if changed_shots(baselines[m][1], baselines[m]) or baselines[m][0].events != baselines[m][1].events:
                print("the game on the whole pack (%s) does not repeat itself" % m)
                return 1

        def damage(kind, how):
            name = "%s-%s" % (kind[0].replace(" ", "-").replace("'", ""), how)
            run = play(args.game, base, work, name, kind[3], kind[2], how)
            verdict = judge(run, baselines[kind[3]], kind[2], how)
            if verdict[0] in ("named", "same") and not args.keep:
                shutil.rmtree(run.folder, ignore_errors=True)
            return kind, how, run, verdict

        runs = [pool.submit(damage, k, how) for k, how in jobs[2 * len(modes):]]
        for f in runs:
            kind, how, run, (verdict, changes, errors) = f.result()
            if verdict in counts:
                counts[verdict] += 1
            if verdict not in ("named", "same"):
                print("%s: %s (%s) %s: status %s%s%s" % (
                    verdict, ", ".join(paths_of(kind[2])), kind[0], how, run.status, "; changed: " + ", ".join(changes[:4]) if changes else "",
                    "; logged: " + " | ".join(errors[:2]) if errors else ""))
    print("files %d, runs %d, hangs %d, crashes %d, silent %d, unnamed %d" % (
        len(kinds), len(kinds) * len(DAMAGES), counts["hang"], counts["crash"], counts["silent"], counts["unnamed"]))
    return 1 if any(counts[v] for v in ("hang", "crash", "silent", "unnamed")) else 0


if __name__ == "__main__":
    sys.exit(main())
