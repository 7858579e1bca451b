#!/usr/bin/env python3
"""Writes the PNG images of the decoder's differential test, with zlib and struct only (so no gamma or colour
space chunk ever appears), and the samples each image holds.

    make_pngs.py <folder>

Every colour type at every depth it allows, plain and Adam7-interlaced; grey and colour images with and without
a colour key; palettes with and without transparency (the transparency list is often shorter than the palette);
sizes from 1 x 1 to 257 x 129. Some images split their data over many IDAT chunks, some carry a tEXt and a pHYs
chunk.

For each image <name>.png the folder gets <name>.samples: every sample of the image row by row, pixel by pixel,
channel by channel (grey; red, green, blue; index; grey, alpha; red, green, blue, alpha), as little-endian
16-bit numbers at the image's own depth. manifest.txt has one line per image:

    name type depth interlaced width height colour-key pixels-per-metre text-key palette-hex alpha-hex

with "-" for an absent text key, palette or alpha list.
"""
import os
import random
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))
SIZES = ((1, 1), (5, 3), (257, 129))
EXTRA_SIZES = ((2, 2), (8, 8), (13, 7), (64, 1), (1, 64), (31, 33), (9, 17))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    """Samples of one row (already flat over channels) as the bytes of a PNG row, without the filter byte."""
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return struct.pack(">%dH" % len(samples), *samples)
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(samples), per_byte):
        group = samples[i:i + per_byte]
        value = 0
        for k in range(per_byte):
            value = (value << depth) | (group[k] if k < len(group) else 0)
        out.append(value)
    return bytes(out)


def scanlines(pixels, width, height, channels, depth, interlaced):
    """The filtered (filter type 0) scanlines of the image, pass by pass when interlaced."""
    out = bytearray()
    passes = ADAM7 if interlaced else ((0, 0, 1, 1),)
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        if not xs:
            continue
        for y in range(y0, height, dy):
            row = []
            for x in xs:
                row.extend(pixels[y][x])
            out.append(0)
            out += pack_row(row, depth)
    return bytes(out)


def make_image(rng, name, colour_type, depth, interlaced, width, height, keyed, with_trns, extras, folder):
    channels = CHANNELS[colour_type]
    maximum = (1 << depth) - 1
    palette = None
    alphas = None
    if colour_type == 3:
        count = rng.randint(1, 1 << depth)
        if rng.random() < 0.3:
            count = 1 << depth
        palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(count)]
        palette[0] = (0, 0, 0)
        palette[-1] = (255, 255, 255)
        if with_trns:
            alphas = [rng.randrange(256) for _ in range(rng.randint(1, count))]
            alphas[0] = 0
        maximum = count - 1

    # Random samples with the extremes mixed in, so scaling mistakes show.
    pixels = []
    for y in range(height):
        if depth == 16:
            flat = list(struct.unpack("<%dH" % (width * channels), rng.randbytes(2 * width * channels)))
        else:
            flat = [b % (maximum + 1) for b in rng.randbytes(width * channels)]
        row = [tuple(flat[x * channels:(x + 1) * channels]) for x in range(width)]
        for _ in range(max(1, width // 5)):
            row[rng.randrange(width)] = tuple([rng.choice((0, maximum))] * channels)
        pixels.append(row)

    key = None
    if keyed:
        # The key is the colour of the first pixel and of a few others, so it really occurs.
        key = pixels[0][0]
        for _ in range(max(1, width * height // 8)):
            pixels[rng.randrange(height)][rng.randrange(width)] = key

    data = bytearray(b"\x89PNG\r\n\x1a\n")
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlaced else 0))
    ppm = 0
    text_key = "-"
    if extras:
        ppm = 2835 + rng.randrange(1000)
        data += chunk(b"pHYs", struct.pack(">IIB", ppm, ppm + 7, 1))
        text_key = "Title"
        data += chunk(b"tEXt", b"Title\x00" + name.encode())
    if palette is not None:
        data += chunk(b"PLTE", b"".join(bytes(p) for p in palette))
        if alphas is not None:
            data += chunk(b"tRNS", bytes(alphas))
    if key is not None:
        if colour_type == 0:
            data += chunk(b"tRNS", struct.pack(">H", key[0]))
        else:
            data += chunk(b"tRNS", struct.pack(">HHH", *key))
    compressed = zlib.compress(scanlines(pixels, width, height, channels, depth, interlaced), 6)
    piece = len(compressed) if rng.random() < 0.5 else rng.randint(1, 97)
    for i in range(0, len(compressed), piece):
        data += chunk(b"IDAT", compressed[i:i + piece])
    data += chunk(b"IEND", b"")

    with open(os.path.join(folder, name + ".png"), "wb") as f:
        f.write(data)
    with open(os.path.join(folder, name + ".samples"), "wb") as f:
        flat = [s for row in pixels for px in row for s in px]
        f.write(struct.pack("<%dH" % len(flat), *flat))
    palette_hex = "".join("%02x%02x%02x" % p for p in palette) if palette else "-"
    alpha_hex = "".join("%02x" % a for a in alphas) if alphas else "-"
    return "%s %d %d %d %d %d %d %d %s %s %s" % (name, colour_type, depth, 1 if interlaced else 0, width, height,
                                                1 if keyed else 0, ppm, text_key, palette_hex, alpha_hex)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240525)
    lines = []
    extra = 0
    serial = 0
    for colour_type in (0, 2, 3, 4, 6):
        for depth in DEPTHS[colour_type]:
            for interlaced in (False, True):
                # Grey and colour: with and without a colour key; palettes: with and without transparency.
                for variant in ((False, True) if colour_type in (0, 2, 3) else (False,)):
                    keyed = variant and colour_type in (0, 2)
                    with_trns = variant and colour_type == 3
                    sizes = SIZES + (EXTRA_SIZES[extra % len(EXTRA_SIZES)],)
                    extra += 1
                    for width, height in sizes:
                        name = "t%d_d%d_%s%s_%dx%d" % (colour_type, depth, "i" if interlaced else "p",
                                                       "_key" if keyed else ("_trns" if with_trns else ""),
                                                       width, height)
                        lines.append(make_image(rng, name, colour_type, depth, interlaced, width, height, keyed,
                                                with_trns, serial % 5 == 0, folder))
                        serial += 1
    with open(os.path.join(folder, "manifest.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
