// What the System asks of the output stage (the Dac plug-in of the master voice), which lives in a layer above
// the core: the output stage implements this interface and registers itself with System::SetDac.
#pragma once

#include <cstdint>

namespace Qel::Jobs {
class JobInstanceHandle;
}

namespace Qel::Audio::Core {

class OutputStage {
public:
    virtual bool IsDacStarted() const = 0;
    virtual int ScheduleJobs(int frames, Qel::Jobs::JobInstanceHandle* pHandle, bool bSystemJobs) = 0;
    virtual int GetFramesToMix() const = 0;
    virtual float GetFrameTime() const = 0;
    virtual double GetSubmittedTime() const = 0;
    virtual Qel::Jobs::JobInstanceHandle* GetLastJobInstanceHandle() = 0;

protected:
    ~OutputStage() = default;
};

// The output rates of the PCM device: one rate, 48000 Hz, and the resampling-supported flag set.
void GetDacOutputSampleRates(const float** ppRates, int* pCount, bool* pbResamplingSupported);

}  // namespace Qel::Audio::Core
