#!/usr/bin/env python3
"""Copies an MPEG-1 layer III file, setting the intensity-stereo bit of the mode extension in every joint-stereo
frame. The frames stay valid: a decoder then reads the right channel's upper bands as intensity positions."""
import sys

RATES = {0: 44100, 1: 48000, 2: 32000}
KBPS = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]


def main(src, dst):
    data = bytearray(open(src, 'rb').read())
    at = 0
    while at + 4 <= len(data):
        h = int.from_bytes(data[at:at + 4], 'big')
        if (h & 0xFFFE0000) != 0xFFFA0000:
            raise SystemExit('%s: no MPEG-1 layer III frame at %d' % (src, at))
        length = KBPS[(h >> 12) & 15] * 144000 // RATES[(h >> 10) & 3] + ((h >> 9) & 1)
        if (h >> 6) & 3 == 1:
            data[at + 3] |= 0x10
        at += length
    open(dst, 'wb').write(data)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
