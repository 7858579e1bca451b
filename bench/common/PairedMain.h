#pragma once
// The main of a bench whose verdict comes from paired bursts run after Google Benchmark's own: the bursts run
// unless a --benchmark_filter leaves out every name with "Paired" in it (a filter that picks single benchmarks
// is for looking at those alone).
#include <benchmark/benchmark.h>

#include <string>

namespace QvBench {

inline int RunThenPaired(int argc, char** argv, void (*printPaired)()) {
    bool paired = true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_filter=", 0) == 0)
            paired = std::string(argv[i]).find("Paired") != std::string::npos;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (paired) printPaired();
    return 0;
}

}  // namespace QvBench
