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

inline void SetLevel(AnalysisInfo& info, int level) {
    info.mnBidiLevel = uint16_t(level > kBidiLevelMax ? kBidiLevelMax : level) & 0xF;
}

// The deferred run: the count characters before index end.
void SetDeferredRun(AnalysisInfo* infos, uint32_t count, uint32_t end, int bidiClass) {
    for (uint32_t i = end - count; i < end; ++i) infos[i].mnBidiClass = uint16_t(bidiClass);
}

uint32_t ResolveExplicit(int level, int override, AnalysisInfo* infos, uint32_t count, int nesting) {
    const int lastValidNesting = nesting;
    uint32_t i = 0;
    for (; i < count; ++i) {
        int cls = ClassOf(infos[i]);
        switch (cls) {
            case kBidiClassLRO:
            case kBidiClassLRE:
            case kBidiClassRLO:
            case kBidiClassRLE: {
                ++nesting;
                const bool left = cls == kBidiClassLRO || cls == kBidiClassLRE;
                const int next = left ? GetGreaterEven(level) : GetGreaterOdd(level);
                if (next <= kBidiLevelMax) {
                    SetLevel(infos[i], next);
                    infos[i].mnBidiClass = kBidiClassBN;
                    int nestedOverride = cls == kBidiClassLRO   ? kBidiClassL
                                         : cls == kBidiClassRLO ? kBidiClassR
                                                                : kBidiClassON;
                    i += ResolveExplicit(next, nestedOverride, infos + i + 1, count - (i + 1), nesting);
                    --nesting;
                    continue;
                }
                cls = kBidiClassBN;
                infos[i].mnBidiClass = kBidiClassBN;
                break;
            }
            case kBidiClassPDF:
                cls = kBidiClassBN;
                infos[i].mnBidiClass = kBidiClassBN;
                if (nesting) {
                    if (lastValidNesting < nesting)
                        --nesting;
                    else
                        count = i;  // ends this embedding after this character
                }
                break;
            default:
                break;
        }
        if (override != kBidiClassON) cls = override;
        SetLevel(infos[i], level);
        if (infos[i].mnBidiClass != kBidiClassBN) infos[i].mnBidiClass = uint16_t(cls);
        if (count == i) return i + 1;
    }
    return i;
}

}  // namespace

void SetBidiClass(AnalysisInfo* infos, uint32_t n, BidiClass bidiClass) {
    for (uint32_t i = 0; i < n; ++i) infos[i].mnBidiClass = bidiClass;
}

bool BidiClassify(const char16_t* text, AnalysisInfo* infos, uint32_t count) {
    bool strongRight = false;
    for (uint32_t i = 0; i < count; ++i) {
        BidiClass b = GetBidiClass(text[i]);
        if (b == kBidiClassS || b == kBidiClassWS || b == kBidiClassB) b = kBidiClassON;
        if (b == kBidiClassR || b == kBidiClassAL) strongRight = true;
        infos[i].mnBidiClass = b;
    }
    return strongRight;
}

uint32_t BidiResolveExplicit(int baseLevel, AnalysisInfo* infos, uint32_t count) {
    return ResolveExplicit(baseLevel, kBidiClassON, infos, count, 0);
}

void BidiResolveWeak(int baseLevel, AnalysisInfo* infos, uint32_t count) {
    int state = (baseLevel & 1) ? xr : xl;
    int level = baseLevel;
    uint32_t run = 0;
    for (uint32_t i = 0; i < count; ++i) {
        AnalysisInfo& info = infos[i];
        if (ClassOf(info) == kBidiClassBN) {
            SetLevel(info, level);
            if (i + 1 == count && level != baseLevel) {
                // The last BN stands in for the end of the embedding.
                info.mnBidiClass = GetEmbeddingDirection(level);
            } else if (i + 1 < count && level != infos[i + 1].mnBidiLevel && ClassOf(infos[i + 1]) != kBidiClassBN) {
                // The last BN before a level change acts as the boundary of the level run.
                int next = infos[i + 1].mnBidiLevel;
                int newLevel = level > next ? level : next;
                SetLevel(info, newLevel);
                info.mnBidiClass = GetEmbeddingDirection(newLevel);
                level = next;
            } else {
                if (run) ++run;
                continue;
            }
        }
        int cls = ClassOf(info);
        if (cls > kBidiClassET) cls = kBidiClassON;  // only explicit-phase output reaches here
        int action = gWeakStateActionTable[state][cls];
        int deferred = GetDeferredType(action);
        if (deferred != XX) {
            SetDeferredRun(infos, run, i, deferred);
            run = 0;
        }
        int resolved = GetResolvedType(action);
        if (resolved != XX) info.mnBidiClass = uint16_t(resolved);
        if (action & IX) ++run;
        state = gWeakStateTable[state][cls];
    }
    // The end of the text acts as the embedding direction of the current level.
    int deferred = GetDeferredType(gWeakStateActionTable[state][GetEmbeddingDirection(level)]);
    if (deferred != XX) SetDeferredRun(infos, run, count, deferred);
}

void BidiResolveNeutral(int baseLevel, AnalysisInfo* infos, uint32_t count) {
    int state = (baseLevel & 1) ? r : l;
    int level = baseLevel;
    uint32_t run = 0;
    for (uint32_t i = 0; i < count; ++i) {
        AnalysisInfo& info = infos[i];
        if (ClassOf(info) == kBidiClassBN) {
            if (run) ++run;
            continue;
        }
        int cls = ClassOf(info);
        if (cls > kBidiClassEN) cls = kBidiClassON;  // the weak phase leaves only ON, L, R, AN and EN
        int action = gNeutralStateActionTable[state][cls];
        int deferred = GetDeferredNeutrals(action, level);
        if (deferred != kBidiClassON) {
            SetDeferredRun(infos, run, i, deferred);
            run = 0;
        }
        int resolved = GetResolvedNeutrals(action);
        if (resolved != kBidiClassON) info.mnBidiClass = uint16_t(resolved);
        if (action & In) ++run;
        state = gNeutralStateTable[state][cls];
        level = info.mnBidiLevel;
    }
    int deferred = GetDeferredNeutrals(gNeutralStateActionTable[state][GetEmbeddingDirection(level)], level);
    if (deferred != kBidiClassON) SetDeferredRun(infos, run, count, deferred);
}

void BidiResolveImplicit(AnalysisInfo* infos, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        AnalysisInfo& info = infos[i];
        int cls = ClassOf(info);
        if (cls == kBidiClassBN || cls < kBidiClassL || cls > kBidiClassEN) continue;
        int level = info.mnBidiLevel;
        SetLevel(info, level + gAddLevelTable[level & 1][cls - 1]);
    }
}

void Bidi(int baseLevel, const char16_t* text, AnalysisInfo* infos, uint32_t count) {
    if (!text || !infos) return;
    if (baseLevel < 0) baseLevel = 0;
    if (baseLevel > kBidiLevelMax) baseLevel = kBidiLevelMax;
    if (!BidiClassify(text, infos, count)) return;
    BidiResolveExplicit(baseLevel, infos, count);
    BidiResolveWeak(baseLevel, infos, count);
    BidiResolveNeutral(baseLevel, infos, count);
    BidiResolveImplicit(infos, count);
}

}  // namespace Qel::Text
