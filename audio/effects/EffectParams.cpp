/*
 * Forces parameters into their descriptor's range, choosing the rule by declared type. Init
 * records the float attributes, and Hold then corrects the plug-in's own array in place, falling
 * back on that record; ReadConstructorParams applies the same rules once, at creation, with the
 * defaults as fallback.
 */
#include "audio/effects/EffectParams.h"

#include <cmath>

#include "audio/core/PlugIn.h"

namespace Qel::Audio::Core {

namespace {

// The descriptor's record of the plug-in's attribute i.
const ParameterDescRunTime* AttributeDesc(const PlugInDescRunTime* d, unsigned i) {
    // The table lists constructor parameters first: with one of them, attribute 0 is record 1.
    return &d->mpParameters[d->mNumConstructorParameters + i];
}

bool IsIntegerType(uint8_t type) {
    return type == kParameterTypeInt || type == kParameterTypeInt32;
}

float HoldFloat(float v, const ParameterDescRunTime* p, float inForce) {
    // Has to come before the clamp: a NaN fails both comparisons and would pass through unchanged.
    if (!std::isfinite(v)) return inForce;
    const float lo = static_cast<float>(p->mMin), hi = static_cast<float>(p->mMax);
    return v < lo ? lo : (v > hi ? hi : v);
}

int32_t HoldInt(int32_t v, const ParameterDescRunTime* p) {
    // Rounding the bounds inward keeps the result inside a fractional range: -0.5 to 3.7 allows 0
    // to 3.
    const double lo = std::ceil(p->mMin), hi = std::floor(p->mMax);
    if (double(v) < lo) return static_cast<int32_t>(lo);
    if (double(v) > hi) return static_cast<int32_t>(hi);
    return v;
}

uint32_t HoldUInt(uint32_t v, const ParameterDescRunTime* p) {
    // A negative minimum becomes 0, as it has no unsigned value to convert to.
    const double lo = p->mMin < 0.0 ? 0.0 : std::ceil(p->mMin), hi = std::floor(p->mMax);
    if (double(v) < lo) return static_cast<uint32_t>(lo);
    if (double(v) > hi) return static_cast<uint32_t>(hi);
    return v;
}

}  // namespace

void AttributeGuard::Init(const PlugIn* plugIn) {
    const PlugInDescRunTime* d = plugIn->GetPlugInHandle();
    const unsigned n = d->mNumAttributes < kMax ? d->mNumAttributes : kMax;
    // Only floats need a fallback; integers can always be clamped.
    for (unsigned i = 0; i < n; ++i)
        if (AttributeDesc(d, i)->mType == kParameterTypeFloat) mInForce[i] = plugIn->GetAttributes()[i].GetFloat();
}

void AttributeGuard::Hold(PlugIn* plugIn) {
    const PlugInDescRunTime* d = plugIn->GetPlugInHandle();
    Param* a = const_cast<Param*>(plugIn->GetAttributes());
    const unsigned n = d->mNumAttributes < kMax ? d->mNumAttributes : kMax;
    for (unsigned i = 0; i < n; ++i) {
        const ParameterDescRunTime* p = AttributeDesc(d, i);
        if (p->mType == kParameterTypeFloat) {
            // The clamped value becomes the new fallback: with a range of 0 to 20, 30 is stored as
            // 20, and a NaN in the next frame yields 20 again.
            mInForce[i] = HoldFloat(a[i].GetFloat(), p, mInForce[i]);
            a[i].SetFloat(mInForce[i]);
        } else if (IsIntegerType(p->mType)) {
            a[i].SetInt(HoldInt(a[i].GetInt(), p));
        } else if (p->mType == kParameterTypeUInt) {
            a[i].SetUInt(HoldUInt(a[i].GetUInt(), p));
        }
    }
}

void ReadConstructorParams(const PlugIn* plugIn, const Param* given, Param* out, unsigned count) {
    const PlugInDescRunTime* d = plugIn->GetPlugInHandle();
    // Defaults go in first, so they stand when nothing is given and serve HoldFloat as the value
    // in force.
    InitConstructorParams(plugIn->GetSystem(), d, out);
    if (!given) return;
    for (unsigned i = 0; i < count && i < d->mNumConstructorParameters; ++i) {
        const ParameterDescRunTime* p = &d->mpParameters[i];
        if (p->mType == kParameterTypeFloat)
            out[i].SetFloat(HoldFloat(given[i].GetFloat(), p, out[i].GetFloat()));
        else if (IsIntegerType(p->mType))
            out[i].SetInt(HoldInt(given[i].GetInt(), p));
        else if (p->mType == kParameterTypeUInt)
            out[i].SetUInt(HoldUInt(given[i].GetUInt(), p));
        else
            out[i] = given[i];
    }
}

}  // namespace Qel::Audio::Core
