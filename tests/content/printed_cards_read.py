#!/usr/bin/python3
"""Reads the default pack's deeds and cards back with tesseract, as a player would read them.

What each picture must say comes from the files the game itself reads, not from the card writer: the rules
pack (pack.bin: every square's name id, group, price, house price and rent row, the decks' cards) and the
language's string table (strings/strings_<locale>.dat). For English, German and French:
  - every deed picture of the deal screens (textures/boards/<locale>/<the square's deed picture>) is headed in
    its language and shows the square's name and its figures: a street its price, its rent alone, with the
    whole group (twice that), with one to four houses and with a hotel, its mortgage value and house price; a
    junction its rent by the junctions owned; a works the two multipliers of the dice; every deed its price and
    mortgage value, and the language's currency sign;
  - four cards of each deck, drawn by the card generator through cardgen (offscreen GL) from the pack's own
    layout and pictures, show their deck's name and their text.
A name or a text is read when the words of the reading hold it with at most one slip in ten letters; a figure
when the reading holds it as a number of its own, or the reading of the deed's right-hand column alone does (a
lone figure against its sign, as "8 €", is sometimes read as a letter among the words).

    printed_cards_read.py CARDGEN NATIVE WORK

Prints one line per fault and "deeds D, cards C, faults F"; exits 1 on a fault.
"""

import concurrent.futures
import os
import re
import struct
import subprocess
import sys
import unicodedata

import numpy as np
from PIL import Image

LOCALES = {"enUS": "eng", "deDE": "deu", "frFR": "fra"}
DEED_TITLE = {"enUS": "Title deed", "deDE": "Besitzurkunde", "frFR": "Titre de propriété"}  # a deed's own language
CURRENCY_ENTRY = {"enUS": 0, "enUK": 1, "frFR": 2, "deDE": 3}
DECK_CARDS = (0, 4, 7, 13)  # the cards of each deck that are read (7 of the first deck is its get-out-of-jail card)
RULES = os.path.join("Quorvane", "content_full_zerirad", "classic", "rules")


class Reader:
    """Little-endian fields of a file, in order."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def string(self):
        n = self.take("h")
        text = self.data[self.at:self.at + n].decode("utf-8")
        self.at += n
        return text


def read_rules(path):
    """The squares and the decks of a rules pack file, as its format lays them out."""
    r = Reader(open(path, "rb").read())
    version = r.take("H")
    r.take("I")
    _, _, did_you_know = r.take("BBB")
    if version > 2:
        r.string()
    currency = r.take("9H")
    for _ in range(9):
        r.string()
    r.take("6I")
    r.take("18I")
    for _ in range(r.take("H")):
        r.string()
        if version > 3:
            r.take("6f")
    if did_you_know:
        r.take("IH")
    r.take("5f")
    rent_count = r.take("I")
    r.take("16i")
    r.take("%di" % r.take("i"))
    r.take("10I")
    squares = []
    for s in range(40):
        name_id, _, group, cost, house_cost = r.take("IIiii")
        rent = list(r.take("%di" % rent_count))
        squares.append({"square": s, "name": name_id, "group": group, "cost": cost, "house": house_cost,
                        "rent": rent, "picture": r.string()})
    cards = r.take("i")
    deck_names = r.take("2I")
    if version > 4:
        r.take("2I")
    decks = []
    for _ in range(2):
        deck = []
        for _ in range(cards):
            text_id, _ = r.take("II")
            r.take("6B")
            kind = r.take("H")
            r.take("ii")
            deck.append({"text": text_id, "type": kind})
        decks.append(deck)
    return squares, deck_names, decks, currency


def read_strings(path):
    """A string pack of version 5: its texts by id."""
    data = open(path, "rb").read()
    count = data[4] << 8 | data[5]
    ids = struct.unpack_from("<%dI" % count, data, 10)
    offsets = struct.unpack_from("<%dI" % count, data, 10 + 4 * count)
    texts = {}
    for i, offset in zip(ids, offsets):
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        texts[i] = data[offset:end].decode("utf-16-le")
    return texts


def letters(text):
    """The text's letters and digits, lower case, accents kept."""
    return "".join(c for c in unicodedata.normalize("NFC", text).casefold() if c.isalnum())


def holds(reading, text):
    """Whether the reading holds the text with at most one slip (a letter missed, added or misread) in ten."""
    want, got = letters(text), letters(reading)
    if not want:
        return False
    # The fewest slips between the text and any stretch of the reading.
    slips = list(range(len(want) + 1))
    best = slips[-1]
    for g in got:
        row = [0]
        for i, w in enumerate(want):
            row.append(min(slips[i] + (w != g), slips[i + 1] + 1, row[i] + 1))
        slips = row
        best = min(best, slips[-1])
    return best <= (len(want) + 9) // 10


def numbers(reading):
    return {int(n) for n in re.findall(r"\d+", reading)}


def long_runs(ink, length):
    """The pixels of runs along each row of ink longer than length."""
    out = np.zeros_like(ink)
    for y, row in enumerate(ink):
        edges = np.flatnonzero(np.diff(np.concatenate(([0], row.astype(np.int8), [0]))))
        for start, end in zip(edges[::2], edges[1::2]):
            if end - start > length:
                out[y, start:end] = True
    return out


def plain(picture, out):
    """The picture as dark letters on white, as OCR reads best, twice its size: each pixel becomes its distance
    from its row's ground, so that light letters on a dark band and dark letters on a light one read alike.
    A row's ground is the commonest colour of all the pixels of the rows about it: a row through the bars of
    big bold letters can hold more ink than ground, and so can most of the rows of a band whose one long word
    fills it ("Wiesenbogen")."""
    rgb = np.asarray(Image.open(picture).convert("RGB")).astype(int)
    packed = rgb[..., 0] << 16 | rgb[..., 1] << 8 | rgb[..., 2]
    ground = np.empty((rgb.shape[0], 1, 3), dtype=int)
    for y in range(rgb.shape[0]):
        colours, counts = np.unique(packed[max(0, y - 8):y + 9], return_counts=True)
        c = colours[counts.argmax()]
        ground[y, 0] = (c >> 16, c >> 8 & 255, c & 255)
    distance = np.abs(rgb - ground).max(axis=-1)
    # Frames and rules are no letters, and a text boxed in by them is read as a picture: runs of ink longer
    # than any letter's stroke go.
    ink = distance > 64
    distance[long_runs(ink, 40) | long_runs(ink.T, 30).T] = 0
    grey = Image.fromarray((255 - np.clip(distance, 0, 255)).astype(np.uint8))
    grey.resize((grey.width * 2, grey.height * 2), Image.LANCZOS).save(out)
    return out


def ocr(pictures, language, work):
    """The readings of the pictures, in their order (None for all when tesseract fails): one run reads them all,
    since its start (the language's models) costs about as much as reading a deed."""
    if not pictures:
        return []
    listing = os.path.join(work, "pictures-%s-%d.txt" % (language, len(pictures)))
    with open(listing, "w", encoding="utf-8") as f:
        f.write("".join(p + "\n" for p in pictures))
    run = subprocess.run(["tesseract", listing, "-", "-l", language, "--psm", "6"], capture_output=True, text=True,
                         env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    # The readings of a listing's pictures are those of each picture alone, with a form feed between two.
    readings = run.stdout.split("\f")
    if run.returncode != 0 or len(readings) != len(pictures):
        return [None] * len(pictures)
    return readings


def deed_figures(sq):
    """The figures a deed shows, by the square's kind."""
    rent = sq["rent"]
    figures = {sq["cost"], sq["cost"] // 2}
    if 1 <= sq["group"] <= 8:
        figures |= {rent[0], 2 * rent[0], rent[1], rent[2], rent[3], rent[4], rent[5], sq["house"]}
    elif sq["group"] == 9:
        figures |= set(rent[:4])
    else:
        figures |= set(rent[:2])
    return figures


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cardgen, native, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    rules = os.path.join(native, RULES)
    squares, deck_names, decks, currency = read_rules(os.path.join(rules, "pack.bin"))
    boards = os.path.join(rules, "textures", "boards")
    # The decks' short names, from the get-out-of-jail cards the layout names after them.
    layout = open(os.path.join(boards, "enUS", "cards.xml"), encoding="utf-8").read()
    prefixes = re.findall(r"<name>(\w+)_getoutjail</name>", layout)
    if len(prefixes) != 2:
        sys.exit("printed_cards_read: the layout names %d get-out-of-jail cards" % len(prefixes))

    jobs = []  # (what, picture, language, the texts it must hold, the figures it must hold)
    for locale, language in LOCALES.items():
        texts = read_strings(os.path.join(rules, "strings", "strings_%s.dat" % locale))
        sign = chr(currency[CURRENCY_ENTRY[locale]] or 0x24)
        for sq in squares:
            if sq["group"] < 1 or not sq["picture"]:
                continue
            jobs.append(("%s %s" % (locale, sq["picture"]), os.path.join(boards, locale, sq["picture"]), language,
                         [DEED_TITLE[locale], texts[sq["name"]], sign], deed_figures(sq)))
        for d, deck in enumerate(decks):
            for c in DECK_CARDS:
                card = deck[c]
                name = "%s_getoutjail" % prefixes[d] if card["type"] == 11 else "%s_%02d" % (prefixes[d], c)
                out = os.path.join(work, "%s-%s.png" % (locale, name))
                jobs.append(("%s %s" % (locale, name), out, language, [texts[deck_names[d]], texts[card["text"]]],
                             set(), (locale, name)))

    def prepare(job):
        """The job's picture as OCR reads it, or a fault."""
        what, picture = job[:2]
        if len(job) > 5:
            locale, name = job[5]
            made = subprocess.run([cardgen, "--pack", native, "--locale", locale, "--card", name, "--out", picture],
                                  capture_output=True, text=True)
            if made.returncode != 0:
                return None, "%s: cardgen failed: %s" % (what, made.stderr.strip())
        if not os.path.exists(picture):
            return None, "%s: no picture %s" % (what, picture)
        return plain(picture, os.path.join(work, what.replace(" ", "-") + "-plain.png")), None

    def read_all(pictures):
        """Each language's pictures read in one run, the languages side by side."""
        by_language = {}
        for k, (picture, language) in enumerate(pictures):
            by_language.setdefault(language, []).append(k)
        readings = [None] * len(pictures)
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(LOCALES)) as pool:
            runs = {language: pool.submit(ocr, [pictures[k][0] for k in ks], language, work)
                    for language, ks in by_language.items()}
            for language, ks in by_language.items():
                for k, reading in zip(ks, runs[language].result()):
                    readings[k] = reading
        return readings

    def judge(job, reading, column):
        what, _, _, wanted, figures = job[:5]
        read = numbers(reading) | numbers(column or "")
        shown = " / ".join(line for line in reading.split("\n") if line.strip())
        # A sign is a letter of its own; a text is read word by word.
        faults = ["%s: \"%s\" is not read (read: %s)" % (what, t, shown)
                  for t in wanted if not (t in reading if len(t) == 1 else holds(reading, t))]
        missing = sorted(figures - read)
        if missing:
            faults.append("%s: the figures %s are not read (read: %s)" % (what, missing, shown))
        return faults

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        prepared = list(pool.map(prepare, jobs))
    results = [[fault] if fault else [] for _, fault in prepared]
    ready = [k for k, (plained, _) in enumerate(prepared) if plained]
    readings = dict(zip(ready, read_all([(prepared[k][0], jobs[k][2]) for k in ready])))
    for k in ready:
        if readings[k] is None:
            results[k] = ["%s: tesseract failed" % jobs[k][0]]
    # A deed whose figures were not all read has its right-hand column read alone.
    columns = []
    for k in ready:
        if readings[k] is not None and jobs[k][4] - numbers(readings[k]):
            column = Image.open(prepared[k][0])
            column = column.crop((column.width * 6 // 10, 0, column.width, column.height))
            column.save(prepared[k][0].replace("-plain.png", "-figures.png"))
            columns.append(k)
    column_readings = dict(zip(columns, read_all([(prepared[k][0].replace("-plain.png", "-figures.png"), jobs[k][2])
                                                  for k in columns])))
    for k in ready:
        if readings[k] is not None:
            results[k] = judge(jobs[k], readings[k], column_readings.get(k))
    faults = [f for r in results for f in r]
    for f in faults:
        print(f)
    deeds = sum(1 for j in jobs if len(j) == 5)
    print("deeds %d, cards %d, faults %d" % (deeds, len(jobs) - deeds, len(faults)))
    sys.exit(1 if faults or not deeds else 0)


if __name__ == "__main__":
    main()
