// Fuzz target: random formats through the printing engine, random text through the scanning engine.
//
// Printing: the format is the input; every integer, pointer and string argument is the address of a writable,
// terminated buffer (so %s reads it and %n writes into it) and the first eight doubles are fixed values (later
// ones read buffer addresses as doubles). Formats that take more arguments than the call passes are skipped,
// counted with the engine's own conversion reader.

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/stdc/Scanf.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/stdc/SprintfCore.h"
#include "runtime/stdc/SprintfOrdered.h"
#include "tests/fuzz_seeds.h"

namespace {

using namespace Qel::StdC;
using namespace Qel::StdC::SprintfLocal;

// Arguments the format takes from the integer and the floating parts of the list; false when it takes 128 bits
// or a long double (which the call does not pass: it would be read from the stack beyond the arguments).
bool CountArguments(const char* format, int* integers, int* doubles) {
    *integers = *doubles = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            ++p;
            continue;
        }
        FormatData d;
        // Count '*' in the conversion text first: each takes an int.
        const char* end = ReadFormat8(p, &d, nullptr);
        for (const char* s = p + 1; s < end; ++s)
            if (*s == '*') ++*integers;
        switch (d.type) {
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (d.modifier == kModifierLongDouble) return false;
                ++*doubles;
                break;
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
            case 'b':
                if (d.modifier == kModifierInt128) return false;
                ++*integers;
                break;
            case 'c':
            case 'C':
            case 's':
            case 'S':
            case 'n':
                ++*integers;
                break;
            default:
                break;
        }
        p = end;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        int integers, doubles;
        if (!CountArguments(text.c_str(), &integers, &doubles)) return 0;
        // What the engine takes can depend on the values it reads: a '*' width too large for a conversion ends
        // it early, and the characters after it may start another one. So the list is bounded from the text
        // alone: each '%' takes at most one argument and each '*' one int. The call passes three pointers in
        // registers and 37 on the stack beside the eight doubles, so no more than 37 arguments may be taken.
        size_t marks = 0;
        for (char c : text) marks += (c == '%' || c == '*');
        if (marks > 37) return 0;
        alignas(16) static char target[64];
        std::memset(target, 0, sizeof target);
        std::memcpy(target, "text\xc3\xa9", 6);
        char* t = target;
        static char out[256];
#define QV_T4 t, t, t, t
#define QV_T40 QV_T4, QV_T4, QV_T4, QV_T4, QV_T4, QV_T4, QV_T4, QV_T4, QV_T4, QV_T4
        Snprintf(out, data[0] >> 1, text.c_str(), 1.5, -2e300, 0.0, 1e-300, 3.25, -7.0, 1e22, 0.1, QV_T40);
        if (integers + doubles <= 9)
            OSnprintf(out, sizeof out, text.c_str(), 1.5, -2e300, 0.0, 1e-300, 3.25, -7.0, 1e22, 0.1, QV_T40);
        // The same format in 16-bit units: the readers are one design, so the argument count holds.
        std::u16string wide(text.begin(), text.end());
        for (auto& u : wide) u = static_cast<unsigned char>(u);
        static char16_t out16[256];
        Snprintf(out16, data[0] >> 1, wide.c_str(), 1.5, -2e300, 0.0, 1e-300, 3.25, -7.0, 1e22, 0.1, QV_T40);
#undef QV_T40
#undef QV_T4
    } else {
        int i[4] = {0, 0, 0, 0};
        double f = 0;
        char s[4][16];
        char16_t w[16];
        static const char* const kFormats[] = {"%d %15s %lf %n", "%i%15[^,],%x %3c", "%15s %15ls %*d %u",
                                               "%lld %15[a-z0-9] %g", "%%%hhd %15c"};
        for (const char* format : kFormats) Sscanf(text.c_str(), format, &i[0], s[0], &f, &i[1]);
        Sscanf(text.c_str(), "%15ls", w);
    }
    return 0;
}

// Formats to print (odd first byte, whose upper bits give the buffer size) and texts to scan (even first byte).
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (const char* format : {"%d %5.2f %-8s|%x %%", "%*d %.*e %g %c %p", "%lld %hhu %ls %10.4s"})
        seeds.push_back(qv_fuzz::withHead({255}, qv_fuzz::bytes(format)));
    seeds.push_back(qv_fuzz::withHead({0}, qv_fuzz::bytes("-42 word 3.5e2 more")));
    seeds.push_back(qv_fuzz::withHead({2}, qv_fuzz::bytes("7abc,ff xyz")));
}
