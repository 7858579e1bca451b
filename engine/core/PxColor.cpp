/*
 * Merges one colour into another channel by channel, using parallel arrays so that one loop serves
 * all four.
 */
#include "engine/core/PxColor.h"

namespace pellix {

PxColor& PxColor::apply(const PxColor& c, int32_t op, uint32_t mask) {
    float* mine[4] = {&r, &g, &b, &a};
    const float theirs[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        // Bit i selects channel i: mask 5 changes red and blue and leaves green and alpha.
        if (!(mask & (1u << i))) continue;
        switch (op) {
            case ColorReplace:
                *mine[i] = theirs[i];
                break;
            case ColorAdd:
                *mine[i] += theirs[i];
                break;
            case ColorMultiply:
                *mine[i] *= theirs[i];
                break;
            default:
                break;
        }
    }
    return *this;
}

}  // namespace pellix
