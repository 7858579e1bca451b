// The plug-in framework and the registry: attributes through the command buffer, events, signals, decay, failing
// creation, default conversion and the registry's rules.
#include <gtest/gtest.h>

#include <cfloat>

#include "tests/audio/support/CoreFixture.h"

using namespace Qel::Audio::Core;
using QvTest::AudioCoreFixture;

using AudioPlugIns = AudioCoreFixture;

TEST_F(AudioPlugIns, AnAttributeChangesOnlyWhenTheBufferIsDrained) {
    Voice* v = MakeVoice({QvTest::EffectDesc()});
    ASSERT_NE(v, nullptr);
    PlugIn* p = v->GetPlugIn(0);
    EXPECT_EQ(p->GetAttributeFloat(0), 1.0f);
    // The lock is held over the posting and the size readings, so the differences in bytes used
    // belong to these records alone.
    system->Lock();
    const uint32_t before = system->GetCommandBytesUsed();
    p->SetAttributeFloat(0, 0.5f);
    const uint32_t floatRecord = system->GetCommandBytesUsed() - before;
    p->SetAttributeDouble(4, 0.75);
    const uint32_t doubleRecord = system->GetCommandBytesUsed() - before - floatRecord;
    // The attribute carries the pointer, not the characters: the check after the drain compares
    // addresses. The text therefore has to outlive the queued record.
    static const char* text = "text";
    p->SetAttributePString(5, text);
    p->SetAttributeInt(2, -5);
    p->SetAttributeBool(1, false);
    system->Unlock();
    // A 32-bit value takes header + 8 bytes, a double (or a pointer here) header + 16.
    EXPECT_EQ(floatRecord, sizeof(CommandHeader) + 8);
    EXPECT_EQ(doubleRecord, sizeof(CommandHeader) + 16);
    // The setter has only queued the change, so the getter still gives the default of 1.0.
    EXPECT_EQ(p->GetAttributeFloat(0), 1.0f);
    Drain();
    EXPECT_EQ(p->GetAttributeFloat(0), 0.5f);
    // Executing the record stores the type tag along with the value: one ending in F1 for a float,
    // one ending in F6 for an int.
    EXPECT_EQ(p->GetAttributes()[0].GetTypeInfo(), 0x7FF7FFF1u);
    EXPECT_EQ(p->GetAttributeDouble(4), 0.75);
    EXPECT_EQ(p->GetAttributePString(5), text);
    EXPECT_EQ(p->GetAttributeInt(2), -5);
    EXPECT_EQ(p->GetAttributes()[2].GetTypeInfo(), 0x7FF7FFF6u);
    EXPECT_FALSE(p->GetAttributeBool(1));
    // Five attributes were set, with one callback for each record. They ran in posting order, so
    // the last index is that of the bool, 1.
    EXPECT_EQ(QvTest::Counters().attributeCallbacks, 5);
    EXPECT_EQ(QvTest::Counters().lastAttributeIndex, 1);
}

TEST_F(AudioPlugIns, EventsSignalsAndDecay) {
    Voice* v = MakeVoice({QvTest::EffectDesc(), QvTest::SendDesc()});
    ASSERT_NE(v, nullptr);
    PlugIn* effect = v->GetPlugIn(0);
    Param params[2];
    // This fills the array with the event's defaults, hence the 2.0 in the first element. A caller
    // then overwrites just the parameters it wants to change.
    InitEventParams(system, QvTest::EffectDesc(), 1, params);
    EXPECT_EQ(params[0].GetFloat(), 2.0f);
    params[0].SetFloat(1.5f);
    // An event runs inside the call and does not go through the command buffer. Its answer comes
    // back in the caller's own array and can be read without a drain.
    effect->Event1(1, params);
    EXPECT_EQ(params[1].GetInt(), 15);
    effect->Event1(0, nullptr);  // an event without parameters takes a null array
    PlugIn* send = v->GetPlugIn(1);
    EXPECT_NE(send->GetSignal(0), nullptr);
    // Asking for a signal past the plug-in's last one gives null, so a caller can test the result.
    EXPECT_EQ(send->GetSignal(1), nullptr);
    EXPECT_EQ(send->GetSignal(0)->GetSignalType(), kSignalTypeOutput);
    EXPECT_EQ(send->GetSignal(0)->GetPlugIn(), send);
    effect->SetDecay(6.0f);
    // Setting a decay replaces the plug-in's earlier share of the voice's total. The sum is 6 + 2
    // = 8; adding blindly would give 14.
    effect->SetDecay(6.0f);
    send->SetDecay(2.0f);
    EXPECT_EQ(v->GetDecayInSamples(), 8.0f);
    effect->SetLatency(3.0f);
    send->SetLatency(5.0f);
    EXPECT_EQ(v->GetLatencyInSamples(), 5.0f);  // the first plug-in's latency is not counted
}

TEST_F(AudioPlugIns, AFailingCreationIsReleasedAndTheVoiceWithIt) {
    // Counted before the attempt, so whatever the failed voice allocated must have been given back
    // for the two counts to match.
    const long live = allocator.LiveBlocks();
    EXPECT_EQ(MakeVoice({QvTest::EffectDesc(), QvTest::FailingDesc()}), nullptr);
    // Both plug-ins got their release and destructor; the block is gone, no command was posted.
    EXPECT_EQ(QvTest::Counters().releaseEvents, 2);
    EXPECT_EQ(QvTest::Counters().destructors, 2);
    EXPECT_EQ(allocator.LiveBlocks(), live);
    EXPECT_TRUE(system->CommandBufferEmpty());
}

TEST_F(AudioPlugIns, RegistryConvertsDefaultsOnceAndFindsTheNewestFirst) {
    PlugInRegistry* r = system->GetPlugInRegistry();
    const ParameterDescRunTime* p = QvTest::EffectDesc()->mpParameters;
    // The converted default holds the bits of the float 1.0 in its low word, and the tag tells
    // readers how to take them.
    EXPECT_EQ(p[1].mDefault.GetUInt(), 0x3F800000u);
    EXPECT_EQ(p[1].mDefault.GetTypeInfo(), 0x7FF7FFF1u);
    // A bool is compared by its low byte alone; nothing is claimed here about the other bits of
    // the value.
    EXPECT_EQ(p[2].mDefault.GetUInt() & 0xFFu, 1u);
    EXPECT_EQ(p[2].mDefault.GetTypeInfo(), 0x7FF7FFF7u);
    EXPECT_EQ(p[3].mDefault.GetInt(), -3);  // truncated toward zero
    EXPECT_EQ(p[4].mDefault.GetUInt(), 7u);
    EXPECT_EQ(p[5].mDefault.GetDouble(), 0.25);
    EXPECT_EQ(p[6].mDefault.GetPString(), nullptr);
    EXPECT_EQ(p[6].mDefault.GetTypeInfo(), 0x7FF7FFF3u);
    // Reading a default back gives a double whatever the stored type, here -3.0 from the int -3.
    EXPECT_EQ(PlugInRegistry::GetParameterDefaultValue(&p[3]), -3.0);
    // A second registration returns the registered descriptor and converts nothing again.
    EXPECT_EQ(r->RegisterPlugInRunTime(QvTest::EffectDesc()), QvTest::EffectDesc());
    // A second conversion would take the stored float for a double and spoil the default, so
    // registering twice must leave it at 1.0.
    EXPECT_EQ(p[1].mDefault.GetFloat(), 1.0f);
    EXPECT_EQ(r->GetPlugInHandle(MakeId("TFl0")), QvTest::FailingDesc());
    EXPECT_EQ(PlugInRegistry::GetPlugInDescRunTimeFromNode(r->GetHead()), QvTest::RecorderDesc());  // the newest
    EXPECT_EQ(r->GetPlugInHandle(MakeId("None")), nullptr);
    // Event parameters sit in the same array as the attributes, and parameter 1 of event 1 is
    // element 9 of it.
    EXPECT_EQ(PlugInRegistry::GetEventParameter(QvTest::EffectDesc(), 1, 1), &p[9]);
    // The first character goes into the highest byte: 'S' 0x53, 'n' 0x6E, 'P' 0x50, '1' 0x31.
    EXPECT_EQ(MakeId("SnP1"), 0x536E5031u);
    EXPECT_EQ(MakeId("Dac0"), 0x44616330u);
}

TEST(AudioRegistry, ValidateParam) {
    ParameterDescRunTime floatDesc{0, kParameterTypeFloat, 0, Param(0.0), 0.0, 100000.0, 0};
    ParameterDescRunTime uintDesc{0, kParameterTypeUInt, 0, Param(0.0), 2.0, 4.0, 0};
    ParameterDescRunTime doubleDesc{0, kParameterTypeDouble, 0, Param(0.0), -1.0, 1.0, 0};
    ParameterDescRunTime boolDesc{0, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0};
    // The tag is written after the value, so it stands whatever the value's setter stored. That
    // lets a case pair a value with any tag.
    auto tagged = [](ParameterType t, auto set) {
        Param p;
        set(p);
        p.SetTypeInfo(t);
        return p;
    };
    struct Case {
        const char* name;
        const ParameterDescRunTime* desc;
        Param value;
        int expected;
    };
    // -1 means that the tag does not fit the descriptor's type, -2 that the value lies outside its
    // range, and 0 that it is accepted. The upper bound belongs to the range: 100000 passes for
    // the float, while 5 fails against the uint's maximum of 4.
    const Case cases[] = {
        {"int tag on a float", &floatDesc, tagged(kParameterTypeInt, [](Param& p) { p.SetInt(1); }), -1},
        {"float below range", &floatDesc, tagged(kParameterTypeFloat, [](Param& p) { p.SetFloat(-1.0f); }), -2},
        {"float at the top", &floatDesc, tagged(kParameterTypeFloat, [](Param& p) { p.SetFloat(100000.0f); }), 0},
        {"uint in range", &uintDesc, tagged(kParameterTypeUInt, [](Param& p) { p.SetUInt(3); }), 0},
        {"uint above", &uintDesc, tagged(kParameterTypeUInt, [](Param& p) { p.SetUInt(5); }), -2},
        {"double, no tag test", &doubleDesc, Param(0.5), 0},
        {"double out of range", &doubleDesc, Param(1.5), -2},
        {"bool tag", &boolDesc, tagged(kParameterTypeBool, [](Param& p) { p.SetBool(true); }), 0},
        {"float tag on a bool", &boolDesc, tagged(kParameterTypeFloat, [](Param& p) { p.SetFloat(1); }), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PlugInRegistry::ValidateParam(c.desc, c.value), c.expected) << c.name;
}

TEST(AudioRegistry, OrderingMultiplicityPlatformsAndChannelMaps) {
    struct Order {
        PlugInType a, b;
        bool valid;
    };
    // The first type stands directly before the second in the chain. A type may follow itself if
    // several of it are legal, as with two time bases, but not two sources or two mix inputs.
    const Order orders[] = {
        {kPlugInTypeSource, kPlugInTypeRateConverter, true}, {kPlugInTypeRateConverter, kPlugInTypeChannelMapper, true},
        {kPlugInTypeEffect, kPlugInTypeTimeBase, false},     {kPlugInTypeSource, kPlugInTypeSource, false},
        {kPlugInTypeChannelMapper, kPlugInTypeOutput, true}, {kPlugInTypeTimeBase, kPlugInTypeTimeBase, true},
        {kPlugInTypeMixInput, kPlugInTypeMixInput, false},   {kPlugInTypeOutput, kPlugInTypeEffect, false},
    };
    for (const Order& o : orders)
        EXPECT_EQ(PlugInRegistry::IsPlugInOrderingValid(o.a, o.b), o.valid) << int(o.a) << "->" << int(o.b);
    for (int t = 0; t <= 6; ++t)
        EXPECT_EQ(PlugInRegistry::AreMultiplePlugInsOfThisTypeLegal(PlugInType(t)), t == 3 || t == 4) << t;
    // The zeroed descriptor has no platform list, and a null list counts as support for every
    // platform.
    PlugInDescRunTime d{};
    EXPECT_TRUE(PlugInRegistry::IsPlatformSupported(&d, 3));
    EXPECT_TRUE(PlugInRegistry::AreAllPlatformsSupported(&d));
    const uint8_t some[] = {1, 3, 11};
    d.mpPlatforms = some;
    EXPECT_TRUE(PlugInRegistry::IsPlatformSupported(&d, 3));
    EXPECT_FALSE(PlugInRegistry::IsPlatformSupported(&d, 2));
    EXPECT_FALSE(PlugInRegistry::AreAllPlatformsSupported(&d));
    PlugInRegistry registry;
    // No length is passed with a map, so the {-1, 0} pair has to close it. This map accepts no
    // input with 2 outputs but refuses 3.
    const ChannelMapPair subMix[] = {{0, -3}, {-1, 0}};
    EXPECT_TRUE(registry.IsChannelMapSupported(subMix, 0, 2));
    EXPECT_FALSE(registry.IsChannelMapSupported(subMix, 0, 3));
    // Here equal counts of 5 pass, while 5 into 2 and an empty 0 to 0 are refused.
    const ChannelMapPair resample[] = {{-2, -4}, {-1, 0}};
    EXPECT_TRUE(registry.IsChannelMapSupported(resample, 5, 5));
    EXPECT_FALSE(registry.IsChannelMapSupported(resample, 5, 2));
    EXPECT_FALSE(registry.IsChannelMapSupported(resample, 0, 0));
}
