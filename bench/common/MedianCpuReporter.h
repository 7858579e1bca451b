#pragma once
// A console reporter that also keeps each benchmark's CPU time per iteration by function name: the median when
// the run repeats (--benchmark_repetitions), else the single run's. Programs that print a ratio of two benchmarks
// read it after RunSpecifiedBenchmarks.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace QvBench {

class MedianCpuReporter : public benchmark::ConsoleReporter {
public:
    MedianCpuReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                cpu[name] = run.GetAdjustedCPUTime(), median[name] = true;
            else if (run.run_type == Run::RT_Iteration && !median[name])
                cpu[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
    std::map<std::string, bool> median;
};

}  // namespace QvBench
