"""Runs sprites-demo and checks its picture against references composed with Pillow.

The text line is composed from the atlas's glyph images, placed at the pen positions the bitmap font's drawing
rules give (leading offset left out for the first character, trailing offset for the last, spacing between);
the sprite must match its source tile as the 2D image draw samples it. Each comparison counts the pixels ImageMagick's compare finds more than
2% apart, and allows at most 0.5% of the region's pixels.
"""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

BACKGROUND = (20, 30, 60, 255)
TILE, PAD = 32, 2


def differing(a, b, work, name):
    pa, pb = os.path.join(work, name + "-got.png"), os.path.join(work, name + "-want.png")
    a.save(pa)
    b.save(pb)
    run = subprocess.run(["compare", "-metric", "AE", "-fuzz", "2%", pa, pb, "null:"],
                         capture_output=True, text=True)
    if run.returncode > 1:
        sys.exit("compare failed: " + run.stderr)
    return int(float(run.stderr.split()[0]))


def text_reference(keep, text, x, y, width, height):
    lines = open(os.path.join(keep, "glyphs.txt")).read().split("\n")
    head = lines[0].split()
    line_height, spacing, space = int(head[1]), int(head[3]), int(head[5])
    glyphs = {}
    for line in lines[1:]:
        if line.strip():
            code, sx, sy, w, h, top, lead, trail = map(int, line.split())
            glyphs[code] = (sx, sy, w, h, top, lead, trail)
    atlas = Image.open(os.path.join(keep, "atlas.png")).convert("RGBA")
    picture = Image.new("RGBA", (width, height), BACKGROUND)
    pen = 0
    for i, ch in enumerate(text):
        code = ord(ch)
        if code == 32 or code not in glyphs:
            pen += space + spacing
            continue
        sx, sy, w, h, top, lead, trail = glyphs[code]
        first, last = i == 0, i == len(text) - 1
        top = (top & 0xFF) - 256 if (top & 0x80) else (top & 0xFF)
        glyph = atlas.crop((sx, sy, sx + w, sy + h))
        layer = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        layer.paste(glyph, (x + pen + (0 if first else lead), y + top))
        picture = Image.alpha_composite(picture, layer)
        pen += w + (0 if first else lead) + (0 if last else trail) + spacing
    return picture, line_height


def main():
    demo = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        keep, out = os.path.join(work, "files"), os.path.join(work, "demo.png")
        run = subprocess.run([demo, "--seed", "1", "--out", out, "--keep", keep], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("sprites-demo failed (%d): %s" % (run.returncode, run.stderr))
        print(run.stdout, end="")
        if "particles 16\n" not in run.stdout:
            sys.exit("sprites-demo did not report 16 particles")
        picture = Image.open(out).convert("RGBA")
        if picture.size != (1024, 600):
            sys.exit("the picture is %dx%d, not 1024x600" % picture.size)

        m = re.search(r'text "(.*)" at (\d+) (\d+) width (\d+)', run.stdout)
        text, tx, ty, tw = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
        region = (tx - 4, ty - 4, tx + tw + 8, ty + 40)
        want, _ = text_reference(keep, text, 4, 4, region[2] - region[0], region[3] - region[1])
        got = picture.crop(region)
        pixels = got.size[0] * got.size[1]
        bad = differing(got, want, work, "text")
        print("text: %d of %d pixels differ" % (bad, pixels))
        if bad > pixels * 0.005:
            sys.exit("the text line differs from its reference in %d pixels" % bad)

        m = re.search(r"sprite frame (\d+) drawn at (\d+) (\d+)", run.stdout)
        frame, sx, sy = int(m.group(1)), int(m.group(2)), int(m.group(3))
        sheet = Image.open(os.path.join(keep, "sheet.png")).convert("RGBA")
        left = frame * (TILE + 2 * PAD) + PAD
        # The 2D image draw spreads a source of w texels over w - 1 of them (u from 0 to (w - 1)/w of it) and
        # samples one texel row higher (v from 1/h to (h + 1)/h): the reference tile is sampled the same way, the
        # row above it being the sheet's clear padding, shown as the background.
        want = Image.new("RGBA", (TILE, TILE), BACKGROUND)
        for y in range(TILE):
            for x in range(TILE):
                texel = sheet.getpixel((left + int((x + 0.5) * (TILE - 1) / TILE), PAD - 1 + y))
                if texel[3]:
                    want.putpixel((x, y), texel)
        got = picture.crop((sx, sy, sx + TILE, sy + TILE))
        bad = differing(got, want, work, "sprite")
        print("sprite: %d of %d pixels differ" % (bad, TILE * TILE))
        if bad > TILE * TILE * 0.005:
            sys.exit("the sprite differs from its tile in %d pixels" % bad)


main()
