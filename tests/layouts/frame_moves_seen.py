#!/usr/bin/env python3
"""The layouts' trees as the game builds them against the same trees without the frame moves (layout-dump
--design): every line alike but for the frames the table of moves names, each move seen as its row.

    frame_moves_seen.py MOVES DESIGN_DIR MOVED_DIR BASE...

MOVES is layout-dump --frame-moves (its rows of frames a screen sets are left out); each BASE ("NAME", "NAME@WxH", "NAME@WxH@O") has a tree BASE.txt in both
folders. A line that differs otherwise, a frame changed by no row of the tree's layout (or, held landscape, of its
alternate layout), and a row that no tree shows are reported; the exit status is 1 when there is one.
"""
import re
import sys

FRAME = re.compile(r" frame=(\([^)]*\))")


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    moves_path, design_dir, moved_dir, bases = argv[0], argv[1], argv[2], argv[3:]
    rows = []
    with open(moves_path, encoding="utf-8") as moves:
        for line in moves:
            fields = line.rstrip("\n").split("\t")
            # The rows of frames a screen sets itself are the screen's tests' to see: no tree shows them.
            if len(fields) >= 5 and (len(fields) < 7 or fields[6] != "screen"):
                rows.append(tuple(fields[:5]))
    seen = set()
    problems = 0
    moved_lines = 0
    for base in bases:
        parts = base.split("@")
        name = parts[0]
        landscape = len(parts) > 2 and parts[2] in ("3", "4")
        applicable = {}
        for row in rows:
            layout, screen, _, design, ours = row
            if layout == name or (landscape and screen == name and layout != name):
                applicable.setdefault((design, ours), []).append(row)
        with open(f"{design_dir}/{base}.txt", encoding="utf-8") as f:
            design_lines = f.read().splitlines()
        with open(f"{moved_dir}/{base}.txt", encoding="utf-8") as f:
            moved = f.read().splitlines()
        if len(design_lines) != len(moved):
            print(f"{base}: {len(design_lines)} lines without the moves, {len(moved)} with them")
            problems += 1
            continue
        for number, (a, b) in enumerate(zip(design_lines, moved), start=1):
            if a == b:
                continue
            fa, fb = FRAME.search(a), FRAME.search(b)
            if not fa or not fb or FRAME.sub("", a) != FRAME.sub("", b):
                print(f"{base} line {number}: more than a frame differs:\n  {a}\n  {b}")
                problems += 1
                continue
            found = applicable.get((fa.group(1), fb.group(1)))
            if not found:
                print(f"{base} line {number}: a frame moved by no row: {fa.group(1)} -> {fb.group(1)}\n  {b}")
                problems += 1
                continue
            seen.update(found)
            moved_lines += 1
    for row in rows:
        if row not in seen:
            print(f"the move of {row[0]} \"{row[2]}\" {row[3]} -> {row[4]} is seen in no expected tree")
            problems += 1
    print(f"rows {len(rows)}, moved frames seen {moved_lines}, problems {problems}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
