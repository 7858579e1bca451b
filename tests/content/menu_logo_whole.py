#!/usr/bin/python3
"""The game's logo on the upright main menu stands whole and in the middle: the plate its picture holds, drawn into
the logo's frame (layout-dump), starts below the screen's top and is centred across the screen, on each upright
display the game offers, in every localisation's picture.

    menu_logo_whole.py LAYOUT_DUMP NATIVE
"""
import glob
import re
import subprocess
import sys

from PIL import Image

tool, native = sys.argv[1], sys.argv[2]
bundle = native + "/Quorvane/content_full_zerirad/ui_zerirad/ui.bundle"
pictures = sorted(glob.glob(f"{bundle}/LogoGameVertical.png") + glob.glob(f"{bundle}/*.lproj/LogoGameVertical.png"))
FRAME = re.compile(r"UIImageView tag=4 frame=\(([-\d.]+), ([-\d.]+), ([-\d.]+), ([-\d.]+)\).*outlet=m_gameLogoImage")
faults = 0
if not pictures:
    print(f"no LogoGameVertical.png in {bundle}")
    sys.exit(1)
for display in ("600x1024", "768x1024"):
    width = int(display.split("x")[0])
    dump = subprocess.run([tool, "xibMainMenu", "--display", display], capture_output=True, text=True).stdout
    found = FRAME.search(dump)
    if not found:
        print(f"{display}: no logo in the layout's dump")
        faults += 1
        continue
    x, y, w, h = (float(v) for v in found.groups())
    for path in pictures:
        picture = Image.open(path).convert("RGBA")
        left, top, right, bottom = picture.getchannel("A").getbbox()
        sx, sy = w / picture.width, h / picture.height
        plate_left, plate_top, plate_right = x + left * sx, y + top * sy, x + right * sx
        middle = (plate_left + plate_right) / 2
        ok = plate_top >= 0 and abs(middle - width / 2) <= 5
        faults += not ok
        if not ok or path == pictures[0]:
            print(f"{display} {path[len(bundle) + 1:]}: the plate from x {plate_left:.1f} to {plate_right:.1f} "
                  f"(its middle {middle:.1f} of {width / 2:g}), from y {plate_top:.1f}" + ("" if ok else ": FAULT"))
sys.exit(1 if faults else 0)
