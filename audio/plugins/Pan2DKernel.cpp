/*
 * Builds each emitter's levels from two parts: a spread over the whole ring that fades out towards
 * its edge, and a pair of neighbouring speakers that fades in. SpeakerConfig must run first,
 * because it sets the channel indices, positions and pair matrices that the level methods read.
 * EmitterConfig then places the channels, and ComputeLevels fills one matrix row per panned
 * emitter. The interior term has to precede the perimeter term, since it clears the row. LFE
 * routing comes last, because that clearing also covers the LFE column.
 */
#include "audio/plugins/Pan2DKernel.h"

#include <algorithm>
#include <cmath>

namespace Qel::Audio::Core {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kDegrees = kPi / 180.0f;

// Falls linearly with distance: 1 at the speaker, 0 at the opposite point of the unit ring, which
// is 2 away. Emitters never leave the ring, so the share does not go negative beyond rounding.
float Share(const Pan2DKernel::Emitter& e, const Pan2DKernel::Speaker& s) {
    const float dx = e.x - s.x, dy = e.y - s.y;
    return 1.0f - 0.5f * std::sqrt(dx * dx + dy * dy);
}
// Factor that brings a group of levels to the power target: levels 0.6 and 0.8 have power 1, so a
// target of 0.25 gives 0.5. A silent group gets 0 instead of a division by zero.
float ScaleTo(float target, float sumSquares) {
    return sumSquares > 0.0f ? std::sqrt(target / sumSquares) : 0.0f;
}
}  // namespace

void Pan2DKernel::Speaker::Set(float radians) {
    x = std::cos(radians);
    y = std::sin(radians);
}

// The 0.999 limit applies to the squared radius, so it starts at a radius of about 0.9995. Storing
// exactly 1.0 matters, because ComputeInteriorTerm tests for equality with it.
void Pan2DKernel::Emitter::Set(float px, float py) {
    x = px;
    y = py;
    radiusSquared = px * px + py * py;
    if (radiusSquared > 1.0f) {
        const float r = std::sqrt(radiusSquared);
        x /= r;
        y /= r;
        radiusSquared = 1.0f;
    } else if (radiusSquared > CLOSE_ENOUGH_TO_1) {
        radiusSquared = 1.0f;
    }
}

void Pan2DKernel::Emitter::ComputeAngle() {
    angle = std::atan2(y, x);
}

void Pan2DKernel::ComputeTransform(const Speaker& a, const Speaker& b, float m[4]) {
    const float det = a.y * b.x - a.x * b.y;
    m[0] = b.x / det;
    m[1] = -b.y / det;
    m[2] = -a.x / det;
    m[3] = a.y / det;
}

// Output order is left, right, left surround, right surround for up to 4 speakers, and left,
// centre, right, left surround, right surround, then the two back channels for 8. An index of -1
// marks a speaker the layout lacks and must not be used as a subscript.
void Pan2DKernel::SpeakerConfig(int speakers, float frontDegrees, float rearDegrees, float farRearDegrees) {
    mSpeakers = speakers;
    mFront = frontDegrees * kDegrees;
    mRear = rearDegrees * kDegrees;
    mBack = farRearDegrees * kDegrees;
    for (Speaker& s : mPositions) s = Speaker();
    if (speakers <= 4) {
        mLeft = 0;
        mRight = 1;
        mLeftSurround = 2;
        mRightSurround = 3;
        mCentre = -1;
    } else {
        mLeft = 0;
        mCentre = 1;
        mRight = 2;
        mLeftSurround = 3;
        mRightSurround = 4;
        mPositions[mCentre].Set(0.0f);
    }
    mLeftBack = speakers == 8 ? 5 : -1;
    mRightBack = speakers == 8 ? 6 : -1;
    mPositions[mLeft].Set(mFront);
    mPositions[mRight].Set(-mFront);
    if (speakers >= 4) {
        mPositions[mLeftSurround].Set(mRear);
        mPositions[mRightSurround].Set(-mRear);
    }
    if (speakers == 8) {
        mPositions[mLeftBack].Set(mBack);
        mPositions[mRightBack].Set(-mBack);
    }
    // Equal gains g on left and right add up to a vector of length 2g cos(front) pointing straight
    // ahead; AddPair uses this to move them to the centre speaker.
    mTwoCosFront = 2.0f * std::cos(mFront);
    // Each pair runs in the direction of rising angle, and the AddPair calls must name the
    // speakers in the same order as here, or the gains swap sides.
    ComputeTransform(mPositions[mRight], mPositions[mLeft], mFrontPair);
    if (speakers >= 4) {
        ComputeTransform(mPositions[mLeft], mPositions[mLeftSurround], mLeftSide);
        ComputeTransform(mPositions[mRightSurround], mPositions[mRight], mRightSide);
    }
    if (speakers == 4 || speakers == 6)
        ComputeTransform(mPositions[mLeftSurround], mPositions[mRightSurround], mRearPair);
    if (speakers == 8) {
        ComputeTransform(mPositions[mLeftSurround], mPositions[mLeftBack], mLeftBackPair);
        ComputeTransform(mPositions[mLeftBack], mPositions[mRightBack], mBackPair);
        ComputeTransform(mPositions[mRightBack], mPositions[mRightSurround], mRightBackPair);
    }
}

void Pan2DKernel::SingleEmitterConfig(Emitter* e, float azimuth, float distance) const {
    const float a = -azimuth * kDegrees;
    e->Set(distance * std::cos(a), distance * std::sin(a));
    // This angle comes from the azimuth and can lie outside -pi to pi; the perimeter terms wrap
    // it. A negative distance puts the emitter on the opposite side, hence the added pi.
    e->angle = distance > 0.0f ? a : a + kPi;
}

// Places the channels around a common centre at the given azimuth and distance, each spread away
// from it in the direction of its own speaker. With azimuth 0, rotation 0, distance 1, spread 1
// and front 30, the left channel falls at (1.866, 0.5) and is pulled back to the ring at 15
// degrees. A mono sound ignores spread and rotation.
void Pan2DKernel::EmitterConfig(Emitter* emitters, int inputChannels, float azimuth, float distance, float spread,
                                float rotation, float frontDegrees, float rearDegrees, float backDegrees) const {
    if (inputChannels == 1) {
        SingleEmitterConfig(&emitters[0], azimuth, distance);
        return;
    }
    const float a = -azimuth * kDegrees;
    const float cx = distance * std::cos(a), cy = distance * std::sin(a);
    const float base = a - rotation * kDegrees;
    const float f = frontDegrees * kDegrees, r = rearDegrees * kDegrees, b = backDegrees * kDegrees;
    float angles[8];
    int placed = 0;
    switch (inputChannels) {
        case 2:
            angles[0] = base + f;
            angles[1] = base - f;
            placed = 2;
            break;
        case 4:
            angles[0] = base + f;
            angles[1] = base - f;
            angles[2] = base + r;
            angles[3] = base - r;
            placed = 4;
            break;
        case 6:
        case 8:
            angles[0] = base + f;
            angles[1] = base;
            angles[2] = base - f;
            angles[3] = base + r;
            angles[4] = base - r;
            // The LFE channel, last of 6 or 8, gets no emitter; ComputeLevels skips it as well.
            placed = 5;
            if (inputChannels == 8) {
                angles[5] = base + b;
                angles[6] = base - b;
                placed = 7;
            }
            break;
        default:
            break;
    }
    for (int k = 0; k < placed; ++k) {
        emitters[k].Set(cx + spread * std::cos(angles[k]), cy + spread * std::sin(angles[k]));
        emitters[k].ComputeAngle();
    }
}

void Pan2DKernel::ComputeLevels(const Emitter* emitters, int inputChannels, float gain, float centreWeight,
                                float lfeSend, float lfeLevel, float normalisation, LevelMatrix levels) const {
    const int panned = inputChannels > 5 ? inputChannels - 1 : inputChannels;
    for (int i = 0; i < panned; ++i) ComputeLevelsMultiChan(emitters[i], gain, centreWeight, normalisation, levels[i]);
    // Must follow the loop, whose interior term zeroes whole rows, the LFE column included.
    ComputeLfeLevels(inputChannels, lfeSend, lfeLevel, normalisation, levels);
}

void Pan2DKernel::ComputeLevelsMultiChan(const Emitter& e, float gain, float centreWeight, float normalisation,
                                         float* row) const {
    ComputeInteriorTerm(e, centreWeight, row);
    if (mSpeakers == 2)
        ComputePerimeterTermStereo(e, row);
    else
        ComputePerimeterTerm(e, centreWeight, row);
    NormalizeLevels(gain, normalisation, e.radiusSquared, row);
}

void Pan2DKernel::ComputeInteriorTerm(const Emitter& e, float centreWeight, float* row) const {
    for (int i = 0; i < 8; ++i) row[i] = 0.0f;
    const float q = e.radiusSquared;
    // On the ring the perimeter term alone makes the levels; the row has already been cleared for
    // its additions.
    if (q == 1.0f) return;
    float left = Share(e, mPositions[mLeft]), right = Share(e, mPositions[mRight]);
    float ls = 0.0f, rs = 0.0f, lb = 0.0f, rb = 0.0f, centre = 0.0f;
    if (mSpeakers >= 4) {
        ls = Share(e, mPositions[mLeftSurround]);
        rs = Share(e, mPositions[mRightSurround]);
    }
    if (mSpeakers == 8) {
        lb = Share(e, mPositions[mLeftBack]);
        rb = Share(e, mPositions[mRightBack]);
    }
    // The front speakers get the fraction u of the power and the rear ones 1 - u, by how far
    // forward the emitter is. At the listener u is 0.5, so with four speakers each level becomes
    // 0.5. Fractions under 0.0005 are dropped to zero.
    float u = 0.5f * e.x + 0.5f;
    if (std::fabs(u) < 5e-4f) u = 0.0f;
    if (mSpeakers == 2 || mSpeakers == 4) {
        const float k = ScaleTo(u, left * left + right * right);
        left *= k;
        right *= k;
    } else {
        centre = Share(e, mPositions[mCentre]) * centreWeight;
        const float k = ScaleTo(u, left * left + right * right + centre * centre);
        left *= k;
        right *= k;
        centre *= k;
    }
    if (mSpeakers > 2) {
        float v = 1.0f - u;
        if (std::fabs(1.0f - u) < 5e-4f) v = 0.0f;
        const float k = ScaleTo(v, ls * ls + rs * rs + lb * lb + rb * rb);
        ls *= k;
        rs *= k;
        lb *= k;
        rb *= k;
    }
    // Counterpart of the perimeter term, whose pair has power q * q, so the two powers add to 1.
    // At radius 0.5, q is 0.25 and inner is 0.968.
    const float inner = std::sqrt(1.0f - q * q);
    row[mLeft] = left * inner;
    row[mRight] = right * inner;
    if (mCentre >= 0) row[mCentre] = centre * inner;
    if (mSpeakers >= 4) {
        row[mLeftSurround] = ls * inner;
        row[mRightSurround] = rs * inner;
    }
    if (mSpeakers == 8) {
        row[mLeftBack] = lb * inner;
        row[mRightBack] = rb * inner;
    }
}

void Pan2DKernel::AddPair(const float m[4], int a, int b, float s, float c, float centreWeight, bool front, float q,
                          float* row) const {
    float g1 = m[0] * s + m[1] * c;
    float g2 = m[2] * s + m[3] * c;
    float centre = 0.0f;
    if (front && mCentre >= 0) {
        // Takes the part common to both speakers. Straight ahead with front at 30 degrees and
        // weight 1, both gains of 0.577 are taken and the centre gets 0.577 * 1.732 = 1; weight 0
        // leaves the pair as it is.
        const float taken = std::min(g1, g2) * centreWeight;
        g1 -= taken;
        g2 -= taken;
        centre = taken * mTwoCosFront;
    }
    const float sum = g1 * g1 + g2 * g2 + centre * centre;
    // Scales the pair, with the centre if used, to a combined power of q * q, so an emitter at the
    // listener adds nothing here.
    const float k = sum > 0.0f ? q / std::sqrt(sum) : 0.0f;
    row[a] += g1 * k;
    row[b] += g2 * k;
    if (front && mCentre >= 0) row[mCentre] += centre * k;
}

void Pan2DKernel::ComputePerimeterTerm(const Emitter& e, float centreWeight, float* row) const {
    const float q = e.radiusSquared;
    const float x = (e.angle + mFront) / kTwoPi;
    // Wraps the angle into the range from -front up to 2 pi - front, so the arcs can be tested in
    // rising order, each test relying on the earlier ones having failed. With front 30 and rear
    // 110, an emitter at -90 degrees becomes 270, past 360 - 110 = 250, and lands on the right
    // side pair.
    const float t = (x - std::floor(x)) * kTwoPi - mFront;
    const float s = std::sin(t), c = std::cos(t);
    if (t < mFront) {
        AddPair(mFrontPair, mRight, mLeft, s, c, centreWeight, true, q, row);
    } else if (t < mRear) {
        AddPair(mLeftSide, mLeft, mLeftSurround, s, c, centreWeight, false, q, row);
    } else if (mSpeakers == 8 && t < mBack) {
        AddPair(mLeftBackPair, mLeftSurround, mLeftBack, s, c, centreWeight, false, q, row);
    } else if (mSpeakers == 8 && t < kTwoPi - mBack) {
        AddPair(mBackPair, mLeftBack, mRightBack, s, c, centreWeight, false, q, row);
    } else if ((mSpeakers == 4 || mSpeakers == 6) && t < kTwoPi - mRear) {
        AddPair(mRearPair, mLeftSurround, mRightSurround, s, c, centreWeight, false, q, row);
    } else if (mSpeakers == 8 && t < kTwoPi - mRear) {
        AddPair(mRightBackPair, mRightBack, mRightSurround, s, c, centreWeight, false, q, row);
    } else {
        AddPair(mRightSide, mRightSurround, mRight, s, c, centreWeight, false, q, row);
    }
}

void Pan2DKernel::ComputePerimeterTermStereo(const Emitter& e, float* row) const {
    // Speakers more than 75 degrees off centre approach opposite directions, where the pair matrix
    // has no solution. The levels then follow the sideways position alone and replace the interior
    // term instead of adding to it.
    if (mFront > MAX_ANGLE_RADIANS) {
        row[mLeft] = 0.5f + 0.5f * e.y;
        row[mRight] = 1.0f - row[mLeft];
        return;
    }
    const float q = e.radiusSquared;
    const float x = (e.angle + mFront) / kTwoPi;
    float t = (x - std::floor(x)) * kTwoPi - mFront;
    if (t > mFront) {
        // Two speakers have no rear arc, so for angles up to pi it is folded linearly onto the
        // front one. With front at 30 degrees, 90 becomes 18, straight behind becomes 0, and -90,
        // wrapped to 270, becomes -18.
        if (e.angle <= kPi)
            t = mFront * (1.0f - (t - mFront) / (kPi - mFront));
        else
            t = mFront * (1.0f - (kTwoPi - t - mFront) / (kPi - mFront));
    }
    const float s = std::sin(t), c = std::cos(t);
    const float g1 = mFrontPair[0] * s + mFrontPair[1] * c;
    const float g2 = mFrontPair[2] * s + mFrontPair[3] * c;
    const float sum = g1 * g1 + g2 * g2;
    const float k = sum > 0.0f ? q / std::sqrt(sum) : 0.0f;
    // The first gain belongs to the right speaker, as mFrontPair was built with right first.
    row[mRight] += g1 * k;
    row[mLeft] += g2 * k;
}

// The LFE column is not in the index list, so neither gain nor normalisation reaches it here.
void Pan2DKernel::NormalizeLevels(float gain, float normalisation, float q, float* row) const {
    float k = normalisation * gain;
    int indices[8];
    int n = 0;
    indices[n++] = mLeft;
    indices[n++] = mRight;
    if (mSpeakers >= 4) {
        indices[n++] = mLeftSurround;
        indices[n++] = mRightSurround;
    }
    if (mCentre >= 0) indices[n++] = mCentre;
    if (mSpeakers == 8) {
        indices[n++] = mLeftBack;
        indices[n++] = mRightBack;
    }
    // Inside the ring the two terms add as amplitudes on shared speakers, so the row no longer has
    // power 1 and is divided by its root sum of squares. On the ring the perimeter levels are kept
    // as they are.
    if (q < 1.0f) {
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) sum += row[indices[i]] * row[indices[i]];
        if (sum > 0.0f) k /= std::sqrt(sum);
    }
    for (int i = 0; i < n; ++i) row[indices[i]] *= k;
}

void Pan2DKernel::ComputeLfeLevels(int inputChannels, float lfeSend, float lfeLevel, float normalisation,
                                   LevelMatrix levels) const {
    const int lfe = GetLfeIndex();
    if (lfe < 0) return;
    // The send is squared: 0.5 with normalisation 0.447 gives 0.112. It does not depend on the
    // gain attribute or on the emitter's position.
    for (int i = 0; i < 8; ++i)
        levels[i][lfe] = (lfeSend > 0.0f && i < inputChannels) ? lfeSend * lfeSend * normalisation : 0.0f;
    if (inputChannels == 6 || inputChannels == 8) {
        const int inputLfe = inputChannels - 1;
        // The input LFE plays on the LFE output alone, at lfeLevel without gain or normalisation.
        // This has to come after the loop above, which has put the send level in the same cell.
        for (int j = 0; j < 8; ++j) levels[inputLfe][j] = 0.0f;
        levels[inputLfe][lfe] = lfeLevel;
    }
}

}  // namespace Qel::Audio::Core
