#!/usr/bin/python3
"""Keeps only the pixels a screen's own pictures cover fully, in the game's shot and in compose_reference.py's
composition of the same dump: everything else (what shows through the screen's see-through edges and shadows,
the labels) is painted black in both, so that a screen shown over another can be compared with its composition.

  opaque_only.py --dump DUMP --pack NATIVE --size WxH --shot SHOT.png --reference REF.png --out-shot A.png
                 --out-reference B.png
"""

import argparse
import os
import sys

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "layouts"))
import compose_reference  # noqa: E402


def coverage(views, pack, width, height):
    """The composition's alpha over a clear canvas: 255 where the pictures and backgrounds cover a pixel fully."""
    canvas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for v in views:
        if v["hidden"] or v["alpha"] <= 0:
            continue
        if v["background"]:
            r, g, b, a = v["background"]
            x, y, w, h = v["screen"]
            left, top = round(x), round(y)
            fw, fh = round(x + w) - left, round(y + h) - top
            if fw > 0 and fh > 0:
                fill = Image.new("RGBA", (fw, fh), (0, 0, 0, round(a * v["alpha"] * 255)))
                compose_reference.paste(canvas, fill, left, top, v["clip"])
        if not v["image"]:
            continue
        path = compose_reference.find(pack, v["image"])
        if not path:
            print(f"opaque_only: no picture {v['image']} in the pack", file=sys.stderr)
            return None
        compose_reference.place(canvas, Image.open(path).convert("RGBA"), v)
    return canvas.getchannel("A").point(lambda a: 255 if a == 255 else 0)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--dump", "--pack", "--size", "--shot", "--reference", "--out-shot", "--out-reference"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    views = compose_reference.parse(args.dump)
    keep = coverage(views, args.pack, width, height)
    if keep is None:
        return 1
    black = Image.new("RGB", (width, height), (0, 0, 0))
    kept = 0
    for source, target in ((args.shot, args.out_shot), (args.reference, args.out_reference)):
        picture = Image.open(source).convert("RGB")
        if picture.size != (width, height):
            print(f"opaque_only: {source} is {picture.size[0]}x{picture.size[1]}, not {args.size}", file=sys.stderr)
            return 1
        Image.composite(picture, black, keep).save(target)
    kept = sum(1 for a in keep.getdata() if a)
    print(f"opaque_only: {kept} of {width * height} pixels kept")
    return 0 if kept else 1


if __name__ == "__main__":
    sys.exit(main())
