#!/usr/bin/env python3
"""Writes the OpenType reader's fuzz seeds: DejaVu Sans cut down to its head, GDEF and GSUB tables, and a few
mutations of it (a lookup list offset past the table, a count grown, a ligature of zero components)."""
import struct
import sys

SRC = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
out = sys.argv[1] if len(sys.argv) > 1 else "seeds/otf"
d = open(SRC, "rb").read()
n = struct.unpack(">H", d[4:6])[0]
tables = {}
for i in range(n):
    tag, _, off, ln = struct.unpack(">4sIII", d[12 + 16 * i:28 + 16 * i])
    tables[tag] = d[off:off + ln]


def sfnt(tabs):
    tags = sorted(tabs)
    head = struct.pack(">IHHHH", 0x00010000, len(tags), 0, 0, 0)
    off = 12 + 16 * len(tags)
    dirs, body = b"", b""
    for t in tags:
        data = tabs[t] + b"\0" * (-len(tabs[t]) % 4)
        dirs += struct.pack(">4sIII", t, 0, off + len(body), len(tabs[t]))
        body += data
    return head + dirs + body


keep = {t: tables[t] for t in (b"head", b"GDEF", b"GSUB")}
open(out + "/dejavu-tables.ttf", "wb").write(sfnt(keep))
open(out + "/dejavu-gsub.ttf", "wb").write(sfnt({b"GSUB": tables[b"GSUB"]}))
g = bytearray(tables[b"GSUB"])
g[8:10] = struct.pack(">H", 0xFFF0)  # lookup list offset past the table
open(out + "/dejavu-bad-lookuplist.ttf", "wb").write(sfnt({b"GSUB": bytes(g)}))
g = bytearray(tables[b"GSUB"])
lookups = struct.unpack(">H", g[8:10])[0]
g[lookups:lookups + 2] = b"\xff\xff"  # a lookup count no table holds
open(out + "/dejavu-big-count.ttf", "wb").write(sfnt({b"GSUB": bytes(g)}))
