#!/usr/bin/python3
"""The statistics screen and the dice heat map on a display, through the game program's hooks.

    xvfb-run -a /usr/bin/python3 tests/screens/stats_on_screen.py [--bin build/bin] [--keep DIR]

Uses tests/screens/on_screen.py's Game: from the main menu it posts 10152 (the statistics), checks the screen's
frames and pictures, clicks the heat-map button (10157 once the statistics have closed), checks the heat map with
its tip shown, clicks back (10158, then the statistics again) and the statistics' back button (10153). Prints
"NAME frames F/F images I/I" per screen and "clicks N, missing M"; exits 0 only when everything matched.
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import on_screen  # noqa: E402
from on_screen import Failure, Game, centred, check_screen, own  # noqa: E402

DISPLAY = "1024x768"  # the statistics window is 616 high: it fits the 600-high window only in part


def stats_and_heat_map(game):
    dump = game.wait_for("LanguageSelection", on_screen.STARTUP_SECONDS)
    game.click(game.steady("LanguageSelection", lambda d: d.outlet("LanguageSelection", "m_okButton")),
               [("ui", 10123), ("ui", 10124)])
    game.wait_for("MainMenu", absent=("LanguageSelection",))
    game.post("ui", 10152)
    dump = game.wait_for("Stats")
    rows = [dump.outlet("Stats", f"m_apValueLabel[{k}]").text for k in range(8)]
    if rows[0] != "0/0" or rows[6] != "0" or rows[7] != "0":
        game.failures.append(f"a first start's statistics read {rows}")
    # The logo is drawn at its own size in the middle of its view, which the picture check does not scale for;
    # the dock captions fit their height to their text.
    dump.outlet("Stats", "m_logoImageView").image = None
    placed = {"m_pWindow": centred, "m_pReturnLabel": own, "m_pResetLabel": own, "m_pDiceStatsLabel": own}
    check_screen(game, dump, "Stats", "xibStats", placed, skip=("SheenView",))
    game.click(game.steady("Stats", lambda d: d.outlet("Stats", "m_pDiceStatsButton")), [("ui", 10157)])
    # The tip comes three seconds after the load.
    dump = game.wait_for("HeatMap", absent=("Stats",), until=lambda d: d.outlet("HeatMap", "m_pTipPopup").shown())
    game.steady("HeatMap", lambda d: d.outlet("HeatMap", "m_pTipPopup"))
    dump = game.wait_for("HeatMap", until=lambda d: d.outlet("HeatMap", "m_pTipPopup").shown())
    total = dump.outlet("HeatMap", "m_pTotalRollsLabel").text or ""
    if "0" not in total:
        game.failures.append(f"no throws yet, but the total reads {total!r}")
    check_screen(game, dump, "HeatMap", "xibHeatMap", {"m_pWindow": centred, "m_pTipPopup": own},
                 skip=("SheenView", "TipPopup"))
    game.click(game.steady("HeatMap", lambda d: d.outlet("HeatMap", "m_pBackButton")), [("ui", 10158), ("ui", 10152)])
    game.wait_for("Stats", absent=("HeatMap",))
    game.click(game.steady("Stats", lambda d: d.outlet("Stats", "m_pReturnButton")), [("ui", 10153)])
    game.wait_for("MainMenu", absent=("Stats",))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(on_screen.ROOT, "build", "bin"))
    parser.add_argument("--keep", help="a folder for the dumps, shots and logs (default: a temporary one)")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="stats-on-screen-")
    game = Game(args.bin, os.path.join(work, DISPLAY), DISPLAY)
    try:
        stats_and_heat_map(game)
    except Failure as failure:
        game.failures.append(str(failure))
    finally:
        game.close()
    print(f"clicks {game.clicks}, missing {game.missing}", flush=True)
    for failure in game.failures:
        print(f"FAILED {DISPLAY}: {failure}", file=sys.stderr)
    if not args.keep and not game.failures:
        shutil.rmtree(work, ignore_errors=True)
    elif game.failures:
        print(f"dumps, shots and logs in {work}", file=sys.stderr)
    return 1 if game.failures or game.missing else 0


if __name__ == "__main__":
    sys.exit(main())
