#include "text/layout/Bidi.h"

namespace Qel::Text {

namespace {

// Weak states.
enum : uint8_t {
    xa,   // Arabic letter
    xr,   // right letter
    xl,   // left letter
    ao,   // Arabic letter followed by ON
    ro,   // right letter followed by ON
    lo,   // left letter followed by ON
    rt,   // ET following R
    lt,   // ET following L
    cn,   // EN or AN following AL
    ra,   // AN following R
    re,   // EN following R
    la,   // AN following L
    le,   // EN following L
    ac,   // CS following cn
    rc,   // CS following ra
    rs,   // CS or ES following re
    lc,   // CS following la
    ls,   // CS or ES following le
    ret,  // ET following re
    let,  // ET following le
};

// clang-format off
const uint8_t gWeakStateTable[20][10] = {
    //       ON   L   R  AN  EN  AL NSM  CS  ES   ET
    /*xa*/  {ao, xl, xr, cn, cn, xa, xa, ao, ao,  ao},
    /*xr*/  {ro, xl, xr, ra, re, xa, xr, ro, ro,  rt},
    /*xl*/  {lo, xl, xr, la, le, xa, xl, lo, lo,  lt},
    /*ao*/  {ao, xl, xr, cn, cn, xa, ao, ao, ao,  ao},
    /*ro*/  {ro, xl, xr, ra, re, xa, ro, ro, ro,  rt},
    /*lo*/  {lo, xl, xr, la, le, xa, lo, lo, lo,  lt},
    /*rt*/  {ro, xl, xr, ra, re, xa, rt, ro, ro,  rt},
    /*lt*/  {lo, xl, xr, la, le, xa, lt, lo, lo,  lt},
    /*cn*/  {ao, xl, xr, cn, cn, xa, cn, ac, ao,  ao},
    /*ra*/  {ro, xl, xr, ra, re, xa, ra, rc, ro,  rt},
    /*re*/  {ro, xl, xr, ra, re, xa, re, rs, rs, ret},
    /*la*/  {lo, xl, xr, la, le, xa, la, lc, lo,  lt},
    /*le*/  {lo, xl, xr, la, le, xa, le, ls, ls, let},
    /*ac*/  {ao, xl, xr, cn, cn, xa, ao, ao, ao,  ao},
    /*rc*/  {ro, xl, xr, ra, re, xa, ro, ro, ro,  rt},
    /*rs*/  {ro, xl, xr, ra, re, xa, ro, ro, ro,  rt},
    /*lc*/  {lo, xl, xr, la, le, xa, lo, lo, lo,  lt},
    /*ls*/  {lo, xl, xr, la, le, xa, lo, lo, lo,  lt},
    /*ret*/ {ro, xl, xr, ra, re, xa, ret, ro, ro, ret},
    /*let*/ {lo, xl, xr, la, le, xa, let, lo, lo, let},
};
// clang-format on

// Weak actions: bits 0-3 the class for the current character, bits 4-7 for the deferred run (15 = none),
// bit 8 adds the current character to the deferred run.
constexpr int IX = 0x100;
constexpr int XX = 0xF;
constexpr int Act(int run, int current) {
    return (run << 4) | current;
}
constexpr int xxx = Act(XX, XX);
constexpr int xIx = IX + xxx;
constexpr int xxN = Act(XX, kBidiClassON);
constexpr int xxE = Act(XX, kBidiClassEN);
constexpr int xxA = Act(XX, kBidiClassAN);
constexpr int xxR = Act(XX, kBidiClassR);
constexpr int xxL = Act(XX, kBidiClassL);
constexpr int Nxx = Act(kBidiClassON, XX);
constexpr int Axx = Act(kBidiClassAN, XX);
constexpr int ExE = Act(kBidiClassEN, kBidiClassEN);
constexpr int NIx = IX + Act(kBidiClassON, XX);
constexpr int NxN = Act(kBidiClassON, kBidiClassON);
constexpr int NxR = Act(kBidiClassON, kBidiClassR);
constexpr int NxE = Act(kBidiClassON, kBidiClassEN);
constexpr int AxA = Act(kBidiClassAN, kBidiClassAN);
constexpr int NxL = Act(kBidiClassON, kBidiClassL);
constexpr int LxL = Act(kBidiClassL, kBidiClassL);

// clang-format off
const int16_t gWeakStateActionTable[20][10] = {
    //       ON   L    R    AN   EN   AL   NSM  CS   ES   ET
    /*xa*/  {xxx, xxx, xxx, xxx, xxA, xxR, xxR, xxN, xxN, xxN},
    /*xr*/  {xxx, xxx, xxx, xxx, xxE, xxR, xxR, xxN, xxN, xIx},
    /*xl*/  {xxx, xxx, xxx, xxx, xxL, xxR, xxL, xxN, xxN, xIx},
    /*ao*/  {xxx, xxx, xxx, xxx, xxA, xxR, xxN, xxN, xxN, xxN},
    /*ro*/  {xxx, xxx, xxx, xxx, xxE, xxR, xxN, xxN, xxN, xIx},
    /*lo*/  {xxx, xxx, xxx, xxx, xxL, xxR, xxN, xxN, xxN, xIx},
    /*rt*/  {Nxx, Nxx, Nxx, Nxx, ExE, NxR, xIx, NxN, NxN, xIx},
    /*lt*/  {Nxx, Nxx, Nxx, Nxx, LxL, NxR, xIx, NxN, NxN, xIx},
    /*cn*/  {xxx, xxx, xxx, xxx, xxA, xxR, xxA, xIx, xxN, xxN},
    /*ra*/  {xxx, xxx, xxx, xxx, xxE, xxR, xxA, xIx, xxN, xIx},
    /*re*/  {xxx, xxx, xxx, xxx, xxE, xxR, xxE, xIx, xIx, xxE},
    /*la*/  {xxx, xxx, xxx, xxx, xxL, xxR, xxA, xIx, xxN, xIx},
    /*le*/  {xxx, xxx, xxx, xxx, xxL, xxR, xxL, xIx, xIx, xxL},
    /*ac*/  {Nxx, Nxx, Nxx, Axx, AxA, NxR, NxN, NxN, NxN, NxN},
    /*rc*/  {Nxx, Nxx, Nxx, Axx, NxE, NxR, NxN, NxN, NxN, NIx},
    /*rs*/  {Nxx, Nxx, Nxx, Nxx, ExE, NxR, NxN, NxN, NxN, NIx},
    /*lc*/  {Nxx, Nxx, Nxx, Axx, NxL, NxR, NxN, NxN, NxN, NIx},
    /*ls*/  {Nxx, Nxx, Nxx, Nxx, LxL, NxR, NxN, NxN, NxN, NIx},
    /*ret*/ {xxx, xxx, xxx, xxx, xxE, xxR, xxE, xxN, xxN, xxE},
    /*let*/ {xxx, xxx, xxx, xxx, xxL, xxR, xxL, xxN, xxN, xxL},
};
// clang-format on

// Neutral states.
enum : uint8_t {
    r,   // R and characters resolved to R
    l,   // L and characters resolved to L
    rn,  // ON following right
    ln,  // ON following left
    a,   // AN preceded by left
    na,  // ON following a
};

// clang-format off
const uint8_t gNeutralStateTable[6][5] = {
    //      ON  L  R  AN  EN
    /*r */ {rn, l, r, r,  r},
    /*l */ {ln, l, r, a,  l},
    /*rn*/ {rn, l, r, r,  r},
    /*ln*/ {ln, l, r, a,  l},
    /*a */ {na, l, r, a,  l},
    /*na*/ {na, l, r, a,  l},
};
// clang-format on

// Neutral actions: bits 0-3 the class for the current character (0 = keep), bits 4-7 for the deferred run
// (0 = none, 3 = the embedding direction), bit 8 adds the character to the deferred run.
constexpr int In = 0x100;
constexpr int En = 3 << 4;
constexpr int Rn = kBidiClassR << 4;
constexpr int Ln = kBidiClassL << 4;
constexpr int nL = kBidiClassL;
constexpr int LnL = (kBidiClassL << 4) | kBidiClassL;

// clang-format off
const int16_t gNeutralStateActionTable[6][5] = {
    //      ON  L   R   AN  EN
    /*r */ {In, 0,  0,  0,  0},
    /*l */ {In, 0,  0,  0,  nL},
    /*rn*/ {In, En, Rn, Rn, Rn},
    /*ln*/ {In, Ln, En, En, LnL},
    /*a */ {In, 0,  0,  0,  nL},
    /*na*/ {In, En, Rn, Rn, En},
};
// clang-format on

// Level increments of the implicit rules by level parity and class L, R, AN, EN.
const uint8_t gAddLevelTable[2][4] = {{0, 1, 2, 2}, {1, 0, 1, 1}};

inline int ClassOf(const AnalysisInfo& info) {
    return info.mnBidiClass;
}

inline uint16_t StoredLevel(int level) {
    return uint16_t(level > kBidiLevelMax ? kBidiLevelMax : level) & 0xF;
}

inline void SetLevel(AnalysisInfo& info, int level) {
    info.mnBidiLevel = StoredLevel(level);
}

// Class and level share a 16-bit word: each pass reads it once and writes it once per record. Writing one field
// and then reading the word back makes the processor wait for the write on every character.
inline void Store(AnalysisInfo& info, int bidiClass, int level) {
    info.mnBidiClass = uint16_t(bidiClass);
    info.mnBidiLevel = StoredLevel(level);
}

inline int ImplicitLevel(int bidiClass, int level) {
    if (bidiClass < kBidiClassL || bidiClass > kBidiClassEN) return level;
    return level + gAddLevelTable[level & 1][bidiClass - 1];
}

// The deferred run: the count characters before index end.
void SetDeferredRun(AnalysisInfo* infos, uint32_t count, uint32_t end, int bidiClass) {
    for (uint32_t i = end - count; i < end; ++i) infos[i].mnBidiClass = uint16_t(bidiClass);
}

// The same, applying the implicit rules to each character of the run as its class becomes final.
void SetDeferredRunImplicit(AnalysisInfo* infos, uint32_t count, uint32_t end, int bidiClass) {
    for (uint32_t i = end - count; i < end; ++i)
        Store(infos[i], bidiClass, ImplicitLevel(bidiClass, infos[i].mnBidiLevel));
}

uint32_t ResolveExplicit(int level, int override, AnalysisInfo* infos, uint32_t count, int nesting) {
    const int lastValidNesting = nesting;
    uint32_t i = 0;
    for (; i < count; ++i) {
        AnalysisInfo& info = infos[i];
        const int cls = ClassOf(info);
        if (cls < kBidiClassRLO) {
            // Anything but an embedding control takes the level and the override; BN keeps its class.
            Store(info, cls == kBidiClassBN || override == kBidiClassON ? cls : override, level);
            continue;
        }
        switch (cls) {
            case kBidiClassLRO:
            case kBidiClassLRE:
            case kBidiClassRLO:
            case kBidiClassRLE: {
                ++nesting;
                const bool left = cls == kBidiClassLRO || cls == kBidiClassLRE;
                const int next = left ? GetGreaterEven(level) : GetGreaterOdd(level);
                if (next <= kBidiLevelMax) {
                    Store(info, kBidiClassBN, next);
                    int nestedOverride = cls == kBidiClassLRO   ? kBidiClassL
                                         : cls == kBidiClassRLO ? kBidiClassR
                                                                : kBidiClassON;
                    i += ResolveExplicit(next, nestedOverride, infos + i + 1, count - (i + 1), nesting);
                    --nesting;
                    continue;
                }
                Store(info, kBidiClassBN, level);
                break;
            }
            case kBidiClassPDF:
                Store(info, kBidiClassBN, level);
                if (nesting) {
                    if (lastValidNesting < nesting)
                        --nesting;
                    else
                        count = i;  // ends this embedding after this character
                }
                break;
            default:
                Store(info, override == kBidiClassON ? cls : override, level);
                break;
        }
        if (count == i) return i + 1;
    }
    return i;
}

// The weak rules. With uniformLevel every level is baseLevel, as the explicit rules leave text without
// embedding controls, and the pass writes it: a BN then never stands at a level change.
template <bool uniformLevel>
void ResolveWeak(int baseLevel, AnalysisInfo* infos, uint32_t count) {
    int state = (baseLevel & 1) ? xr : xl;
    int level = baseLevel;
    uint32_t run = 0;
    for (uint32_t i = 0; i < count; ++i) {
        AnalysisInfo& info = infos[i];
        int cls = ClassOf(info);
        // Strong letters after a strong letter (most of any text): the tables only move to the letter's state.
        if (state <= xl && (cls == kBidiClassL || cls == kBidiClassR)) {
            state = cls == kBidiClassL ? xl : xr;
            if (uniformLevel) SetLevel(info, baseLevel);
            continue;
        }
        int newLevel = -1;  // unchanged
        if (uniformLevel) newLevel = baseLevel;
        if (cls == kBidiClassBN) {
            if (!uniformLevel && i + 1 == count && level != baseLevel) {
                // The last BN stands in for the end of the embedding.
                newLevel = level;
                cls = GetEmbeddingDirection(level);
            } else if (!uniformLevel && i + 1 < count && level != infos[i + 1].mnBidiLevel &&
                       ClassOf(infos[i + 1]) != kBidiClassBN) {
                // The last BN before a level change acts as the boundary of the level run.
                int next = infos[i + 1].mnBidiLevel;
                newLevel = level > next ? level : next;
                cls = GetEmbeddingDirection(newLevel);
                level = next;
            } else {
                SetLevel(info, level);
                if (run) ++run;
                continue;
            }
        }
        const int column = cls > kBidiClassET ? kBidiClassON : cls;  // only explicit-phase output reaches here
        const int action = gWeakStateActionTable[state][column];
        const int deferred = GetDeferredType(action);
        if (deferred != XX) {
            SetDeferredRun(infos, run, i, deferred);
            run = 0;
        }
        const int resolved = GetResolvedType(action);
        if (resolved != XX) cls = resolved;
        if (newLevel >= 0)
            Store(info, cls, newLevel);
        else if (resolved != XX)
            info.mnBidiClass = uint16_t(resolved);
        if (action & IX) ++run;
        state = gWeakStateTable[state][column];
    }
    // The end of the text acts as the embedding direction of the current level.
    int deferred = GetDeferredType(gWeakStateActionTable[state][GetEmbeddingDirection(level)]);
    if (deferred != XX) SetDeferredRun(infos, run, count, deferred);
}

// The neutral rules; with implicit, also the implicit rules, applied to each character once its class is final
// (at once, or when its deferred run is resolved).
template <bool implicit>
void ResolveNeutral(int baseLevel, AnalysisInfo* infos, uint32_t count) {
    int state = (baseLevel & 1) ? r : l;
    int level = baseLevel;
    uint32_t run = 0;
    for (uint32_t i = 0; i < count; ++i) {
        AnalysisInfo& info = infos[i];
        int cls = ClassOf(info);
        if (cls == kBidiClassBN) {
            if (run) ++run;
            continue;
        }
        const int ownLevel = info.mnBidiLevel;
        // Strong letters after a strong letter: nothing deferred, nothing resolved, only the state moves.
        if (state <= l && (cls == kBidiClassL || cls == kBidiClassR)) {
            state = cls == kBidiClassL ? l : r;
            level = ownLevel;
            if (implicit && (ownLevel & 1) != (cls == kBidiClassR)) SetLevel(info, ownLevel + 1);
            continue;
        }
        const int column = cls > kBidiClassEN ? kBidiClassON : cls;  // the weak phase leaves only ON to EN
        const int action = gNeutralStateActionTable[state][column];
        const int deferred = GetDeferredNeutrals(action, level);
        if (deferred != kBidiClassON) {
            if (implicit)
                SetDeferredRunImplicit(infos, run, i, deferred);
            else
                SetDeferredRun(infos, run, i, deferred);
            run = 0;
        }
        const int resolved = GetResolvedNeutrals(action);
        if (resolved != kBidiClassON) cls = resolved;
        if (action & In) {
            if (resolved != kBidiClassON) info.mnBidiClass = uint16_t(resolved);
            ++run;
        } else if (implicit) {
            Store(info, cls, ImplicitLevel(cls, ownLevel));
        } else if (resolved != kBidiClassON) {
            info.mnBidiClass = uint16_t(resolved);
        }
        state = gNeutralStateTable[state][column];
        level = ownLevel;
    }
    int deferred = GetDeferredNeutrals(gNeutralStateActionTable[state][GetEmbeddingDirection(level)], level);
    // A run left unresolved holds only neutrals and BN, which the implicit rules leave alone.
    if (deferred == kBidiClassON) return;
    if (implicit)
        SetDeferredRunImplicit(infos, run, count, deferred);
    else
        SetDeferredRun(infos, run, count, deferred);
}

}  // namespace

void SetBidiClass(AnalysisInfo* infos, uint32_t n, BidiClass bidiClass) {
    for (uint32_t i = 0; i < n; ++i) infos[i].mnBidiClass = bidiClass;
}

namespace {

// The class each character gets: its own, with S, WS and B as ON.
constexpr uint8_t kClassified[32] = {
    kBidiClassON,  kBidiClassL,   kBidiClassR,   kBidiClassAN,  kBidiClassEN,  kBidiClassAL, kBidiClassNSM,
    kBidiClassCS,  kBidiClassES,  kBidiClassET,  kBidiClassBN,  kBidiClassON,  kBidiClassON, kBidiClassON,
    kBidiClassRLO, kBidiClassRLE, kBidiClassLRO, kBidiClassLRE, kBidiClassPDF,
};

}  // namespace

uint32_t BidiClassifyText(const char16_t* text, AnalysisInfo* infos, uint32_t count) {
    const CharPropertyTable<uint8_t> classes = GetBidiClassTable();
    uint32_t seen = 0;  // bit per class
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t b = kClassified[classes[text[i]] & 31];
        seen |= 1u << b;
        infos[i].mnBidiClass = b;
    }
    constexpr uint32_t kRight = 1u << kBidiClassR | 1u << kBidiClassAL;
    constexpr uint32_t kEmbedding =
        1u << kBidiClassRLO | 1u << kBidiClassRLE | 1u << kBidiClassLRO | 1u << kBidiClassLRE | 1u << kBidiClassPDF;
    return (seen & kRight ? uint32_t(kBidiTextRightToLeft) : 0u) |
           (seen & kEmbedding ? uint32_t(kBidiTextEmbedding) : 0u);
}

bool BidiClassify(const char16_t* text, AnalysisInfo* infos, uint32_t count) {
    return BidiClassifyText(text, infos, count) & kBidiTextRightToLeft;
}

uint32_t BidiResolveExplicit(int baseLevel, AnalysisInfo* infos, uint32_t count) {
    return ResolveExplicit(baseLevel, kBidiClassON, infos, count, 0);
}

void BidiResolveWeak(int baseLevel, AnalysisInfo* infos, uint32_t count) {
    ResolveWeak<false>(baseLevel, infos, count);
}

void BidiResolveNeutral(int baseLevel, AnalysisInfo* infos, uint32_t count) {
    ResolveNeutral<false>(baseLevel, infos, count);
}

void BidiResolveImplicit(AnalysisInfo* infos, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        AnalysisInfo& info = infos[i];
        int cls = ClassOf(info);
        if (cls == kBidiClassBN || cls < kBidiClassL || cls > kBidiClassEN) continue;
        SetLevel(info, ImplicitLevel(cls, info.mnBidiLevel));
    }
}

void BidiResolve(int baseLevel, AnalysisInfo* infos, uint32_t count, uint32_t flags) {
    if (!infos) return;
    if (baseLevel < 0) baseLevel = 0;
    if (baseLevel > kBidiLevelMax) baseLevel = kBidiLevelMax;
    if (flags & kBidiTextEmbedding) {
        ResolveExplicit(baseLevel, kBidiClassON, infos, count, 0);
        ResolveWeak<false>(baseLevel, infos, count);
    } else {
        // Without embedding controls the explicit rules only give every character the base level.
        ResolveWeak<true>(baseLevel, infos, count);
    }
    ResolveNeutral<true>(baseLevel, infos, count);
}

void Bidi(int baseLevel, const char16_t* text, AnalysisInfo* infos, uint32_t count) {
    if (!text || !infos) return;
    const uint32_t flags = BidiClassifyText(text, infos, count);
    if (flags & kBidiTextRightToLeft) BidiResolve(baseLevel, infos, count, flags);
}

}  // namespace Qel::Text
