/*
 * Describes and creates three plug-ins whose frame functions return 1 without touching the mixer.
 * The effects return and the gain only set up their record; the panner also settles its speaker
 * angles and normalisation mode, from given constructor parameters or from the class defaults,
 * copies the angles into its attributes and configures its kernel. The defaults can be changed at
 * run time and count for panners created afterwards without parameters.
 */
#include "audio/effects/HwPlugIns.h"

#include <cfloat>

#include "audio/effects/EffectParams.h"

namespace Qel::Audio::Core {

// These have constant initialisers, so they already hold their values when the panner's parameter
// table, filled at start-up, reads them.
float HwPan2D::sDefaultConstructorFrontAngle = 45.0f;
float HwPan2D::sDefaultConstructorRearAngle = 135.0f;
HwPan2D::NormalizationMode HwPan2D::sDefaultConstructorNormMode = HwPan2D::kNormalizationPower;

namespace {

const PlugInModule kFxReturnModule = {0, nullptr, &HwFxReturn::Process};
const ChannelMapPair kFxReturnMaps[] = {{0, 1}, {kChannelMapEnd, 0}};
ParameterDescRunTime sFxReturnParams[] = {TypedParam(kParameterTypeInt32, 0, 0, 0, 7)};
PlugInDescRunTime sFxReturnDesc = [] {
    PlugInDescRunTime d = EffectDesc("HwFxReturn", &HwFxReturn::GetSize, &HwFxReturn::CreateInstance, &kFxReturnModule,
                                     kFxReturnMaps, sFxReturnParams, nullptr, MakeId("HFx0"), 1, 0, 0);
    // Set after EffectDesc, so it replaces whatever type the helper leaves; a mix input fits the
    // channel map, which takes 0 channels in and gives 1 out.
    d.mType = kPlugInTypeMixInput;
    return d;
}();

const PlugInModule kGainModule = {0, nullptr, &HwGain::Process};
const ChannelMapPair kGainMaps[] = {{1, 1}, {2, 2}, {4, 4}, {6, 6}, {kChannelMapEnd, 0}};
ParameterDescRunTime sGainParams[] = {FloatParam(1, 1, -100000, 100000)};
PlugInDescRunTime sGainDesc = EffectDesc("HwGain", &HwGain::GetSize, &HwGain::CreateInstance, &kGainModule, kGainMaps,
                                         sGainParams, nullptr, MakeId("HGa0"), 0, 1, 0);

const PlugInModule kPanModule = {0, nullptr, &HwPan2D::Process};
const ChannelMapPair kPanMaps[] = {{1, 4}, {2, 4}, {4, 4}, {6, 4}, {kChannelMapEnd, 0}};
// The constructor defaults come from the class defaults as they stand at start-up.
ParameterDescRunTime sPanParams[] = {
    FloatParam(9, double(HwPan2D::sDefaultConstructorFrontAngle), 1, 89),
    FloatParam(9, double(HwPan2D::sDefaultConstructorRearAngle), 91, 179),
    TypedParam(kParameterTypeInt, 0, double(HwPan2D::sDefaultConstructorNormMode), 0, 2),
    FloatParam(9, 0, -FLT_MAX, FLT_MAX),
    FloatParam(0, 1, -FLT_MAX, FLT_MAX),
    FloatParam(0, 1, 0, FLT_MAX),
    FloatParam(9, 0, -FLT_MAX, FLT_MAX),
    FloatParam(9, 45, 1, 89),
    FloatParam(9, 135, 91, 179),
};
// The 3 and 6 split the nine table entries: the first three are constructor parameters, the rest
// attributes 0 to 5. Entry 7, counted from 0 and with default 45, is therefore attribute 4, the
// front angle that CreateInstance writes, so the table's order must not change on its own.
PlugInDescRunTime sPanDesc = EffectDesc("HwPan2D", &HwPan2D::GetSize, &HwPan2D::CreateInstance, &kPanModule, kPanMaps,
                                        sPanParams, nullptr, MakeId("HP20"), 3, 6, 0);

float Hold(float v, float lo, float hi) {
    // The negated test also catches NaN, which becomes lo: with limits 1 and 89, NaN gives 1 and
    // 120 gives 89.
    return !(v >= lo) ? lo : (v > hi ? hi : v);
}

}  // namespace

PlugInDescRunTime* HwFxReturn::GetPlugInDescRunTime() {
    return &sFxReturnDesc;
}
uint32_t HwFxReturn::GetSize(const PlugInConfig1*) {
    return sizeof(HwFxReturn);
}
bool HwFxReturn::CreateInstance(PlugIn* memory, const Param* params) {
    auto* r = PlugIn::InitializeWith(PlugInMemory<HwFxReturn>(memory), nullptr, nullptr, nullptr);
    Param ctor[1];
    ReadConstructorParams(r, params, ctor, 1);
    // The parameter's range is 0 to 7, which fits the byte it is stored in.
    r->mReturnIndex = uint8_t(ctor[0].GetInt());
    return true;
}
int HwFxReturn::Process(PlugIn*, Mixer*, bool) {
    // No hardware voices here: the buffers are left as they are and the signal passes on unchanged.
    return 1;
}

PlugInDescRunTime* HwGain::GetPlugInDescRunTime() {
    return &sGainDesc;
}
uint32_t HwGain::GetSize(const PlugInConfig1*) {
    return sizeof(HwGain);
}
bool HwGain::CreateInstance(PlugIn* memory, const Param*) {
    PlugIn::InitializeWith(PlugInMemory<HwGain>(memory), &HwGain::mAttributes, nullptr, nullptr);
    return true;
}
int HwGain::Process(PlugIn*, Mixer*, bool) {
    // No hardware voices here: the buffers are left as they are and the signal passes on unchanged.
    return 1;
}

void HwPan2D::SetDefaultFrontSpeakerAngle(float degrees) {
    // Stored as given; the range is applied when an instance is created, and existing panners keep
    // the angle they copied.
    sDefaultConstructorFrontAngle = degrees;
}
void HwPan2D::SetDefaultRearSpeakerAngle(float degrees) {
    sDefaultConstructorRearAngle = degrees;
}
void HwPan2D::SetDefaultNormalizationMode(NormalizationMode mode) {
    sDefaultConstructorNormMode = mode;
}

PlugInDescRunTime* HwPan2D::GetPlugInDescRunTime() {
    return &sPanDesc;
}
uint32_t HwPan2D::GetSize(const PlugInConfig1*) {
    return sizeof(HwPan2D);
}

bool HwPan2D::CreateInstance(PlugIn* memory, const Param* params) {
    auto* h = PlugIn::InitializeWith(PlugInMemory<HwPan2D>(memory), &HwPan2D::mAttributes, nullptr, nullptr);
    h->mUpdate = 0;
    Param ctor[3];
    ReadConstructorParams(h, params, ctor, 3);
    if (!params) {
        // The current class defaults, held in the parameters' ranges like any given value.
        ctor[0].SetFloat(Hold(sDefaultConstructorFrontAngle, 1.0f, 89.0f));
        ctor[1].SetFloat(Hold(sDefaultConstructorRearAngle, 91.0f, 179.0f));
        // Taken as an int so that values outside the enumerators can be held too: -1 becomes 0 and
        // 5 becomes 2.
        const int mode = int(sDefaultConstructorNormMode);
        ctor[2].SetInt(mode < 0 ? 0 : (mode > 2 ? 2 : mode));
    }
    h->mFrontAngle = ctor[0].GetFloat();
    h->mRearAngle = ctor[1].GetFloat();
    h->mNormalizationMode = ctor[2].GetInt();
    for (int i = 0; i < 4; ++i) h->mLastValues[i] = h->GetAttributeFloat(i);
    // Replaces the table's fixed attribute defaults, so that attributes, fields and kernel start
    // from the same two angles.
    h->mAttributes[4].SetFloat(h->mFrontAngle);
    h->mAttributes[5].SetFloat(h->mRearAngle);
    h->mKernel.SpeakerConfig(h->GetOutputChannels(), h->mFrontAngle, h->mRearAngle, 0.0f);
    return true;
}

int HwPan2D::Process(PlugIn*, Mixer*, bool) {
    // No hardware voices here: the buffers are left as they are and the signal passes on unchanged.
    return 1;
}

}  // namespace Qel::Audio::Core
