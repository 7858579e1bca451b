/*
 * Copies glyphs for chosen characters from one TrueType font into another, scaled to the target's
 * units per em. Both fonts are first decoded into per-glyph arrays and character maps; the wanted
 * source glyphs and the components they refer to then get numbers after the target's last glyph.
 * Each outline is rewritten without instructions and appended, so the target's existing glyph
 * numbers stay valid. Finally glyf, loca, hmtx and cmap are built anew, and the header fields that
 * depend on them are changed to match.
 */
#include "content/fonts/GlyphMerge.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Quorvane::Content::Fonts {

namespace {

// The three vectors run parallel, indexed by glyph number. AddMissingGlyphs appends to all of them
// but leaves count alone, since it is the base of the new numbers.
struct Glyphs {
    uint16_t unitsPerEm = 0;
    uint16_t count = 0;
    std::vector<Bytes> outlines;  // glyph data, empty for a glyph without contours
    std::vector<uint16_t> advance;
    std::vector<int16_t> lsb;
};

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, const char* message) {
    error = message;
    return false;
}

bool ReadGlyphs(const Sfnt& font, Glyphs& g, std::string& error) {
    const Bytes *head = font.Find(Tag("head")), *maxp = font.Find(Tag("maxp")), *loca = font.Find(Tag("loca")),
                *glyf = font.Find(Tag("glyf")), *hhea = font.Find(Tag("hhea")), *hmtx = font.Find(Tag("hmtx"));
    if (!head || !maxp || !loca || !glyf || !hhea || !hmtx) return Fail(error, "a glyph table is missing");
    // These sizes cover the fixed offsets read below. AddMissingGlyphs reads and writes head, hhea
    // and maxp at fixed offsets without checking again, so it relies on this test.
    if (head->size() < 54 || maxp->size() < 6 || hhea->size() < 36) return Fail(error, "a header table is short");
    g.unitsPerEm = GetU16(head->data() + 18);
    // Value 1 means loca holds 32-bit byte offsets. Otherwise it holds 16-bit offsets divided by
    // two, hence the doubling below: a stored 100 is byte 200.
    const bool longLoca = GetS16(head->data() + 50) == 1;
    g.count = GetU16(maxp->data() + 4);
    // One entry more than there are glyphs, because a glyph ends where the next one starts. Two
    // equal entries make an empty outline.
    const size_t entries = size_t(g.count) + 1;
    if (loca->size() < entries * (longLoca ? 4 : 2)) return Fail(error, "loca is short");
    g.outlines.resize(g.count);
    for (uint16_t i = 0; i < g.count; ++i) {
        const uint32_t a = longLoca ? GetU32(loca->data() + 4 * i) : 2u * GetU16(loca->data() + 2 * i);
        const uint32_t b = longLoca ? GetU32(loca->data() + 4 * (i + 1)) : 2u * GetU16(loca->data() + 2 * (i + 1));
        if (b < a || b > glyf->size()) return Fail(error, "a glyph lies outside glyf");
        g.outlines[i].assign(glyf->begin() + a, glyf->begin() + b);
    }
    // Glyphs from longMetrics on store only a bearing and share the last long advance. With 5
    // glyphs and 3 long metrics the table needs 3 * 4 + 2 * 2 = 16 bytes, and glyphs 3 and 4 use
    // advance[2]. Zero is refused because there would be no advance to share.
    const uint16_t longMetrics = GetU16(hhea->data() + 34);
    if (longMetrics == 0 || longMetrics > g.count ||
        hmtx->size() < 4 * size_t(longMetrics) + 2 * size_t(g.count - longMetrics))
        return Fail(error, "hmtx is short");
    g.advance.resize(g.count);
    g.lsb.resize(g.count);
    for (uint16_t i = 0; i < g.count; ++i) {
        if (i < longMetrics) {
            g.advance[i] = GetU16(hmtx->data() + 4 * i);
            g.lsb[i] = GetS16(hmtx->data() + 4 * i + 2);
        } else {
            g.advance[i] = g.advance[longMetrics - 1];
            g.lsb[i] = GetS16(hmtx->data() + 4 * longMetrics + 2 * (i - longMetrics));
        }
    }
    return true;
}

// Rounds to the nearest unit, halves away from zero: from 2048 to 1000 units per em, 100 becomes
// 49.
int16_t Scale(int32_t v, double scale) {
    return static_cast<int16_t>(std::lround(v * scale));
}

// A simple glyph with every coordinate scaled, its instructions dropped and its box measured again.
bool ScaleSimple(const Bytes& in, double scale, Bytes& out, std::string& error) {
    // The caller passes only data of at least 10 bytes, the size of the glyph header, with a
    // contour count that is not negative.
    const uint8_t* p = in.data();
    const size_t size = in.size();
    const int16_t contours = GetS16(p);
    size_t at = 10;
    if (at + 2 * size_t(contours) + 2 > size) return Fail(error, "a glyph's contour list is short");
    std::vector<uint16_t> ends(contours);
    for (int i = 0; i < contours; ++i) ends[i] = GetU16(p + at + 2 * i);
    at += 2 * size_t(contours);
    const uint16_t instructions = GetU16(p + at);
    at += 2 + instructions;
    // Each entry is the index of a contour's last point, so ends of 3 and 7 mean 8 points. An
    // instruction length that runs past the data is caught by the size test in the flag loop.
    const size_t points = contours ? size_t(ends.back()) + 1 : 0;
    std::vector<uint8_t> flags;
    while (flags.size() < points) {
        if (at >= size) return Fail(error, "a glyph's flags are short");
        const uint8_t f = p[at++];
        flags.push_back(f);
        if (f & 0x08) {
            if (at >= size) return Fail(error, "a glyph's flags are short");
            // Bit 0x08 says the next byte counts further copies of the flag: 0x09 followed by 3
            // stands for four points. Copies beyond the point count are cut off.
            for (uint8_t r = p[at++]; r && flags.size() < points; --r) flags.push_back(f);
        }
    }
    std::vector<int32_t> xs(points), ys(points);
    // All x deltas are stored before all y deltas, in the same coding but with different flag
    // bits.
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis ? 0x04 : 0x02, sameBit = axis ? 0x20 : 0x10;
        int32_t v = 0;
        for (size_t i = 0; i < points; ++i) {
            const uint8_t f = flags[i];
            // With the short bit set, one byte holds the size and the same bit its sign (set is
            // positive). Without it, the same bit means no change and no bytes, and otherwise a
            // signed 16-bit delta follows. The running sum turns deltas into absolute positions.
            if (f & shortBit) {
                if (at >= size) return Fail(error, "a glyph's coordinates are short");
                v += (f & sameBit) ? p[at] : -int32_t(p[at]);
                ++at;
            } else if (!(f & sameBit)) {
                if (at + 2 > size) return Fail(error, "a glyph's coordinates are short");
                v += GetS16(p + at);
                at += 2;
            }
            (axis ? ys : xs)[i] = v;
        }
    }
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::vector<int16_t> sx(points), sy(points);
    // Absolute positions are scaled, not deltas, so rounding errors cannot add up along the
    // outline. At scale 0.5, points at 1, 2, 3, 4 become 1, 1, 2, 2; rounding each delta of 1
    // would give 1, 2, 3, 4.
    for (size_t i = 0; i < points; ++i) {
        sx[i] = Scale(xs[i], scale);
        sy[i] = Scale(ys[i], scale);
        if (i == 0 || sx[i] < xMin) xMin = sx[i];
        if (i == 0 || sx[i] > xMax) xMax = sx[i];
        if (i == 0 || sy[i] < yMin) yMin = sy[i];
        if (i == 0 || sy[i] > yMax) yMax = sy[i];
    }
    out.clear();
    PutU16(out, static_cast<uint16_t>(contours));
    for (int16_t v : {xMin, yMin, xMax, yMax}) PutU16(out, static_cast<uint16_t>(v));
    for (uint16_t e : ends) PutU16(out, e);
    // No instructions: the source's would depend on its own control values and functions, which
    // are not copied to the target.
    PutU16(out, 0);
    Bytes xBytes, yBytes;
    int16_t px = 0, py = 0;
    for (size_t i = 0; i < points; ++i) {
        // Only the on-curve bit survives. The size and sign bits are chosen again because scaling
        // changes the deltas, and with no repeat bit every point gets its own flag byte.
        uint8_t f = flags[i] & 0x01;
        const int32_t dx = sx[i] - px, dy = sy[i] - py;
        if (dx == 0) {
            f |= 0x10;
        } else if (dx > -256 && dx < 256) {
            // A delta of 30 sets 0x12 and stores 30, -30 sets 0x02 and stores 30, and 300 sets
            // neither bit and takes two bytes.
            f |= 0x02 | (dx > 0 ? 0x10 : 0);
            xBytes.push_back(static_cast<uint8_t>(dx > 0 ? dx : -dx));
        } else {
            PutU16(xBytes, static_cast<uint16_t>(dx));
        }
        if (dy == 0) {
            f |= 0x20;
        } else if (dy > -256 && dy < 256) {
            f |= 0x04 | (dy > 0 ? 0x20 : 0);
            yBytes.push_back(static_cast<uint8_t>(dy > 0 ? dy : -dy));
        } else {
            PutU16(yBytes, static_cast<uint16_t>(dy));
        }
        out.push_back(f);
        px = sx[i];
        py = sy[i];
    }
    out.insert(out.end(), xBytes.begin(), xBytes.end());
    out.insert(out.end(), yBytes.begin(), yBytes.end());
    return true;
}

// The components a composite glyph refers to.
bool Components(const Bytes& in, std::vector<uint16_t>& ids, std::string& error) {
    size_t at = 10;
    for (;;) {
        if (at + 4 > in.size()) return Fail(error, "a composite glyph is short");
        const uint16_t flags = GetU16(in.data() + at);
        ids.push_back(GetU16(in.data() + at + 2));
        // Steps over the two arguments (words if 0x0001 is set) and the optional scale or matrix;
        // 0x0020 says another component follows. The same component may be listed twice, which the
        // caller's take ignores.
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008) at += 2;
        if (flags & 0x0040) at += 4;
        if (flags & 0x0080) at += 8;
        if (!(flags & 0x0020)) return true;
    }
}

// A composite glyph with its components renumbered, its offsets scaled and its instructions dropped.
bool ScaleComposite(const Bytes& in, double scale, const std::map<uint16_t, uint16_t>& ids, Bytes& out,
                    std::string& error) {
    out.clear();
    PutU16(out, GetU16(in.data()));
    // The box is scaled from the stored one rather than measured from the components, unlike in
    // ScaleSimple.
    for (int i = 0; i < 4; ++i) PutU16(out, static_cast<uint16_t>(Scale(GetS16(in.data() + 2 + 2 * i), scale)));
    size_t at = 10;
    for (;;) {
        if (at + 4 > in.size()) return Fail(error, "a composite glyph is short");
        const uint16_t flags = GetU16(in.data() + at);
        // The caller has put every component into ids through Components before this runs; at()
        // would throw for one that is absent.
        const uint16_t glyph = ids.at(GetU16(in.data() + at + 2));
        // Clears the bit that announces instructions after the last component, because the loop
        // returns there without copying them.
        PutU16(out, static_cast<uint16_t>(flags & ~0x0100));
        PutU16(out, glyph);
        at += 4;
        const bool words = flags & 0x0001, offsets = flags & 0x0002;
        if (at + (words ? 4 : 2) > in.size()) return Fail(error, "a composite glyph is short");
        if (words) {
            for (int i = 0; i < 2; ++i) {
                const uint16_t v = GetU16(in.data() + at + 2 * i);
                // Without 0x0002 the arguments are point numbers, not distances. They stay as they
                // are, since ScaleSimple keeps the number and order of points.
                PutU16(out, offsets ? static_cast<uint16_t>(Scale(static_cast<int16_t>(v), scale)) : v);
            }
            at += 4;
        } else {
            for (int i = 0; i < 2; ++i) {
                const uint8_t v = in[at + i];
                out.push_back(offsets ? static_cast<uint8_t>(Scale(static_cast<int8_t>(v), scale)) : v);
            }
            at += 2;
        }
        // The scale or matrix holds ratios that do not depend on the units per em, so its bytes
        // are copied unchanged.
        size_t transform = 0;
        if (flags & 0x0008) transform = 2;
        if (flags & 0x0040) transform = 4;
        if (flags & 0x0080) transform = 8;
        if (at + transform > in.size()) return Fail(error, "a composite glyph is short");
        out.insert(out.end(), in.begin() + at, in.begin() + at + transform);
        at += transform;
        if (!(flags & 0x0020)) return true;
    }
}

// Writes the same runs twice: as format 4 for the characters below 0xFFFF and as format 12 for all
// of them. The ordered map yields the runs in ascending order, as both formats require. Empty
// bytes mean failure, with error set.
Bytes BuildCmap(const std::map<uint32_t, uint16_t>& map, std::string& error) {
    // Runs of consecutive characters on consecutive glyphs.
    struct Run {
        uint32_t first, last;
        uint16_t glyph;
    };
    std::vector<Run> runs;
    for (const auto& [c, g] : map) {
        // Glyph 0 stands for a missing character, so it gets no entry and ends the current run.
        if (!g) continue;
        // A run goes on only while character and glyph both rise by one: A, B, C on glyphs 10, 11,
        // 20 give the run A to B from 10 and a second run for C.
        if (!runs.empty() && runs.back().last + 1 == c && runs.back().glyph + (c - runs.back().first) == g)
            runs.back().last = c;
        else
            runs.push_back({c, c, g});
    }
    // 0xFFFF is kept for the closing segment, so a run from 0xFFF0 to 0x10005 is cut here to end
    // at 0xFFFE. Format 12 still gets it whole.
    std::vector<Run> bmp;
    for (const Run& r : runs)
        if (r.first < 0xFFFF) bmp.push_back({r.first, std::min<uint32_t>(r.last, 0xFFFE), r.glyph});
    const uint16_t segments = static_cast<uint16_t>(bmp.size() + 1);
    // Ends as the base-2 logarithm of segments, rounded down, for the header's binary search
    // fields. With 5 segments it is 2, the search range is 8 and the remainder 10 - 8 = 2.
    uint16_t selector = 0;
    while ((2u << selector) <= segments) ++selector;
    Bytes f4;
    PutU16(f4, 4);
    PutU16(f4, 0);  // length, below
    PutU16(f4, 0);
    PutU16(f4, static_cast<uint16_t>(2 * segments));
    PutU16(f4, static_cast<uint16_t>(2u << selector));
    PutU16(f4, selector);
    PutU16(f4, static_cast<uint16_t>(2 * segments - (2u << selector)));
    for (const Run& r : bmp) PutU16(f4, static_cast<uint16_t>(r.last));
    PutU16(f4, 0xFFFF);
    PutU16(f4, 0);
    for (const Run& r : bmp) PutU16(f4, static_cast<uint16_t>(r.first));
    PutU16(f4, 0xFFFF);
    // Deltas work modulo 65536. For a run from 65 on glyph 10 the delta is stored as 65481, and
    // character 66 gives 66 + 65481 - 65536 = 11.
    for (const Run& r : bmp) PutU16(f4, static_cast<uint16_t>(r.glyph - r.first));
    // The closing segment's delta: 0xFFFF + 1 wraps to glyph 0.
    PutU16(f4, 1);
    // Zero offsets tell readers to use the delta alone, without a glyph array.
    for (size_t i = 0; i < segments; ++i) PutU16(f4, 0);
    // The length field has 16 bits. The table takes 16 bytes plus 8 per segment, so 8189 segments,
    // the closing one included, are the most that fit.
    if (f4.size() > 0xFFFF) {
        error = "the character map has too many runs for format 4";
        return {};
    }
    SetU16(f4.data() + 2, static_cast<uint16_t>(f4.size()));
    Bytes f12;
    PutU16(f12, 12);
    PutU16(f12, 0);
    PutU32(f12, static_cast<uint32_t>(16 + 12 * runs.size()));
    PutU32(f12, 0);
    PutU32(f12, static_cast<uint32_t>(runs.size()));
    for (const Run& r : runs) {
        PutU32(f12, r.first);
        PutU32(f12, r.last);
        PutU32(f12, r.glyph);
    }
    // The 4-byte header and two 8-byte records make 20 bytes, so format 4 starts at 20 and format
    // 12 right after it. The records must stay sorted by platform and encoding: 3/1 before 3/10.
    Bytes cmap;
    PutU16(cmap, 0);
    PutU16(cmap, 2);
    PutU16(cmap, 3);
    PutU16(cmap, 1);
    PutU32(cmap, 20);
    PutU16(cmap, 3);
    PutU16(cmap, 10);
    PutU32(cmap, static_cast<uint32_t>(20 + f4.size()));
    cmap.insert(cmap.end(), f4.begin(), f4.end());
    cmap.insert(cmap.end(), f12.begin(), f12.end());
    return cmap;
}

}  // namespace

// Returns how many characters were mapped, which may be 0, or -1 with error set. After -1 the
// target must be discarded, since the character map is built when other tables have already
// changed. With replace, the old glyph keeps its number and data but loses this character.
int AddMissingGlyphs(Sfnt& target, const Sfnt& source, const std::vector<uint32_t>& codePoints, std::string& error,
                     bool replace) {
    Glyphs t, s;
    std::map<uint32_t, uint16_t> tmap, smap;
    if (!ReadGlyphs(target, t, error) || !ReadGlyphs(source, s, error) || !ReadUnicodeCmap(target, tmap, error) ||
        !ReadUnicodeCmap(source, smap, error))
        return -1;
    const double scale = double(t.unitsPerEm) / double(s.unitsPerEm);

    // New glyph numbers: the characters' glyphs in character order, then the components they need.
    std::map<uint16_t, uint16_t> ids;
    // order[i] is the source glyph that becomes target glyph t.count + i. With 100 glyphs in the
    // target, the first one taken becomes 100 and the next 101; taking a glyph again changes
    // nothing.
    std::vector<uint16_t> order;
    auto take = [&](uint16_t g) {
        if (ids.count(g)) return;
        ids[g] = static_cast<uint16_t>(t.count + order.size());
        order.push_back(g);
    };
    std::vector<std::pair<uint32_t, uint16_t>> added;
    for (uint32_t c : codePoints) {
        auto have = tmap.find(c);
        auto from = smap.find(c);
        // A character the source lacks is skipped, not treated as an error.
        if ((!replace && have != tmap.end() && have->second) || from == smap.end() || !from->second) continue;
        if (from->second >= s.count) return error = "the source maps a character past its glyphs", -1;
        take(from->second);
        // Characters that share a source glyph also share the new one, so added can be longer than
        // the list of glyphs taken for it.
        added.emplace_back(c, ids[from->second]);
    }
    // take appends to order during this loop, so the size is read anew each time and components of
    // components are reached too. It ends because no glyph is taken twice.
    for (size_t i = 0; i < order.size(); ++i) {
        const Bytes& g = s.outlines[order[i]];
        if (g.size() >= 10 && GetS16(g.data()) < 0) {
            std::vector<uint16_t> parts;
            if (!Components(g, parts, error)) return -1;
            for (uint16_t part : parts) {
                if (part >= s.count) return error = "a component lies past the source's glyphs", -1;
                take(part);
            }
        }
    }
    // Keeps every glyph number and the total within 16 bits; it comes before any of the new
    // numbers are written into an outline.
    if (size_t(t.count) + order.size() > 0xFFFE) return error = "too many glyphs for one font", -1;

    Bytes* head = target.Find(Tag("head"));
    Bytes* hhea = target.Find(Tag("hhea"));
    int16_t xMin = GetS16(head->data() + 36), yMin = GetS16(head->data() + 38);
    int16_t xMax = GetS16(head->data() + 40), yMax = GetS16(head->data() + 42);
    uint16_t advanceMax = GetU16(hhea->data() + 10);
    const int16_t ascender = GetS16(hhea->data() + 4);
    std::vector<int16_t> topBearings;
    // Must follow order exactly: each push_back below has to land on the number that ids already
    // promised for the glyph.
    for (uint16_t g : order) {
        const Bytes& in = s.outlines[g];
        Bytes out;
        if (in.size() >= 10) {
            const bool composite = GetS16(in.data()) < 0;
            if (!(composite ? ScaleComposite(in, scale, ids, out, error) : ScaleSimple(in, scale, out, error)))
                return -1;
        }
        // Read back from the rewritten header, so box and bearings agree with the rounded outline.
        // A glyph without contours counts as zeros.
        const int16_t gx0 = out.empty() ? 0 : GetS16(out.data() + 2), gy0 = out.empty() ? 0 : GetS16(out.data() + 4);
        const int16_t gx1 = out.empty() ? 0 : GetS16(out.data() + 6), gy1 = out.empty() ? 0 : GetS16(out.data() + 8);
        // Empty glyphs such as a space must not pull the font's box towards the origin.
        if (!out.empty()) {
            xMin = std::min(xMin, gx0);
            yMin = std::min(yMin, gy0);
            xMax = std::max(xMax, gx1);
            yMax = std::max(yMax, gy1);
        }
        while (out.size() % 4) out.push_back(0);
        t.outlines.push_back(std::move(out));
        const uint16_t advance = static_cast<uint16_t>(std::lround(s.advance[g] * scale));
        advanceMax = std::max(advanceMax, advance);
        t.advance.push_back(advance);
        t.lsb.push_back(gx0);
        // The distance from the ascender down to the glyph's top: ascender 900 and top 700 give
        // 200.
        topBearings.push_back(static_cast<int16_t>(ascender - gy1));
    }
    const uint16_t total = static_cast<uint16_t>(t.outlines.size());

    Bytes glyf, loca;
    for (const Bytes& g : t.outlines) {
        PutU32(loca, static_cast<uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), g.begin(), g.end());
    }
    // The extra last entry gives the final glyph its end.
    PutU32(loca, static_cast<uint32_t>(glyf.size()));
    Bytes hmtx;
    // Every glyph gets a full advance and bearing pair, which is only valid together with the long
    // metric count set to total below.
    for (uint16_t i = 0; i < total; ++i) {
        PutU16(hmtx, t.advance[i]);
        PutU16(hmtx, static_cast<uint16_t>(t.lsb[i]));
    }
    // ReadGlyphs has found all three tables, so these replace existing entries and head and hhea
    // still point into the target.
    target.tables[Tag("glyf")] = std::move(glyf);
    target.tables[Tag("loca")] = std::move(loca);
    target.tables[Tag("hmtx")] = std::move(hmtx);

    SetU16(head->data() + 36, static_cast<uint16_t>(xMin));
    SetU16(head->data() + 38, static_cast<uint16_t>(yMin));
    SetU16(head->data() + 40, static_cast<uint16_t>(xMax));
    SetU16(head->data() + 42, static_cast<uint16_t>(yMax));
    // Declares loca as 32-bit, as it was just written; the target may have come with the 16-bit
    // form.
    SetU16(head->data() + 50, 1);
    SetU16(hhea->data() + 10, advanceMax);
    SetU16(hhea->data() + 34, total);

    // The maxima of the two fonts bound every glyph of the merged one.
    Bytes* maxp = target.Find(Tag("maxp"));
    const Bytes* smaxp = source.Find(Tag("maxp"));
    SetU16(maxp->data() + 4, total);
    // Only the version of maxp with 32 bytes has these fields. They limit points, contours and
    // components; the ones about instructions in between stay, as the new glyphs carry none.
    if (maxp->size() >= 32 && smaxp && smaxp->size() >= 32)
        for (size_t field : {6, 8, 10, 12, 28, 30})
            SetU16(maxp->data() + field, std::max(GetU16(maxp->data() + field), GetU16(smaxp->data() + field)));

    // Vertical metrics: the new glyphs take top bearings after the long metrics the table has.
    if (Bytes* vmtx = target.Find(Tag("vmtx")))
        for (int16_t tsb : topBearings) PutU16(*vmtx, static_cast<uint16_t>(tsb));

    // Overwrites the old mapping of a replaced character. tmap must be complete here, since both
    // the cmap and the OS/2 range below come from it.
    for (const auto& [c, g] : added) tmap[c] = g;
    Bytes cmap = BuildCmap(tmap, error);
    if (cmap.empty()) return -1;
    target.tables[Tag("cmap")] = std::move(cmap);

    // OS/2 is optional; offsets 64 and 66 hold the first and last character, and 68 bytes are
    // enough to include both.
    if (Bytes* os2 = target.Find(Tag("OS/2")); os2 && os2->size() >= 68) {
        uint32_t first = 0xFFFF, last = 0;
        for (const auto& [c, g] : tmap)
            if (g && c < 0x10000) {
                first = std::min(first, c);
                last = std::max(last, c);
            }
        SetU16(os2->data() + 64, static_cast<uint16_t>(first));
        SetU16(os2->data() + 66, static_cast<uint16_t>(last));
    }
    return static_cast<int>(added.size());
}

}  // namespace Quorvane::Content::Fonts
