// Snprintf beside glibc's snprintf and fmt on integers, hex, strings, doubles and a mixed log line.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "runtime/stdc/Sprintf.h"

#if QV_HAVE_FMT
#include <fmt/format.h>
#endif

namespace {

char g_buffer[512];
int g_i = 0;

// The state is shared by all the benchmarks and never reset, so each goes on from where the last
// one stopped. The shift drops the low bits, which vary least in such a generator, and keeps the
// sign: the first call stores 12345 and returns 48.
int NextInt() {
    return (g_i = g_i * 1103515245 + 12345) >> 8;
}
double NextDouble() {
    // Dividing by a power of two is exact, so the values are multiples of 1/1024 between -8192 and
    // 8192.
    return NextInt() / 1024.0;
}

enum class Impl { kOurs, kGlibc, kFmt };

// The implementation is picked at compile time, so no branch is timed; both format strings must
// describe the same arguments.
template <Impl I, typename... A>
inline void Print(const char* printfFormat, [[maybe_unused]] const char* fmtFormat, A... args) {
    if constexpr (I == Impl::kOurs) {
        benchmark::DoNotOptimize(Qel::StdC::Snprintf(g_buffer, sizeof g_buffer, printfFormat, args...));
    } else if constexpr (I == Impl::kGlibc) {
        benchmark::DoNotOptimize(std::snprintf(g_buffer, sizeof g_buffer, printfFormat, args...));
    } else {
#if QV_HAVE_FMT
        // format_to_n writes no terminator, so one byte is held back for it. The format arrives as
        // a function parameter, not a constant, hence fmt::runtime.
        auto r = fmt::format_to_n(g_buffer, sizeof g_buffer - 1, fmt::runtime(fmtFormat), args...);
        *r.out = '\0';
        benchmark::DoNotOptimize(r.size);
#endif
    }
    benchmark::ClobberMemory();
}

template <Impl I>
void Integers(benchmark::State& s) {
    // The masks give 0 to 4095 and 0 to 255, so neither number outgrows its field width.
    for (auto _ : s) Print<I>("%d %5d %-3d", "{} {:5} {:<3}", NextInt(), NextInt() & 0xFFF, NextInt() & 0xFF);
}
template <Impl I>
void Hex(benchmark::State& s) {
    for (auto _ : s)
        Print<I>("%08x %#x", "{:08x} {:#x}", static_cast<unsigned>(NextInt()), static_cast<unsigned>(NextInt()));
}
template <Impl I>
void Strings(benchmark::State& s) {
    for (auto _ : s) Print<I>("%s/%s.%s", "{}/{}.{}", "app/native/content", "board_texture", "png");
}
template <Impl I>
void Doubles(benchmark::State& s) {
    for (auto _ : s) Print<I>("%.2f %g", "{:.2f} {:g}", NextDouble(), NextDouble());
}
template <Impl I>
void LogLine(benchmark::State& s) {
    for (auto _ : s)
        Print<I>("[%s] %-8s frame %u: %d objects, %.3f ms", "[{}] {:<8} frame {}: {} objects, {:.3f} ms", "render",
                 "INFO", static_cast<unsigned>(NextInt()), NextInt() & 0xFFFF, NextDouble() / 1000);
}

// The fmt cases are registered separately below, because a macro body cannot hold an #if.
#define QV_BENCH_ALL(NAME)                                 \
    BENCHMARK(NAME<Impl::kOurs>)->Name(#NAME "/Snprintf"); \
    BENCHMARK(NAME<Impl::kGlibc>)->Name(#NAME "/glibc");

QV_BENCH_ALL(Integers)
QV_BENCH_ALL(Hex)
QV_BENCH_ALL(Strings)
QV_BENCH_ALL(Doubles)
QV_BENCH_ALL(LogLine)

#if QV_HAVE_FMT
BENCHMARK(Integers<Impl::kFmt>)->Name("Integers/fmt");
BENCHMARK(Hex<Impl::kFmt>)->Name("Hex/fmt");
BENCHMARK(Strings<Impl::kFmt>)->Name("Strings/fmt");
BENCHMARK(Doubles<Impl::kFmt>)->Name("Doubles/fmt");
BENCHMARK(LogLine<Impl::kFmt>)->Name("LogLine/fmt");
#endif

}  // namespace

BENCHMARK_MAIN();
