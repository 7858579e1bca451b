// Signals and mix buffers: connection commands, source lists, the block layout, mix counts and declick values.
#include <gtest/gtest.h>

#include "runtime/thread/Futex.h"
#include "tests/audio/support/CoreFixture.h"

using namespace Qel::Audio::Core;
using QvTest::AudioCoreFixture;

using AudioSignals = AudioCoreFixture;

namespace {
Signal* Out(Voice* v) {
    return v->GetPlugIn(v->GetPlugInCount() - 1)->GetSignal(0);
}
Signal* In(Voice* v) {
    return v->GetPlugIn(0)->GetSignal(0);
}
}  // namespace

TEST_F(AudioSignals, TwoChannelBlockLayout) {
    EXPECT_EQ(MixBuffer::MutexOffset(2), 2064u);
    EXPECT_EQ(MixBuffer::MutexOffset(1), ((257u + 1u) * 4u + 15u) & ~15u);
    Voice* master = MakeMaster();
    Voice* sound = MakeSound();
    Connect(sound, master);
    Drain();
    MixBuffer* b = In(master)->GetMixBuffer();
    ASSERT_TRUE(b->IsInitialized());
    EXPECT_EQ(b->GetNumChannels(), 2);
    EXPECT_EQ(b->GetMixCountOffset(), 2048u);
    EXPECT_EQ(b->GetDeclickBufferOffset(), 2052u);
    EXPECT_EQ(b->GetMutextBufferOffset(), 2064u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b->GetBuffer()) % 32, 0u);
    // The output signal is a proxy of the target's block.
    EXPECT_EQ(Out(sound)->GetMixBuffer()->GetBuffer(), b->GetBuffer());
    EXPECT_EQ(Out(sound)->GetTargetedSignal(), In(master));
    EXPECT_EQ(In(master)->GetTargetedSignal(), nullptr);
    // A writer's frame, then the reader's.
    MixBuffer* w = Out(sound)->GetMixBuffer();
    w->Lock();
    w->IncMixCount();
    w->GetSampleData()[300] = 0.25f;
    w->Unlock();
    EXPECT_EQ(b->GetMixCount(), 1u);
    b->SetIsDeclickNeeded();
    b->ClearSampleData();
    EXPECT_EQ(b->GetMixCount(), 0u);
    EXPECT_TRUE(b->IsDeclickNeeded());  // survives until ClearDeclick
    EXPECT_EQ(b->GetSampleData()[300], 0.0f);
    b->ClearDeclick();
    EXPECT_FALSE(b->IsDeclickNeeded());
}

TEST_F(AudioSignals, ConnectionsAreQueuedAndSameTypePairsDoNothing) {
    Voice* master = MakeMaster();
    Voice* a = MakeSound();
    Voice* b = MakeSound();
    Drain();
    system->Lock();
    const uint32_t before = system->GetCommandBytesUsed();
    Out(a)->Connect(Out(b));
    In(master)->Connect(In(master));
    EXPECT_EQ(system->GetCommandBytesUsed(), before);
    In(master)->Connect(Out(a));  // named from the input side: the record names the output first
    EXPECT_EQ(system->GetCommandBytesUsed() - before, CommandSize(sizeof(Signal::ConnectCommand)));
    system->Unlock();
    EXPECT_FALSE(Out(a)->HasTargeted());
    system->ClearActiveVoiceListChangedFlag();
    Drain();
    EXPECT_EQ(Out(a)->GetTargetedSignal(), In(master));
    EXPECT_TRUE(system->GetActiveVoiceListChanged());
    // The same target again changes nothing, not even the flag.
    system->ClearActiveVoiceListChangedFlag();
    EXPECT_EQ(Out(a)->ConnectImmediate(In(master)), 1);
    EXPECT_FALSE(system->GetActiveVoiceListChanged());
    // A second target: disconnected from the first (its handler runs), then connected.
    Voice* bus = MakeVoice({QvTest::SubMixDesc(), QvTest::SendDesc()});
    Drain();
    EXPECT_EQ(Out(a)->ConnectImmediate(In(bus)), 1);
    EXPECT_EQ(QvTest::Counters().disconnects, 1);
    EXPECT_FALSE(In(master)->HasSourceSignals());
    EXPECT_EQ(In(bus)->GetHead(), Out(a));
    (void)b;
}

TEST_F(AudioSignals, DisconnectingAnInputDropsItsSourcesMostRecentFirstWithDeclick) {
    Voice* master = MakeMaster();
    Voice* sounds[3] = {MakeSound(), MakeSound(), MakeSound()};
    for (Voice* s : sounds) Connect(s, master);
    Drain();
    EXPECT_EQ(In(master)->GetHead(), Out(sounds[2]));
    EXPECT_EQ(Out(sounds[2])->GetNext(), Out(sounds[1]));
    // Only writers that mixed into the block leave a declick value.
    Out(sounds[0])->GetMixBuffer()->IncMixCount();
    Out(sounds[2])->GetMixBuffer()->IncMixCount();
    In(master)->DisconnectImmediate();
    EXPECT_EQ(QvTest::Counters().disconnects, 3);
    EXPECT_FALSE(In(master)->HasSourceSignals());
    for (Voice* s : sounds) EXPECT_FALSE(Out(s)->HasTargeted());
    MixBuffer* b = In(master)->GetMixBuffer();
    EXPECT_TRUE(b->IsDeclickNeeded());
    EXPECT_FLOAT_EQ(b->GetDeclickData()[0], 1.6f);
    EXPECT_FLOAT_EQ(b->GetDeclickData()[1], 1.6f);
}

TEST_F(AudioSignals, ReleasingAVoiceDisconnectsAndFreesItsBlock) {
    Voice* master = MakeMaster();
    Voice* sound = MakeSound();
    Connect(sound, master);
    Drain();
    const long live = allocator.LiveBlocks();
    system->Lock();
    master->Release();
    system->Unlock();
    Drain();
    EXPECT_FALSE(Out(sound)->HasTargeted());
    EXPECT_EQ(allocator.LiveBlocks(), live - 2);  // the voice block and its input signal's mix buffer
}
