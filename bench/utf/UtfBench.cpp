// UTF-8 to UTF-16 conversion throughput beside glibc iconv on the same texts, and Strlen, which measures every
// copy and conversion, beside the C library's strlen. "Mixed" is the kind of text the
// game converts (labels, card texts, file names) in several scripts: mostly ASCII with Latin accents, Greek,
// Cyrillic, CJK and emoji; "Ascii" and "Cjk" are its two extremes. Throughput is in input bytes. The lines at the
// end ("Paired" filter, or no filter) time Strlen against strlen in alternating bursts.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/PairedMain.h"
#include "runtime/stdc/EncodingConvert.h"

namespace {

std::string MakeText(const std::vector<std::string>& pieces, size_t bytes) {
    std::string s;
    uint32_t x = 12345;
    while (s.size() < bytes) {
        x = x * 1103515245u + 12345u;
        s += pieces[(x >> 16) % pieces.size()];
    }
    return s;
}

const std::string& Text(int kind) {
    static const std::string mixed =
        MakeText({"Buy the station for 200 credits. ", "Rent doubles with a full set! ",
                  "Caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 ", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 ",
                  "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 ", "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\xA7\x85 ",
                  "\xE3\x81\x8A\xE9\x87\x91 ", "\xF0\x9F\x8E\xB2\xF0\x9F\x8F\xA0 ", "Pay 50 to every player. ",
                  "Go to jail directly.\r\n"},
                 4 << 20);
    static const std::string ascii = MakeText({"Buy the station for 200 credits. ", "Rent doubles! "}, 4 << 20);
    static const std::string cjk =
        MakeText({"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\xA7\x85", "\xE3\x81\x8A\xE9\x87\x91"}, 4 << 20);
    return kind == 0 ? mixed : kind == 1 ? ascii : cjk;
}

void Ours(benchmark::State& state) {
    const std::string& in = Text(static_cast<int>(state.range(0)));
    std::vector<char16_t> out(in.size() + 1);
    for (auto _ : state) {
        const int32_t n = Qel::StdC::Strlcpy(out.data(), in.c_str(), static_cast<uint32_t>(out.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}

// A container conversion: a sizing pass, one allocation and a converting pass.
void OursSizedContainer(benchmark::State& state) {
    const std::string& in = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::u16string out;
        Qel::StdC::ConvertString(in, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}

void Iconv(benchmark::State& state) {
    const std::string& in = Text(static_cast<int>(state.range(0)));
    std::vector<char16_t> out(in.size() + 1);
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in.data());
        size_t il = in.size();
        char* op = reinterpret_cast<char*>(out.data());
        size_t ol = out.size() * 2;
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}

// Strings of state.range(0) bytes at varying offsets, as a caller's labels and paths would be.
template <bool kOurs>
void Length(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::string> texts;
    for (size_t k = 0; k < 16; ++k) texts.push_back(std::string(k, 'x') + std::string(n, 'a'));
    size_t k = 0;
    for (auto _ : state) {
        const char* p = texts[k].c_str() + (k & 15);
        k = (k + 1) & 15;
        size_t r;
        if constexpr (kOurs) {
            r = Qel::StdC::Strlen(p);
        } else {
            r = std::strlen(p);
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
void OursStrlen(benchmark::State& state) {
    Length<true>(state);
}
void LibcStrlen(benchmark::State& state) {
    Length<false>(state);
}

// Strlen against the C library's in alternating bursts of 20000 calls over the 16 offset texts (41 pairs): the
// medians per call and of the pairs' ratios.
void PrintPaired() {
    using Clock = std::chrono::steady_clock;
    std::printf("\npaired bursts, Strlen against strlen (20000 calls, 41 pairs, medians):\n");
    for (const size_t n : {size_t(16), size_t(64), size_t(4096)}) {
        std::vector<std::string> texts;
        for (size_t k = 0; k < 16; ++k) texts.push_back(std::string(k, 'x') + std::string(n, 'a'));
        auto burst = [&](auto length) {
            const auto t0 = Clock::now();
            for (int i = 0; i < 20000; ++i) benchmark::DoNotOptimize(length(texts[i & 15].c_str() + (i & 15)));
            return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / 20000;
        };
        auto ours = [](const char* p) { return size_t(Qel::StdC::Strlen(p)); };
        auto libc = [](const char* p) { return std::strlen(p); };
        std::vector<double> a, b, r;
        burst(ours), burst(libc);
        for (int i = 0; i < 41; ++i) {
            a.push_back(burst(ours));
            b.push_back(burst(libc));
            r.push_back(a.back() / b.back());
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double ratio = median(r);
        std::printf("%5zu bytes: ours %.2f ns, strlen %.2f ns, ratio %.2f%s\n", n, median(a), median(b), ratio,
                    n == 4096 ? (ratio <= 1.5 ? ": target 1.5 met" : ": target 1.5 missed") : "");
    }
}

}  // namespace

BENCHMARK(OursStrlen)->Arg(16)->Arg(64)->Arg(4096);
BENCHMARK(LibcStrlen)->Arg(16)->Arg(64)->Arg(4096);
BENCHMARK(Ours)->ArgName("mixed0_ascii1_cjk2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(OursSizedContainer)->ArgName("mixed0_ascii1_cjk2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Iconv)->ArgName("mixed0_ascii1_cjk2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return QvBench::RunThenPaired(argc, argv, PrintPaired);
}
