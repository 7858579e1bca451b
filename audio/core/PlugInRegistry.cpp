/*
 * Keeps the plug-in descriptors in a list searched by id and judges whether parameter values,
 * plug-in orders, platforms and channel counts fit them. Registering looks for the id first,
 * converts the defaults from table doubles to typed values, then links the descriptor through a
 * node embedded in it, so descriptors must outlive their use in the list. Standard plug-ins come
 * from a getter table shared by all registries, which has to be filled before they are registered
 * in bulk.
 */
#include "audio/core/PlugInRegistry.h"

#include <cmath>
#include <cstddef>

#include "audio/core/System.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {
// A null entry means that plug-in was not installed, and bulk registration skips it.
PlugInDescGetter gStandard[static_cast<int>(StandardPlugIn::kCount)] = {};
}

// Installing the same entry again replaces the getter but does not affect descriptors already
// registered.
void InstallStandardPlugIn(StandardPlugIn which, PlugInDescGetter getter) {
    gStandard[static_cast<int>(which)] = getter;
}

PlugInRegistry* PlugInRegistry::CreateInstance(System* system) {
    PlugInRegistry* r;
    system->New2(r, nullptr, 0, 16);
    if (!r) {
        Qel::Log::Error("audio: no memory for the plug-in registry");
        return nullptr;
    }
    r->mpSystem = system;
    return r;
}

// The object hands its own memory back to the System that supplied it, so nothing may use it
// afterwards.
void PlugInRegistry::Release() {
    mpSystem->Delete(this);
}

// The node must be the mRegistryLink of a descriptor, as the step back to its start is a fixed
// byte offset.
PlugInDescRunTime* PlugInRegistry::GetPlugInDescRunTimeFromNode(ListNode* node) {
    return reinterpret_cast<PlugInDescRunTime*>(reinterpret_cast<char*>(node) -
                                                offsetof(PlugInDescRunTime, mRegistryLink));
}

// When the id is already present, the descriptor passed in stays unconverted and unlinked, so
// callers should go on with the returned pointer.
PlugInDescRunTime* PlugInRegistry::RegisterPlugInRunTime(PlugInDescRunTime* d) {
    if (PlugInDescRunTime* existing = GetPlugInHandle(d->mId)) return existing;
    OptimizeDefaultValues(d);
    mDescriptors.Push(&d->mRegistryLink);
    return d;
}

void PlugInRegistry::RegisterStandardRunTimePlugIns() {
    for (PlugInDescGetter get : gStandard)
        if (get) RegisterPlugInRunTime(get());
}

PlugInDescRunTime* PlugInRegistry::GetPlugInHandle(uint32_t id) const {
    for (ListNode* n = mDescriptors.GetHead(); n; n = n->GetNext()) {
        PlugInDescRunTime* d = GetPlugInDescRunTimeFromNode(n);
        if (d->mId == id) return d;
    }
    return nullptr;
}

// The flag lives in the descriptor, so conversion happens once even across registries. A second
// pass would misread typed values: a converted int 5 has a tag in its upper word and reads as a
// NaN double. With 2 constructor parameters, 3 attributes and events of 1 and 4 parameters, 10
// entries are converted.
void PlugInRegistry::OptimizeDefaultValues(PlugInDescRunTime* d) {
    if (d->mbDefaultsConverted) return;
    d->mbDefaultsConverted = 1;
    unsigned n = unsigned(d->mNumConstructorParameters) + d->mNumAttributes;
    for (unsigned e = 0; e < d->mNumEvents; ++e) n += d->mpEvents[e].mNumParameters;
    for (unsigned i = 0; i < n; ++i) OptimizeDefaultValue(&d->mpParameters[i]);
}

void PlugInRegistry::OptimizeDefaultValue(ParameterDescRunTime* p) {
    // Read before SetTypeInfo, which overwrites the upper half of the double for every type except
    // double.
    const double x = p->mDefault.GetDouble();
    Param& v = p->mDefault;
    v.SetTypeInfo(static_cast<ParameterType>(p->mType));
    switch (p->mType) {
        case kParameterTypeInt:
        case kParameterTypeInt32:
            // Truncated toward zero; a default outside the 32-bit range is held at its end.
            v.SetInt(x >= 2147483647.0 ? 2147483647 : x <= -2147483648.0 ? (-2147483647 - 1) : static_cast<int32_t>(x));
            break;
        // A default of 0.5 changes from the double 0x3FE0000000000000 to the float word
        // 0x3F000000.
        case kParameterTypeFloat:
            v.SetFloat(static_cast<float>(x));
            break;
        case kParameterTypeDouble:
            break;
        // The table's number is discarded: these defaults are always null.
        case kParameterTypeString:
        case kParameterTypePointer:
            v.SetUInt(0);
            v.SetPointer(nullptr);
            break;
        case kParameterTypeUInt:
            // Truncated toward zero, as the table's doubles are meant; a negative default becomes 0.
            v.SetUInt(x <= 0.0 ? 0u : x >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(x));
            break;
        case kParameterTypeBool:
            // SetBool writes only the first byte, so the rest of the double's low word is cleared
            // first.
            v.SetUInt(0);
            v.SetBool(x != 0.0);
            break;
        default:
            break;
    }
}

// Meaningful only after conversion. A float default of 0.1 comes back as the nearest float widened
// to double, and strings and pointers give 0.
double PlugInRegistry::GetParameterDefaultValue(const ParameterDescRunTime* p) {
    const Param& v = p->mDefault;
    switch (p->mType) {
        case kParameterTypeInt:
        case kParameterTypeInt32:
            return v.GetInt();
        case kParameterTypeFloat:
            return v.GetFloat();
        case kParameterTypeDouble:
            return v.GetDouble();
        case kParameterTypeUInt:
            return v.GetUInt();
        case kParameterTypeBool:
            return v.GetBool() ? 1.0 : 0.0;
        default:
            return 0.0;
    }
}

const ParameterDescRunTime* PlugInRegistry::GetEventParameter(const PlugInDescRunTime* d, unsigned event, unsigned i) {
    return &d->mpParameters[EventParameterStart(d, event) + i];
}

// Returns 0 when accepted, -1 for a wrong type tag and -2 for a value out of range. Limits are
// inclusive: with 0 to 10, an int of 10 gives 0 and 11 gives -2. A NaN fails both comparisons and
// gives -2. Doubles have no tag, so only their range is tested, while strings, pointers and bools
// are tested by tag alone.
int PlugInRegistry::ValidateParam(const ParameterDescRunTime* p, const Param& v) {
    auto inRange = [&](double x) { return x >= p->mMin && x <= p->mMax ? 0 : -2; };
    switch (p->mType) {
        case kParameterTypeFloat:
            if (v.GetTypeInfo() != Param::TagOf(kParameterTypeFloat)) return -1;
            return inRange(v.GetFloat());
        case kParameterTypeDouble:
            return inRange(v.GetDouble());
        case kParameterTypeInt:
        case kParameterTypeInt32:
            if (v.GetTypeInfo() != Param::TagOf(kParameterTypeInt32)) return -1;
            return inRange(v.GetInt());
        case kParameterTypeUInt:
            if (v.GetTypeInfo() != Param::TagOf(kParameterTypeUInt)) return -1;
            return inRange(v.GetUInt());
        case kParameterTypeString:
        case kParameterTypePointer:
        case kParameterTypeBool:
            return v.GetTypeInfo() == Param::TagOf(static_cast<ParameterType>(p->mType)) ? 0 : -1;
        default:
            return -1;
    }
}

bool PlugInRegistry::AreMultiplePlugInsOfThisTypeLegal(PlugInType type) {
    return type == kPlugInTypeTimeBase || type == kPlugInTypeEffect;
}

// Tells whether b may come after a; the numbers are PlugInType values. A source or mix input is
// never accepted as b, and nothing may follow an output. Channel mapper and rate converter may
// stand in either order, but only time base and effect may follow their own type.
bool PlugInRegistry::IsPlugInOrderingValid(PlugInType a, PlugInType b) {
    switch (a) {
        case kPlugInTypeSource:
            return b == 1 || b == 2 || b == 3 || b == 4 || b == 6;
        case kPlugInTypeChannelMapper:
            return b == 2 || b == 3 || b == 4 || b == 6;
        case kPlugInTypeRateConverter:
            return b == 1 || b == 3 || b == 4 || b == 6;
        case kPlugInTypeTimeBase:
            return b == 3 || b == 4 || b == 6;
        case kPlugInTypeEffect:
        case kPlugInTypeMixInput:
            return b == 4 || b == 6;
        default:
            return false;
    }
}

// A list holding just the end code supports no platform, unlike a null list.
bool PlugInRegistry::IsPlatformSupported(const PlugInDescRunTime* d, uint8_t platform) {
    if (!d->mpPlatforms) return true;
    for (const uint8_t* p = d->mpPlatforms; *p != kPlatformEnd; ++p)
        if (*p == platform) return true;
    return false;
}

bool PlugInRegistry::AreAllPlatformsSupported(const PlugInDescRunTime* d) {
    if (!d->mpPlatforms) return true;
    for (uint8_t code = 0; code < kPlatformEnd; ++code)
        if (!IsPlatformSupported(d, code)) return false;
    return true;
}

// The input count matters only for the same-as-input code. The standard code rejects 3, 5 and 7
// channels, and without a System the "any" code allows up to 64.
bool PlugInRegistry::CodeAccepts(int code, int count, int input) const {
    const int maxChannels = mpSystem ? static_cast<int>(mpSystem->GetMaxChannels()) : 64;
    if (code >= 0) return count == code;
    if (code == kChannelMapAny) return count >= 1 && count <= maxChannels;
    if (code == kChannelMapStandard) return count == 1 || count == 2 || count == 4 || count == 6 || count == 8;
    if (code == kChannelMapSameAsInput) return count == input;
    return false;
}

// One matching pair is enough. The pair (-2, -4) accepts 6 in and 6 out but not 6 in and 2 out.
// Same-as-input is refused on the input side, where it would compare the count with itself and
// always match.
bool PlugInRegistry::IsChannelMapSupported(const ChannelMapPair* list, int inputs, int outputs) const {
    for (const ChannelMapPair* p = list; p->mInput != kChannelMapEnd; ++p)
        if (p->mInput != kChannelMapSameAsInput && CodeAccepts(p->mInput, inputs, inputs) &&
            CodeAccepts(p->mOutput, outputs, inputs))
            return true;
    return false;
}

}  // namespace Qel::Audio::Core
