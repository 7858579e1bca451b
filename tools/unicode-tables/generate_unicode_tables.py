#!/usr/bin/env python3
"""Writes the character tables of the text engine's Unicode services as C++ source.

The tables describe the Basic Multilingual Plane as Unicode 4.0 had it: general categories, blocks, scripts,
bidirectional and line-break classes of the characters assigned by 4.0, case mappings of the characters of 5.2,
and the canonical decompositions and combining classes of the ranges the services handle. The installed
character database is newer, so characters are filtered by their age, a few properties are put back to the
value 4.0 gave them, and classes invented later are mapped to the 4.0 class they split from. Where the text
engine defines a character's property itself (a list of ranges below), that definition is used.

The table layouts have fixed sizes that other code and stored data rely on; the generator fails when the data
does not fill them exactly.

usage: generate_unicode_tables.py <unicode data folder> <output .cpp>
"""

import os
import sys

BMP = 0x10000

# Layout sizes of the generated tables.
CATEGORY_RUNS = 779
CATEGORY_BIT_ARRAYS = 94
BLOCKS = 105
SCRIPT_ENTRIES = 96
COMBINING_ENTRIES = 114
DECOMPOSITIONS = 413
CASE_ENTRIES = 0x0590

CATEGORIES = ['Cn', 'Cc', 'Cf', 'Co', 'Cs', 'Lu', 'Ll', 'Lt', 'Lm', 'Lo', 'Mn', 'Me', 'Mc', 'Nd', 'Nl', 'No', 'Zs',
              'Zl', 'Zp', 'Pd', 'Ps', 'Pe', 'Pc', 'Po', 'Pi', 'Pf', 'Sm', 'Sc', 'Sk', 'So']
BIDI = ['ON', 'L', 'R', 'AN', 'EN', 'AL', 'NSM', 'CS', 'ES', 'ET', 'BN', 'S', 'WS', 'B', 'RLO', 'RLE', 'LRO', 'LRE',
        'PDF']
LINE_BREAK = ['OP', 'CL', 'QU', 'GL', 'NS', 'EX', 'SY', 'IS', 'PR', 'PO', 'NU', 'AL', 'ID', 'IN', 'HY', 'BA', 'BB',
              'B2', 'ZW', 'CM', 'WJ', 'H2', 'H3', 'JL', 'JV', 'JT', 'SA', 'SP', 'PS', 'BK', 'CR', 'LF', 'NL', 'CB',
              'SG', 'AI', 'XX']
# Line-break classes split off after 4.0, by the class their characters had before.
LINE_BREAK_SINCE_40 = {'CP': 'CL', 'CJ': 'NS', 'HL': 'AL', 'ZWJ': 'CM'}
SCRIPTS = {'Inherited': 1, 'Arabic': 2, 'Cyrillic': 12, 'Devanagari': 14, 'Greek': 18, 'Han': 21, 'Hangul': 22,
           'Hebrew': 24, 'Hiragana': 25, 'Katakana': 27, 'Latin': 30, 'Tagalog': 44, 'Thai': 50}
SCRIPT_NAMES = {v: 'kScript' + k for k, v in SCRIPTS.items()}

# General categories as Unicode 4.0 gave them, for characters whose category changed later.
CATEGORY_40 = {}
for c, v in [(0x00A7, 'So'), (0x00B6, 'So'), (0x00AA, 'Ll'), (0x00BA, 'Ll'), (0x0294, 'Ll'), (0x06DE, 'Me'),
             (0x1734, 'Mn'), (0x17B4, 'Cf'), (0x17B5, 'Cf'), (0x180E, 'Zs'), (0x1885, 'Lo'), (0x1886, 'Lo'),
             (0x2071, 'Ll'), (0x207F, 'Ll'), (0x2132, 'So'), (0x2183, 'Nl'), (0x2308, 'Sm'), (0x2309, 'Sm'),
             (0x230A, 'Sm'), (0x230B, 'Sm'), (0x302E, 'Mn'), (0x302F, 'Mn'), (0x30FB, 'Pc'), (0xFF65, 'Pc'),
             (0xA015, 'Lo'), (0xFD3E, 'Ps'), (0xFD3F, 'Pe')]:
    CATEGORY_40[c] = v
for c in range(0x10D0, 0x10F9):  # Georgian letters
    CATEGORY_40[c] = 'Lo'
for c in range(0x13A0, 0x13F5):  # Cherokee letters
    CATEGORY_40[c] = 'Lo'


def fail(message):
    sys.stderr.write('generate_unicode_tables: %s\n' % message)
    sys.exit(1)


def parse_ranges(path):
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(';')]
            bounds = fields[0].split('..')
            first = int(bounds[0], 16)
            last = int(bounds[-1], 16)
            if first >= BMP:
                continue
            yield first, min(last, BMP - 1), fields[1:]


class Database:
    def __init__(self, folder):
        self.age = [None] * BMP
        for first, last, f in parse_ranges(os.path.join(folder, 'DerivedAge.txt')):
            version = tuple(int(x) for x in f[0].split('.'))
            for c in range(first, last + 1):
                self.age[c] = version
        self.category = ['Cn'] * BMP
        self.combining = [0] * BMP
        self.bidi = [None] * BMP
        self.decomposition = {}
        self.upper = {}
        self.lower = {}
        with open(os.path.join(folder, 'UnicodeData.txt'), encoding='utf-8') as f:
            range_first = None
            for line in f:
                fields = line.rstrip('\n').split(';')
                c = int(fields[0], 16)
                if c >= BMP:
                    break
                if fields[1].endswith(', First>'):
                    range_first = c
                    continue
                span = range(range_first, c + 1) if fields[1].endswith(', Last>') else range(c, c + 1)
                for x in span:
                    self.category[x] = fields[2]
                    self.combining[x] = int(fields[3])
                    self.bidi[x] = fields[4]
                if fields[5] and not fields[5].startswith('<'):
                    self.decomposition[c] = [int(x, 16) for x in fields[5].split()]
                if fields[12]:
                    self.upper[c] = int(fields[12], 16)
                if fields[13]:
                    self.lower[c] = int(fields[13], 16)
        self.script = [None] * BMP
        for first, last, f in parse_ranges(os.path.join(folder, 'Scripts.txt')):
            for c in range(first, last + 1):
                self.script[c] = f[0]
        self.line_break = [None] * BMP
        for first, last, f in parse_ranges(os.path.join(folder, 'LineBreak.txt')):
            for c in range(first, last + 1):
                self.line_break[c] = f[0]
        self.blocks = [(first, last, f[0]) for first, last, f in
                       parse_ranges(os.path.join(folder, 'Blocks.txt'))]

    def assigned(self, c, version=(4, 0)):
        return self.age[c] is not None and self.age[c] <= version

    def category_40(self, c):
        if not self.assigned(c):
            return 'Cn'
        return CATEGORY_40.get(c, self.category[c])


# ---------------------------------------------------------------------------------------------------------------
# General categories: runs, two-category runs carrying a bit array where that saves entries.

def plain_runs(cats):
    runs = []
    c = 0
    while c < BMP:
        d = c
        while d + 1 < BMP and cats[d + 1] == cats[c]:
            d += 1
        runs.append([c, d, cats[c]])
        c = d + 1
    return runs


def bit_bytes(first, last):
    return (last - first + 1 + 7) // 8


def partition_categories(runs):
    """Groups the plain runs into exactly CATEGORY_RUNS entries, CATEGORY_BIT_ARRAYS of them two-category runs with
    a bit array. Among the layouts with that many bit arrays the one with the fewest bytes (an entry counted at
    its size of 16 bytes) is chosen; the ends of bit-array runs then become entries of their own, longest first,
    until the entry count is reached."""
    n = len(runs)
    b_max = CATEGORY_BIT_ARRAYS
    entry_cost = 16
    inf = float('inf')
    # Candidate bit-array groups starting at each run: (last run index, bytes).
    groups = []
    for k in range(n):
        g = []
        cats = {runs[k][2]}
        m = k + 1
        while m < n:
            if runs[m][2] not in cats:
                if len(cats) == 2:
                    break
                cats.add(runs[m][2])
            g.append((m, bit_bytes(runs[k][0], runs[m][1])))
            m += 1
        groups.append(g)
    cost = [None] * (n + 1)
    choice = [None] * (n + 1)
    cost[n] = [0] + [inf] * b_max
    choice[n] = [None] * (b_max + 1)
    for k in range(n - 1, -1, -1):
        nxt = cost[k + 1]
        ck = [x + entry_cost for x in nxt]
        chk = [k] * (b_max + 1)
        for m, nbytes in groups[k]:
            cm = cost[m + 1]
            add = entry_cost + nbytes
            for b in range(1, b_max + 1):
                v = cm[b - 1] + add
                if v < ck[b]:
                    ck[b] = v
                    chk[b] = m
        cost[k] = ck
        choice[k] = chk
    if cost[0][b_max] == inf:
        fail('no category layout with %d bit arrays' % b_max)
    entries = []  # [first run, last run]
    k, b = 0, b_max
    while k < n:
        m = choice[k][b]
        entries.append([k, m])
        if m != k:
            b -= 1
        k = m + 1

    def two_category(e):
        return e[1] > e[0]

    while len(entries) < CATEGORY_RUNS:
        best = None
        for i, e in enumerate(entries):
            if e[1] - e[0] < 2:
                continue  # splitting would leave one category
            for side, r in ((0, e[0]), (1, e[1])):
                length = runs[r][1] - runs[r][0] + 1
                key = (-length, runs[r][0])
                if best is None or key < best[0]:
                    best = (key, i, side)
        if best is None:
            fail('cannot spread the categories over %d entries' % CATEGORY_RUNS)
        _, i, side = best
        e = entries[i]
        if side == 0:
            entries[i:i + 1] = [[e[0], e[0]], [e[0] + 1, e[1]]]
        else:
            entries[i:i + 1] = [[e[0], e[1] - 1], [e[1], e[1]]]
    if len(entries) > CATEGORY_RUNS:
        fail('the categories need more than %d entries' % CATEGORY_RUNS)
    table = []
    for first, last in entries:
        start = runs[first][0]
        end = runs[last][1]
        c0 = runs[first][2]
        if two_category([first, last]):
            c1 = next(runs[r][2] for r in range(first, last + 1) if runs[r][2] != c0)
            bits = [0] * bit_bytes(start, end)
            for r in range(first, last + 1):
                if runs[r][2] == c1:
                    for c in range(runs[r][0], runs[r][1] + 1):
                        i = c - start
                        bits[i >> 3] |= 1 << (i & 7)
            table.append((start, c0, c1, bits))
        else:
            table.append((start, c0, c0, None))
    if sum(1 for t in table if t[3] is not None) != CATEGORY_BIT_ARRAYS:
        fail('bit-array count differs')
    return table


# ---------------------------------------------------------------------------------------------------------------

def blocks_40(db):
    out = []
    for first, last, name in db.blocks:
        if any(db.assigned(c) for c in range(first, last + 1)):
            out.append((first, last - first + 1, len(out) + 1, name))
    if len(out) != BLOCKS:
        fail('%d blocks hold a character of 4.0, expected %d' % (len(out), BLOCKS))
    return out


def scripts_40(db):
    block_of = [0] * BMP
    for i, (first, last, _) in enumerate(db.blocks):
        for c in range(first, last + 1):
            block_of[c] = i + 1
    script = [None] * BMP
    for c in range(BMP):
        if db.assigned(c) and db.script[c] in SCRIPTS:
            script[c] = SCRIPTS[db.script[c]]
    # Assignments of 4.0 that later versions changed: the Hebrew points and the Hangul tone marks were inherited
    # marks, the Cyrillic titlo marks Cyrillic, the enclosing millions signs inherited, micro sign Greek, and the
    # marks added to Combining Diacritical Marks by 4.0 had no script yet.
    script[0x00B5] = SCRIPTS['Greek']
    for c in range(0x0350, 0x0360):
        script[c] = None
    for c in range(0x0483, 0x0487):
        script[c] = SCRIPTS['Cyrillic']
    for c in (0x0488, 0x0489):
        script[c] = SCRIPTS['Inherited']
    for c in range(0x0591, 0x05C8):
        if db.assigned(c):
            script[c] = SCRIPTS['Inherited'] if db.category_40(c) == 'Mn' else None
    for c in (0x302E, 0x302F):
        script[c] = SCRIPTS['Inherited']
    # Runs of one script; a run goes on over characters 4.0 had not assigned yet within the same block.
    out = []
    c = 0
    while c < BMP:
        if script[c] is None:
            c += 1
            continue
        d = c
        while d + 1 < BMP and script[d + 1] == script[c]:
            d += 1
        if out and out[-1][2] == script[c]:
            first, count, _ = out[-1]
            end = first + count
            if block_of[end - 1] == block_of[c] and not any(db.assigned(x) for x in range(end, c)):
                out[-1] = (first, d + 1 - first, script[c])
                c = d + 1
                continue
        out.append((c, d - c + 1, script[c]))
        c = d + 1
    if len(out) != SCRIPT_ENTRIES:
        fail('%d script entries, expected %d' % (len(out), SCRIPT_ENTRIES))
    return out


COMBINING_RANGES = [(0x0300, 0x036F), (0x0483, 0x0486), (0x0591, 0x05C7), (0x0610, 0x0615), (0x064B, 0x065E),
                    (0x0670, 0x0670), (0x06D6, 0x06ED), (0x093C, 0x093C), (0x094D, 0x094D), (0x0951, 0x0954),
                    (0x0E38, 0x0E39), (0x0E48, 0x0E4B), (0x1DC0, 0x1DC3), (0x20D0, 0x20EB), (0x302A, 0x302F),
                    (0x3099, 0x309A)]


def combining_classes(db):
    out = []
    for first, last in COMBINING_RANGES:
        for c in range(first, last + 1):
            if c in (0x034F, 0x05BA):
                continue
            cls = db.combining[c]
            if not cls:
                continue
            if out and out[-1][0] + out[-1][1] == c and out[-1][2] == cls and out[-1][1] < 255:
                out[-1][1] += 1
            else:
                out.append([c, 1, cls])
    if len(out) != COMBINING_ENTRIES:
        fail('%d combining-class entries, expected %d' % (len(out), COMBINING_ENTRIES))
    return out


DECOMPOSITION_RANGES = [(0x00C0, 0x024F), (0x0344, 0x0344), (0x0385, 0x03D4), (0x0400, 0x04FF), (0x0622, 0x0626),
                        (0x06C0, 0x06C0), (0x06C2, 0x06C2), (0x06D3, 0x06D3), (0x0929, 0x0929), (0x0931, 0x0931),
                        (0x0934, 0x0934), (0x0958, 0x095F), (0x219A, 0x219B), (0x21AE, 0x21AE), (0x21CD, 0x21CF),
                        (0x2204, 0x2204), (0x3040, 0x30FF)]


def decompositions(db):
    table = {}
    for first, last in DECOMPOSITION_RANGES:
        for c in range(first, last + 1):
            d = db.decomposition.get(c)
            if d and len(d) == 2 and db.assigned(c):
                table[c] = d
    # ANGSTROM SIGN decomposes to a single letter; the table keeps that letter's own decomposition.
    table[0x212B] = [0x0041, 0x030A]
    if len(table) != DECOMPOSITIONS:
        fail('%d decompositions, expected %d' % (len(table), DECOMPOSITIONS))
    return sorted((c, d[0], d[1]) for c, d in table.items())


def case_tables(db):
    upper = [0] * CASE_ENTRIES
    lower = [0] * CASE_ENTRIES
    v52 = (5, 2)
    for c in range(CASE_ENTRIES):
        if not db.assigned(c, v52):
            continue
        u = db.upper.get(c)
        if u is not None and db.assigned(u, v52):
            upper[c] = u
        lw = db.lower.get(c)
        if lw is not None and db.assigned(lw, v52):
            lower[c] = lw
    return upper, lower


def bidi_latin1(db):
    out = []
    for c in range(0x100):
        out.append(db.bidi[c])
    # The classes the text engine defines for these characters.
    for c in range(0x00, 0x09):
        out[c] = 'BN'
    out[0x09], out[0x0A], out[0x0B], out[0x0C], out[0x0D] = 'S', 'B', 'S', 'WS', 'B'
    for c in (0x1C, 0x1D, 0x1E):
        out[c] = 'B'
    out[0x1F], out[0x85], out[0xA0], out[0xAD] = 'S', 'B', 'CS', 'BN'
    for c in range(0x30, 0x3A):
        out[c] = 'EN'
    out[0x2B] = out[0x2D] = 'ES'
    out[0x23] = out[0x24] = out[0x25] = 'ET'
    out[0x2C] = out[0x2E] = out[0x2F] = out[0x3A] = 'CS'
    return out


def bidi_arabic():
    out = ['AL'] * 0x100
    out[0x0C] = 'CS'
    out[0x0E] = out[0x0F] = 'ON'
    spans = [(0x10, 0x15, 'NSM'), (0x4B, 0x5E, 'NSM'), (0x60, 0x69, 'AN'), (0x6A, 0x6A, 'ET'), (0x6B, 0x6C, 'AN'),
             (0x70, 0x70, 'NSM'), (0xD6, 0xDC, 'NSM'), (0xDE, 0xE4, 'NSM'), (0xE7, 0xE8, 'NSM'),
             (0xE9, 0xE9, 'ON'), (0xEA, 0xED, 'NSM'), (0xF0, 0xF9, 'EN')]
    for first, last, cls in spans:
        for c in range(first, last + 1):
            out[c] = cls
    return out


def line_break_table(db, first, last, fixed=None, rule=None):
    out = []
    for c in range(first, last + 1):
        if rule:
            cls = rule(c)
        elif not db.assigned(c):
            cls = 'XX'
        else:
            cls = db.line_break[c] or 'XX'
            cls = LINE_BREAK_SINCE_40.get(cls, cls)
        if fixed and c in fixed:
            cls = fixed[c]
        if cls not in LINE_BREAK:
            fail('U+%04X has line-break class %s, which 4.0 did not have' % (c, cls))
        out.append(cls)
    return out


def thai_line_break(db):
    def rule(c):
        if not db.assigned(c):
            return 'XX'
        cat = db.category_40(c)
        if c == 0x0E3F:
            return 'PR'
        if c == 0x0E4F:
            return 'AL'
        if c in (0x0E5A, 0x0E5B):
            return 'BA'
        if cat == 'Nd':
            return 'NU'
        if cat in ('Mn', 'Mc'):
            return 'CM'
        return 'SA'
    return rule


# ---------------------------------------------------------------------------------------------------------------

def c_array(values, per_line, fmt):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append('    ' + ', '.join(fmt(v) for v in values[i:i + per_line]) + ',')
    return '\n'.join(lines)


def main():
    if len(sys.argv) != 3:
        fail('usage: generate_unicode_tables.py <unicode data folder> <output .cpp>')
    db = Database(sys.argv[1])

    cats = [db.category_40(c) for c in range(BMP)]
    categories = partition_categories(plain_runs(cats))
    blocks = blocks_40(db)
    scripts = scripts_40(db)
    combining = combining_classes(db)
    nfd = decompositions(db)
    upper, lower = case_tables(db)
    bidi256 = bidi_latin1(db)
    bidi_ar = bidi_arabic()
    lb256 = line_break_table(db, 0x0000, 0x00FF, {0x000B: 'CM'})
    lb_hk = line_break_table(db, 0x3000, 0x30FF)
    lb_hf = line_break_table(db, 0xFF00, 0xFFFF, {0xFFFE: 'ZW', 0xFFFF: 'ZW'})
    lb_gp = line_break_table(db, 0x2000, 0x2061)
    lb_thai = line_break_table(db, 0x0E00, 0x0E5B, rule=thai_line_break(db))
    lb_deva = line_break_table(db, 0x0900, 0x097D)

    out = []
    w = out.append
    w('// Generated by tools/unicode-tables/generate_unicode_tables.py from the Unicode character database.')
    w('// Do not edit.')
    w('#include "text/unicode/UnicodeChar.h"')
    w('#include "text/unicode/UnicodeTransform.h"')
    w('')
    w('namespace Qel::Text {')
    w('')
    w('namespace {')
    for start, c0, c1, bits in categories:
        if bits is not None:
            w('const uint8_t cc_bitarray_%04x[] = {%s};' % (start, ', '.join('0x%02x' % b for b in bits)))
    w('}  // namespace')
    w('')
    w('const CharCategoryInfo gCharCategoryTable[] = {')
    for start, c0, c1, bits in categories:
        ptr = 'cc_bitarray_%04x' % start if bits is not None else 'nullptr'
        w('    {0x%04X, kCharCategory%s, kCharCategory%s, %s},' % (start, c0, c1, ptr))
    w('};')
    w('const uint32_t gnCharCategoryTableCount = %d;' % len(categories))
    w('')
    w('const BlockTableEntry gBlockTableEntryArray[] = {')
    for first, count, ident, name in blocks:
        w('    {0x%04X, %d, %d},  // %s' % (first, count, ident, name))
    w('};')
    w('const uint32_t gnBlockTableEntryArrayCount = %d;' % len(blocks))
    w('')
    w('const ScriptTableEntry gScriptTableEntryArray[] = {')
    for first, count, script in scripts:
        w('    {0x%04X, %d, %s},' % (first, count, SCRIPT_NAMES[script]))
    w('};')
    w('const uint32_t gnScriptTableEntryArrayCount = %d;' % len(scripts))
    w('')
    w('const CombiningClassEntry gCombiningClassEntryArray[] = {')
    w(c_array(combining, 6, lambda e: '{0x%04X, %d, %d}' % tuple(e)))
    w('};')
    w('const uint32_t gnCombiningClassEntryArrayCount = %d;' % len(combining))
    w('')
    w('const BidiClass gBidiClassTable256[256] = {')
    w(c_array(bidi256, 8, lambda v: 'kBidiClass%s' % v))
    w('};')
    w('const BidiClass gArabicBidiClassTable256[256] = {')
    w(c_array(bidi_ar, 8, lambda v: 'kBidiClass%s' % v))
    w('};')
    w('')
    for name, table in (('gLineBreakCategoryTable256', lb256), ('gLineBreakCategoryTableHK', lb_hk),
                        ('gLineBreakCategoryTableHF', lb_hf), ('gLineBreakCategoryTableGP', lb_gp),
                        ('gLineBreakCategoryTableThai', lb_thai),
                        ('gLineBreakCategoryTableDevanagari', lb_deva)):
        w('const int8_t %s[%d] = {' % (name, len(table)))
        w(c_array(table, 8, lambda v: 'kLB%s' % v))
        w('};')
    w('')
    w('const NFDEntry gNFDEntryArray[] = {')
    w(c_array(nfd, 4, lambda e: '{0x%04X, 0x%04X, 0x%04X}' % e))
    w('};')
    w('const uint32_t gnNFDEntryArrayCount = %d;' % len(nfd))
    w('')
    w('const char16_t gUpperCaseTable[%d] = {' % CASE_ENTRIES)
    w(c_array(upper, 12, lambda v: '0x%04X' % v))
    w('};')
    w('const char16_t gLowerCaseTable[%d] = {' % CASE_ENTRIES)
    w(c_array(lower, 12, lambda v: '0x%04X' % v))
    w('};')
    w('')
    w('}  // namespace Qel::Text')
    text = '\n'.join(out) + '\n'
    tmp = sys.argv[2] + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, sys.argv[2])


if __name__ == '__main__':
    main()
