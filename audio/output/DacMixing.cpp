// Mix scheduling: each mixer frame is a small job tree (a null start job, mix jobs over runs of active voices, a
// null end job); the processing modes; the frames to mix; and the system-jobs mode, where pre-mix and post-mix
// jobs chain frames ahead.
#include <cstring>
#include <new>

#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/output/Dac.h"
#include "audio/output/DacInternal.h"
#include "audio/plugins/MixPrimitives.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/thread/Futex.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

using Qel::Jobs::Event;
using Qel::Jobs::JobInstanceHandle;
using Qel::Jobs::JobParam;

// Turns the number of frames due into jobs, wired so that one frame finishes before the next
// begins. Mix starts one tree directly and leaves sJobOutstanding set, so a later pass must wait
// for that tree and add up its ticks. In system-jobs mode ScheduleJobs queues pairs of pre-mix and
// post-mix jobs; a pre-mix job runs the commands and, while the mode holds, splices a mix tree in
// front of its own post-mix job, which books the frame as done. Both ways share the mix-job
// records, whose layout is kept until the active voice list changes. Commands can release the Dac,
// so the static flags are read before its members.
Qel::Jobs::EntryPoint gMixJobEntryPoint;
Qel::Jobs::EntryPoint gPreMixJobEntryPoint;
Qel::Jobs::EntryPoint gPostMixJobEntryPoint;
Qel::Jobs::EntryPoint gNullJobEntryPoint;

namespace {

// A byte count despite its name: a 72-byte record would give 80. It fills the third job word,
// which QelAudioCoreMixJob ignores.
constexpr JobParam kRecordWords = (sizeof(MixerExecuteParams) + 15u) & ~JobParam(15u);

JobParam Word(const void* p) {
    return reinterpret_cast<JobParam>(p);
}

// Rounds up to a multiple of 16 (20 becomes 32, 32 stays 32), so the returns placed behind the
// parameter records start on a 16-byte boundary.
uint32_t AlignUp16(uint32_t n) {
    return (n + 15u) & ~15u;
}

}  // namespace

void QelAudioCoreMixJob(JobParam system, JobParam record, JobParam, JobParam) {
    auto* params = reinterpret_cast<MixerExecuteParams*>(record);
    // The Mixer is built in the memory slot its record names and destroyed by hand at the end,
    // since the slot belongs to the Dac and is used again. Two jobs that can run at once must
    // therefore never name the same slot.
    Mixer* mixer = new (params->mpMixer) Mixer(params);
    mixer->SetSystem(reinterpret_cast<System*>(system));
    mixer->Execute(params);
    mixer->~Mixer();
}

void Dac::InitMixJobEntryPoint() {
    // Destroying and rebuilding the global clears whatever an earlier Dac left in it. The name and
    // code are set after the template is copied, because the assignment would overwrite them.
    gMixJobEntryPoint.~EntryPoint();
    new (&gMixJobEntryPoint) Qel::Jobs::EntryPoint();
    if (const Qel::Jobs::EntryPoint* t = GetSystem()->GetMixerJobEntryPointTemplate()) {
        gMixJobEntryPoint = *t;
    } else {
        gMixJobEntryPoint.SetAffinity(63);
        gMixJobEntryPoint.SetPriority(0);
    }
    gMixJobEntryPoint.SetName("AudCorMixJob");
    gMixJobEntryPoint.SetCode(&QelAudioCoreMixJob);
    // A mix tree ends in a null job, and MixCompletionWaitAndAggregation sleeps on that last
    // handle, so null jobs have to permit it.
    gNullJobEntryPoint.SetAllowSleepOn(true);
}

void Dac::SetupMixJobEntryPoint() {
    // Copies the template again so that changes made to it since the last frame take effect.
    // Without a template the entry point keeps the settings it already has.
    if (const Qel::Jobs::EntryPoint* t = GetSystem()->GetMixerJobEntryPointTemplate()) gMixJobEntryPoint = *t;
    gMixJobEntryPoint.SetName("AudCorMixJob");
    gMixJobEntryPoint.SetCode(&QelAudioCoreMixJob);
}

void Dac::InitPreMixJobEntryPoint() {
    gPreMixJobEntryPoint.~EntryPoint();
    new (&gPreMixJobEntryPoint) Qel::Jobs::EntryPoint();
    gPreMixJobEntryPoint.SetPriority(0);
    gPreMixJobEntryPoint.SetAffinity(63);
    gPreMixJobEntryPoint.SetCode(&QelAudioCorePreMixJob);
    gPreMixJobEntryPoint.SetName("AudCorPreMixJob");
}

void Dac::InitPostMixJobEntryPoint() {
    gPostMixJobEntryPoint.~EntryPoint();
    new (&gPostMixJobEntryPoint) Qel::Jobs::EntryPoint();
    gPostMixJobEntryPoint.SetPriority(0);
    gPostMixJobEntryPoint.SetAffinity(63);
    gPostMixJobEntryPoint.SetCode(&QelAudioCorePostMixJob);
    gPostMixJobEntryPoint.SetName("AudCorPostMixJob");
}

void Dac::SetupPreMixJobEntryPoint(System* system) {
    // Runs whenever jobs are scheduled, so a changed template applies to the next ones. Code and
    // name come last because the copy replaces both.
    if (const Qel::Jobs::EntryPoint* t = system->GetSystemJobEntryPointTemplate()) gPreMixJobEntryPoint = *t;
    gPreMixJobEntryPoint.SetCode(&QelAudioCorePreMixJob);
    gPreMixJobEntryPoint.SetName("AudCorPreMixJob");
}

void Dac::SetupPostMixJobEntryPoint(System* system) {
    if (const Qel::Jobs::EntryPoint* t = system->GetSystemJobEntryPointTemplate()) gPostMixJobEntryPoint = *t;
    gPostMixJobEntryPoint.SetCode(&QelAudioCorePostMixJob);
    gPostMixJobEntryPoint.SetName("AudCorPostMixJob");
}

// Sizes the records for the given stage count. With 3 stages and mMaxMixJobs of 2, capacity is 7
// and 14 records are allocated; in single-job mode there is one. The old block is freed on
// success, so no mix job may still be using its records.
bool Dac::SetupJobsMemory(unsigned stages) {
    const unsigned capacity = mbUseMultipleMixJobs ? stages + 4 : 1;
    const unsigned n = mbUseMultipleMixJobs ? capacity * mMaxMixJobs : 1;
    const uint32_t paramsBytes = AlignUp16(static_cast<uint32_t>(n * sizeof(MixerExecuteParams)));
    const uint32_t returnsBytes = AlignUp16(static_cast<uint32_t>(n * sizeof(MixerExecuteReturns)));
    // The new block is taken before the old one goes: a failure leaves the records of the last change in place.
    void* block = GetSystem()->GetAllocator()->Alloc(paramsBytes + returnsBytes,
                                                     "Qel::Audio::Core::Dac - MixJob-related Memory", 0, 128, 0);
    if (!block) {
        Qel::Log::Error("audio output: no memory for %u mix-job records", n);
        return false;
    }
    // The new records start empty, so their static fields must be filled again before a job uses
    // them. GrowJobsMemory is called only when the voice list has changed, and that same change
    // makes the tree builders refill them.
    std::memset(block, 0, paramsBytes + returnsBytes);
    if (mpMixJobMemory) GetSystem()->GetAllocator()->Free(mpMixJobMemory, 0);
    mpMixJobMemory = block;
    mpMixerExecuteParams = static_cast<MixerExecuteParams*>(block);
    mpMixerExecuteReturns = reinterpret_cast<MixerExecuteReturns*>(static_cast<char*>(block) + paramsBytes);
    // Counts stages plus the spare four, not records: the record limit is this value times
    // mMaxMixJobs.
    mMixJobCapacity = static_cast<uint16_t>(capacity);
    return true;
}

// Fills the fields that stay valid until the voice list changes; what differs from frame to frame
// is left to SetDynamicMixerExecuteParams.
void Dac::SetStaticMixerExecuteParams(unsigned index, unsigned firstVoice, unsigned voices, unsigned stage) {
    System* s = GetSystem();
    MixerExecuteParams& p = mpMixerExecuteParams[index];
    p.mpReturns = &mpMixerExecuteReturns[index];
    p.mpVoiceListNodes = s->GetVoiceListNodes();
    p.mFirstVoice = static_cast<uint16_t>(firstVoice);
    p.mNumVoices = static_cast<uint16_t>(voices);
    p.mProcessingStage = static_cast<uint16_t>(stage);
    p.mMaxChannels = s->GetMaxChannels();
    p.mSampleRate = s->GetMixerSampleRate();
    // Records outnumber mixer slots, so slots repeat: with 4 slots, record 5 uses slot 1. Jobs of
    // one stage have consecutive indices and number at most mMaxMixJobs, so they get different
    // slots, and a slot is reused only by a later stage, which waits for the earlier one.
    const unsigned slot = index % mMaxMixJobs;
    p.mpMixer = mpMixerMemory + slot * mMixerMemoryStride;
    p.mpSampleBuffers = mpSampleBufferMemory + slot * mSampleBufferMemoryStride;
    p.mSampleStorageSize = mSampleBufferStorageSize;
    p.mSampleHeaderSize = mSampleBufferHeaderSize;
}

// Must run after the tree is built, which sets the job count, and before its first job is
// released, since the jobs read these fields.
void Dac::SetDynamicMixerExecuteParams(unsigned count) {
    System* s = GetSystem();
    for (unsigned i = 0; i < count; ++i) {
        MixerExecuteParams& p = mpMixerExecuteParams[i];
        p.mJobIndex = static_cast<uint16_t>(i);
        p.mTime = s->GetTime();
        p.mbDebugFeature = s->IsDebugFeatureEnabled(System::kDebugFeatureMixerFrame) ? 1 : 0;
        p.mbSoloActive = GetSystemSoloState() ? 1 : 0;
    }
}

// Looks at the whole active list rather than one job's run, so a job with no soloed voice of its
// own still learns of one elsewhere. An empty list gives false.
bool Dac::GetSystemSoloState() const {
    System* s = GetSystem();
    const VoiceListNode* nodes = s->GetVoiceListNodes();
    const unsigned n = s->GetNumActiveVoices();
    for (unsigned i = 0; i < n; ++i)
        if (nodes[i].mpVoice->GetSoloState()) return true;
    return false;
}

// Chains start, one mix job over all voices, and end. Nothing runs until the caller releases the
// start job. Without bChanged, record 0 must still hold the full voice range from an earlier call.
void Dac::BuildSingleJobTree(unsigned voices, bool bChanged, JobInstanceHandle* first, JobInstanceHandle* last) {
    Qel::Jobs::JobScheduler* scheduler = GetSystem()->GetMixerJobScheduler();
    if (bChanged) SetStaticMixerExecuteParams(0, 0, voices, 0);
    const JobInstanceHandle start = scheduler->AddNotReady(gNullJobEntryPoint);
    const JobInstanceHandle mix =
        scheduler->AddNotReady(gMixJobEntryPoint, Word(GetSystem()), Word(&mpMixerExecuteParams[0]), kRecordWords, 0);
    start.AddEvent(mix.AddBarrier(), Event::kWhenDone);
    const JobInstanceHandle end = scheduler->AddNotReady(gNullJobEntryPoint);
    mix.AddEvent(end.AddBarrier(), Event::kWhenDone);
    *first = start;
    *last = end;
    mNumMixJobs = 1;
}

// Stages run one after another, the jobs within a stage side by side. Take stages of 2, 1 and 9
// voices, with mMinVoicesForOwnJobs and mMaxMixJobs both 4: record 0 pools the first 3 voices, and
// records 1 to 4 take 3, 2, 2 and 2 voices of stage 2. The tree is root, job 0, a null job, jobs 1
// to 4, a null job. With no voices the root is both first and last.
void Dac::BuildMixJobTree(unsigned voices, bool bChanged, JobInstanceHandle* first, JobInstanceHandle* last) {
    System* s = GetSystem();
    Qel::Jobs::JobScheduler* scheduler = s->GetMixerJobScheduler();
    const JobInstanceHandle root = scheduler->AddNotReady(gNullJobEntryPoint);
    *first = root;
    if (bChanged) {
        const VoiceListNode* nodes = s->GetVoiceListNodes();
        const unsigned capacity = static_cast<unsigned>(mMixJobCapacity) * mMaxMixJobs;
        unsigned k = 0;
        GroupMixJobs([nodes](unsigned i) { return nodes[i].mpVoice->GetProcessingStage(); }, voices,
                     static_cast<unsigned>(mNumProcessingStages), mMinVoicesForOwnJobs, mMaxMixJobs,
                     [&](unsigned first, unsigned count, unsigned stage) {
                         // Keeps the writes inside the allocated block should there be more groups
                         // than records.
                         if (k < capacity) SetStaticMixerExecuteParams(k++, first, count, stage);
                     });
        mNumMixJobs = static_cast<uint16_t>(k);
    }
    JobInstanceHandle stageStart;
    JobInstanceHandle stageEnd = root;
    for (unsigned m = 0; m < mNumMixJobs; ++m) {
        // A new stage number closes the previous stage: its end job becomes the start of this one,
        // and a fresh null job collects the new stage's mix jobs.
        if (m == 0 || mpMixerExecuteParams[m].mProcessingStage != mpMixerExecuteParams[m - 1].mProcessingStage) {
            stageStart = stageEnd;
            stageEnd = scheduler->AddNotReady(gNullJobEntryPoint);
        }
        const JobInstanceHandle mix =
            scheduler->AddNotReady(gMixJobEntryPoint, Word(s), Word(&mpMixerExecuteParams[m]), kRecordWords, 0);
        stageStart.AddEvent(mix.AddBarrier(), Event::kWhenDone);
        // The end job gets one barrier per mix job, so it waits for the slowest of the stage.
        mix.AddEvent(stageEnd.AddBarrier(), Event::kWhenDone);
    }
    *last = stageEnd;
}

void Dac::GrowJobsMemory() {
    // One record per stage (split into at most mMaxMixJobs jobs), or the single record.
    const int needed = mbUseMultipleMixJobs ? mNumProcessingStages : 1;
    // Takes the spare four off again: a capacity of 7 serves 3 stages, and a fourth makes it grow
    // to 8. It never shrinks. A failed allocation is not reported here; the callers notice it by
    // comparing capacity with stages.
    const int have = mbUseMultipleMixJobs ? int(mMixJobCapacity) - 4 : int(mMixJobCapacity);
    if (have < needed) SetupJobsMemory(static_cast<unsigned>(needed));
}

void Dac::SetupMix() {
    System* s = GetSystem();
    // Read once, before the flag is cleared below, because the tree builder still needs to know
    // whether to rewrite the records.
    const bool changed = s->GetActiveVoiceListChanged();
    const unsigned voices = s->GetNumActiveVoices();
    if (changed) {
        mNumProcessingStages = static_cast<int>(s->SetVoiceProcessingStages());
        GrowJobsMemory();
        s->ClearActiveVoiceListChangedFlag();
    }
    JobInstanceHandle first, last;
    // With too few records for one per stage (their growth failed) the frame is still mixed, in one job.
    const bool multiple = mbUseMultipleMixJobs && mMixJobCapacity >= static_cast<unsigned>(mNumProcessingStages) + 4u;
    // When multi-job mode falls back to one job, record 0 may cover only the first group of an
    // earlier tree, so it is rewritten for all voices even if the list has not changed.
    if (multiple)
        BuildMixJobTree(voices, changed, &first, &last);
    else
        BuildSingleJobTree(voices, changed || mbUseMultipleMixJobs, &first, &last);
    *mpLastJob = last;
    SetDynamicMixerExecuteParams(mNumMixJobs);
    // Comes last: from here the jobs may run, so the wiring, the records and mpLastJob must be
    // complete.
    first.Enable();
}

int Dac::Mix() {
    sCpuLoadBalancer.Balance();
    sJobOutstanding.store(true);
    // SetupMix copies the current time into the records before AdvanceTime moves it on, so the
    // jobs mix with this frame's time even if they run later.
    SetupMix();
    GetSystem()->AdvanceTime();
    sCpuLoadBalancer.ResumeOverheadCounting();
    return 1;
}

// The wait must come before the sum, because the jobs write the ticks, and before the next
// SetupMix, which may change mNumMixJobs. The result is total work, not elapsed time: jobs of 400,
// 300 and 500 ticks give 1200.
void Dac::MixCompletionWaitAndAggregation() {
    if (!mpLastJob->IsDone()) mpLastJob->SleepOn();
    uint32_t ticks = 0;
    for (unsigned i = 0; i < mNumMixJobs; ++i) ticks += mpMixerExecuteReturns[i].mCpuTicks;
    GetSystem()->SetMixerCpuTicks(ticks);
}

void Dac::OfflineNonSysJobsModeMixFrame() {
    // Kept in a local because the commands below may release this Dac, while the unlock at the end
    // still needs the System.
    System* s = GetSystem();
    // Only while the audio thread has given up the lock: were it holding it, waiting here with the System lock held
    // could deadlock with its next drain.
    int expected = DacDetail::kExecuteTokenFree;
    if (!DacDetail::gExecuteToken.compare_exchange_strong(expected, DacDetail::kExecuteTokenOffline)) return;
    s->ExecuteCommandsLock();
    if (sDacActive.load()) {
        // Finishes the frame an earlier call started before any command runs, since a command may
        // free what its jobs are using. The frame mixed below is likewise only started here and
        // collected later.
        if (sJobOutstanding.load()) {
            MixCompletionWaitAndAggregation();
            sJobOutstanding.store(false);
        }
        sCpuLoadBalancer.ResumeOverheadCounting();
        s->ExecuteCommands();
        // The commands may have released the Dac; then only the statics are read.
        if (sDacActive.load() && sProcessingMode.load() != kModeStopped) {
            Mix();
            sCpuLoadBalancer.PauseOverheadCounting();
        }
    }
    s->ExecuteCommandsUnlock();
    // Given back only after the unlock, so whoever takes the token next does not find the lock
    // still held by this thread.
    DacDetail::gExecuteToken.store(DacDetail::kExecuteTokenFree);
}

void Dac::UpdateLatency(int frames) const {
    // Stored in seconds: 960 queued frames at 48000 Hz give 0.02. The cast is needed because the
    // const frame count query reports latency as a side effect.
    const_cast<Dac*>(this)->mAttributes[kLatency].SetFloat(static_cast<float>(frames) /
                                                           mAttributes[kOutputSampleRate].GetFloat());
}

int Dac::GetFramesToMix() const {
    return GetFramesToMixInternal(FToI::Fast(mTargetMixAhead * mAttributes[kOutputSampleRate].GetFloat()));
}

// Returns how many mixer frames to add to those already scheduled. With a target of 1920 output
// frames, 1000 in the ring and a ratio of 0.5, 460 mixer samples are due; if a mixer frame held
// 256 samples, that would round up to 2 frames, less the scheduled ones.
int Dac::GetFramesToMixInternal(int target) const {
    const int mode = sProcessingMode.load();
    if (mode == kModeStopped) return 0;
    const int scheduled = GetScheduledFrames();
    if (mode == kModeOffline) {
        const int n = kMaxScheduledFrames - scheduled;
        return n > 0 ? n : 0;
    }
    int due;
    if (mbDeviceOpen.load()) {
        const int c = static_cast<int>(mOutputFrameCount.load());
        UpdateLatency(c);
        due = static_cast<int>(static_cast<float>(c < target ? target - c : 0) * mResampleRatio);
    } else {
        // The virtual clock counts output frames; the mixer needs samples at its own rate.
        due = static_cast<int>(static_cast<float>(GetRequiredSamplesVirtualMode()) * mResampleRatio);
    }
    int frames = (due + Mixer::kFrameSamples - 1) / Mixer::kFrameSamples;
    // The cap is applied before the scheduled frames are subtracted, so it limits the total in
    // flight: with 10 scheduled, at most 53 more. Staying at 63 keeps the 64-entry handle ring
    // from overwriting a frame that is still pending.
    if (frames > kMaxScheduledFrames) frames = kMaxScheduledFrames;
    frames -= scheduled;
    return frames > 0 ? frames : 0;
}

// True means no frame is to be mixed in this pass: the Dac is gone, it was stopped before the
// commands ran, or the mode changed. Only an unchanged running mode gives false. The caller must
// store sOldProcessingMode before executing the commands.
bool Dac::ServiceProcessingModeChange(System* system) {
    if (!sDacActive.load()) {
        system->SetDac(nullptr);
        return true;
    }
    const int old = sOldProcessingMode.load();
    const int mode = sProcessingMode.load();
    if (old != kModeStopped) return mode != old;
    if (mode != kModeStopped) sCpuLoadBalancer.PauseOverheadCounting();
    return true;
}

// ---- System-jobs mode ----

void Dac::SetupNullJob(JobInstanceHandle* first, JobInstanceHandle* last) {
    // Gives ScheduleJobs a link for its chain when no frame is due; one job serves as both ends.
    const JobInstanceHandle j = GetSystem()->GetSystemJobScheduler()->AddNotReady(gNullJobEntryPoint);
    *first = j;
    *last = j;
}

void Dac::SetupPreMixJob(JobInstanceHandle* first, JobInstanceHandle* last) {
    System* s = GetSystem();
    SetupPreMixJobEntryPoint(s);
    // The zero mix word makes this job run commands without building a tree. It takes no slot in
    // the handle ring and does not count as a scheduled frame.
    const JobInstanceHandle j = s->GetSystemJobScheduler()->AddNotReady(
        gPreMixJobEntryPoint, Word(this), 0, 0, static_cast<JobParam>(static_cast<uint32_t>(mStartCount)));
    *first = j;
    *last = j;
}

void Dac::SetupNonMixJobs(unsigned frames, JobInstanceHandle* first, JobInstanceHandle* last) {
    System* s = GetSystem();
    SetupPreMixJobEntryPoint(s);
    SetupPostMixJobEntryPoint(s);
    Qel::Jobs::JobScheduler* scheduler = s->GetSystemJobScheduler();
    const JobParam start = static_cast<JobParam>(static_cast<uint32_t>(mStartCount));
    for (unsigned f = 0; f < frames; ++f) {
        // Each frame takes the next ring slot: three frames starting at slot 62 use 62, 63 and 0.
        // PostMixJob walks the same slots in the same order.
        const uint32_t k = *mpPreMixIndex;
        mpPreMixJobs[k] = scheduler->AddNotReady(gPreMixJobEntryPoint, Word(this), 1, 0, start);
        mpPostMixJobs[k] = scheduler->AddNotReady(gPostMixJobEntryPoint, Word(this), 0, 0, start);
        mpPostMixJobs[k].DependsOn(mpPreMixJobs[k]);
        // Makes a frame's commands wait until the previous frame is booked; slot 0 looks back to
        // (0 + 63) % 64 = 63. The first frame is tied to earlier work by ScheduleJobs through
        // mpLastJob.
        if (f > 0) mpPreMixJobs[k].DependsOn(mpPostMixJobs[(k + kHandleRing - 1) % kHandleRing]);
        if (f == 0) *first = mpPreMixJobs[k];
        *last = mpPostMixJobs[k];
        *mpPreMixIndex = (k + 1) % kHandleRing;
        *mpScheduledFrames += 1;
    }
}

int Dac::ScheduleJobs(int frames, JobInstanceHandle* pWait, bool bCommandsOnly) {
    const int due = GetFramesToMix();
    const int n = frames < due ? frames : due;
    if (!sDacActive.load() || !mpLastJob) return 0;
    JobInstanceHandle first, last;
    const int mode = sProcessingMode.load();
    if (mode == kModeStopped || bCommandsOnly)
        SetupPreMixJob(&first, &last);
    else if (n > 0)
        SetupNonMixJobs(static_cast<unsigned>(n), &first, &last);
    else
        SetupNullJob(&first, &last);
    for (int i = 0; i < n; ++i) AdvanceSubmittedTime();
    // Holds the chain back while it is wired. The jobs it waits for may already be finished, and
    // without this barrier it could start before mpLastJob points at its end.
    const Event hold = first.AddBarrier();
    if (pWait && pWait->Valid()) pWait->AddEvent(first.AddBarrier(), Event::kWhenDone);
    // Appends to the end of everything scheduled before, so chains from separate calls run in
    // order.
    mpLastJob->AddEvent(first.AddBarrier(), Event::kWhenDone);
    *mpLastJob = last;
    hold.Run();
    return n > 0 ? n : 0;
}

void Dac::SetupMixJobsUserSched() {
    SetupMixJobEntryPoint();
    System* s = GetSystem();
    const bool changed = s->GetActiveVoiceListChanged();
    const unsigned voices = s->GetNumActiveVoices();
    if (changed) {
        mNumProcessingStages = static_cast<int>(s->SetVoiceProcessingStages());
        GrowJobsMemory();
        s->ClearActiveVoiceListChangedFlag();
    }
    JobInstanceHandle first, last;
    const bool multiple = mbUseMultipleMixJobs && mMixJobCapacity >= static_cast<unsigned>(mNumProcessingStages) + 4u;
    if (multiple)
        BuildMixJobTree(voices, changed, &first, &last);
    else
        BuildSingleJobTree(voices, changed || mbUseMultipleMixJobs, &first, &last);
    // mpLastJob stays the scheduled chain's last post-mix job: this tree ends inside that chain, and pointing it here
    // would let the next chain start before the frames already queued have finished.
    SetDynamicMixerExecuteParams(mNumMixJobs);
    const Event hold = first.AddBarrier();
    // The post-mix index names the oldest unfinished frame, which is the one whose pre-mix job is
    // calling this function.
    const uint32_t k = *mpPostMixIndex;
    mpPreMixJobs[k].AddEvent(first.AddBarrier(), Event::kWhenDone);
    // Adds a barrier to the post-mix job while the pre-mix job it depends on is still running.
    // Called any later, the post-mix job could already have started without waiting for the mix.
    last.AddEvent(mpPostMixJobs[k].AddBarrier(), Event::kWhenDone);
    hold.Run();
}

void QelAudioCorePreMixJob(JobParam dacWord, JobParam mix, JobParam, JobParam startCount) {
    // Checks the static flag before using the pointer, because the Dac may have been released
    // after this job was queued.
    if (!Dac::sDacActive.load()) return;
    auto* d = reinterpret_cast<Dac*>(dacWord);
    System* s = d->GetSystem();
    s->Lock();
    // A job queued before the latest start carries an old count and does nothing here.
    if (static_cast<uint32_t>(startCount) == static_cast<uint32_t>(d->GetStartCount())) {
        // Records the mode before the commands run, so that ServiceProcessingModeChange can tell
        // whether they changed it.
        Dac::sOldProcessingMode.store(Dac::sProcessingMode.load());
        const bool running = Dac::sProcessingMode.load() != Dac::kModeStopped;
        if (running) Dac::sCpuLoadBalancer.ResumeOverheadCounting();
        s->ExecuteCommandsLock();
        s->ExecuteCommands();
        s->ExecuteCommandsUnlock();
        // False also proves the Dac survived the commands, so d may be used inside this block;
        // outside it only s and the statics are.
        if (!Dac::ServiceProcessingModeChange(s)) {
            Dac::sCpuLoadBalancer.Balance();
            Dac::sCpuLoadBalancer.ResumeOverheadCounting();
            if (mix) d->SetupMixJobsUserSched();
            Dac::sCpuLoadBalancer.PauseOverheadCounting();
        }
        Dac::sOldProcessingMode.store(Dac::sProcessingMode.load());
    }
    s->Unlock();
}

void QelAudioCorePostMixJob(JobParam dacWord, JobParam, JobParam, JobParam startCount) {
    if (!Dac::sDacActive.load()) return;
    auto* d = reinterpret_cast<Dac*>(dacWord);
    d->PostMixJob(static_cast<uint32_t>(startCount));
}

void Dac::PostMixJob(uint32_t startCount) {
    System* s = GetSystem();
    s->Lock();
    if (startCount == static_cast<uint32_t>(mStartCount)) {
        sCpuLoadBalancer.ResumeOverheadCounting();
        uint32_t ticks = 0;
        for (unsigned i = 0; i < mNumMixJobs; ++i) ticks += mpMixerExecuteReturns[i].mCpuTicks;
        s->SetMixerCpuTicks(ticks);
        if (sProcessingMode.load() == kModeRealTime) {
            // The samples converted by this frame's mix are still in the process buffer; the next
            // frame cannot overwrite them, as its pre-mix job waits for this one.
            const uint32_t n = mDacProcessFrames;
            CopySamplesToOutputBuf(n);
            // With no device open, the copied frames are counted for virtual mode.
            if (!mbDeviceOpen.load()) mVirtualFramesSubmitted.fetch_add(static_cast<double>(n));
        }
        sCpuLoadBalancer.PauseOverheadCounting();
        // Time moves on only once the frame is finished, so the next pre-mix job in the chain sees
        // the new time.
        s->AdvanceTime();
        mFramesCompleted += 1;
    }
    // Done for outdated jobs too, because each of them took a ring slot when scheduled; skipping
    // one would leave the index pointing at the wrong frame. The test keeps the count from going
    // below zero.
    if (*mpScheduledFrames > 0) *mpScheduledFrames -= 1;
    *mpPostMixIndex = (*mpPostMixIndex + 1) % kHandleRing;
    s->Unlock();
}

}  // namespace Qel::Audio::Core
