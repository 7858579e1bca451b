#include "engine/core/PxUString.h"

#include <cstdint>

namespace pellix {

size_t PxUString::strlen(const char16_t* text) {
    if (text == nullptr) return 0;
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

char16_t* PxUString::strncpy(char16_t* destination, const char16_t* source, size_t n) {
    if (n == 0 || destination == nullptr) return destination;
    size_t i = 0;
    if (source != nullptr) {
        for (; i + 1 < n && source[i] != 0; ++i) destination[i] = source[i];
    }
    destination[i] = 0;
    return destination;
}

char16_t* PxUString::strncpy(char16_t* destination, const char* source, size_t n) {
    if (n == 0 || destination == nullptr) return destination;
    size_t i = 0;
    if (source != nullptr) {
        for (; i + 1 < n && source[i] != 0; ++i)
            destination[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(source[i])));
    }
    destination[i] = 0;
    return destination;
}

int PxUString::strncmp(const char16_t* a, const char16_t* b, size_t n) {
    int last = 0;
    for (size_t i = 0; i < n; ++i) {
        last = static_cast<int>(a[i]) - static_cast<int>(b[i]);
        if (last != 0 || a[i] == 0) break;
    }
    return last;
}

}  // namespace pellix
