#!/usr/bin/python3
"""The reference of uikit-demo's variants scene.

--write-image F writes the probe picture: 64 x 40, a gradient in both directions with a marked corner and a
bar along one edge, so that every mirror and turn of it differs from the others. --out P.png draws what the
scene must show with Pillow: the picture at (20, 20), and its FLIP_LEFT_RIGHT at (120, 20), FLIP_TOP_BOTTOM at
(220, 20), ROTATE_180 at (320, 20), a quarter turn counter-clockwise (ROTATE_90) at (20, 120) for the view
turned 270 degrees clockwise, and a quarter turn clockwise (ROTATE_270) at (120, 120) for the one turned 90.
"""

import argparse

from PIL import Image

W, H = 600, 1024


def probe():
    image = Image.new("RGBA", (64, 40))
    pixels = image.load()
    for y in range(40):
        for x in range(64):
            pixels[x, y] = (40 + x * 3, 40 + y * 5, 120, 255)
    for y in range(8):
        for x in range(8):
            pixels[x, y] = (255, 255, 255, 255)  # the top-left corner
    for x in range(64):
        pixels[x, 38] = pixels[x, 39] = (250, 40, 40, 255)  # the bottom edge
    for y in range(10, 30):
        pixels[50, y] = (0, 0, 0, 255)  # a mark right of the middle
    return image


def reference(picture):
    canvas = Image.new("RGB", (W, H), (0, 0, 0))
    places = [
        (picture, 20, 20),
        (picture.transpose(Image.Transpose.FLIP_LEFT_RIGHT), 120, 20),
        (picture.transpose(Image.Transpose.FLIP_TOP_BOTTOM), 220, 20),
        (picture.transpose(Image.Transpose.ROTATE_180), 320, 20),
        (picture.transpose(Image.Transpose.ROTATE_90), 20, 120),
        (picture.transpose(Image.Transpose.ROTATE_270), 120, 120),
    ]
    for image, x, y in places:
        canvas.paste(image.convert("RGB"), (x, y), image)
    return canvas


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--write-image")
    parser.add_argument("--out")
    args = parser.parse_args()
    if args.write_image:
        probe().save(args.write_image)
    if args.out:
        reference(probe()).save(args.out)


if __name__ == "__main__":
    main()
