#!/usr/bin/python3
"""Draws uikit-demo's "widgets" scene (after one frame) with Pillow from the toolkit's rules, as the 600 x 1024
portrait frame:

- images are the UI pack's PNGs; a stretchable image is cut into its pieces (the left and top caps as set, the
  one column and row after them stretched, the rest the right and bottom caps) and each piece scaled into its
  destination; an image without caps is scaled into the whole rectangle;
- content modes of a 50 x 50 picture in 100 x 40: 0 scaled over the frame, 1 scaled by the smaller ratio and
  centred, 7 at the frame's origin at its own size, any other centred at its own size;
- a button draws the image of its state (normal, or highlighted while pressed);
- the text is the font reference's buffer (see font_reference.py), bottom row first, shown at its own size;
- the scroll view clips its content to its rectangle, shifts it by the content offset (120 after the finger's
  move) and draws the 5-pixel grey indicator at 0.75 while the finger is down: length 300 / 6, at the frame's
  right edge less 5, placed by the offset's fraction of the range, with a 3 x 1 cap above and below;
- the slider's tracks span the width and reach the thumb's centre; the thumb sits at value x (width - 5).
"""

import argparse
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import font_reference  # noqa: E402

W, H = 600, 1024


def rgb(r, g, b):
    return (round(r * 255), round(g * 255), round(b * 255))


class Canvas:
    def __init__(self, background):
        self.img = Image.new("RGBA", (W, H), background + (255,))
        self.clip = (0, 0, W, H)

    def paste(self, picture, x, y):
        """Blends an RGBA picture with its top-left corner at (x, y), inside the clip."""
        cx0, cy0, cx1, cy1 = self.clip
        x0, y0 = max(x, cx0), max(y, cy0)
        x1, y1 = min(x + picture.width, cx1), min(y + picture.height, cy1)
        if x0 >= x1 or y0 >= y1:
            return
        part = picture.crop((x0 - x, y0 - y, x1 - x, y1 - y))
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(part, (x0, y0))
        self.img = Image.alpha_composite(self.img, layer)

    def fill(self, x, y, w, h, colour, alpha=1.0):
        if w <= 0 or h <= 0:
            return
        self.paste(Image.new("RGBA", (w, h), colour + (round(alpha * 255),)), x, y)

    def piece(self, image, source, dest):
        sx, sy, sw, sh = source
        dx, dy, dw, dh = dest
        if dw <= 0 or dh <= 0 or sw <= 0 or sh <= 0:
            return
        cut = image.crop((sx, sy, sx + sw, sy + sh))
        if (sw, sh) != (dw, dh):
            cut = cut.resize((dw, dh), Image.BILINEAR)
        self.paste(cut, dx, dy)

    def draw_in_rect(self, image, rect, left=0, top=0):
        x, y, w, h = (int(v) for v in rect)
        iw, ih = image.size
        right, bottom = iw - left - 1, ih - top - 1
        if left and top:
            for source, dest in [
                    ((0, 0, left, top), (x, y, left, top)),
                    ((iw - right, 0, right, top), (x + w - right, y, right, top)),
                    ((iw - right, ih - bottom, right, bottom), (x + w - right, y + h - bottom, right, bottom)),
                    ((0, ih - bottom, left, bottom), (x, y + h - bottom, left, bottom)),
                    ((left, 0, 1, top), (x + left, y, w - left - right, top)),
                    ((left, ih - bottom, 1, bottom), (x + left, y + h - bottom, w - left - right, bottom)),
                    ((0, top, left, 1), (x, y + top, left, h - top - bottom)),
                    ((iw - right, top, right, 1), (x + w - right, y + top, right, h - top - bottom)),
                    ((left, top, 1, 1), (x + left, y + top, w - left - right, h - top - bottom))]:
                self.piece(image, source, dest)
        elif left:
            self.piece(image, (0, 0, left, ih), (x, y, left, h))
            self.piece(image, (iw - right, 0, right, ih), (x + w - right, y, right, h))
            self.piece(image, (left, 0, 1, ih), (x + left, y, w - left - right, h))
        elif top:
            self.piece(image, (0, 0, iw, top), (x, y, w, top))
            self.piece(image, (0, ih - bottom, iw, bottom), (x, y + h - bottom, w, bottom))
            self.piece(image, (0, top, iw, 1), (x, y + top, w, h - top - bottom))
        else:
            self.piece(image, (0, 0, iw, ih), (x, y, w, h))

    def content_mode(self, image, frame, mode):
        fx, fy, fw, fh = frame
        iw, ih = image.size
        if mode == 0:
            self.draw_in_rect(image, frame)
        elif mode == 1:
            s = min(fw / iw, fh / ih)
            w, h = iw * s, ih * s
            self.draw_in_rect(image, (fx + (fw - w) / 2, fy + (fh - h) / 2, w, h))
        elif mode == 7:
            self.paste(image, int(fx), int(fy))
        else:
            self.paste(image, int(fx + (fw - iw) / 2), int(fy + (fh - ih) / 2))


def text_picture(fonts, text, width, height, x, y, colour):
    """The toolkit's text buffer drawn by the font reference, upright, with coverage as alpha."""
    glyphs = font_reference.Glyphs(os.path.join(fonts, "QuorvaneSans.ttf"), 24.0)
    face = glyphs.face
    scale = face.size.x_scale

    def mulfix(a, b):
        sign = -1 if (a < 0) != (b < 0) else 1
        return sign * ((abs(a) * abs(b) + 0x8000) >> 16)

    ascent = mulfix(face.ascender, scale) / 64.0
    leading = mulfix(face.height - face.ascender + face.descender, scale) / 64.0
    baseline = font_reference.f32(leading + ascent)
    buf = [0] * (width * height)
    font_reference.shadow(buf, font_reference.mask_of(glyphs, text, x + 4, y + 4, width, height, baseline), width,
                          height, y + 4, 0xFF000000, True, 4)
    font_reference.plain(buf, font_reference.mask_of(glyphs, text, x, y, width, height, baseline), width, height,
                         colour)
    picture = Image.new("RGBA", (width, height))
    pixels = picture.load()
    for k, word in enumerate(buf):
        row, column = k // width, k % width
        pixels[column, height - 1 - row] = (word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, word >> 24)
    return picture


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True, help="the resources folder (app/native)")
    parser.add_argument("--press", action="store_true")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    bundle = os.path.join(args.pack, "Quorvane/content_full_zerirad/ui_zerirad/ui.bundle")

    def picture(name):
        return Image.open(os.path.join(bundle, name)).convert("RGBA")

    c = Canvas(rgb(0.12, 0.12, 0.16))
    c.draw_in_rect(picture("panel_nine.png"), (20, 20, 260, 120), 8, 8)
    c.draw_in_rect(picture("bar_three.png"), (300, 20, 200, 20), 10, 0)
    tile = picture("tile_quarters.png")
    c.paste(tile, 520, 20)
    for i, mode in enumerate((0, 1, 7, 4)):
        c.content_mode(tile, (20 + 140 * i, 180, 100, 40), mode)
    c.draw_in_rect(picture("button_pressed.png" if args.press else "button_normal.png"), (20, 260, 120, 40))
    c.paste(text_picture(os.path.join(args.pack, "Fonts"), "Bid and build!", 256, 64, 4, 4, 0xFFFFE080), 200, 250)

    # The scroll view: clipped, shifted by the offset, with the indicator.
    c.clip = (20, 400, 320, 700)
    for i in range(9):
        f = font_reference.f32
        colour = rgb(f(0.2 + f(0.08 * i)), 0.5, f(0.9 - f(0.08 * i)))
        c.fill(20, 400 + 100 * i - 120, 300, 100, colour)
    length = 300 // 6
    x = 20 + 300 - 5
    fraction = 120 / (900 - 300)
    y = min(max(int(400 + (300 - length) * fraction), 404), 400 + 300 - 5)
    grey = rgb(0.5, 0.5, 0.5)
    c.fill(x, y, 5, length, grey, 0.75)
    c.fill(x + 1, y - 1, 3, 1, grey, 0.75)
    c.fill(x + 1, y + length, 3, 1, grey, 0.75)
    c.clip = (0, 0, W, H)

    # The slider at 0.6: the thumb 0.6 x 300 in, the tracks 6 high in the middle of 24.
    thumb = 0.6 * 300
    c.draw_in_rect(picture("slider_minimum.png"), (20, 730 + 9, 305, 6))
    c.draw_in_rect(picture("slider_maximum.png"), (20, 730 + 9, int(thumb + 24 / 2), 6))
    c.paste(picture("slider_thumb.png"), int(20 + thumb), 730)

    c.img.convert("RGB").save(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
